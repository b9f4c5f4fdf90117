#include "shell/settings/CalendarSettingsViewController.h"

#include <algorithm>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

namespace {
constexpr const char* kCalendarKey = "global_calendar_identifier";
}

CalendarSettingsViewController::CalendarSettingsViewController()
    : defaultCalendarId_(skyvelaUserDefaults().stringForKey(kCalendarKey)) {}

void CalendarSettingsViewController::setCalendars(std::vector<CalendarInfo> calendars) {
    std::stable_sort(calendars.begin(), calendars.end(),
                     [](const CalendarInfo& a, const CalendarInfo& b) { return a.title < b.title; });
    calendars_ = std::move(calendars);
    if (tableView()) tableView()->reloadData();
}

std::vector<SettingsChoiceListViewController::Row> CalendarSettingsViewController::rows() {
    std::vector<Row> out{{platform::localizedString("settings_default_calendar", "Common"), ""}};
    for (const auto& c : calendars_) out.push_back({c.title, c.source});
    return out;
}

bool CalendarSettingsViewController::isCurrentRow(int row) {
    if (row == 0) return !defaultCalendarId_;
    return defaultCalendarId_ && row - 1 < static_cast<int>(calendars_.size()) &&
           calendars_[row - 1].identifier == *defaultCalendarId_;
}

void CalendarSettingsViewController::choose(int row) {
    if (row == 0) {
        skyvelaUserDefaults().removeObjectForKey(kCalendarKey);
        defaultCalendarId_.reset();
    } else {
        defaultCalendarId_ = calendars_[row - 1].identifier;
        skyvelaUserDefaults().setObject(platform::PlistValue(*defaultCalendarId_), kCalendarKey);
    }
    skyvelaUserDefaults().synchronize();
    report(defaultCalendarId_ ? std::any(*defaultCalendarId_) : std::any());
}

}  // namespace skyvela
