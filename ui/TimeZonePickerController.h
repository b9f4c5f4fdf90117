#pragma once
// The list of every time zone the system knows, the chosen one checked; picking a row reports
// the zone to the delegate (as a platform::TimeZone in the std::any) and closes the list.
#include <optional>
#include <vector>

#include "platform/foundation/TimeZone.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class TimeZonePickerController : public CheckmarkTableViewController {
public:
    static std::shared_ptr<TimeZonePickerController> create() { return platform::makeShared<TimeZonePickerController>(); }

    const std::vector<platform::TimeZone>& timeZones() const { return timeZones_; }
    const std::optional<platform::TimeZone>& selectedTimezone() const { return selectedTimezone_; }
    void setSelectedTimezone(std::optional<platform::TimeZone> zone) { selectedTimezone_ = std::move(zone); }
    // The row of the selected zone, if it is among the known ones.
    std::optional<int> selectedRow() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    TimeZonePickerController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<platform::TimeZone> timeZones_;
    std::optional<platform::TimeZone> selectedTimezone_;
};

}  // namespace skyvela
