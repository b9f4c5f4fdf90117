#include "info/screen/LocationInfoQuboDateTimePicker.h"

#include "info/screen/InfoScreenView.h"

#include <algorithm>

#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationInfoQuboData.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTableViewCell.h"
#include "ui/TimeZonePickerController.h"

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
    tableView()->setBounces(false);
    tableView()->setSectionHeaderHeight(32);
    setTitle(localized("date_picker_title"));
    std::weak_ptr<LocationInfoQuboDateTimePicker> weak = sharedAs<LocationInfoQuboDateTimePicker>();
    doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem& item) {
        if (auto s = weak.lock()) s->doButtonAction(&item);
    });
    navigationItem().setRightBarButtonItem(doneButton_);
    rows_.load(*view(), sharedAs<LocationInfoQuboDateTimePicker>());
    tableView()->reloadData();
}

std::string LocationInfoQuboDateTimePicker::timeZoneText() const {
    return DateTimeRows::timeZoneText(timeZone_, date_);
}

std::shared_ptr<platform::View> LocationInfoQuboDateTimePicker::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    return DateTimeRows::sectionHeader(*tableView(), section);
}

std::shared_ptr<platform::TableViewCell> LocationInfoQuboDateTimePicker::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    using Style = platform::TableViewCellStyle;
    std::weak_ptr<LocationInfoQuboDateTimePicker> weak = sharedAs<LocationInfoQuboDateTimePicker>();
    if (path.row == 0) {
        const bool dateSwitch = path.section == 0;
        auto cell = SVTableViewCell::create(Style::Default, dateSwitch ? "AutoupdateTimeSwitchCellId"
                                                                       : "AutoupdateTimeZoneSwitchCellId");
        cell->textLabel()->setText(localized(dateSwitch ? "body_info_autoupdate_date" : "date_picker_autodetect_timezone"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        auto sw = KTSwitch::create();
        sw->setOn(dateSwitch ? autoupdateDate_ : autodetectTimeZone_, false);
        sw->addAction(platform::ControlEvents::ValueChanged, [weak, dateSwitch](platform::Control& c) {
            auto s = weak.lock();
            if (!s) return;
            const bool on = static_cast<KTSwitch&>(c).isOn();
            if (dateSwitch) s->autoupdateDateSwitchChanged(on);
            else s->autodetectTimeZoneSwitchChanged(on);
        });
        cell->setAccessoryView(sw);
        return cell;
    }
    if (path.section == 0) {
        auto cell = SVTableViewCell::create(Style::Value1, "TextCellId");
        cell->textLabel()->setText(localized(path.row == 1 ? "date_picker_date" : "date_picker_time"));
        cell->detailTextLabel()->setText(rows_.rowText(path.row == 1, date_));
        cell->setDisabled(autoupdateDate_);
        cell->setUserInteractionEnabled(!autoupdateDate_);
        return cell;
    }
    auto cell = SVTableViewCell::create(Style::Value1, "TextTimeZoneCellId");
    cell->setShowDisclosureIndicator(true);
    const double width = std::max(0.0, tableView()->bounds().size.width - 2 * 17 - 46);
    cell->contentView()->addSubview(DateTimeRows::timeZoneLabel(width, timeZoneText()));
    cell->setDisabled(autodetectTimeZone_);
    cell->setUserInteractionEnabled(!autodetectTimeZone_);
    return cell;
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
        selectedRow_ = path.row;
        showPickerForRow(path.row);
        return;
    }
    auto list = TimeZonePickerController::create();
    list->setSelectedTimezone(timeZone_);
    list->setDelegate(sharedAs<LocationInfoQuboDateTimePicker>());
    if (auto* nav = navigationController()) nav->pushViewController(list, true);
    tv.deselectRowAtIndexPath(path, true);
}

bool LocationInfoQuboDateTimePicker::isPickerShown() const { return rows_.isPickerShown(); }

void LocationInfoQuboDateTimePicker::showPickerForRow(int row) {
    std::weak_ptr<LocationInfoQuboDateTimePicker> weak = sharedAs<LocationInfoQuboDateTimePicker>();
    rows_.showPicker(*view(), row == 1, date_, [weak] {
        if (auto s = weak.lock()) s->hidePicker();
    });
}

void LocationInfoQuboDateTimePicker::hidePicker() {
    std::weak_ptr<LocationInfoQuboDateTimePicker> weak = sharedAs<LocationInfoQuboDateTimePicker>();
    rows_.hidePicker([weak] {
        auto s = weak.lock();
        if (!s) return;
        if (auto selected = s->tableView()->indexPathForSelectedRow()) s->tableView()->deselectRowAtIndexPath(*selected, true);
        s->selectedRow_.reset();
    });
}

bool LocationInfoQuboDateTimePicker::customTableViewDidTouchBackground(SVTableView&) {
    if (!isPickerShown()) return false;
    hidePicker();
    return true;
}

void LocationInfoQuboDateTimePicker::updateDateWithPickedValue(platform::Date picked) {
    date_ = DateTimeRows::join(date_, picked, !selectedRow_ || *selectedRow_ == 1);
    if (!isViewLoaded()) return;
    for (int row : {1, 2}) {
        if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath({0, row})))
            cell->detailTextLabel()->setText(rows_.rowText(row == 1, date_));
    }
}

void LocationInfoQuboDateTimePicker::datePickerWithToolbarValueChanged(UIDatePickerWithToolbar&, platform::Date date) {
    updateDateWithPickedValue(date);
}

void LocationInfoQuboDateTimePicker::autoupdateDateSwitchChanged(bool on) {
    autoupdateDate_ = on;
    for (int row : {1, 2}) {
        if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath({0, row}))) {
            cell->setDisabled(on);
            cell->setUserInteractionEnabled(!on);
        }
    }
    hidePicker();
}

void LocationInfoQuboDateTimePicker::autodetectTimeZoneSwitchChanged(bool on) {
    autodetectTimeZone_ = on;
    if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath({1, 1}))) {
        cell->setDisabled(on);
        cell->setUserInteractionEnabled(!on);
    }
}

void LocationInfoQuboDateTimePicker::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    if (const auto* zone = std::any_cast<platform::TimeZone>(&value)) timeZone_ = *zone;
    tableView()->reloadData();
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
