#include "shell/ScreenClasses.h"

#include "meteors/screen/MeteorScreenClasses.h"
#include "shell/NotBuiltViewController.h"
#include "ui/DateTimePickerController.h"
#include "map/screens/MapDemoViewController.h"
#include "map/screens/MapTypeViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "ui/DetailViewController.h"
#include "ui/RangeDateTimePickerController.h"
#include "ui/TimeZonePickerController.h"
#include "ui/WebViewController.h"
#include "shell/AppearanceGalleryViewController.h"
#include "shell/InterfaceKitGalleryViewController.h"

namespace skyvela {

void registerScreenClasses() {
    registerMeteorScreenClasses();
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
    registerScreen<NotBuiltViewController>();
    registerScreen<AppearanceGalleryViewController>();
    registerScreen<InterfaceKitGalleryViewController>();
    DetailViewController::registerControllerClass(AppearanceGalleryViewController::kAlertClassName,
                                                  [] { return AppearanceGalleryViewController::create(true); });
}

}  // namespace skyvela
