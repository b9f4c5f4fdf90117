#pragma once
// The planner's drone tool (its drone mode): the ground a camera carried by a drone sees looking
// straight down. The hole of the footprint view has the sensor's shape; whenever the map moves the
// tool measures the ground under the hole and sets the altitude at which the camera's horizontal
// field covers exactly that width (saved to "drone_altitude" 0.4 s after the last move). The other
// way round, an imposed altitude zooms the map until the hole spans the camera's field at it.
// Camera, lens, grid and orientation live in the "drone_" settings keys and in a plan's JSON.
#include <memory>
#include <optional>
#include <string>

#include "planner/calculators/CameraMapCalculator.h"
#include "planner/calculators/CompositionGridType.h"
#include "planner/calculators/DroneFootprintGeometry.h"
#include "planner/calculators/DroneFootprintView.h"
#include "photo/Fov.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/foundation/NumberFormatter.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class SVManagedObjectContexts;

inline constexpr const char* kUserDefaultsDroneCamera = "drone_camera";                    // number or string
inline constexpr const char* kUserDefaultsDroneCameraModel = "drone_camera_model";         // string
inline constexpr const char* kUserDefaultsDroneFocalLength = "drone_focal_length";         // float, mm
inline constexpr const char* kUserDefaultsDroneTeleconverter = "drone_teleconverter";      // float
inline constexpr const char* kUserDefaultsDroneTeleconverter2 = "drone_teleconverter2";    // float
inline constexpr const char* kUserDefaultsDroneFocalLengthType = "drone_focal_length_type";  // integer
inline constexpr const char* kUserDefaultsDroneGrid = "drone_grid";                        // integer
inline constexpr const char* kUserDefaultsDroneOrientation = "drone_orientation";          // bool, portrait
inline constexpr const char* kUserDefaultsDroneAltitude = "drone_altitude";                // float, m

class DroneMapCalculator : public CameraMapCalculator,
                           public CheckmarkTableViewControllerDelegate,
                           public CalculatorInputValueViewControllerDelegate {
public:
    enum ButtonId : long { CameraButton = 0, FocalLengthButton = 1, GridButton = 2, DroneInfoButton = 3, OrientationButton = 4 };
    static constexpr double kAltitudeSaveDelay = 0.4;
    // Where a fresh tool starts (the shipped settings say the same).
    static constexpr double kDefaultDroneFocalLengthMm = 8.8, kDefaultDroneAltitude = 100;
    static constexpr float kFeetPerMetre = 3.28084f;

    // `settings`: a plan's settings object, or none to start from the settings keys.
    static std::shared_ptr<DroneMapCalculator> initWithManagedObjectContexts(
        std::shared_ptr<const SVManagedObjectContexts> contexts, const std::optional<platform::Json>& settings);
    ~DroneMapCalculator() override;

    // --- State ---------------------------------------------------------------------------------
    const std::optional<AbstractCamera>& camera() const { return camera_; }
    // Takes the camera and reshapes the footprint after it.
    void setCamera(std::optional<AbstractCamera> camera);
    const std::shared_ptr<const SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<const SVManagedObjectContexts> c) { contexts_ = std::move(c); }
    const std::shared_ptr<Fov>& cameraFov() const { return fov_; }
    float focalLength() const { return fov_ ? fov_->focalLength() : 0; }
    float cameraAltitude() const { return fov_ ? fov_->subjectDistance() : 0; }
    const std::optional<AspectRatio>& aspectRatio() const { return aspectRatio_; }
    bool showPinAndLines() const { return showPinAndLines_; }
    bool isPortrait() const { return isPortrait_; }
    platform::Size visibleAreaSize() const { return visibleAreaSize_; }
    GridType selectedGrid() const { return selectedGrid_; }
    const std::string& unit() const { return unit_; }
    float unitsFactor() const { return unitsFactor_; }
    float droneAltitude() const { return droneAltitude_; }
    void setDroneAltitude(float metres) { droneAltitude_ = metres; }
    float planDroneAltitude() const { return planDroneAltitude_; }
    void setPlanDroneAltitude(float metres) { planDroneAltitude_ = metres; }
    DroneMapCalculatorView* droneView() const;
    // The hole in the view's points (the planner places its compass beside it).
    platform::Rect droneFrameRect() const;
    // Whether the tool has a camera it can calculate with; without one the bar is disabled.
    bool hasUsableCamera() const;

    // --- Operations ----------------------------------------------------------------------------
    void loadFromDefaults();
    void loadFromJson(const std::optional<platform::Json>& settings);
    void updateFovFromCamera();
    // Focal length in metres; writes the three lens keys, then recomputes the field.
    void setFocalLength(float focalLength, float teleconverter1, float teleconverter2);
    // Sets the altitude for a ground width (m) and recomputes the field; labels untouched.
    void updateVisibleMapArea(double groundWidth);
    void updateAltitudeFromVisibleArea();
    std::string cameraAltitudeString() const;
    std::string mapSizeToString(platform::Size metres) const;
    void refreshCameraButtons();
    void refreshDroneInfoButton();
    void refreshOrientationButton();
    void refreshView();
    void refreshGrid();
    void showCameraPicker();
    void showFocalLengthInput();
    void showGridPicker();
    void toggleOrientation();
    void didTapGridLabel();
    void saveDroneAltitude();
    // Zooms the map so that the hole shows the ground seen from planDroneAltitude.
    void adjustMapAreaForDroneAltitude(MapView* mapView);

    // --- MapCalculator -------------------------------------------------------------------------
    bool canTiltMap() override { return false; }
    std::shared_ptr<MapCalculatorBar> createCalculatorBar() override;
    std::shared_ptr<MapCalculatorView> createCalculatorView() override;
    void didTapBarButton(MapCalculatorButton& button) override;
    MapCalculatorType type() const override { return MapCalculatorType::Drone; }
    void reload(const std::optional<platform::Json>& settings) override;
    void mapDidMove(MapView* mapView) override;
    platform::Json toJson() override;
    void saveDefaults() override;

    // The camera and grid pickers' answer; the focal-length popover's.
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& inputViewController) override;

protected:
    explicit DroneMapCalculator(std::shared_ptr<const SVManagedObjectContexts> contexts);
    friend class MapCalculator;

private:
    void refreshAfterLoading();
    void finishCreation(const std::optional<platform::Json>& settings);
    void applyCameraState();
    void refreshGridButton();
    std::optional<AbstractCamera> lookUpCamera(const platform::PlistValue& id) const;

    std::optional<AbstractCamera> camera_;
    std::shared_ptr<Fov> fov_;
    std::optional<AspectRatio> aspectRatio_;
    bool showPinAndLines_ = true;
    bool isPortrait_ = false;
    platform::Size visibleAreaSize_;
    GridType selectedGrid_ = GridType::none;
    std::string unit_;
    float unitsFactor_ = 1;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<const SVManagedObjectContexts> contexts_;
    float droneAltitude_ = 0;
    float planDroneAltitude_ = 0;
    std::weak_ptr<platform::ViewController> cameraPicker_;
    std::weak_ptr<platform::ViewController> gridPicker_;
};

}  // namespace skyvela
