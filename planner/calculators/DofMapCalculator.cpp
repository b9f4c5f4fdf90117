/*
 * Extends the field-of-view tool with a depth-of-field model, dof_, that mirrors the lens and
 * focus distance held in fov_. The overrides that change the lens or focus let the base class
 * update fov_ first, then copy the result into dof_ and recalculate. When the focus type is
 * Hyperfocal, a change of lens, aperture or camera also runs updateFocusDistance, which moves the
 * focus to the new hyperfocal distance. The view shows new limits only after setDof, since that
 * call places the marks.
 */
#include "planner/calculators/DofMapCalculator.h"

#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/ApertureManager.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

const char* const kPlannerCalcAperture = "planner_calc_aperture";

std::shared_ptr<DofMapCalculator> DofMapCalculator::initWithMapView(std::shared_ptr<MapView> mapView,
                                                                    std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
                                                                    std::shared_ptr<const SVManagedObjectContexts> contexts,
                                                                    const std::optional<platform::Json>& settings) {
    // Creation takes two steps because createCalculatorView and showApertureInput use
    // shared_from_this, which works only once a shared_ptr owns the tool.
    auto tool = MapCalculator::make<DofMapCalculator>(std::move(mapView), std::move(plannerManager), std::move(contexts));
    tool->finishCreation(settings);
    return tool;
}

std::vector<std::shared_ptr<MapCalculatorButton>> DofMapCalculator::makeBarButtons() {
    return {MapCalculatorButton::create(CameraButton, "iconMapCamera"),
            MapCalculatorButton::create(FocalLengthButton, "iconFocalLength"),
            MapCalculatorButton::create(ApertureButton, "iconAperture"),
            MapCalculatorButton::create(FocusDistanceButton, "iconSubjectDistance"),
            MapCalculatorButton::create(OrientationButton, "iconMapLandscape"),
            MapCalculatorButton::create(AzimuthButton, "iconMapAzimuth")};
}

std::shared_ptr<MapCalculatorView> DofMapCalculator::createCalculatorView() {
    auto view = DofMapCalculatorView::create({});
    view->setDelegate(std::dynamic_pointer_cast<FovMapCalculatorViewDelegate>(shared_from_this()));
    view->setMapView(mapView_);
    view->setPlannerManager(plannerManager_);
    return view;
}

// ---- Model -----------------------------------------------------------------------------------

float DofMapCalculator::startingFNumber(float stored) const {
    if (camera_ && camera_->fixedAperture() > 0) return camera_->fixedAperture();
    return (stored > 0 && std::isfinite(stored)) ? stored : kDefaultFNumber;
}

// Without a camera nothing is written, so the circle of confusion set by buildDof stands.
void DofMapCalculator::copyCameraIntoDof() {
    if (!dof_) return;
    if (camera_) {
        dof_->setCircleOfConfusion(camera_->coc());
        dof_->setIsFixedAperture(camera_->fixedAperture() > 0);
        dof_->setIsFixedFocalLength(camera_->fixedFocalLength() > 0);
    }
}

// Needs fov_, so the base class must have loaded its settings before. An existing dof_ is updated
// in place rather than replaced, so whoever shares the pointer, such as the view, keeps seeing the
// current model.
void DofMapCalculator::buildDof(float fnumber) {
    if (!fov_) return;
    const auto aperture = ApertureManager::sharedInstance().apertureForStop(fnumber);
    const float coc = camera_ ? camera_->coc() : 0.03f;
    if (dof_) {
        dof_->setFocalLength(fov_->focalLength());
        dof_->setAperture(aperture);
        dof_->setTeleconverter1(fov_->teleconverter1());
        dof_->setTeleconverter2(fov_->teleconverter2());
        dof_->setSubjectDistance(fov_->subjectDistance());
        dof_->setCircleOfConfusion(coc);
    } else {
        dof_ = std::make_shared<Dof>(fov_->focalLength(), aperture, fov_->subjectDistance(), fov_->teleconverter1(),
                                     fov_->teleconverter2(), coc);
    }
    // The fixed-aperture and fixed-focal-length flags are not set above, for a new model or an old
    // one; they come from here and must be in place before the calculation.
    copyCameraIntoDof();
    dof_->calculateDOFValues();
}

void DofMapCalculator::loadFromDefaults() {
    // The base class goes first: startingFNumber reads camera_ and buildDof reads fov_.
    FovMapCalculator::loadFromDefaults();
    buildDof(startingFNumber(skyvelaUserDefaults().floatForKey(kPlannerCalcAperture)));
}

void DofMapCalculator::loadFromJson(const std::optional<platform::Json>& settings) {
    if (!settings) {
        loadFromDefaults();
        return;
    }
    FovMapCalculator::loadFromJson(settings);
    // The setting is the starting point and the plan's value overrides it. With a plan aperture of
    // 0, stored becomes 0 and startingFNumber turns it into 8, unless the camera has a fixed
    // aperture, which wins over both.
    float stored = skyvelaUserDefaults().floatForKey(kPlannerCalcAperture);
    // A plan's aperture of 0 starts at f/8, as a fresh setting does; other values out of range keep the setting.
    if (const auto raw = settings->numberForKey("aperture"); raw && *raw == 0)
        stored = 0;
    else if (const auto n = planSettingInRange(settings, "aperture", PlanSettingRange::kMinAperture, PlanSettingRange::kMaxAperture))
        stored = static_cast<float>(*n);
    buildDof(startingFNumber(stored));
}

void DofMapCalculator::updateFovFromCamera() {
    FovMapCalculator::updateFovFromCamera();
    if (!dof_ || !fov_) return;
    // Only a fixed aperture replaces the current one; with any other camera the chosen f-number is
    // kept.
    if (camera_ && camera_->fixedAperture() > 0)
        dof_->setAperture(ApertureManager::sharedInstance().apertureForStop(camera_->fixedAperture()));
    dof_->setFocalLength(fov_->focalLength());
    copyCameraIntoDof();
    dof_->calculateDOFValues();
    // The hyperfocal distance depends on the focal length, aperture and circle of confusion, each
    // of which may just have changed, so the focus has to follow before the view is refreshed.
    if (focusDistanceType_ == FocusDistanceType::Hyperfocal) updateFocusDistance();
    refreshView();
}

void DofMapCalculator::changeFocalLength(float focalLength, float teleconverter1, float teleconverter2) {
    FovMapCalculator::changeFocalLength(focalLength, teleconverter1, teleconverter2);
    if (!dof_ || !fov_) return;
    // The values are read back from fov_ rather than taken from the arguments, so both models hold
    // the same lens even if the base class adjusts what it was given.
    dof_->setFocalLength(fov_->focalLength());
    dof_->setTeleconverter1(fov_->teleconverter1());
    dof_->setTeleconverter2(fov_->teleconverter2());
    dof_->calculateDOFValues();
    if (focusDistanceType_ == FocusDistanceType::Hyperfocal) updateFocusDistance();
}

// Does not follow the hyperfocal distance, even in that mode: updateFocusDistance calls this
// method to set it, and a call back would recurse.
void DofMapCalculator::changeFocusDistance(float distance) {
    FovMapCalculator::changeFocusDistance(distance);
    if (!dof_ || !fov_) return;
    dof_->setSubjectDistance(fov_->subjectDistance());
    dof_->calculateDOFValues();
}

void DofMapCalculator::updateFocusDistance() {
    // While a plan is loading the focus stays as it is, in both modes.
    if (!plannerManager_ || !dof_ || !fov_ || plannerManager_->isLoadingPlan()) return;
    if (focusDistanceType_ == FocusDistanceType::Hyperfocal) {
        // Recalculated first so that hyperfocal() belongs to the current lens and aperture. A
        // result that is zero, negative or not finite leaves the focus distance unchanged.
        dof_->calculateDOFValues();
        if (std::isfinite(dof_->hyperfocal()) && dof_->hyperfocal() > 0) changeFocusDistance(dof_->hyperfocal());
    } else {
        FovMapCalculator::updateFocusDistance();
    }
    // Covers the other branch as well, where the base class decides the distance; the limits are
    // then computed from what fov_ really holds.
    dof_->setSubjectDistance(fov_->subjectDistance());
    dof_->calculateDOFValues();
    if (auto* view = dofView()) view->setDof(dof_);
}

// The setting is written before the check for dof_, so the choice is kept even without a model.
// Outside hyperfocal mode the view is not touched here; the caller follows with refreshView.
void DofMapCalculator::setAperture(const Aperture& aperture) {
    auto& d = skyvelaUserDefaults();
    d.setDouble(aperture.fstop(), kPlannerCalcAperture);
    d.synchronize();
    if (!dof_) return;
    dof_->setAperture(aperture);
    dof_->calculateDOFValues();
    if (focusDistanceType_ == FocusDistanceType::Hyperfocal) updateFocusDistance();
}

// ---- Bar and view ------------------------------------------------------------------------------

void DofMapCalculator::refreshApertureButton() {
    auto b = barButton(ApertureButton);
    if (!b) return;
    if (dof_) b->setValue(CameraValuesFormatter().formatAperture(static_cast<float>(dof_->aperture().fstop())));
    // Enabled without a camera or when the camera's fixed aperture is 0, which means that it can
    // be changed.
    b->setButtonEnabled(!camera_ || camera_->fixedAperture() == 0);
}

void DofMapCalculator::refreshCameraButtons() {
    FovMapCalculator::refreshCameraButtons();
    refreshApertureButton();
}

void DofMapCalculator::refreshBar() {
    refreshCameraButtons();
    refreshApertureButton();
    refreshFocusDistanceButton();
    refreshOrientationButton();
    refreshAzimuthButton();
    refreshApertureButton();
}

void DofMapCalculator::refreshView() {
    FovMapCalculator::refreshView();
    // The model may have been changed in place, so it is handed over again even if the pointer is
    // the same; otherwise the arcs would stay at the old distances.
    if (auto* view = dofView()) view->setDof(dof_);
    refreshBar();
}

void DofMapCalculator::didTapBarButton(MapCalculatorButton& button) {
    if (button.buttonId() == ApertureButton)
        showApertureInput(barButton(ApertureButton));
    else
        FovMapCalculator::didTapBarButton(button);
}

void DofMapCalculator::showApertureInput(const std::shared_ptr<platform::View>& sender) {
    // A fixed aperture gets an explanation instead of an input. Otherwise the popover opens with
    // the model's aperture and reports back through inputViewControllerWillCloseWithDone.
    if (camera_ && camera_->fixedAperture() > 0) {
        if (auto d = delegate())
            d->showCalculatorMessageWithTitle(platform::localizedString("calculator_cant_change_value", "Calculators"),
                                              platform::localizedString("calculator_cant_change_aperture", "Calculators"));
        return;
    }
    if (!dof_) return;
    auto popover = ApertureInputViewController::create(platform::localizedString("aperture", "Calculators"), dof_->aperture());
    popover->setDelegate(std::dynamic_pointer_cast<CalculatorInputValueViewControllerDelegate>(shared_from_this()));
    present(popover, sender);
}

void DofMapCalculator::didTapResultsButton(MapCalculatorResultsButton& button) {
    auto screen = dofResultsScreen(dof_);
    // The fallback size applies only if the screen states no width of its own.
    if (screen->preferredContentSize().width <= 0) screen->setPreferredContentSize({400, 680});
    present(screen, nullptr);
}

void DofMapCalculator::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    // The popover's type tells which value was edited. An aperture popover ends here even when its
    // f-number is not positive and is ignored, so the base class sees only its own inputs.
    if (auto* aperture = dynamic_cast<ApertureInputViewController*>(&popover)) {
        if (aperture->aperture().fstop() > 0) {
            setAperture(aperture->aperture());
            refreshView();
        }
        return;
    }
    FovMapCalculator::inputViewControllerWillCloseWithDone(popover);
}

// Takes over only the focal length and recalculates the limits; the focus does not move to the new
// hyperfocal distance.
void DofMapCalculator::didChangeFovWithFov(Fov& fov) {
    FovMapCalculator::didChangeFovWithFov(fov);
    if (!dof_) return;
    dof_->setFocalLength(fov.focalLength());
    dof_->calculateDOFValues();
    if (auto* view = dofView()) view->setDof(dof_);
}

// ---- Stored forms ------------------------------------------------------------------------------

platform::Json DofMapCalculator::toJson() {
    auto json = FovMapCalculator::toJson();
    // A value that is not finite is left out, so the plan then carries no aperture from this
    // class.
    if (dof_ && std::isfinite(dof_->aperture().fstop())) json.set("aperture", dof_->aperture().fstop());
    return json;
}

void DofMapCalculator::saveDefaults() {
    FovMapCalculator::saveDefaults();
    auto& d = skyvelaUserDefaults();
    // Without a model the key is removed, so no outdated f-number remains in the settings.
    if (dof_)
        d.setObject(platform::PlistValue(dof_->aperture().fstop()), kPlannerCalcAperture);
    else
        d.removeObjectForKey(kPlannerCalcAperture);
    d.synchronize();
}

}  // namespace skyvela
