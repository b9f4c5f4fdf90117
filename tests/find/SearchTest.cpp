// The day-by-day searches and the elevation band: checked against JPL Horizons rows (apparent
// azimuth and elevation with refraction, 10 m above sea level) and against the core's own scans.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkSun.h"
#include "core/astro/EkMoon.h"
#include "core/geo/SVObserver.h"
#include "find/search/ElevationSectorOperation.h"
#include "find/search/FindOperation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URLSession.h"

using namespace skyvela;

namespace {

struct Collector : FindOperationDelegate {
    std::vector<std::shared_ptr<SVFindResultBodyAtAzimuth>> reports;
    void didPerformeStepWithResult(FindOperation&, const std::shared_ptr<SVFindResultBodyAtAzimuth>& r) override {
        reports.push_back(r);
    }
};

struct BandCollector : ElevationSectorDelegate {
    std::vector<std::pair<float, SVSector>> steps;
    void elevationSectorOperationDidCompletedStep(ElevationSectorOperation&, float p, const SVSector& s) override {
        steps.emplace_back(p, s);
    }
};

std::shared_ptr<SVObserver> observerAt(double lat, double lon, float altitude = 10.0f) {
    auto o = std::make_shared<SVObserver>();
    o->setCoordinate({lat, lon});
    o->setAltitude(altitude);
    return o;
}

// The platform date of a UT instant.
platform::Date ut(int y, int m, int d, int h, int min = 0) {
    const double mjd = ephemeris::EkDateTime(y, m, d, h, min).ModifiedJulianDay();
    return platform::Date(std::round((mjd - 51910.0) * 86400.0));
}

// Runs an operation on the test's thread and delivers its posted reports.
template <class Op, class D> void runWith(const std::shared_ptr<Op>& op, const std::shared_ptr<D>& delegate) {
    op->setDelegate(delegate);
    op->start();
    platform::RunLoop::main().runUntilIdle();
}

class FindSearch : public ::testing::Test {
protected:
    void SetUp() override { CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("UTC")); }
    void TearDown() override { CachedCalendar::setTimeZone(platform::TimeZone::defaultTimeZone()); }
};

}  // namespace

// Horizons rows with the body above 2 degrees, at 29 N 81 W (a crossing) and 15 N 75 E (near the
// tropics): a one-day search from 12 h before the row for the row's azimuth finds the row's
// minute and elevation.
TEST_F(FindSearch, AzimuthSearchFindsHorizonsRows) {
    struct Row {
        int body;
        double lat, lon;
        int y, m, d;
        double azimuth, elevation;
    };
    const Row rows[] = {
        {0, 29, -81, 2010, 6, 23, 294.4877, 4.4504},   {0, 29, -81, 2010, 7, 3, 293.8670, 4.6287},
        {1, 29, -81, 2010, 7, 13, 280.4486, 14.5664},  {1, 29, -81, 2010, 5, 24, 139.8770, 41.6356},
        {1, 29, -81, 2010, 1, 24, 211.1634, 79.0705},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.body << " " << r.y << "-" << r.m << "-" << r.d);
        const platform::Date at = ut(r.y, r.m, r.d, 0);
        auto op = BodyAtAzimuthFindOperation::initByFindBody(r.body, *observerAt(r.lat, r.lon), float(r.azimuth),
                                                             at.dateByAddingTimeInterval(-43200),
                                                             at.dateByAddingTimeInterval(43200 - 1));
        auto c = std::make_shared<Collector>();
        runWith(op, c);
        ASSERT_EQ(c->reports.size(), 1u);
        ASSERT_TRUE(c->reports[0]);
        EXPECT_LE(std::fabs(c->reports[0]->date.timeIntervalSinceDate(at)), 60.0);
        EXPECT_NEAR(c->reports[0]->elevation, r.elevation, 0.05);
        if (r.body == 0) {
            EXPECT_EQ(c->reports[0]->phase, 0.0f);
            EXPECT_EQ(c->reports[0]->sunElevation, 0.0f);
            EXPECT_EQ(c->reports[0]->zenithAngle, 0.0f);
        } else {
            EXPECT_GT(c->reports[0]->phase, 0.0f);
        }
        EXPECT_EQ(std::fmod(c->reports[0]->date.timeIntervalSinceReferenceDate(), 60.0), 0.0);
    }
}

// Below the horizon: above 23 degrees of latitude the crossing is reported with its negative
// elevation; near the tropics the day is decided by the minute scan.
TEST_F(FindSearch, CrossingsBelowTheHorizon) {
    const platform::Date at = ut(2010, 1, 4, 0);
    auto op = BodyAtAzimuthFindOperation::initByFindBody(0, *observerAt(29, -81), 253.1102f,
                                                         at.dateByAddingTimeInterval(-43200),
                                                         at.dateByAddingTimeInterval(43199));
    auto c = std::make_shared<Collector>();
    runWith(op, c);
    ASSERT_EQ(c->reports.size(), 1u);
    ASSERT_TRUE(c->reports[0]);
    // Horizons' refracted elevation is no reference this far down (-16.65 there, -17.30 true).
    EXPECT_NEAR(c->reports[0]->elevation, -17.295, 0.05);
    EXPECT_LE(std::fabs(c->reports[0]->date.timeIntervalSinceDate(at)), 60.0);

    // 15 N: the sun at 100 degrees is crossed above the horizon in the morning; the scan finds it.
    const platform::Date day = ut(2010, 3, 1, 0);
    auto tropical = BodyAtAzimuthFindOperation::initByFindBody(0, *observerAt(15, 75), 100.0f, day,
                                                               day.dateByAddingTimeInterval(86399));
    auto t = std::make_shared<Collector>();
    runWith(tropical, t);
    ASSERT_EQ(t->reports.size(), 1u);
    ASSERT_TRUE(t->reports[0]);
    ephemeris::EkSun sun(FindOperation::positionOfObserver(*observerAt(15, 75)));
    const double mjd0 = FindOperation::mjdOfDate(day);
    const double scanned = sun.ScanTimeAtAzimuth(100.0, mjd0, ephemeris::EkDateTime(2010, 3, 1, 0, 0).DeltaT());
    EXPECT_NEAR(t->reports[0]->date.timeIntervalSinceReferenceDate(), (scanned - 51910.0) * 86400.0, 0.5);
    EXPECT_GE(t->reports[0]->elevation, 0.0f);
}

namespace {

// What a day of the search at an azimuth gives when every minute of a scanned day is looked at:
// the crossing, checked in high precision, else the best minute of a minute-by-minute scan.
double everyMinuteScan(ephemeris::EkPlanet& body, double azimuth, double mjd0, double deltaT) {
    double bestElevation = -99.0, bestDifference = 1000.0;
    int bestMinute = -1;
    bool inWindow = false;
    for (int i = 0; i < 1440; ++i) {
        body.CalculateEclipticEquatorialAndHorizontalPositions(mjd0 + i / 1440.0, deltaT, false);
        const double a = body.horizontal_.azimuth_, e = body.horizontal_.elevation_;
        const double d = std::fabs(ephemeris::AngleDifference(a, azimuth));
        if (d < 0.25) {
            inWindow = true;
            if ((bestElevation < 0.0 && e >= 0.0) || (bestElevation >= 0.0 && e >= 0.0 && d < bestDifference) ||
                (bestElevation < 0.0 && e < 0.0 && d < bestDifference)) {
                bestElevation = e;
                bestMinute = i;
                bestDifference = d;
            }
        } else if (inWindow) {
            if (bestElevation >= 0.0) break;
            inWindow = false;
        }
    }
    return bestMinute < 0 ? -1.0 : mjd0 + bestMinute / 1440.0;
}

std::optional<platform::Date> everyMinuteDay(ephemeris::EkPlanet& body, const ephemeris::EkPosition& where, double azimuth,
                                             double mjd, double deltaT) {
    constexpr double tolerance = BodyAtAzimuthFindOperation::kAzimuthTolerance;
    const double t = body.FindCrossingAtAzimuth(azimuth, mjd, deltaT);
    double used = t;
    bool scan = t < 0.0;
    if (!scan) {
        FindOperation::dateOfWholeMinute(t, &used);
        body.CalculateEclipticEquatorialAndHorizontalPositions(used, deltaT, true);
        scan = std::fabs(ephemeris::AngleDifference(body.horizontal_.azimuth_, azimuth)) >= tolerance ||
               (body.horizontal_.elevation_ < 0.0 && std::fabs(where.latitude_) <= 23.0);
    }
    if (scan) {
        const double s = everyMinuteScan(body, azimuth, mjd, deltaT);
        if (s == -1.0) return std::nullopt;
        used = s;
        body.CalculateEclipticEquatorialAndHorizontalPositions(used, deltaT, true);
    }
    if (!(std::fabs(ephemeris::AngleDifference(body.horizontal_.azimuth_, azimuth)) < tolerance)) return std::nullopt;
    return FindOperation::dateOfWholeMinute(used);
}

}  // namespace

// The searches pass over the minutes that cannot come near the azimuth; what they find is what a
// look at every minute finds, to the minute, near the tropics (where most days are scanned) and
// beyond, for the sun and the moon, east, south and west, north and south of the equator.
TEST_F(FindSearch, SearchesMatchALookAtEveryMinute) {
    struct Case {
        int body;
        double lat;
        float azimuth;
    };
    const Case cases[] = {
        {0, 10, 90},  {0, 10, 100}, {0, 15, 270}, {0, -20, 60}, {0, 46, 250},
        {1, 46, 120}, {1, 10, 90},  {1, -5, 280}, {1, 23, 0.5f},
    };
    const platform::Date start = ut(2027, 1, 1, 0);
    const int days = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body << " at " << c.lat << " az " << c.azimuth);
        // Every ninth day of the year, so each season is seen.
        for (int k = 0; k < days; ++k) {
            const platform::Date day = start.dateByAddingTimeInterval(k * 9 * 86400.0);
            auto observer = observerAt(c.lat, 7.7, 500);
            auto op = BodyAtAzimuthFindOperation::initByFindBody(c.body, *observer, c.azimuth, day,
                                                                 day.dateByAddingTimeInterval(86399));
            auto found = std::make_shared<Collector>();
            runWith(op, found);
            ASSERT_EQ(found->reports.size(), 1u);
            const auto where = FindOperation::positionOfObserver(*observer);
            std::unique_ptr<ephemeris::EkPlanet> body;
            if (c.body != 0) body = std::make_unique<ephemeris::EkMoon>(where);
            else body = std::make_unique<ephemeris::EkSun>(where);
            ephemeris::EkDateTime first;
            first.FromModifiedJulianDay(FindOperation::mjdOfDate(day));
            const auto expected = everyMinuteDay(*body, where, c.azimuth, FindOperation::mjdOfDate(day), first.DeltaT());
            ASSERT_EQ(bool(found->reports[0]), bool(expected)) << "day " << k * 9;
            if (expected) {
                EXPECT_EQ(found->reports[0]->date, *expected) << "day " << k * 9;
            }
        }
    }
}

// One report per local day, in order, also across the spring clock change; a start at or after
// the end reports nothing.
TEST_F(FindSearch, OneReportPerLocalDay) {
    CachedCalendar::setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Zurich"));
    const platform::Date start = ut(2027, 3, 26, 23);  // 27 March 00:00 CET
    const platform::Date end = ut(2027, 3, 29, 21, 59).dateByAddingTimeInterval(59);  // 29 March 23:59:59 CEST
    auto op = BodyAtAzimuthFindOperation::initByFindBody(0, *observerAt(46, 7.7), 250.0f, start, end);
    EXPECT_EQ(op->numberOfSteps(), 3);
    auto c = std::make_shared<Collector>();
    runWith(op, c);
    ASSERT_EQ(c->reports.size(), 3u);
    for (std::size_t i = 1; i < c->reports.size(); ++i) EXPECT_LT(c->reports[i - 1]->date, c->reports[i]->date);

    auto none = BodyAtAzimuthFindOperation::initByFindBody(0, *observerAt(46, 7.7), 250.0f, end, start);
    auto n = std::make_shared<Collector>();
    runWith(none, n);
    EXPECT_TRUE(n->reports.empty());
}

// The search at an azimuth and elevation: a day of the sun found at its azimuth and elevation,
// an elevation error of 0 acting as 0.1, and no hit where the sun never stands.
TEST_F(FindSearch, AzimuthAndElevationSearch) {
    const platform::Date at = ut(2010, 7, 3, 0);
    struct Case {
        float azimuth, azimuthError, elevation, elevationError;
        bool hit;
    };
    for (const Case& k : {Case{293.867f, 1.0f, 4.6287f, 0.5f, true}, Case{293.867f, 1.0f, 4.6287f, 0.0f, true},
                          Case{293.867f, 1.0f, 60.0f, 1.0f, false}, Case{20.0f, 1.0f, 10.0f, 1.0f, false}}) {
        auto op = BodyAtAzimuthElevationFindOperation::initByFindBody(0, *observerAt(29, -81), k.azimuth,
                                                                      at.dateByAddingTimeInterval(-43200),
                                                                      at.dateByAddingTimeInterval(43199));
        op->setAzimuthError(k.azimuthError);
        op->setElevation(k.elevation);
        op->setElevationError(k.elevationError);
        auto c = std::make_shared<Collector>();
        runWith(op, c);
        ASSERT_EQ(c->reports.size(), 1u);
        EXPECT_EQ(bool(c->reports[0]), k.hit) << k.elevation << " " << k.elevationError;
        if (k.hit) {
            EXPECT_NEAR(c->reports[0]->elevation, k.elevation, std::max(k.elevationError, 0.1f) + 0.05);
            EXPECT_LE(std::fabs(ephemeris::AngleDifference(c->reports[0]->azimuth, k.azimuth)), k.azimuthError + 0.05);
        }
    }
}

// Stopping: a cleared delegate stops the run before the next day and drops reports still on
// their way; the worker never waits for the main thread, so a screen that goes while a day is
// in flight can tear its queue down at once.
TEST_F(FindSearch, StoppedSearchesReportNothingMore) {
    const platform::Date start = ut(2026, 1, 1, 0);
    auto op = BodyAtAzimuthFindOperation::initByFindBody(1, *observerAt(46, 7.7), 120.0f, start,
                                                         start.dateByAddingTimeInterval(365 * 86400.0 - 1));
    auto c = std::make_shared<Collector>();
    op->setDelegate(c);
    {
        platform::OperationQueue queue;
        queue.addOperation(op);
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return c->reports.size() >= 3; }));
        op->setDelegate({});
        queue.cancelAllOperations();
    }  // the queue waits for its worker here, while nothing runs the main loop
    const std::size_t seen = c->reports.size();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(c->reports.size(), seen);
    EXPECT_LT(seen, 365u);
}

// The band: rounding and clipping of the azimuths, an empty band outside the visibility sector.
TEST_F(FindSearch, ElevationBandEdges) {
    SVSector full;
    full.setStartAngle(0);
    full.setAngle(360);
    const platform::Date start = ut(2026, 6, 1, 0);
    auto op = ElevationSectorOperation::initWithBody(0, *observerAt(46, 7.7), start, start, 359.6f, 1.0f, full);
    EXPECT_TRUE(op->hasBand());
    EXPECT_EQ(op->minAzimuth(), 359);
    EXPECT_EQ(op->maxAzimuth(), 1);

    SVSector west;  // 240 to 300, through the north of nothing
    west.setStartAngle(240);
    west.setAngle(60);
    auto outside = ElevationSectorOperation::initWithBody(0, *observerAt(46, 7.7), start, start, 100.0f, 1.0f, west);
    EXPECT_FALSE(outside->hasBand());
    auto c = std::make_shared<BandCollector>();
    runWith(outside, c);
    ASSERT_EQ(c->steps.size(), 1u);
    EXPECT_EQ(c->steps[0].first, 1.0f);
    EXPECT_EQ(c->steps[0].second.startAngle(), 0.0f);
    EXPECT_EQ(c->steps[0].second.angle(), 0.0f);

    auto clipped = ElevationSectorOperation::initWithBody(0, *observerAt(46, 7.7), start, start, 241.0f, 3.0f, west);
    EXPECT_EQ(clipped->minAzimuth(), 240);
    EXPECT_EQ(clipped->maxAzimuth(), 244);
}

// The fast method over a year at 46 N: the band at 250 +-1 reaches down to the horizon (the sun
// crosses 249 degrees below it in winter) and the percentages end at 1 for a range ending on
// 31 December with the next year's instants (2 / 1).
TEST_F(FindSearch, SunBandOverAYear) {
    SVSector full;
    full.setStartAngle(0);
    full.setAngle(360);
    const platform::Date start = ut(2026, 1, 1, 0);
    const platform::Date end = ut(2026, 12, 31, 23, 59).dateByAddingTimeInterval(59);
    auto op = ElevationSectorOperation::initWithBody(0, *observerAt(46, 7.7), start, end, 250.0f, 1.0f, full);
    auto c = std::make_shared<BandCollector>();
    runWith(op, c);
    ASSERT_FALSE(c->steps.empty());
    const SVSector& band = c->steps.back().second;
    EXPECT_NEAR(band.startAngle(), 0.0f, 0.01f);
    EXPECT_GT(band.angle(), 20.0f);
    EXPECT_LT(band.angle(), 60.0f);
    EXPECT_FLOAT_EQ(c->steps.back().first, 2.0f);
    for (std::size_t i = 1; i < c->steps.size(); ++i) EXPECT_GE(c->steps[i].first, c->steps[i - 1].first);
}

// Day by day: N days give 2N steps and a final 1 (the sun at 10 N, from minute scans); the moon
// skips ahead after a turn of its crossing elevation, so it reports fewer steps.
TEST_F(FindSearch, DayByDayBands) {
    SVSector full;
    full.setStartAngle(0);
    full.setAngle(360);
    const platform::Date start = ut(2026, 6, 1, 0);
    const platform::Date end = ut(2026, 6, 5, 23, 59).dateByAddingTimeInterval(59);
    auto sun = ElevationSectorOperation::initWithBody(0, *observerAt(10, 0), start, end, 290.0f, 2.0f, full);
    auto c = std::make_shared<BandCollector>();
    runWith(sun, c);
    ASSERT_EQ(c->steps.size(), 11u);
    EXPECT_EQ(c->steps.back().first, 1.0f);
    EXPECT_GT(c->steps[9].first, 1.0f);
    EXPECT_GE(c->steps.back().second.startAngle(), 0.0f);
    EXPECT_GT(c->steps.back().second.angle(), 0.0f);

    const platform::Date mEnd = ut(2026, 8, 31, 23, 59).dateByAddingTimeInterval(59);
    auto moon = ElevationSectorOperation::initWithBody(1, *observerAt(46, 7.7), start, mEnd, 180.0f, 2.0f, full);
    auto m = std::make_shared<BandCollector>();
    runWith(moon, m);
    EXPECT_LT(m->steps.size(), 2u * 92u + 1u);
    EXPECT_EQ(m->steps.back().first, 1.0f);
    EXPECT_GT(m->steps.back().second.angle(), 10.0f);
}

namespace {

// A worker that the program's end stops and waits for, as the operation queues' are.
struct WorkerEndedAtExit {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~WorkerEndedAtExit() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

}  // namespace

// A session first made on a worker that is still running when the program ends leaves nothing
// behind (the find screens' ground-height look-ups make theirs on the operation queue): the
// networking libraries keep state for each thread that uses them, freed when the thread ends, but
// not for a thread that ends after their own clean-up at exit. Under the leak checker a leak makes
// the ending program fail.
TEST(FindNetworkingDeathTest, FirstSessionOnAWorkerEndedAtExitLeavesNothingBehind) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static WorkerEndedAtExit worker;
            std::atomic<bool> made{false};
            worker.thread = std::thread([&made] {
                auto session = platform::URLSession::create(platform::URLSessionConfiguration::ephemeralConfiguration());
                made = true;
                while (!worker.stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            });
            while (!made) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
