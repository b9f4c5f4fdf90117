/*
 * Fills the DetailViewController registry with pairs of a class name and a maker, so that a screen
 * can be opened from its name alone. One public function does all the registering, partly through
 * a helper for the camera, table and popover screens and partly through a template for screens
 * that need no arguments. Screens that need a model or start values get fixed sample ones here.
 * The same function also installs two makers of another kind, which build result screens on a
 * model the caller passes in.
 */
#include "calculators/CalculatorScreenClasses.h"

#include "ar/ARScreenClasses.h"

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/cameras/NewCameraViewController.h"
#include "calculators/dof/DofCalculateCoCViewController.h"
#include "calculators/dof/DofClassicViewController.h"
#include "calculators/dof/DofHyperfocalInputViewController.h"
#include "calculators/dof/DofInverseViewController.h"
#include "calculators/exposure/ExposureCalculatorViewController.h"
#include "calculators/exposure/ExposureEVTableViewController.h"
#include "calculators/fov/FovInverseViewController.h"
#include "calculators/fov/FovViewController.h"
#include "calculators/fov/SubjectDistanceCalculatorViewController.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "calculators/inputs/EVInputViewController.h"
#include "calculators/inputs/FilterInputViewController.h"
#include "calculators/inputs/FpsInputViewController.h"
#include "calculators/inputs/ISOInputViewController.h"
#include "calculators/inputs/MBInputViewController.h"
#include "calculators/inputs/ShutterSpeedInputViewController.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/match/EquivalentFocalLengthViewController.h"
#include "calculators/night/MinDeclinationInputViewController.h"
#include "calculators/night/NightSpotStarsCalculatorViewController.h"
#include "calculators/night/NightStarTrailCalculatorViewController.h"
#include "calculators/night/NightViewController.h"
#include "calculators/night/SpotStarsLocationARViewController.h"
#include "calculators/night/SpotStarsAccurcyInputViewController.h"
#include "calculators/tables/DofTableViewController.h"
#include "calculators/tables/DofTableVisualViewController.h"
#include "calculators/tables/HyperfocalTableViewController.h"
#include "calculators/timelapse/TimelapseCalculatorViewController.h"
#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/ApertureManager.h"
#include "platform/foundation/Bundle.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {

// Fits a screen that has both a kClassName and a static create() callable with no arguments. A
// screen that lacks one of these, or needs more set up after create(), is registered by hand
// below. The lambda captures nothing, so the maker holds no state between screens.
template <class Screen>
void registerCalculator() {
    DetailViewController::registerControllerClass(Screen::kClassName, [] { return Screen::create(); });
}

// A model to show the popups and popovers with when they are opened by name.
std::shared_ptr<Dof> sampleDof() {
    // Each call builds a new model, so two screens opened by name do not share one and an edit in
    // the first does not show in the second. The aperture is taken from ApertureManager for stop 8
    // instead of being written as a number.
    auto dof = std::make_shared<Dof>(0.05f, ApertureManager::sharedInstance().apertureForStop(8), 5.0f, 1.0f, 1.0f,
                                     0.030046f);
    return dof;
}


// Called first by registerCalculatorScreenClasses. The popovers here are registered under literal
// names, and each create() gets a title and start values, because a popover opened by name has no
// calculator to supply them.
void registerCameraAndTableScreens() {
    using R = DetailViewController;
    R::registerControllerClass(CameraSettingsViewController::kClassName, [] { return CameraSettingsViewController::create(); });
    // The editor on a new camera of its own scratch context (the picker opens it on its cameras).
    R::registerControllerClass(NewCameraViewController::kClassName, []() -> std::shared_ptr<platform::ViewController> {
        // The contexts are asked for when the maker runs, not at registration, so each opening
        // uses those provided at that moment.
        auto contexts = R::providedManagedObjectContexts();
        auto child = platform::ManagedObjectContext::create();
        // With a user context as parent, what the editor saves in the child goes up to the user's
        // cameras. Without one the child stands alone and the camera is still inserted into it.
        if (contexts && contexts->userContext()) child->setParentContext(contexts->userContext());
        auto camera = child->insertNewObject<CustomCamera>();
        // The null return is why the lambda spells out its return type: nullptr and a
        // NewCameraViewController pointer would not deduce to one type.
        if (!camera) return nullptr;
        return NewCameraViewController::create(camera, child);
    });
    R::registerControllerClass(TimerViewController::kClassName, [] { return TimerViewController::create(); });
    R::registerControllerClass(ExposureEVTableViewController::kClassName, [] { return ExposureEVTableViewController::create(); });
    R::registerControllerClass(TimelapseIntervalsTableViewController::kClassName,
                               [] { return TimelapseIntervalsTableViewController::create(); });
    // The sample is written 1.0f / 125 to get a float, 0.008; in whole numbers 1 / 125 would give
    // 0.
    R::registerControllerClass("ShutterSpeedInputViewController",
                               [] { return ShutterSpeedInputViewController::create("Shutter speed", 1.0f / 125); });
    R::registerControllerClass("ISOInputViewController", [] { return ISOInputViewController::create("ISO", 200); });
    R::registerControllerClass("EVInputViewController", [] { return EVInputViewController::create("EV", 12); });
    R::registerControllerClass("FilterInputViewController", [] { return FilterInputViewController::create("ND filter", 3, 0); });
    R::registerControllerClass("TimeInputViewController", [] { return TimeInputViewController::create("Duration", 3725.5f); });
    R::registerControllerClass("FpsInputViewController", [] { return FpsInputViewController::create("Frame rate", 25); });
    R::registerControllerClass("SpotStarsAccurcyInputViewController",
                               [] { return SpotStarsAccurcyInputViewController::create("Accuracy", 0); });
    R::registerControllerClass("MinDeclinationInputViewController",
                               [] { return MinDeclinationInputViewController::create("Declination", 0); });
    R::registerControllerClass("MBInputViewController", [] { return MBInputViewController::create("Image size", 24); });
}

}  // namespace

// Call it before a screen is opened by name or a map tool asks for a results screen. It takes no
// arguments and keeps nothing itself: what it sets up lives in the registry and in the two screen
// makers set at the end.
void registerCalculatorScreenClasses() {
    registerCameraAndTableScreens();
    registerCalculator<DofClassicViewController>();
    registerCalculator<DofInverseViewController>();
    registerCalculator<FovViewController>();
    registerCalculator<FovInverseViewController>();
    DetailViewController::registerControllerClass("FovInverseInputValueViewController", [] {
        // The last argument is a callback that ignores the number it is given and answers 39.6 for
        // each, which stands in for the lookup a real caller would pass.
        return FovInverseInputValueViewController::create(3, 0, [](std::int64_t) { return 39.6f; });
    });
    registerCalculator<SubjectDistanceCalculatorViewController>();
    registerCalculator<HyperfocalTableViewController>();
    registerCalculator<EquivalentFocalLengthViewController>();
    registerCalculator<ExposureCalculatorViewController>();
    registerCalculator<TimelapseCalculatorViewController>();
    DetailViewController::registerControllerClass(DofCalculateCoCViewController::kClassName, [] {
        // Registered by hand because the screen needs the database contexts after create(). They
        // are fetched inside the maker, so they need not exist yet when this registration runs.
        auto screen = DofCalculateCoCViewController::create();
        screen->setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
        return screen;
    });
    DetailViewController::registerControllerClass("DofEyeSightViewController", [] { return DofEyeSightViewController::create(0); });
    DetailViewController::registerControllerClass("DofViewingDistanceViewController",
                                                  [] { return DofViewingDistanceViewController::create(0.254f); });
    DetailViewController::registerControllerClass("DofMaxPrintSizeViewController",
                                                  [] { return DofMaxPrintSizeViewController::create(0.254f, 0.2032f); });
    registerCalculator<DofTableViewController>();
    registerCalculator<NightViewController>();
    registerCalculator<NightLocationARViewController>();
    registerCalculator<NightStarTrailCalculatorViewController>();
    registerCalculator<NightSpotStarsCalculatorViewController>();
    // The spot-stars finder with a sample lens until its calculator opens it.
    DetailViewController::registerControllerClass(SpotStarsLocationARViewController::kClassName,
                                                  [] { return SpotStarsLocationARViewController::create(sampleSpotStarsModel()); });
    DetailViewController::registerControllerClass(DofTableVisualViewController::kClassName,
                                                  [] { return DofTableVisualViewController::create(sampleDof()); });
    DetailViewController::registerControllerClass("DofHyperfocalInputViewController",
                                                  [] { return DofHyperfocalInputViewController::create(sampleDof(), 7, 1); });
    DetailViewController::registerControllerClass(CalculatorFreeVariableSelectorViewController::kClassName, [] {
        // The three names are localized each time the maker runs, so they follow the language in
        // force when the selector opens. Their order is the order in which the selector receives
        // them.
        return CalculatorFreeVariableSelectorViewController::create(
            0, {platform::localizedString("focal_length", "Calculators"), platform::localizedString("aperture", "Calculators"),
                platform::localizedString("subject_distance", "Calculators")});
    });

    // The map tools' results buttons open these on the tools' own models.
    setFovResultsScreenMaker([](const std::shared_ptr<Fov>& fov) -> std::shared_ptr<platform::ViewController> {
        // Works on the very Fov object the map tool passes, not on a sample. The contexts are set
        // before the screen is handed back, so the caller gets it ready to show. The declared
        // return type turns the screen pointer into the plain view controller pointer that the
        // maker has to return.
        auto screen = FovViewController::initForPlannerWithFov(fov);
        screen->setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
        return screen;
    });
    setDofResultsScreenMaker([](const std::shared_ptr<Dof>& dof) -> std::shared_ptr<platform::ViewController> {
        // The same screen class as the one registered by name above, but on the caller's Dof in
        // place of sampleDof().
        auto popup = DofTableVisualViewController::create(dof);
        // The size is read from the popup itself once it has its model, and set before the return
        // so that whoever presents it finds the preferred size in place.
        popup->setPreferredContentSize(popup->contentSize());
        return popup;
    });
}

}  // namespace skyvela
