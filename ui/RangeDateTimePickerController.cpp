/*
 * Edits a start and an end day and hands the accepted pair back through the delegate. Tapping a
 * row puts the sliding date picker to work on that row's date, and the table's selection stays the
 * record of which date is being edited until the picker has slid away. The wheel works the other
 * way round: a preset is added to the start and overwrites the end, while an edit by hand puts the
 * wheel back on its custom row. Both routes store dates through the two setters. The views are
 * built in loadView and viewDidLoad and may be dropped on a memory warning, but the dates outlive
 * them.
 */
#include "ui/RangeDateTimePickerController.h"

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
std::string ephemerisText(const char* key) { return platform::localizedString(key, "Ephemeris"); }
// Replaces the first match and leaves the text unchanged when there is none. With "%@" and "5", a
// text "%@ years" becomes "5 years".
std::string replaceFirst(std::string s, const std::string& from, const std::string& to) {
    if (auto p = s.find(from); p != std::string::npos) s.replace(p, from.size(), to);
    return s;
}
}  // namespace

// The position in this list is what the user defaults store and what kDefaultPresetRow points at,
// so inserting or reordering entries changes the meaning of a remembered row. Row 0 has to stay
// the custom entry, because the code treats 0 as "no preset".
RangeDateTimePickerController::RangeDateTimePickerController()
    : dateRanges_{{0, DateRange::kCustom}, {1, DateRange::kDay},   {1, DateRange::kWeek},  {2, DateRange::kWeek},
                  {1, DateRange::kMonth},  {3, DateRange::kMonth}, {6, DateRange::kMonth}, {1, DateRange::kYear},
                  {2, DateRange::kYear},   {5, DateRange::kYear}} {
    dateFormatter_.setDateStyle(platform::DateFormatter::Style::Short);
    dateFormatter_.setTimeStyle(platform::DateFormatter::Style::None);
}

// The given moment is normalised with the cached calendar before it is stored. The end is not
// touched, so the two dates can be out of order until doneButton checks them.
void RangeDateTimePickerController::setStartDate(platform::Date d) {
    startDate_ = DateEphemeris::dateWithStartDateTime(d, CachedCalendar::cachedCalendar());
}

// Presets from the wheel and dates picked by hand both come through here, so they are normalised
// in the same way.
void RangeDateTimePickerController::setEndDate(platform::Date d) {
    endDate_ = DateEphemeris::dateWithEndDateTime(d, CachedCalendar::cachedCalendar());
}

// Computes a proposal from the remembered row and stores nothing. Row 0 or a row outside the list
// falls back to row 4, one month; a stored 3 gives two weeks, a stored 12 gives one month.
platform::Date RangeDateTimePickerController::endDateFromStartDate(platform::Date start) const {
    long row = skyvelaUserDefaults().integerForKey(kUserDefaultsDateRangeDefaultRange);
    if (row <= 0 || row >= static_cast<long>(dateRanges_.size())) row = kDefaultPresetRow;
    return dateRanges_[static_cast<std::size_t>(row)].addToDate(start);
}

void RangeDateTimePickerController::loadView() {
    const platform::Rect screen = platform::Screen::main().bounds();
    auto root = platform::View::create(screen);
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    tableView_ = SVTableView::create(root->bounds());
    tableView_->setBounces(false);
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->addSubview(tableView_);
    dateRangePickerView_ = platform::PickerView::create();
    dateRangePickerView_->setBackgroundColor(uiColor(ColorConstants::componentBackgroundColor()));
    // A new wheel brings its own height, which is kept; only its width and position are set, so
    // that it sits on the bottom edge. The screen size is a first guess that viewWillAppear
    // replaces with the real bounds of the view.
    const double wheelHeight = dateRangePickerView_->frame().size.height;
    dateRangePickerView_->setFrame({0, screen.size.height - wheelHeight, screen.size.width, wheelHeight});
    dateRangePickerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleTopMargin |
                                              platform::AutoresizingMask::FlexibleWidth);
    root->addSubview(dateRangePickerView_);
    setView(root);
}

void RangeDateTimePickerController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto self = sharedAs<RangeDateTimePickerController>();
    // The button's action is kept by the navigation item, which belongs to this controller. A weak
    // pointer avoids a cycle that would keep the controller alive.
    std::weak_ptr<RangeDateTimePickerController> weak = self;
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doneButton();
        }));
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    dateRangePickerView_->setDataSource(self);
    dateRangePickerView_->setDelegate(self);
    // The picker is prepared here but is not yet a subview; it joins the view when a row is
    // tapped.
    datePickerWithToolbar_ = UIDatePickerWithToolbar::create();
    datePickerWithToolbar_->setDelegate(self);
    datePickerWithToolbar_->view()->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                                        platform::AutoresizingMask::FlexibleTopMargin);
    datePickerWithToolbar_->datePicker()->setDatePickerMode(platform::DatePickerMode::Date);
    datePickerWithToolbar_->datePicker()->setPreferredDatePickerStyle(platform::DatePickerStyle::Inline);
    tableView_->reloadData();
}

void RangeDateTimePickerController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Here a remembered 0 stays 0 and a row outside the list becomes 0, so the wheel then stands
    // on the custom entry. Only the wheel is set; the end date keeps the value it was given.
    long row = skyvelaUserDefaults().integerForKey(kUserDefaultsDateRangeDefaultRange);
    if (row < 0 || row >= static_cast<long>(dateRanges_.size())) row = 0;
    dateRangePickerView_->selectRow(static_cast<int>(row), 0, false);
    const platform::Rect b = view()->bounds();
    const double h = dateRangePickerView_->frame().size.height;
    dateRangePickerView_->setFrame({0, b.size.height - h, b.size.width, h});
    tableView_->reloadData();
}

void RangeDateTimePickerController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    // Views are released only while they are off screen. The dates are plain members and survive,
    // so the cells show them again once loadView and viewDidLoad have rebuilt the views.
    if (isViewLoaded() && !view()->window()) {
        // The delegate is cleared first, so a picker that something else still holds no longer
        // calls back into this controller.
        if (datePickerWithToolbar_) datePickerWithToolbar_->setDelegate({});
        datePickerWithToolbar_.reset();
        tableView_.reset();
        dateRangePickerView_.reset();
        setView(nullptr);
    }
}

std::shared_ptr<platform::TableViewCell> RangeDateTimePickerController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Value1);
    cell->textLabel()->setText(ephemerisText(path.row == 0 ? "date_picker_start_date" : "date_picker_end_date"));
    cell->detailTextLabel()->setText(dateFormatter_.stringFromDate(path.row == 0 ? startDate_ : endDate_));
    return cell;
}

// Writes into the live cell, which leaves alone the selection that updateDate and hidePicker
// depend on. Without a cell for the row nothing happens, and the next cell built for it reads the
// current date anyway.
void RangeDateTimePickerController::refreshRow(int row) {
    if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tableView_->cellForRowAtIndexPath({0, row})))
        cell->detailTextLabel()->setText(dateFormatter_.stringFromDate(row == 0 ? startDate_ : endDate_));
}

// Being shown means having a superview, so the answer stays true during the slide out, until the
// animation's completion removes the view. isViewLoaded is asked before view(), so the question
// does not itself load the view.
bool RangeDateTimePickerController::isPickerShown() const {
    return datePickerWithToolbar_ && datePickerWithToolbar_->isViewLoaded() &&
           datePickerWithToolbar_->view()->superview() != nullptr;
}

void RangeDateTimePickerController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    // The date is set before the early return, so tapping the other row while the picker is open
    // switches it to that row's date without a second slide.
    datePickerWithToolbar_->datePicker()->setDate(path.row == 0 ? startDate_ : endDate_);
    if (isPickerShown()) return;
    auto pickerView = datePickerWithToolbar_->view();
    view()->addSubview(pickerView);
    std::weak_ptr<RangeDateTimePickerController> weak = sharedAs<RangeDateTimePickerController>();
    datePickerWithToolbar_->doneButton()->setAction([weak](platform::BarButtonItem&) {
        if (auto s = weak.lock()) s->datePickerDoneButton();
    });
    const platform::Rect b = view()->bounds();
    const double h = datePickerWithToolbar_->viewSize().height;
    // The picker starts just below the visible area and slides up by its own height. With a view
    // 800 high and a picker 300 high, y runs from 800 to 500.
    pickerView->setFrame({0, b.size.height, b.size.width, h});
    const platform::Rect finalFrame{0, b.size.height - h, b.size.width, h};
    platform::View::animate(kSlideDuration, [pickerView, finalFrame] { pickerView->setFrame(finalFrame); });
}

void RangeDateTimePickerController::updateDate() {
    // The selected row decides which date is written; without a selection the picked date is
    // dropped.
    auto selected = tableView_->indexPathForSelectedRow();
    if (!selected) return;
    const platform::Date picked = datePickerWithToolbar_->datePicker()->date();
    if (selected->row == 1) setEndDate(picked);
    else setStartDate(picked);
    refreshRow(selected->row);
    // A span changed by hand no longer matches a preset. The handler for row 0 returns early, so
    // moving the wheel there cannot overwrite the date just picked.
    dateRangePickerView_->selectRow(0, 0, true);
}

// The delegate method is called directly after the wheel is set, so the end date has moved by the
// time this returns.
void RangeDateTimePickerController::selectPresetRow(int row) {
    dateRangePickerView_->selectRow(row, 0, false);
    pickerViewDidSelectRowInComponent(*dateRangePickerView_, row, 0);
}

void RangeDateTimePickerController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    // The custom row stands for a span set by hand: it leaves the end where it is.
    if (row <= 0 || row >= static_cast<int>(dateRanges_.size())) return;
    setEndDate(dateRanges_[static_cast<std::size_t>(row)].addToDate(startDate_));
    refreshRow(1);
}

// A row outside the list makes at() throw std::out_of_range, unlike the selection handler, which
// ignores such a row.
std::optional<std::string> RangeDateTimePickerController::pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) {
    return dateRanges_.at(static_cast<std::size_t>(row)).stringValue();
}

bool RangeDateTimePickerController::hidePicker() {
    if (!isPickerShown()) return true;
    auto pickerView = datePickerWithToolbar_->view();
    platform::Rect down = pickerView->frame();
    down.origin.y = view()->bounds().size.height;
    std::weak_ptr<RangeDateTimePickerController> weak = sharedAs<RangeDateTimePickerController>();
    // The completion holds the picker view strongly, so it lives until it is removed, but the
    // controller only weakly. The table is checked as well, since a memory warning may have
    // released it during the slide.
    platform::View::animate(kSlideDuration, [pickerView, down] { pickerView->setFrame(down); }, [weak, pickerView](bool) {
        pickerView->removeFromSuperview();
        auto self = weak.lock();
        if (!self || !self->tableView_) return;
        if (auto selected = self->tableView_->indexPathForSelectedRow()) self->tableView_->deselectRowAtIndexPath(*selected, true);
    });
    return true;
}

bool RangeDateTimePickerController::customTableViewDidTouchBackground(SVTableView&) {
    if (!isPickerShown()) return false;
    // The date has to be read before hiding, because updateDate needs the row selection that the
    // end of the slide clears.
    updateDate();
    hidePicker();
    return true;
}

// Checks the order first and the length second, and leaves the screen open with a message when
// either fails. Equal dates pass the first check, and an end exactly on the limit passes the
// second. For a start on 1 March 2020 the limit is 1 March 2025 at the same time of day. If the
// calendar yields no limit, the length is not checked.
void RangeDateTimePickerController::doneButton() {
    platform::ViewController* nav = navigationController();
    const std::string title = ephemerisText("date_range_error_title");
    if (startDate_.timeIntervalSinceReferenceDate() > endDate_.timeIntervalSinceReferenceDate()) {
        MessageView::showMessageWithTitle(title, ephemerisText("date_range_order_error_message"), nav ? nav : this);
        return;
    }
    const auto limit = CachedCalendar::cachedCalendar().dateByAddingUnit(platform::CalendarUnit::Year, kMaximumYears, startDate_);
    if (limit && endDate_.timeIntervalSinceReferenceDate() > limit->timeIntervalSinceReferenceDate()) {
        MessageView::showMessageWithTitle(
            title, replaceFirst(ephemerisText("date_range_too_large_message"), "%@", std::to_string(kMaximumYears)), nav ? nav : this);
        return;
    }
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    auto& defaults = skyvelaUserDefaults();
    // After an edit by hand the wheel is on row 0, so that is what gets stored, and
    // endDateFromStartDate then proposes one month.
    defaults.setInteger(dateRangePickerView_->selectedRowInComponent(0), kUserDefaultsDateRangeDefaultRange);
    defaults.synchronize();
    // The navigation controller is asked for again, since the delegate called above may have
    // changed the navigation stack in the meantime.
    if (auto* n = navigationController()) n->popViewController(true);
}

}  // namespace skyvela
