/*
 * Ties the ground under the footprint's hole and the drone's altitude together through one Fov,
 * whose subject distance serves as the altitude. Camera, lens, grid and orientation are read from
 * a plan's JSON or the settings keys, put into that Fov, and then passed on to the view and the
 * bar by the refresh methods. Map moves run from the measured ground to the altitude, and an
 * imposed altitude runs the other way, to the map's zoom. Both directions return early without a
 * usable camera. Loading has to come before refreshing, because it creates the Fov and picks the
 * grid that refreshing uses.
 */
#include "planner/calculators/DroneMapCalculator.h"

#include <cmath>

#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "planner/calculators/CalculatorScreens.h"
#include "planner/calculators/DroneMapGridViewController.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/StoreCameraSource.h"
#include "ui/CommonText.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {


// Stored and saved numbers are finite: anything else stands as `fallback`.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A formatter that yields nothing gives an empty string, so the label texts need no check of their
// own.
std::string format(const std::string& fmt, std::initializer_list<platform::FormatArgument> args) {
    auto s = platform::StringFormatter::format(fmt, args);
    return s ? *s : std::string();
}

}  // namespace

// Creation has two steps: the constructor stores the contexts, and the settings are read once a
// shared_ptr owns the tool, because shared_from_this, which createCalculatorView relies on, does
// not work inside a constructor.
std::shared_ptr<DroneMapCalculator> DroneMapCalculator::initWithManagedObjectContexts(
    std::shared_ptr<const SVManagedObjectContexts> contexts, const std::optional<platform::Json>& settings) {
    auto tool = MapCalculator::make<DroneMapCalculator>(std::move(contexts));
    tool->finishCreation(settings);
    return tool;
}

DroneMapCalculator::DroneMapCalculator(std::shared_ptr<const SVManagedObjectContexts> contexts)
    : contexts_(std::move(contexts)) {}

// The delayed altitude save is registered under this pointer, so it is withdrawn before the
// pointer dies. A save still waiting is dropped, not run early.
DroneMapCalculator::~DroneMapCalculator() { platform::RunLoop::main().cancelPerforms(this); }

void DroneMapCalculator::finishCreation(const std::optional<platform::Json>& settings) {
    // Units are chosen once, at creation. They affect the texts alone: altitudes and ground sizes
    // stay in metres throughout, so 100 m is kept as 100 and shown as 328 in feet.
    if (DistanceUnitsManager::sharedInstance().currentUnits() != 0) {
        unitsFactor_ = kFeetPerMetre;
        unit_ = common("unit_abbr_ft");
    } else {
        unitsFactor_ = 1;
        unit_ = common("unit_abbr_m");
    }
    numberFormatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    // Texts show whole units with halves rounded up: 99.5 reads as 100.
    numberFormatter_.setMaximumFractionDigits(0);
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    numberFormatter_.setUsesGroupingSeparator(true);
    if (settings) loadFromJson(settings);
    else loadFromDefaults();
    refreshAfterLoading();
}

// The grid, the footprint and the bar after the settings were read.
void DroneMapCalculator::refreshAfterLoading() {
    // This also writes the grid to its settings key, so a plan's grid becomes the one a later
    // fresh tool starts with.
    refreshGrid();
    // The loaders set lens and orientation but calculate nothing; the field is computed here, once
    // the camera has been applied.
    updateFovFromCamera();
    refreshCameraButtons();
    refreshDroneInfoButton();
    refreshOrientationButton();
    refreshGridButton();
}

// --- Bar and view ------------------------------------------------------------------------------

std::shared_ptr<MapCalculatorBar> DroneMapCalculator::createCalculatorBar() {
    // The ids come back in didTapBarButton. The landscape icon is just the starting one, as
    // refreshOrientationButton replaces it to match isPortrait_.
    auto bar = MapCalculatorBar::initWithButtons({
        MapCalculatorButton::create(CameraButton, "iconMapCamera"),
        MapCalculatorButton::create(FocalLengthButton, "iconFocalLength"),
        MapCalculatorButton::create(GridButton, "iconMapGrid"),
        MapCalculatorButton::create(DroneInfoButton, "iconMapDrone"),
        MapCalculatorButton::create(OrientationButton, "iconMapLandscape"),
    });
    bar->setInDroneMode(true);
    bar->setDisableText(calculators("calculator_no_camera"));
    return bar;
}

std::shared_ptr<MapCalculatorView> DroneMapCalculator::createCalculatorView() {
    auto view = DroneMapCalculatorView::create();
    // The recognizer belongs to the view's label, so a strong capture here would let the tool's
    // own view keep the tool alive.
    std::weak_ptr<DroneMapCalculator> weak = std::static_pointer_cast<DroneMapCalculator>(shared_from_this());
    view->gridLabel()->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->didTapGridLabel();
    }));
    return view;
}

// The cast is unchecked and rests on createCalculatorView making a DroneMapCalculatorView. A
// missing view comes through as null, which callers have to test.
DroneMapCalculatorView* DroneMapCalculator::droneView() const {
    return static_cast<DroneMapCalculatorView*>(mapCalculatorView().get());
}

platform::Rect DroneMapCalculator::droneFrameRect() const {
    return droneView() ? droneView()->holeRect() : platform::Rect();
}

// This test, not the mere presence of camera_, decides whether the altitude is calculated, the bar
// enabled and the footprint shown.
bool DroneMapCalculator::hasUsableCamera() const { return isUsableCamera(camera_); }

// --- Loading -----------------------------------------------------------------------------------

std::optional<AbstractCamera> DroneMapCalculator::lookUpCamera(const platform::PlistValue& id) const {
    // Without contexts a camera number from a plan finds nothing, and loadFromJson moves on to the
    // camera in the settings.
    if (!contexts_) return std::nullopt;
    return StoreCameraSource::cameraWithId(id, contexts_);
}

// Fills the Fov without calculating it; updateFovFromCamera has to follow before the field is
// used.
void DroneMapCalculator::loadFromDefaults() {
    auto& d = skyvelaUserDefaults();
    camera_ = cameraFromSettings(kUserDefaultsDroneCamera, kUserDefaultsDroneCameraModel, contexts_);
    const float f = d.floatForKey(kUserDefaultsDroneFocalLength);
    const float t1 = d.floatForKey(kUserDefaultsDroneTeleconverter);
    const float t2 = d.floatForKey(kUserDefaultsDroneTeleconverter2);
    if (!fov_) fov_ = std::make_shared<Fov>();
    const float fixed = camera_ ? camera_->fixedFocalLength() : 0;
    // A fixed lens overrides the stored lens values, and converters of 1 leave it unchanged.
    // Lengths are in millimetres here and in metres in the Fov: 8.8 becomes 0.0088.
    if (fixed > 0) {
        fov_->setFocalLength(fixed / 1000);
        fov_->setTeleconverter1(1);
        fov_->setTeleconverter2(1);
    } else {
        fov_->setFocalLength(static_cast<float>(finiteOr(f, 0)) / 1000);
        fov_->setTeleconverter1(t1);
        fov_->setTeleconverter2(t2);
    }
    // The altitude label reads this distance, so it stays at 0 until the map is measured or a
    // plan's altitude is applied.
    fov_->setSubjectDistance(0);
    // A stored number that matches no grid type reads as no grid.
    auto grid = gridTypeFromRaw(d.integerForKey(kUserDefaultsDroneGrid));
    selectedGrid_ = grid ? *grid : GridType::none;
    isPortrait_ = d.boolForKey(kUserDefaultsDroneOrientation);
    fov_->setIsPortrait(isPortrait_);
    const float altitude = d.floatForKey(kUserDefaultsDroneAltitude);
    // Both start equal and then part: droneAltitude_ follows the map as it moves, while
    // planDroneAltitude_ stays as the target for adjustMapAreaForDroneAltitude.
    droneAltitude_ = planDroneAltitude_ = std::isfinite(altitude) ? altitude : 0;
}

// Merges a plan into the tool key by key. What an absent key means differs: camera and lens fall
// back to the settings, grid and orientation to fixed values, and altitude to the one the tool
// already has.
void DroneMapCalculator::loadFromJson(const std::optional<platform::Json>& settings) {
    if (!settings || !settings->isObject()) {
        loadFromDefaults();
        return;
    }
    const platform::Json& s = *settings;
    // A value of another kind than the key's reads as absent.
    camera_.reset();
    // Numbers must be positive. toJson writes -1 for a camera that has no number, so such a plan
    // ends up with the camera from the settings.
    if (auto id = s.integerForKey("camera"); id && *id > 0) camera_ = lookUpCamera(platform::PlistValue(static_cast<long long>(*id)));
    if (!camera_) camera_ = cameraFromSettings(kUserDefaultsDroneCamera, kUserDefaultsDroneCameraModel, contexts_);
    using R = PlanSettingRange;
    auto t1 = static_cast<float>(planSettingOr(settings, "teleconverter", R::kMinTeleconverter, R::kMaxTeleconverter, kUserDefaultsDroneTeleconverter, 1));
    auto t2 = static_cast<float>(planSettingOr(settings, "teleconverter2", R::kMinTeleconverter, R::kMaxTeleconverter, kUserDefaultsDroneTeleconverter2, 1));
    float focal;
    const float fixed = camera_ ? camera_->fixedFocalLength() : 0;
    // The camera's fixed lens wins over the plan: with a plan saying 24 mm and a camera fixed at
    // 8.8 mm, the result is 8.8 mm with both converters at 1.
    if (fixed > 0) {
        t1 = t2 = 1;
        focal = fixed;
    } else {
        focal = static_cast<float>(planSettingOr(settings, "focalLength", R::kMinFocalLength, R::kMaxFocalLength, kUserDefaultsDroneFocalLength, kDefaultDroneFocalLengthMm));
    }
    if (!fov_) fov_ = std::make_shared<Fov>();
    fov_->setFocalLength(focal / 1000);
    fov_->setTeleconverter1(t1);
    fov_->setTeleconverter2(t2);
    fov_->setSubjectDistance(0);
    // An absent or unknown grid means none; the grid stored in the settings is not consulted.
    auto gridRaw = s.integerForKey("grid");
    auto grid = gridRaw ? gridTypeFromRaw(static_cast<long>(*gridRaw)) : std::nullopt;
    selectedGrid_ = grid ? *grid : GridType::none;
    auto orientation = s.numberForKey("orientation");
    // Any positive number means portrait; zero, a negative number or no number means landscape.
    // This matches the 1 and 0 that toJson writes.
    isPortrait_ = orientation && *orientation > 0;
    fov_->setIsPortrait(isPortrait_);
    // When the plan gives no acceptable altitude, a tool that already has a positive one keeps
    // both its values. The negated comparison below also treats NaN as having none.
    if (auto altitude = planSettingInRange(settings, "altitude", R::kMinDroneAltitude, R::kMaxDroneAltitude)) {
        droneAltitude_ = planDroneAltitude_ = static_cast<float>(*altitude);
    } else if (!(droneAltitude_ > 0)) {
        // A tool that has no altitude yet (just made for the plan) starts where a fresh one does.
        droneAltitude_ = planDroneAltitude_ = static_cast<float>(
            planSettingOr(std::nullopt, "altitude", R::kMinDroneAltitude, R::kMaxDroneAltitude, kUserDefaultsDroneAltitude, kDefaultDroneAltitude));
    }
}

// Passing no camera is allowed: it disables the bar and hides the footprint. The choice is not
// stored here; saveDefaults does that.
void DroneMapCalculator::setCamera(std::optional<AbstractCamera> camera) {
    camera_ = std::move(camera);
    updateFovFromCamera();
}

// The common path after a change of camera or orientation. The order matters: sensor first, then
// the calculation, then the proportion and visibility drawn from it, and last the view, which
// takes its hole from the Fov.
void DroneMapCalculator::updateFovFromCamera() {
    if (!fov_) return;
    if (camera_) {
        applyCamera(*fov_, *camera_);
    } else {
        // Zeroing the sensor keeps a removed camera's dimensions from living on in the Fov.
        fov_->setSensorWidth(0);
        fov_->setSensorHeight(0);
    }
    fov_->calculateFOVValues();
    aspectRatio_ = hasUsableCamera() ? std::optional(sensorAspectRatio(fov_->getSensorWidth(), fov_->getSensorHeight()))
                                     : std::nullopt;
    applyCameraState();
    refreshView();
}

// Without a camera to calculate with the bar explains why and the footprint stays hidden.
void DroneMapCalculator::applyCameraState() {
    const bool usable = hasUsableCamera();
    // The setter is called on a real change alone, so repeated refreshes do not touch the bar.
    if (auto bar = mapCalculatorBar(); bar && bar->isBarEnabled() != usable) bar->setIsBarEnabled(usable);
    if (auto* view = droneView()) view->setHidden(!usable);
}

void DroneMapCalculator::refreshView() {
    // Without a usable camera there is no proportion to give, so the hidden view is left as it
    // was.
    if (auto* view = droneView(); view && hasUsableCamera()) view->setFov(fov_);
    refreshCameraButtons();
    refreshOrientationButton();
}

// --- Lens --------------------------------------------------------------------------------------

void DroneMapCalculator::setFocalLength(float focalLength, float teleconverter1, float teleconverter2) {
    // The settings are written even when there is no Fov yet. They hold millimetres while the
    // argument is in metres: 0.0088 is stored as 8.8.
    auto& d = skyvelaUserDefaults();
    d.setFloat(focalLength * 1000, kUserDefaultsDroneFocalLength);
    d.setFloat(teleconverter1, kUserDefaultsDroneTeleconverter);
    d.setFloat(teleconverter2, kUserDefaultsDroneTeleconverter2);
    d.synchronize();
    if (!fov_) return;
    fov_->setFocalLength(focalLength);
    fov_->setTeleconverter1(teleconverter1);
    fov_->setTeleconverter2(teleconverter2);
    // The altitude is not solved again here, so a caller that changes the lens should follow with
    // updateAltitudeFromVisibleArea.
    fov_->calculateFOVValues();
}

// --- Altitude ----------------------------------------------------------------------------------

void DroneMapCalculator::updateVisibleMapArea(double groundWidth) {
    if (!fov_ || !hasUsableCamera()) return;
    // Solves for the height at which the field is as wide as the ground. By similar triangles, a
    // sensor 13.2 mm wide behind an 8.8 mm lens without converters covers 150 m from about 100 m
    // up.
    const auto altitude = fov_->calculateSubjectDistanceForHorizontalFoV(static_cast<float>(groundWidth));
    if (!altitude) return;  // no lens yet: the altitude stays as it was
    droneAltitude_ = *altitude;
    // The distance goes back into the Fov because cameraAltitude() reads it there; without this
    // the label would show the previous altitude.
    fov_->setSubjectDistance(*altitude);
    fov_->calculateFOVValues();
}

void DroneMapCalculator::updateAltitudeFromVisibleArea() {
    // Uses the last measured ground, so a lens change moves the altitude and not the map: twice
    // the focal length needs about twice the height for the same width. The labels are set
    // afterwards because their text depends on the result.
    updateVisibleMapArea(visibleAreaSize_.width);
    if (auto* view = droneView()) {
        view->altitudeLabel()->setText(cameraAltitudeString());
        view->areaLabel()->setText(mapSizeToString(visibleAreaSize_));
    }
}

void DroneMapCalculator::mapDidMove(MapView* mapView) {
    auto* view = droneView();
    if (!mapView || !view || !hasUsableCamera()) return;
    const platform::Rect hole = view->holeRect();
    if (hole.width() >= 0) {
        // The hole is in the footprint view's own coordinates, while the map is asked about the
        // superview's. Without a superview the rectangle is used as it stands.
        const platform::Rect r = view->superview() ? view->convertRect(hole, view->superview()) : hole;
        visibleAreaSize_ = mapView->mapSizeInMetersForRect(r);
        updateAltitudeFromVisibleArea();
    }
    auto& loop = platform::RunLoop::main();
    // Each move withdraws the waiting save and starts the delay again, so moves at 0, 0.2 and 0.3
    // s lead to one write at about 0.7 s.
    loop.cancelPerforms(this);
    std::weak_ptr<DroneMapCalculator> weak = std::static_pointer_cast<DroneMapCalculator>(shared_from_this());
    loop.performAfterDelay(this, kAltitudeSaveDelay, [weak] {
        if (auto self = weak.lock()) self->saveDroneAltitude();
    });
}

void DroneMapCalculator::saveDroneAltitude() {
    // The save is scheduled even when a move produced no altitude, so zero, negative, NaN and
    // infinite values are turned away here and the stored altitude survives.
    if (!(droneAltitude_ > 0) || !std::isfinite(droneAltitude_)) return;
    auto& d = skyvelaUserDefaults();
    d.setFloat(droneAltitude_, kUserDefaultsDroneAltitude);
    d.synchronize();
}

void DroneMapCalculator::adjustMapAreaForDroneAltitude(MapView* mapView) {
    auto* view = droneView();
    if (!fov_ || !mapView || !view || !hasUsableCamera()) return;
    // From here the altitude label's source is the plan's altitude. droneAltitude_ is not touched
    // and catches up when the map's move is reported to mapDidMove.
    fov_->setSubjectDistance(planDroneAltitude_);
    fov_->calculateFOVValues();
    const float w = fov_->horizontalFov();
    const platform::Rect hole = view->holeRect();
    // The negated comparisons also catch NaN. A field of zero width, as with no lens, gives no
    // scale to zoom to, so the map stays where it is.
    if (!(hole.width() >= 0) || !(w > 0) || !std::isfinite(w)) return;
    // The same conversion as in mapDidMove, so that measuring after the zoom looks at the
    // rectangle that was fitted.
    const platform::Rect r = view->superview() ? view->convertRect(hole, view->superview()) : hole;
    mapView->adjustRegionToFitWithRect(r, w);
    // The platform map settles its scale only on a second request.
    if (mapView->currentMapProvider() != MapProvider::google) mapView->adjustRegionToFitWithRect(r, w);
}

// --- Texts -------------------------------------------------------------------------------------

std::string DroneMapCalculator::cameraAltitudeString() const {
    // Taken from the Fov's subject distance and not from droneAltitude_, so setDroneAltitude alone
    // does not change this text.
    const double metres = finiteOr(cameraAltitude(), 0);
    return format("%@: %@%@", {common("heightAR_settings_short_title"),
                               numberFormatter_.stringFromNumber(metres * unitsFactor_), unit_});
}

std::string DroneMapCalculator::mapSizeToString(platform::Size m) const {
    // Without a usable camera the proportion prints as 0:0. With a 3:2 sensor and 150 by 100 m of
    // ground, the size part reads 150m × 100m (3:2), or 492ft × 328ft in feet.
    const AspectRatio r = aspectRatio_.value_or(AspectRatio{0, 0});
    return format("%@: %@%@ × %@%@ (%d:%d)",
                  {eph("map_area"), numberFormatter_.stringFromNumber(finiteOr(m.width, 0) * unitsFactor_), unit_,
                   numberFormatter_.stringFromNumber(finiteOr(m.height, 0) * unitsFactor_), unit_, r.num, r.den});
}

void DroneMapCalculator::refreshCameraButtons() {
    if (auto b = barButton(CameraButton)) b->setValue(camera_ ? camera_->modelString() : "");
    if (auto b = barButton(FocalLengthButton)) {
        // The button shows the effective length, converters included: 0.05 m with a total
        // converter of 1.4 is passed on as 0.07 m.
        const float total = fov_ ? fov_->focalLength() * fov_->teleconverter() : 0;
        b->setValue(CameraValuesFormatter().formatFocalLength(total));
        // A fixed lens leaves nothing to edit. A fixed length of 0 marks a camera whose lens can
        // be set.
        b->setButtonEnabled(!camera_ || camera_->fixedFocalLength() == 0);
    }
}

void DroneMapCalculator::refreshDroneInfoButton() {
    if (auto b = barButton(DroneInfoButton)) b->setValue(eph(showPinAndLines_ ? "drone_visible" : "drone_invisible"));
}

void DroneMapCalculator::refreshOrientationButton() {
    if (auto b = barButton(OrientationButton)) {
        // Text and icon show the current orientation, not the one a tap would switch to.
        b->setValue(calculators(isPortrait_ ? "portrait" : "landscape"));
        b->setImageWithNamed(isPortrait_ ? "iconMapPortrait" : "iconMapLandscape");
    }
}

void DroneMapCalculator::refreshGridButton() {
    if (auto b = barButton(GridButton)) b->setValue(localizedName(selectedGrid_));
}

// Loading, the label's tap and the grid picker all pass through here after setting selectedGrid_,
// which keeps settings, view, label and bar button in agreement. The setting is written even if
// there is no view.
void DroneMapCalculator::refreshGrid() {
    auto& d = skyvelaUserDefaults();
    d.setInteger(rawValue(selectedGrid_), kUserDefaultsDroneGrid);
    d.synchronize();
    if (auto* view = droneView()) {
        view->setGrid(selectedGrid_);
        view->gridLabel()->setText(variantDescription(selectedGrid_));
    }
    refreshGridButton();
}

void DroneMapCalculator::didTapGridLabel() {
    selectedGrid_ = nextVariant(selectedGrid_);
    auto& d = skyvelaUserDefaults();
    // The last spiral and the last triangle variant each have a key of their own, so choosing
    // another kind of grid overwrites the drone's grid key but not these.
    if (isGoldenSpiral(selectedGrid_)) d.setInteger(rawValue(selectedGrid_), kUserDefaultsGridGoldenSpiral);
    if (isTriangle(selectedGrid_)) d.setInteger(rawValue(selectedGrid_), kUserDefaultsGridTriangle);
    d.synchronize();
    refreshGrid();
}

// --- Taps and answers --------------------------------------------------------------------------

void DroneMapCalculator::didTapBarButton(MapCalculatorButton& b) {
    switch (b.buttonId()) {
    case CameraButton: showCameraPicker(); break;
    case FocalLengthButton: showFocalLengthInput(); break;
    case DroneInfoButton:
        // Pin visibility lives in the tool alone: neither toJson nor saveDefaults writes it.
        showPinAndLines_ = !showPinAndLines_;
        if (auto host = delegate()) host->changePinAndLinesVisibilityWithShowLinesAndPin(showPinAndLines_);
        refreshDroneInfoButton();
        break;
    case OrientationButton: toggleOrientation(); break;
    // Takes the grid button, and any id not named above.
    default: showGridPicker(); break;
    }
}

void DroneMapCalculator::showCameraPicker() {
    // The camera list comes with the camera screens; until then the screen of that name says so.
    auto picker = calculatorScreenWithClassName("CameraSettingsViewController", "");
    // The screen is looked up by name and may be of another class, so contexts and delegate are
    // handed over only where the casts succeed. The const cast is needed because the tool holds
    // the contexts as const and the screen takes them as mutable.
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(picker); detail && contexts_)
        detail->setManagedObjectContexts(std::const_pointer_cast<SVManagedObjectContexts>(contexts_));
    if (auto list = std::dynamic_pointer_cast<CheckmarkTableViewController>(picker))
        list->setDelegate(std::static_pointer_cast<DroneMapCalculator>(shared_from_this()));
    // Held weakly, like the grid picker, so the tool does not keep a closed screen alive; whoever
    // dismisses it has to lock the pointer first.
    cameraPicker_ = picker;
    presentFromBarButton(picker, CameraButton);
}

void DroneMapCalculator::showFocalLengthInput() {
    // With a fixed lens the input is not opened.
    if (explainFixedFocalLength(camera_) || !fov_) return;
    auto input = FocalLengthInputViewController::create(
        calculators("focal_length"), fov_->focalLength(), fov_->teleconverter1(), fov_->teleconverter2(),
        camera_ ? camera_->cropFactor() : 1, static_cast<int>(skyvelaUserDefaults().integerForKey(kUserDefaultsDroneFocalLengthType)));
    input->setDelegate(std::static_pointer_cast<DroneMapCalculator>(shared_from_this()));
    presentFromBarButton(input, FocalLengthButton);
}

void DroneMapCalculator::showGridPicker() {
    auto picker = DroneMapGridViewController::create(selectedGrid_);
    picker->setDelegate(std::static_pointer_cast<DroneMapCalculator>(shared_from_this()));
    gridPicker_ = picker;
    presentFromBarButton(picker, GridButton);
    refreshGrid();
}

void DroneMapCalculator::toggleOrientation() {
    isPortrait_ = !isPortrait_;
    // Has to precede updateFovFromCamera, which calculates the field and reshapes the hole from
    // this flag.
    if (fov_) fov_->setIsPortrait(isPortrait_);
    auto& d = skyvelaUserDefaults();
    d.setBool(isPortrait_, kUserDefaultsDroneOrientation);
    d.synchronize();
    updateFovFromCamera();
    if (auto host = delegate()) {
        // The host is told after the hole has its new shape, because the ground under it and the
        // compass beside it both depend on that shape.
        host->mapCalculatorRefreshMap();
        host->updateCompassConstraints();
    }
}

void DroneMapCalculator::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    // Both pickers answer here, and the type inside the any tells them apart: a GridType is the
    // grid, a camera or a bare id is the camera. The pointer form of any_cast gives null on a
    // mismatch instead of throwing.
    if (const auto* grid = std::any_cast<GridType>(&value)) {
        selectedGrid_ = *grid;
        refreshGrid();
        if (auto host = delegate(); host && gridPicker_.lock()) host->dismissCalculatorViewController(gridPicker_.lock());
        return;
    }
    std::optional<AbstractCamera> found;
    if (const auto* chosen = std::any_cast<AbstractCamera>(&value)) {
        // A preset answers to its number, a user's camera to its model name.
        found = lookUpCamera(chosen->cameraId());
    } else if (const auto* id = std::any_cast<platform::PlistValue>(&value)) {
        // The picker may also answer with a bare id, which is looked up the same way as a whole
        // camera.
        found = lookUpCamera(*id);
    }
    if (!found) return;  // nothing to take: the picker stays
    setCamera(std::move(found));
    if (auto host = delegate()) {
        host->updateCompassConstraints();
        if (auto picker = cameraPicker_.lock()) host->dismissCalculatorViewController(picker);
    }
}

void DroneMapCalculator::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& vc) {
    // Answers from any other kind of input screen are ignored.
    auto* input = dynamic_cast<FocalLengthInputViewController*>(&vc);
    if (!input) return;
    // A zero, negative or non-finite length leaves the lens and its settings keys as they were;
    // the refresh below still runs.
    if (input->focalLength() > 0 && std::isfinite(input->focalLength()))
        setFocalLength(input->focalLength(), input->teleconverter1(), input->teleconverter2());
    refreshView();
    // Comes after setFocalLength so that the altitude is solved with the new lens for the ground
    // already measured.
    updateAltitudeFromVisibleArea();
    auto& d = skyvelaUserDefaults();
    d.setInteger(input->focalLengthType(), kUserDefaultsDroneFocalLengthType);
    d.synchronize();
}

// --- Planner reports ---------------------------------------------------------------------------

void DroneMapCalculator::reload(const std::optional<platform::Json>& settings) {
    // Pin visibility is not part of a plan, so the tool's current choice survives the reload and
    // is sent to the host again.
    if (auto host = delegate()) host->changePinAndLinesVisibilityWithShowLinesAndPin(showPinAndLines_);
    loadFromJson(settings);
    refreshAfterLoading();
    // Comes last because the new camera or orientation may have changed the hole the compass is
    // placed beside.
    if (auto host = delegate()) host->updateCompassConstraints();
}

platform::Json DroneMapCalculator::toJson() {
    auto j = platform::Json::object();
    // -1 stands for no camera or one whose id is not a number; loadFromJson skips it because it
    // accepts positive numbers alone.
    long camera = -1;
    if (camera_) {
        const auto& id = camera_->cameraId();
        if (id.type() == platform::PlistValue::Type::Integer || id.type() == platform::PlistValue::Type::Real)
            camera = static_cast<long>(id.integerValue());
    }
    j.set("camera", camera);
    // Plans hold millimetres, so 0.0088 m is written as 8.8. Non-finite values are replaced
    // throughout because JSON has no way to write them.
    j.set("focalLength", finiteOr(static_cast<double>(focalLength()) * 1000.0, 0));
    j.set("teleconverter", finiteOr(fov_ ? fov_->teleconverter1() : 1, 1));
    j.set("teleconverter2", finiteOr(fov_ ? fov_->teleconverter2() : 1, 1));
    j.set("grid", rawValue(selectedGrid_));
    j.set("orientation", isPortrait_ ? 1 : 0);
    // Writes the altitude that follows the map, not the plan's earlier target, so a reopened plan
    // returns to the last measured view.
    j.set("altitude", finiteOr(droneAltitude_, 0));
    return j;
}

// Altitude and focal-length type are not written here; they are stored by saveDroneAltitude and
// when the lens input closes.
void DroneMapCalculator::saveDefaults() {
    auto& d = skyvelaUserDefaults();
    // The camera and its display name go together: both written, or both removed.
    if (camera_) {
        // The id is stored as it is, number or text, so a camera without a number can be kept here
        // although a plan cannot carry it.
        d.setObject(camera_->cameraId(), kUserDefaultsDroneCamera);
        d.setObject(camera_->modelString(), kUserDefaultsDroneCameraModel);
    } else {
        d.removeObjectForKey(kUserDefaultsDroneCamera);
        d.removeObjectForKey(kUserDefaultsDroneCameraModel);
    }
    if (fov_) {
        d.setFloat(static_cast<float>(finiteOr(fov_->focalLength() * 1000.0, 0)), kUserDefaultsDroneFocalLength);
        d.setFloat(fov_->teleconverter1(), kUserDefaultsDroneTeleconverter);
        d.setFloat(fov_->teleconverter2(), kUserDefaultsDroneTeleconverter2);
    }
    d.setInteger(rawValue(selectedGrid_), kUserDefaultsDroneGrid);
    d.setBool(isPortrait_, kUserDefaultsDroneOrientation);
    d.synchronize();
}

}  // namespace skyvela
