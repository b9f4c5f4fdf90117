#include "ui/UiScreenClasses.h"

#include "platform/foundation/TimeZone.h"
#include "ui/DateTimePickerController.h"
#include "ui/DetailViewController.h"
#include "ui/RangeDateTimePickerController.h"
#include "ui/TimeZonePickerController.h"
#include "ui/WebViewController.h"

namespace skyvela {

void registerUiScreenClasses() {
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
}

}  // namespace skyvela
