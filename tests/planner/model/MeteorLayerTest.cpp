// The planner's meteor layer on the shipped shower catalogue: the real peak of a shower, the
// activities after a red-pin move and a zone change.
#include "PlannerTestSupport.h"
#include "core/astro/EkSun.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Bundle.h"
#include "meteors/MeteorShowerManager.h"
#include "planner/model/PlannerMeteorShowerAdapter.h"

using namespace plannertest;

namespace {

constexpr long kPerseids = 7;

// The sun's elevation (degrees) at an instant and place.
double sunElevation(double mjdUt, double lat, double lon) {
    ephemeris::EkSun sun(ephemeris::EkPosition(lat, lon, 0, 0));
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjdUt, 69.0 / 86400.0, true);
    return sun.horizontal_.elevation_;
}

class MeteorLayerTest : public PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        PlannerManager::setMeteorShowerManagerFactory(PlannerManager::defaultMeteorShowerManagerFactory());
    }
    std::shared_ptr<MeteorShowerManager> realManager() const {
        auto adapter = std::dynamic_pointer_cast<MeteorShowerPlannerAdapter>(manager->meteorShowerManager());
        return adapter ? adapter->manager() : nullptr;
    }
    PlannerMeteorShowerActivityPeriod currentPeriod() const {
        const auto period = manager->currentMeteorShowerActivityPeriod();
        EXPECT_TRUE(period);
        return period.value_or(PlannerMeteorShowerActivityPeriod{});
    }
};

}  // namespace

TEST_F(MeteorLayerTest, RealPeakOfACatalogueShower) {
    auto m = place(45, 7, "Europe/Rome", at(2025, 8, 12, 22, 0, 0, "Europe/Rome"));
    const auto period = m->enableMeteorShower(kPerseids, "Perseids", 2025);
    ASSERT_TRUE(period);
    ASSERT_TRUE(realManager());
    EXPECT_EQ(realManager()->meteorShowerIdToCalculate(), kPerseids);
    EXPECT_EQ(realManager()->cache()->cacheName(), "planner.cache");
    ASSERT_TRUE(m->selectedMeteorShower());
    EXPECT_EQ(m->selectedMeteorShower()->name(), "Perseids");
    EXPECT_TRUE(m->selectedMeteorShower()->isActiveAtDate(at(2025, 8, 12, 12, 0)));
    EXPECT_FALSE(m->selectedMeteorShower()->isActiveAtDate(at(2025, 10, 1, 12, 0)));

    // The nominal maximum falls on 12 August 2025 (UT) at solar longitude 140.0.
    EXPECT_EQ(period->year, 2025);
    EXPECT_GE(period->peakMjd, mjd(at(2025, 8, 12, 0, 0)));
    EXPECT_LT(period->peakMjd, mjd(at(2025, 8, 13, 0, 0)));
    EXPECT_NEAR(m->meteorShowerManager()->solarLongitudeForMjd(period->peakMjd), 140.0, 0.1);

    // The peak seen from the place: a dark hour of a night next to the nominal maximum.
    ASSERT_GT(period->realPeakMjd, 0);
    EXPECT_LT(std::fabs(period->realPeakMjd - period->peakMjd), 1.5);
    EXPECT_LT(sunElevation(period->realPeakMjd, 45, 7), -12.0);
    EXPECT_EQ(currentPeriod().realPeakMjd, period->realPeakMjd);

    // The radiant's path over tonight: above the horizon, from dusk towards dawn, in time order.
    ASSERT_TRUE(m->meteorShowerPositionsPerHour());
    const auto& path = *m->meteorShowerPositionsPerHour();
    ASSERT_GT(path.size(), 10u);
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_GE(path[i].elevation(), 0.0);
        if (i) { EXPECT_GT(path[i].mjd(), path[i - 1].mjd()); }
    }
    EXPECT_GE(path.front().mjd(), m->sunEvents()[1].mjdSet());
    EXPECT_LE(path.back().mjd(), m->sunEvents()[2].mjdRise() + 20.0 / 1440.0);
    // The Perseid radiant climbs through the night.
    EXPECT_GT(path.back().elevation(), path.front().elevation());
}

TEST_F(MeteorLayerTest, ActivitiesFollowTheRedPin) {
    auto m = place(45, 7, "UTC", at(2025, 8, 12, 22, 0));
    m->enableMeteorShower(kPerseids, "Perseids", 2025);
    const double alps = currentPeriod().realPeakMjd;
    ASSERT_GT(alps, 0);

    // A few kilometres keep the peak; across the ocean it is the dark hour of the new place.
    m->setCurrentPosition({45.02, 7.02}, false);
    EXPECT_EQ(currentPeriod().realPeakMjd, alps);

    struct Case {
        double lat, lon;
    };
    for (const Case c : {Case{40.0, -105.0}, Case{-33.9, 151.2}, Case{45.0, 7.0}}) {
        m->setCurrentPosition({c.lat, c.lon}, false);
        const double peak = currentPeriod().realPeakMjd;
        ASSERT_GT(peak, 0) << c.lat << " " << c.lon;
        EXPECT_LT(sunElevation(peak, c.lat, c.lon), -12.0) << c.lat << " " << c.lon;
        EXPECT_LT(std::fabs(peak - currentPeriod().peakMjd), 1.5);
        const auto location = realManager()->location();
        ASSERT_TRUE(location);
        EXPECT_EQ(location->coordinate.latitude, c.lat);
        EXPECT_EQ(location->coordinate.longitude, c.lon);
    }
    EXPECT_NEAR(currentPeriod().realPeakMjd, alps, 1.0 / 1440.0);  // back home: the same peak

    // Under the midnight sun the peak has no night.
    m->setCurrentPosition({78.2, 15.6}, false);
    EXPECT_EQ(currentPeriod().realPeakMjd, -4);
    EXPECT_FALSE(m->meteorShowerPositionsPerHour());
}

TEST_F(MeteorLayerTest, ZoneChangeRecomputesInTheNewZone) {
    auto m = place(40.7, -74.0, "UTC", at(2025, 8, 12, 22, 0));
    m->enableMeteorShower(kPerseids, "Perseids", 2025);
    const double before = currentPeriod().realPeakMjd;
    ASSERT_GT(before, 0);
    const auto zoneOffset = [&] {
        const double start = realManager()->mjdStart();
        return std::round((start - std::floor(start)) * 24.0);
    };
    EXPECT_EQ(zoneOffset(), 0);

    m->setCurrentTimeZone(*platform::TimeZone::timeZoneWithName("America/New_York"));
    EXPECT_EQ(zoneOffset(), 4);  // local midnight in summer time is 04:00 UT
    const double after = currentPeriod().realPeakMjd;
    ASSERT_GT(after, 0);
    EXPECT_LT(sunElevation(after, 40.7, -74.0), -12.0);
    EXPECT_LT(std::fabs(after - before), 1.0);
    // Date steps in the new zone still move the model.
    m->setCurrentDate(at(2025, 8, 13, 3, 0, 0, "America/New_York"));
    EXPECT_NEAR(realManager()->currentMjdDate(), mjd(at(2025, 8, 13, 7, 0)), 1e-6);
}

// What the meteor page and the time wheel read of the selected shower: its window, its peak and
// its rate at the place.
TEST_F(MeteorLayerTest, PageTextsAndRatesOfACatalogueShower) {
    auto m = place(45, 7, "UTC", at(2025, 8, 12, 22, 0));
    m->enableMeteorShower(kPerseids, "Perseids", 2025);
    const auto shower = m->selectedMeteorShower();
    ASSERT_TRUE(shower);
    const auto days = Formatters::dateFormatterWithMediumMonthAndNoYear();
    EXPECT_EQ(shower->nameWithActivityPeriod(), platform::localizedString("Perseids", "NightSky") + " (" +
                                                    days.stringFromDate(at(2025, 7, 17, 0, 0)) + " - " +
                                                    days.stringFromDate(at(2025, 8, 24, 23, 59, 59)) + ")");

    // The peak text names the computed peak's day and time and its rate.
    const auto catalogue = realManager()->meteorShowerWithId(kPerseids)->activityPeriodForYear(2025);
    ASSERT_TRUE(catalogue && catalogue->realPeakDate);
    const std::string peak = shower->activityPeriodPeakText(currentPeriod());
    const std::string when = Formatters::dateTimeFormatterWithMediumMonthAndNoYear().stringFromDate(*catalogue->realPeakDate);
    EXPECT_EQ(peak.rfind("Peak: " + when + " (", 0), 0u) << peak;
    EXPECT_NE(peak.find(" meteors/h)"), std::string::npos) << peak;
    EXPECT_EQ(shower->activityPeriodPeakText(PlannerMeteorShowerActivityPeriod{2031, 0, 0}), "--");
    catalogue->realPeakDate.reset();
    catalogue->realPeakMjd = -4;
    EXPECT_EQ(shower->activityPeriodPeakText(currentPeriod()),
              platform::localizedString("meteor_shower_no_activity", "Ephemeris"));

    // Now: the model's own rate of the selected shower; in daylight next to nothing; outside the
    // activity nothing.
    const double now = shower->meteorsPerHourAtDate(m->currentDate());
    EXPECT_GT(now, 1.0);
    EXPECT_NEAR(now, realManager()->currentMeteorRate(), 0.01 * now);
    EXPECT_LT(shower->meteorsPerHourAtDate(at(2025, 8, 12, 12, 0)), 0.1);
    EXPECT_GT(shower->meteorsPerHourAtDate(at(2025, 8, 13, 2, 0)), now);  // the radiant climbs
    EXPECT_EQ(shower->meteorsPerHourAtDate(at(2025, 10, 1, 0, 0)), 0.0);
}
