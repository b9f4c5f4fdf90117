// The meteor model of a place and a moment on a small catalogue: day records and their
// rotations, meteor nights, tonight's peak, moves and zone changes, and the peak search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MeteorTestSupport.h"
#include "core/astro/DateEphemeris.h"
#include "meteors/MeteorShowerManager.h"
#include "platform/foundation/RunLoop.h"

using namespace skyvela;
using namespace meteortest;

namespace {

class Recorder : public MeteorShowerManagerDelegate {
public:
    void meteorShowerManagerDelegateDidCalculateNewPeak(const MeteorShowerActivityPeriodPtr& period) override {
        calls.push_back("peak:" + std::to_string(period->year));
        periods.push_back(period);
    }
    void meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t year) override {
        calls.push_back("end:" + std::to_string(year));
    }
    std::vector<std::string> calls;
    std::vector<MeteorShowerActivityPeriodPtr> periods;
};

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(MeteorShowerCache::create(std::nullopt, "mgr")->localCacheFilePath());
    }
    void TearDown() override { drain(); }

    std::shared_ptr<MeteorShowerManager> make(double lat, double lng, double mjd, std::int64_t filter = -1) {
        auto data = LocationInfoQuboData::create();
        data->setLocation(place(lat, lng));
        data->setCurrentMjd(mjd);
        cache = MeteorShowerCache::create(place(lat, lng), "mgr");
        auto m = MeteorShowerManager::create(data, filter, false, cache, smallCatalog());
        m->calculateDayData();
        m->calculateMeteorShowerDayData();
        m->calculateRealTimeData();  // as the page does when it shows
        return m;
    }
    // Runs the debounced request and every background pass to its end.
    void drain() {
        auto& loop = platform::RunLoop::main();
        loop.runFor(0.5);
        for (const auto& m : managers) {
            if (auto s = m.lock()) loop.runUntil([&] { return s->runningPeakPasses() == 0; });
        }
        loop.runUntilIdle();
    }
    std::shared_ptr<MeteorShowerManager> track(std::shared_ptr<MeteorShowerManager> m) {
        managers.push_back(m);
        return m;
    }
    static std::string names(const std::vector<MeteorShowerPtr>& list) {
        std::string out;
        for (const auto& s : list) out += s->imoCode + " ";
        return out;
    }

    ScopedZone zone{"Europe/Rome"};
    std::shared_ptr<MeteorShowerCache> cache;
    std::vector<std::weak_ptr<MeteorShowerManager>> managers;
};

}  // namespace

TEST_F(ManagerTest, TonightAtThePerseidMaximum) {
    // 45 N 7 E, 2025-08-12 23:00 local (21:00 UT).
    auto m = track(make(45, 7, mjdOf(2025, 8, 12, 21, 0)));
    ASSERT_EQ(m->daysInfo().size(), 3u);
    for (const auto& day : m->daysInfo()) EXPECT_EQ(day->elevationsAndRates.size(), 145u);
    EXPECT_DOUBLE_EQ(m->daysInfo()[0]->mjdEnd, m->daysInfo()[1]->mjdStart);
    EXPECT_DOUBLE_EQ(m->daysInfo()[1]->mjdEnd, m->daysInfo()[2]->mjdStart);
    EXPECT_EQ(names(m->activeShowers()), "PER SDA ");
    EXPECT_EQ(m->selectedMeteorShower()->imoCode, "PER");
    EXPECT_GT(m->currentMeteorRate(), 1.0f);
    const auto& peak = m->maxPeakInfo();
    EXPECT_GT(peak.mjd, mjdOf(2025, 8, 12, 18, 0));
    EXPECT_LT(peak.mjd, mjdOf(2025, 8, 13, 5, 0));
    EXPECT_GE(peak.rate, m->currentMeteorRate());
    EXPECT_EQ(peak.bestMeteorShower->imoCode, "PER");
    EXPECT_GE(m->moonlessHours(), 0.0f);
    EXPECT_LT(m->moonlessHours(), 3.0f);  // a waning gibbous moon rises in the evening
    // The graph shows the Perseid radiant where it is counted.
    int withRadiant = 0;
    for (const auto& s : m->currentDayInfo()->elevationsAndRates) withRadiant += s.meteorElevation != -90.0f;
    EXPECT_EQ(withRadiant, 145);
    // The nominal and the local peak of this year's Perseids.
    const auto period = m->activityPeriodForMeteorShowerId(7);
    ASSERT_TRUE(period);
    EXPECT_EQ(period->year, 2025);
    ASSERT_TRUE(period->realPeakDate);
    EXPECT_GT(period->realPeakMjd, mjdOf(2025, 8, 12, 18, 0));
    EXPECT_LT(period->realPeakMjd, mjdOf(2025, 8, 13, 5, 0));
    EXPECT_GT(period->rateAtPeak, 5.0);
    EXPECT_LE(period->powerEnergy, 1.0);
    EXPECT_EQ(period->moonPhaseType, 6);  // waning gibbous after the full moon of 9 August
    EXPECT_GT(period->moonPhaseAtPeak, 0.7);
    EXPECT_FALSE(period->isSupermoon);
    EXPECT_TRUE(m->isPeakDay(*m->meteorShowerWithId(7)));
}

TEST_F(ManagerTest, MovingAcrossMidnightAndSunrise) {
    auto m = track(make(45, 7, mjdOf(2025, 8, 12, 21, 0)));
    const auto today = m->daysInfo()[1];
    const auto tomorrow = m->daysInfo()[2];
    const double oldEnd = m->mjdEnd();
    // Small steps across midnight: the records shift left, tonight's data stay.
    const auto bestBefore = m->maxPeakInfo().mjd;
    bool answer = false;
    for (double t = mjdOf(2025, 8, 12, 21, 15); t < mjdOf(2025, 8, 12, 23, 30); t += 0.25 / 24) {
        answer = m->jumpToMjdDate(t) || answer;
    }
    EXPECT_FALSE(answer);
    EXPECT_EQ(m->daysInfo()[0], today);
    EXPECT_EQ(m->daysInfo()[1], tomorrow);
    EXPECT_DOUBLE_EQ(m->daysInfo()[1]->mjdStart, oldEnd);
    EXPECT_EQ(m->daysInfo()[2]->elevationsAndRates.size(), 145u);
    EXPECT_DOUBLE_EQ(m->maxPeakInfo().mjd, bestBefore);
    // Across today's sunrise, either way, inside the day: YES; landing on it is no crossing.
    const double sunrise = m->meteorMjdPeakThreshold();
    EXPECT_TRUE(m->jumpToMjdDate(sunrise + 0.01));
    EXPECT_TRUE(m->jumpToMjdDate(sunrise - 0.01));
    EXPECT_FALSE(m->jumpToMjdDate(sunrise));
    // A long jump across midnight recomputes the night data.
    EXPECT_TRUE(m->jumpToMjdDate(mjdOf(2025, 8, 14, 20, 0)));
    // Landing exactly on the window's end rebuilds all three days.
    const double end = m->mjdEnd();
    m->jumpToMjdDate(end);
    EXPECT_DOUBLE_EQ(m->daysInfo()[1]->mjdStart, end);
    EXPECT_DOUBLE_EQ(m->daysInfo()[0]->mjdEnd, end);
}

// Left open in real time, the page's clock ticks carry the manager over midnight (the day
// records roll over) and over the next sunrise (the meteor night and its peak move on), as
// steps of the same size would.
TEST_F(ManagerTest, FollowingTheClockRollsOverAtMidnightAndTurnsAtSunrise) {
    double clockMjd = mjdOf(2025, 8, 12, 21, 50);  // 23:50 local
    LocationInfoQuboData::setClock([&] { return DateEphemeris::dateFromModifiedJulianDay(clockMjd, true); });
    struct SystemClockAgain {
        ~SystemClockAgain() { LocationInfoQuboData::setClock(nullptr); }
    } systemClockAgain;
    auto m = track(make(45, 7, -1));
    m->followClock();
    const auto tomorrow = m->daysInfo()[2];
    const double oldEnd = m->mjdEnd();
    const double tonightsPeak = m->maxPeakInfo().mjd;
    ASSERT_LT(tonightsPeak, oldEnd + 0.5);

    struct Step { double minutes; bool newDay; bool newNight; };
    const Step steps[] = {{5, false, false}, {20, true, false}, {60, true, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.minutes);
        clockMjd += s.minutes / 1440.0;
        m->followClock();
        EXPECT_EQ(m->daysInfo()[1] == tomorrow, s.newDay);
        EXPECT_NEAR(m->mjdStart(), s.newDay ? oldEnd : oldEnd - 1.0, 1e-9);
        EXPECT_DOUBLE_EQ(m->maxPeakInfo().mjd, tonightsPeak) << "the night goes on until sunrise";
    }
    EXPECT_EQ(m->daysInfo()[2]->elevationsAndRates.size(), 145u);
    EXPECT_DOUBLE_EQ(m->daysInfo()[1]->mjdStart, oldEnd);

    // A minute after sunrise the page shows the coming night: its peak lies after this sunrise.
    const double sunrise = m->meteorMjdPeakThreshold();
    ASSERT_GT(sunrise, clockMjd);
    clockMjd = sunrise + 1.0 / 1440.0;
    m->followClock();
    EXPECT_GT(m->maxPeakInfo().mjd, sunrise);
    EXPECT_EQ(m->daysInfo()[1]->mjdStart, oldEnd);
}

TEST_F(ManagerTest, BeforeSunriseTheNightOfTheEveningBeforeCounts) {
    // 25 August 03:00 local: the Perseids ended on the 24th, but that night is still running.
    auto m = track(make(45, 7, mjdOf(2025, 8, 25, 1, 0)));
    EXPECT_LT(m->currentMjdDate(), m->meteorMjdPeakThreshold());
    EXPECT_EQ(names(m->activeShowers()), "PER ");
    EXPECT_EQ(m->currentDayInfoForMilkyWayInfo(), m->daysInfo()[0]);
    m->jumpToMjdDate(mjdOf(2025, 8, 25, 10, 0));
    EXPECT_EQ(names(m->activeShowers()), "");
    EXPECT_EQ(m->currentDayInfoForMilkyWayInfo(), m->daysInfo()[1]);
    EXPECT_EQ(m->maxPeakInfo().bestMeteorShower, nullptr);
    EXPECT_EQ(m->currentMeteorRate(), 0.0f);
}

TEST_F(ManagerTest, PolarSummerHasNoDarkWindow) {
    auto m = track(make(78, 15, mjdOf(2025, 7, 15, 22, 0)));
    EXPECT_EQ(m->daysInfo()[1]->mjdSunRise, ephemeris::kAlwaysAbove);
    EXPECT_TRUE(m->daysInfo()[1]->twilightIntervals.empty());
    EXPECT_EQ(m->maxPeakInfo().mjd, -4.0);
    EXPECT_EQ(m->maxPeakInfo().rate, 0.0);
    ASSERT_TRUE(m->maxPeakInfo().bestMeteorShower);
    EXPECT_EQ(m->maxPeakInfo().bestMeteorShower->imoCode, "SDA");  // the first active shower
    // The Perseid search finds no night either.
    const auto period = m->activityPeriodForMeteorShowerId(7);
    EXPECT_EQ(period->realPeakMjd, -4.0);
    EXPECT_FALSE(period->realPeakDate);
}

TEST_F(ManagerTest, MovesAndZoneChangesForgetPeaks) {
    auto m = track(make(45, 7, mjdOf(2025, 8, 12, 21, 0)));
    const auto period = m->activityPeriodForMeteorShowerId(7);
    period->realPeakMjd = 12345;  // a marker: kept while the peaks are kept
    struct Case { double km; bool kept; };
    double lat = 45;
    for (const Case c : {Case{9, true}, Case{11, false}}) {
        lat += c.km / 111.13;  // each move from the last place
        m->updateLocation(place(lat, 7));
        EXPECT_EQ(m->activityPeriodForMeteorShowerId(7)->realPeakMjd == 12345, c.kept) << c.km;
    }
    EXPECT_TRUE(m->activityPeriodForMeteorShowerId(7)->realPeakDate);  // searched again at once
    drain();
    EXPECT_FALSE(cache->cachedYears().empty());
    m->activityPeriodForMeteorShowerId(7)->realPeakMjd = 12345;
    {
        ScopedZone other("Asia/Tokyo");
        m->timeZoneUpdated();
        EXPECT_NE(m->activityPeriodForMeteorShowerId(7)->realPeakMjd, 12345);
        drain();
    }
}

TEST_F(ManagerTest, SouthernShowerFromTheNorthHasNoNight) {
    auto m = track(make(60, 10, mjdOf(2025, 2, 5, 12, 0)));
    m->calculatePeakForShowerId(102, DateEphemeris::dateFromModifiedJulianDay(mjdOf(2025, 1, 1)));
    const auto period = m->meteorShowerWithId(102)->activityPeriodForYear(2025);
    EXPECT_EQ(period->realPeakMjd, -4.0);
    EXPECT_FALSE(period->realPeakDate);
    const auto cached = cache->activityPeriodForMeteorShowerId(102, 2025);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->realPeakMjd, -4.0);
}

TEST(MeteorPeakSearch, NightsToRefine) {
    struct Case { double best0, best1; bool refine0, refine1; };
    for (const Case c : {Case{10.0, 10.3, true, true}, Case{10.0, 10.05, false, true}, Case{11.0, 10.0, true, false},
                         Case{10.0, 10.1, false, true}, Case{10.0, 10.5, false, true}, Case{5.0, 5.0, false, true}}) {
        EXPECT_EQ(MeteorShowerManager::nightsToRefine(c.best0, c.best1), std::make_pair(c.refine0, c.refine1))
            << c.best0 << " " << c.best1;
    }
}

TEST_F(ManagerTest, DebouncedPassesAndDelegateOrder) {
    auto m = track(make(45, 7, mjdOf(2025, 3, 1, 12, 0)));
    drain();
    auto recorder = std::make_shared<Recorder>();
    m->setDelegate(recorder);
    auto& loop = platform::RunLoop::main();

    // Two requests 0.1 s apart start one (silent) pass 0.2 s after the second.
    m->calculateCurrentLocationShowersPeaksInBackground();
    loop.runFor(0.1);
    m->calculateCurrentLocationShowersPeaksInBackground();
    loop.runFor(0.15);
    EXPECT_EQ(m->runningPeakPasses(), 0);
    loop.runFor(0.06);
    loop.runUntil([&] { return m->runningPeakPasses() == 0; });
    loop.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"end:2025", "end:2025", "end:2025", "end:2025"}));

    // A year asked for by the calendar: at once, with every period reported, class by class.
    recorder->calls.clear();
    m->calculateMeteorShowerActivitesForYear(2026);
    loop.runUntil([&] { return m->runningPeakPasses() == 0; });
    loop.runUntilIdle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"peak:2026", "peak:2026", "end:2026", "peak:2026",
                                                         "peak:2026", "end:2026", "peak:2026", "end:2026",
                                                         "peak:2026", "end:2026"}));
    // The results went into the catalogue's own periods and into the cache.
    for (const auto& p : recorder->periods) EXPECT_NE(p->realPeakMjd, 0.0);
    EXPECT_EQ(m->meteorShowerWithId(7)->activityPeriodForYear(2026), recorder->periods[0]);
    EXPECT_TRUE(cache->activityPeriodForMeteorShowerId(7, 2026));
    m->setDelegate({});
}

TEST_F(ManagerTest, FilteredManagerWorksForOneShower) {
    auto m = track(make(45, 7, mjdOf(2025, 8, 12, 21, 0), 7));
    EXPECT_EQ(m->selectedMeteorShower()->imoCode, "PER");
    EXPECT_TRUE(m->shouldCalculateInfoFor(*m->meteorShowerWithId(7)));
    EXPECT_FALSE(m->shouldCalculateInfoFor(*m->meteorShowerWithId(5)));
    drain();
    // Only the Perseids are searched (first day of the year's rule) and counted.
    EXPECT_TRUE(m->meteorShowerWithId(7)->activityPeriodForYear(2025)->isComputed());
    EXPECT_FALSE(m->meteorShowerWithId(5)->activityPeriodForYear(2025)->isComputed());
    float sum = 0;
    for (const auto& s : m->activeShowers()) sum += m->shouldCalculateInfoFor(*s) ? static_cast<float>(s->meteorsPerHour) : 0.0f;
    EXPECT_FLOAT_EQ(m->currentMeteorRate(), sum);
}

TEST_F(ManagerTest, WithoutAPlaceNothingIsComputedUntilOneArrives) {
    auto data = LocationInfoQuboData::create();
    data->setLocation(std::nullopt);
    data->setCurrentMjd(mjdOf(2025, 8, 12, 21, 0));
    auto m = track(MeteorShowerManager::create(data, -1, false, nullptr, smallCatalog()));
    m->calculateDayData();
    m->calculateMeteorShowerDayData();
    EXPECT_FALSE(m->meteorShowers());
    EXPECT_TRUE(m->daysInfo().empty());
    EXPECT_FALSE(m->selectedMeteorShower());
    m->updateLocation(place(45, 7));
    ASSERT_TRUE(m->meteorShowers());
    EXPECT_EQ(m->daysInfo().size(), 3u);
    EXPECT_EQ(names(m->activeShowers()), "PER SDA ");
}

TEST_F(ManagerTest, StepBackOneDayRotatesTheRecordsRight) {
    auto m = track(make(45, 7, mjdOf(2025, 8, 12, 1, 30)));  // 03:30 local
    const auto yesterday = m->daysInfo()[0];
    const auto today = m->daysInfo()[1];
    EXPECT_FALSE(m->jumpToMjdDate(mjdOf(2025, 8, 11, 21, 45)));  // 23:45 the day before, 0.16 day back
    EXPECT_EQ(m->daysInfo()[1], yesterday);
    EXPECT_EQ(m->daysInfo()[2], today);
    EXPECT_DOUBLE_EQ(m->daysInfo()[0]->mjdEnd, m->mjdStart());
    EXPECT_EQ(m->daysInfo()[0]->elevationsAndRates.size(), 145u);
}

TEST_F(ManagerTest, PeakOnTheDayOfASupermoon) {
    // A shower peaking on the evening of 17 October 2024, the day of that year's closest full
    // moon, with a radiant that culminates in the evening.
    const double peak = mjdOf(2024, 10, 17, 19, 0);
    const double lambda = MeteorShowers::calculateSolarLongitudeForMjd(peak);
    const std::string path = std::string(skyvelaTestTmpDir()) + "/supermoon.json";
    std::ofstream(path) << "[{\"id\": 900, \"name\": \"Test\", \"iau\": \"900\", \"imo\": \"TST\", \"constellation\": "
                           "\"Pegasus\", \"month\": 10, \"starts\": \"10/10\", \"ends\": \"25/10\", \"sl\": "
                        << lambda
                        << ", \"showerClass\": 1, \"w\": 2.0, \"zhr\": 50, \"ra\": 335, \"dec\": 40, \"raDrift\": 0, "
                           "\"decDrift\": 0, \"speed\": 40, \"r\": 2.5, \"parent\": \"\"}]";
    auto data = LocationInfoQuboData::create();
    data->setLocation(place(45, 7));
    data->setCurrentMjd(mjdOf(2024, 10, 1, 12));
    auto m = track(MeteorShowerManager::create(data, 900, false, nullptr, path));
    m->calculatePeakForShowerId(900, DateEphemeris::dateFromModifiedJulianDay(mjdOf(2024, 1, 1)));
    const auto period = m->meteorShowerWithId(900)->activityPeriodForYear(2024);
    ASSERT_TRUE(period->realPeakDate);
    EXPECT_EQ(DateEphemeris::dayValue(*period->realPeakDate), 17);
    EXPECT_EQ(period->moonPhaseType, 2);
    EXPECT_TRUE(period->isSupermoon);
    EXPECT_GT(period->moonPhaseAtPeak, 0.98);
}
