#include <sstream>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisTexts.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "extensions/today/TodayEventsView.h"
#include "extensions/today/TodayNightView.h"
#include "extensions/today/TodayPanelCommand.h"
#include "extensions/today/TodayPanelController.h"
#include "extensions/today/TodayView.h"
#include "extensions/widget/LocationWidget.h"
#include "extensions/widget/WidgetCommand.h"
#include "extensions/widget/WidgetKinds.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Screen.h"
#include "extensions/widget/WidgetEphemerisUtils.h"
#include "core/geo/TimeZoneEstimator.h"
#include "shell/Database.h"
#include "shell/Planning.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysAbove;
using ephemeris::kAlwaysBelow;
using ephemeris::kNoEvent;

class FakeManager : public TodayLocationManager {
public:
    platform::AuthorizationStatus status = platform::AuthorizationStatus::AuthorizedWhenInUse;
    std::optional<platform::Location> fix;
    int asked = 0;
    bool locationServicesEnabled() const override { return true; }
    platform::AuthorizationStatus authorizationStatus() const override { return status; }
    std::optional<platform::Location> location() const override { return fix; }
    void requestWhenInUseAuthorization() override { ++asked; }
};

class HeldGeocoder : public platform::Geocoder {
public:
    std::vector<Completion> pending;
    void reverseGeocodeLocation(const platform::Location&, Completion c) override { pending.push_back(std::move(c)); }
    void cancelGeocode() override {}
};

platform::Location at(double lat, double lon) {
    platform::Location l;
    l.coordinate = {lat, lon};
    return l;
}

class TodayPanels : public ::testing::Test {
protected:
    platform::TimeZone savedZone = CachedCalendar::timeZone();
    platform::DeviceProfile savedProfile = platform::Screen::main().profile();
    std::shared_ptr<FakeManager> manager = std::make_shared<FakeManager>();
    std::shared_ptr<HeldGeocoder> geocoder = std::make_shared<HeldGeocoder>();

    void SetUp() override {
        CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Zurich"));
        setWidgetNow(*parseWidgetDate("2026-06-16T19:00:00Z"));
    }
    void TearDown() override {
        for (auto& c : geocoder->pending) c({}, platform::Error{"test", 1, "gone"});
        geocoder->pending.clear();
        setWidgetNow(std::nullopt);
        setDeviceSystemVersionForTesting(std::nullopt);
        CachedCalendar::setTimeZone(savedZone);
        platform::Screen::main().setProfile(savedProfile);
    }
    TodayServices services() {
        TodayServices s;
        auto m = manager;
        s.makeLocationManager = [m] { return m; };
        s.geocoder = geocoder;
        return s;
    }
};

// --- Information view ------------------------------------------------------------------------------

TEST_F(TodayPanels, RiseAndSetRowsFollowTheTable) {
    auto view = TodayView::create({0, 0, 359, 300});
    const std::string rise = "bodyInfoRise", set = "bodyInfoSet";
    const double r = 61207.2, s = 61207.8;
    struct Case {
        double rise, set;
        bool firstShown;
        std::string firstImage, firstText;
        bool secondShown;
    } cases[] = {
        {s, r, true, set, view->stringForMjd(r), true},  // up at midnight: the set first
        {r, s, true, rise, view->stringForMjd(r), true},
        {kAlwaysAbove, s, false, "", texts::ephemeris("body_circumpolar"), false},
        {kAlwaysBelow, kAlwaysBelow, false, "", texts::ephemeris("body_always_invisible"), false},
        {kNoEvent, s, true, set, view->stringForMjd(s), false},
        {r, kNoEvent, true, rise, view->stringForMjd(r), false},
        {kNoEvent, kNoEvent, true, set, texts::ephemeris("event_no_rise_set"), false},
    };
    auto& a1 = *view->sunFirstEventArrow();
    auto& a2 = *view->sunSecondEventArrow();
    for (const auto& c : cases) {
        view->updateBodyInfo(c.rise, c.set, a1, *view->sunFirstEventLabel(), a2, *view->sunSecondEventLabel());
        EXPECT_EQ(!a1.isHidden(), c.firstShown) << c.rise << " " << c.set;
        if (c.firstShown) {
            EXPECT_EQ(a1.image(), platform::Image::named(c.firstImage));
        }
        EXPECT_EQ(view->sunFirstEventLabel()->text(), c.firstText);
        EXPECT_EQ(!view->sunSecondEventLabel()->isHidden(), c.secondShown);
        EXPECT_EQ(!a2.isHidden(), c.secondShown);
    }
}

TEST_F(TodayPanels, TimeLeftTexts) {
    const double now = 61000.0, minute = 1.0 / 1440, second = minute / 60;
    EXPECT_EQ(TodayView::timeToMjd(now + 45 * minute + 30 * second, now), "45min");
    EXPECT_EQ(TodayView::timeToMjd(now + 120 * minute + 30 * second, now), "2h");
    EXPECT_EQ(TodayView::timeToMjd(now + 125 * minute + 30 * second, now), "2h 5min");
    EXPECT_EQ(TodayView::timeToMjd(now + 20 * second, now), "0min");
    EXPECT_EQ(TodayView::timeToMjd(now - 5 * minute, now), "0min");
}

TEST_F(TodayPanels, InformationViewTextsAndLayouts) {
    // Late evening: the next change of light is tomorrow's.
    setWidgetNow(*parseWidgetDate("2026-06-16T21:30:00Z"));
    auto model = TodayViewModel::create();
    model->setCurrentLocation(platform::LocationCoordinate2D{47.37, 8.54});
    model->setPostalAddress(std::string("Zurich, Switzerland"));
    model->calculateData();
    ASSERT_TRUE(model->nextEvent());
    ASSERT_GE(model->nextEvent()->mjd(), model->mjdTomorrowAt0());
    for (const auto& [device, timer] : {std::pair{platform::DeviceProfile::phonePortrait(), false},
                                        std::pair{platform::DeviceProfile::tabletPortrait(), true}}) {
        platform::Screen::main().setProfile(device);
        auto view = TodayView::create({0, 0, 359, 400});
        view->setMarginInsets({0, 37, 39, 0});
        view->setShowExpanded(true);
        view->updateData(model);
        const std::string text = view->nextLightLabel()->text();
        EXPECT_EQ(text.find(" (in ") != std::string::npos, timer) << text;
        EXPECT_NE(text.find(model->nextEvent()->name()), std::string::npos);
    }
    platform::Screen::main().setProfile(platform::DeviceProfile::phonePortrait());

    // Expanded, one column: address, titles and light labels; compact: rows only.
    auto view = TodayView::create({0, 0, 359, 400});
    view->setMarginInsets({0, 37, 39, 0});
    view->setShowExpanded(true);
    view->updateData(model);
    EXPECT_FALSE(view->postalAddressContainer()->isHidden());
    EXPECT_EQ(view->postalAddressLabel()->text(), "Zurich, Switzerland");
    EXPECT_FALSE(view->sunTitle()->isHidden());
    EXPECT_FALSE(view->currentLightLabel()->isHidden());
    const double expanded = view->contentHeight();
    EXPECT_DOUBLE_EQ(expanded, view->moonContainer()->frame().maxY());
    view->setShowExpanded(false);
    EXPECT_TRUE(view->postalAddressContainer()->isHidden());
    EXPECT_TRUE(view->sunTitle()->isHidden());
    EXPECT_TRUE(view->currentLightLabel()->isHidden());
    EXPECT_EQ(view->sunContainer()->frame().size.height, view->verticalMargin() + 20);
    EXPECT_EQ(view->sunFirstEventArrow()->frame().origin.y, view->verticalMargin() + 2);
    EXPECT_FALSE(view->moonPhaseLabel()->isHidden());
    EXPECT_LT(view->contentHeight(), expanded);

    // Two columns on version 9: the moon beside the sun, both as tall as the taller.
    setDeviceSystemVersionForTesting("9.0");
    auto wide = TodayView::create({0, 0, 700, 400});
    wide->setMarginInsets({0, 37, 39, 0});
    wide->setShowExpanded(true);
    wide->updateData(model);
    const auto sun = wide->sunContainer()->frame(), moon = wide->moonContainer()->frame();
    EXPECT_EQ(moon.origin.y, sun.origin.y);
    EXPECT_GT(moon.origin.x, sun.origin.x);
    EXPECT_EQ(moon.size.height, sun.size.height);
    EXPECT_DOUBLE_EQ(wide->contentHeight(), sun.maxY());
    setDeviceSystemVersionForTesting(std::nullopt);

    // No data: the message, and its height + margins.
    view->updateData(nullptr);
    EXPECT_FALSE(view->messageLabel()->isHidden());
    EXPECT_TRUE(view->sunContainer()->isHidden());
    EXPECT_DOUBLE_EQ(view->contentHeight(), view->messageLabel()->frame().size.height + view->verticalMargin() + 20);
}

TEST_F(TodayPanels, MissingIntervalsReadAsDashesAndAnUnfittableRowStopsShrinking) {
    auto model = TodayViewModel::create();
    model->setCurrentLocation(platform::LocationCoordinate2D{78.22, 15.63});  // midnight sun
    model->calculateData();
    auto view = TodayView::create({0, 0, 359, 400});
    view->setShowExpanded(true);
    view->updateData(model);
    EXPECT_EQ(view->goldenHourLabel()->text(), "--");
    EXPECT_EQ(view->astronomicalTwilightLabel()->text(), "--");
    EXPECT_FALSE(view->goldenHourIcon()->isHidden());

    // A row that cannot fit is laid out at 10 points (2/3 of 15), not shrunk for ever.
    auto narrow = TodayView::create({0, 0, 359, 400});
    narrow->updateData(model);
    auto& arrow = *narrow->sunFirstEventArrow();
    auto& label = *narrow->sunFirstEventLabel();
    label.setText("A very long text that fits nowhere at all");
    narrow->sunContainer()->setFrame({0, 0, 60, 40});
    narrow->layoutRiseSetData(arrow, label, *narrow->sunSecondEventArrow(), *narrow->sunSecondEventLabel(), 0, 15);
    EXPECT_EQ(label.font().pointSize(), 10);
}

struct Taps : TodayViewDelegate {
    std::vector<std::tuple<platform::View*, long, long>> taps;
    int layouts = 0;
    void todayViewDidTapOnView(platform::View& v, long type, long index) override { taps.emplace_back(&v, type, index); }
    void todayViewDidLayout() override { ++layouts; }
};

TEST_F(TodayPanels, SunAndMoonTapsReachTheDelegate) {
    auto view = TodayView::create({0, 0, 359, 400});
    auto taps = std::make_shared<Taps>();
    view->setDelegate(taps);
    view->updateData(nullptr);
    EXPECT_GT(taps->layouts, 0);
    view->didTapOnSun();
    view->didTapOnMoon();
    ASSERT_EQ(taps->taps.size(), 2u);
    EXPECT_EQ(taps->taps[0], std::make_tuple(static_cast<platform::View*>(view->sunContainer().get()), 0L, 0L));
    EXPECT_EQ(taps->taps[1], std::make_tuple(static_cast<platform::View*>(view->moonContainer().get()), 1L, 0L));
}

// --- Information controller -----------------------------------------------------------------------

TEST_F(TodayPanels, InformationControllerStartsAsksNamesAndOpens) {
    platform::UserDefaults& d = skyvelaUserDefaults();
    d.setDouble(40.0, kTodayExtensionLatitude);
    d.setDouble(-3.0, kTodayExtensionLongitude);
    d.setObject(platform::PlistValue(std::string("Madrid, Spain")), kTodayExtensionAddress);

    // Not migrated: nothing restored. Not determined: it only asks.
    manager->status = platform::AuthorizationStatus::NotDetermined;
    auto first = TodayViewController::create(services());
    first->loadViewIfNeeded();
    EXPECT_EQ(manager->asked, 1);
    EXPECT_FALSE(first->currentLocation());
    EXPECT_FALSE(manager->isMonitoring());
    EXPECT_TRUE(geocoder->pending.empty());

    // Migrated: the stored place comes back with its name, then a fix 1000 km away arrives.
    d.setBool(true, "skyvela_migrate_appgroups");
    manager->status = platform::AuthorizationStatus::AuthorizedWhenInUse;
    auto c = TodayViewController::create(services());
    c->loadViewIfNeeded();
    ASSERT_TRUE(c->currentLocation());
    EXPECT_EQ(c->currentLocation()->coordinate.latitude, 40.0);
    EXPECT_EQ(c->model()->postalAddress(), "Madrid, Spain");
    EXPECT_TRUE(manager->isMonitoring());
    geocoder->pending.clear();
    c->locationManagerDidUpdateLocations({at(47.37, 8.54)});
    // Far from the old place: the coordinate names it until the geocoder answers ...
    const std::string coordinateText = LocationUtils::latLonStringWithCoordinate({47.37, 8.54});
    EXPECT_EQ(c->model()->postalAddress(), coordinateText);
    EXPECT_FALSE(d.stringForKey(kTodayExtensionAddress));  // the old name went with the old place
    EXPECT_EQ(d.doubleForKey(kTodayExtensionLatitude), 47.37);
    // ... an empty answer keeps the coordinate, a placemark names it.
    ASSERT_EQ(geocoder->pending.size(), 1u);
    geocoder->pending[0]({}, std::nullopt);
    EXPECT_EQ(c->model()->postalAddress(), coordinateText);
    EXPECT_EQ(d.stringForKey(kTodayExtensionAddress), coordinateText);
    geocoder->pending.clear();
    c->locationManagerDidUpdateLocations({at(47.3701, 8.5401)});
    platform::Placemark zurich;
    zurich.locality = "Zurich";
    zurich.country = "Switzerland";
    ASSERT_EQ(geocoder->pending.size(), 1u);
    geocoder->pending[0]({zurich}, std::nullopt);
    geocoder->pending.clear();
    EXPECT_EQ(c->model()->postalAddress(), "Zurich, Switzerland");
    EXPECT_EQ(c->todayView()->postalAddressLabel()->text(), "Zurich, Switzerland");

    // Sizes, updates and links.
    c->view()->setFrame({0, 0, 359, 600});
    c->widgetActiveDisplayModeDidChange(platform::WidgetDisplayMode::expanded, {359, 2000});
    EXPECT_EQ(c->preferredContentSize().height, std::trunc(c->todayView()->contentHeight()));
    c->widgetActiveDisplayModeDidChange(platform::WidgetDisplayMode::compact, {359, 110});
    EXPECT_EQ(c->preferredContentSize().height, 110);
    std::optional<platform::WidgetUpdateResult> answer;
    c->widgetPerformUpdateWithCompletionHandler([&](platform::WidgetUpdateResult r) { answer = r; });
    EXPECT_EQ(answer, platform::WidgetUpdateResult::newData);
    c->todayViewDidTapOnView(*c->view(), 0, 0);
    c->todayViewDidTapOnView(*c->view(), 1, 0);
    c->todayViewDidTapOnView(*c->view(), 5, 0);
    EXPECT_EQ(c->extensionContext().openedURLs(),
              (std::vector<std::string>{"skyvela://sun", "skyvela://moon", "skyvela://moon"}));

    // Denied: the message.
    c->locationManagerDidChangeAuthorizationStatus(platform::AuthorizationStatus::Denied);
    EXPECT_EQ(c->todayView()->messageLabel()->text(), texts::localized("Common", "location_denied_error_message_ios"));
    manager->setDelegate({});
    first->locationManager()->setDelegate({});
}

// --- Night panel ----------------------------------------------------------------------------------

TEST_F(TodayPanels, NightPanelTimesMessagesAndModes) {
    auto model = TodayViewModel::create();
    model->setCurrentLocation(platform::LocationCoordinate2D{47.37, 8.54});
    model->calculateNightData();
    auto view = TodayNightView::create({0, 0, 359, 200});
    view->setMarginInsets({0, 37, 39, 0});
    view->updateData(model);
    const double tomorrow = model->mjdTomorrowAt0();
    const std::string plus = " " + texts::ephemeris("event_one_day_plus");
    const std::string late = view->stringForMjd(tomorrow - 50.0 / 1440), early = view->stringForMjd(tomorrow + 4.5 / 24);
    EXPECT_EQ(late.find(plus), std::string::npos);
    EXPECT_EQ(early.substr(early.size() - plus.size()), plus);
    EXPECT_NE(view->stringForMjd(model->mjdTodayAt0() - 0.01).find(texts::ephemeris("event_one_day_minus")), std::string::npos);
    ASSERT_NE(model->mjdGcVisibilityStart(), kAlwaysBelow);
    EXPECT_TRUE(view->messageLabel()->isHidden());
    for (const auto& v : view->blockViews()) EXPECT_FALSE(v->isHidden());
    EXPECT_EQ(view->gcVisibilityEndLabel()->text(), view->stringForMjd(model->mjdGcVisibilityEnd()));

    // December: not visible tonight, from a date on: weekday, then the short date.
    setWidgetNow(*parseWidgetDate("2026-12-16T19:00:00Z"));
    auto winter = TodayViewModel::create();
    winter->setCurrentLocation(platform::LocationCoordinate2D{47.37, 8.54});
    winter->calculateNightData();
    ASSERT_TRUE(winter->dateNextVisiblity());
    view->updateData(winter);
    platform::DateFormatter f;
    f.setDateStyle(platform::DateFormatter::Style::Short);
    f.setTimeStyle(platform::DateFormatter::Style::None);
    const std::string date = f.stringFromDate(*winter->dateNextVisiblity());
    f.setDateFormat("EEEE");
    EXPECT_EQ(view->messageLabel()->text(),
              texts::format(texts::ephemeris("gc_not_visible_until"), {f.stringFromDate(*winter->dateNextVisiblity()), date}));
    EXPECT_FALSE(view->messageLabel()->isHidden());
    for (const auto& v : view->blockViews()) EXPECT_TRUE(v->isHidden());
    EXPECT_DOUBLE_EQ(view->contentHeight(), view->messageLabel()->frame().size.height + 12 + 20);
    view->updateData(model);
    for (const auto& v : view->blockViews()) EXPECT_FALSE(v->isHidden());
}

TEST_F(TodayPanels, NightTapHandsThePlaceToThePlannerOnlyWithAPlace) {
    platform::UserDefaults& d = skyvelaUserDefaults();
    for (const auto& [device, page] : {std::pair{platform::DeviceProfile::phonePortrait(), 6L},
                                       std::pair{platform::DeviceProfile::tabletPortrait(), 3L}}) {
        platform::Screen::main().setProfile(device);
        manager->fix = at(46.0207, 7.7491);
        auto c = TodayNightViewController::create(services());
        c->loadViewIfNeeded();
        c->viewWillAppear(false);
        // The height is the content's, not cut to whole points.
        EXPECT_EQ(c->preferredContentSize().height, c->todayView()->contentHeight());
        d.setInteger(0, "planner_milkyWayLayerState");
        c->todayViewDidTapOnView(*c->todayView(), 2, 0);
        EXPECT_EQ(d.integerForKey("planner_infoWindowPage"), page);
        EXPECT_EQ(d.integerForKey("planner_milkyWayLayerState"), 1);
        EXPECT_DOUBLE_EQ(d.doubleForKey("planner_mapLat"), 46.0207);
        EXPECT_EQ(c->extensionContext().openedURLs(), std::vector<std::string>{"skyvela://planner"});
        manager->setDelegate({});
    }
    // No place at all: the planner opens as it was, without a hand-off to (0, 0).
    d.removeObjectForKey("planner_mapLat");
    manager->fix.reset();
    manager->status = platform::AuthorizationStatus::Denied;
    auto c = TodayNightViewController::create(services());
    c->loadViewIfNeeded();
    EXPECT_EQ(c->todayView()->messageLabel()->text(), texts::localized("Common", "location_denied_error_message_ios"));
    c->todayViewDidTapOnView(*c->todayView(), 2, 0);
    EXPECT_FALSE(d.objectForKey("planner_mapLat"));
    EXPECT_EQ(c->extensionContext().openedURLs(), std::vector<std::string>{"skyvela://planner"});
}

TEST_F(TodayPanels, OnePlaceOneClockThePlacesZoneIsUsedHandedOverAndNamed) {
    // The machine runs in UTC; location.json is at Zermatt (the widgets' zone: Europe/Zurich).
    CachedCalendar::setTimeZone(platform::TimeZone::gmt());
    setWidgetNow(*parseWidgetDate("2026-12-18T12:00:00Z"));
    manager->fix = at(46.0207, 7.7491);
    TodayServices s = services();
    s.zoneForCoordinate = [](platform::LocationCoordinate2D c) { return TimeZoneEstimator::estimatedTimeZone(c); };
    const auto zurich = *platform::TimeZone::timeZoneWithName("Europe/Zurich");
    ASSERT_EQ(TimeZoneEstimator::estimatedTimeZone({46.0207, 7.7491})->name(), zurich.name());

    // The widget's sunset for the same place and moment.
    WidgetAstrolib widget;
    widget.setCurrentLocation(platform::LocationCoordinate2D{46.0207, 7.7491});
    widget.setCurrentTimeZone(zurich);
    widget.setFixedNow(widgetNow());
    widget.calculateData(WidgetAstrolib::kSun);
    const std::string widgetSunset = widget::EphemerisUtils::mjdToString(widget.mjdSunSet(), false);

    auto info = TodayViewController::create(s);
    info->loadViewIfNeeded();
    ASSERT_TRUE(info->model()->timeZone());
    EXPECT_EQ(info->model()->timeZone()->name(), zurich.name());
    EXPECT_EQ(info->model()->mjdSunSet(), widget.mjdSunSet());
    // The times read otherwise in UTC: the place's zone is named with them.
    const std::string cet = zurich.abbreviationForDate(widgetNow());
    EXPECT_EQ(info->todayView()->stringForMjd(info->model()->mjdSunSet()), widgetSunset + " " + cet);
    // So are the golden hour, blue hour and twilight intervals.
    for (const auto* label : {info->todayView()->goldenHourLabel().get(), info->todayView()->blueHourLabel().get(),
                              info->todayView()->astronomicalTwilightLabel().get()}) {
        const std::string text = label->text();
        EXPECT_TRUE(text == "--" || (text.size() > cet.size() && text.compare(text.size() - cet.size(), cet.size(), cet) == 0)) << text;
    }


    auto night = TodayNightViewController::create(s);
    night->loadViewIfNeeded();
    night->viewWillAppear(false);
    EXPECT_EQ(night->todayView()->stringForMjd(night->model()->mjdGcVisibilityEnd()).find(cet) != std::string::npos,
              ephemeris::IsEventInstant(night->model()->mjdGcVisibilityEnd()));
    night->todayViewDidTapOnView(*night->todayView(), 2, 0);
    EXPECT_EQ(skyvelaUserDefaults().stringForKey("planner_timezone"), zurich.name());

    // A machine in the place's zone shows no zone: nothing reads two ways.
    CachedCalendar::setTimeZone(zurich);
    EXPECT_EQ(info->model()->zoneNote(), "");
    EXPECT_EQ(WidgetAstrolib::zoneNoteFor(zurich, widgetNow()), "");
    EXPECT_EQ(WidgetAstrolib::zoneNoteFor(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"), widgetNow()), "GMT+9");
    manager->setDelegate({});
    info->locationManager()->setDelegate({});
    night->locationManager()->setDelegate({});
}

// --- Events panel ---------------------------------------------------------------------------------

class TodayEvents : public TodayPanels {
protected:
    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/today-events-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::unique_ptr<Database> db;
    void SetUp() override {
        TodayPanels::SetUp();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setWidgetNow(*parseWidgetDate("2026-06-16T12:00:00Z"));
        db = std::make_unique<Database>(dir + "/Skyvela.sqlite", dir + "/none.sqlite");
    }
    void add(const std::string& name, const std::string& iso, std::optional<std::string> zone = std::string("UTC")) {
        auto p = db->managedObjectContext()->insertNewObject<Planning>();
        p->setName(name);
        p->setDate(*parseWidgetDate(iso));
        p->setTimezone(zone);
        ASSERT_TRUE(db->managedObjectContext()->save());
    }
    std::shared_ptr<TodayEventsViewController> controller(platform::WidgetDisplayMode mode) {
        TodayServices s = services();
        s.storePath = dir + "/Skyvela.sqlite";
        auto c = TodayEventsViewController::create(s);
        c->view()->setFrame({0, 0, 359, 600});
        c->viewWillAppear(false);
        c->widgetActiveDisplayModeDidChange(mode, {359, mode == platform::WidgetDisplayMode::compact ? 110.0 : 2000.0});
        return c;
    }
    static std::size_t shownRows(const TodayEventsView& v) {
        std::size_t n = 0;
        for (const auto& l : v.planTitleLabels()) n += l->isHidden() ? 0 : 1;
        return n;
    }
};

TEST_F(TodayEvents, RowsModesZonesAndLinks) {
    add("yesterday", "2026-06-15T12:00:00Z");
    add("first", "2026-06-16T16:00:00Z", std::string("Etc/GMT-5"));  // 21:00 five hours ahead
    add("second", "2026-06-17T10:00:00Z", std::string("Mars/Olympus"));
    add("third", "2026-06-18T10:00:00Z", std::nullopt);
    auto compact = controller(platform::WidgetDisplayMode::compact);
    EXPECT_EQ(shownRows(*compact->todayView()), 2u);
    EXPECT_TRUE(compact->todayView()->planTitleLabels()[2]->isHidden());
    auto expanded = controller(platform::WidgetDisplayMode::expanded);
    const TodayEventsView& v = *expanded->todayView();
    EXPECT_EQ(shownRows(v), 3u);
    EXPECT_TRUE(v.messageLabel()->isHidden());
    EXPECT_EQ(v.planTitleLabels()[0]->text(), "first");
    EXPECT_NE(v.planDateLabels()[0]->text().find("9:00"), std::string::npos) << v.planDateLabels()[0]->text();
    EXPECT_NE(v.planDateLabels()[0]->text().find("PM"), std::string::npos) << v.planDateLabels()[0]->text();
    // Unknown zone and no zone: the device's zone, row by row.
    EXPECT_EQ(v.planDateLabels()[1]->text(), TodayEventsView::dateText({std::nullopt, *parseWidgetDate("2026-06-17T10:00:00Z"),
                                                                        platform::TimeZone::systemTimeZone(), std::nullopt}));
    EXPECT_EQ(expanded->preferredContentSize().height, std::trunc(v.contentHeight()));

    expanded->todayViewDidTapOnView(*expanded->todayView(), 3, 1);
    expanded->todayViewDidTapOnView(*expanded->todayView(), 3, 7);
    ASSERT_EQ(expanded->extensionContext().openedURLs().size(), 1u);
    const std::string link = expanded->extensionContext().openedURLs()[0];
    EXPECT_EQ(link.rfind("skyvela://plan?id=", 0), 0u);
    EXPECT_EQ(link.find('/', std::string("skyvela://plan?id=").size()), std::string::npos);  // encoded, never plain
    EXPECT_EQ(PlansProvider::percentDecode(link.substr(18)), (*expanded->plans())[1].objectId
                                                                  ? PlansProvider::percentDecode(*(*expanded->plans())[1].objectId)
                                                                  : "");
}

TEST_F(TodayEvents, SixPlansGiveFiveAndHeightsFollowTheRows) {
    for (int i = 0; i < 6; ++i) add("plan " + std::to_string(i), "2026-06-2" + std::to_string(i) + "T10:00:00Z");
    EXPECT_EQ(controller(platform::WidgetDisplayMode::expanded)->plans()->size(), 5u);

    // Two one-line plans, one column, expanded: rows at 12 and 12 + (2h + 5) + 12.
    auto view = TodayEventsView::create({0, 0, 359, 400});
    view->setShowExpanded(true);
    std::vector<PlanItem> two = {{std::string("A"), *parseWidgetDate("2026-06-20T10:00:00Z"), platform::TimeZone::systemTimeZone(), std::string("x")},
                                 {std::string("B"), *parseWidgetDate("2026-06-21T10:00:00Z"), platform::TimeZone::systemTimeZone(), std::string("y")}};
    view->updateData(two);
    const double h = view->planTitleLabels()[0]->frame().size.height;
    EXPECT_EQ(view->planTitleLabels()[0]->frame().origin.y, 12);
    EXPECT_DOUBLE_EQ(view->planTitleLabels()[1]->frame().origin.y, 12 + (2 * h + 5) + 12);
    EXPECT_DOUBLE_EQ(view->contentHeight(), 12 + 2 * (2 * h + 5 + 12) + 8);

    // A name that needs three lines gets two; so does one of 10 MB (from a store written before
    // names were kept short), measured only as far as its two lines show.
    for (const std::size_t length : {60u, 10u << 20}) {
        two[0].name = std::string(length, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w');
        view->updateData(two);
        EXPECT_NEAR(view->planTitleLabels()[0]->frame().size.height, 2 * h, 0.5) << length;
        EXPECT_TRUE(view->planTitleLabels()[0]->isTruncated());
    }

    // No plans: the message at 12, the height its own + 20.
    view->updateData(std::vector<PlanItem>{});
    EXPECT_FALSE(view->messageLabel()->isHidden());
    EXPECT_EQ(view->messageLabel()->text(), texts::localized("Common", "plan_no_scheduled"));
    EXPECT_EQ(view->messageLabel()->frame().origin.y, 12);
    EXPECT_DOUBLE_EQ(view->contentHeight(), view->messageLabel()->frame().size.height + 20);
    EXPECT_EQ(shownRows(*view), 0u);
}

TEST_F(TodayEvents, RowTouchesHighlightAndTapOnTheNextLoopTurn) {
    auto view = TodayEventsView::create({0, 0, 359, 400});
    auto taps = std::make_shared<Taps>();
    view->setDelegate(taps);
    view->setShowExpanded(true);
    view->updateData(std::vector<PlanItem>{{std::string("A"), *parseWidgetDate("2026-06-20T10:00:00Z"), std::nullopt, std::string("x")}});
    auto& title = *view->planTitleLabels()[0];
    title.touchesBegan({}, {});
    platform::RunLoop::main().runUntilIdle();
    EXPECT_NE(title.textColor(), TodayUtils::textColor());
    title.touchesEnded({}, {});
    EXPECT_TRUE(taps->taps.empty());
    platform::RunLoop::main().runUntilIdle();
    ASSERT_EQ(taps->taps.size(), 1u);
    EXPECT_EQ(std::get<1>(taps->taps[0]), 3);
    EXPECT_EQ(std::get<2>(taps->taps[0]), 0);
    EXPECT_EQ(title.textColor(), TodayUtils::textColor());
}

TEST_F(TodayEvents, APanelComesUpAsAPicture) {
    add("Milky Way at the lake", "2026-06-16T20:00:00Z");
    TodayServices s = services();
    s.storePath = dir + "/Skyvela.sqlite";
    auto panel = TodayPanel::make("events", s);
    ASSERT_TRUE(panel);
    panel->show(359, platform::WidgetDisplayMode::expanded);
    auto root = todayPanelRoot(*panel, true);
    EXPECT_EQ(root->frame().size.width, 359);
    EXPECT_GT(root->frame().size.height, 30);
    EXPECT_FALSE(TodayPanel::make("weather", s));
}

}  // namespace
}  // namespace skyvela

namespace skyvela {
namespace {

TEST(TodayPanelCommand, OptionsAreCheckedInOneSentence) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--panel", "info", "--png", "/tmp/x.png", "--mode", "expanded", "--dark", "--device", "tablet"}, true},
        {{"--panel=night", "--width", "420", "--now", "2026-06-16T21:40Z"}, true},
        {{"--panel", "weather"}, false},
        {{"--panel", "info", "--mode", "large"}, false},
        {{"--panel", "info", "--device", "watch"}, false},
        {{"--panel", "info", "--width", "20"}, false},
        {{"--panel", "info", "--kind", "sun"}, false},
        {{"--panel"}, false},
        {{"--panel", "--png", "f.png"}, false},
        {{"--panel", "info", "--png", "--dark"}, false},
    };
    for (const auto& c : cases) {
        TodayPanelOptions o;
        std::string error;
        EXPECT_EQ(parseTodayPanelArguments(c.args, o, error), c.ok) << c.args[0] << " " << error;
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    EXPECT_TRUE(hasTodayPanelOption({"--png", "x", "--panel=events"}));
    EXPECT_FALSE(hasTodayPanelOption({"--kind", "sun"}));
    std::ostringstream out, err;
    EXPECT_EQ(runTodayPanel({"--panel", "weather"}, out, err), 2);
    EXPECT_NE(err.str().find("weather"), std::string::npos);
    TodayPanelOptions o;
    std::string error;
    EXPECT_FALSE(parseTodayPanelArguments({"--panel", "--png", "f.png"}, o, error));
    EXPECT_EQ(error, "--panel needs a value (info, night or events)");
}

}  // namespace
}  // namespace skyvela
