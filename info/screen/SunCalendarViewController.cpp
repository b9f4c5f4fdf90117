/*
 * Keeps three month tables side by side in an endless scroller and recomputes them when the month
 * or the place changes. The controller builds a SunCalendarMonth from a month, a year and the
 * current place and gives it to a page. The page records it as requested, computes the days on a
 * copy and shows that copy when it arrives, so navigation reads the requested month and the table
 * reads the arrived one. Titles and rows take their columns from one shared grid. Header texts and
 * sort arrows are read from the middle page, so they are refreshed after the pages have been given
 * their months.
 */
#include "info/screen/SunCalendarViewController.h"

#include "info/screen/InfoScreenView.h"

#include <algorithm>
#include <cmath>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

std::shared_ptr<platform::Label> makeLabel(const platform::Font& font, platform::TextAlignment alignment) {
    auto l = platform::Label::create();
    l->setFont(font);
    l->setTextColor(platform::Color::whiteColor());
    l->setBackgroundColor(platform::Color::clearColor());
    l->setTextAlignment(alignment);
    l->setAdjustsFontSizeToFitWidth(true);
    // Long texts shrink to two thirds at most: a 15 point label goes down to 10 points.
    l->setMinimumScaleFactor(2.0 / 3.0);
    return l;
}

}  // namespace

// Margins of 17 lie outside the columns and a gap of 17 between rise and set. For a width of 320
// without insets, each column gets (320 - 34 - 50 - 17) / 2 = 109.5; rise starts at 67, set at
// 193.5, and set ends at 303, which is 17 short of the edge. A width too small for the fixed parts
// gives columns of zero rather than negative width.
SunCalendarGrid SunCalendarGrid::forWidth(double width, double leftInset, double rightInset) {
    SunCalendarGrid g;
    // The day column holds its title with the sort arrow beside it, so that its header ends where
    // the rise column's begins.
    g.dayX = 17 + leftInset;
    g.dayWidth = 50;
    g.columnWidth = std::max(0.0, ((width - leftInset - rightInset) - 34 - g.dayWidth - 17) / 2);
    g.riseX = g.dayX + g.dayWidth;
    g.setX = g.riseX + g.columnWidth + 17;
    return g;
}

// --- Column titles -------------------------------------------------------------------------

void SunCalendarTableTitlesView::setUp() {
    platform::View::setUp();
    setBackgroundColor(platform::Color::clearColor());
    const double size = DevicePlatform::hasBigScreen() ? 15 : 12;
    // The tag is also the sort column number: the controller passes it to titleTapped and looks up
    // the header of the sorted column by it. Renumbering here means changing headerForTag too.
    auto make = [&](int tag, const char* key, platform::TextAlignment alignment) {
        auto h = UITableViewColumnHeader::create();
        h->setTag(tag);
        h->setTitle(eph(key));
        h->setTitleTextAlignment(alignment);
        h->setFont(platform::Font::systemFont(size));
        addSubview(h);
        return h;
    };
    day_ = make(0, "body_calendar_day", platform::TextAlignment::Left);
    rise_ = make(1, "body_info_rises", platform::TextAlignment::Center);
    set_ = make(2, "body_info_sets", platform::TextAlignment::Center);
}

// Any tag other than 0 or 1 yields the set header, so the result is not null once setUp has run.
UITableViewColumnHeader* SunCalendarTableTitlesView::headerForTag(int tag) const {
    return tag == 0 ? day_.get() : tag == 1 ? rise_.get() : set_.get();
}

void SunCalendarTableTitlesView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Rect b = bounds();
    const platform::EdgeInsets in = safeAreaInsets();
    const SunCalendarGrid g = SunCalendarGrid::forWidth(b.size.width, in.left, in.right);
    day_->setFrame({g.dayX, 0, g.dayWidth, b.size.height});
    rise_->setFrame({g.riseX, 0, g.columnWidth, b.size.height});
    set_->setFrame({g.setX, 0, g.columnWidth, b.size.height});
}

// --- Row -----------------------------------------------------------------------------------

void SVSunCalendarTableViewCell::setUp() {
    SVTableViewCell::setUp();
    setSelectionStyle(platform::TableViewCellSelectionStyle::Default);
    day_ = makeLabel(platform::Font::boldSystemFont(15), platform::TextAlignment::Left);
    rise_ = makeLabel(platform::Font::systemFont(15), platform::TextAlignment::Center);
    set_ = makeLabel(platform::Font::systemFont(15), platform::TextAlignment::Center);
    for (const auto& l : {day_, rise_, set_}) contentView()->addSubview(l);
}

// Sets everything that depends on the day, including colour and visibility, because a reused cell
// still carries the state of its former row.
void SVSunCalendarTableViewCell::update(const SunCalendarDay& d, bool isToday) {
    const platform::Color c = isToday ? uiColor(ColorConstants::skyvelaYellow()) : platform::Color::whiteColor();
    for (const auto& l : {day_, rise_, set_}) l->setTextColor(c);
    day_->setText(std::to_string(d.day));
    // These two values of mjdRise are markers, not times: the sun stays above or below the horizon
    // all day. A single text then replaces both times, and the rise label takes over the set
    // column.
    spansBothColumns_ = d.mjdRise == ephemeris::kAlwaysAbove || d.mjdRise == ephemeris::kAlwaysBelow;
    set_->setHidden(spansBothColumns_);
    if (spansBothColumns_) {
        rise_->setText(EphemerisUtils::mjdToString(d.mjdRise));
    } else {
        rise_->setText(EphemerisUtils::stringForMjd(d.mjdRise, d.riseAzimuth));
        // A day may have a real rise and still carry the marker in mjdSet. The rise time stays
        // visible and only the set column shows the text for a missing event.
        set_->setText(d.mjdSet == ephemeris::kAlwaysAbove ? eph("event_no_rise_set") : EphemerisUtils::stringForMjd(d.mjdSet, d.setAzimuth));
    }
    // The width of the rise label depends on spansBothColumns_, so a changed day needs a new
    // layout even when the cell keeps its size.
    setNeedsLayout();
}

void SVSunCalendarTableViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const platform::Rect b = contentView()->bounds();
    const SunCalendarGrid g = SunCalendarGrid::forWidth(b.size.width, left_, right_);
    day_->setFrame({g.dayX, 0, g.dayWidth, b.size.height});
    set_->setFrame({g.setX, 0, g.columnWidth, b.size.height});
    // A spanning label covers both columns and the gap between them: with columns of 109.5 it is 2
    // * 109.5 + 17 = 236 wide and ends where the set column would.
    rise_->setFrame({g.riseX, 0, spansBothColumns_ ? 2 * g.columnWidth + 17 : g.columnWidth, b.size.height});
}

// --- Month page ----------------------------------------------------------------------------

void SunCalendarMonthView::layoutSubviews() {
    platform::View::layoutSubviews();
    layoutTable(bounds());
}

// Starts a new month on this page. The request is stored first because checkIfMonthIsCurrentMonth
// reads it, and because neighbouring pages derive their own months from it before the days are
// ready.
void SunCalendarMonthView::setMonth(const SunCalendarMonth& month, bool calculateDataInBackground) {
    requested_ = month;
    resetSorting();
    checkIfMonthIsCurrentMonth();
    // The work holds the page weakly, so a pending calculation doesn't keep a discarded page
    // alive; its result is then dropped.
    std::weak_ptr<SunCalendarMonthView> weak = sharedAs<SunCalendarMonthView>();
    auto work = [weak, month]() -> InfoTableLoader::Apply {
        // The days are computed on a copy of its own, so the calculation touches neither
        // requested_ nor the month_ the table is reading.
        auto filled = std::make_shared<SunCalendarMonth>(month);
        filled->recalculateMonthDays();
        return [weak, filled] {
            if (auto s = weak.lock()) s->monthArrived(filled);
        };
    };
    if (calculateDataInBackground) {
        // The page shows nothing of the old month while the new one is on its way.
        month_.reset();
        reloadData();
    }
    loadContent(std::move(work), calculateDataInBackground);
}

// The sort order belongs to the page and can change while the month is being computed. It is
// applied here before the reload; column 0 ascending is skipped as the order the days already
// have.
void SunCalendarMonthView::monthArrived(std::shared_ptr<SunCalendarMonth> month) {
    month_ = std::move(month);
    spinner_->stopAnimating();
    if (currentColumnSorted() != 0 || !ascending()) month_->sortByColumn(currentColumnSorted(), ascending());
    reloadData();
}

// Also returns to the top, which suits new content. Code that has to keep the reader's position
// reloads table_ directly.
void SunCalendarMonthView::reloadData() {
    table_->reloadData();
    table_->setContentOffset({0, table_->minimumContentOffset().y});
}

// currentDay_ is today's day number whatever month the page shows; isCurrentMonth_ tells whether
// it may be highlighted. Both are snapshots and have to be taken again when the date changes.
void SunCalendarMonthView::checkIfMonthIsCurrentMonth() {
    const platform::Calendar& cal = CachedCalendar::cachedCalendar();
    const auto now = cal.components(platform::CalendarUnit::Year | platform::CalendarUnit::Month | platform::CalendarUnit::Day,
                                    platform::Date::now());
    isCurrentMonth_ = requested_ && now.year.value_or(0) == requested_->year() && now.month.value_or(0) == requested_->month();
    currentDay_ = static_cast<int>(now.day.value_or(0));
}

void SunCalendarMonthView::significatTimeChangeEvent() {
    checkIfMonthIsCurrentMonth();
    // Only the highlight moves, for example from the 14th to the 15th at midnight, so the table is
    // reloaded without going through reloadData() and its scroll position.
    table_->reloadData();
}

void SunCalendarMonthView::scrollToCurrentDay() {
    // A table still waiting for its month has 0 rows and is left alone. So is a month too short
    // for the day: with today the 31st, a page of 30 rows doesn't move.
    if (currentDay_ <= 0 || table_->numberOfRowsInSection(0) < currentDay_) return;
    // Today about the middle, the top row whole.
    table_->scrollToRowNearTheMiddle({0, currentDay_ - 1}, false);
}

int SunCalendarMonthView::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return month_ ? static_cast<int>(month_->monthDays().size()) : 0;
}

std::shared_ptr<platform::TableViewCell> SunCalendarMonthView::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                            const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVSunCalendarTableViewCell>(tv.dequeueReusableCellWithIdentifier("sunCalendarCellId"));
    if (!cell) cell = SVSunCalendarTableViewCell::create();
    // month_ needs no test here because the row count is 0 without it.
    const SunCalendarDay& d = month_->monthDays()[path.row];
    // Compared by day number and not by row, so the highlight follows today when the table is
    // sorted by rise or set.
    cell->update(d, isCurrentMonth_ && d.day == currentDay_);
    // The insets come from the view around the page. A page without a superview leaves the cell
    // with those it already had.
    if (superview()) {
        const platform::EdgeInsets in = superview()->safeAreaInsets();
        cell->setHorizontalInsets(in.left, in.right);
    }
    return cell;
}

void SunCalendarMonthView::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, false);
    if (!month_ || path.row >= static_cast<int>(month_->monthDays().size())) return;
    // The date is copied out before the delegate is called, so it stays valid even if the delegate
    // gives this page another month.
    const platform::Date date = month_->monthDays()[path.row].date;
    if (auto vc = viewController_.lock()) {
        if (auto d = vc->delegate()) d->viewControllerDidSelectDate(*vc, date);
    }
}

// --- Page ----------------------------------------------------------------------------------

SunCalendarViewController::SunCalendarViewController(std::shared_ptr<LocationInfoQuboData> data)
    : data_(data ? std::move(data) : LocationInfoQuboData::create()) {}

SunCalendarViewController::~SunCalendarViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

namespace {
// Whether the device's position may be used (services on, not refused).
bool sunCalendarMayLocate(const platform::LocationSource* source) {
    if (!source || !source->locationServicesEnabled()) return false;
    const auto status = source->authorizationStatus();
    // Any status other than these two counts as permission, so the user need not have explicitly
    // agreed yet.
    return status != platform::AuthorizationStatus::Denied && status != platform::AuthorizationStatus::Restricted;
}
}  // namespace

std::optional<platform::Location> SunCalendarViewController::place() const {
    if (data_->location()) return data_->location();
    // No place chosen yet (first start, offline): where the device last was, when it knows.
    const auto source = platform::LocationSource::current();
    if (sunCalendarMayLocate(source.get())) return source->lastLocation();
    return std::nullopt;
}

// Only describes the month; the days are computed by the page in setMonth. The place may be empty
// here, and it is fixed at this moment, so a later change of place needs new months.
SunCalendarMonth SunCalendarViewController::createMonth(int month, int year) const {
    return SunCalendarMonth(month, year, place(), data_->azimuthManager());
}

void SunCalendarViewController::refreshPlace() {
    const auto where = place();
    // Comes before the early returns, since the message can change while the months don't:
    // location services may be switched off with still no place known.
    updateNoPlaceLabel();
    SunCalendarMonthView* middle = middlePage();
    if (!middle || !middle->requestedMonth()) return;
    const auto& shown = middle->requestedMonth()->location();
    // Equal when both places are missing, or both exist with identical latitude and longitude. The
    // first test ensures that shown has a value wherever where has one. The middle page answers
    // for all three.
    const bool same = shown.has_value() == where.has_value() &&
                      (!where || (shown->coordinate.latitude == where->coordinate.latitude &&
                                  shown->coordinate.longitude == where->coordinate.longitude));
    if (same) return;
    for (int i = 0; i < 3; ++i) {
        SunCalendarMonthView* page = pageAt(i);
        if (!page || !page->requestedMonth()) continue;
        const SunCalendarMonth& m = *page->requestedMonth();
        // Each page keeps its month and only the place changes. The middle page is computed
        // directly because it is visible; its neighbours, 0 and 2, go to the background.
        // createMonth reads m before setMonth overwrites the request that m refers to.
        page->setMonth(createMonth(m.month(), m.year()), i != 1);
    }
    updateHeaderTitles();
    scrollToCurrentDay();
}

void SunCalendarViewController::updateNoPlaceLabel() {
    // The label is the last view loadView creates, so once it exists the scroller and the titles
    // used below exist as well. Before that there is nothing to update.
    if (!noPlace_) return;
    const bool none = !place();
    // Services on: the screen is finding the device; off: the user has to act.
    const bool locating = sunCalendarMayLocate(platform::LocationSource::current().get());
    noPlace_->setText(locating ? eph("ar_waiting_gps_position") : common("body_info_location_services_disabled_no_location"));
    noPlace_->setHidden(!none);
    infiniteScroll()->setHidden(none);
    titles_->setHidden(none);
}

void SunCalendarViewController::loadView() {
    auto root = makeRootWithHeaderBand();
    if (!DevicePlatform::hasBigScreen()) headerView()->setCenterLabelWidthPercentage(0.7);
    titles_ = SunCalendarTableTitlesView::create();
    band_->addSubview(titles_);

    // The header buttons and the pages belong to this controller's view, so they refer back to it
    // weakly; strong references would form a cycle and keep the controller alive.
    std::weak_ptr<SunCalendarViewController> weak = sharedAs<SunCalendarViewController>();
    for (int tag = 0; tag < 3; ++tag) {
        titles_->headerForTag(tag)->addAction(platform::ControlEvents::TouchUpInside, [weak, tag](platform::Control&) {
            if (auto s = weak.lock()) s->titleTapped(tag);
        });
    }

    const auto calendar = CachedCalendar::cachedCalendar();
    const auto now = calendar.components(platform::CalendarUnit::Year | platform::CalendarUnit::Month, platform::Date::now());
    // A calendar that returns no month or year leads to January 2000.
    const SunCalendarMonth thisMonth = createMonth(static_cast<int>(now.month.value_or(1)), static_cast<int>(now.year.value_or(2000)));
    std::vector<std::shared_ptr<platform::View>> pages;
    for (int i = 0; i < 3; ++i) {
        auto page = SunCalendarMonthView::create({0, 0, 321, 400});
        page->setViewController(weak);
        pages.push_back(page);
    }
    installPages(root, pages);

    // Page order is time order: 0 is the previous month, 1 the shown one, 2 the next. The other
    // methods that use these indexes rely on it.
    static_cast<SunCalendarMonthView&>(*pages[0]).setMonth(thisMonth.previousMonth(), true);
    static_cast<SunCalendarMonthView&>(*pages[1]).setMonth(thisMonth, false);
    static_cast<SunCalendarMonthView&>(*pages[2]).setMonth(thisMonth.nextMonth(), true);

    noPlace_ = MessageView::inScreenMessageLabel("");
    root->addSubview(noPlace_);
    updateNoPlaceLabel();
}

void SunCalendarViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    logInfoScreenView("Sun info: calendar");
    std::weak_ptr<SunCalendarViewController> weak = sharedAs<SunCalendarViewController>();
    // Registered under this, the key the destructor uses to remove it. All three pages are told,
    // since midnight at the end of a month moves today from the middle page to the next one.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Application::kSignificantTimeChangeNotification, [weak](const platform::Notification&) {
            if (auto s = weak.lock()) {
                for (int i = 0; i < 3; ++i) if (auto* p = s->pageAt(i)) p->significatTimeChangeEvent();
            }
        });
    setUpNavigationItem("date_today", "body_info_calendar");
    updateHeaderTitles();
}

void SunCalendarViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    refreshPlace();
    // refreshPlace scrolls only when the place has changed, so returning to an unchanged screen
    // needs its own scroll.
    scrollToCurrentDay();
}

void SunCalendarViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    // Compares the scroller's height from the previous pass with the one this view size calls for,
    // so it has to be read before layoutBandAndPages. It is true again after a change of height,
    // such as a rotation, and false on passes that leave the height alone.
    const bool firstLayout = infiniteScroll()->frame().size.height != std::max(0.0, b.size.height - kHeaderBandHeight - 1);
    titles_->setFrame({0, kHeaderBandHeight - 26, b.size.width, 26});
    layoutBandAndPages();
    const platform::Rect safe = view()->safeAreaFrame();
    const double w = std::max(0.0, safe.size.width - 34);
    // The text wraps within the safe width less 17 on each side, 286 for a width of 320, and the
    // height is rounded up so that the last line isn't cut.
    const double h = std::ceil(platform::measureText(noPlace_->text(), noPlace_->font(), w).height);
    noPlace_->setFrame({safe.origin.x + 17, kHeaderBandHeight + 40, w, h});
    // Today's row lands in the middle once the pages have their real height.
    if (firstLayout) scrollToCurrentDay();
}

void SunCalendarViewController::updateHeaderTitles() {
    SunCalendarMonthView *previous = pageAt(0), *middle = pageAt(1), *next = pageAt(2);
    if (!middle || !middle->requestedMonth()) return;
    const bool big = DevicePlatform::hasBigScreen();
    // The neighbours' titles use the short form on small screens; the middle one is always written
    // in full. A missing neighbour gives an empty title.
    auto text = [big](SunCalendarMonthView* p) {
        if (!p || !p->requestedMonth()) return std::string();
        return big ? p->requestedMonth()->stringValue() : p->requestedMonth()->stringShortValue();
    };
    headerView()->previousDataLabel()->setText(text(previous));
    headerView()->currentDataLabel()->setText(middle->requestedMonth()->stringValue());
    headerView()->nextDataLabel()->setText(text(next));
    // All arrows are cleared before one is set, so the arrow of the column sorted earlier doesn't
    // remain beside the new one.
    for (int tag = 0; tag < 3; ++tag) titles_->headerForTag(tag)->setOrdering(UITableViewColumnHeader::OrderingNone);
    titles_->headerForTag(middle->currentColumnSorted())
        ->setOrdering(middle->ascending() ? UITableViewColumnHeader::OrderingAscending : UITableViewColumnHeader::OrderingDescending);
}

void SunCalendarViewController::goToday() {
    if (!middlePage()) return;
    const auto now = CachedCalendar::cachedCalendar().components(platform::CalendarUnit::Year | platform::CalendarUnit::Month,
                                                                 platform::Date::now());
    const SunCalendarMonth thisMonth = createMonth(static_cast<int>(now.month.value_or(1)), static_cast<int>(now.year.value_or(2000)));
    // Rebuilds all three pages instead of scrolling back, so the distance from today doesn't
    // matter. The titles follow after setMonth because it resets the sorting they display.
    pageAt(0)->setMonth(thisMonth.previousMonth(), true);
    pageAt(1)->setMonth(thisMonth, false);
    pageAt(2)->setMonth(thisMonth.nextMonth(), true);
    updateHeaderTitles();
    scrollToCurrentDay();
}

void SunCalendarViewController::scrollToCurrentDay() {
    if (auto* p = middlePage()) p->scrollToCurrentDay();
}

void SunCalendarViewController::sortTable() {
    // Applies the order already chosen; it neither changes the column nor flips the direction.
    if (auto* p = middlePage()) p->sortTable(p->currentColumnSorted(), p->ascending());
}

void SunCalendarViewController::infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView&, platform::View& page,
                                                                     platform::View& beforePage) {
    auto* inserted = dynamic_cast<SunCalendarMonthView*>(&page);
    auto* before = dynamic_cast<SunCalendarMonthView*>(&beforePage);
    // Counts from the requested month because the neighbour may still be computing after quick
    // swipes: a page put before one waiting for March gets February at once.
    if (inserted && before && before->requestedMonth()) inserted->setMonth(before->requestedMonth()->previousMonth(), true);
}

void SunCalendarViewController::infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView&, platform::View& page,
                                                                    platform::View& afterPage) {
    auto* inserted = dynamic_cast<SunCalendarMonthView*>(&page);
    auto* after = dynamic_cast<SunCalendarMonthView*>(&afterPage);
    // The mirror case: a page put after one waiting for March gets April, also in the background
    // so that scrolling doesn't wait for it.
    if (inserted && after && after->requestedMonth()) inserted->setMonth(after->requestedMonth()->nextMonth(), true);
}

}  // namespace skyvela
