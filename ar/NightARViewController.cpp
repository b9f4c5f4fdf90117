#include "ar/NightARViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "ar/ARCameraPreviewView.h"
#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Screen.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Matrix4;
using platform::PrimitiveType;
using platform::Vector4;

namespace {

constexpr float kNightRad = static_cast<float>(M_PI / 180.0);
// The star field takes its right ascensions from the view's own generator, seeded alike every
// time, so that the same sky comes back.
constexpr unsigned kStarsSeed = 20240813u;

Vector4 equatorial(float raDeg, float decDeg) {
    const float a = raDeg * kNightRad, d = decDeg * kNightRad;
    return {100 * std::cos(d) * std::cos(a), 100 * std::sin(d), -100 * std::cos(d) * std::sin(a), 1};
}

// R(θ, a): right-handed rotation by θ about the unit vector a, given by its cosine and sine.
Matrix4 rotation(float c, float s, float x, float y, float z) {
    const float k = 1 - c;
    return Matrix4::fromColumns({c + k * x * x, k * x * y + s * z, k * x * z - s * y, 0},
                                {k * x * y - s * z, c + k * y * y, k * y * z + s * x, 0},
                                {k * x * z + s * y, k * y * z - s * x, c + k * z * z, 0}, {0, 0, 0, 1});
}

platform::VertexWithTexture textured(const Vector4& p, float u, float v) {
    platform::VertexWithTexture out;
    out.position[0] = p.x, out.position[1] = p.y, out.position[2] = p.z;
    out.texCoord[0] = u, out.texCoord[1] = v;
    return out;
}

// Appends a quad to a strip: the first corner twice unless the strip is empty, the last twice.
void appendQuad(const std::array<platform::VertexWithTexture, 4>& q, BodyInfoARViewController::TextureVertices& out) {
    if (!out.empty()) out.push_back(q[0]);
    for (const auto& v : q) out.push_back(v);
    out.push_back(q[3]);
}

}  // namespace

NightARViewController::NightARViewController(std::optional<platform::Location> location, std::optional<platform::Date> date)
    : BodyInfoARViewController(std::move(location), 1, false, date), starsGenerator_(kStarsSeed) {}

NightARViewController::~NightARViewController() { platform::main_clock::cancel(&starsStep_); }

void NightARViewController::initializeNight() {
    initialize();
    setGenerateAzimuthalGrid(false);
    refreshLocalHourAngle(location(), currentDate());
    rightAscensionOffset_ = 0;
    milkyWayTexture_ = starsTexture_ = labelsTexture_ = -1;
    buffers_.fill(-1);
    lastDrawTime_.reset();
}

bool NightARViewController::isNorth() const { return !location() || location()->coordinate.latitude >= 0; }

void NightARViewController::refreshLocalHourAngle(const std::optional<platform::Location>& location,
                                                  std::optional<platform::Date> date) {
    const ephemeris::EkDateTime t = DateEphemeris::ekDateTimeForDate(date ? *date : present());
    const double lat = location ? location->coordinate.latitude : 0, lon = location ? location->coordinate.longitude : 0;
    const bool valid = std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
    const ephemeris::EkPosition observer(valid ? lat : 0, valid ? lon : 0, 0, 0);
    ephemeris::EkMoon moon(observer);
    const double theta = moon.LocalHourAngle(0, t.ModifiedJulianDay(), t.DeltaT());
    lha_ = static_cast<float>(M_PI - theta);
}

void NightARViewController::setCurrentDate(std::optional<platform::Date> date) {
    refreshLocalHourAngle(location(), date);
    BodyInfoARViewController::setCurrentDate(date);
}

void NightARViewController::setLocation(std::optional<platform::Location> location) {
    if (location) refreshLocalHourAngle(location, currentDate());
    BodyInfoARViewController::setLocation(location);
}

void NightARViewController::didSignificantTimeChange() {
    BodyInfoARViewController::didSignificantTimeChange();
    if (!currentDate()) refreshLocalHourAngle(location(), std::nullopt);
}

// --- Models ---------------------------------------------------------------------------------------

void NightARViewController::strokeLine(const std::vector<Vector4>& points, float width, const std::array<float, 4>& color,
                                       bool loop) {
    ColorVertices line;
    for (const Vector4& p : points) {
        platform::VertexWithColor v;
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        for (int k = 0; k < 4; ++k) v.color[k] = color[static_cast<std::size_t>(k)];
        line.push_back(v);
    }
    gridLineVertexCounts_.push_back(static_cast<int>(points.size()));
    gridLineWidths_.push_back(width);
    strokeLineSegments(std::move(line), width, equatorialGridData_, loop);
}

void NightARViewController::generateDeclinationsSegments() {
    const std::array<float, 4> blue{63 / 255.0f, 197 / 255.0f, 226 / 255.0f, 1};
    for (int dec = -80; dec <= 80; dec += 10) {
        std::vector<Vector4> points;
        for (int k = 0; k < 90; ++k) points.push_back(equatorial(4.0f * k, static_cast<float>(dec)));
        const float width = dec == 0 ? 0.55f : (dec % 30 == 0 ? 0.3f : 0.2f);
        strokeLine(points, width * correctionFactor, blue, true);
    }
}

void NightARViewController::generateRightAscensionsSegments() {
    const std::array<float, 4> grey{181 / 255.0f, 181 / 255.0f, 181 / 255.0f, 1};
    for (int ra = 0; ra < 360; ra += 30) {
        std::vector<Vector4> points;
        for (int k = 0; k < 23; ++k) points.push_back(equatorial(static_cast<float>(ra), -80.0f + k * 160.0f / 22.0f));
        strokeLine(points, 0.2f * correctionFactor * 0.5f, grey, false);
    }
}

Matrix4 NightARViewController::milkyWayMatrix() {
    const Matrix4 r2 = Matrix4::fromColumns({-0.062790535f, 0, 0.9980267f, 0}, {0, 1, 0, 0},
                                            {-0.9980267f, 0, -0.062790535f, 0}, {0, 0, 0, 1});
    const Matrix4 r1 = rotation(0.8751269f, -0.48389345f, -0.9980267f, 0, -0.062790535f);
    const Vector4 a = (r1 * r2) * Vector4{1, 0, 0, 0};
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    const Matrix4 r3 = rotation(-0.48389342f, -0.8751269f, a.x / l, a.y / l, a.z / l);
    return r3 * r1 * r2;
}

void NightARViewController::createMilkyWay() {
    milkyWayData_.clear();
    const Matrix4 m = milkyWayMatrix();
    ColorVertices line;
    for (int k = 0; k < 90; ++k) {
        const float t = 4.0f * k * kNightRad;
        const Vector4 p = m * Vector4{100 * std::cos(t), 0, 100 * std::sin(t), 1};
        platform::VertexWithColor v;
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        v.color[3] = 1;
        line.push_back(v);
    }
    ColorVertices strip;
    strokeLineSegments(std::move(line), 100 * 0.42529898085737305f, strip, true);
    if (strip.empty()) return;
    strip.pop_back();
    const std::size_t pairs = strip.size() / 2;
    for (std::size_t i = 0; i < pairs * 2; ++i) {
        const std::size_t k = i / 2;
        platform::VertexWithTexture v;
        for (int c = 0; c < 3; ++c) v.position[c] = strip[i].position[c];
        v.texCoord[0] = pairs > 1 ? static_cast<float>(k) / static_cast<float>(pairs - 1) : 0;
        v.texCoord[1] = i % 2 == 0 ? 0 : 1;
        milkyWayData_.push_back(v);
    }
}

void NightARViewController::createStars() {
    starsData_.clear();
    stars_.clear();
    const float s = 1.6f * correctionFactor * kNightRad;
    const float x = 100 * std::cos(s), e = 100 * std::sin(s);
    for (int dec = -90; dec <= 90; dec += 10) {
        const int n = 9 - std::min(std::abs(dec) / 10, 8);
        for (int i = 0; i < n; ++i) {
            const float ra = static_cast<float>(starsGenerator_() % 360);
            const Matrix4 turn = Matrix4::rotationY(ra * kNightRad) * Matrix4::rotationZ(static_cast<float>(dec) * kNightRad);
            const float dv = dec == -90 ? -0.5f : 0.0f;
            const Vector4 corners[4] = {turn * Vector4{x, -e, -e, 1}, turn * Vector4{x, -e, e, 1}, turn * Vector4{x, e, -e, 1},
                                        turn * Vector4{x, e, e, 1}};
            appendQuad({textured(corners[0], 0, 0.5f + dv), textured(corners[1], 1, 0.5f + dv), textured(corners[2], 0, 1 + dv),
                        textured(corners[3], 1, 1 + dv)},
                       starsData_);
            stars_.push_back({{corners[0], corners[1], corners[2], corners[3]}, dec == -90});
        }
    }
}

platform::Font NightARViewController::labelsFont() { return platform::Font::systemFont(10); }
platform::Size NightARViewController::labelsSize() {
    const platform::Size s = platform::measureText("-60°", labelsFont());
    return {std::ceil(s.width), std::ceil(s.height)};
}

std::shared_ptr<platform::Image> NightARViewController::labelsImage() const {
    const platform::Size cell = labelsSize();
    const double w = cell.width, h = cell.height;
    auto ctx = platform::BitmapContext::create({4 * w, 4 * h}, platform::Screen::main().scale());
    const platform::Color color = uiColor(ColorConstants::tableTextColor());
    const platform::Font font = labelsFont();
    const auto draw = [&](const std::string& text, int col, int row) {
        const double size = platform::fittingFontSize(text, font, {w, h}, 1.0);
        platform::drawText(*ctx, text, {col * w, row * h, w, h}, font.withSize(size), color);
    };
    for (int i = 0; i < 12; ++i) draw(std::to_string(2 * i) + "h", i % 4, i / 4);
    const int decs[4] = {-60, -30, 30, 60};
    for (int i = 0; i < 4; ++i) draw(std::to_string(decs[i]) + "°", i, 3);
    return ctx->makeImage();
}

void NightARViewController::calculateTextureCoords(std::array<platform::VertexWithTexture, 4>& q, platform::Size atlas,
                                                   platform::Point o, bool north, platform::Size cell) const {
    const float W = static_cast<float>(atlas.width), H = static_cast<float>(atlas.height);
    const float lu = static_cast<float>(o.x) / W, lv = static_cast<float>(H - o.y - cell.height) / H;
    const float ru = static_cast<float>(o.x + cell.width) / W, rv = static_cast<float>(H - o.y) / H;
    const float uv[2][4][2] = {{{lu, lv}, {ru, lv}, {lu, rv}, {ru, rv}}, {{ru, rv}, {lu, rv}, {ru, lv}, {lu, lv}}};
    for (int k = 0; k < 4; ++k) {
        q[static_cast<std::size_t>(k)].texCoord[0] = uv[north ? 0 : 1][k][0];
        q[static_cast<std::size_t>(k)].texCoord[1] = uv[north ? 0 : 1][k][1];
    }
}

void NightARViewController::createLabels() {
    labelsData_.clear();
    const platform::Size cell = labelsSize();
    const platform::Size atlas{4 * cell.width, 4 * cell.height};
    const float f = correctionFactor;
    const float hq = 2 * 100 * std::sin(static_cast<float>(cell.height / 10) * kNightRad) * f;
    const float wq = 2 * 100 * std::sin(static_cast<float>(cell.width / 10) * kNightRad) * f;
    const bool north = isNorth();
    const float s = north ? 1.0f : -1.0f;
    const float dy = s * (hq / 2 + 1), dz = s * (wq / 2 + 1.25f);
    const Vector4 corners[4] = {{100, -hq / 2 + dy, -wq / 2 + dz, 1},
                                {100, -hq / 2 + dy, wq / 2 + dz, 1},
                                {100, hq / 2 + dy, -wq / 2 + dz, 1},
                                {100, hq / 2 + dy, wq / 2 + dz, 1}};
    std::vector<ARLabelStrip::Quad> quads;
    const platform::Font font = labelsFont();
    const auto add = [&](const Matrix4& turn, int col, int row, const std::string& text) {
        std::array<platform::VertexWithTexture, 4> q;
        for (int k = 0; k < 4; ++k) q[static_cast<std::size_t>(k)] = textured(turn * corners[k], 0, 0);
        calculateTextureCoords(q, atlas, {col * cell.width, row * cell.height}, north, cell);
        const std::size_t first = labelsData_.empty() ? 0 : labelsData_.size() + 1;
        appendQuad(q, labelsData_);
        // The text stands at the cell's left (its right in the south, where the quad is turned).
        const double ink = std::min(1.0, platform::measureText(text, font).width / cell.width);
        quads.push_back({first, text, north ? ink : 1.0, ARLabelLayout::SkyGridLabel});
    };
    for (int i = 0; i < 12; ++i) add(Matrix4::rotationY(30.0f * i * kNightRad), i % 4, i / 4, std::to_string(2 * i) + "h");
    const int decs[4] = {-60, -30, 30, 60};
    for (int j = 0; j < 4; ++j)
        for (int m = 0; m < 4; ++m)
            add(Matrix4::rotationY(90.0f * m * kNightRad) * Matrix4::rotationZ(static_cast<float>(decs[j]) * kNightRad), j, 3,
                std::to_string(decs[j]) + "°");
    labelsStrip_.setQuads(std::move(quads));
}

void NightARViewController::createModels() {
    BodyInfoARViewController::createModels();
    equatorialGridData_.clear();
    milkyWayData_.clear();
    starsData_.clear();
    labelsData_.clear();
    gridLineVertexCounts_.clear();
    gridLineWidths_.clear();
    generateDeclinationsSegments();
    generateRightAscensionsSegments();
    createLabels();
    createMilkyWay();
    // The same stars at every rebuild.
    starsGenerator_.seed(kStarsSeed);
    createStars();
    if (starField_) starField_->setStars(stars_);
}

void NightARViewController::viewDidLoad() {
    BodyInfoARViewController::viewDidLoad();
    logScreenView("AR Night");
    const auto milkyWay = platform::Image::named("milkyWay");
    if (milkyWay) milkyWayTextureSize_ = milkyWay->size();
    milkyWayTexture_ = milkyWay ? loadTexture("milkyWay", milkyWay.get()) : -1;
    if (milkyWayTexture_ < 0) std::fprintf(stderr, "Error loading milky way texture from image.\n");
    const auto labels = labelsImage();
    labelsTexture_ = labels ? loadTexture("labels", labels.get()) : -1;
    if (labelsTexture_ < 0) std::fprintf(stderr, "Error loading right ascension axe labels texture from image.\n");
    const auto star = platform::Image::named("nightArStar");
    starsTexture_ = star ? loadTexture("nightArStar", star.get()) : -1;
    if (starsTexture_ < 0) std::fprintf(stderr, "Error loading stars texture from image.\n");
    // The stars are laid over the overlay's frame by a view of their own, which can turn them
    // without a new frame; they keep the overlay's opacity.
    if (metalView()) {
        starField_ = StarFieldView::create(metalView()->bounds());
        starField_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        starField_->setImage(starsTexture_ >= 0 ? star : nullptr);
        starField_->setOpacity(metalView()->layerOpacity());
        starField_->setStars(stars_);
        metalView()->addSubview(starField_);
    }
}

void NightARViewController::viewRunningDidChange(bool running) {
    BodyInfoARViewController::viewRunningDidChange(running);
    if (running) scheduleStarsStep();
    else platform::main_clock::cancel(&starsStep_);
}

void NightARViewController::scheduleStarsStep() {
    std::weak_ptr<NightARViewController> weak = sharedAs<NightARViewController>();
    platform::main_clock::after(&starsStep_, kStarsStepInterval, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->turnStarsOn();
        self->scheduleStarsStep();
    });
}

void NightARViewController::turnStarsOn() {
    // Not before the first frame: the field starts turning from there.
    if (!lastDrawTime_) return;
    const double now = platform::main_clock::now();
    const double dt = std::max(0.0, now - *lastDrawTime_);
    lastDrawTime_ = now;
    rightAscensionOffset_ = std::fmod(static_cast<float>(rightAscensionOffset_ + dt * kStarsTurnRate),
                                      static_cast<float>(2 * M_PI));
    starsModelViewMatrix_ = equatorialModelViewMatrix_ * Matrix4::rotationY(-static_cast<float>(rightAscensionOffset_));
    if (starField_) starField_->setMatrices(starsModelViewMatrix_, metalProjectionMatrix);
}

void NightARViewController::setupMetal() {
    BodyInfoARViewController::setupMetal();
    // The band is a soft picture over up to half the sky: drawn at one pixel a point and scaled
    // up, the rest of the overlay at the screen's own pixels.
    if (metalView()) renderer().setSoftLayerDivisor(static_cast<int>(std::lround(metalView()->contentScale())));
    const auto make = [this](const void* data, std::size_t count, int type) {
        return count == 0 ? -1 : newBuffer(count * 32, data, type);
    };
    buffers_[0] = make(equatorialGridData_.data(), equatorialGridData_.size(), 2);
    buffers_[1] = make(milkyWayData_.data(), milkyWayData_.size(), 1);
    buffers_[2] = make(starsData_.data(), starsData_.size(), 1);
    buffers_[3] = make(labelsData_.data(), labelsData_.size(), 1);
    labelsStrip_.invalidate();
}

void NightARViewController::updateStaticBuffers() {
    BodyInfoARViewController::updateStaticBuffers();
    const auto put = [this](int& index, const void* data, std::size_t count, int type) {
        if (count == 0) return;
        if (index < 0) index = newBuffer(count * 32, data, type);
        else updateBuffer(index, count * 32, data, type);
    };
    put(buffers_[0], equatorialGridData_.data(), equatorialGridData_.size(), 2);
    put(buffers_[1], milkyWayData_.data(), milkyWayData_.size(), 1);
    put(buffers_[2], starsData_.data(), starsData_.size(), 1);
    put(buffers_[3], labelsData_.data(), labelsData_.size(), 1);
    labelsStrip_.invalidate();
}

// --- Frames ---------------------------------------------------------------------------------------------

platform::Color NightARViewController::tintForSunElevation(double e) {
    if (e >= 6) return uiColor(ColorConstants::sunPathColorWithAlpha(0.5f));
    if (e < -18) return platform::Color(0, 0, 0, 0);
    if (e < -12) return uiColor(ColorConstants::astronomicalTwilightLayerColorWithAlpha(0.5f));
    if (e < -6) return uiColor(ColorConstants::nauticalTwilightLayerColorWithAlpha(0.5f));
    if (e < 0) return uiColor(ColorConstants::civilTwiligthLayerColorWithAlpha(0.5f));
    return uiColor(ColorConstants::goldenHourLayerColorWithAlpha(0.5f));
}

double NightARViewController::skyLightForSunElevation(double e) {
    // Full daylight down to 6° above the horizon, the night's darkness from 18° below it, and
    // smoothly between through the twilights.
    constexpr double kNight = 0.1;
    if (!std::isfinite(e)) return 1;
    const double x = std::clamp((e + 18) / 24, 0.0, 1.0);
    return kNight + (1 - kNight) * x * x * (3 - 2 * x);
}

void NightARViewController::setClearColor() {
    tint_ = tintForSunElevation(sunElevation());
    // The tint is the render view's own background, under the overlay's pixels; over the virtual
    // sky (which the overlay lays its frames over itself) it is laid into the sky's picture, at
    // the overlay's opacity, with the sky lit as the sun's elevation lights it.
    if (metalView()) metalView()->setBackgroundColor(tint_);
    if (captureView() && metalView())
        captureView()->setSkyLight(skyLightForSunElevation(sunElevation()),
                                   tint_.withAlpha(tint_.alpha() * metalView()->layerOpacity()));
}

void NightARViewController::prepareFrame() {
    removeSpinnerIfAnimating();
    setClearColor();
    // The turn follows the main loop's clock (virtual under tests) from the first frame on.
    const double now = platform::main_clock::now();
    const double dt = lastDrawTime_ ? std::max(0.0, now - *lastDrawTime_) : 0.0;
    lastDrawTime_ = now;
    rightAscensionOffset_ = std::fmod(static_cast<float>(rightAscensionOffset_ + dt * kStarsTurnRate),
                                      static_cast<float>(2 * M_PI));
    const float phi = location() ? static_cast<float>(location()->coordinate.latitude) : 0.0f;
    const float lat = std::isfinite(phi) && std::fabs(phi) <= 90 ? phi : 0.0f;
    equatorialModelViewMatrix_ =
        metalModelViewMatrix * Matrix4::rotationZ((lat - 90.0f) * kNightRad) * Matrix4::rotationY(lha_);
    starsModelViewMatrix_ = equatorialModelViewMatrix_ * Matrix4::rotationY(-static_cast<float>(rightAscensionOffset_));
    if (starField_) {
        starField_->setShownPart(shownPartOfPicture());
        starField_->setMatrices(starsModelViewMatrix_, metalProjectionMatrix);
    }
}

void NightARViewController::placeLabels(ARLabelLayout& layout) {
    BodyInfoARViewController::placeLabels(layout);
    if (labelsTexture_ >= 0) labelsStrip_.place(layout, equatorialModelViewMatrix_, labelsData_);
}

void NightARViewController::drawNightSky() {
    prepareRender(2, equatorialModelViewMatrix_);
    if (milkyWayTexture_ >= 0)
        renderFrame(3, buffers_[1], 2, milkyWayTexture_, 0, PrimitiveType::TriangleStrip, 0,
                    static_cast<int>(milkyWayData_.size()), "Render MilkyWay");
    renderFrame(2, buffers_[0], 2, -1, 0, PrimitiveType::TriangleStrip, 0, static_cast<int>(equatorialGridData_.size()),
                "Render Grid");
    if (labelsTexture_ >= 0 && buffers_[3] >= 0) {
        if (labelsStrip_.takeStrip(labelLayout(), labelsData_) && !labelsStrip_.strip().empty())
            updateBuffer(buffers_[3], labelsStrip_.strip().size() * 32, labelsStrip_.strip().data(), 1);
        if (!labelsStrip_.strip().empty())
            renderFrame(1, buffers_[3], 2, labelsTexture_, 0, PrimitiveType::TriangleStrip, 0,
                        static_cast<int>(labelsStrip_.strip().size()), "Render Labels");
    }
    // The stars: the star field's view over the frame.
}

void NightARViewController::renderView() {
    drawNightSky();
    drawGrid();
    drawSunMoonInfo();
}

}  // namespace skyvela
