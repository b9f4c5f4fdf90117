#pragma once
// Share-sheet entry "add to the calendar": an event of one hour with alarms a day and an hour
// before, the place as location and the plan's address, handed to the desktop's calendar as an
// .ics file. The calendar program is the editor: the entry is finished once it was handed over,
// and nothing is stored by the application itself (a cancelled entry is never saved).
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/services/CalendarService.h"
#include "ui/CustomActivity.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsCalendarIdentifier = "global_calendar_identifier";  // string

class CustomAddToCalendarCoordinate : public CustomActivity {
public:
    static constexpr double kDuration = 3600;

    std::string activityTitle() const override;
    void performActivity() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    platform::Date date() const { return date_; }
    void setDate(platform::Date d) { date_ = d; }
    platform::LocationCoordinate2D coordinate() const { return coordinate_; }
    void setCoordinate(platform::LocationCoordinate2D c) { coordinate_ = c; }
    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> u) { url_ = std::move(u); }

    // The event as it is handed over.
    platform::CalendarEvent makeEvent() const;

protected:
    std::string typeSuffix() const override { return "addToCalendar"; }
    std::string imageName() const override { return "activityAddToCalendar"; }

private:
    std::string title_;
    platform::Date date_{0};
    platform::LocationCoordinate2D coordinate_ = platform::kLocationCoordinate2DInvalid;
    std::optional<std::string> url_;
};

}  // namespace skyvela
