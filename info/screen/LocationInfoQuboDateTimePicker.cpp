#include "info/screen/LocationInfoQuboDateTimePicker.h"

#include "info/screen/InfoScreenView.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationInfoQuboData.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTableViewCell.h"
#include "ui/KTSwitch.h"

namespace skyvela {
namespace {
std::string localized(const char* key) { return platform::localizedString(key, "Ephemeris"); }
}  // namespace

void LocationInfoQuboDateTimePicker::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    logInfoScreenView("Body info datetime picker");
    auto& defaults = skyvelaUserDefaults();
    autodetectTimeZone_ = defaults.boolForKey(kBodyInfoAutoTimezoneKey);
    if (const auto name = defaults.stringForKey(kBodyInfoTimezoneKey)) {
        if (auto zone = platform::TimeZone::timeZoneWithName(*name)) timeZone_ = *zone;
    }
    loadDateTimeRows();
    std::weak_ptr<LocationInfoQuboDateTimePicker> weak = sharedAs<LocationInfoQuboDateTimePicker>();
    doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem& item) {
        if (auto s = weak.lock()) s->doButtonAction(&item);
    });
    navigationItem().setRightBarButtonItem(doneButton_);
    tableView()->reloadData();
}

std::string LocationInfoQuboDateTimePicker::timeZoneText() const {
    return DateTimeRows::timeZoneText(timeZone_, date_);
}

std::shared_ptr<platform::TableViewCell> LocationInfoQuboDateTimePicker::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    using Style = platform::TableViewCellStyle;
    std::weak_ptr<LocationInfoQuboDateTimePicker> weak = sharedAs<LocationInfoQuboDateTimePicker>();
    if (path.row == 0) {
        const bool dateSwitch = path.section == 0;
        return switchCell(dateSwitch ? "AutoupdateTimeSwitchCellId" : "AutoupdateTimeZoneSwitchCellId",
                          localized(dateSwitch ? "body_info_autoupdate_date" : "date_picker_autodetect_timezone"),
                          dateSwitch ? autoupdateDate_ : autodetectTimeZone_, [weak, dateSwitch](platform::Control& c) {
                              auto s = weak.lock();
                              if (!s) return;
                              const bool on = static_cast<KTSwitch&>(c).isOn();
                              if (dateSwitch) s->autoupdateDateSwitchChanged(on);
                              else s->autodetectTimeZoneSwitchChanged(on);
                          });
    }
    if (path.section == 0) {
        auto cell = SVTableViewCell::create(Style::Value1, "TextCellId");
        cell->textLabel()->setText(localized(path.row == 1 ? "date_picker_date" : "date_picker_time"));
        cell->detailTextLabel()->setText(rows_.rowText(path.row == 1, date_));
        cell->setDisabled(autoupdateDate_);
        cell->setUserInteractionEnabled(!autoupdateDate_);
        return cell;
    }
    return timeZoneCell("TextTimeZoneCellId", timeZoneText(), autodetectTimeZone_);
}

std::optional<platform::IndexPath> LocationInfoQuboDateTimePicker::tableViewWillSelectRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    if (path.row == 0) return std::nullopt;
    if (path.section == 0 && autoupdateDate_) return std::nullopt;
    if (path.section == 1 && autodetectTimeZone_) return std::nullopt;
    return path;
}

void LocationInfoQuboDateTimePicker::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    if (path.section == 0) {
        showPickerForRow(path.row);
        return;
    }
    pushTimeZoneList(timeZone_);
    tv.deselectRowAtIndexPath(path, true);
}

void LocationInfoQuboDateTimePicker::showPickerForRow(int row) { showPickerForDateRow(row, row == 1); }

void LocationInfoQuboDateTimePicker::updateDateWithPickedValue(platform::Date picked) {
    date_ = DateTimeRows::join(date_, picked, !selectedRow_ || *selectedRow_ == 1);
    if (!isViewLoaded()) return;
    for (int row : {1, 2}) {
        if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath({0, row})))
            cell->detailTextLabel()->setText(rows_.rowText(row == 1, date_));
    }
    refreshTimeZoneRow(timeZoneText());
}

void LocationInfoQuboDateTimePicker::datePickerWithToolbarValueChanged(UIDatePickerWithToolbar&, platform::Date date) {
    updateDateWithPickedValue(date);
}

void LocationInfoQuboDateTimePicker::autoupdateDateSwitchChanged(bool on) {
    autoupdateDate_ = on;
    for (int row : {1, 2}) setRowDisabled({0, row}, on);
    hidePicker();
}

void LocationInfoQuboDateTimePicker::autodetectTimeZoneSwitchChanged(bool on) {
    autodetectTimeZone_ = on;
    setRowDisabled({1, 1}, on);
}

void LocationInfoQuboDateTimePicker::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    if (const auto* zone = std::any_cast<platform::TimeZone>(&value)) timeZone_ = *zone;
    // The rows may have been let go while the zone list was on top (a memory warning): they are
    // made again, with the zone, when the screen shows.
    if (tableView()) tableView()->reloadData();
}

void LocationInfoQuboDateTimePicker::doButtonAction(platform::BarButtonItem* sender) {
    doneButtonTapped_ = sender && sender == doneButton_.get();
    reported_ = true;
    auto self = sharedAs<LocationInfoQuboDateTimePicker>();  // alive through the pop
    if (auto* nav = navigationController()) nav->popViewController(true);
    if (auto d = delegate_.lock()) d->viewControllerDidCloseWithDone(*this, doneButtonTapped_);
}

void LocationInfoQuboDateTimePicker::viewDidDisappear(bool animated) {
    SVTableViewController::viewDidDisappear(animated);
    if (doneButtonTapped_ || reported_) return;
    // Backed out (or covered by the zone list): the opener keeps its values.
    if (auto d = delegate_.lock()) d->viewControllerDidCloseWithDone(*this, false);
}

}  // namespace skyvela
