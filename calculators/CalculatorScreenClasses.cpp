#include "calculators/CalculatorScreenClasses.h"

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/cameras/NewCameraViewController.h"
#include "calculators/exposure/ExposureEVTableViewController.h"
#include "calculators/inputs/EVInputViewController.h"
#include "calculators/inputs/FilterInputViewController.h"
#include "calculators/inputs/FpsInputViewController.h"
#include "calculators/inputs/ISOInputViewController.h"
#include "calculators/inputs/MBInputViewController.h"
#include "calculators/inputs/ShutterSpeedInputViewController.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/night/MinDeclinationInputViewController.h"
#include "calculators/night/SpotStarsAccurcyInputViewController.h"
#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerCalculatorScreenClasses() {
    using R = DetailViewController;
    R::registerControllerClass(CameraSettingsViewController::kClassName, [] { return CameraSettingsViewController::create(); });
    // The editor on a new camera of its own scratch context (the picker opens it on its cameras).
    R::registerControllerClass(NewCameraViewController::kClassName, []() -> std::shared_ptr<platform::ViewController> {
        auto contexts = R::providedManagedObjectContexts();
        auto child = platform::ManagedObjectContext::create();
        if (contexts && contexts->userContext()) child->setParentContext(contexts->userContext());
        auto camera = child->insertNewObject<CustomCamera>();
        if (!camera) return nullptr;
        return NewCameraViewController::create(camera, child);
    });
    R::registerControllerClass(TimerViewController::kClassName, [] { return TimerViewController::create(); });
    R::registerControllerClass(ExposureEVTableViewController::kClassName, [] { return ExposureEVTableViewController::create(); });
    R::registerControllerClass(TimelapseIntervalsTableViewController::kClassName,
                               [] { return TimelapseIntervalsTableViewController::create(); });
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

}  // namespace skyvela
