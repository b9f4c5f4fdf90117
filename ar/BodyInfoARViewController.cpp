#include "ar/BodyInfoARViewController.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/DateEphemeris.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"

namespace skyvela {

using platform::Matrix4;
using platform::PrimitiveType;

namespace {
constexpr float kInfoRad = static_cast<float>(M_PI / 180.0);

bool sameDay(platform::Date a, platform::Date b) {
    return DateEphemeris::dateWithStartDateTime(a).timeIntervalSince1970() ==
           DateEphemeris::dateWithStartDateTime(b).timeIntervalSince1970();
}

// The date over the picture: its grey text and sharp shadow over a soft dark rim, so that it reads
// over a pale sky and over the grid's markers as well as over the night. Rim, shadow and text are
// drawn once for a text, box and scale into a picture, which the frames after lay as it is.
class DateOverPictureLabel : public platform::Label {
public:
    static std::shared_ptr<DateOverPictureLabel> create() { return platform::makeShared<DateOverPictureLabel>(platform::Rect{}); }
    void drawTextInRect(platform::GraphicsContext& ctx, const platform::Rect& rect) override {
        if (text().empty()) return;
        const bool dark = ctx.isDarkAppearance();
        double dx = 1, dy = 0;
        cairo_user_to_device_distance(ctx.cairo(), &dx, &dy);
        const double scale = std::max(1.0, std::ceil(std::hypot(dx, dy)));
        if (!rim_ || rimText_ != text() || !(rimBox_ == rect.size) || rimDark_ != dark || rimColor_ != textColor() ||
            rimScale_ != scale || rimShadow_ != shadowColor() || !(rimShadowOffset_ == shadowOffset())) {
            const platform::TextLayout layout = layoutFor(rect.size, dark);
            auto canvas = platform::BitmapContext::create({rect.width() + 2 * kPad, rect.height() + 2 * kPad}, scale, false, dark);
            canvas->setShadow({0, 0}, 3, platform::Color::blackColor());
            const platform::Point at{kPad, kPad + (rect.height() - layout.size().height) / 2};
            layout.draw(*canvas, at);
            layout.draw(*canvas, at);
            canvas->clearShadow();
            platform::Label::drawTextInRect(*canvas, {kPad, kPad, rect.width(), rect.height()});
            rim_ = canvas->makeImage();
            rimShadow_ = shadowColor();
            rimShadowOffset_ = shadowOffset();
            rimText_ = text();
            rimBox_ = rect.size;
            rimDark_ = dark;
            rimColor_ = textColor();
            rimScale_ = scale;
        }
        rim_->draw(ctx.cairo(), {rect.x() - kPad, rect.y() - kPad, rect.width() + 2 * kPad, rect.height() + 2 * kPad});
    }

protected:
    explicit DateOverPictureLabel(platform::Rect frame) : platform::Label(frame) {}

private:
    static constexpr double kPad = 4;
    std::shared_ptr<platform::Image> rim_;
    std::string rimText_;
    platform::Size rimBox_;
    bool rimDark_ = false;
    platform::Color rimColor_;
    double rimScale_ = 0;
    std::optional<platform::Color> rimShadow_;
    platform::Size rimShadowOffset_;
};
}  // namespace

BodyInfoARViewController::BodyInfoARViewController(std::optional<platform::Location> location, int body, bool both,
                                                   std::optional<platform::Date> date)
    : ARViewController(std::move(location)), bodyType_(both ? 0 : body), drawBothBodies_(both) {
    ARViewController::setCurrentDate(date);
}

void BodyInfoARViewController::initialize() {
    cardinalLabels_.fill(-1);
    for (auto& row : elevationLabels_) row.fill(-1);
    cardinalsBuffer_.fill(-1);
    cardinalPointsTextures_.fill(-1);
    elevationPointsTextures_.fill(-1);
    for (auto& row : elevationsBuffer_) row.fill(-1);
    static const char* keys[8] = {"cardinal_point_north_abbr",      "cardinal_point_north_east_abbr",
                                  "cardinal_point_east_abbr",       "cardinal_point_south_east_abbr",
                                  "cardinal_point_south_abbr",      "cardinal_point_south_west_abbr",
                                  "cardinal_point_west_abbr",       "cardinal_point_north_west_abbr"};
    for (int i = 0; i < 8; ++i) cardinalPointsNames_[i] = platform::localizedString(keys[i], "Ephemeris");
    // The disc of an hour point: a 48-vertex strip around (100, 0, 0).
    for (int k = 0; k < 24; ++k) {
        const float theta = k * 15.652174f * kInfoRad;
        circumference_[2 * k] = {100, 1.5f * std::sin(theta), 1.5f * std::cos(theta), 1};
        circumference_[2 * k + 1] = {100, 0, 0, 1};
    }
    if (const auto moon = platform::Image::named("moonAR")) moonImageSize_ = moon->size();
    isUsingTrueNorth_ = skyvelaUserDefaults().integerForKey("global_azimuths_north") == 0;
    heightARDeviceHeight = 0;  // the eye stays at the centre of the sky sphere
    offsetModelViewMatrixTranslation = skyvelaUserDefaults().floatForKey("ar_vertical_calibration");
    metalFrameViewModelMatrix = Matrix4::identity();
}

// --- Models ---------------------------------------------------------------------------------------

void BodyInfoARViewController::createModels() {
    ARViewController::createModels();
    loadAssets();
    const float cf = correctionFactor;
    mainCardinalPointRadius_ = 4 * cf;
    secondaryCardinalPointRadius_ = 3 * cf;
    latitudeValueRadius_ = 2 * cf;
    compassRadius_ = 17 * cf;
    bodyRadius_ = 4 * cf;
    sphere_.clear();
    compassInfo_.clear();
    for (auto& c : cardinalsInfo_) c.clear();
    for (auto& row : elevationsInfo_)
        for (auto& e : row) e.clear();
    generateLatitudeSegments(!generateAzimuthalGrid_);
    if (generateAzimuthalGrid_) {
        generateAzimuthSegments();
        createCompass();
        createElevationPoints();
    }
    createCardinalPoints();
    createSquare(bodyPoints_, 100, bodyRadius_);
    if (sunPosition_.azimuth != kNoPosition || moonPosition_.azimuth != kNoPosition) recalculateBodyCoordinates();
    createBodyInfoModel();
}

void BodyInfoARViewController::recreateDynamicModel() {
    createBodyInfoModel();
    if (metalView() && renderer().canRender()) {
        if (sunLabelsImage_ && sunLabelsTexture_ >= 0 && loadTexture("Not defined", sunLabelsImage_.get(), sunLabelsTexture_) < 0)
            std::fprintf(stderr, "Error loading sun labels texture from image.\n");
        if (moonLabelsImage_ && moonLabelsTexture_ >= 0 &&
            loadTexture("Not defined", moonLabelsImage_.get(), moonLabelsTexture_) < 0)
            std::fprintf(stderr, "Error loading moon labels texture from image.\n");
        if (showsMoon() && moonShadowTexture_ >= 0 &&
            loadTexture("Moon shadow", moonShadowedImage_.get(), moonShadowTexture_) < 0)
            std::fprintf(stderr, "Error loading body texture from image.\n");
    }
    shouldUpdateDynamicBuffers_ = true;
    setNeedsFrame();
}

void BodyInfoARViewController::setupMetal() {
    ARViewController::setupMetal();
    const auto load = [this](const char* name, const platform::Image* image, int& index, const char* error) {
        const int i = loadTexture(name, image, index >= 0 ? index : -1);
        if (i < 0) std::fprintf(stderr, "%s\n", error);
        index = i;
    };
    if (generateAzimuthalGrid_) {
        const auto compass = compassImage();
        load("compassAR", compass.get(), compassTexture_, "Error loading compass texture from image.");
    }
    load("sunAR", platform::Image::named("sunAR").get(), sunBodyTexture_, "Error loading sun texture from image.");
    load("moonAR", platform::Image::named("moonAR").get(), moonBodyTexture_, "Error loading moon texture from image.");
    const auto buffer = [this](const ColorVertices& v) { return v.empty() ? -1 : newBuffer(v.size() * 32, v.data(), 2); };
    vertexBuffer_ = buffer(sphere_);
    dynamicSunBuffer_ = buffer(sunInfo_);
    dynamicMoonBuffer_ = buffer(moonInfo_);
    dynamicSunFanBuffer_ = buffer(sunHourPoints_);
    dynamicMoonFanBuffer_ = buffer(moonHourPoints_);
    // The labels' buffers get the labels the frames keep (written when those change).
    std::vector<platform::VertexWithTexture> empty(256);
    dynamicSunLabelsBuffer_ = newBuffer(8192, empty.data(), 1);
    sunLabelStrip_.invalidate();
    moonLabelStrip_.invalidate();
    if (sunLabelsImage_) load("Sun Labels", sunLabelsImage_.get(), sunLabelsTexture_, "Error loading sun labels texture from image.");
    dynamicMoonLabelsBuffer_ = newBuffer(8192, empty.data(), 1);
    if (moonLabelsImage_)
        load("Moon Labels", moonLabelsImage_.get(), moonLabelsTexture_, "Error loading moon labels texture from image.");
    if (showsMoon() && moonShadowedImage_)
        load("Moon shadow", moonShadowedImage_.get(), moonShadowTexture_, "Error loading moon with phase texture from image.");
    sunBodyBuffer_ = moonBodyBuffer_ = -1;
    recalculateBodyCoordinates();
    reloadMoonShadowTexture_ = false;
}

void BodyInfoARViewController::tearDownMetal() {
    ARViewController::tearDownMetal();
    dynamicMoonLabelsBuffer_ = dynamicSunLabelsBuffer_ = dynamicMoonFanBuffer_ = dynamicSunFanBuffer_ = -1;
    dynamicMoonBuffer_ = dynamicSunBuffer_ = vertexBuffer_ = -1;
    moonLabelsTexture_ = sunLabelsTexture_ = compassTexture_ = moonBodyTexture_ = sunBodyTexture_ = -1;
    cardinalPointsTextures_.fill(-1);
    elevationPointsTextures_.fill(-1);
}

void BodyInfoARViewController::updateStaticBuffers() {
    if (vertexBuffer_ >= 0) updateBuffer(vertexBuffer_, sphere_.size() * 32, sphere_.data(), 2);
}

void BodyInfoARViewController::updateDynamicBuffers() {
    // Buffers follow their models' size (the renderer grows them); a model that was empty at
    // set-up gets its buffer now.
    const auto put = [this](int& index, const ColorVertices& v) {
        if (v.empty()) return;
        if (index < 0) index = newBuffer(v.size() * 32, v.data(), 2);
        else updateBuffer(index, v.size() * 32, v.data(), 2);
    };
    put(dynamicSunBuffer_, sunInfo_);
    put(dynamicMoonBuffer_, moonInfo_);
    put(dynamicSunFanBuffer_, sunHourPoints_);
    put(dynamicMoonFanBuffer_, moonHourPoints_);
    if (sunLabelsImage_) sunLabelsTexture_ = loadTexture("Sun Labels", sunLabelsImage_.get(), sunLabelsTexture_);
    if (moonLabelsImage_) moonLabelsTexture_ = loadTexture("Moon Labels", moonLabelsImage_.get(), moonLabelsTexture_);
    if (compassBuffer_ >= 0 && !compassInfo_.empty()) updateBuffer(compassBuffer_, 128, compassInfo_.data(), 1);
}

// --- Frames -------------------------------------------------------------------------------------

void BodyInfoARViewController::drawSceneEnded() {
    bool skipShadow = false;
    if (shouldUpdateBuffers) {
        updateStaticBuffers();
        updateDynamicBuffers();
        shouldUpdateBuffers = false;
        shouldUpdateDynamicBuffers_ = false;
    } else if (shouldUpdateDynamicBuffers_) {
        updateDynamicBuffers();
        shouldUpdateDynamicBuffers_ = false;
        skipShadow = true;  // a pending shadow reload waits one frame
        setNeedsFrame();
    }
    if (!skipShadow && reloadMoonShadowTexture_) {
        if (showsMoon() && moonShadowedImage_) {
            const int i = loadTexture("Moon shadow", moonShadowedImage_.get(), moonShadowTexture_);
            if (i < 0) std::fprintf(stderr, "Error loading body texture from image.\n");
            moonShadowTexture_ = i;
        }
        reloadMoonShadowTexture_ = false;
    }
    if (updateLabelText_) {
        refreshDateLabel();
        updateLabelText_ = false;
    }
    // The device turned between portrait and landscape: the labels turn with it.
    if (labelsOrientation() != labelsOrientation_) {
        updateDateLabelFrame();
        updateCalibrationLabelFrame();
    }
    processedTap_ = true;
}

void BodyInfoARViewController::drawInMTKView() {
    ARViewController::drawInMTKView();
    if (!isReady()) return;
    prepareFrame();
    layOutLabels();
    if (beginRender()) {
        renderView();
        endRender();
    }
}

void BodyInfoARViewController::renderView() {
    if (generateAzimuthalGrid_ || !sphere_.empty()) drawGrid();
    drawSunMoonInfo();
}

Matrix4 BodyInfoARViewController::gridModelViewMatrix() const {
    // The grid is built with its north on the world's x axis (true north). Read from magnetic
    // north, it turns by the declination towards the east (a turn by minus the declination
    // about y), so that its north stands where magnetic north is.
    if (isUsingTrueNorth_) return metalModelViewMatrix;
    return metalModelViewMatrix * Matrix4::rotationY(-magneticDeclination * kInfoRad);
}

void BodyInfoARViewController::drawGrid() {
    if (shouldUpdateBuffers) return;
    const Matrix4 grid = gridModelViewMatrix();
    metalFrameViewModelMatrix = grid;
    prepareRender(1, grid);
    renderFrame(2, vertexBuffer_, 1, -1, 0, PrimitiveType::TriangleStrip, 0, static_cast<int>(sphere_.size()), "Render Sphere");
    if (generateAzimuthalGrid_)
        renderFrame(1, compassBuffer_, 1, compassTexture_, 0, PrimitiveType::TriangleStrip, 0, 4, "Render Compass");
    char name[64];
    for (int i = 0; i < 16; ++i) {
        if (!labelLayout().isKept(cardinalLabels_[i])) continue;
        std::snprintf(name, sizeof name, "Render Cardinal %d", i);
        renderFrame(1, cardinalsBuffer_[i], 1, cardinalPointsTextures_[i], 0, PrimitiveType::TriangleStrip, 0, 4, name);
    }
    if (!generateAzimuthalGrid_) return;
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) {
            if (!labelLayout().isKept(elevationLabels_[j][k])) continue;
            std::snprintf(name, sizeof name, "Render elevation [%d][%d]", j, k);
            renderFrame(1, elevationsBuffer_[j][k], 1, elevationPointsTextures_[j], 0, PrimitiveType::TriangleStrip, 0, 4, name);
        }
}

void BodyInfoARViewController::drawSunMoonInfo() {
    metalFrameViewModelMatrix = metalModelViewMatrix;
    prepareRender(0, metalModelViewMatrix);
    if (drawBodyPath_ && !shouldUpdateDynamicBuffers_) {
        if (showsSun()) drawBodyPath(0);
        if (showsMoon()) drawBodyPath(1);
        if (showsSun()) drawHourLabels(0);
        if (showsMoon()) drawHourLabels(1);
    }
    if (drawBody_) {
        if (showsSun()) drawBody(0);
        if (showsMoon()) drawBody(1);
    }
}

void BodyInfoARViewController::drawBodyPath(int body) {
    const ColorVertices& path = body == 0 ? sunInfo_ : moonInfo_;
    const ColorVertices& discs = body == 0 ? sunHourPoints_ : moonHourPoints_;
    renderFrame(2, body == 0 ? dynamicSunBuffer_ : dynamicMoonBuffer_, 0, -1, 0, PrimitiveType::TriangleStrip, 0,
                static_cast<int>(path.size()), "Render Body path");
    if (discs.size() < 48) return;
    char name[64];
    for (std::size_t i = 0; i < discs.size() / 48; ++i) {
        std::snprintf(name, sizeof name, "Render Hour Points [%zu]", i);
        renderFrame(2, body == 0 ? dynamicSunFanBuffer_ : dynamicMoonFanBuffer_, 0, -1, 0, PrimitiveType::TriangleStrip,
                    static_cast<int>(48 * i), 48, name);
    }
}

void BodyInfoARViewController::drawHourLabels(int body) {
    const TextureVertices& labels = body == 0 ? sunLabels_ : moonLabels_;
    ARLabelStrip& strip = body == 0 ? sunLabelStrip_ : moonLabelStrip_;
    const int buffer = body == 0 ? dynamicSunLabelsBuffer_ : dynamicMoonLabelsBuffer_;
    if (strip.takeStrip(labelLayout(), labels) && buffer >= 0 && !strip.strip().empty())
        updateBuffer(buffer, strip.strip().size() * 32, strip.strip().data(), 1);
    if (strip.strip().empty()) return;
    renderFrame(1, buffer, 0, body == 0 ? sunLabelsTexture_ : moonLabelsTexture_, 0, PrimitiveType::TriangleStrip, 0,
                static_cast<int>(strip.strip().size()), "Render Hour labels");
}

void BodyInfoARViewController::placeLabels(ARLabelLayout& layout) {
    placeGridLabels(layout);
    placeDayLabels(layout);
}

void BodyInfoARViewController::placeGridLabels(ARLabelLayout& layout) {
    cardinalLabels_.fill(-1);
    for (auto& row : elevationLabels_) row.fill(-1);
    if (shouldUpdateBuffers) return;  // the grid is not drawn this frame
    const Matrix4 grid = gridModelViewMatrix();
    for (int i = 0; i < 16; ++i) {
        if (cardinalsBuffer_[i] < 0 || cardinalsInfo_[i].size() < 4) continue;
        const bool named = i % 2 == 0;
        const ARLabelLayout::Rank rank = i % 4 == 0 ? ARLabelLayout::MainCardinalPoint
                                         : named    ? ARLabelLayout::SecondaryCardinalPoint
                                                    : ARLabelLayout::DegreeMark;
        const std::string value = cardinalValueText(22.5f * i);
        cardinalLabels_[i] = layout.add(rank, grid, ARLabelLayout::quadCorners(cardinalsInfo_[i], 0),
                                        named ? cardinalPointsNames_[i / 2] + " " + value : value);
    }
    if (!generateAzimuthalGrid_) return;
    static const float values[4] = {-60, -30, 30, 60};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k)
            if (elevationsBuffer_[j][k] >= 0 && elevationsInfo_[j][k].size() >= 4)
                elevationLabels_[j][k] = layout.add(ARLabelLayout::ElevationValue, grid,
                                                    ARLabelLayout::quadCorners(elevationsInfo_[j][k], 0),
                                                    cardinalValueText(values[j]));
}

void BodyInfoARViewController::placeDayLabels(ARLabelLayout& layout) {
    if (!drawBodyPath_) return;
    if (showsSun()) sunLabelStrip_.place(layout, metalModelViewMatrix, sunLabels_);
    if (showsMoon()) moonLabelStrip_.place(layout, metalModelViewMatrix, moonLabels_);
}

std::vector<const platform::View*> BodyInfoARViewController::viewsOverPicture() const {
    return {dateLabel_.get(), calibrationLabel_.get(), warningView_.get()};
}

void BodyInfoARViewController::drawBody(int body) {
    const BodyPosition& p = body == 0 ? sunPosition_ : moonPosition_;
    if (p.azimuth == kNoPosition) return;
    if (body == 1) {
        renderFrame(1, moonBodyBuffer_, 0, moonBodyTexture_, 0, PrimitiveType::TriangleStrip, 0, 4, "Render Moon Body");
        if (drawMoonShadow_ && moonShadowTexture_ >= 0)
            renderFrame(1, moonBodyBuffer_, 0, moonShadowTexture_, 0, PrimitiveType::TriangleStrip, 0, 4, "Render Moon Shadow");
        return;
    }
    renderFrame(1, sunBodyBuffer_, 0, sunBodyTexture_, 0, PrimitiveType::TriangleStrip, 0, 4, "Render Sun Body");
}

// --- Date and place ------------------------------------------------------------------------------

void BodyInfoARViewController::setCurrentDate(std::optional<platform::Date> date) {
    // The day of the paths on show (the present moves on while a view follows it).
    const platform::Date oldDate = dayModelDate_.value_or(dateOnShow());
    const platform::Date newDate = date ? *date : present();
    ARViewController::setCurrentDate(date);
    if (sameDay(oldDate, newDate)) recalculateBodyPositions();
    else recreateDynamicModel();
    updateLabelText_ = true;
    setNeedsFrame();
}

void BodyInfoARViewController::setLocation(std::optional<platform::Location> location) {
    const std::optional<platform::Location> previous = this->location();
    ARViewController::setLocation(location);
    if (!location) return;
    if (previous && previous->coordinate.latitude == location->coordinate.latitude &&
        previous->coordinate.longitude == location->coordinate.longitude)
        return;
    if (modelsCreated()) recreateDynamicModel();
}

void BodyInfoARViewController::didSignificantTimeChange() {
    if (!currentDate()) recreateDynamicModel();
}

void BodyInfoARViewController::presentDidAdvance() {
    // The same moment again: positions, the date label and, past midnight, the day's paths.
    setCurrentDate(std::nullopt);
}

BodyInfoARViewController::~BodyInfoARViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(&significantTimeChangeOwner_);
}

// --- Views ------------------------------------------------------------------------------------------

void BodyInfoARViewController::viewDidLoad() {
    ARViewController::viewDidLoad();
    logScreenView(drawBothBodies_ ? "AR Sun&Moon" : bodyType_ == 1 ? "AR Moon" : "AR Sun");
    std::weak_ptr<BodyInfoARViewController> weak = sharedAs<BodyInfoARViewController>();
    platform::NotificationCenter::defaultCenter().addObserver(
        &significantTimeChangeOwner_, platform::Application::kSignificantTimeChangeNotification,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock()) self->didSignificantTimeChange();
        });
    dateLabel_ = DateOverPictureLabel::create();
    dateLabel_->setFont(platform::Font::boldSystemFont(16));
    dateLabel_->setTextColor(platform::Color(181 / 255.0, 181 / 255.0, 181 / 255.0, 1));
    dateLabel_->setTextAlignment(platform::TextAlignment::Left);
    dateLabel_->setShadowColor(platform::Color::blackColor());
    dateLabel_->setShadowOffset({0.5, 0.5});
    refreshDateLabel();
    view()->addSubview(dateLabel_);
    updateDateLabelFrame();
    setUpControls();
    // The calibration item goes before the base's items.
    if (tabBarView()) {
        auto items = tabBarView()->items();
        items.insert(items.begin(), SVTabBarItem::create(std::string("tabCalibration"), 2,
                                                         platform::localizedString("ar_tab_calibrate", "Common")));
        tabBarView()->setItems(items);
        view()->bringSubviewToFront(tabBarView().get());
    }
}

void BodyInfoARViewController::refreshDateLabel() {
    if (!dateLabel_) return;
    dateLabel_->setText(Formatters::sharedInstance().shortDateTimeFormatter().stringFromDate(dateOnShow()));
}

void BodyInfoARViewController::layoutViews() {
    ARViewController::layoutViews();
    updateDateLabelFrame();
    updateCalibrationLabelFrame();
    updateWarningViewFrameIfVisible();
}

}  // namespace skyvela
