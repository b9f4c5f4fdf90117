#include "ar/MeteorShowerARViewController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/astro/DateEphemeris.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Screen.h"

namespace skyvela {

using platform::Matrix4;
using platform::PrimitiveType;
using platform::Vector4;

namespace {

constexpr float kMeteorRad = static_cast<float>(M_PI / 180.0);

bool sameShower(const MeteorShowerPtr& a, const MeteorShowerPtr& b) {
    return a && b && (a == b || a->meteorId == b->meteorId);
}

platform::VertexWithTexture textured(const Vector4& p, const std::array<float, 2>& uv) {
    platform::VertexWithTexture v;
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.texCoord[0] = uv[0], v.texCoord[1] = uv[1];
    return v;
}

std::string upper(std::string text) {
    // Latin letters only: names in other scripts are left as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

// --- One radiant ---------------------------------------------------------------------------------------

MeteorShowerRadiantDrawerM::MeteorShowerRadiantDrawerM(MeteorShowerPtr shower, const std::array<Float4, 4>* bodyPoints,
                                                       const std::array<std::array<float, 2>, 4>* textureCoords)
    : meteorShower_(std::move(shower)), radiantPoints_(bodyPoints), radiantTextureCoords_(textureCoords) {
    nameLabelTranslation_ = Matrix4::identity();
}

bool MeteorShowerRadiantDrawerM::isPlaced() const {
    return static_cast<float>(azimuth_) != MeteorShowerARViewController::kNoPosition;
}

void MeteorShowerRadiantDrawerM::setPosition(double azimuth, double elevation) {
    azimuth_ = azimuth;
    elevation_ = elevation;
    if (!isPlaced()) return;
    const float az = static_cast<float>(azimuth), el = static_cast<float>(elevation);
    for (std::size_t i = 0; i < 4; ++i)
        radiantRotatedPoints_[i] = textured(BodyInfoARViewController::turnOnto((*radiantPoints_)[i], az, el),
                                            (*radiantTextureCoords_)[i]);
    if (!labelPoints_) return;
    for (std::size_t j = 0; j < 4; ++j) {
        const Vector4 p = nameLabelTranslation_ * (*labelPoints_)[j];
        labelRotatedPoints_[j] = textured(BodyInfoARViewController::turnOnto(p, az, el), labelTextureCoords_[j]);
    }
}

void MeteorShowerRadiantDrawerM::createNameLabelWithReferenceLabel(const std::array<Float4, 4>* label, platform::Size atlas) {
    labelPoints_ = label;
    const float s = (*radiantPoints_)[1].z - (*radiantPoints_)[0].z;
    const float h = (*label)[2].y - (*label)[0].y;
    const float w = (*label)[1].z - (*label)[0].z;
    nameLabelTranslation_ = Matrix4::translation(0, -(s / 2 + 0.6f * h), -w / 2);
    const float W = static_cast<float>(atlas.width), H = static_cast<float>(atlas.height);
    const platform::Rect r = textureRect_;
    const float x = static_cast<float>(r.origin.x), y = static_cast<float>(r.origin.y);
    const float cw = static_cast<float>(r.size.width), ch = static_cast<float>(r.size.height);
    labelTextureCoords_ = {{{x / W, (H - y - ch) / H}, {(x + cw) / W, (H - y - ch) / H}, {x / W, (H - y) / H},
                            {(x + cw) / W, (H - y) / H}}};
}

void MeteorShowerRadiantDrawerM::updateRadiants(MeteorShowerARViewController& c) {
    const auto put = [&c](int& index, const Quad& q) {
        if (index < 0) index = c.takeDrawerBuffer();
        if (index < 0) index = c.newBuffer(sizeof(Quad), q.data(), 1);
        else c.updateBuffer(index, sizeof(Quad), q.data(), 1);
    };
    put(radiantBuffer_, radiantRotatedPoints_);
    put(radiantLabelBuffer_, labelRotatedPoints_);
}

void MeteorShowerRadiantDrawerM::drawRadiant(MeteorShowerARViewController& c, int texture) {
    if (!isPlaced() || radiantBuffer_ < 0 || texture < 0) return;
    c.renderFrame(1, radiantBuffer_, 0, texture, 0, PrimitiveType::TriangleStrip, 0, 4, "Render Radiant Meteor shower");
}

void MeteorShowerRadiantDrawerM::drawRadiantLabel(MeteorShowerARViewController& c, int texture) {
    if (!isPlaced() || !labelPoints_ || radiantLabelBuffer_ < 0 || texture < 0) return;
    c.renderFrame(1, radiantLabelBuffer_, 0, texture, 0, PrimitiveType::TriangleStrip, 0, 4,
                  "Render Radiant label Meteor shower");
}

// --- The view -------------------------------------------------------------------------------------------

MeteorShowerARViewController::MeteorShowerARViewController(std::optional<platform::Location> location,
                                                           std::optional<platform::Date> date,
                                                           std::shared_ptr<MeteorShowerManager> manager)
    : NightARViewController(std::move(location), date), infoManager_(std::move(manager)) {}

int MeteorShowerARViewController::takeDrawerBuffer() {
    if (spareDrawerBuffers_.empty()) return -1;
    const int index = spareDrawerBuffers_.back();
    spareDrawerBuffers_.pop_back();
    return index;
}

void MeteorShowerARViewController::setCurrentDate(std::optional<platform::Date> date) {
    NightARViewController::setCurrentDate(date);
    if (!infoManager_) return;
    // Following the present: the manager moves to now, not to the start of the day count.
    const double mjd = DateEphemeris::modifiedJulianDay(date ? *date : present());
    if (infoManager_->jumpToMjdDate(mjd)) recreateRadiantModels();
}

void MeteorShowerARViewController::createModels() {
    NightARViewController::createModels();
    createSquare(bodySquare_, 100, bodyRadius());
    createSquare(smallerRadiantSizePoints_, 100, bodyRadius() * 0.5f);
    recreateRadiantModels();
}

void MeteorShowerARViewController::recalculateBodyPositions() {
    NightARViewController::recalculateBodyPositions();
    recalculateRadiantPositions();
}

void MeteorShowerARViewController::recreateRadiantModels() {
    if (!modelsCreated() && bodySquare_[0].x == 0) return;  // the models build them
    // The buffers of the drawers go back to the pool for the new drawers.
    for (const auto& r : radiants_) {
        if (r->radiantBuffer() >= 0) spareDrawerBuffers_.push_back(r->radiantBuffer());
        if (r->radiantLabelBuffer() >= 0) spareDrawerBuffers_.push_back(r->radiantLabelBuffer());
    }
    radiants_.clear();
    ++radiantModelBuilds_;
    if (!infoManager_) return;
    const auto active = infoManager_->activeShowers();
    if (active.empty()) return;
    const platform::Date d0 = DateEphemeris::dateWithStartDateTime(dateOnShow());
    const ephemeris::EkDateTime t0 = DateEphemeris::ekDateTimeForDate(d0);
    const double mjd0 = t0.ModifiedJulianDay(), deltaT = t0.DeltaT();
    for (const auto& shower : active) radiants_.push_back(createRadiantModelForMeteorShower(shower, mjd0, deltaT));
    createRadiantNamesTexture();
    createRadiantNameLabels();
    recalculateRadiantPositions();
    shouldUpdateMeteorBuffers_ = true;
    setNeedsFrame();
}

MeteorShowerARViewController::DrawerPtr MeteorShowerARViewController::createRadiantModelForMeteorShower(
    const MeteorShowerPtr& shower, double mjd0, double deltaT) {
    const bool selected = sameShower(shower, infoManager_->selectedMeteorShower());
    auto drawer = std::make_shared<MeteorShowerRadiantDrawerM>(shower, selected ? &bodySquare_ : &smallerRadiantSizePoints_,
                                                               &squareTextureCoords_);
    if (selected) {
        radiantPathLabelsImage_.reset();
        createPathForMeteorShower(*shower, mjd0, deltaT);
        if (radiantPathLabelsImage_ && metalView()) {
            const int i = loadTexture("Labels image", radiantPathLabelsImage_.get(), radiantHourLabelsTexture_);
            if (i < 0) std::fprintf(stderr, "Error loading radiant labels texture from image\n");
            radiantHourLabelsTexture_ = i;
        }
    }
    return drawer;
}

void MeteorShowerARViewController::createRadiantNamesTexture() {
    const platform::Font font = platform::Font::boldSystemFont(18);
    const double hr = platform::measureText("Alpha Capricornids", font).height;
    const double cw = 128, ch = std::ceil(2 * hr);
    // More showers than the cells of 512 points: the atlas grows by rows.
    const int rows = static_cast<int>((radiants_.size() + 3) / 4);
    textureSize_ = {512, std::max(512.0, rows * ch)};
    // Drawn at the texel size the renderer keeps, so the atlas goes up as it is instead of being
    // resampled on every rebuild (at 3x a 1536-pixel atlas took most of the rebuild to shrink).
    const double fit = platform::SoftwareRenderer::kImageTextureSide / std::max(textureSize_.width, textureSize_.height);
    auto ctx = platform::BitmapContext::create(textureSize_, std::min(platform::Screen::main().scale(), fit));
    nameFontSizes_.clear();
    for (std::size_t k = 0; k < radiants_.size(); ++k) {
        const platform::Rect cell{cw * static_cast<double>(k % 4), ch * static_cast<double>(k / 4), cw, ch};
        radiants_[k]->setTextureRect(cell);
        ctx->saveGState();
        ctx->setShadow({0, 1}, 2, platform::Color(0, 0, 0, 1));
        ctx->setFillColor(platform::Color(1, 1, 1, 1));
        ctx->fillRect({cell.origin.x + 1, cell.origin.y + 1, cell.size.width - 2, cell.size.height - 3});
        ctx->restoreGState();
        const std::string text = upper(radiants_[k]->meteorShower()->translatedName());
        const platform::Size box{cw - 8, ch - 8};
        // Wrapped over several lines when it must, the font shrunk point by point down to 12.
        double size = 18;
        while (size > 12 && platform::measureText(text, font.withSize(size), box.width).height > box.height) size -= 1;
        size = std::max(size, 12.0);
        nameFontSizes_.push_back(size);
        const platform::Font f = font.withSize(size);
        const platform::Size ts = platform::measureText(text, f, box.width);
        const double top = cell.origin.y + 4 + std::max(0.0, (box.height - ts.height) / 2);
        platform::drawText(*ctx, text, {cell.origin.x + 4, top, box.width, box.height}, f, platform::Color(0, 0, 0, 1),
                           platform::TextAlignment::Center, platform::LineBreakMode::WordWrap);
    }
    radiantNamesImage_ = ctx->takeImage();
    if (metalView()) {
        const int i = loadTexture("Radiant Labels", radiantNamesImage_.get(), radiantNamesLabelsTexture_);
        if (i < 0) std::fprintf(stderr, "Error loading radiant names labels texture from image.\n");
        radiantNamesLabelsTexture_ = i;
    }
}

void MeteorShowerARViewController::createRadiantNameLabels() {
    const platform::Font font = platform::Font::boldSystemFont(18);
    const double hr = platform::measureText("Alpha Capricornids", font).height;
    const double cw = 128, ch = std::ceil(2 * hr);
    const float f = correctionFactor;
    const float W = 2 * 100 * std::sin(static_cast<float>(cw / 18) * kMeteorRad) * f;
    const float H = 2 * 100 * std::sin(static_cast<float>(ch / 18) * kMeteorRad) * f;
    meteorShowerSelectedNameReferenceLabel_ = {{{100, -H / 2, 0, 1}, {100, -H / 2, W, 1}, {100, H / 2, 0, 1}, {100, H / 2, W, 1}}};
    const float h = 0.7f * H, w = 0.7f * W;
    meteorShowerNameReferenceLabel_ = {{{100, -h / 2, 0, 1}, {100, -h / 2, w, 1}, {100, h / 2, 0, 1}, {100, h / 2, w, 1}}};
    for (const auto& r : radiants_) {
        const bool selected = sameShower(r->meteorShower(), infoManager_->selectedMeteorShower());
        r->createNameLabelWithReferenceLabel(selected ? &meteorShowerSelectedNameReferenceLabel_ : &meteorShowerNameReferenceLabel_,
                                             textureSize_);
    }
}

void MeteorShowerARViewController::recalculateRadiantPositions() {
    if (!infoManager_) return;
    const platform::Date d = dateOnShow();
    const double mjd = DateEphemeris::modifiedJulianDay(d);
    const double deltaT = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(d)).DeltaT();
    const double lambda = infoManager_->solarLongitudeForMjd(mjd);
    for (const auto& r : radiants_) {
        const auto [az, el] = r->meteorShower()->radiantPositionAtMjd(mjd, deltaT, lambda);
        r->setPosition(az, el);
    }
    shouldUpdateRadiantBuffers_ = true;
    setNeedsFrame();
}

void MeteorShowerARViewController::createPathForMeteorShower(const MeteorShower& shower, double mjd0, double deltaT) {
    selectedRadiantPath_.clear();
    selectedRadiantHourPoints_.clear();
    selectedRadiantPathLabels_.clear();
    selectedRadiantSamples_.clear();
    // The shower's radiant moves with the shower's own state; a copy keeps the model untouched.
    auto copy = shower.copy();
    ColorVertices line;
    for (int i = 0; i <= 96; ++i) {
        const double t = mjd0 + i / 96.0;
        const auto [az, el] = copy->radiantPositionAtMjd(t, deltaT, infoManager_->solarLongitudeForMjd(t));
        PathSample s;
        s.mjd = t;
        const bool hour = i % 4 == 0 && i != 96;
        s.kind = hour ? LabelledHour : Plain;
        s.labelled = hour;
        s.azimuth = az;
        s.elevation = el;
        selectedRadiantSamples_.push_back(s);
        const float a = static_cast<float>(az) * kMeteorRad, e = static_cast<float>(el) * kMeteorRad;
        platform::VertexWithColor v;
        v.position[0] = 100 * std::cos(e) * std::cos(a);
        v.position[1] = 100 * std::sin(e);
        v.position[2] = 100 * std::cos(e) * std::sin(a);
        for (float& c : v.color) c = 1;
        line.push_back(v);
        if (!hour) continue;
        for (const Float4& p : circumference()) {
            const Vector4 q = turnOnto(p, static_cast<float>(az), static_cast<float>(el));
            platform::VertexWithColor d;
            d.position[0] = q.x, d.position[1] = q.y, d.position[2] = q.z;
            for (float& c : d.color) c = 1;
            selectedRadiantHourPoints_.push_back(d);
        }
    }
    strokeLineSegments(std::move(line), 0.55f * correctionFactor, selectedRadiantPath_, false);
    radiantPathLabelsImage_ = createPathHours(selectedRadiantSamples_, selectedRadiantPathLabels_, 24, false, {1, 1, 1, 1}, false,
                                              radiantPathLabelStrip_, ARLabelLayout::RadiantHour, ARLabelLayout::RadiantDate);
}

void MeteorShowerARViewController::setupMetal() {
    NightARViewController::setupMetal();
    const auto radiant = platform::Image::named("radiantAR");
    radiantTexture_ = radiant ? loadTexture("radiantAR", radiant.get()) : -1;
    if (radiantTexture_ < 0) std::fprintf(stderr, "Error loading radiant texture from image.\n");
    if (radiantNamesImage_ && radiantNamesLabelsTexture_ < 0)
        radiantNamesLabelsTexture_ = loadTexture("Radiant Labels", radiantNamesImage_.get());
    if (radiantPathLabelsImage_ && radiantHourLabelsTexture_ < 0)
        radiantHourLabelsTexture_ = loadTexture("Labels image", radiantPathLabelsImage_.get());
    const auto make = [this](const void* data, std::size_t count, int type) {
        return count == 0 ? -1 : newBuffer(count * 32, data, type);
    };
    dynamicRadiantBuffer_ = make(selectedRadiantPath_.data(), selectedRadiantPath_.size(), 2);
    dynamicRadiantFanBuffer_ = make(selectedRadiantHourPoints_.data(), selectedRadiantHourPoints_.size(), 2);
    dynamicRadiantLabelsBuffer_ = make(selectedRadiantPathLabels_.data(), selectedRadiantPathLabels_.size(), 1);
    radiantPathLabelStrip_.invalidate();
}

void MeteorShowerARViewController::tearDownMetal() {
    NightARViewController::tearDownMetal();
    dynamicRadiantBuffer_ = dynamicRadiantFanBuffer_ = dynamicRadiantLabelsBuffer_ = -1;
    radiantTexture_ = radiantHourLabelsTexture_ = radiantNamesLabelsTexture_ = -1;
    spareDrawerBuffers_.clear();
    for (const auto& r : radiants_) r->radiantBuffer() = r->radiantLabelBuffer() = -1;
}

void MeteorShowerARViewController::updateMeteorShowersBuffers() {
    if (!infoManager_ || !infoManager_->selectedMeteorShower()) return;
    const auto put = [this](int& index, const void* data, std::size_t count, int type) {
        if (count == 0) return;
        if (index < 0) index = newBuffer(count * 32, data, type);
        else updateBuffer(index, count * 32, data, type);
    };
    put(dynamicRadiantBuffer_, selectedRadiantPath_.data(), selectedRadiantPath_.size(), 2);
    put(dynamicRadiantFanBuffer_, selectedRadiantHourPoints_.data(), selectedRadiantHourPoints_.size(), 2);
    put(dynamicRadiantLabelsBuffer_, selectedRadiantPathLabels_.data(), selectedRadiantPathLabels_.size(), 1);
    radiantPathLabelStrip_.invalidate();
}

void MeteorShowerARViewController::updateRadiantBuffers() {
    for (const auto& r : radiants_) r->updateRadiants(*this);
}

void MeteorShowerARViewController::renderView() {
    NightARViewController::renderView();
    if (!isReady() || !infoManager_ || !infoManager_->selectedMeteorShower()) return;
    if (shouldUpdateMeteorBuffers_) {
        updateMeteorShowersBuffers();
        shouldUpdateMeteorBuffers_ = false;
    }
    if (shouldUpdateRadiantBuffers_) {
        updateRadiantBuffers();
        shouldUpdateRadiantBuffers_ = false;
    }
    drawRadiantPath();
    drawRadiants();
}

void MeteorShowerARViewController::drawRadiantPath() {
    if (dynamicRadiantBuffer_ >= 0)
        renderFrame(2, dynamicRadiantBuffer_, 0, -1, 0, PrimitiveType::TriangleStrip, 0,
                    static_cast<int>(selectedRadiantPath_.size()), "Render Radiant");
    if (dynamicRadiantFanBuffer_ >= 0 && selectedRadiantHourPoints_.size() >= 48) {
        const std::size_t n = std::max<std::size_t>(1, selectedRadiantHourPoints_.size() / 48);
        char name[64];
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(name, sizeof name, "Render Hour Points [%zu]", i);
            renderFrame(2, dynamicRadiantFanBuffer_, 0, -1, 0, PrimitiveType::TriangleStrip, static_cast<int>(48 * i), 48, name);
        }
    }
    if (dynamicRadiantLabelsBuffer_ >= 0 && radiantHourLabelsTexture_ >= 0) {
        ARLabelStrip& strip = radiantPathLabelStrip_;
        if (strip.takeStrip(labelLayout(), selectedRadiantPathLabels_) && !strip.strip().empty())
            updateBuffer(dynamicRadiantLabelsBuffer_, strip.strip().size() * 32, strip.strip().data(), 1);
        if (!strip.strip().empty())
            renderFrame(1, dynamicRadiantLabelsBuffer_, 0, radiantHourLabelsTexture_, 0, PrimitiveType::TriangleStrip, 0,
                        static_cast<int>(strip.strip().size()), "Render Hour labels");
    }
}

void MeteorShowerARViewController::drawRadiants() {
    for (const auto& r : radiants_) r->drawRadiant(*this, radiantTexture_);
    for (std::size_t i = 0; i < radiants_.size(); ++i)
        if (isRadiantNameDrawn(i)) radiants_[i]->drawRadiantLabel(*this, radiantNamesLabelsTexture_);
}

void MeteorShowerARViewController::placeLabels(ARLabelLayout& layout) {
    NightARViewController::placeLabels(layout);
    radiantNameLabels_.assign(radiants_.size(), -1);
    if (!infoManager_ || !infoManager_->selectedMeteorShower()) return;  // nothing of the showers is drawn
    for (std::size_t i = 0; i < radiants_.size(); ++i) {
        const auto& r = radiants_[i];
        if (!r->isPlaced() || !r->hasNameLabel()) continue;
        std::array<platform::Vector4, 4> corners;
        for (std::size_t k = 0; k < 4; ++k) {
            const auto& v = r->labelRotatedPoints()[k];
            corners[k] = {v.position[0], v.position[1], v.position[2], 1};
        }
        const bool selected = sameShower(r->meteorShower(), infoManager_->selectedMeteorShower());
        radiantNameLabels_[i] = layout.add(selected ? ARLabelLayout::SelectedRadiantName : ARLabelLayout::RadiantName,
                                           metalModelViewMatrix, corners, upper(r->meteorShower()->translatedName()));
    }
    if (dynamicRadiantLabelsBuffer_ >= 0 && radiantHourLabelsTexture_ >= 0)
        radiantPathLabelStrip_.place(layout, metalModelViewMatrix, selectedRadiantPathLabels_);
}

}  // namespace skyvela
