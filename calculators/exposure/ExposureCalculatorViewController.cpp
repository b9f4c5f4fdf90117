/*
 * Runs the exposure calculator: it keeps a test exposure and an equivalent one at the same
 * exposure value and solves the equivalent's free setting. Both models and the free variable's key
 * are restored from stored settings at construction and written back by saveUserDefaults(). An
 * edit in a popover goes to the model chosen when that popover was created; the test's exposure
 * value is then copied to the equivalent, the free setting is solved again and the view refreshed.
 * hasResult_ records whether the last solve succeeded, and both the first results row and the
 * timer depend on it. A pick from the EV table replaces the whole test exposure and joins the same
 * refresh path.
 */
#include "calculators/exposure/ExposureCalculatorViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "calculators/inputs/FilterInputViewController.h"
#include "calculators/inputs/ISOInputViewController.h"
#include "calculators/inputs/ShutterSpeedInputViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// A stored filter (whole stops or a fraction); nothing negative.
float storedStops(const char* key) {
    const float v = CalculatorSettings::floatForKey(key, 0);
    // A stored NaN also becomes 0, because it fails the comparison.
    return v > 0 ? v : 0;
}

// Without usable stored values the test exposure is f/5.6, 1/125 s (0.008) and ISO 200.
Exposure storedTestExposure() {
    const Aperture aperture =
        ApertureManager::sharedInstance().apertureForStop(CalculatorSettings::positiveFloatForKey("exposure_StandardAperture", 5.6f));
    Exposure test(CalculatorSettings::positiveFloatForKey("exposure_StandardShutterSpeed", 0.008f),
                  CalculatorSettings::positiveFloatForKey("exposure_StandardISO", 200), aperture, 0, 0);
    // The exposure value must be computed before the model is returned, as
    // storedEquivalentExposure() copies it from here.
    test.calculateEV();
    return test;
}

// A setting with no usable stored value falls back to the test exposure's own, so with nothing
// stored both exposures start out alike and without a filter.
Exposure storedEquivalentExposure(const Exposure& test) {
    const Aperture aperture = ApertureManager::sharedInstance().apertureForStop(
        CalculatorSettings::positiveFloatForKey("exposure_PresetAperture", static_cast<float>(test.aperture().value())));
    Exposure equivalent(CalculatorSettings::positiveFloatForKey("exposure_PresetShutterSpeed", test.shutterSpeed()),
                        CalculatorSettings::positiveFloatForKey("exposure_PresetISO", test.iso()), aperture,
                        storedStops("exposure_PresetFilter"), storedStops("exposure_PresetFilterFraction"));
    // Gives both exposures the same target; the free setting is not solved until viewDidLoad()
    // calls calculateInverseData().
    equivalent.setEv(test.ev());
    return equivalent;
}

std::int64_t storedExposureFreeVariable() {
    using Key = ExposureCalculatorView::Key;
    const auto v = static_cast<std::int64_t>(skyvelaUserDefaults().floatForKey("exposure_freeVariable"));
    // Only keys 3 to 5 can be solved. Anything else, such as 0 or the filter's 6, becomes shutter
    // speed (4), so the switches on this index start from a valid case.
    return (v < Key::KeyAperture || v > Key::KeyISO) ? Key::KeyShutterSpeed : v;
}

}  // namespace

// Members are initialised in the order of their declaration, not of this list, so
// testExposureModel_ has to be declared before equivalentExposureModel_, which is built from it.
ExposureCalculatorViewController::ExposureCalculatorViewController()
    : testExposureModel_(storedTestExposure()),
      equivalentExposureModel_(storedEquivalentExposure(testExposureModel_)),
      freeVariableIndex_(storedExposureFreeVariable()) {}

std::shared_ptr<CameraCalculatorView> ExposureCalculatorViewController::createCalculatorView() {
    // The index goes in at creation because the equivalent pad leaves out that setting's button
    // when it is filled.
    return ExposureCalculatorView::create(addCameraButton(), addInverseFieldButton(), freeVariableIndex_);
}

void ExposureCalculatorViewController::loadView() {
    CameraCalculatorViewController::loadView();
    auto* v = exposureView();
    v->setFreeVariableIndex(freeVariableIndex_);
    auto self = std::dynamic_pointer_cast<ExposureCalculatorViewController>(shared_from_this());
    // The button's callback holds only a weak reference, so it does not keep the controller alive
    // and does nothing once the controller is gone.
    std::weak_ptr<ExposureCalculatorViewController> weak = self;
    useCameraButtonForFreeVariable([weak] {
        if (auto s = weak.lock()) s->changeFreeVariable();
    });
    // The test pad is created by this calculator's own view, so its delegate is set here; without
    // it, taps on the test settings would not reach the controller.
    v->standardValuesPad()->setDelegate(std::static_pointer_cast<KTCalculatorInputPadDelegate>(self));
    v->resultsTable()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    v->resultsTable()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
}

void ExposureCalculatorViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view",
                                           {{"screen_name", platform::PlistValue(std::string("Exposure calculator"))}});
    // Solving comes before both view updates, since they show the solved model and hasResult_.
    calculateInverseData();
    exposureView()->updateInputTabsWithStandardModel(testExposureModel_, equivalentExposureModel_);
    exposureView()->refreshOutputValues();
}

// The key strings must match those read by the stored...() functions above, or a setting would
// silently return to its default on the next start. The solved setting is saved too, so it is
// available as an input if another setting becomes free.
void ExposureCalculatorViewController::saveUserDefaults() {
    const Exposure& t = testExposureModel_;
    const Exposure& e = equivalentExposureModel_;
    CalculatorSettings::setFloat(static_cast<float>(t.aperture().fstop()), "exposure_StandardAperture");
    CalculatorSettings::setFloat(t.shutterSpeed(), "exposure_StandardShutterSpeed");
    CalculatorSettings::setFloat(t.iso(), "exposure_StandardISO");
    CalculatorSettings::setFloat(static_cast<float>(e.aperture().fstop()), "exposure_PresetAperture");
    CalculatorSettings::setFloat(e.shutterSpeed(), "exposure_PresetShutterSpeed");
    CalculatorSettings::setFloat(e.iso(), "exposure_PresetISO");
    CalculatorSettings::setFloat(e.filter(), "exposure_PresetFilter");
    CalculatorSettings::setFloat(e.filterFraction(), "exposure_PresetFilterFraction");
    // Stored as a float because storedExposureFreeVariable() reads a float and converts it back;
    // keys this small survive the round trip exactly.
    skyvelaUserDefaults().setFloat(static_cast<float>(freeVariableIndex_), "exposure_freeVariable");
    skyvelaUserDefaults().synchronize();
}

// ---- Popovers ----------------------------------------------------------------------------------

std::shared_ptr<CalculatorInputValueViewController> ExposureCalculatorViewController::controllerForKey(std::int64_t key) {
    // Remembers which exposure the popover edits. refreshModelWithViewController() needs this
    // later, because the popover's type alone does not tell a test aperture from an equivalent
    // one.
    usedTestModel_ = key <= Key::KeyTestISO;
    const Exposure& model = usedTestModel_ ? testExposureModel_ : equivalentExposureModel_;
    const std::string title = exposureView()->nameForKey(key);
    switch (key) {
        case Key::KeyTestAperture:
        case Key::KeyAperture: return ApertureInputViewController::create(title, model.aperture());
        case Key::KeyTestShutterSpeed:
        case Key::KeyShutterSpeed: return ShutterSpeedInputViewController::create(title, model.shutterSpeed());
        case Key::KeyTestISO:
        case Key::KeyISO: return ISOInputViewController::create(title, model.iso());
        default:
            return FilterInputViewController::create(title, equivalentExposureModel_.filter(),
                                                     equivalentExposureModel_.filterFraction());
    }
}

// Copies the popover's value into the model according to the popover's concrete type. A rejected
// value leaves the old one in place, and the exposure values are still brought into line at the
// end.
void ExposureCalculatorViewController::refreshModelWithViewController(CalculatorInputValueViewController& popover) {
    Exposure& target = usedTestModel_ ? testExposureModel_ : equivalentExposureModel_;
    if (auto* a = dynamic_cast<ApertureInputViewController*>(&popover)) {
        if (CalculatorSettings::isPositive(a->aperture().value())) target.setAperture(a->aperture());
    } else if (auto* s = dynamic_cast<ShutterSpeedInputViewController*>(&popover)) {
        // The custom fields can give 0 or less, which has no exposure value: the speed stays.
        if (CalculatorSettings::isPositive(s->speed())) target.setShutterSpeed(s->speed());
    } else if (auto* i = dynamic_cast<ISOInputViewController*>(&popover)) {
        if (i->iso() > 0) target.setIso(static_cast<float>(i->iso()));
    } else if (auto* f = dynamic_cast<FilterInputViewController*>(&popover)) {
        // Zero is accepted here, unlike for the other settings, because it means no filter. Whole
        // stops and fraction are checked separately, so one can be taken while the other is
        // refused.
        if (f->filter() >= 0 && std::isfinite(f->filter())) equivalentExposureModel_.setFilter(f->filter());
        if (f->filterFraction() >= 0 && std::isfinite(f->filterFraction()))
            equivalentExposureModel_.setFilterFraction(f->filterFraction());
    }
    // Only an edit of the test exposure changes the exposure value. An edit on the equivalent side
    // keeps the target, and the free setting makes up the difference when it is solved.
    if (usedTestModel_) testExposureModel_.calculateEV();
    equivalentExposureModel_.setEv(testExposureModel_.ev());
}

void ExposureCalculatorViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    // The popover's values are read and the results refreshed before the popover is removed.
    refreshModelWithViewController(popover);
    refreshResults();
    removeCalculatorInputViewController();
}

// ---- Results -----------------------------------------------------------------------------------

void ExposureCalculatorViewController::calculateInverseData() {
    // The solver writes its answer into the equivalent exposure itself and returns whether it
    // found one. The other settings serve as its inputs, so they and the exposure value must be up
    // to date before this call.
    Exposure& e = equivalentExposureModel_;
    switch (freeVariableIndex_) {
        case Key::KeyAperture: hasResult_ = e.calculateAperture(); break;
        case Key::KeyShutterSpeed: hasResult_ = e.calculateShutterSpeed(); break;
        case Key::KeyISO: hasResult_ = e.calculateISO(); break;
        default: break;
    }
}

// Solves first and redraws afterwards; called the other way round, the table would show the
// previous answer.
void ExposureCalculatorViewController::refreshResults() {
    calculateInverseData();
    exposureView()->refreshInputValuesWithStandardModel(testExposureModel_, equivalentExposureModel_);
    exposureView()->refreshOutputValues();
}

std::string ExposureCalculatorViewController::resultTextForRow(int row) {
    auto& f = formatter();
    const Exposure& e = equivalentExposureModel_;
    const float ev = testExposureModel_.ev();
    switch (row) {
        case 0:
            // After a failed solve the model's free setting is not a valid answer, so dashes are
            // shown in place of a number.
            if (!hasResult_) return "--";
            switch (freeVariableIndex_) {
                case Key::KeyAperture: return f.formatAperture(static_cast<float>(e.aperture().fstop()));
                case Key::KeyShutterSpeed: return f.formatShutterSpeed(e.shutterSpeed());
                // Covers ISO, the one remaining key, as the index stays within 3 to 5.
                default: return f.formatISO(e.iso());
            }
        case 1: return std::isfinite(ev) ? f.formatEV(ev, false) : "--";
        // Rows 1 and 2 show the same exposure value and differ only in the rounding flag; an
        // infinite or NaN value gives dashes in both.
        default: return std::isfinite(ev) ? f.formatEV(ev, true) : "--";
    }
}

std::shared_ptr<platform::TableViewCell> ExposureCalculatorViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    // The first row is titled with the solved setting's name, so it follows each change of the
    // free variable.
    const std::string title = path.row == 0 ? exposureView()->nameForKey(freeVariableIndex_)
                              : platform::localizedString(path.row == 1 ? "exposure_value" : "exposure_value_rounded",
                                                          "Calculators");
    return CalculatorTableCell::freeVariableResult(tv, path.row, title, resultTextForRow(path.row));
}

// ---- Free variable -----------------------------------------------------------------------------

void ExposureCalculatorViewController::changeFreeVariable() {
    auto* v = exposureView();
    // The selector counts from 0, so key 4 is passed as 1. The names must stay in key order,
    // because tableViewDidSelectValue() turns the chosen position back into a key by adding 3.
    CalculatorFreeVariableSelectorViewController::pushOn(
        *this, freeVariableIndex_ - Key::KeyAperture,
        {v->nameForKey(Key::KeyAperture), v->nameForKey(Key::KeyShutterSpeed), v->nameForKey(Key::KeyISO)});
}

void ExposureCalculatorViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const long* index = std::any_cast<long>(&value);
    // The cast gives null unless the value is exactly a long, so an int would be ignored like an
    // index outside 0 to 2.
    if (!index || *index < 0 || *index > 2) return;
    freeVariableIndex_ = *index + Key::KeyAperture;
    // The three settings already agree with the EV: the new free setting shows its current value.
    hasResult_ = true;
    auto* v = exposureView();
    v->setFreeVariableIndex(freeVariableIndex_);
    // The view has to know the new index by now, since this call uses it to name the top button
    // and retag the pad.
    v->updateInputTabsWithStandardModel(testExposureModel_, equivalentExposureModel_);
    v->refreshOutputValues();
}

// ---- Bar, EV table and timer -------------------------------------------------------------------

void ExposureCalculatorViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    switch (item.tag()) {
        case ExposureCalculatorView::TabEVTable: {
            auto table = ExposureEVTableViewController::create();
            // As delegate, this controller receives the exposure value picked in the table.
            table->setDelegate(std::dynamic_pointer_cast<ExposureEVTableViewControllerDelegate>(shared_from_this()));
            presentModally(table);
            break;
        }
        case ExposureCalculatorView::TabTimer: {
            auto timer = TimerViewController::create();
            timer->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
            // Without a solved speed the timer keeps its own time.
            if (hasResult_) timer->setTimeWithExposureModel(equivalentExposureModel_);
            presentModally(timer);
            break;
        }
        default: showActionSheet(); break;
    }
}

// Replaces the test exposure with one at ISO 100 and f/8 that has the chosen value. By the
// standard relation, EV 13 gives 64 / 8192, about 1/128 s. ISO, aperture and exposure value must
// all be set before the shutter speed is solved from them.
void ExposureCalculatorViewController::exposureEVTableViewDidSelectEV(std::int32_t ev) {
    testExposureModel_.setIso(100);
    testExposureModel_.setAperture(ApertureManager::sharedInstance().apertureForStop(8));
    testExposureModel_.setEv(static_cast<float>(ev));
    testExposureModel_.calculateShutterSpeed();
    // The equivalent exposure keeps its fixed settings and filter and takes only the new target;
    // refreshResults() then solves its free setting.
    equivalentExposureModel_.setEv(static_cast<float>(ev));
    refreshResults();
}

void ExposureCalculatorViewController::didDismissController() { clearBarSelection(); }

// The bar selection is cleared whether or not the screen was closed with Done, so no tab stays
// highlighted after its screen has gone.
void ExposureCalculatorViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) { clearBarSelection(); }

}  // namespace skyvela
