#include "ui/DateTimeTableViewController.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "ui/DateTimeRows.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewCell.h"
#include "ui/TimeZonePickerController.h"

namespace skyvela {

namespace {

// The time zone row: its zone label starts where the other rows' titles start and ends where
// their values end, so it keeps clear of the notch and of the disclosure indicator as they do.
class TimeZoneRowCell : public SVTableViewCell {
public:
    void layoutSubviews() override {
        SVTableViewCell::layoutSubviews();
        platform::View* zone = contentView()->viewWithTag(DateTimeRows::kTimeZoneLabelTag);
        if (!zone || !detailTextLabel()) return;
        const double left = textLabel()->frame().minX();
        const double right = detailTextLabel()->frame().maxX();
        const platform::Rect f = zone->frame();
        zone->setFrame({left, f.y(), std::max(0.0, right - left), f.height()});
    }

protected:
    using SVTableViewCell::SVTableViewCell;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

}  // namespace

void DateTimeTableViewController::loadDateTimeRows() {
    tableView()->setBounces(false);
    tableView()->setSectionHeaderHeight(32);
    setTitle(platform::localizedString("date_picker_title", "Ephemeris"));
    rows_.load(*view(), sharedAs<DateTimeTableViewController>());
}

std::shared_ptr<platform::View> DateTimeTableViewController::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    return DateTimeRows::sectionHeader(*tableView(), section);
}

void DateTimeTableViewController::showPickerForDateRow(int row, bool dateRow) {
    selectedRow_ = row;
    std::weak_ptr<DateTimeTableViewController> weak = sharedAs<DateTimeTableViewController>();
    rows_.showPicker(*view(), dateRow, date_, [weak] {
        if (auto self = weak.lock()) self->hidePicker();
    });
}

void DateTimeTableViewController::hidePicker() {
    std::weak_ptr<DateTimeTableViewController> weak = sharedAs<DateTimeTableViewController>();
    rows_.hidePicker([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto selected = self->tableView()->indexPathForSelectedRow()) self->tableView()->deselectRowAtIndexPath(*selected, true);
        self->selectedRow_.reset();
    });
}

bool DateTimeTableViewController::customTableViewDidTouchBackground(SVTableView&) {
    if (!isPickerShown()) return false;
    hidePicker();
    return true;
}

std::shared_ptr<SVTableViewCell> DateTimeTableViewController::switchCell(const std::string& reuseId, const std::string& text,
                                                                         bool on, std::function<void(platform::Control&)> changed) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, reuseId);
    cell->textLabel()->setText(text);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto sw = KTSwitch::create();
    sw->setOn(on, false);
    sw->addAction(platform::ControlEvents::ValueChanged, std::move(changed));
    cell->setAccessoryView(sw);
    return cell;
}

std::shared_ptr<SVTableViewCell> DateTimeTableViewController::timeZoneCell(const std::string& reuseId, const std::string& text,
                                                                           bool disabled) {
    std::shared_ptr<SVTableViewCell> cell = platform::makeShared<TimeZoneRowCell>(platform::TableViewCellStyle::Value1, reuseId);
    cell->setShowDisclosureIndicator(true);
    cell->contentView()->addSubview(DateTimeRows::timeZoneLabel(std::max(0.0, tableView()->bounds().size.width - 80), text));
    cell->setDisabled(disabled);
    cell->setUserInteractionEnabled(!disabled);
    return cell;
}

void DateTimeTableViewController::refreshTimeZoneRow(const std::string& text) {
    if (!isViewLoaded()) return;
    if (auto cell = tableView()->cellForRowAtIndexPath({1, 1}))
        if (auto* label = dynamic_cast<platform::Label*>(cell->viewWithTag(kTimeZoneLabelTag))) label->setText(text);
}

void DateTimeTableViewController::setRowDisabled(const platform::IndexPath& path, bool disabled) {
    if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView()->cellForRowAtIndexPath(path))) {
        cell->setDisabled(disabled);
        cell->setUserInteractionEnabled(!disabled);
        cell->setNeedsDisplay();
    }
}

void DateTimeTableViewController::pushTimeZoneList(const std::optional<platform::TimeZone>& selected) {
    auto list = TimeZonePickerController::create();
    list->setSelectedTimezone(selected);
    list->setDelegate(sharedAs<DateTimeTableViewController>());
    if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

}  // namespace skyvela
