#include "ar/FovARViewController.h"

#include <cmath>
#include <cstdio>

#include "ar/DofARViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace skyvela {

using platform::Matrix4;
using platform::Vector4;

namespace {

platform::VertexWithTexture fovTextured(float x, float y, float z, float u, float v) {
    platform::VertexWithTexture out;
    out.position[0] = x, out.position[1] = y, out.position[2] = z;
    out.texCoord[0] = u, out.texCoord[1] = v;
    return out;
}

// A right-handed rotation by `angle` about the unit axis a: cos·I + sin·[a]x + (1 − cos)·a aᵀ.
Matrix4 rotationAbout(float angle, float ax, float ay, float az) {
    const float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    return Matrix4::fromColumns({c + k * ax * ax, k * ax * ay + s * az, k * ax * az - s * ay, 0},
                                {k * ax * ay - s * az, c + k * ay * ay, k * ay * az + s * ax, 0},
                                {k * ax * az + s * ay, k * ay * az - s * ax, c + k * az * az, 0}, {0, 0, 0, 1});
}

bool normalized(const Vector4& v, float& x, float& y, float& z) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(l > 0)) return false;
    x = v.x / l, y = v.y / l, z = v.z / l;
    return true;
}

}  // namespace

FovARViewController::FovARViewController(const Fov& model)
    : ARViewController(arLocationWithoutPlace()),
      fovModel_(model.sensorWidth(), model.sensorHeight(), model.focalLength(), model.teleconverter1(),
                model.teleconverter2(), 10) {
    fovModel_.setIsPortrait(model.isPortrait());
    fovModel_.setIsFixedFocalLength(model.isFixedFocalLength());
    fovModel_.calculateFOVValues();
}

void FovARViewController::initialize() {
    framePosition_ = {};
    frameWidth_ = heightForDistance(fovModel_.subjectDistance(), verticalAngleForDistance(1, 0.1f));
    frameTexture_ = -1;
    frameViewModelMatrix_ = Matrix4{};
    for (float& v : frameViewModelMatrix_.m) v = 0;
}

void FovARViewController::viewDidLoad() {
    ARViewController::viewDidLoad();
    logScreenView("AR FoV");
    std::weak_ptr<FovARViewController> weak = sharedAs<FovARViewController>();
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        }));
    setTitle(platform::localizedString("augmented_reality", "Common"));
    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->touchesEndedAtPoint(g.locationInView(s->view().get()));
    });
    view()->addGestureRecognizer(tap);
}

void FovARViewController::doDone() {
    auto keep = sharedAs<FovARViewController>();
    if (auto d = delegate_.lock()) d->viewControllerDidCloseWithDone(*this, true);
    platform::ViewController* presented = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    presented->dismissViewController(true);
}

void FovARViewController::addFrameAtDistance(float D, float width, float height, TextureVertices& out) const {
    const float hw = width / 2, hh = height / 2, H = heightARDeviceHeight, t = frameWidth_;
    const platform::VertexWithTexture v[10] = {
        fovTextured(D, H + hh + t, -hw - t, 0, 0), fovTextured(D, H + hh, -hw, 0, 1),
        fovTextured(D, H + hh + t, hw + t, 1, 0),  fovTextured(D, H + hh, hw, 1, 1),
        fovTextured(D, H - hh - t, hw + t, 2, 0),  fovTextured(D, H - hh, hw, 2, 1),
        fovTextured(D, H - hh - t, -hw - t, 3, 0), fovTextured(D, H - hh, -hw, 3, 1),
        fovTextured(D, H + hh + t, -hw - t, 4, 0), fovTextured(D, H + hh, -hw, 4, 1),
    };
    if (!out.empty()) out.push_back(v[0]);
    for (const auto& p : v) out.push_back(p);
    out.push_back(v[9]);
}

void FovARViewController::touchesEndedAtPoint(platform::Point p) {
    if (!isViewLoaded()) return;
    if (const auto& bar = tabBarView()) {
        const platform::Point inBar = bar->convertPointFrom(p, view().get());
        const platform::Rect b = bar->bounds();
        if (inBar.x >= b.origin.x && inBar.y >= b.origin.y && inBar.x < b.origin.x + b.size.width &&
            inBar.y < b.origin.y + b.size.height)
            return;
    }
    const platform::Point inFrame = metalView() ? metalView()->convertPointFrom(p, view().get()) : p;
    const Polar polar = convertPointToPolar(inFrame);
    framePosition_ = {polar.azimuth * M_PI / 180.0, polar.elevation * M_PI / 180.0};
    setNeedsFrame();
}

void FovARViewController::createModels() {
    ARViewController::createModels();
    points_.clear();
    addFrameAtDistance(fovModel_.subjectDistance(), fovModel_.horizontalFov(), fovModel_.verticalFov(), points_);
    loadAssets();
}

void FovARViewController::setupMetal() {
    ARViewController::setupMetal();
    const auto image = platform::Image::named("fovARFrame");
    frameTexture_ = image ? loadTexture("fovARFrame", image.get()) : -1;
    if (frameTexture_ < 0) std::fprintf(stderr, "Error loading frame texture from image.\n");
    dataBuffer_ = newBuffer(points_.size() * 32, points_.data(), 1);
}

void FovARViewController::tearDownMetal() {
    ARViewController::tearDownMetal();
    dataBuffer_ = -1;
}

void FovARViewController::drawInMTKView() {
    ARViewController::drawInMTKView();
    if (!isReady()) return;
    metalFrameViewModelMatrix = frameViewModelMatrix_;
    if (!beginRender()) return;
    const Matrix4& mv = metalModelViewMatrix;
    bool place = true;
    if (framePosition_.azimuth == -1) {
        const Vector4 up = mv.column(1);
        if (up.x == 0 && up.y == 0 && up.z == 0) {
            place = false;
        } else {
            const float h = heading();
            if (h == -1) place = false;
            else framePosition_ = {h, 0};
        }
    }
    float ux, uy, uz, ex, ey, ez;
    if (place && normalized(mv.column(1), ux, uy, uz) && normalized(mv.column(2), ex, ey, ez)) {
        const Matrix4 A = rotationAbout(static_cast<float>(framePosition_.azimuth), -ux, -uy, -uz);
        const Matrix4 B = rotationAbout(static_cast<float>(framePosition_.elevation), ex, ey, ez);
        frameViewModelMatrix_ = A * B * mv;
        // This frame draws with the previous matrix: a moved frame asks for one more.
        if (frameViewModelMatrix_.m != metalFrameViewModelMatrix.m) setNeedsFrame();
    }
    prepareRender(0, metalFrameViewModelMatrix);
    renderFrame(0, dataBuffer_, 0, frameTexture_, 0, platform::PrimitiveType::TriangleStrip, 0,
                static_cast<int>(points_.size()), "Render Frame");
    endRender();
}

}  // namespace skyvela
