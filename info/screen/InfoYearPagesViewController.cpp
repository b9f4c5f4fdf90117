#include "info/screen/InfoYearPagesViewController.h"

#include <algorithm>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {
std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }

int thisYear() { return DateEphemeris::yearValue(platform::Date::now(), CachedCalendar::cachedCalendar()); }
}  // namespace

InfoDateTexts InfoDateTexts::forDate(platform::Date date) {
    const Formatters& f = Formatters::sharedInstance();
    return {DateEphemeris::weekdayAbbreviation(date), f.shortDateFormatter().stringFromDate(date),
            f.shortTimeFormatter().stringFromDate(date)};
}

// --- Year page -----------------------------------------------------------------------------

void InfoYearPageView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    table_ = SVTableView::create(bounds());
    table_->setAlwaysBounceVertical(true);
    addSubview(table_);
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color::whiteColor());
    spinner_->setHidesWhenStopped(true);
    addSubview(spinner_);
    auto self = sharedAs<InfoYearPageView>();
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
}

void InfoYearPageView::layoutSubviews() {
    platform::View::layoutSubviews();
    const platform::Rect b = bounds();
    table_->setFrame({0, 0, std::max(0.0, b.size.width - 1), b.size.height});
    spinner_->setCenter({b.size.width / 2, std::min(b.size.height / 2, 160.0)});
}

platform::EdgeInsets InfoYearPageView::sideInsets() const {
    if (DevicePlatform::isPortrait() || !superview()) return {};
    const platform::EdgeInsets in = superview()->safeAreaInsets();
    return {0, in.left, 0, in.right};
}

void InfoYearPageView::setYear(int year, bool calculateDataInBackground) {
    year_ = year;
    currentColumnSorted_ = 0;
    ascending_ = true;
    InfoTableLoader::Work work = makeWork(year);
    if (calculateDataInBackground) {
        hasContent_ = false;
        clearContent();
        table_->reloadData();
        spinner_->startAnimating();
        loader_.load(std::move(work));
    } else {
        loader_.runNow(work);
    }
}

void InfoYearPageView::contentArrived() {
    hasContent_ = true;
    spinner_->stopAnimating();
    table_->reloadData();
    table_->setContentOffset({0, table_->minimumContentOffset().y});
}

void InfoYearPageView::sortTable(int column, bool ascending) {
    currentColumnSorted_ = column;
    ascending_ = ascending;
    if (!hasContent_) return;
    sortContent(column, ascending);
    table_->reloadData();
}

void InfoYearPageView::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, false);
    const auto date = dateForRow(path);
    auto vc = viewController();
    if (!date || !vc) return;
    if (auto d = vc->delegate()) d->viewControllerDidSelectDate(*vc, *date);
}

// --- Page ----------------------------------------------------------------------------------

InfoYearPageView* InfoYearPagesViewController::pageAt(int index) const {
    if (!scroll_ || scroll_->pages().size() != 3) return nullptr;
    return dynamic_cast<InfoYearPageView*>(scroll_->pages()[index].get());
}

void InfoYearPagesViewController::loadView() {
    auto root = platform::View::create({0, 0, 320, 480});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    band_ = platform::View::create();
    band_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    root->addSubview(band_);
    headerView_ = LocationInfoQuboTabularDataHeaderView::create();
    band_->addSubview(headerView_);
    auto self = sharedAs<InfoYearPagesViewController>();
    std::weak_ptr<InfoYearPagesViewController> weak = self;
    headerView_->setDelegate(std::static_pointer_cast<LocationInfoQuboTabularDataHeaderViewProtocol>(self));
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
    scroll_ = UIInfiniteScrollView::create({0, kHeaderBandHeight + 1, 320, 400}, pages);
    scroll_->setInfiniteDelegate(std::static_pointer_cast<UIInfiniteScrollViewDelegate>(self));
    root->addSubview(scroll_);
    setView(root);
    static_cast<InfoYearPageView&>(*pages[0]).setYear(year - 1, true);
    static_cast<InfoYearPageView&>(*pages[1]).setYear(year, false);
    static_cast<InfoYearPageView&>(*pages[2]).setYear(year + 1, true);
}

void InfoYearPagesViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    std::weak_ptr<InfoYearPagesViewController> weak = sharedAs<InfoYearPagesViewController>();
    auto button = platform::BarButtonItem::withTitle(eph("date_current_year"), platform::BarButtonItemStyle::Plain,
                                                     [weak](platform::BarButtonItem&) {
                                                         if (auto s = weak.lock()) s->goToday();
                                                     });
    platform::ViewController* owner = parentViewController() ? parentViewController() : this;
    owner->navigationItem().setRightBarButtonItem(button);
    owner->navigationItem().setTitle(eph(navigationTitleKey().c_str()));
    updateHeaderTitles();
}

void InfoYearPagesViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void InfoYearPagesViewController::didMoveToParentViewController(platform::ViewController* parent) {
    platform::ViewController::didMoveToParentViewController(parent);
    // Shown as a tab: take the shakes from the page before.
    if (parent) becomeFirstResponder();
}

void InfoYearPagesViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    resignFirstResponder();
}

void InfoYearPagesViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    const platform::EdgeInsets in = view()->safeAreaInsets();
    band_->setFrame({0, 0, b.size.width, kHeaderBandHeight});
    headerView_->setFrame({0, 8, b.size.width, 22});
    layoutColumnTitles(b.size.width, in.left, in.right);
    scroll_->setFrame({0, kHeaderBandHeight + 1, b.size.width, std::max(0.0, b.size.height - kHeaderBandHeight - 1)});
    for (const auto& p : scroll_->pages()) {
        platform::Rect f = p->frame();
        f.size = {b.size.width + 1, scroll_->frame().size.height};
        p->setFrame(f);
    }
}

void InfoYearPagesViewController::motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) {
    if (motion == platform::Responder::MotionSubtype::Shake) goToday();
    platform::ViewController::motionEnded(motion, event);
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
    if (!middle || !headerView_) return;
    const int y = middle->year();
    headerView_->previousDataLabel()->setText(std::to_string(y - 1));
    headerView_->currentDataLabel()->setText(std::to_string(y));
    headerView_->nextDataLabel()->setText(std::to_string(y + 1));
    if (!isSortable()) return;
    for (const auto& t : titles_) t->setOrdering(UITableViewColumnHeader::OrderingNone);
    if (middle->currentColumnSorted() < static_cast<int>(titles_.size())) {
        titles_[middle->currentColumnSorted()]->setOrdering(middle->ascending() ? UITableViewColumnHeader::OrderingAscending
                                                                                : UITableViewColumnHeader::OrderingDescending);
    }
}

void InfoYearPagesViewController::titleTapped(int column) {
    InfoYearPageView* middle = middlePage();
    if (!middle) return;
    const bool ascending = column == middle->currentColumnSorted() ? !middle->ascending() : true;
    middle->sortTable(column, ascending);
    updateHeaderTitles();
}

void InfoYearPagesViewController::infiniteScrollDidChangePage(UIInfiniteScrollView&, platform::View&) { updateHeaderTitles(); }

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
