#include "meteors/screen/MeteorShowerCalendarViewController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "meteors/screen/MeteorShowerTableCell.h"
#include "meteors/screen/MeteorShowerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr double kHeaderHeight = 64.0;

const char* const kSectionTitles[] = {"meteor_showers_major", "meteor_showers_minor", "meteor_showers_variable",
                                      "meteor_showers_weak"};
const char* const kSectionDescriptions[] = {"meteor_showers_major_description", "meteor_showers_minor_description",
                                            "meteor_showers_variable_description",
                                            "meteor_showers_weak_description"};

// The device's last fix, when its position may be used.
std::optional<platform::Location> devicePlace() {
    const auto source = platform::LocationSource::current();
    if (!source || !source->locationServicesEnabled()) return std::nullopt;
    const auto status = source->authorizationStatus();
    if (status == platform::AuthorizationStatus::Denied || status == platform::AuthorizationStatus::Restricted) return std::nullopt;
    return source->lastLocation();
}

}  // namespace

std::shared_ptr<MeteorShowerCalendarViewController> MeteorShowerCalendarViewController::create() {
    return platform::makeShared<MeteorShowerCalendarViewController>(nullptr);
}

std::shared_ptr<MeteorShowerCalendarViewController> MeteorShowerCalendarViewController::createWithManager(
    std::shared_ptr<MeteorShowerManager> manager) {
    return platform::makeShared<MeteorShowerCalendarViewController>(std::move(manager));
}

MeteorShowerCalendarViewController::MeteorShowerCalendarViewController(std::shared_ptr<MeteorShowerManager> manager)
    : openingManager_(std::move(manager)) {}

MeteorShowerCalendarViewController::~MeteorShowerCalendarViewController() {
    for (const auto& m : managers_) {
        if (m) m->setDelegate({});
    }
}

void MeteorShowerCalendarViewController::setUp() {
    platform::ViewController::setUp();
    refreshCurrentCalendar_ = false;
    openedFromPlanner_ = !openingManager_;
    platform::Date date = platform::Date::now();
    std::shared_ptr<LocationInfoQuboData> record;
    std::shared_ptr<MeteorShowerCache> cache;
    if (openingManager_) {
        date = openingManager_->currentDate();
        cache = openingManager_->cache();
        record = openingManager_->infoData();
        if (!record || !record->location()) {
            currentYear_ = DateEphemeris::yearValue(date);
            return;  // the information screen has no place yet: the message instead of the pages
        }
    } else {
        auto& defaults = skyvelaUserDefaults();
        if (const auto stored = defaults.objectForKey("planner_date")) {
            if (const auto d = stored->dateValue()) date = *d;
        }
        const auto archive = defaults.dataForKey(kUserDefaultsPlannerObserver);
        const auto observer = archive ? SVObserver::unarchive(*archive) : nullptr;
        record = LocationInfoQuboData::create();
        if (observer) {
            platform::Location location;
            location.coordinate = observer->coordinate();
            location.horizontalAccuracy = 0;
            location.verticalAccuracy = -1;
            record->setLocation(location);
            cache = MeteorShowerCache::create(location, std::string("planner"));
        } else if (record->location()) {
            // Opened from the main menu before the planner was ever used: the information
            // screens' place, with the information screens' cache.
            date = platform::Date::now();
            cache = MeteorShowerCache::create(record->location());
        } else if (const auto device = devicePlace()) {
            // No place chosen anywhere yet (first start): where the device is.
            date = platform::Date::now();
            record->setLocation(*device);
            cache = MeteorShowerCache::create(record->location());
        } else {
            currentYear_ = DateEphemeris::yearValue(date);
            return;  // no place: every page stays empty
        }
        record->setCurrentDate(date);
    }
    currentYear_ = DateEphemeris::yearValue(date);
    const auto self = sharedAs<MeteorShowerCalendarViewController>();
    const std::pair<std::size_t, int> order[] = {{1, 0}, {2, 1}, {0, -1}};
    for (const auto& [slot, offset] : order) {
        auto copy = record->copy();
        copy->setCurrentDate(DateEphemeris::firstDayOfYear(static_cast<std::uint64_t>(currentYear_ + offset)));
        auto manager = MeteorShowerManager::create(copy, true, cache);
        manager->calculateMeteorShowerActivitesForYear(currentYear_ + offset);
        manager->setDelegate(std::static_pointer_cast<MeteorShowerManagerDelegate>(self));
        managers_[slot] = manager;
    }
    dateFormatter_ = Formatters::dateFormatterWithMediumMonthAndNoYear();
    dateTimeFormatter_ = Formatters::dateTimeFormatterWithMediumMonthAndNoYear();
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
}

void MeteorShowerCalendarViewController::loadView() {
    auto root = platform::View::create(ScreenSkyvela::appFrame());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const platform::Rect b = root->bounds();
    headerView_ = MeteorShowerCalendarYearHeader::create({0, 0, b.width(), kHeaderHeight});
    headerView_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    headerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    root->addSubview(headerView_);

    const auto self = sharedAs<MeteorShowerCalendarViewController>();
    std::vector<std::shared_ptr<platform::View>> pages;
    for (int i = 0; i < 3; ++i) {
        auto page = SVTableView::create({0, 0, b.width() + 1, b.height() - kHeaderHeight});
        page->setTag(currentYear_ - 1 + i);
        page->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
        page->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
        pages_.push_back(page);
        pages.push_back(page);
    }
    infiniteScroll_ = UIInfiniteScrollView::create({0, kHeaderHeight + 1, b.width(), b.height() - kHeaderHeight - 1}, pages);
    infiniteScroll_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    infiniteScroll_->setInfiniteDelegate(std::static_pointer_cast<UIInfiniteScrollViewDelegate>(self));
    root->addSubview(infiniteScroll_);
    if (!managers_[1]) {
        // No place to compute the showers for: say so instead of four empty sections.
        noPlace_ = MessageView::inScreenMessageLabel(platform::localizedString("meteors_no_location", "Ephemeris"));
        root->addSubview(noPlace_);
        infiniteScroll_->setHidden(true);
    }
    std::weak_ptr<MeteorShowerCalendarViewController> weak = self;
    headerView_->onPrevious = [weak] {
        if (auto s = weak.lock()) s->infiniteScroll_->goBackOnePage();
    };
    headerView_->onNext = [weak] {
        if (auto s = weak.lock()) s->infiniteScroll_->advanceOnePage();
    };
    setView(root);

    auto todayButton = platform::BarButtonItem::withTitle(
        platform::localizedString("date_current_year", "Ephemeris"), platform::BarButtonItemStyle::Plain,
        [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->goToday();
        });
    if (openedFromPlanner_ || !parentViewController()) {
        navigationItem().setRightBarButtonItem(todayButton);
        navigationItem().setTitle(platform::localizedString("menu_qubos_meteor_showers", "Common"));
    } else {
        parentViewController()->navigationItem().setRightBarButtonItem(todayButton);
        parentViewController()->navigationItem().setTitle(platform::localizedString("body_info_calendar", "Ephemeris"));
    }
    updateHeaderTitles();
}

void MeteorShowerCalendarViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    if (!noPlace_) return;
    const platform::Rect safe = view()->safeAreaFrame();
    const double w = std::max(0.0, safe.size.width - 34);
    const double h = std::ceil(platform::measureText(noPlace_->text(), noPlace_->font(), w).height);
    noPlace_->setFrame({safe.origin.x + 17, kHeaderHeight + 40, w, h});
}

SVTableView* MeteorShowerCalendarViewController::middlePage() const {
    if (!infiniteScroll_ || infiniteScroll_->pages().size() != 3) return nullptr;
    return dynamic_cast<SVTableView*>(infiniteScroll_->pages()[1].get());
}

void MeteorShowerCalendarViewController::updateHeaderTitles() {
    if (!headerView_) return;
    headerView_->setYears(std::to_string(currentYear_ - 1), std::to_string(currentYear_),
                          std::to_string(currentYear_ + 1));
}

MeteorShowerManager* MeteorShowerCalendarViewController::showerManagerForTableView(const platform::View& page) const {
    const long tag = page.tag();
    if (tag == currentYear_ - 1) return managers_[0].get();
    if (tag == currentYear_ + 1) return managers_[2].get();
    return managers_[1].get();
}

std::vector<MeteorShowerPtr> MeteorShowerCalendarViewController::showerListForSection(int section,
                                                                                      const MeteorShowerManager& manager) {
    switch (section) {
        case 0: return manager.majorShowers();
        case 1: return manager.minorShowers();
        case 2: return manager.variableShowers();
        default: return manager.weakShowers();
    }
}

int MeteorShowerCalendarViewController::tableViewNumberOfRowsInSection(platform::TableView& tv, int section) {
    const auto* manager = showerManagerForTableView(tv);
    return manager ? static_cast<int>(showerListForSection(section, *manager).size()) : 0;
}

std::shared_ptr<platform::TableViewCell> MeteorShowerCalendarViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MeteorShowerTableCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = MeteorShowerTableCell::create(4, "Cell");
    auto* manager = showerManagerForTableView(tv);
    if (!manager) return cell;
    const auto list = showerListForSection(path.section, *manager);
    const MeteorShowerPtr shower = path.row < static_cast<int>(list.size()) ? list[path.row] : nullptr;
    cell->updateWithMeteorShower(shower, *manager, dateFormatter_, dateTimeFormatter_, numberFormatter_);
    return cell;
}

std::shared_ptr<platform::View> MeteorShowerCalendarViewController::tableViewViewForHeaderInSection(
    platform::TableView& tv, int section) {
    auto header = MeteorShowerCalendarSectionHeader::create({0, 0, tv.bounds().width(), kHeaderHeight});
    header->setTitle(platform::localizedString(kSectionTitles[section % 4], "Ephemeris"));
    header->setDescription(platform::localizedString(kSectionDescriptions[section % 4], "Ephemeris"));
    return header;
}

void MeteorShowerCalendarViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                          const platform::IndexPath& path) {
    auto* manager = showerManagerForTableView(tv);
    if (!manager) return;
    const auto list = showerListForSection(path.section, *manager);
    if (path.row >= static_cast<int>(list.size())) return;
    const MeteorShowerPtr shower = list[path.row];
    auto calendarDelegate = calendarDelegate_.lock();
    if (openedFromPlanner_ && calendarDelegate) {
        const platform::Date date = manager->currentDate();
        auto period = shower->currentActivityPeriodAtDate(date);
        if (!period) period = shower->closestActivityPeriodToDate(date);
        if (!period) return;
        calendarDelegate->viewControllerDidSelectMeteorShower(*this, shower, period->year);
        if (auto* nav = navigationController()) nav->popViewController(true);
        return;
    }
    // Embedded, or opened from the menu with nobody waiting for a choice: the shower's details.
    refreshCurrentCalendar_ = true;
    std::shared_ptr<MeteorShowerManager> pageManager;
    for (const auto& m : managers_) {
        if (m.get() == manager) pageManager = m;
    }
    auto detail = MeteorShowerViewController::create(shower, pageManager);
    detail->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(sharedAs<MeteorShowerCalendarViewController>()));
    platform::ViewController* host = parentViewController() && !openedFromPlanner_ ? parentViewController() : this;
    if (auto* nav = host->navigationController()) nav->pushViewController(detail, true);
}

void MeteorShowerCalendarViewController::viewControllerDidSelectDate(platform::ViewController&, platform::Date date) {
    if (auto d = delegate_.lock()) d->viewControllerDidSelectDate(*this, date);
}

void MeteorShowerCalendarViewController::refreshTableView(SVTableView& page) {
    page.setContentOffset({0, 0}, false);
    page.reloadData();
}

void MeteorShowerCalendarViewController::recompute(std::size_t slot, std::int64_t year) {
    if (managers_[slot]) managers_[slot]->calculateMeteorShowerActivitesForYear(year);
}

SVTableView* MeteorShowerCalendarViewController::pageForYear(std::int64_t year) const {
    if (!infiniteScroll_ || infiniteScroll_->pages().size() != 3) return nullptr;
    const auto& pages = infiniteScroll_->pages();
    const std::size_t index = year == currentYear_ ? 1 : (year == currentYear_ - 1 ? 0 : 2);
    return dynamic_cast<SVTableView*>(pages[index].get());
}

void MeteorShowerCalendarViewController::reloadTableAtYear(std::int64_t year) {
    if (auto* page = pageForYear(year)) page->reloadData();
}

void MeteorShowerCalendarViewController::reloadTableAtYearSoon(std::int64_t year) {
    if (std::find(yearsToReload_.begin(), yearsToReload_.end(), year) != yearsToReload_.end()) return;
    yearsToReload_.push_back(year);
    if (yearsToReload_.size() > 1) return;  // the reload is already on its way
    std::weak_ptr<MeteorShowerCalendarViewController> weak = sharedAs<MeteorShowerCalendarViewController>();
    platform::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        const std::vector<std::int64_t> years = std::move(self->yearsToReload_);
        self->yearsToReload_.clear();
        for (const std::int64_t y : years) self->reloadTableAtYear(y);
    });
}

void MeteorShowerCalendarViewController::goToday() {
    currentYear_ = DateEphemeris::yearValue(platform::Date::now());
    recompute(1, currentYear_);
    if (auto* page = pageForYear(currentYear_)) {
        page->setTag(currentYear_);
        refreshTableView(*page);
    }
    recompute(2, currentYear_ + 1);
    if (auto* page = pageForYear(currentYear_ + 1)) page->setTag(currentYear_ + 1);
    recompute(0, currentYear_ - 1);
    if (auto* page = pageForYear(currentYear_ - 1)) page->setTag(currentYear_ - 1);
    updateHeaderTitles();
}

void MeteorShowerCalendarViewController::infiniteScrollDidChangePage(UIInfiniteScrollView& view, platform::View&) {
    updateHeaderTitles();
    for (const auto& page : view.pages()) {
        if (auto* table = dynamic_cast<SVTableView*>(page.get())) table->setContentOffset({0, 0}, false);
    }
}

void MeteorShowerCalendarViewController::infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView&,
                                                                              platform::View& page,
                                                                              platform::View& beforePage) {
    --currentYear_;
    managers_ = {managers_[2], managers_[0], managers_[1]};
    recompute(0, currentYear_ - 1);
    page.setTag(currentYear_ - 1);
    if (auto* middle = dynamic_cast<SVTableView*>(&beforePage)) refreshTableView(*middle);
    if (auto* recycled = dynamic_cast<SVTableView*>(&page)) recycled->reloadData();
}

void MeteorShowerCalendarViewController::infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView&,
                                                                             platform::View& page,
                                                                             platform::View& afterPage) {
    ++currentYear_;
    managers_ = {managers_[1], managers_[2], managers_[0]};
    recompute(2, currentYear_ + 1);
    page.setTag(currentYear_ + 1);
    if (auto* middle = dynamic_cast<SVTableView*>(&afterPage)) refreshTableView(*middle);
    if (auto* recycled = dynamic_cast<SVTableView*>(&page)) recycled->reloadData();
}

void MeteorShowerCalendarViewController::meteorShowerManagerDelegateDidCalculateNewPeak(
    const MeteorShowerActivityPeriodPtr& period) {
    if (period && period->realPeakDate) reloadTableAtYearSoon(DateEphemeris::yearValue(*period->realPeakDate));
}

void MeteorShowerCalendarViewController::meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t year) {
    // The page's lists were ordered when its year was set up, before any peak was known (then
    // every shower has the same key and the file order stays): now that a class's peaks are in,
    // order them again by peak, from the first day of the year the page shows.
    for (const auto& manager : managers_) {
        if (!manager || !manager->meteorShowers()) continue;
        if (DateEphemeris::yearValue(manager->currentDate()) != year) continue;
        manager->meteorShowers()->sortShowersForMjd(manager->currentMjdDate());
    }
    reloadTableAtYearSoon(year);
}

void MeteorShowerCalendarViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (!refreshCurrentCalendar_) return;
    refreshCurrentCalendar_ = false;
    recompute(1, currentYear_);
    if (auto* page = middlePage()) {
        const platform::Point offset = page->contentOffset();
        page->reloadData();
        page->setContentOffset(offset, false);
    }
}

void MeteorShowerCalendarViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    becomeFirstResponder();
    if (auto* page = middlePage()) {
        if (const auto selected = page->indexPathForSelectedRow()) page->deselectRowAtIndexPath(*selected, true);
    }
}

void MeteorShowerCalendarViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    resignFirstResponder();
}

void MeteorShowerCalendarViewController::motionEnded(platform::Responder::MotionSubtype motion,
                                                     const platform::Event& event) {
    if (motion == platform::Responder::MotionSubtype::Shake) goToday();
    platform::ViewController::motionEnded(motion, event);
}

}  // namespace skyvela
