#include "meteors/screen/MeteorShowerInfoViewController.h"

#include "meteors/screen/MeteorCameraView.h"

#include <algorithm>
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapSettings.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "meteors/screen/MeteorShowerTableCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextLayout.h"
#include "platform/sensors/LocationSource.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

std::shared_ptr<platform::Label> titleStrip(const std::string& text) {
    auto label = platform::Label::create("   " + text);
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    return label;
}

}  // namespace

// --- Top bar -------------------------------------------------------------------------------

void MeteorShowerInfoTopView::setUp() {
    LocationInfoQuboTopView::setUp();
    setClipsToBounds(true);
    background_ = platform::ImageView::create(platform::Image::named("meteor-showers"));
    background_->setContentMode(platform::ContentMode::ScaleAspectFill);
    background_->setAlpha(0.3);
    background_->setUserInteractionEnabled(false);
    // The sky behind the bar runs to the window's edges, under the notch too.
    background_->setFullBleed(true);
    insertSubview(background_, 0);
    // The place is read against the picture's light streaks too.
    locationLabel()->setTextColor(platform::Color(192 / 255.0, 192 / 255.0, 192 / 255.0));
    activity_ = CurrentActivityView::create();
    activity_->setUserInteractionEnabled(false);
    moon_ = MeteorShowerMoonPhaseView::create();
    moon_->setUserInteractionEnabled(false);
    addSubview(activity_);
    addSubview(moon_);
}

void MeteorShowerInfoTopView::updateRealTimeData(const MeteorShowerManager& m) {
    if (m.daysInfo().size() <= 2) return;
    const auto& peak = m.maxPeakInfo();
    std::optional<platform::Date> peakDate;
    if (peak.mjd != -4.0) peakDate = DateEphemeris::dateFromModifiedJulianDay(peak.mjd, true);
    activity_->updatePeakWithDate(peakDate, peak.rate);
    activity_->setCurrentRate(m.currentMeteorRate());
    moon_->updateMoonPhase(m.moonPhase(), m.isSupermoon(), m.moonlessHours());
}

void MeteorShowerInfoTopView::handleTap() {
    if (!activity_->frame().contains(lastTapPoint_)) return;
    if (auto d = delegate()) d->bodyInfoTopViewDidTap();
}

void MeteorShowerInfoTopView::handleDoubleTap() {
    if (!activity_->frame().contains(lastTapPoint_)) return;
    if (auto d = delegate()) d->bodyInfoTopViewGoToday();
}

void MeteorShowerInfoTopView::layoutSubviews() {
    LocationInfoQuboTopView::layoutSubviews();
    const platform::Rect b = bounds();
    background_->setFrame(b);
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    const platform::Rect back = backButton()->frame(), forward = forwardButton()->frame();
    const double backRight = back.origin.x + back.size.width, forwardRight = forward.origin.x + forward.size.width;
    const double w = big ? 300 : portrait ? forward.origin.x - backRight - 22 : b.size.width / 2 - backRight - 20;
    const double h = 62;
    const double d = platform::measureText(dateTimeLabel()->text().empty() ? "X" : dateTimeLabel()->text(), dateTimeLabel()->font()).height;
    const double l = platform::measureText(locationLabel()->text().empty() ? "X" : locationLabel()->text(), locationLabel()->font()).height;
    const double backMiddle = back.origin.y + back.size.height / 2;
    platform::Rect a;
    if (portrait || big) {
        a = {(b.size.width - w) / 2, backMiddle - h / 2, w, h};
    } else {
        a = {b.size.width / 2 - w, (b.size.height - h) / 2, w, h};
    }
    activity_->setFrame(a);
    if (portrait) {
        const double pair = d + 4 + l, top = std::max(0.0, (a.origin.y - pair) / 2);
        dateTimeLabel()->setFrame({10, top, b.size.width - 20, d});
        locationLabel()->setFrame({10, top + d + 4, b.size.width - 20, l});
        const double below = a.origin.y + h, space = b.size.height - below;
        moon_->setFrame({a.origin.x, below + (space - 39) / 2, forwardRight - a.origin.x, 39});
    } else if (!big) {
        const double x = a.origin.x + w + 30, width = std::max(0.0, forward.origin.x - 20 - x);
        dateTimeLabel()->setFrame({x, a.origin.y, width, d});
        locationLabel()->setFrame({x, a.origin.y + d + 4, width, l});
        moon_->setFrame({x, a.origin.y + d + 4 + l + 4, std::max(0.0, forwardRight - x), 39});
    } else {
        const double x = backRight + 20;
        dateTimeLabel()->setFrame({x, (b.size.height - d) / 2 - 10, std::max(0.0, a.origin.x - 40 - x), d});
        locationLabel()->setFrame({x, (b.size.height - d) / 2 - 10 + d + 4, std::max(0.0, a.origin.x - 40 - x), l});
        const double mx = a.origin.x + w + 40;
        moon_->setFrame({mx, (b.size.height - 39) / 2, std::max(0.0, forward.origin.x - 20 - mx), 39});
    }
    for (auto* label : {dateTimeLabel().get(), locationLabel().get()}) {
        label->setTextAlignment(portrait ? platform::TextAlignment::Center : platform::TextAlignment::Left);
    }
    bringSubviewToFront(activity_.get());
    if (activityIndicator_) {
        bringSubviewToFront(activityIndicator_.get());
        activityIndicator_->setCenter({a.origin.x + a.size.width / 2, a.origin.y + a.size.height / 2});
    }
}

// --- Blocks --------------------------------------------------------------------------------

void MeteorShowersInfoView::setUp() {
    LocationInfoQuboView::setUp();
    dateFormatter_ = Formatters::dateFormatterWithMediumMonthAndNoYear();
    dateTimeFormatter_ = Formatters::dateTimeFormatterWithMediumMonthAndNoYear();
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
    if (auto image = platform::Image::named("meteorActive")) {
        activeImage_ = image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    }
    upcomingImage_ = platform::Image::named("meteorUpcoming");
    auto self = sharedAs<MeteorShowersInfoView>();
    majorTitle_ = titleStrip(eph("meteor_showers_major_peaks"));
    upcoming_ = MeteorShowersUpcomingMajorShowersView::create();
    upcoming_->setDelegate(std::static_pointer_cast<MeteorShowersUpcomingMajorShowersViewDelegate>(self));
    table_ = SVTableView::create();
    table_->setBounces(false);
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    graph_ = MeteorShowerElevationGraph::create();
    // Its curves end at its edge (clear of the notch in landscape), not at the screen's.
    graph_->setClipsToBounds(true);
    elevations_ = MeteorShowerElevationsView::create();
    elevations_->setDelegate(std::static_pointer_cast<MeteorShowerElevationsViewDelegate>(self));
    sunMoon_ = SunMoonBlockView::create();
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{majorTitle_, upcoming_, table_, sunMoon_, graph_,
                                                                                 elevations_}) {
        scrollView()->addSubview(v);
    }
    if (!secondScrollView_) {
        secondScrollView_ = platform::ScrollView::create();
        addSubview(secondScrollView_);
    }
}

void MeteorShowersInfoView::setInfoManager(std::shared_ptr<LocationInfoQuboManager> m) {
    LocationInfoQuboView::setInfoManager(std::move(m));
    if (meteorManager()) upcoming_->addButtons(meteorManager()->majorShowers());
}

void MeteorShowersInfoView::setDelegate(std::weak_ptr<MeteorShowerViewDelegate> d) { delegate_ = std::move(d); }

void MeteorShowersInfoView::refreshView() {
    MeteorShowerManager* m = meteorManager();
    if (!m) return;
    dateFormatter_.setTimeZone(Formatters::sharedInstance().shortDateFormatter().timeZone());
    dateTimeFormatter_.setTimeZone(Formatters::sharedInstance().shortDateFormatter().timeZone());
    table_->reloadData();
    sunMoon_->updateData(*m);
    meteorTopView()->updateRealTimeData(*m);
    elevations_->updateData(*m);
    graph_->updateData(std::static_pointer_cast<MeteorShowerManager>(infoManager_));
    MeteorShowerPtr peakToday;
    for (const auto& s : m->majorShowers()) {
        if (m->isPeakDay(*s)) {
            peakToday = s;
            break;
        }
    }
    upcoming_->updateMeteors(m->majorShowers(), m->currentDate(), dateTimeFormatter_, peakToday);
    setNeedsLayout();
}

void MeteorShowersInfoView::layoutSubviews() {
    LocationInfoQuboView::layoutSubviews();
    const platform::Rect b = bounds();
    const bool two = DevicePlatform::hasBigScreen() || !DevicePlatform::isPortrait();
    auto& first = scrollView();
    const double c = two ? b.size.width / 2 : b.size.width;
    if (two) {
        platform::Rect f = first->frame();
        f.size.width = c;
        first->setFrame(f);
        secondScrollView_->setHidden(false);
        secondScrollView_->setFrame({b.size.width / 2, f.origin.y, c, f.size.height});
    } else {
        secondScrollView_->setHidden(true);
    }
    const double a = static_cast<double>(showersOfSection(0).size()), u = static_cast<double>(showersOfSection(1).size());
    double T = (a >= 1 ? 64 * a + 32 : 0) + (u >= 1 ? 64 * u + 32 : 0);
    const double g = elevations_->intrinsicContentSize().height;
    // The texts and the graph keep clear of the notch in landscape (the upcoming showers' row
    // scrolls under it and insets its own buttons).
    const platform::EdgeInsets in = safeAreaInsets();
    majorTitle_->setFrame({in.left, 0, std::max(0.0, c - in.left), 32});
    upcoming_->setFrame({0, 32, c, 124});
    platform::ScrollView* group = two ? secondScrollView_.get() : first.get();
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{sunMoon_, graph_, elevations_}) {
        if (v->superview() != group) group->addSubview(v);
    }
    const double S = SunMoonBlockView::kHeight;
    if (two) {
        if (DevicePlatform::hasBigScreen()) T = std::max(T, first->bounds().size.height - 156);
        table_->setBounces(DevicePlatform::hasBigScreen());
        table_->setFrame({0, 156, c, T});
        first->setContentSize({c, DevicePlatform::hasBigScreen() ? first->bounds().size.height : T + 156});
        const double right = std::max(0.0, c - in.right);
        sunMoon_->setFrame({0, 0, right, S});
        graph_->setFrame({0, S, right, 142});
        elevations_->setFrame({0, S + 142, right, g});
        secondScrollView_->setContentSize({c, S + 142 + g});
    } else {
        table_->setBounces(false);
        table_->setFrame({0, 156, c, T});
        sunMoon_->setFrame({0, 156 + T, c, S});
        graph_->setFrame({0, 156 + T + S, c, 142});
        elevations_->setFrame({0, 156 + T + S + 142, c, g});
        first->setContentSize({c, 156 + T + S + 142 + g});
    }
    elevations_->setNeedsDisplay();
}

std::vector<MeteorShowerPtr> MeteorShowersInfoView::showersOfSection(int section) const {
    MeteorShowerManager* m = meteorManager();
    if (!m) return {};
    return section == 0 ? m->activeShowers() : m->upcomingShowers();
}

int MeteorShowersInfoView::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    return static_cast<int>(showersOfSection(section).size());
}

std::optional<double> MeteorShowersInfoView::tableViewHeightForHeaderInSection(platform::TableView&, int section) {
    return showersOfSection(section).empty() ? 0.0 : 32.0;
}

std::shared_ptr<platform::View> MeteorShowersInfoView::tableViewViewForHeaderInSection(platform::TableView& tv, int section) {
    // The strip spans the table; its title keeps clear of the notch in landscape.
    const double width = tv.bounds().size.width, left = tv.safeAreaInsets().left;
    auto header = platform::View::create({0, 0, width, 32});
    header->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    auto title = titleStrip(eph(section == 0 ? "meteor_showers_active" : "meteor_showers_upcoming"));
    title->setFrame({left, 0, std::max(0.0, width - left), 32});
    title->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    header->addSubview(title);
    return header;
}

std::shared_ptr<platform::TableViewCell> MeteorShowersInfoView::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                             const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MeteorShowerTableCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = MeteorShowerTableCell::create(0, "Cell");
    const auto list = showersOfSection(path.section);
    const MeteorShowerPtr shower = path.row < static_cast<int>(list.size()) ? list[path.row] : nullptr;
    if (MeteorShowerManager* m = meteorManager()) {
        cell->updateWithMeteorShower(shower, *m, dateFormatter_, dateTimeFormatter_, numberFormatter_,
                                     path.section == 0 ? activeImage_ : upcomingImage_);
    }
    return cell;
}

void MeteorShowersInfoView::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    if (auto cell = std::dynamic_pointer_cast<MeteorShowerTableCell>(tv.cellForRowAtIndexPath(path))) {
        if (cell->peakMjd() > 0) didChangeToMjd(cell->peakMjd());
    }
    tv.deselectRowAtIndexPath(path, true);
}

void MeteorShowersInfoView::didChangeToMjd(double mjd) {
    if (auto d = delegate_.lock()) d->didChangeToMjd(mjd);
}

void MeteorShowersInfoView::didSelectMeteorShower(const MeteorShowerPtr& shower) {
    if (auto d = delegate_.lock()) d->didSelectMeteorShower(shower);
}

// --- Main page -----------------------------------------------------------------------------

void MeteorShowerInfoMainViewController::loadView() {
    LocationInfoQuboMainViewController::loadView();
    auto self = sharedAs<MeteorShowerInfoMainViewController>();
    meteorsView()->setDelegate(std::static_pointer_cast<MeteorShowerViewDelegate>(self));
    meteorsView()->elevationsGraph()->setDelegate(std::static_pointer_cast<MeteorShowerElevationGraphDelegate>(self));
}

void MeteorShowerInfoMainViewController::displayData() {
    LocationInfoQuboMainViewController::displayData();
    if (meteorsView()) meteorsView()->refreshView();
}

std::string MeteorShowerInfoMainViewController::titleForCalendarEvent() const {
    if (manager_ && manager_->selectedMeteorShower()) return manager_->selectedMeteorShower()->translatedName();
    return eph("meteor_shower");
}

void MeteorShowerInfoMainViewController::bodyInfoTopViewDidTap() {
    if (!manager_ || manager_->maxPeakInfo().mjd == -4.0) return;
    setMjd(manager_->maxPeakInfo().mjd);
}

void MeteorShowerInfoMainViewController::didSelectMeteorShower(const MeteorShowerPtr& shower) {
    if (!manager_) return;
    manager_->setSelectedMeteorShower(shower);
    displayData();
}

void MeteorShowerNoPlaceMainViewController::loadView() {
    LocationInfoQuboMainViewController::loadView();
    noPlace_ = MessageView::inScreenMessageLabel(eph("meteors_no_location"));
    view()->addSubview(noPlace_);
}

void MeteorShowerNoPlaceMainViewController::viewDidLayoutSubviews() {
    LocationInfoQuboMainViewController::viewDidLayoutSubviews();
    if (!noPlace_) return;
    // One message across the page: no line between the (empty) columns through it.
    if (bodyView_ && bodyView_->separatorLine()) bodyView_->separatorLine()->setHidden(true);
    const platform::Rect safe = view()->safeAreaFrame();
    const double top = bodyView_ && bodyView_->topView() ? bodyView_->topView()->frame().maxY() : safe.minY();
    const double w = std::max(0.0, safe.size.width - 34);
    const double h = std::ceil(platform::measureText(noPlace_->text(), noPlace_->font(), w).height);
    noPlace_->setFrame({safe.origin.x + 17, top + 40, w, h});
}

// --- Container -----------------------------------------------------------------------------

std::shared_ptr<MeteorShowerInfoViewController> MeteorShowerInfoViewController::create() {
    return platform::makeShared<MeteorShowerInfoViewController>(nullptr);
}

std::shared_ptr<MeteorShowerInfoViewController> MeteorShowerInfoViewController::createWithData(
    std::shared_ptr<LocationInfoQuboData> data) {
    return platform::makeShared<MeteorShowerInfoViewController>(std::move(data));
}

MeteorShowerInfoViewController::~MeteorShowerInfoViewController() {
    if (manager_) manager_->setDelegate({});
}

void MeteorShowerInfoViewController::setUp() {
    LocationInfoQuboViewController::setUp();
    if (givenData_) {
        quboData_ = givenData_;
    } else if (!quboData_->location()) {
        // The planner's place, else the device's when one is known.
        const auto archive = skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver);
        if (const auto observer = archive ? SVObserver::unarchive(*archive) : nullptr) {
            platform::Location location;
            location.coordinate = observer->coordinate();
            location.horizontalAccuracy = 0;
            quboData_->setLocation(location);
        } else {
            auto fixed = std::dynamic_pointer_cast<platform::FixedLocationSource>(platform::LocationSource::current());
            if (fixed && fixed->fix()) quboData_->setLocation(*fixed->fix());
        }
    }
    ensureManager();
}

void MeteorShowerInfoViewController::ensureManager() {
    if (manager_ || !quboData_->location()) return;
    manager_ = MeteorShowerManager::create(quboData_, MeteorShowerCache::create(quboData_->location()));
    manager_->setDelegate(std::static_pointer_cast<MeteorShowerManagerDelegate>(sharedAs<MeteorShowerInfoViewController>()));
    manager_->calculateDayData();
    manager_->calculateMeteorShowerDayData();
    manager_->calculateMeteorShowerRealPeaks();
}

void MeteorShowerInfoViewController::viewDidLoad() {
    if (title().empty()) setTitle(platform::localizedString("menu_qubos_meteor_showers", "Common"));
    LocationInfoQuboViewController::viewDidLoad();
}

std::vector<std::shared_ptr<SVTabBarItem>> MeteorShowerInfoViewController::tabBarItems() {
    std::vector<std::shared_ptr<SVTabBarItem>> items{SVTabBarItem::create("tabInfo", kTagInfo, eph("body_info")),
                                                     SVTabBarItem::create("tabCalendar", kTagCalendar, eph("body_info_calendar"))};
    if (InfoCameraViews::shared().isAvailable()) {
        items.push_back(SVTabBarItem::create("tabAR", kTagAR, platform::localizedString("tab_ar", "Common")));
    }
    items.push_back(SVTabBarItem::create("tabAction", kTagAction, eph("body_info_action")));
    return items;
}

std::shared_ptr<platform::ViewController> MeteorShowerInfoViewController::makeChildForTag(long tag) {
    auto container = sharedAs<LocationInfoQuboViewController>();
    if (!manager_ && tag == kTagInfo) {
        auto page = MeteorShowerNoPlaceMainViewController::create(quboData_);
        page->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(container));
        return page;
    }
    if (!manager_) return LocationInfoQuboViewController::makeChildForTag(tag);
    if (tag == kTagCalendar) {
        auto calendar = MeteorShowerCalendarViewController::createWithManager(manager_);
        calendar->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(container));
        return calendar;
    }
    if (tag != kTagInfo) return nullptr;
    auto page = MeteorShowerInfoMainViewController::create(manager_);
    page->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(container));
    return page;
}

void MeteorShowerInfoViewController::showCalendar() {
    if (!tabBar_) return;
    for (const auto& item : tabBar_->items()) {
        if (item->tag() != kTagCalendar) continue;
        tabBar_->setActiveItem(item);
        tabBarDidSelectItem(*tabBar_, *item);
        return;
    }
}

void MeteorShowerInfoViewController::displayData() {
    if (auto page = infoPage()) page->displayData();
}

void MeteorShowerInfoViewController::meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t) { displayData(); }

void MeteorShowerInfoViewController::viewControllerDidSelectDate(platform::ViewController& vc, platform::Date date) {
    if (manager_) manager_->jumpToMjdDate(DateEphemeris::modifiedJulianDay(date));
    LocationInfoQuboViewController::viewControllerDidSelectDate(vc, date);
}

void MeteorShowerInfoViewController::bodyInfoPositionPickerViewControllerDidUpdateLocation(
    LocationInfoQuboPositionPickerViewController& picker, const std::optional<platform::Location>& location, bool autoUpdate) {
    const bool had = manager_ != nullptr;
    LocationInfoQuboViewController::bodyInfoPositionPickerViewControllerDidUpdateLocation(picker, location, autoUpdate);
    ensureManager();
    if (!had && manager_) showChildViewController(makeChildForTag(kTagInfo));
}

void MeteorShowerInfoViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& pm, const platform::Location& location,
                                                                                    bool goodAccuracy) {
    const bool had = manager_ != nullptr;
    LocationInfoQuboViewController::positionManagerDidUpdateToLocationGoodAccuracy(pm, location, goodAccuracy);
    ensureManager();
    if (!had && manager_) showChildViewController(makeChildForTag(kTagInfo));
}

// --- AR ------------------------------------------------------------------------------------

void MeteorShowerInfoViewController::showAR() {
    std::weak_ptr<MeteorShowerInfoViewController> weak = sharedAs<MeteorShowerInfoViewController>();
    InfoCameraViews::shared().openAfterEyeHeight(*this, [weak] {
        if (auto s = weak.lock()) s->presentAR();
    });
}

void MeteorShowerInfoViewController::presentAR() {
    if (!meteorCameraView()) return;
    // The showers of the night over the sky at the place (none while it is still being found).
    if (manager_) manager_->setDelegate({});
    const bool locating = positionManager_ && positionManager_->isUpdatingLocation();
    auto ar = meteorCameraView()(locating ? std::nullopt : quboData_->location(), quboData_->currentDate(), manager_);
    std::weak_ptr<MeteorShowerInfoViewController> weak = sharedAs<MeteorShowerInfoViewController>();
    InfoCameraViews::present(*this, ar, [weak] {
        auto s = weak.lock();
        if (!s) return;
        if (s->manager_) {
            s->manager_->setDelegate(std::static_pointer_cast<MeteorShowerManagerDelegate>(s));
        }
        if (auto page = s->mainPage()) page->setMjd(s->quboData_->isUpdatingInRealTime() ? -1 : s->quboData_->currentMjdDate());
        s->dismissViewController(true);
    });
}

// --- Sharing -------------------------------------------------------------------------------

std::string MeteorShowerInfoViewController::shareFacebookText() const { return platform::localizedString("share_planner_fb", "Common"); }
std::string MeteorShowerInfoViewController::shareTwitterText() const { return platform::localizedString("share_planner_fb", "Common"); }
std::string MeteorShowerInfoViewController::shareEmailSubjectText() const {
    return platform::localizedString("share_planner_fb", "Common");
}

void MeteorShowerInfoViewController::writePlannerMeteorLayer(const MeteorShower& shower, long year) {
    MapSettings settings;
    settings.setUpdateDefaults(true);
    auto layer = std::make_shared<MeteorShowerMapLayerState>(*settings.meteorShowerLayer());
    layer->setIsVisible(true);
    layer->setSelectedYear(year);
    layer->setSelectedMeteorShowerId(static_cast<long>(shower.meteorId));
    // The catalogue name: the planner translates it itself.
    layer->setSelectedMeteorShowerName(shower.name);
    settings.updateMeteorShowerlayer(*layer);
    auto& defaults = skyvelaUserDefaults();
    defaults.setBool(true, kUserDefaultsPlannerMeteorShowerToggle);
    defaults.synchronize();
}

void MeteorShowerInfoViewController::performSendToPlannerActivity(CustomSendToPlannerActivity& activity) {
    if (manager_ && manager_->selectedMeteorShower()) {
        writePlannerMeteorLayer(*manager_->selectedMeteorShower(), DateEphemeris::yearValue(quboData_->currentDate()));
    }
    LocationInfoQuboViewController::performSendToPlannerActivity(activity);
}

// --- Blocks of the information page --------------------------------------------------------

CurrentActivityView* MeteorShowerInfoViewController::currentActivityView() const {
    auto p = infoPage();
    return p && p->meteorsView() ? p->meteorsView()->meteorTopView()->currentActivityView().get() : nullptr;
}
MeteorShowerMoonPhaseView* MeteorShowerInfoViewController::moonView() const {
    auto p = infoPage();
    return p && p->meteorsView() ? p->meteorsView()->meteorTopView()->moonView().get() : nullptr;
}
MeteorShowersUpcomingMajorShowersView* MeteorShowerInfoViewController::upcomingMajorShowersView() const {
    auto p = infoPage();
    return p && p->meteorsView() ? p->meteorsView()->upcomingMajorShowersView().get() : nullptr;
}
MeteorShowerElevationsView* MeteorShowerInfoViewController::elevationsView() const {
    auto p = infoPage();
    return p && p->meteorsView() ? p->meteorsView()->elevationsView().get() : nullptr;
}
SVTableView* MeteorShowerInfoViewController::meteorsTable() const {
    auto p = infoPage();
    return p && p->meteorsView() ? p->meteorsView()->meteorsTable().get() : nullptr;
}
MeteorShowerElevationGraph* MeteorShowerInfoViewController::elevationsGraph() const {
    auto p = infoPage();
    return p && p->meteorsView() ? p->meteorsView()->elevationsGraph().get() : nullptr;
}

}  // namespace skyvela
