/*
 * Builds and draws an augmented-reality scene of distances laid on the ground around the user.
 * createModels turns the display type, the optional result and the single distance into four
 * vertex lists: rings, shaded ground, ruler and markers. setupMetal loads the textures and copies
 * the lists into GPU buffers, and drawSceneEnded refreshes those buffers when shouldUpdateBuffers
 * is set. For a frame, drawInMTKView calls renderView, which takes vertex counts from the lists
 * and data from the buffers, so the two have to stay in step. A list is a single triangle strip,
 * so separate shapes in it are joined by repeated vertices that give triangles without area.
 */
#include "ar/DofARViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/geo/DistanceUnitsManager.h"
#include "photo/CameraValuesFormatter.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

using platform::Matrix4;
using platform::PrimitiveType;

namespace {
// Multiplying by this turns degrees into radians; createModels divides by it to go the other way.
constexpr float kDofRad = static_cast<float>(M_PI / 180.0);
const DofARViewController::Float4 kBlue{63 / 255.0f, 197 / 255.0f, 226 / 255.0f, 1};
const DofARViewController::Float4 kRed{250 / 255.0f, 79 / 255.0f, 16 / 255.0f, 1};
const DofARViewController::Float4 kShade{0, 0, 0, 0.7f};

platform::VertexWithColor colored(float x, float y, float z, const DofARViewController::Float4& c) {
    platform::VertexWithColor v;
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    v.color[0] = c.x, v.color[1] = c.y, v.color[2] = c.z, v.color[3] = c.w;
    return v;
}

platform::VertexWithTexture textured(float x, float y, float z, float u, float v) {
    platform::VertexWithTexture out;
    out.position[0] = x, out.position[1] = y, out.position[2] = z;
    out.texCoord[0] = u, out.texCoord[1] = v;
    return out;
}

// A negative distance stands for infinity and becomes 195 m, so -1 gives 195 while 12 stays 12. A
// positive distance above 195 is returned unchanged.
float capped(float d) { return d < 0 ? DofARViewController::kInfinity : d; }
}  // namespace

// A latitude ends at -90 degrees, so -180 cannot be mistaken for a real position.
platform::Location arLocationWithoutPlace() {
    platform::Location l;
    l.coordinate = {-180, -180};
    return l;
}

DofARViewController::DofARViewController(std::optional<Dof> model, int type, float distance)
    : ARViewController(arLocationWithoutPlace()), dofModel_(std::move(model)), distance_(distance), arType_(type) {}

// Runs from both factory functions right after construction. The two angles are kept so that
// createModels can ask for the depth and height of a ring at its own distance from the same
// angles; until this has run they are 0.
void DofARViewController::initialize() {
    rulerTexture_ = indicatorsTexture_ = -1;
    buffers_.fill(-1);
    observedDepthAngle_ = depthAngleForDistance(1, 0.01f);
    observedHeightAngle_ = verticalAngleForDistance(1, 0.005f);
}

void DofARViewController::viewDidLoad() {
    ARViewController::viewDidLoad();
    logScreenView("AR DoF");
    // The button's handler holds only a weak reference, because the controller owns the navigation
    // item and a strong one would keep the controller alive through its own button.
    std::weak_ptr<DofARViewController> weak = sharedAs<DofARViewController>();
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        }));
    setTitle(platform::localizedString("augmented_reality", "Common"));
}

void DofARViewController::doDone() {
    // Holds the controller alive until the end of the method, since the delegate or the dismissal
    // may drop the last outside reference to it.
    auto keep = sharedAs<DofARViewController>();
    if (auto d = delegate_.lock()) d->viewControllerDidCloseWithDone(*this, true);
    // Inside a navigation controller it is that container which gets dismissed, not just this
    // view; without one the controller dismisses itself.
    platform::ViewController* presented = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    presented->dismissViewController(true);
}

// --- Geometry ---------------------------------------------------------------------------------------

void DofARViewController::circumferenceOfRadius(float radius, float width, float height, float offsetY,
                                               const Float4& color, ColorVertices& out) {
    // The radius is the middle of the band: radius 5 and width 2 give edges at 6 and 4. Clamping
    // the inner edge at 0 lets a band as wide as twice its radius become a full disc.
    const float outer = radius + width / 2, inner = std::max(radius - width / 2, 0.0f);
    const float y = height + offsetY;
    constexpr float kStep = 0.06981317f;  // 4°
    constexpr float kTwoPi = static_cast<float>(2 * M_PI);
    std::vector<float> angles;
    // Ninety steps of 4 degrees make the circle. The size limit is needed because the summed float
    // steps can end just under two pi, which would add a 91st angle almost on top of the first.
    for (float t = 0; t < kTwoPi && angles.size() < 90; t += kStep) angles.push_back(t);
    const std::size_t first = out.size();
    for (float t : angles) {
        out.push_back(colored(outer * std::cos(t), y, outer * std::sin(t), color));
        out.push_back(colored(inner * std::cos(t), y, inner * std::sin(t), color));
    }
    // Repeating the first outer and inner vertex closes the band, which makes 2 * 90 + 2 = 182
    // vertices.
    out.push_back(out[first]);
    out.push_back(out[first + 1]);
    if (!(height > 0)) return;
    // The last band vertex and the first wall vertex are both doubled, so the strip jumps from
    // band to wall without a visible triangle. The index in wall skips this copy and the first of
    // the two equal wall vertices, and so names the top vertex that is directly followed by its
    // bottom one. The closing pair at the end relies on that. A ring with a wall has 366 vertices.
    out.push_back(out.back());
    const std::size_t wall = out.size() + 1;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        const float c = inner * std::cos(angles[i]), s = inner * std::sin(angles[i]);
        out.push_back(colored(c, height + offsetY, s, color));
        if (i == 0) out.push_back(out.back());
        out.push_back(colored(c, -offsetY, s, color));
    }
    out.push_back(out[wall]);
    out.push_back(out[wall + 1]);
}

// Appends one upright picture whose foot stands on the ground at m metres, turned by angle degrees
// from the +x axis. The icon index, 0 to 3, picks a quarter of the image's width.
void DofARViewController::addIndicatorAtDistance(float m, float angle, int icon, TextureVertices& out) const {
    const auto image = platform::Image::named("dofArIndicators");
    const platform::Size size = image ? image->size() : platform::Size{400, 110};
    const float wi = static_cast<float>(size.width), hi = static_cast<float>(size.height);
    const float h = heightARDeviceHeight;
    const float a = angle * kDofRad;
    // R_y(a): +x turns toward -z for positive angles (to the left of the line of sight).
    const float xx = std::cos(a), xz = -std::sin(a);
    const float zx = std::sin(a), zz = std::cos(a);
    // Half the marker's width grows with the straight distance from the device, held h above the
    // ground, to the marker's foot, so near and far markers look about equally wide.
    const float q = correctionFactor * std::sqrt(m * m + h * h) * 0.06975647f;
    // Keeps the proportions of one icon: a 400 by 110 image has icons of 100 by 110, so the height
    // is 2.2 q for a width of 2 q.
    const float hm = 2 * q * hi / (wi / 4);
    // Leans the marker back until it is square to the line from the device to its foot. With h =
    // 1.5 and m = 2 the sine is 0.6 and the cosine 0.8, so a marker 1 m high ends 0.8 m up and 0.6
    // m farther out. A marker at the far end, 200 - 5 = 195 m, stands straight; the exact
    // comparison works because infinity is replaced by that same number.
    const float tau = m == farClippingPlaneDistance() - 5 ? 0.0f : std::atan(h / m);
    const float c = static_cast<float>(icon);
    const float top = m + hm * std::sin(tau), up = hm * std::cos(tau);
    const platform::VertexWithTexture corners[4] = {
        textured(m * xx - q * zx, 0, m * xz - q * zz, c / 4, 0),
        textured(m * xx + q * zx, 0, m * xz + q * zz, (c + 1) / 4, 0),
        textured(top * xx - q * zx, up, top * xz - q * zz, c / 4, 1),
        textured(top * xx + q * zx, up, top * xz + q * zz, (c + 1) / 4, 1),
    };
    // The first marker takes 5 vertices and later ones 6: the doubled first and last corners
    // separate neighbours in the strip.
    if (!out.empty()) out.push_back(corners[0]);
    for (const auto& v : corners) out.push_back(v);
    out.push_back(corners[3]);
}

std::shared_ptr<platform::Image> DofARViewController::rulerImage() {
    return platform::Image::named(DevicePlatform::hasBigScreen() ? "dofArRuleriPad" : "dofArRuler");
}

// Draws the distances onto the marker image and remembers the texts in indicatorTexts_. The icon
// numbers here have to agree with those createModels passes to addIndicatorAtDistance: 0 subject
// or single distance, 1 near limit, 2 far limit, 3 hyperfocal.
std::shared_ptr<platform::Image> DofARViewController::indicatorImageTexture() {
    const auto base = platform::Image::named("dofArIndicators");
    if (!base) return nullptr;
    const platform::Size size = base->size();
    // Drawn at about the size the camera view shows an icon (a quarter of the picture): a texture
    // much finer than that is read a texel here and there, which loses the thin strokes of the
    // text and is slow. An icon spans 2 q across at m metres (q = 0.0698 c sqrt(m^2 + h^2)), the
    // widest at the nearest; a little finer than shown, and never finer than the screen.
    const double screenScale = platform::Screen::main().scale();
    double scale = screenScale;
    // The screen's own scale stays in use while the view has no height or the projection is not
    // set.
    if (metalView() && metalView()->bounds().size.height > 0 && metalProjectionMatrix.m[5] > 0) {
        // Element 5 of the projection is the cotangent of half the vertical angle of view, so this
        // gives points per unit of tangent, close to points per radian near the middle of the
        // view.
        const double pointsPerRadian = metalView()->bounds().size.height / 2 * metalProjectionMatrix.m[5];
        // The nearest icon shown (an unknown or infinite distance stands at the far end).
        double nearest = kInfinity;
        const auto shownAt = [&](float m) {
            if (m > 0) nearest = std::min<double>(nearest, m);
        };
        if (arType_ == 2) shownAt(distance_);
        if (arType_ == 0 && dofModel_) {
            shownAt(dofModel_->subjectDistance());
            shownAt(dofModel_->dofNearLimit());
            shownAt(dofModel_->dofFarLimit());
        }
        if ((arType_ == 0 || arType_ == 1) && dofModel_) shownAt(dofModel_->hyperfocal());
        // The lower bound keeps the division by nearest below from blowing up at tiny distances.
        nearest = std::max(nearest, 0.1);
        const double h = heightARDeviceHeight;
        const double across = 2 * correctionFactor * 0.06975647 * std::sqrt(nearest * nearest + h * h) / nearest;
        const double shown = across * pointsPerRadian;  // points, on the screen
        // With icons 100 points wide on a screen of scale 3, an icon shown 60 points wide gives
        // 1.15 * 60 * 3 / 100 = 2.07, and one shown 20 points wide gives 0.69, raised to 1.
        scale = std::clamp(1.15 * shown * screenScale / (size.width / 4), 1.0, screenScale);
    }
    auto ctx = platform::BitmapContext::create(size, scale);
    ctx->drawImage(*base, {0, 0, size.width, size.height});
    const platform::Font font = platform::Font::boldSystemFont(12);
    const CameraValuesFormatter formatter;
    const double quarter = size.width / 4;
    indicatorTexts_ = {};
    const auto write = [&](int icon, float metres) {
        const std::string text = formatter.formatDistance(metres, true);
        indicatorTexts_[static_cast<std::size_t>(icon)] = text;
        const double fit = platform::fittingFontSize(text, font, {quarter, 28}, 9.0 / 12.0);
        const platform::Font f = font.withSize(fit);
        const platform::Size ts = platform::measureText(text, f);
        // The text sits in a band 28 points high starting at 72 within its icon's quarter. A text
        // 14 high begins at 72 + 7 = 79; the maximum keeps a taller one from starting above the
        // band.
        platform::drawText(*ctx, text, {icon * quarter, 72 + std::max(0.0, (28 - ts.height) / 2), quarter, 28}, f,
                           platform::Color(0, 0, 0, 1), platform::TextAlignment::Center,
                           platform::LineBreakMode::TruncateTail);
    };
    if (arType_ == 2) write(0, distance_);
    if (arType_ == 0 && dofModel_) {
        write(0, dofModel_->subjectDistance());
        write(1, dofModel_->dofNearLimit());
        write(2, dofModel_->dofFarLimit());
    }
    if ((arType_ == 0 || arType_ == 1) && dofModel_) write(3, dofModel_->hyperfocal());
    return ctx->makeImage();
}

// --- Models -------------------------------------------------------------------------------------------

void DofARViewController::createModels() {
    // The lists are emptied before they are refilled, so a repeated call replaces the scene
    // instead of appending to it.
    ARViewController::createModels();
    distances_.clear();
    bluredArea_.clear();
    ruler_.clear();
    indicators_.clear();
    const float D = kInfinity;
    float d = D, e = D, f = D;
    if (dofModel_) {
        d = capped(dofModel_->dofFarLimit());
        e = capped(dofModel_->dofNearLimit());
        f = capped(dofModel_->hyperfocal());
    }
    const float g = capped(distance_);
    if (arType_ == 2) {
        // The height is taken at the drawn distance: an infinite (negative) distance has none.
        circumferenceOfRadius(g, depthForDistance(g, observedDepthAngle_), heightForDistance(g, observedHeightAngle_), 0,
                              kBlue, distances_);
    }
    if (arType_ == 0 && dofModel_) {
        // Shades from the far limit to the far end: a limit of 5 gives radius 100 and width 190,
        // thus edges at 5 and 195. An infinite limit gives a band of zero width.
        circumferenceOfRadius((D - d) / 2 + d, D - d, 0, -0.02f, kShade, bluredArea_);
        bluredArea_.push_back(bluredArea_.back());
        const std::size_t nearStart = bluredArea_.size();
        // Radius e / 2 with width e makes a disc: a near limit of 3 gives edges at 3 and 0. The
        // vertex doubled before it and the one inserted at nearStart afterwards join it to the far
        // band.
        circumferenceOfRadius(e / 2, e, 0, -0.02f, kShade, bluredArea_);
        bluredArea_.insert(bluredArea_.begin() + static_cast<std::ptrdiff_t>(nearStart), bluredArea_[nearStart]);
        const float s = dofModel_->subjectDistance();
        circumferenceOfRadius(s, depthForDistance(s, observedDepthAngle_), heightForDistance(s, observedHeightAngle_), 0,
                              kRed, distances_);
        distances_.push_back(distances_.back());
    }
    if ((arType_ == 0 || arType_ == 1) && dofModel_) {
        const std::size_t start = distances_.size();
        circumferenceOfRadius(f, depthForDistance(f, observedDepthAngle_), heightForDistance(f, observedHeightAngle_), 0,
                              kBlue, distances_);
        // Only the full result already has a subject ring in the list, ending in a doubled vertex;
        // with the hyperfocal ring alone there is nothing to join.
        if (start > 0) distances_.insert(distances_.begin() + static_cast<std::ptrdiff_t>(start), distances_[start]);
    }

    // The ruler: the first image-width lies behind the user, the rest spans the length ahead.
    rulerLength_ = DistanceUnitsManager::sharedInstance().currentUnits() == 0 ? 10.1f : 6.196f;
    if (const auto image = rulerImage()) {
        const float wr = static_cast<float>(image->size().width), hr = static_cast<float>(image->size().height);
        const float L = rulerLength_;
        // Chosen so that the strip, s wide and L + s long, keeps the image's proportions. An image
        // 1 by 11 with L = 10.1 gives s = 1.01 and a length of 11.11. An image no taller than wide
        // would make the divisor zero or negative, so s falls back to L.
        const float s = hr > wr ? L * wr / (hr - wr) : L;
        // Lies at -0.01, between the shade at -0.02 and the rings' base at 0, so the layers do not
        // share a plane.
        ruler_ = {textured(-s, -0.01f, -s / 2, 1, 0), textured(-s, -0.01f, s / 2, 0, 0),
                  textured(L, -0.01f, -s / 2, 1, 1), textured(L, -0.01f, s / 2, 0, 1)};
    }

    if (arType_ == 2) addIndicatorAtDistance(std::min(g, D), 0, 0, indicators_);
    if (arType_ == 1) addIndicatorAtDistance(std::min(f, D), 0, 3, indicators_);
    if (arType_ == 0 && dofModel_) {
        // A fifth of the smaller angle of view, in degrees. At 50 degrees C is 10, and the markers
        // stand at 15, 5, -5 and -15: near limit, subject, far limit and hyperfocal from left to
        // right, all within the view.
        const float C = std::min(cameraAngleOfView.horizontal, cameraAngleOfView.vertical) / kDofRad / 5;
        addIndicatorAtDistance(std::min(capped(dofModel_->subjectDistance()), D), C / 2, 0, indicators_);
        addIndicatorAtDistance(e, 3 * C / 2, 1, indicators_);
        addIndicatorAtDistance(d, -C / 2, 2, indicators_);
        addIndicatorAtDistance(f, -3 * C / 2, 3, indicators_);
    }
    loadAssets();
}

void DofARViewController::setupMetal() {
    ARViewController::setupMetal();
    const auto ruler = rulerImage();
    rulerTexture_ = ruler ? loadTexture("dofAr", ruler.get()) : -1;
    if (rulerTexture_ < 0) std::fprintf(stderr, "Error loading ruler texture from image.\n");
    indicatorsImage_ = indicatorImageTexture();
    indicatorsTexture_ = indicatorsImage_ ? loadTexture("dofArIndicators", indicatorsImage_.get()) : -1;
    if (indicatorsTexture_ < 0) std::fprintf(stderr, "Error loading indicators texture from image.\n");
    // Both vertex types are taken to occupy 32 bytes. Type 2 goes with coloured vertices and 1
    // with textured ones, as in the first argument of renderFrame; an empty list gets -1 instead
    // of a buffer.
    const auto make = [this](const void* data, std::size_t count, int type) {
        return count == 0 ? -1 : newBuffer(count * 32, data, type);
    };
    buffers_[0] = make(distances_.data(), distances_.size(), 2);
    buffers_[1] = make(bluredArea_.data(), bluredArea_.size(), 2);
    buffers_[2] = make(ruler_.data(), ruler_.size(), 1);
    buffers_[3] = make(indicators_.data(), indicators_.size(), 1);
}

void DofARViewController::tearDownMetal() {
    ARViewController::tearDownMetal();
    // Forgets the old indices, so a later updateDynamicBuffers creates buffers instead of writing
    // to ones from before the teardown.
    buffers_.fill(-1);
    rulerTexture_ = indicatorsTexture_ = -1;
}

// Creates a buffer for a list that has none yet and rewrites the existing one otherwise. An empty
// list leaves its buffer alone, and renderView then asks for no vertices from it.
void DofARViewController::updateDynamicBuffers() {
    const auto put = [this](int& index, const void* data, std::size_t count, int type) {
        if (count == 0) return;
        if (index < 0) index = newBuffer(count * 32, data, type);
        else updateBuffer(index, count * 32, data, type);
    };
    put(buffers_[0], distances_.data(), distances_.size(), 2);
    put(buffers_[1], bluredArea_.data(), bluredArea_.size(), 2);
    put(buffers_[2], ruler_.data(), ruler_.size(), 1);
    put(buffers_[3], indicators_.data(), indicators_.size(), 1);
}

void DofARViewController::drawSceneEnded() {
    // The flag is cleared only after the upload, so a frame without changed models copies nothing.
    if (!shouldUpdateBuffers) return;
    updateDynamicBuffers();
    shouldUpdateBuffers = false;
}

void DofARViewController::drawInMTKView() {
    ARViewController::drawInMTKView();
    if (!isReady()) return;
    // endRender is paired only with a beginRender that succeeded.
    if (beginRender()) {
        renderView();
        endRender();
    }
}

void DofARViewController::renderView() {
    // Turning by the negative heading about the vertical axis makes the ruler and markers, built
    // along +x, follow the direction of view. The shade is round about the user, so it can be
    // drawn with the uncorrected matrix.
    modelViewMatrixTrueNorthCorrected_ = metalModelViewMatrix * Matrix4::rotationY(-heading());
    prepareRender(0, metalModelViewMatrix);
    // The layers are drawn from the lowest up: shade, ruler, rings, then the upright markers.
    if (!bluredArea_.empty() && buffers_[1] >= 0)
        renderFrame(2, buffers_[1], 0, -1, 0, PrimitiveType::TriangleStrip, 0, static_cast<int>(bluredArea_.size()),
                    "Render Blurred Area");
    prepareRender(1, modelViewMatrixTrueNorthCorrected_);
    if (rulerTexture_ >= 0)
        renderFrame(1, buffers_[2], 1, rulerTexture_, 0, PrimitiveType::TriangleStrip, 0, static_cast<int>(ruler_.size()),
                    "Render Ruler");
    renderFrame(2, buffers_[0], 0, -1, 0, PrimitiveType::TriangleStrip, 0, static_cast<int>(distances_.size()),
                "Render Distances");
    if (indicatorsTexture_ >= 0)
        renderFrame(1, buffers_[3], 1, indicatorsTexture_, 0, PrimitiveType::TriangleStrip, 0,
                    static_cast<int>(indicators_.size()), "Render Indicators");
}

}  // namespace skyvela
