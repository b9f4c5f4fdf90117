#pragma once
// The sun and moon over the camera picture: their day paths from 00:00 to 24:00 with hour discs
// and time labels, their pictures where they stand at the date on show (the moon in its phase),
// a sky grid of elevation circles and meridians with the cardinal points and the elevation values,
// and a compass rose at the observer's feet. For one body (from the sun or moon pages) or both
// (from the planner). Model changes set flags that are applied at the start of the next frame.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ar/ARLabelLayout.h"
#include "ar/ARViewController.h"
#include "core/astro/MoonPhase.h"
#include "platform/graphics/Image.h"

namespace platform {
class ImageView;
class Label;
class PanGestureRecognizer;
class BarButtonItem;
}

namespace skyvela {

// The red banner of the calibration mode.
class CalibrationWarningView : public platform::View {
public:
    static std::shared_ptr<CalibrationWarningView> create(platform::Rect frame);
    platform::Size textSize() const;
    double minHeight() const;
    void layoutSubviews() override;
    // The help video of the calibration for a language ("es" and "ca" get the Spanish-language
    // one): the video service's application link when the system opens such links, else its
    // https web link; empty while the configured values are empty or unusable.
    static std::string helpVideoURL(const std::string& language);
    // A tap that ends inside the banner opens the help video, if there is one.
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit CalibrationWarningView(platform::Rect frame) : View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> messageLabel_;
};

class BodyInfoARViewController : public ARViewController {
public:
    static constexpr const char* kClassName = "BodyInfoARViewController";
    // The azimuth that marks a body as not placed (2^-126).
    static constexpr double kNoPosition = 1.1754943508222875e-38;

    struct BodyPosition {
        double azimuth = kNoPosition;
        double elevation = 0;
    };
    enum PathSampleKind { Plain = 0, LabelledHour = 1, Rise = 2, Set = 3 };
    struct PathSample {
        double mjd = 0;
        int kind = Plain;
        bool labelled = false;
        double azimuth = 0, elevation = 0, distance = 0;
    };
    using Float3 = std::array<float, 3>;
    using Float4 = platform::Vector4;
    using ColorVertices = std::vector<platform::VertexWithColor>;
    using TextureVertices = std::vector<platform::VertexWithTexture>;

    // One body (0 the sun, 1 the moon) at a date (nothing: the present).
    static std::shared_ptr<BodyInfoARViewController> create(std::optional<platform::Location> location, int body,
                                                            std::optional<platform::Date> date) {
        auto c = platform::makeShared<BodyInfoARViewController>(std::move(location), body, false, date);
        c->initialize();
        return c;
    }
    // Both bodies.
    static std::shared_ptr<BodyInfoARViewController> createWithBothBodies(std::optional<platform::Location> location,
                                                                          std::optional<platform::Date> date) {
        auto c = platform::makeShared<BodyInfoARViewController>(std::move(location), 0, true, date);
        c->initialize();
        return c;
    }

    int bodyType() const { return bodyType_; }
    int body() const { return bodyType_; }
    bool drawBothBodies() const { return drawBothBodies_; }
    bool generateAzimuthalGrid() const { return generateAzimuthalGrid_; }
    void setGenerateAzimuthalGrid(bool on) { generateAzimuthalGrid_ = on; }
    const BodyPosition& sunPosition() const { return sunPosition_; }
    const BodyPosition& moonPosition() const { return moonPosition_; }
    // Places the discs (a view that shows a chosen direction instead of the real bodies).
    void setBodyPositions(BodyPosition sun, BodyPosition moon) {
        sunPosition_ = sun;
        moonPosition_ = moon;
    }
    bool drawMoonShadow() const { return drawMoonShadow_; }
    void setDrawMoonShadow(bool on) { drawMoonShadow_ = on; }
    bool isUsingTrueNorth() const { return isUsingTrueNorth_; }
    double sunElevation() const { return sunElevation_; }
    const ephemeris::MoonPhase& moonPhase() const { return moonPhase_; }

    // --- Model arrays (read by tests) -----------------------------------------------------------
    const ColorVertices& sphere() const { return sphere_; }
    const ColorVertices& sunInfo() const { return sunInfo_; }
    const ColorVertices& moonInfo() const { return moonInfo_; }
    const ColorVertices& sunHourPoints() const { return sunHourPoints_; }
    const ColorVertices& moonHourPoints() const { return moonHourPoints_; }
    const TextureVertices& sunLabels() const { return sunLabels_; }
    const TextureVertices& moonLabels() const { return moonLabels_; }
    const std::shared_ptr<platform::Image>& sunLabelsImage() const { return sunLabelsImage_; }
    const std::shared_ptr<platform::Image>& moonLabelsImage() const { return moonLabelsImage_; }
    const std::vector<PathSample>& sunSamples() const { return sunSamples_; }
    const std::vector<PathSample>& moonSamples() const { return moonSamples_; }
    bool shouldUpdateDynamicBuffers() const { return shouldUpdateDynamicBuffers_; }
    bool reloadMoonShadowTexture() const { return reloadMoonShadowTexture_; }
    int dayModelBuilds() const { return dayModelBuilds_; }
    // The atlas cell of one time label, in points.
    platform::Size labelCellSize() const { return labelCell_; }
    float bodyRadius() const { return bodyRadius_; }
    float compassRadius() const { return compassRadius_; }
    float mainCardinalPointRadius() const { return mainCardinalPointRadius_; }
    float secondaryCardinalPointRadius() const { return secondaryCardinalPointRadius_; }
    float latitudeValueRadius() const { return latitudeValueRadius_; }
    const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }

    // --- Thick lines -------------------------------------------------------------------------------
    static void strokeLineSegments(ColorVertices points, float w, ColorVertices& out, bool closed);
    static Float3 offsetVectorForFirstPoint(const Float3& p, const Float3& q, float w);
    static Float3 offsetVectorForLastPoint(const Float3& p, const Float3& q, float w);
    static Float3 offsetVectorForPoint(const Float3& p, const Float3& a, const Float3& b, float w);

    // --- Grid ------------------------------------------------------------------------------------
    static int divisionsPerElevation(float elevation);
    static int divisionsPerAzimuth(float azimuth);
    void generateLatitudeSegments(bool horizonOnly);
    void generateAzimuthSegments();
    static void createSquare(std::array<Float4, 4>& out, float radius, float halfAngle);
    // The text a symbol shows for a value: "22.5°", "45°", "-60.0°".
    static std::string cardinalValueText(float value);
    std::shared_ptr<platform::Image> cardinalPointWithName(const std::optional<std::string>& name, float value) const;
    std::shared_ptr<platform::Image> compassImage() const;
    const std::array<std::string, 8>& cardinalPointsNames() const { return cardinalPointsNames_; }

    // --- Day model -------------------------------------------------------------------------------
    static std::array<float, 4> colorByElevation(float elevation);
    // The samples of one day (before positions are computed): rise and set as the core gives them
    // (values that are not positive mean no such event).
    static std::vector<PathSample> samplePath(int type, double mjd0, double rise, double set, int* labelled = nullptr);
    // The sample whose label also shows the date: the path's first midnight, or its last where the
    // first is not labelled (a path that closes on itself); the date is that sample's own day.
    static std::size_t datedSample(const std::vector<PathSample>& samples);
    void createBodyInfoModel();
    virtual void recalculateBodyPositions();
    void recalculateBodyCoordinates();
    void recreateDynamicModel() override;
    // Appends one label quad (the date quad when the atlas offset is (0, 0)); returns where its
    // first corner stands in the strip.
    std::size_t addLabelRectangle(float azimuth, float elevation, bool above, platform::Point offset, platform::Size atlas,
                           platform::Size cell, TextureVertices& out) const;
    // Turns a template point onto (azimuth, elevation): about z by the elevation, then about
    // (0, -1, 0) by the azimuth.
    static Float4 turnOnto(const Float4& p, float azimuth, float elevation);

    // --- Frames ------------------------------------------------------------------------------------
    void setCurrentDate(std::optional<platform::Date> date) override;
    void setLocation(std::optional<platform::Location> location) override;
    void createModels() override;
    void setupMetal() override;
    void tearDownMetal() override;
    void drawSceneEnded() override;
    void drawInMTKView() override;
    // The work of a frame before its labels are placed and it is drawn (nothing here).
    virtual void prepareFrame() {}
    // The grid's symbols and the day's labels, of the bodies shown, on the picture.
    void placeLabels(ARLabelLayout& layout) override;
    void placeGridLabels(ARLabelLayout& layout);
    void placeDayLabels(ARLabelLayout& layout);
    std::vector<const platform::View*> viewsOverPicture() const override;
    const ARLabelStrip& labelStrip(int body) const { return body == 0 ? sunLabelStrip_ : moonLabelStrip_; }
    virtual void renderView();
    // The model-view of the grid, the compass, the cardinal points and the elevation values:
    // the frame's own with azimuths from true north, turned so that the grid's north is
    // magnetic north with azimuths from magnetic north.
    platform::Matrix4 gridModelViewMatrix() const;
    void drawGrid();
    void drawSunMoonInfo();
    void drawBody(int body);
    void drawBodyPath(int body);
    void drawHourLabels(int body);
    virtual void didSignificantTimeChange();
    void presentDidAdvance() override;
    ~BodyInfoARViewController() override;

    void viewDidLoad() override;
    void layoutViews() override;

    // --- Time and calibration ---------------------------------------------------------------------
    bool isHorizontalDrag(platform::Point translation) const;
    float getTranslation(platform::Point translation, bool horizontal) const;
    void processDragTouch(float delta, bool horizontal);
    void translateTimeIntervalByOffset(double delta);
    // Whether a tap at a point counts for that many taps (the middle fifth only as a double tap).
    bool processTapAtPoint(platform::Point p, int taps) const;
    virtual void handleTap(platform::Point p, int taps);
    void goNow();
    bool isCalibrating() const { return calibrationState_ != 0; }
    virtual void setIsCalibrating(bool on);
    int calibrationState() const { return calibrationState_; }
    void rotateModelViewMatrixByOffset(double delta);
    void translateModelViewMatrixByOffset(double delta);
    std::string calibrationText() const;
    void updateCalibrationText();
    const std::shared_ptr<platform::Label>& calibrationLabel() const { return calibrationLabel_; }
    // How the labels over the picture are turned: 3 or 4 while a device whose interface does not
    // turn is held in landscape (left or right), else 1.
    int labelsOrientation() const;
    // The date label at the top left of the picture, read along the device's long side when it is
    // held in landscape; the calibration read-out at the right of the date's first line.
    void updateDateLabelFrame();
    platform::Rect labelsArea();
    void updateCalibrationLabelFrame();
    const std::shared_ptr<SVTabBar>& calibrationTabBar() const { return calibrationTabBar_; }
    const std::shared_ptr<CalibrationWarningView>& warningView() const { return warningView_; }
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    // Shared pictures get the date on show written at the top left.
    std::shared_ptr<platform::Image> processScreenshot(std::shared_ptr<platform::Image> image) override;
    // The screen without the date label, which processScreenshot stamps instead.
    std::shared_ptr<platform::Image> screenPicture() override;

protected:
    BodyInfoARViewController(std::optional<platform::Location> location, int body, bool both,
                             std::optional<platform::Date> date);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void initialize();
    // Copies the sky grid into its buffer after the models were rebuilt.
    virtual void updateStaticBuffers();
    // The atlas of a path's time labels and their quads (the date quad at the first sample).
    // The strip is told where each label stands in `labels`, its text and rank (`hourRank` for
    // the times, rises and sets of the sun and the moon above them, `dateRank` for the date).
    std::shared_ptr<platform::Image> createPathHours(const std::vector<PathSample>& samples, TextureVertices& labels,
                                                     int numLabels, bool byElevation, const std::array<float, 4>& fixed,
                                                     bool shadow, ARLabelStrip& strip, ARLabelLayout::Rank hourRank,
                                                     ARLabelLayout::Rank dateRank);
    // The disc of an hour point: a 48-vertex strip around (100, 0, 0).
    const std::array<Float4, 48>& circumference() const { return circumference_; }

private:
    void createPathForBody(int type, double mjd0, double deltaT, double rise, double set);
    void createCardinalPoints();
    void createElevationPoints();
    void createCompass();
    void updateDynamicBuffers();
    void uploadBodyQuad(int body);
    bool showsMoon() const { return bodyType_ == 1 || drawBothBodies_; }
    bool showsSun() const { return bodyType_ == 0 || drawBothBodies_; }
    void refreshDateLabel();
    void setUpControls();
    void handlePan(platform::PanGestureRecognizer& pan);
    bool deviceHeldInLandscape() const;
    void updateWarningViewFrameIfVisible();
    void showCalibrationHelpDialog();

    int bodyType_ = 0;
    bool drawBothBodies_ = false;
    bool generateAzimuthalGrid_ = true, drawBody_ = true, drawBodyPath_ = true, drawMoonShadow_ = true;
    bool isUsingTrueNorth_ = true;
    bool shouldUpdateDynamicBuffers_ = false, reloadMoonShadowTexture_ = false, updateLabelText_ = true;
    BodyPosition sunPosition_, moonPosition_;
    double sunElevation_ = 0;
    ephemeris::MoonPhase moonPhase_;
    float mainCardinalPointRadius_ = 4, secondaryCardinalPointRadius_ = 3, latitudeValueRadius_ = 2, compassRadius_ = 17,
          bodyRadius_ = 4;
    std::array<Float4, 48> circumference_{};
    std::array<Float4, 4> bodyPoints_{}, label_{}, compass_{};
    std::array<std::string, 8> cardinalPointsNames_;
    ColorVertices sphere_, sunInfo_, moonInfo_, sunHourPoints_, moonHourPoints_;
    TextureVertices sunLabels_, moonLabels_, compassInfo_;
    std::array<TextureVertices, 16> cardinalsInfo_;
    std::array<std::array<TextureVertices, 4>, 4> elevationsInfo_;
    std::array<platform::VertexWithTexture, 4> sunBodyInfo_{}, moonBodyInfo_{};
    std::vector<PathSample> sunSamples_, moonSamples_;
    std::shared_ptr<platform::Image> sunLabelsImage_, moonLabelsImage_, moonShadowedImage_;
    platform::Size moonImageSize_{100, 100};
    int vertexBuffer_ = -1, compassBuffer_ = -1, sunBodyBuffer_ = -1, moonBodyBuffer_ = -1;
    int dynamicSunBuffer_ = -1, dynamicMoonBuffer_ = -1, dynamicSunFanBuffer_ = -1, dynamicMoonFanBuffer_ = -1;
    int dynamicSunLabelsBuffer_ = -1, dynamicMoonLabelsBuffer_ = -1;
    int sunBodyTexture_ = -1, moonBodyTexture_ = -1, compassTexture_ = -1, sunLabelsTexture_ = -1,
        moonLabelsTexture_ = -1, moonShadowTexture_ = -1;
    std::array<int, 16> cardinalsBuffer_{}, cardinalPointsTextures_{};
    std::array<std::array<int, 4>, 4> elevationsBuffer_{};
    std::array<int, 4> elevationPointsTextures_{};
    ARLabelStrip sunLabelStrip_, moonLabelStrip_;
    std::array<int, 16> cardinalLabels_{};
    std::array<std::array<int, 4>, 4> elevationLabels_{};
    std::shared_ptr<platform::Label> dateLabel_;
    int dayModelBuilds_ = 0;
    std::optional<platform::Date> dayModelDate_;
    char significantTimeChangeOwner_ = 0;
    int labelsOrientation_ = 1;
    float previousTranslation_ = 0;
    bool isHorizontalTranslation_ = true, processedTap_ = true, drawBothBodiesBeforeCalibrating_ = false;
    int calibrationState_ = 0;
    std::shared_ptr<platform::View> gesturesView_;
    std::shared_ptr<SVTabBar> calibrationTabBar_;
    std::shared_ptr<platform::Label> calibrationLabel_;
    std::shared_ptr<CalibrationWarningView> warningView_;
    std::optional<platform::Date> dateBeforeCalibrating_;
    std::shared_ptr<platform::BarButtonItem> leftButtonBeforeCalibrating_, rightButtonBeforeCalibrating_;
    std::optional<platform::Color> dateLabelColorBeforeCalibrating_;
    std::string oldViewTitle_;
    platform::Size labelCell_;
};

}  // namespace skyvela
