#pragma once
// The planner's field-of-view tool (type 2): from the red pin it draws a camera's horizontal angle
// of view as a sector with a mark at the focus distance, its axis on a chosen azimuth or on the
// black pin. Five bar buttons (camera, focal length, focus distance, orientation, azimuth) open
// value popovers; the sector's handles change the angle of view and the azimuth. State lives in
// the "planner_calc_" settings and, inside a plan, in the tool's JSON settings.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "planner/calculators/CameraMapCalculator.h"
#include "planner/calculators/FovMapCalculatorView.h"
#include "photo/Fov.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/foundation/NumberFormatter.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class PlannerManagerSwiftStub;

// How a tool's focus distance is chosen.
enum class FocusDistanceType : std::uint32_t { Custom = 0, BlackPin = 1, Hyperfocal = 2 };

extern const char* const kPlannerCalcFocalLength;         // float, mm
extern const char* const kPlannerCalcTeleconverter;       // float
extern const char* const kPlannerCalcTeleconverter2;      // float
extern const char* const kPlannerCalcOrientation;         // bool, true = portrait
extern const char* const kPlannerCalcAzimuth;             // float, degrees from true north
extern const char* const kPlannerCalcLockFocalLength;     // bool
extern const char* const kPlannerCalcAutolinkAzimuth;     // bool
extern const char* const kPlannerCalcFocusDistanceType;   // integer
extern const char* const kPlannerCalcFocusDistance;       // float, m
extern const char* const kGlobalFocalLengthType;          // integer, 0 real, 1 35 mm equivalent

class FovMapCalculator : public CameraMapCalculator,
                         public FovMapCalculatorViewDelegate,
                         public CalculatorInputValueViewControllerDelegate {
public:
    enum ButtonId : long { CameraButton = 0, FocalLengthButton = 1, FocusDistanceButton = 2, OrientationButton = 3,
                           AzimuthButton = 4, ApertureButton = 5 };
    static constexpr double kSaveDelay = 0.2;
    static constexpr float kDefaultFocalLengthMm = 50;
    static constexpr float kDefaultFocusDistance = 5;

    static std::shared_ptr<FovMapCalculator> initWithMapView(std::shared_ptr<MapView> mapView,
                                                             std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                                                             std::shared_ptr<const SVManagedObjectContexts> contexts,
                                                             const std::optional<platform::Json>& settings);
    ~FovMapCalculator() override;

    const std::optional<AbstractCamera>& camera() const { return camera_; }
    // Setting the camera copies it into the model.
    void setCamera(std::optional<AbstractCamera> camera);
    const std::shared_ptr<Fov>& cameraFov() const { return fov_; }
    FocusDistanceType focusDistanceType() const { return focusDistanceType_; }
    float currentAzimuth() const { return currentAzimuth_; }
    bool lockFocalLength() const { return lockFocalLength_; }
    bool autoLinkAzimuthWithBlackPin() const { return autoLinkAzimuthWithBlackPin_; }
    const std::shared_ptr<MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<PlannerManagerSwiftStub>& plannerManager() const { return plannerManager_; }
    const std::shared_ptr<const SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<const SVManagedObjectContexts> c) { contexts_ = std::move(c); }
    FovMapCalculatorView* fovView() const { return dynamic_cast<FovMapCalculatorView*>(mapCalculatorView().get()); }
    // Whether the tool has a camera it can calculate with; without one its bar is disabled.
    bool hasUsableCamera() const { return isUsableCamera(camera_); }

    // ---- Own operations ----
    virtual std::vector<std::shared_ptr<MapCalculatorButton>> makeBarButtons();
    virtual void loadFromDefaults();
    virtual void loadFromJson(const std::optional<platform::Json>& settings);
    virtual void updateFovFromCamera();
    virtual void changeFocalLength(float focalLength, float teleconverter1, float teleconverter2);
    virtual void changeFocusDistance(float distance);
    virtual void updateFocusDistance();
    virtual void refreshCameraButtons();
    void refreshOrientationButton();
    void refreshAzimuthButton();
    void refreshFocusDistanceButton();
    virtual void refreshBar();
    virtual void refreshView();
    void showCameraPicker(const std::shared_ptr<platform::View>& sender);
    // The camera picker's answer: a preset's number or a user camera's model. A value naming no
    // camera changes nothing and leaves the picker shown.
    void cameraPickerDidSelectValue(const platform::PlistValue& cameraIdOrModel,
                                    const std::shared_ptr<platform::ViewController>& picker);
    // Hears the picker's choice (it is kept while the picker is shown).
    std::shared_ptr<CheckmarkTableViewControllerDelegate> cameraPickerAnswer_;
    void showFocalLengthInput(const std::shared_ptr<platform::View>& sender);
    virtual bool canSelectHyperfocal() const { return false; }
    void showFocusDistanceInput(const std::shared_ptr<platform::View>& sender);
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void alignWithBlackPin();
    void showAzimuthInput(const std::shared_ptr<platform::View>& sender);
    void toggleOrientation();
    void saveDefaultsOnFovChange();
    void didChangeFovWithFov(Fov& fov) override;

    // ---- MapCalculator ----
    std::shared_ptr<MapCalculatorBar> createCalculatorBar() override;
    std::shared_ptr<MapCalculatorView> createCalculatorView() override;
    void didTapBarButton(MapCalculatorButton& button) override;
    void didTapResultsButton(MapCalculatorResultsButton& button) override;
    MapCalculatorType type() const override { return MapCalculatorType::Fov; }
    void reload(const std::optional<platform::Json>& settings) override;
    void mapDidMove(MapView* mapView) override;
    void didMoveRedPin(MapPinView& pin) override;
    void didMoveBlackPin(MapPinView& pin) override;
    void didRemoveBlackPin() override;
    platform::Json toJson() override;
    void saveDefaults() override;

protected:
    FovMapCalculator(std::shared_ptr<MapView> mapView, std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                     std::shared_ptr<const SVManagedObjectContexts> contexts);
    friend class MapCalculator;
    // The creation steps after the bar and view exist: load, focus, model, view.
    void finishCreation(const std::optional<platform::Json>& settings);
    bool isBlackPinVisible() const;
    void setCameraFromDefaults();
    // Presents through the host; nothing without one.
    void present(const std::shared_ptr<platform::ViewController>& vc, const std::shared_ptr<platform::View>& sender);
    void scheduleSaveOnFovChange();
    void writeCameraKeys();

    std::optional<AbstractCamera> camera_;
    std::shared_ptr<Fov> fov_;
    FocusDistanceType focusDistanceType_ = FocusDistanceType::BlackPin;
    float currentAzimuth_ = 0;
    bool lockFocalLength_ = false;
    bool autoLinkAzimuthWithBlackPin_ = false;
    std::shared_ptr<MapView> mapView_;
    std::shared_ptr<PlannerManagerSwiftStub> plannerManager_;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<const SVManagedObjectContexts> contexts_;
};

// The focus type of a stored number: values that are not 0, 1 or 2 (read unsigned) become 1.
FocusDistanceType focusDistanceTypeFromStored(long long value);
// A stored form never holds a number that is not finite.
float finiteOr(float value, float fallback);

}  // namespace skyvela
