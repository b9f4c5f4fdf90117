// Hourly paths of a body and of the meteor radiant, the meteor layer with a fixture shower, the
// Milky Way night window and the time jumps.
#include <filesystem>

#include "PlannerTestSupport.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"

using namespace plannertest;

namespace {

struct PathPoint {
    std::string time;  // "HH:MM" UTC
    bool main, rise, set, brk;
};

std::vector<PathPoint> describe(const std::vector<BodyPathItem>& path) {
    std::vector<PathPoint> out;
    for (const auto& p : path) {
        const double minutes = std::round((p.mjd() - std::floor(p.mjd() + 1e-9)) * 1440.0);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(minutes) / 60, static_cast<int>(minutes) % 60);
        out.push_back({buf, p.isMainPoint(), p.isRise(), p.isSet(), p.breakPath()});
    }
    return out;
}

// A shower whose radiant is up from 23:10 UTC to 04:00 UTC, with one activity period.
struct FixtureShower : PlannerMeteorShower {
    long meteorId() const override { return 7; }
    std::string name() const override { return "fixtureids"; }
    bool isActiveAtDate(platform::Date) const override { return true; }
    std::optional<PlannerMeteorShowerActivityPeriod> activityPeriodForYear(long year) const override {
        return PlannerMeteorShowerActivityPeriod{year, 60500.0, 0};
    }
    void radiantPositionAtMjd(double mjd, double, double, double* az, double* el) const override {
        const double minutes = std::round((mjd - std::floor(mjd)) * 1440.0);
        *az = 45;
        *el = (minutes >= 23 * 60 + 10 || minutes <= 4 * 60) ? 20 : -5;
    }
};

struct FixtureManager : PlannerMeteorShowerManager {
    std::vector<std::string> calls;
    void calculateDayData() override { calls.push_back("day"); }
    void calculateMeteorShowerDayData() override { calls.push_back("showerDay"); }
    void setMeteorShowerIdToCalculate(long) override { calls.push_back("id"); }
    void updateLocation(platform::LocationCoordinate2D) override { calls.push_back("location"); }
    void calculateMeteorShowerActivitesForYear(long) override { calls.push_back("activities"); }
    std::shared_ptr<PlannerMeteorShower> meteorShowerWithId(long id) override {
        return id == 7 ? std::make_shared<FixtureShower>() : nullptr;
    }
    void jumpToMjdDate(double) override { calls.push_back("jump"); }
    void timeZoneUpdated() override { calls.push_back("zone"); }
    double solarLongitudeForMjd(double) override { return 140; }
};

class PathsTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        fixture = std::make_shared<FixtureManager>();
        PlannerManager::setMeteorShowerManagerFactory(
            [this](auto, auto, long, bool, const std::string& cache) {
                EXPECT_EQ(cache, "planner");
                return fixture;
            });
    }
    void TearDown() override {
        PlannerManager::setMeteorShowerManagerFactory(PlannerManager::defaultMeteorShowerManagerFactory());
        PlannerTest::TearDown();
    }
    std::shared_ptr<FixtureManager> fixture;
};

}  // namespace

TEST_F(PathsTest, BodyPathsByRiseAndSet) {
    auto m = place(45, 0, "UTC", at(2024, 6, 1, 12, 0));
    const auto day = at(2024, 6, 1, 0, 0);
    const double d0 = mjd(day);
    const auto hm = [&](int h, int mi) { return d0 + (h * 60 + mi) / 1440.0; };
    ephemeris::EkSun sun(ephemeris::EkPosition(45, 0, 0, 0));
    const auto path = [&](double rise, double set) {
        auto p = m->positionPerHourForBody(sun, day, d0, 0.0008, rise, set, 60, 300);
        return p ? describe(*p) : std::vector<PathPoint>{};
    };

    auto a = path(hm(6, 10), hm(19, 50));
    ASSERT_EQ(a.size(), 1u + 2 + 39 + 1);
    EXPECT_TRUE(a[0].rise && a[0].time == "06:10");
    EXPECT_EQ(a[1].time, "06:20");
    EXPECT_FALSE(a[1].main);
    EXPECT_EQ(a[2].time, "06:40");
    EXPECT_TRUE(a[3].main && a[3].time == "07:00");
    EXPECT_FALSE(a[4].main);
    EXPECT_TRUE(a[6].main && a[6].time == "08:00");
    EXPECT_EQ(a[41].time, "19:40");
    EXPECT_TRUE(a[42].set && a[42].time == "19:50");
    for (std::size_t i = 3; i < 42; ++i) EXPECT_EQ(a[i].main, (i - 3) % 3 == 0) << a[i].time;

    auto b = path(hm(6, 50), hm(19, 50));
    EXPECT_TRUE(b[1].main && b[1].time == "07:00");  // no unlabelled marks

    auto c = path(hm(21, 30), hm(9, 0));  // sets in the morning, rises again in the evening
    ASSERT_EQ(c.size(), 28u + 1 + 1 + 7);
    EXPECT_EQ(c[27].time, "09:00");
    EXPECT_TRUE(c[28].set && c[29].rise && c[29].brk);
    EXPECT_TRUE(c[30].main && c[30].time == "22:00");
    EXPECT_EQ(c.back().time, "00:00");

    auto up = path(-3, -3);
    EXPECT_EQ(up.size(), 73u);
    EXPECT_EQ(std::count_if(up.begin(), up.end(), [](auto& p) { return p.main; }), 25);
    EXPECT_TRUE(path(-4, -4).empty());
    EXPECT_FALSE(m->positionPerHourForBody(sun, day, d0, 0, -4, -4, 0, 0));

    auto rising = path(hm(20, 0), -2);  // rises and stays up
    EXPECT_TRUE(rising[0].rise);
    EXPECT_EQ(rising.back().time, "00:00");
    auto setting = path(-2, hm(3, 30));  // sets, having been up since midnight
    EXPECT_EQ(setting[0].time, "00:00");
    EXPECT_TRUE(setting.back().set);
}

TEST_F(PathsTest, MeteorLayerAndRadiantPath) {
    auto m = place(45, 0, "UTC", at(2024, 8, 12, 22, 0));
    const auto period = m->enableMeteorShower(7, "fixtureids", 2024);
    ASSERT_TRUE(period);
    EXPECT_EQ(period->year, 2024);
    EXPECT_TRUE(m->mapSettings()->isMeteorShowerVisible());
    EXPECT_EQ(m->mapSettings()->meteorShowerLayer()->selectedMeteorShowerId(), 7);
    ASSERT_TRUE(m->meteorShowerPositionsPerHour());
    const auto radiant = describe(*m->meteorShowerPositionsPerHour());
    ASSERT_FALSE(radiant.empty());
    EXPECT_EQ(radiant.front().time, "23:20");
    EXPECT_FALSE(radiant.front().brk);
    EXPECT_TRUE(std::none_of(radiant.begin(), radiant.end(), [](auto& p) { return p.brk; }));
    EXPECT_EQ(radiant.back().time, "04:00");

    // Date steps move the model; a red-pin move relocates it and computes the year's activities.
    fixture->calls.clear();
    m->setCurrentDate(at(2024, 8, 12, 23, 0));
    EXPECT_EQ(fixture->calls, std::vector<std::string>{"jump"});
    fixture->calls.clear();
    m->setCurrentPosition({45.5, 0.5}, true);
    EXPECT_EQ(fixture->calls, (std::vector<std::string>{"location", "activities"}));

    m->disableMeteorShower();
    EXPECT_EQ(m->mapSettings()->meteorShowerLayer()->selectedMeteorShowerId(), -1);
    EXPECT_FALSE(m->mapSettings()->isMeteorShowerVisible());
    EXPECT_FALSE(m->meteorShowerManager());
    EXPECT_TRUE(m->meteorShowerPositionsPerHour());  // left as it was

    // Under the midnight sun there is no night to draw.
    auto north = place(78, 15, "UTC", at(2024, 6, 21, 12, 0));
    north->enableMeteorShower(7, "fixtureids", 2024);
    EXPECT_FALSE(north->meteorShowerPositionsPerHour());
    north->freeResources();
}

TEST_F(PathsTest, NightWindowFollowsTheMorningThreshold) {
    auto m = place(45, 0, "UTC", at(2024, 10, 8, 3, 0));
    const auto& today = *m->getCurrentSunEvent();
    const auto& yesterday = m->sunEvents()[0];
    const auto& mw = m->getCurrentMilkyWayEvent();
    EXPECT_GT(m->mwDateThreshold(), m->currentDate());
    // Before the morning: the night that is ending.
    if (mw.mjdVisibilityFrom() != -4) {
        EXPECT_GE(mw.mjdVisibilityFrom(), yesterday.astronomicalTwilight().mjdEnd() - 1e-6);
        EXPECT_LE(mw.mjdVisibilityTo(), today.astronomicalTwilight().mjdStart() + 1e-6);
    }
    m->setCurrentDate(at(2024, 10, 8, 10, 0));
    EXPECT_EQ(delegate->count("milkyWay"), 1);
    const auto& tomorrow = m->sunEvents()[2];
    EXPECT_GE(mw.mjdVisibilityFrom(), m->getCurrentSunEvent()->astronomicalTwilight().mjdEnd() - 1e-6);
    EXPECT_LE(mw.mjdVisibilityTo(), tomorrow.astronomicalTwilight().mjdStart() + 1e-6);
    m->setCurrentDate(at(2024, 10, 8, 18, 0));
    EXPECT_EQ(delegate->count("milkyWay"), 1);  // same night: not recomputed

    // Summer at 55N: the sun never reaches -18 degrees.
    auto north = place(55, 10, "UTC", at(2024, 6, 21, 1, 0));
    EXPECT_EQ(north->getCurrentMilkyWayEvent().mjdVisibilityFrom(), -4);
    EXPECT_EQ(north->getCurrentMilkyWayEvent().riseAzimuth(), -1);
    north->freeResources();

    // No sunrise, but twilight: the threshold is the first real morning crossing.
    auto polar = place(75, 0, "UTC", at(2024, 12, 1, 12, 0));
    const auto& e = *polar->getCurrentSunEvent();
    ASSERT_FALSE(ephemeris::IsEventInstant(e.mjdRise()));
    const double expected = ephemeris::IsEventInstant(e.civilTwilight().mjdStart()) ? e.civilTwilight().mjdStart()
                                                                                       : e.nauticalTwilight().mjdStart();
    EXPECT_EQ(polar->mwDateThreshold(), platform::Date(PlannerManager::secondsForMjd(expected)));
    polar->freeResources();
}

TEST_F(PathsTest, PhaseJumpsAndDarkNewMoons) {
    // London, 2020-03-24 11:00: new moon at 09:28 UTC the same day.
    auto m = place(51.5, -0.1, "Europe/London", at(2020, 3, 24, 11, 0, 0, "Europe/London"));
    m->jumpToPreviousMoonPhase();
    ASSERT_EQ(delegate->jumps.size(), 1u);
    EXPECT_NEAR(static_cast<double>(delegate->jumps[0]), at(2020, 3, 24, 9, 28).timeIntervalSinceReferenceDate(), 90);
    EXPECT_TRUE(m->sunEvents().empty());  // the next date step rebuilds

    auto dark = place(51.5, -0.1, "Europe/London", at(2020, 3, 24, 11, 0, 0, "Europe/London"));
    dark->jumpToPreviousNewMoonAtTheEndOfAstronomicalTwilight();
    ASSERT_EQ(delegate->jumps.size(), 1u);
    EXPECT_EQ(DateEphemeris::dayValue(dark->currentDate()), 23);  // 2020-02-23, not the new moon of the same day
    EXPECT_EQ(DateEphemeris::monthValue(dark->currentDate()), 2);
    EXPECT_EQ(delegate->jumps[0], static_cast<std::int64_t>(dark->currentDate().timeIntervalSinceReferenceDate()));
    EXPECT_NEAR(mjd(dark->currentDate()), dark->getCurrentSunEvent()->astronomicalTwilight().mjdEnd(), 2.0 / 86400);

    // Before the month's first phase the previous one comes from the previous month's list; the
    // date waits at that month's last second (GMT) for the delegate's step.
    auto roll = place(0, 0, "UTC", at(2020, 4, 1, 5, 0));
    roll->jumpToPreviousMoonPhase();
    ASSERT_EQ(delegate->jumps.size(), 1u);
    EXPECT_NEAR(static_cast<double>(delegate->jumps[0]), at(2020, 3, 24, 9, 28).timeIntervalSinceReferenceDate(), 90);
    EXPECT_EQ(roll->currentDate(), at(2020, 3, 31, 23, 59, 59));

    // Before 2001 the seconds are negative and truncate toward zero (not down).
    auto old = place(0, 0, "UTC", at(1999, 6, 10, 12, 0));
    const auto phase = old->getPhaseNextOrPrevious(true, -1);
    ASSERT_TRUE(phase);
    const double seconds = PlannerManager::secondsForMjd(phase->date_time_.ModifiedJulianDay());
    old->jumpToNextMoonPhase();
    ASSERT_EQ(delegate->jumps.size(), 1u);
    EXPECT_EQ(delegate->jumps[0], static_cast<std::int64_t>(std::trunc(seconds)));
    if (seconds != std::floor(seconds)) { EXPECT_NE(delegate->jumps[0], static_cast<std::int64_t>(std::floor(seconds))); }

    // At the pole in summer no new moon of the next two years has an astronomical dusk on its
    // day: the search gives up and restores the date without a jump.
    const auto start = at(2024, 6, 1, 12, 0);
    auto pole = place(90, 0, "UTC", start);
    pole->jumpToNextNewMoonAtTheEndOfAstronomicalTwilight();
    EXPECT_EQ(delegate->count("jump"), 0);
    EXPECT_EQ(pole->currentDate(), start);
    EXPECT_EQ(pole->sunEvents().size(), 3u);
    pole->freeResources();
}

TEST_F(PathsTest, EclipseContactsCycle) {
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "planner-jumps";
    std::filesystem::create_directories(dir);
    Database db((dir / "Skyvela.sqlite").string(), std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
    auto eclipse = Eclipse::getEclipseWithName("SE2024Apr08T", *db.staticManagedObjectContext());
    ASSERT_TRUE(eclipse);
    auto m = place(29, -81, "America/New_York", at(2024, 4, 8, 12, 0));
    m->setEclipseLayerEnabled(true);
    m->setCurrentEclipse(eclipse);
    m->updateEclipseData();
    const auto* info = m->getSunEclipseInfo();
    ASSERT_TRUE(info);
    ASSERT_EQ(info->type, 1);  // partial in Florida
    for (int i = 0; i < 4; ++i) m->jumpToNextEclipseEvent();
    const auto secs = [](double mjd) { return static_cast<std::int64_t>(std::trunc(PlannerManager::secondsForMjd(mjd))); };
    EXPECT_EQ(delegate->jumps, (std::vector<std::int64_t>{secs(info->c1), secs(info->maximum), secs(info->c4), secs(info->c1)}));
    // Moving the time restarts from the current time.
    m->setCurrentDate(platform::Date(PlannerManager::secondsForMjd(info->maximum) + 60));
    delegate->jumps.clear();
    m->jumpToNextEclipseEvent();
    EXPECT_EQ(delegate->jumps, std::vector<std::int64_t>{secs(info->c4)});
}
