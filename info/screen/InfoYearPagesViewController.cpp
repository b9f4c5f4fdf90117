#include "info/screen/InfoYearPagesViewController.h"

#include "info/screen/InfoScreenView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

int thisYear() { return DateEphemeris::yearValue(platform::Date::now(), CachedCalendar::cachedCalendar()); }
}  // namespace

InfoDateTexts InfoDateTexts::forDate(platform::Date date) {
    const Formatters& f = Formatters::sharedInstance();
    return {DateEphemeris::weekdayAbbreviation(date), f.shortDateFormatter().stringFromDate(date),
            f.shortTimeFormatter().stringFromDate(date)};
}

InfoDateColumns InfoDateColumns::measured(double fontSize) {
    // Measured once per size and way of writing dates (the texts of one late evening in
    // December stand for the locale and the clock's format).
    const platform::Date probe = platform::Date::fromTimeIntervalSince1970(1861660680);  // 2028-12-28 23:58 UT
    const InfoDateTexts sample = InfoDateTexts::forDate(probe);
    const std::string key = std::to_string(fontSize) + "|" + sample.weekday + "|" + sample.date + "|" + sample.time;
    static std::mutex lock;
    static std::map<std::string, InfoDateColumns> known;
    const std::lock_guard<std::mutex> guard(lock);
    if (const auto it = known.find(key); it != known.end()) return it->second;
    const platform::Font bold = platform::Font::boldSystemFont(fontSize), regular = platform::Font::systemFont(fontSize);
    const platform::Calendar& calendar = CachedCalendar::cachedCalendar();
    InfoDateColumns c;
    // The 28th of every month at every hour, and 28 December 2028 with the six days after it for
    // every weekday.
    for (int month = 1; month <= 12; ++month) {
        platform::DateComponents d;
        d.year = 2028;
        d.month = month;
        d.day = 28;
        d.hour = 0;
        d.minute = 58;
        const auto date = calendar.dateFromComponents(d);
        if (!date) continue;
        c.date = std::max(c.date, platform::measureText(InfoDateTexts::forDate(*date).date, bold).width);
        for (int hour = 0; hour < 24; ++hour) {
            const InfoDateTexts t = InfoDateTexts::forDate(date->dateByAddingTimeInterval(3600.0 * hour));
            c.time = std::max(c.time, platform::measureText(t.time, regular).width);
        }
        for (int day = 0; month == 12 && day < 7; ++day) {
            const InfoDateTexts t = InfoDateTexts::forDate(date->dateByAddingTimeInterval(86400.0 * day));
            c.weekday = std::max(c.weekday, platform::measureText(t.weekday, bold).width);
        }
    }
    c.weekday = std::ceil(c.weekday);
    c.date = std::ceil(c.date);
    c.time = std::ceil(c.time);
    known[key] = c;
    return c;
}

double InfoDateColumns::width(bool bigScreen) const {
    if (bigScreen) return std::max(176.0, weekday + kTabletGap + date + kTabletGap + time);
    return std::max({89.0, weekday + kPhoneGap + date, time});
}

// --- Year page -----------------------------------------------------------------------------

void InfoYearPageView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Rect b = bounds();
    layoutTable({0, 0, std::max(0.0, b.size.width - 1), b.size.height});
    // Rows and headings take the side insets when they are made: a turned device makes them anew.
    const platform::EdgeInsets in = sideInsets();
    if (in.left != laidOutInsets_.left || in.right != laidOutInsets_.right) {
        laidOutInsets_ = in;
        table_->reloadData();
    }
}

platform::EdgeInsets InfoYearPageView::sideInsets() const {
    if (DevicePlatform::isPortrait() || !superview()) return {};
    const platform::EdgeInsets in = superview()->safeAreaInsets();
    return {0, in.left, 0, in.right};
}

void InfoYearPageView::setYear(int year, bool calculateDataInBackground) {
    year_ = year;
    resetSorting();
    InfoTableLoader::Work work = makeWork(year);
    if (calculateDataInBackground) {
        hasContent_ = false;
        clearContent();
        table_->reloadData();
    }
    loadContent(std::move(work), calculateDataInBackground);
}

void InfoYearPageView::contentArrived() {
    hasContent_ = true;
    spinner_->stopAnimating();
    table_->reloadData();
    table_->setContentOffset({0, table_->minimumContentOffset().y});
}

void InfoYearPageView::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, false);
    const auto date = dateForRow(path);
    auto vc = viewController();
    if (!date || !vc) return;
    if (auto d = vc->delegate()) d->viewControllerDidSelectDate(*vc, *date);
}

// --- Page ----------------------------------------------------------------------------------

void InfoYearPagesViewController::loadView() {
    auto root = makeRootWithHeaderBand();
    std::weak_ptr<InfoYearPagesViewController> weak = sharedAs<InfoYearPagesViewController>();
    const double size = DevicePlatform::hasBigScreen() ? 15 : 12;
    int column = 0;
    for (const auto& [key, alignment] : columnTitleKeys()) {
        auto t = UITableViewColumnHeader::create();
        t->setTag(column);
        t->setTitle(eph(key.c_str()));
        t->setTitleTextAlignment(alignment);
        t->setFont(platform::Font::systemFont(size));
        if (isSortable()) {
            t->addAction(platform::ControlEvents::TouchUpInside, [weak, column](platform::Control&) {
                if (auto s = weak.lock()) s->titleTapped(column);
            });
        } else {
            t->setUserInteractionEnabled(false);
        }
        band_->addSubview(t);
        titles_.push_back(t);
        ++column;
    }
    const int year = thisYear();
    std::vector<std::shared_ptr<platform::View>> pages;
    for (int i = 0; i < 3; ++i) {
        auto page = makePage();
        page->setFrame({0, 0, 321, 400});
        page->setViewController(weak);
        pages.push_back(page);
    }
    installPages(root, pages);
    static_cast<InfoYearPageView&>(*pages[0]).setYear(year - 1, true);
    static_cast<InfoYearPageView&>(*pages[1]).setYear(year, false);
    static_cast<InfoYearPageView&>(*pages[2]).setYear(year + 1, true);
}

void InfoYearPagesViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    logInfoScreenView(analyticsScreenName());
    setUpNavigationItem("date_current_year", navigationTitleKey().c_str());
    updateHeaderTitles();
}

void InfoYearPagesViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::EdgeInsets in = view()->safeAreaInsets();
    layoutBandAndPages();
    layoutColumnTitles(view()->bounds().size.width, in.left, in.right);
}

void InfoYearPagesViewController::goToday() {
    if (!middlePage()) return;
    const int year = thisYear();
    pageAt(0)->setYear(year - 1, true);
    pageAt(1)->setYear(year, false);
    pageAt(2)->setYear(year + 1, true);
    updateHeaderTitles();
}

void InfoYearPagesViewController::updateHeaderTitles() {
    InfoYearPageView* middle = middlePage();
    if (!middle || !headerView()) return;
    const int y = middle->year();
    headerView()->previousDataLabel()->setText(std::to_string(y - 1));
    headerView()->currentDataLabel()->setText(std::to_string(y));
    headerView()->nextDataLabel()->setText(std::to_string(y + 1));
    if (!isSortable()) return;
    for (const auto& t : titles_) t->setOrdering(UITableViewColumnHeader::OrderingNone);
    if (middle->currentColumnSorted() < static_cast<int>(titles_.size())) {
        titles_[middle->currentColumnSorted()]->setOrdering(middle->ascending() ? UITableViewColumnHeader::OrderingAscending
                                                                                : UITableViewColumnHeader::OrderingDescending);
    }
}

void InfoYearPagesViewController::infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView&, platform::View& page,
                                                                       platform::View& beforePage) {
    auto* inserted = dynamic_cast<InfoYearPageView*>(&page);
    auto* before = dynamic_cast<InfoYearPageView*>(&beforePage);
    if (inserted && before) inserted->setYear(before->year() - 1, true);
}

void InfoYearPagesViewController::infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView&, platform::View& page,
                                                                      platform::View& afterPage) {
    auto* inserted = dynamic_cast<InfoYearPageView*>(&page);
    auto* after = dynamic_cast<InfoYearPageView*>(&afterPage);
    if (inserted && after) inserted->setYear(after->year() + 1, true);
}

}  // namespace skyvela
