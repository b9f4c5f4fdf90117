#include "ui/DateTimePickerController.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
std::string localized(const char* key) { return platform::localizedString(key, "Ephemeris"); }
}  // namespace

void DateTimePickerController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    std::weak_ptr<DateTimePickerController> weak = sharedAs<DateTimePickerController>();
    auto action = [weak](platform::BarButtonItem& item) {
        if (auto self = weak.lock()) self->doButtonAction(&item);
    };
    doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, action);
    navigationItem().setRightBarButtonItem(doneButton_);
    if (!DevicePlatform::hasBigScreen()) {
        cancelButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, action);
        navigationItem().setLeftBarButtonItem(cancelButton_);
    }
    loadDateTimeRows();
    setPreferredContentSize({320, 600});
    if (!timeZone_) timeZone_ = platform::TimeZone::defaultTimeZone();
    tableView()->reloadData();
}

std::string DateTimePickerController::timeZoneText() const {
    return DateTimeRows::timeZoneText(timeZone_ ? *timeZone_ : platform::TimeZone::defaultTimeZone(), date_);
}

std::shared_ptr<platform::TableViewCell> DateTimePickerController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    using Style = platform::TableViewCellStyle;
    if (path.section == 0 && path.row < 2) {
        auto cell = SVTableViewCell::create(Style::Value1);
        cell->textLabel()->setText(localized(path.row == 0 ? "date_picker_date" : "date_picker_time"));
        cell->detailTextLabel()->setText(rows_.rowText(path.row == 0, date_));
        return cell;
    }
    if (path.section == 0) {
        auto cell = SVTableViewCell::create(Style::Default);
        cell->textLabel()->setText(localized("date_now"));
        cell->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
        return cell;
    }
    if (path.row == 0) {
        std::weak_ptr<DateTimePickerController> weak = sharedAs<DateTimePickerController>();
        return switchCell({}, localized("date_picker_autodetect_timezone"), autoDetectTimeZone_, [weak](platform::Control& c) {
            if (auto self = weak.lock()) self->switchChanged(c);
        });
    }
    auto cell = timeZoneCell({}, timeZoneText(), autoDetectTimeZone_);
    cell->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

std::optional<platform::IndexPath> DateTimePickerController::tableViewWillSelectRowAtIndexPath(platform::TableView&,
                                                                                              const platform::IndexPath& path) {
    if (path.section == 1 && (path.row == 0 || autoDetectTimeZone_)) return std::nullopt;
    return path;
}

void DateTimePickerController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    if (path.section == 0 && path.row < 2) {
        showPickerForDateRow(path.row, path.row == 0);
        return;
    }
    if (path.section == 0) {
        date_ = platform::Date::now();
        doButtonAction(doneButton_.get());
        return;
    }
    if (path.row == 1 && !autoDetectTimeZone_) {
        pushTimeZoneList(timeZone_);
        tv.deselectRowAtIndexPath(path, true);
    }
}

void DateTimePickerController::updateDate() {
    if (!selectedRow_) return;
    const platform::Date picked = rows_.picker()->datePicker()->date();
    const int row = *selectedRow_;
    if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath({0, row})))
        cell->detailTextLabel()->setText(rows_.rowText(row == 0, picked));
    date_ = DateTimeRows::join(date_, picked, row == 0);
    // The other row shows the combined instant too.
    const int other = row == 0 ? 1 : 0;
    if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath({0, other})))
        cell->detailTextLabel()->setText(rows_.rowText(other == 0, date_));
    refreshTimeZoneRow(timeZoneText());
}

void DateTimePickerController::datePickerWithToolbarValueChanged(UIDatePickerWithToolbar&, platform::Date) { updateDate(); }

void DateTimePickerController::switchChanged(platform::Control& control) {
    autoDetectTimeZone_ = static_cast<KTSwitch&>(control).isOn();
    setRowDisabled({1, 1}, autoDetectTimeZone_);
    auto& defaults = skyvelaUserDefaults();
    defaults.setBool(autoDetectTimeZone_, kUserDefaultsPlannerAutoTimeZone);
    defaults.synchronize();
}

void DateTimePickerController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    if (const auto* zone = std::any_cast<platform::TimeZone>(&value)) {
        timeZone_ = *zone;
        refreshTimeZoneRow(timeZoneText());
    }
    // The rows may have been let go while the zone list was on top (a memory warning): they are
    // made again, with the zone, when the screen shows.
    if (tableView()) tableView()->reloadData();
}

void DateTimePickerController::doButtonAction(platform::BarButtonItem* sender) {
    const bool done = sender != nullptr && sender == doneButton_.get();
    if (auto d = delegate()) {
        if (done && !autoDetectTimeZone_ && timeZone_) {
            auto& defaults = skyvelaUserDefaults();
            defaults.setObject(timeZone_->name(), kUserDefaultsPlannerTimeZone);
            defaults.synchronize();
        }
        d->viewControllerDidCloseWithDone(*this, done);
    }
    platform::ViewController* closing = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    if (closing->presentingViewController()) closing->dismissViewController(true);
}

void DateTimePickerController::doDone() { doButtonAction(doneButton_.get()); }

void DateTimePickerController::datePickerDoneButton() { hidePicker(); }

}  // namespace skyvela
