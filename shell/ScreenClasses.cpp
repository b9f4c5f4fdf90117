#include "shell/ScreenClasses.h"

#include "ar/ARScreenClasses.h"
#include "ar/ARViewController.h"
#include "planner/screen/PlannerView.h"
#include "calculators/CalculatorScreenClasses.h"
#include "find/FindScreenClasses.h"
#include "info/screen/LocationInfoQuboViewController.h"
#include "info/screen/MoonCalendarViewController.h"
#include "info/screen/MoonDistancesViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "info/screen/SunCalendarViewController.h"
#include "info/screen/SunSeasonsViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "meteors/screen/MeteorScreenClasses.h"
#include "planner/screen/PlannerEclipseLayersController.h"
#include "planner/screen/PlannerViewController.h"
#include "planner/screen/panel/PlannerPanelDemoViewController.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "planner/screen/heights/HeightAboveHorizonViewController.h"
#include "shell/NotBuiltViewController.h"
#include "shell/backup/BackupViewController.h"
#include "ui/DateTimePickerController.h"
#include "map/screens/MapDemoViewController.h"
#include "map/screens/MapTypeViewController.h"
#include "shell/MapScreenClasses.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/AngleInputViewController.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "photo/inputs/FocusDistanceInputViewController.h"
#include "shell/NotBuiltViewController.h"
#include "shell/SVMenuButtonAction.h"
#include "shell/settings/FeedbackController.h"
#include "shell/settings/SettingsViewController.h"
#include "shell/sync/SyncFolderChooserViewController.h"
#include "shell/sync/SyncSettingsViewController.h"
#include "shell/Database.h"
#include "ui/DetailViewController.h"
#include "ui/PlannerPlaceSearch.h"
#include "ui/RangeDateTimePickerController.h"
#include "ui/TimeZonePickerController.h"
#include "ui/WebViewController.h"
#include "shell/AppearanceGalleryViewController.h"
#include "shell/InterfaceKitGalleryViewController.h"

namespace skyvela {

void registerScreenClasses() {
    registerMeteorScreenClasses();
    registerARScreenClasses();
    // The planner offers its AR tab where the device has a compass and motion sensors.
    PlannerView::augmentedRealityAvailable() = [] { return ARViewController::isAvailableOnDevice(); };
    registerMapScreenClasses();
    registerCalculatorScreenClasses();
    registerFindScreenClasses();
    // The shared pickers can be opened by name too (tools and the --open switch).
    DetailViewController::registerControllerClass(DateTimePickerController::kClassName,
                                                  [] { return DateTimePickerController::create(); });
    DetailViewController::registerControllerClass(RangeDateTimePickerController::kClassName, [] {
        auto picker = RangeDateTimePickerController::create();
        const platform::Date start = platform::Date::now();
        picker->setStartDate(start);
        picker->setEndDate(picker->endDateFromStartDate(start));
        return picker;
    });
    // Help pages: the acknowledgements of the menu and the planner's help.
    DetailViewController::registerControllerClass("AcknowledgementsViewController",
                                                  [] { return WebViewController::initWithResourceName("acknowledgements"); });
    DetailViewController::registerControllerClass("HelpViewController",
                                                  [] { return WebViewController::initWithResourceName("about"); });
    DetailViewController::registerControllerClass("TimeZonePickerController", [] {
        auto list = TimeZonePickerController::create();
        list->setSelectedTimezone(platform::TimeZone::defaultTimeZone());
        return list;
    });
    DetailViewController::registerControllerClass(MapDemoViewController::kClassName,
                                                  [] { return MapDemoViewController::create(); });
    DetailViewController::registerControllerClass(MapTypeViewController::kClassName, [] {
        long raw = skyvelaUserDefaults().integerForKey(kUserDefaultsMapType);
        return MapTypeViewController::initWithMapType(MapType::fromRaw(raw).value_or(MapType::appleStandard));
    });
    // The settings list names the map type through the map library.
    SettingsViewController::setMapTypeNameFunction([](std::int64_t raw) {
        const auto type = MapType::fromRaw(static_cast<long>(raw));
        return type ? MapTypeHelper::mapTypeToString(*type, true) : std::string();
    });
    registerScreen<LocationInfoQuboViewController>();
    registerScreen<SunInfoViewController>();
    registerScreen<MoonInfoViewController>();
    // The information screens' tabs on their own, at the stored place.
    registerScreen<SunCalendarViewController>();
    registerScreen<SunSeasonsViewController>();
    DetailViewController::registerControllerClass(MoonCalendarViewController::kClassName,
                                                  [] { return MoonCalendarViewController::create(LocationInfoQuboData::create()->location()); });
    DetailViewController::registerControllerClass(MoonDistancesViewController::kClassName,
                                                  [] { return MoonDistancesViewController::create(LocationInfoQuboData::create()->location()); });
    registerScreen<NotBuiltViewController>();
    registerScreen<PlannerPanelDemoViewController>();
    registerScreen<PlannerViewController>();
    PlannerEclipseLayersController::install();
    // The information screens' address search: the web service when set, else the shipped places.
    setPlaceSearchFactory([] { return PlannerPlaceSearch::create(Database::sharedInstance().staticManagedObjectContext()); });
    registerScreen<EclipseSelectorViewController>();
    registerScreen<AltitudesViewController>();
    registerScreen<ObjectHeightViewController>();
    registerScreen<HeightAboveHorizonViewController>();
    registerScreen<AppearanceGalleryViewController>();
    registerScreen<InterfaceKitGalleryViewController>();
    registerScreen<BackupViewController>();
    DetailViewController::registerControllerClass(BackupImportViewController::kClassName,
                                                  [] { return BackupImportViewController::create(); });
    DetailViewController::registerControllerClass(AppearanceGalleryViewController::kAlertClassName,
                                                  [] { return AppearanceGalleryViewController::create(true); });

    DetailViewController::registerControllerClass(SettingsViewController::kClassName,
                                                  [] { return SettingsViewController::create(); });
    DetailViewController::registerControllerClass(SyncSettingsViewController::kClassName,
                                                  [] { return SyncSettingsViewController::create(); });
    DetailViewController::registerControllerClass("SyncFolderChooserViewController",
                                                  [] { return SyncFolderChooserViewController::create(); });
    SVMenuButtonAction::registerActionClass(FeedbackController::kClassName, [] { return FeedbackController::create(); });

    // The value popovers, opened by name with sample values (the calculators present them with theirs).
    DetailViewController::registerControllerClass("FocalLengthInputViewController", [] {
        return FocalLengthInputViewController::create("Focal length", 0.05f, 1, 1, 1.5f, 0, true, false);
    });
    DetailViewController::registerControllerClass("ApertureInputViewController", [] {
        const auto& stops = ApertureManager::sharedInstance().stops();
        return ApertureInputViewController::create("Aperture", stops.empty() ? Aperture() : stops.front());
    });
    DetailViewController::registerControllerClass("DistanceInputViewController",
                                                  [] { return DistanceInputViewController::create("Distance", 10); });
    DetailViewController::registerControllerClass("FocusDistanceInputViewController", [] {
        return FocusDistanceInputViewController::create("Focus distance", 3, 0, true);
    });
    DetailViewController::registerControllerClass("AngleInputViewController",
                                                  [] { return AngleInputViewController::create("Angle", 45); });
}

}  // namespace skyvela
