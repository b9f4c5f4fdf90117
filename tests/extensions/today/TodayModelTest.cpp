#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisTexts.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "extensions/today/TodayUtils.h"
#include "extensions/today/TodayViewModel.h"
#include "extensions/widget/WidgetCommand.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Screen.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysBelow;

// The device's zone for the panels is the cached calendar's; each case sets it and puts it back.
class TodayModel : public ::testing::Test {
protected:
    platform::TimeZone saved = CachedCalendar::timeZone();
    void SetUp() override { CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Zurich")); }
    void TearDown() override { CachedCalendar::setTimeZone(saved); }
    TodayViewModel at(double lat, double lon, const std::string& iso) {
        TodayViewModel m;
        m.setCurrentLocation(platform::LocationCoordinate2D{lat, lon});
        m.setFixedNow(*parseWidgetDate(iso));
        return m;
    }
};

TEST_F(TodayModel, NoNextVisibleNightNorthOf58OrWhenNoneOfTheNext180NightsHasAWindow) {
    // Latitude 60 in June: no astronomical night, no window, no search.
    TodayViewModel north = at(60, 10, "2026-06-16T12:00:00Z");
    north.calculateNightData();
    EXPECT_EQ(north.mjdGcVisibilityStart(), kAlwaysBelow);
    EXPECT_FALSE(north.dateNextVisiblity());
    // Latitude 57.9 from September on: the core never stands above the horizon inside an
    // astronomical night within the 180 days searched.
    TodayViewModel never = at(57.9, 10, "2026-09-01T12:00:00Z");
    never.calculateNightData();
    EXPECT_EQ(never.mjdGcVisibilityStart(), kAlwaysBelow);
    EXPECT_FALSE(never.dateNextVisiblity());
    // Further south the search finds a night.
    TodayViewModel south = at(47.37, 8.54, "2026-12-16T12:00:00Z");
    south.calculateNightData();
    ASSERT_EQ(south.mjdGcVisibilityStart(), kAlwaysBelow);
    ASSERT_TRUE(south.dateNextVisiblity());
    EXPECT_GT(south.dateNextVisiblity()->timeIntervalSince1970(), parseWidgetDate("2027-01-01T00:00:00Z")->timeIntervalSince1970());
}

// The machine's zone (Zurich's here) says nothing of a place far from it: the panels keep the
// clock of the device's place.
TEST_F(TodayModel, PanelsKeepTheClockOfTheDevicesPlace) {
    const struct { double lat, lon; const char* zone; } cases[] = {
        {47.6062, -122.3321, "America/Los_Angeles"},  // Seattle
        {29.65, 91.1, "Asia/Shanghai"},               // Lhasa
        {46.0207, 7.7491, "Europe/Zurich"},           // Zermatt
    };
    for (const auto& c : cases) {
        TodayViewModel m = at(c.lat, c.lon, "2026-06-16T12:00:00Z");
        m.calculateData();
        ASSERT_TRUE(m.astrolib().currentTimeZone()) << c.zone;
        EXPECT_EQ(m.astrolib().currentTimeZone()->name(), c.zone);
    }
}

TEST_F(TodayModel, EveningChangesOfLightAreTheBlueHourThenNautical) {
    TodayViewModel m = at(47.37, 8.54, "2026-06-16T19:00:00Z");  // 21:00, golden hour under way
    m.calculateData();
    ASSERT_TRUE(m.nextEvent());
    EXPECT_EQ(m.nextEvent()->name(), texts::ephemeris("twilight_blue_hour"));
    const double blue = m.nextEvent()->mjd();
    TodayViewModel later = at(47.37, 8.54, "2026-06-16T19:00:00Z");
    later.setFixedNow(DateEphemeris::dateFromModifiedJulianDay(blue + 1.0 / 1440));
    later.calculateData();
    ASSERT_TRUE(later.nextEvent());
    EXPECT_EQ(later.nextEvent()->name(), texts::ephemeris("light_nautical"));
    EXPECT_GT(later.nextEvent()->mjd(), blue);
    EXPECT_EQ(later.currentLightType(), texts::ephemeris("twilight_blue_hour"));
}

TEST_F(TodayModel, SupermoonTextBesidePlainPhaseDataAndNightDataLeavesTheDay) {
    TodayViewModel m = at(47.37, 8.54, "2026-12-24T12:00:00Z");
    m.calculateData();
    ASSERT_TRUE(m.moonPhase());
    ASSERT_TRUE(m.moonPhaseData());
    EXPECT_EQ(m.moonPhaseData()->phase(), 2);
    EXPECT_NE(m.moonPhase()->find(texts::ephemeris("phase_supermoon")), std::string::npos) << *m.moonPhase();
    EXPECT_NE(*m.moonPhase(), m.moonPhaseData()->phaseString());

    const double rise = m.mjdSunRise(), set = m.mjdSunSet(), moonRise = m.mjdMoonRise();
    const std::string light = m.currentLightType();
    m.calculateNightData();
    EXPECT_EQ(m.mjdSunRise(), rise);
    EXPECT_EQ(m.mjdSunSet(), set);
    EXPECT_EQ(m.mjdMoonRise(), moonRise);
    EXPECT_EQ(m.currentLightType(), light);

    // No place: nothing is computed, nothing changes.
    TodayViewModel none;
    none.calculateData();
    none.calculateNightData();
    EXPECT_FALSE(none.nextEvent());
    EXPECT_EQ(none.mjdTodayAt0(), 0);
}

// --- The panel layer ---------------------------------------------------------------------------

class TodayLayer : public ::testing::Test {
protected:
    platform::DeviceProfile profile = platform::Screen::main().profile();
    void TearDown() override {
        setDeviceSystemVersionForTesting(std::nullopt);
        platform::Screen::main().setProfile(profile);
    }
};

TEST_F(TodayLayer, VersionsColumnsAndIconMargins) {
    EXPECT_EQ(majorVersionFromVersionText("9.3.5"), 9u);
    EXPECT_EQ(majorVersionFromVersionText("10.0"), 10u);
    EXPECT_EQ(majorVersionFromVersionText("13"), 13u);
    EXPECT_EQ(DeviceSystemMajorVersion(), 14u);

    setDeviceSystemVersionForTesting("9.3.5");
    EXPECT_TRUE(TodayUtils::shouldLayoutWithTwoColumns({0, 0, 601, 100}));
    EXPECT_FALSE(TodayUtils::shouldLayoutWithTwoColumns({0, 0, 600, 100}));
    setDeviceSystemVersionForTesting("10.0");
    EXPECT_FALSE(TodayUtils::shouldLayoutWithTwoColumns({0, 0, 1200, 100}));

    struct Case {
        const char* version;
        platform::DeviceProfile device;
        bool landscape;
        double margin;
    } cases[] = {
        {"9.0", platform::DeviceProfile::plusPhone(), false, 20},
        {"9.0", platform::DeviceProfile::plusPhone(), true, 49},
        {"9.0", platform::DeviceProfile::compactPhone(), false, 16},
        {"9.0", platform::DeviceProfile::tabletPortrait(), false, 12},
        {"8.4", platform::DeviceProfile::tabletPortrait(), false, 16},
        {"10.0", platform::DeviceProfile::plusPhone(), false, 8},
        {"14.0", platform::DeviceProfile::tabletPortrait(), false, 8},
    };
    for (const auto& c : cases) {
        setDeviceSystemVersionForTesting(c.version);
        platform::Screen::main().setProfile(c.device.rotated(c.landscape));
        EXPECT_EQ(TodayUtils::iconLeftMargin(), c.margin) << c.version << " " << c.device.name << c.landscape;
    }
    // Label colours: adaptive from 13, black above 9, white before.
    setDeviceSystemVersionForTesting("12.0");
    EXPECT_EQ(TodayUtils::textLabel()->textColor(), platform::Color(0, 0, 0));
    setDeviceSystemVersionForTesting("9.0");
    EXPECT_EQ(TodayUtils::titleLabel()->textColor(), platform::Color(1, 1, 1));
    EXPECT_EQ(TodayUtils::titleLabel()->font().pointSize(), 15);
    EXPECT_NEAR(TodayUtils::textLabel()->minimumScaleFactor(), 2.0 / 3.0, 1e-12);
}

TEST_F(TodayLayer, HandOffToThePlanner) {
    platform::UserDefaults& d = skyvelaUserDefaults();
    TodayUtils::setPlannerMilkyWayVisible(false);
    EXPECT_EQ(d.integerForKey("planner_milkyWayLayerState"), 0);
    TodayUtils::setPlannerMilkyWayVisible(true);
    EXPECT_EQ(d.integerForKey("planner_milkyWayLayerState"), 1);
    TodayUtils::setCurrentPlannerPanelIndex(6);
    EXPECT_EQ(d.integerForKey("planner_infoWindowPage"), 6);

    d.setBool(true, "planner_obstacleToggle");
    d.setBool(false, "planner_reload_timezone");
    const platform::TimeZone machine = platform::TimeZone::defaultTimeZone();
    platform::TimeZone::setDefaultTimeZone(*platform::TimeZone::timeZoneWithName("Asia/Tokyo"));
    const platform::Date when = *parseWidgetDate("2026-06-16T21:30:00Z");
    TodayUtils::setDefaultPlannerPosition({46.0207, 7.7491}, when, std::nullopt);
    EXPECT_DOUBLE_EQ(d.doubleForKey("planner_mapLat"), 46.0207);
    EXPECT_DOUBLE_EQ(d.doubleForKey("planner_mapLng"), 7.7491);
    EXPECT_EQ(d.objectForKey("planner_date")->dateValue(), std::optional<platform::Date>(when));
    EXPECT_FALSE(d.boolForKey("planner_obstacleToggle"));
    // The place's own zone, whatever the machine's; the planner asks again on opening.
    EXPECT_EQ(d.stringForKey("planner_timezone"), "Europe/Zurich");
    EXPECT_TRUE(d.boolForKey("planner_reload_timezone"));
    platform::TimeZone::setDefaultTimeZone(machine);
    auto observer = SVObserver::unarchive(*d.dataForKey("planner_observer"));
    ASSERT_TRUE(observer);
    EXPECT_DOUBLE_EQ(observer->coordinate().latitude, 46.0207);
    EXPECT_DOUBLE_EQ(observer->coordinate().longitude, 7.7491);
    EXPECT_FALSE(observer->isAltitudeAtHorizonValid());
    // The panel's place hands its own zone over.
    TodayUtils::setDefaultPlannerPosition({46.0207, 7.7491}, when, platform::TimeZone::timeZoneWithName("Europe/Zurich"));
    EXPECT_EQ(d.stringForKey("planner_timezone"), "Europe/Zurich");
}

TEST_F(TodayLayer, ContainerFramesAndTaps) {
    auto container = TodayViewContainer::create();
    container->setFrame({0, 0, 300, 60});
    container->setMarginInsets({0, 37, 0, 0});
    EXPECT_EQ(container->separatorLine()->frame(), (platform::Rect{37, 59, 263, 1}));
    EXPECT_EQ(container->backgroundView()->frame(), (platform::Rect{0, 0, 311, 60}));

    auto target = std::make_shared<int>(0);
    int sent = 0;
    TodayViewContainer* argument = nullptr;
    container->setTarget(target, [&](TodayViewContainer& c) {
        ++sent;
        argument = &c;
    });
    container->touchesBegan({}, {});
    EXPECT_NE(container->backgroundView()->backgroundColor(), platform::Color::clearColor());
    container->touchesCancelled({}, {});
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(container->backgroundView()->backgroundColor(), platform::Color::clearColor());

    container->touchesBegan({}, {});
    container->touchesEnded({}, {});
    EXPECT_EQ(sent, 0);  // not from inside the touch handling
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(argument, container.get());

    // The target has gone: nothing is sent, the highlight still clears.
    target.reset();
    container->touchesBegan({}, {});
    container->touchesEnded({}, {});
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(container->backgroundView()->backgroundColor(), platform::Color::clearColor());
}

}  // namespace
}  // namespace skyvela
