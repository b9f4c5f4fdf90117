#pragma once
// The calendar that receives new events. Without calendar access on this system only the
// default row is offered; a stored calendar that is not listed marks nothing.
#include <optional>

#include "shell/settings/SettingsChoiceListViewController.h"

namespace skyvela {

struct CalendarInfo {
    std::string title;
    std::string source;  // the account's title, empty when it has none
    std::string identifier;
};

class CalendarSettingsViewController : public SettingsChoiceListViewController {
public:
    static std::shared_ptr<CalendarSettingsViewController> create() {
        return platform::makeShared<CalendarSettingsViewController>();
    }
    const std::optional<std::string>& defaultCalendarId() const { return defaultCalendarId_; }
    const std::vector<CalendarInfo>& calendars() const { return calendars_; }
    // The writable calendars, sorted here by title.
    void setCalendars(std::vector<CalendarInfo> calendars);

    std::vector<Row> rows() override;
    bool isCurrentRow(int row) override;
    void choose(int row) override;
    bool subtitleCells() const override { return true; }

protected:
    CalendarSettingsViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::optional<std::string> defaultCalendarId_;
    std::vector<CalendarInfo> calendars_;
};

}  // namespace skyvela
