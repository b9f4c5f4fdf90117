/*
 * Runs the field-of-view tool on the planner map: it loads camera, lens, focus distance and
 * azimuth, feeds them to a shared Fov and shows the result in a map overlay and a button bar.
 * State comes from a plan's JSON or from the user defaults, and edits arrive from popovers, handle
 * drags and pin moves. Changes go into fov_ and the fields beside it first, then
 * updateFovFromCamera() recalculates where needed and refreshView() pushes the state to overlay
 * and bar. Focal length is in metres inside Fov but in millimetres in the defaults and the JSON,
 * so code crossing that border scales by 1000.
 */
#include "planner/calculators/FovMapCalculator.h"

#include <cmath>

#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/NSNumberWithDistanceUnit.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "planner/calculators/CalculatorScreens.h"
#include "planner/calculators/PlannerAzimuthInputViewController.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "photo/inputs/FocusDistanceInputViewController.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "shell/StoreCameraSource.h"

namespace skyvela {

// These strings name values already saved on the device, so changing one makes the tool lose the
// stored setting. The focal length under this key is in millimetres: a Fov value of 0.05 is stored
// as 50.
const char* const kPlannerCalcFocalLength = "planner_calc_focal_length";
const char* const kPlannerCalcTeleconverter = "planner_calc_teleconverter";
const char* const kPlannerCalcTeleconverter2 = "planner_calc_teleconverter2";
const char* const kPlannerCalcOrientation = "planner_calc_orientation";
const char* const kPlannerCalcAzimuth = "planner_calc_azimuth";
const char* const kPlannerCalcLockFocalLength = "planner_calc_lock_focal_length";
const char* const kPlannerCalcAutolinkAzimuth = "planner_calc_autolink_azimuth_black_pin";
const char* const kPlannerCalcFocusDistanceType = "planner_calc_focus_distance_type";
const char* const kPlannerCalcFocusDistance = "planner_calc_focus_distance";
// Holds the input type last chosen in the focal length popover, which is handed back to the
// popover the next time it opens.
const char* const kGlobalFocalLengthType = "global_focalLengthType";

namespace {
constexpr double kPi = 3.14159265358979323846;

// A number of the plan's settings; a value of another kind (or not finite) reads as absent.
std::optional<double> number(const std::optional<platform::Json>& s, const char* key) {
    if (!s) return std::nullopt;
    const auto v = s->numberForKey(key);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}
}  // namespace

// Values 0 to 2 map straight to the enum and the rest become BlackPin. The cast to unsigned folds
// negatives into that case: -1 turns into 4294967295, which is at least 3. The result is therefore
// a valid enumerator for any stored number below 2^32.
FocusDistanceType focusDistanceTypeFromStored(long long value) {
    const auto raw = static_cast<std::uint32_t>(value);
    return raw >= 3 ? FocusDistanceType::BlackPin : static_cast<FocusDistanceType>(raw);
}

// Used before writing defaults and JSON, so that a NaN or an infinity from a calculation doesn't
// get stored and come back at the next load.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// ---- Creation --------------------------------------------------------------------------------

FovMapCalculator::FovMapCalculator(std::shared_ptr<MapView> mapView, std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                                   std::shared_ptr<const SVManagedObjectContexts> contexts)
    : mapView_(std::move(mapView)), plannerManager_(std::move(plannerManager)), contexts_(std::move(contexts)) {
    // This formatter serves the azimuth button: at most one decimal, with halves rounded up, so
    // 123.25 shows 123.3 and 90 shows no decimal.
    numberFormatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    numberFormatter_.setMaximumFractionDigits(1);
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    numberFormatter_.setUsesGroupingSeparator(true);
}

// Drops a delayed save still queued under this object's address, which the run loop uses as its
// key.
FovMapCalculator::~FovMapCalculator() { platform::RunLoop::main().cancelPerforms(this); }

// Creation has two steps because loading and refreshing may need shared_from_this(), which works
// only once a shared_ptr owns the object. The constructor therefore just stores its arguments and
// sets up the formatter.
std::shared_ptr<FovMapCalculator> FovMapCalculator::initWithMapView(std::shared_ptr<MapView> mapView,
                                                                    std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                                                                    std::shared_ptr<const SVManagedObjectContexts> contexts,
                                                                    const std::optional<platform::Json>& settings) {
    auto tool = MapCalculator::make<FovMapCalculator>(std::move(mapView), std::move(plannerManager), std::move(contexts));
    tool->finishCreation(settings);
    return tool;
}

// Loading must come first, since it creates fov_ and the later steps return early without it. The
// focus distance is then settled from the pins before the field of view is calculated from it.
void FovMapCalculator::finishCreation(const std::optional<platform::Json>& settings) {
    if (settings)
        loadFromJson(settings);
    else
        loadFromDefaults();
    updateFocusDistance();
    updateFovFromCamera();
    refreshView();
}

// The ids given here are the ones barButton() looks up and didTapBarButton() switches on. The
// landscape icon is just a starting value that refreshOrientationButton() replaces.
std::vector<std::shared_ptr<MapCalculatorButton>> FovMapCalculator::makeBarButtons() {
    return {MapCalculatorButton::create(CameraButton, "iconMapCamera"),
            MapCalculatorButton::create(FocalLengthButton, "iconFocalLength"),
            MapCalculatorButton::create(FocusDistanceButton, "iconSubjectDistance"),
            MapCalculatorButton::create(OrientationButton, "iconMapLandscape"),
            MapCalculatorButton::create(AzimuthButton, "iconMapAzimuth")};
}

std::shared_ptr<MapCalculatorBar> FovMapCalculator::createCalculatorBar() {
    auto bar = MapCalculatorBar::initWithButtons(makeBarButtons(), {0, 0, 10, 10});
    bar->setInDroneMode(false);
    bar->setShowResultsButton(true);
    return bar;
}

// The overlay reports drags back through the delegate set here. Since shared_from_this() is used,
// this can't be called from the constructor.
std::shared_ptr<MapCalculatorView> FovMapCalculator::createCalculatorView() {
    auto view = FovMapCalculatorView::create({});
    view->setDelegate(std::dynamic_pointer_cast<FovMapCalculatorViewDelegate>(shared_from_this()));
    view->setMapView(mapView_);
    view->setPlannerManager(plannerManager_);
    return view;
}

// ---- Loading ---------------------------------------------------------------------------------

void FovMapCalculator::setCameraFromDefaults() {
    camera_ = cameraFromSettings(kUserDefaultsCamera, kUserDefaultsCameraModel, contexts_);
}

// Rebuilds the state from the user defaults. An existing Fov is reused rather than replaced, so
// the overlay holding the same pointer sees the new values.
void FovMapCalculator::loadFromDefaults() {
    auto& d = skyvelaUserDefaults();
    setCameraFromDefaults();
    const float f = d.floatForKey(kPlannerCalcFocalLength);
    const float t1 = d.floatForKey(kPlannerCalcTeleconverter);
    const float t2 = d.floatForKey(kPlannerCalcTeleconverter2);
    const float distance = d.floatForKey(kPlannerCalcFocusDistance);
    if (!fov_) fov_ = std::make_shared<Fov>();
    if (camera_) {
        fov_->setSensorWidth(camera_->sensorSize().width());
        fov_->setSensorHeight(camera_->sensorSize().height());
    }
    // A camera with a fixed lens overrides the stored focal length and sets both teleconverters to
    // 1. The stored values stay untouched in the defaults, ready for a camera with interchangeable
    // lenses.
    if (camera_ && camera_->fixedFocalLength() > 0) {
        fov_->setFocalLength(camera_->fixedFocalLength() / 1000.0f);
        fov_->setTeleconverter1(1);
        fov_->setTeleconverter2(1);
    } else {
        // The stored value is in millimetres: 35 becomes 0.035 for the Fov. Zero, negative and
        // non-finite values give way to the default.
        const float mm = (f > 0 && std::isfinite(f)) ? f : kDefaultFocalLengthMm;
        fov_->setFocalLength(mm / 1000.0f);
        fov_->setTeleconverter1(t1);
        fov_->setTeleconverter2(t2);
    }
    // Zero stands for "nothing stored" here, because that is what a missing float key reads as.
    fov_->setSubjectDistance((distance != 0 && std::isfinite(distance)) ? distance : kDefaultFocusDistance);
    fov_->setIsPortrait(d.boolForKey(kPlannerCalcOrientation));
    currentAzimuth_ = finiteOr(d.floatForKey(kPlannerCalcAzimuth), 0);
    lockFocalLength_ = d.boolForKey(kPlannerCalcLockFocalLength);
    focusDistanceType_ = focusDistanceTypeFromStored(d.integerForKey(kPlannerCalcFocusDistanceType));
    autoLinkAzimuthWithBlackPin_ = d.boolForKey(kPlannerCalcAutolinkAzimuth);
}

// Loads a plan's settings, with the user defaults filling gaps. Plan values are treated as
// untrusted input: they go through number() or a range check before they reach the Fov. Nothing is
// recalculated here, so callers follow up with updateFovFromCamera().
void FovMapCalculator::loadFromJson(const std::optional<platform::Json>& settings) {
    if (!settings) {
        loadFromDefaults();
        return;
    }
    auto& d = skyvelaUserDefaults();
    camera_.reset();
    // The upper bound of 2^31 keeps the cast to an integer well defined. toJson() writes -1 for
    // "no camera", which fails the test for a positive id and so leads to the camera from the
    // defaults.
    if (const auto id = number(settings, "camera"); id && *id > 0 && *id < 2147483648.0)
        camera_ = StoreCameraSource::cameraWithId(platform::PlistValue(static_cast<long long>(*id)), contexts_);
    if (!camera_) setCameraFromDefaults();

    using R = PlanSettingRange;
    const auto t1 = static_cast<float>(planSettingOr(settings, "teleconverter", R::kMinTeleconverter, R::kMaxTeleconverter, kPlannerCalcTeleconverter, 1));
    const auto t2 = static_cast<float>(planSettingOr(settings, "teleconverter2", R::kMinTeleconverter, R::kMaxTeleconverter, kPlannerCalcTeleconverter2, 1));
    auto focalMm = static_cast<float>(planSettingOr(settings, "focalLength", R::kMinFocalLength, R::kMaxFocalLength, kPlannerCalcFocalLength, kDefaultFocalLengthMm));
    if (!fov_) fov_ = std::make_shared<Fov>();
    fov_->setTeleconverter1(t1);
    fov_->setTeleconverter2(t2);
    // Comes after the plan's values have been applied, so a fixed lens wins over what the plan
    // says about focal length and teleconverters.
    if (camera_ && camera_->fixedFocalLength() > 0) {
        fov_->setTeleconverter1(1);
        fov_->setTeleconverter2(1);
        focalMm = camera_->fixedFocalLength();
    }
    if (camera_) {
        fov_->setSensorWidth(camera_->sensorSize().width());
        fov_->setSensorHeight(camera_->sensorSize().height());
    }
    fov_->setFocalLength(focalMm > 0 && std::isfinite(focalMm) ? focalMm / 1000.0f : kDefaultFocalLengthMm / 1000.0f);
    fov_->setSubjectDistance(0);
    // Portrait needs a number above 0; a missing or unreadable value means landscape. This matches
    // the 1 and 0 that toJson() writes.
    fov_->setIsPortrait(number(settings, "orientation").value_or(0) > 0);
    currentAzimuth_ = static_cast<float>(planSettingOr(settings, "azimuth", R::kMinAzimuth, R::kMaxAzimuth, kPlannerCalcAzimuth, 0));
    // The type goes through the same mapping as a stored one, so a plan with focusType 7 ends up
    // as BlackPin. The upper limit keeps the cast to an integer in range.
    if (const auto type = planSettingInRange(settings, "focusType", 0, 1e6))
        focusDistanceType_ = focusDistanceTypeFromStored(static_cast<long long>(*type));
    else
        focusDistanceType_ = focusDistanceTypeFromStored(d.integerForKey(kPlannerCalcFocusDistanceType));
    if (const auto distance = planSettingInRange(settings, "focusDistance", R::kMinFocusDistance, R::kMaxFocusDistance)) {
        fov_->setSubjectDistance(static_cast<float>(*distance));
    } else {
        const float stored = d.floatForKey(kPlannerCalcFocusDistance);
        // The comparisons also reject NaN, as both are false for it, so no separate finite check
        // is needed.
        fov_->setSubjectDistance((stored > 0 && stored <= R::kMaxFocusDistance) ? stored : kDefaultFocusDistance);
    }
    lockFocalLength_ = d.boolForKey(kPlannerCalcLockFocalLength);
    // Both the plan and the user's own setting must be on for the link to be active. A plan with 1
    // is thus still unlinked for a user who has switched the link off.
    autoLinkAzimuthWithBlackPin_ = number(settings, "autoAlignWithBlackPin").value_or(0) > 0 && d.boolForKey(kPlannerCalcAutolinkAzimuth);
}

// Changes the tool's camera without writing the defaults; writeCameraKeys() does that when
// saveDefaults() runs. An empty optional is accepted and leads refreshView() to disable the bar.
void FovMapCalculator::setCamera(std::optional<AbstractCamera> camera) {
    camera_ = std::move(camera);
    updateFovFromCamera();
}

// Applies the camera to the Fov before calculating, because the angles depend on the sensor.
// Without a usable camera the calculation is skipped, but the refresh still runs so that the
// overlay gets hidden.
void FovMapCalculator::updateFovFromCamera() {
    if (!fov_) return;
    if (camera_) applyCamera(*fov_, *camera_);
    if (hasUsableCamera()) fov_->calculateFOVValues();
    refreshView();
}

// Takes the focal length in metres and stores it in millimetres, so 0.085 is saved as 85. The
// defaults are written even when no Fov exists yet. The view isn't refreshed here; that is left to
// the caller.
void FovMapCalculator::changeFocalLength(float focalLength, float teleconverter1, float teleconverter2) {
    auto& d = skyvelaUserDefaults();
    d.setFloat(finiteOr(focalLength * 1000.0f, kDefaultFocalLengthMm), kPlannerCalcFocalLength);
    d.setFloat(finiteOr(teleconverter1, 1), kPlannerCalcTeleconverter);
    d.setFloat(finiteOr(teleconverter2, 1), kPlannerCalcTeleconverter2);
    d.synchronize();
    if (!fov_) return;
    fov_->setFocalLength(focalLength);
    fov_->setTeleconverter1(teleconverter1);
    fov_->setTeleconverter2(teleconverter2);
    fov_->calculateFOVValues();
}

// Saves the distance and recalculates, leaving the refresh to the caller. The finite check covers
// just the stored value, so callers must pass a finite distance, as the Fov receives it unchanged.
void FovMapCalculator::changeFocusDistance(float distance) {
    auto& d = skyvelaUserDefaults();
    d.setFloat(finiteOr(distance, kDefaultFocusDistance), kPlannerCalcFocusDistance);
    d.synchronize();
    if (!fov_) return;
    fov_->setSubjectDistance(distance);
    fov_->calculateFOVValues();
}

bool FovMapCalculator::isBlackPinVisible() const { return plannerManager_ && plannerManager_->IsBlackPinVisible(); }

// Keeps the distance equal to the gap between the pins while the type is BlackPin; other types
// return early and keep their distance. It does nothing while a plan is loading, when the pins may
// not be in place yet.
void FovMapCalculator::updateFocusDistance() {
    if (!plannerManager_ || !fov_ || plannerManager_->isLoadingPlan()) return;
    if (focusDistanceType_ != FocusDistanceType::BlackPin) return;
    if (isBlackPinVisible()) {
        const float distance = plannerManager_->pin2pinDistance();
        // A zero distance, as when both pins lie on the same spot, is ignored and the previous
        // distance stays in use.
        if (distance > 0 && std::isfinite(distance)) changeFocusDistance(distance);
        refreshFocusDistanceButton();
    } else {
        // With no black pin to measure to, the type falls back to Custom and the last distance is
        // kept. The change is saved at once, so the next load doesn't start from BlackPin again.
        focusDistanceType_ = FocusDistanceType::Custom;
        auto& d = skyvelaUserDefaults();
        d.setInteger(0, kPlannerCalcFocusDistanceType);
        d.synchronize();
    }
    if (fov_->subjectDistance() == 0) changeFocusDistance(kDefaultFocusDistance);
}

// ---- Bar -------------------------------------------------------------------------------------

void FovMapCalculator::refreshCameraButtons() {
    if (auto b = barButton(CameraButton)) b->setValue(camera_ && camera_->model() ? *camera_->model() : "");
    if (auto b = barButton(FocalLengthButton)) {
        // Shows the effective focal length, not the lens value: a 200 mm lens with a combined
        // factor of 1.4 reads as 280 mm.
        if (fov_) b->setValue(CameraValuesFormatter().formatFocalLength(fov_->focalLength() * fov_->teleconverter()));
        // A fixed lens leaves nothing to edit, so its button is disabled; with no camera the
        // button stays enabled.
        b->setButtonEnabled(!camera_ || camera_->fixedFocalLength() == 0);
    }
}

void FovMapCalculator::refreshFocusDistanceButton() {
    auto b = barButton(FocusDistanceButton);
    if (!b || !fov_) return;
    float distance = fov_->subjectDistance();
    // The Fov keeps metres and just this local copy is converted for display: 10 m becomes 32.8084
    // ft. Writing the result back would change the calculation.
    if (DistanceUnitsManager::sharedInstance().currentUnits() != 0) distance *= 3.28084f;
    b->setValue(NSNumberWithDistanceUnit::numberWithFloat(distance).formattedValueWithNumberOfDecimals(1, 1));
}

void FovMapCalculator::refreshOrientationButton() {
    auto b = barButton(OrientationButton);
    if (!b || !fov_) return;
    const bool portrait = fov_->isPortrait();
    b->setValue(platform::localizedString(portrait ? "portrait" : "landscape", "Calculators"));
    b->setImageWithNamed(portrait ? "iconMapPortrait" : "iconMapLandscape");
}

void FovMapCalculator::refreshAzimuthButton() {
    auto b = barButton(AzimuthButton);
    if (!b) return;
    double shown = currentAzimuth_;
    // currentAzimuth_ itself is left alone; the planner's azimuth manager converts a copy for
    // display. Calculations and saves therefore must not read the number shown on the button.
    if (plannerManager_) shown = plannerManager_->getAzimuthManager().azimuthForAzimuthWithTrueNorth(currentAzimuth_);
    b->setValue(numberFormatter_.stringFromNumber(shown) + "°");
}

void FovMapCalculator::refreshBar() {
    refreshCameraButtons();
    refreshFocusDistanceButton();
    refreshOrientationButton();
    refreshAzimuthButton();
}

// Pushes the tool's state to the overlay and the bar. It ends early without an overlay or a usable
// camera, so refreshBar() isn't reached in those cases and callers needing current button values
// then must call it themselves.
void FovMapCalculator::refreshView() {
    auto* view = fovView();
    if (!view) return;
    // Without a camera there is no sensor to calculate with: the bar says so and nothing is drawn.
    const bool usable = hasUsableCamera();
    if (auto bar = mapCalculatorBar()) {
        if (!usable) {
            bar->setDisableText(platform::localizedString("calculator_no_camera", "Calculators"));
            bar->setIsBarEnabled(false);
        } else if (!bar->isBarEnabled()) {
            bar->setIsBarEnabled(true);
        }
    }
    view->setHidden(!usable);
    if (!usable) return;
    view->setFov(fov_);
    view->setCurrentAzimuth(currentAzimuth_);
    // A fixed lens locks the focal length even when the user's own lock is off. lockFocalLength_
    // isn't changed by this, so the user's choice returns with the next camera.
    const bool focalLock = lockFocalLength_ || (camera_ && camera_->fixedFocalLength() > 0);
    view->setLockFocalLength(focalLock);
    if (focalLock) {
        view->leftHandle()->setHidden(true);
        view->rightHandle()->setHidden(true);
    }
    // The link counts as a lock only while the black pin is visible; otherwise the azimuth can
    // still be dragged although the setting is on.
    const bool azimuthLock = isBlackPinVisible() && autoLinkAzimuthWithBlackPin_;
    view->setLockAzimuth(azimuthLock);
    if (azimuthLock) view->centerHandle()->setHidden(true);
    // The locks and values above must be set before the handles are laid out and the overlay
    // redrawn, since both work from them.
    view->setNeedsLayout();
    view->layoutHandles();
    view->setNeedsDisplay();
    refreshBar();
}

// ---- Taps and popovers -------------------------------------------------------------------------

void FovMapCalculator::present(const std::shared_ptr<platform::ViewController>& vc, const std::shared_ptr<platform::View>& sender) {
    if (auto d = delegate()) d->showCalculatorViewController(vc, sender);
}

// Orientation is switched directly by the tap, while the other buttons open a popover anchored to
// the tapped one. The default case serves the azimuth button.
void FovMapCalculator::didTapBarButton(MapCalculatorButton& button) {
    const auto sender = barButton(button.buttonId());
    switch (button.buttonId()) {
        case CameraButton: showCameraPicker(sender); break;
        case FocalLengthButton: showFocalLengthInput(sender); break;
        case FocusDistanceButton: showFocusDistanceInput(sender); break;
        case OrientationButton: toggleOrientation(); break;
        default: showAzimuthInput(sender); break;
    }
}

void FovMapCalculator::didTapResultsButton(MapCalculatorResultsButton& button) {
    auto screen = fovResultsScreen(fov_, platform::localizedString("menu_qubos_fov_classic_title", "Common"));
    screen->setPreferredContentSize({0, 600});
    // There is no sender to anchor to, so the delegate gets null and has to present the screen
    // without one.
    present(screen, nullptr);
}

namespace {
// Passes the camera picker's answer (the chosen camera's identifier) on.
struct CameraPickerAnswer : CheckmarkTableViewControllerDelegate {
    std::function<void(const platform::PlistValue&)> answer;
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // an unexpected answer is dropped.
    void tableViewDidSelectValue(platform::TableView&, const std::any& value) override {
        if (const auto* id = std::any_cast<platform::PlistValue>(&value); id && answer) answer(*id);
    }
};
}  // namespace

void FovMapCalculator::showCameraPicker(const std::shared_ptr<platform::View>& sender) {
    auto picker = calculatorScreenWithClassName("CameraSettingsViewController", "");
    if (auto list = std::dynamic_pointer_cast<CheckmarkTableViewController>(picker)) {
        auto answer = std::make_shared<CameraPickerAnswer>();
        // The tool keeps the answer object in cameraPickerAnswer_, so a strong pointer to the tool
        // inside the callback would form a cycle and keep both alive. If the tool or the picker is
        // gone by the time of the answer, nothing happens.
        std::weak_ptr<FovMapCalculator> weak = std::dynamic_pointer_cast<FovMapCalculator>(shared_from_this());
        std::weak_ptr<platform::ViewController> weakPicker = picker;
        answer->answer = [weak, weakPicker](const platform::PlistValue& id) {
            auto self = weak.lock();
            auto shown = weakPicker.lock();
            if (self && shown) self->cameraPickerDidSelectValue(id, shown);
        };
        cameraPickerAnswer_ = answer;
        list->setDelegate(answer);
    }
    present(picker, sender);
}

// An identifier that finds no camera leaves the current camera in place and the picker open.
// Otherwise the new camera is applied before the picker is dismissed.
void FovMapCalculator::cameraPickerDidSelectValue(const platform::PlistValue& cameraIdOrModel,
                                                  const std::shared_ptr<platform::ViewController>& picker) {
    auto camera = StoreCameraSource::cameraWithId(cameraIdOrModel, contexts_);
    if (!camera) return;
    setCamera(std::move(camera));
    if (auto d = delegate()) d->dismissCalculatorViewController(picker);
}

// When explainFixedFocalLength() returns true the tap is finished and no popover opens. Without a
// camera the crop factor is passed as 1, which leaves focal lengths unscaled.
void FovMapCalculator::showFocalLengthInput(const std::shared_ptr<platform::View>& sender) {
    if (explainFixedFocalLength(camera_) || !fov_) return;
    auto popover = FocalLengthInputViewController::create(
        platform::localizedString("focal_length", "Calculators"), fov_->focalLength(), fov_->teleconverter1(),
        fov_->teleconverter2(), camera_ ? camera_->cropFactor() : 1.0f,
        static_cast<int>(skyvelaUserDefaults().integerForKey(kGlobalFocalLengthType)), true, lockFocalLength_);
    popover->setDelegate(std::dynamic_pointer_cast<CalculatorInputValueViewControllerDelegate>(shared_from_this()));
    present(popover, sender);
}

void FovMapCalculator::showFocusDistanceInput(const std::shared_ptr<platform::View>& sender) {
    if (!fov_) return;
    auto popover = FocusDistanceInputViewController::create(platform::localizedString("focus_distance", "Calculators"),
                                                            fov_->subjectDistance(), static_cast<int>(focusDistanceType_),
                                                            canSelectHyperfocal());
    popover->setDelegate(std::dynamic_pointer_cast<CalculatorInputValueViewControllerDelegate>(shared_from_this()));
    present(popover, sender);
}

// Unlike the focal length and distance inputs, this one needs no Fov, because the azimuth lives in
// the tool. The angle passed is the internal one, not the converted one from the button.
void FovMapCalculator::showAzimuthInput(const std::shared_ptr<platform::View>& sender) {
    auto popover = PlannerAzimuthInputViewController::initWithFieldTitle(
        platform::localizedString("ephemeris_azimuth", "Ephemeris"), currentAzimuth_, isBlackPinVisible(),
        autoLinkAzimuthWithBlackPin_);
    popover->setDelegate(std::dynamic_pointer_cast<CalculatorInputValueViewControllerDelegate>(shared_from_this()));
    present(popover, sender);
}

// The new orientation is saved at once, then the camera is applied again and the angles are
// recalculated for the turned frame.
void FovMapCalculator::toggleOrientation() {
    if (!fov_) return;
    fov_->setIsPortrait(!fov_->isPortrait());
    auto& d = skyvelaUserDefaults();
    d.setBool(fov_->isPortrait(), kPlannerCalcOrientation);
    d.synchronize();
    updateFovFromCamera();
}

// The popover's concrete type decides which settings are taken over; an unknown type changes
// nothing. Values are checked before use, so an empty or invalid entry keeps the previous number
// while the popover's other choices still apply.
void FovMapCalculator::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    auto& d = skyvelaUserDefaults();
    if (auto* focal = dynamic_cast<FocalLengthInputViewController*>(&popover)) {
        d.setInteger(focal->focalLengthType(), kGlobalFocalLengthType);
        d.synchronize();
        if (focal->focalLength() > 0 && std::isfinite(focal->focalLength()))
            changeFocalLength(focal->focalLength(), focal->teleconverter1(), focal->teleconverter2());
        lockFocalLength_ = focal->lockFocalLength();
        d.setBool(lockFocalLength_, kPlannerCalcLockFocalLength);
        d.synchronize();
        refreshView();
    } else if (auto* azimuth = dynamic_cast<PlannerAzimuthInputViewController*>(&popover)) {
        autoLinkAzimuthWithBlackPin_ = azimuth->autoAlignWithBlackPin();
        // The align row answers with its own flag; a typed angle (-1 included) is an azimuth.
        if (!azimuth->didChooseAlign() && std::isfinite(azimuth->angle())) currentAzimuth_ = azimuth->angle();
        // Runs after the typed angle is taken and before the save, so with the link on and the pin
        // visible the pin's direction replaces the typed angle and is what gets stored.
        if (isBlackPinVisible() && (azimuth->didChooseAlign() || autoLinkAzimuthWithBlackPin_)) alignWithBlackPin();
        d.setFloat(currentAzimuth_, kPlannerCalcAzimuth);
        d.setBool(autoLinkAzimuthWithBlackPin_, kPlannerCalcAutolinkAzimuth);
        d.synchronize();
        refreshView();
    } else if (auto* focus = dynamic_cast<FocusDistanceInputViewController*>(&popover)) {
        d.setInteger(focus->focusDistanceType(), kPlannerCalcFocusDistanceType);
        d.synchronize();
        focusDistanceType_ = focusDistanceTypeFromStored(focus->focusDistanceType());
        // The entered distance counts just for Custom. For BlackPin the call to
        // updateFocusDistance() below measures the pins instead, or falls back to Custom when the
        // black pin is hidden, so the type must already be set by then.
        if (focus->distance() > 0 && std::isfinite(focus->distance()) && focusDistanceType_ == FocusDistanceType::Custom)
            changeFocusDistance(focus->distance());
        updateFocusDistance();
        refreshView();
    }
}

// Sets the azimuth from the red pin to the black one, measured on screen and corrected by the
// map's rotation. The result stays in memory; callers pass it to the overlay or the defaults.
void FovMapCalculator::alignWithBlackPin() {
    if (!mapView_ || !plannerManager_) return;
    const auto red = mapView_->convertCoordinateToPointToMapView(plannerManager_->redPinCoordinate(), *mapView_);
    const auto black = mapView_->convertCoordinateToPointToMapView(plannerManager_->blackPinCoordinate(), *mapView_);
    const double dx = black.x - red.x, dy = black.y - red.y;
    // Pins on the same point have no direction, so the previous azimuth is kept.
    if (dx == 0 && dy == 0) return;
    // Screen y grows downwards, hence -dy, and dx comes first so that 0 is up and angles grow
    // clockwise. A black pin straight to the right gives atan2(10, 0), or 90 degrees. With the map
    // rotated by 300 that makes 390, which is brought back to 30 below.
    double azimuth = mapView_->getMapRotation() + std::atan2(dx, -dy) * 180.0 / kPi;
    if (azimuth < 0)
        azimuth += 360;
    else if (azimuth > 360)
        azimuth -= 360;
    currentAzimuth_ = static_cast<float>(azimuth);
}

// ---- Drags and saves ---------------------------------------------------------------------------

void FovMapCalculator::didChangeFovWithFov(Fov& fov) {
    if (auto* view = fovView()) currentAzimuth_ = view->currentAzimuth();
    refreshBar();
    scheduleSaveOnFovChange();
}

void FovMapCalculator::scheduleSaveOnFovChange() {
    auto& loop = platform::RunLoop::main();
    // Cancelling the pending save first restarts the delay, so a drag with many changes ends in
    // one write after it has been quiet for kSaveDelay.
    loop.cancelPerforms(this);
    std::weak_ptr<MapCalculator> weak = weak_from_this();
    loop.performAfterDelay(this, kSaveDelay, [weak] {
        if (auto tool = std::dynamic_pointer_cast<FovMapCalculator>(weak.lock())) tool->saveDefaultsOnFovChange();
    });
}

// Writes the values a drag can affect plus the focus type, and leaves the remaining keys to
// saveDefaults().
void FovMapCalculator::saveDefaultsOnFovChange() {
    if (!fov_) return;
    auto& d = skyvelaUserDefaults();
    d.setFloat(finiteOr(fov_->focalLength() * 1000.0f, kDefaultFocalLengthMm), kPlannerCalcFocalLength);
    d.setFloat(finiteOr(currentAzimuth_, 0), kPlannerCalcAzimuth);
    d.setInteger(static_cast<long>(focusDistanceType_), kPlannerCalcFocusDistanceType);
    d.synchronize();
}

void FovMapCalculator::writeCameraKeys() {
    auto& d = skyvelaUserDefaults();
    // The identifier and its model always travel together.
    if (camera_) {
        d.setObject(camera_->cameraId(), kUserDefaultsCamera);
        d.setObject(platform::PlistValue(camera_->modelString()), kUserDefaultsCameraModel);
    } else {
        d.removeObjectForKey(kUserDefaultsCamera);
        d.removeObjectForKey(kUserDefaultsCameraModel);
    }
}

// Writes the whole state, in contrast to the short save after a drag. Without a Fov the lens,
// orientation and distance keys keep their earlier values instead of being overwritten with
// defaults.
void FovMapCalculator::saveDefaults() {
    auto& d = skyvelaUserDefaults();
    writeCameraKeys();
    if (fov_) {
        d.setFloat(finiteOr(fov_->focalLength() * 1000.0f, kDefaultFocalLengthMm), kPlannerCalcFocalLength);
        d.setFloat(finiteOr(fov_->teleconverter1(), 1), kPlannerCalcTeleconverter);
        d.setFloat(finiteOr(fov_->teleconverter2(), 1), kPlannerCalcTeleconverter2);
        d.setBool(fov_->isPortrait(), kPlannerCalcOrientation);
        d.setFloat(finiteOr(fov_->subjectDistance(), kDefaultFocusDistance), kPlannerCalcFocusDistance);
    }
    d.setFloat(finiteOr(currentAzimuth_, 0), kPlannerCalcAzimuth);
    d.setInteger(static_cast<long>(focusDistanceType_), kPlannerCalcFocusDistanceType);
    d.setBool(lockFocalLength_, kPlannerCalcLockFocalLength);
    d.setBool(autoLinkAzimuthWithBlackPin_, kPlannerCalcAutolinkAzimuth);
    d.synchronize();
}

// Produces the keys that loadFromJson() reads, with the focal length in millimetres and flags as 1
// or 0. Non-finite numbers are replaced, as JSON has no way to write them.
platform::Json FovMapCalculator::toJson() {
    auto json = platform::Json::object();
    // Stays -1 when there is no camera or its identifier isn't a number. A Real identifier is
    // accepted if finite and below 2^31 in size, which keeps the cast defined; 12.0 is written as
    // 12.
    long cameraId = -1;
    if (camera_) {
        const auto& id = camera_->cameraId();
        if (id.type() == platform::PlistValue::Type::Integer)
            cameraId = static_cast<long>(id.integerValue());
        else if (id.type() == platform::PlistValue::Type::Real && std::isfinite(id.doubleValue()) &&
                 std::fabs(id.doubleValue()) < 2147483648.0)
            cameraId = static_cast<long>(id.doubleValue());
    }
    json.set("camera", cameraId);
    const float focal = fov_ ? fov_->focalLength() : kDefaultFocalLengthMm / 1000.0f;
    json.set("focalLength", static_cast<double>(finiteOr(focal * 1000.0f, kDefaultFocalLengthMm)));
    json.set("teleconverter", static_cast<double>(finiteOr(fov_ ? fov_->teleconverter1() : 1, 1)));
    json.set("teleconverter2", static_cast<double>(finiteOr(fov_ ? fov_->teleconverter2() : 1, 1)));
    json.set("orientation", fov_ && fov_->isPortrait() ? 1 : 0);
    json.set("azimuth", static_cast<double>(finiteOr(currentAzimuth_, 0)));
    json.set("focusType", static_cast<long>(focusDistanceType_));
    json.set("focusDistance", static_cast<double>(finiteOr(fov_ ? fov_->subjectDistance() : kDefaultFocusDistance, kDefaultFocusDistance)));
    json.set("autoAlignWithBlackPin", autoLinkAzimuthWithBlackPin_ ? 1 : 0);
    return json;
}

// ---- Reports -----------------------------------------------------------------------------------

void FovMapCalculator::reload(const std::optional<platform::Json>& settings) {
    loadFromJson(settings);
    updateFovFromCamera();
    // Needed besides the refresh inside updateFovFromCamera(), which stops before the bar when no
    // usable camera or overlay exists.
    refreshBar();
}

// Moving the map shifts where the pins appear on screen but not the settings, so a new layout and
// redraw are enough and nothing is recalculated.
void FovMapCalculator::mapDidMove(MapView* mapView) {
    if (!mapView) return;
    if (auto* view = fovView()) {
        view->layoutHandles();
        view->setNeedsDisplay();
    }
}

// The red pin is one end of both the distance and the azimuth, so both may change. The distance is
// updated first so that the Fov handed to the overlay below is already recalculated.
void FovMapCalculator::didMoveRedPin(MapPinView& pin) {
    updateFocusDistance();
    auto* view = fovView();
    if (isBlackPinVisible() && autoLinkAzimuthWithBlackPin_) {
        alignWithBlackPin();
        if (view) view->setCurrentAzimuth(currentAzimuth_);
    }
    if (view) {
        view->layoutHandles();
        view->setFov(fov_);
        view->setNeedsDisplay();
    }
    refreshAzimuthButton();
}

void FovMapCalculator::didMoveBlackPin(MapPinView& pin) {
    updateFocusDistance();
    auto* view = fovView();
    // Placing the black pin may be what activates the link, so the lock is set and the centre
    // handle hidden here too, which moving the red pin doesn't need to do.
    if (autoLinkAzimuthWithBlackPin_) {
        alignWithBlackPin();
        if (view) {
            view->setLockAzimuth(true);
            view->centerHandle()->setHidden(true);
            view->setCurrentAzimuth(currentAzimuth_);
        }
    }
    if (view) {
        view->layoutHandles();
        view->setFov(fov_);
        view->setNeedsDisplay();
    }
    refreshAzimuthButton();
}

// Makes the azimuth draggable again without clearing autoLinkAzimuthWithBlackPin_, so a black pin
// placed later locks it once more through didMoveBlackPin().
void FovMapCalculator::didRemoveBlackPin() {
    auto* view = fovView();
    if (!view) return;
    view->setLockAzimuth(false);
    view->centerHandle()->setHidden(false);
    view->layoutHandles();
    view->setNeedsDisplay();
}

}  // namespace skyvela
