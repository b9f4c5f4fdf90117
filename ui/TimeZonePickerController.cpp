#include "ui/TimeZonePickerController.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTableViewCell.h"
#include "ui/TimeZoneString.h"

namespace skyvela {

void TimeZonePickerController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    std::vector<std::string> names = platform::TimeZone::knownTimeZoneNames();
    std::sort(names.begin(), names.end());
    timeZones_.clear();
    for (const auto& name : names)
        if (auto zone = platform::TimeZone::timeZoneWithName(name)) timeZones_.push_back(*zone);
    setTitle(platform::localizedString("time_zone_picker_title", "Ephemeris"));
    tableView()->reloadData();
}

std::optional<int> TimeZonePickerController::selectedRow() const {
    if (!selectedTimezone_) return std::nullopt;
    auto it = std::find(timeZones_.begin(), timeZones_.end(), *selectedTimezone_);
    if (it == timeZones_.end()) return std::nullopt;
    return static_cast<int>(it - timeZones_.begin());
}

void TimeZonePickerController::viewWillAppear(bool animated) {
    CheckmarkTableViewController::viewWillAppear(animated);
    // A zone that is not listed has no row: the list then stays at its top.
    if (auto row = selectedRow()) {
        view()->layoutIfNeeded();
        tableView()->scrollToRowNearTheMiddle({0, *row}, false);
    }
}

int TimeZonePickerController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(timeZones_.size());
}

std::shared_ptr<platform::TableViewCell> TimeZonePickerController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    static const std::string kId = "TimeZoneCell";
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier(kId));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, kId);
    const platform::TimeZone& zone = timeZones_.at(static_cast<std::size_t>(path.row));
    const platform::Date now = platform::Date::now();
    cell->textLabel()->setText(zone.name());
    cell->detailTextLabel()->setText(zone.abbreviationForDate(now) + " (" + TimeZoneString::gmtOffsetStringValueForDate(zone, now) + ")");
    cell->setAccessoryType(selectedTimezone_ && zone == *selectedTimezone_ ? platform::TableViewCellAccessoryType::Checkmark
                                                                           : platform::TableViewCellAccessoryType::None);
    return cell;
}

void TimeZonePickerController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    selectedTimezone_ = timeZones_.at(static_cast<std::size_t>(path.row));
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(*selectedTimezone_));
    if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace skyvela
