// The sky computations of the meteor model: solar longitude, nominal peaks, radiant drift,
// rates, the limiting magnitude and the texts and energy of a period.
#include <gtest/gtest.h>

#include <cmath>

#include "MeteorTestSupport.h"
#include "core/astro/DateEphemeris.h"
#include "meteors/MeteorShowers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"

using namespace skyvela;
using namespace meteortest;

namespace {
// Multiplying degrees by this gives radians, and dividing radians by it gives degrees; both
// directions are used below.
constexpr double kDeg = M_PI / 180.0;
}

// Each row is an instant as a modified Julian date, the longitude in degrees and its tolerance.
// 60389.1292 is the March equinox of 2024 (20 March, 03:06 UT), yet 359.668 is expected and not 0:
// the longitude is counted from the equinox of J2000, which precession has left about a third of a
// degree behind.
TEST(SolarLongitude, ReferenceInstants) {
    struct Case { double mjd, lambda, tolerance; };
    for (const Case c : {Case{51544.5, 280.3776, 0.00005}, Case{60389.1292, 359.668, 0.0005},
                         Case{60534.5417, 139.971, 0.0005}}) {
        // The sun moves about 0.986 degrees a day, so 0.0005 degrees allows about 44 seconds and
        // 0.00005 about 4 seconds.
        EXPECT_NEAR(MeteorShowers::calculateSolarLongitudeForMjd(c.mjd), c.lambda, c.tolerance) << c.mjd;
    }
    // The range is [0, 360]: one year after J2000 the value has wrapped once.
    const double later = MeteorShowers::calculateSolarLongitudeForMjd(51544.5 + 365.25);
    EXPECT_GE(later, 0.0);
    EXPECT_LE(later, 360.0);
}

// The peak is computed from the solar longitude and the peak month in the record. 60534.576 is 12
// August 2024 at about 13:49 and 60313.371 is 4 January at about 08:54; a tolerance of 0.001 day
// is 86 seconds.
TEST(MeteorShower, NominalPeaks) {
    const auto perseids = MeteorShower::create(place(45, 7), item(140.0, 8));
    EXPECT_NEAR(perseids->nominalPeakMjdForYear(2024), 60534.576, 0.001);
    const auto quadrantids = MeteorShower::create(place(45, 7), item(283.15, 1));
    EXPECT_NEAR(quadrantids->nominalPeakMjdForYear(2024), 60313.371, 0.001);
    // The Perseid case is one the formula first puts a year early (more than 50 days before the
    // 15th of the peak month) and then moves on; the Quadrantid case is not moved. Peak months
    // given a month off still land within that rule's year.
    const auto early = MeteorShower::create(place(45, 7), item(140.0, 6));
    // June in place of August still gives the August peak, because the longitude fixes the day and
    // the month only helps to choose the year. The tolerance here is 0.01 day, about 14 minutes.
    EXPECT_NEAR(early->nominalPeakMjdForYear(2024), 60534.576, 0.01);
}

// IMO Meteor Shower Calendar 2025 (International Meteor Organization): solar longitude of each
// major shower's maximum, its date (UT) and radiant.
TEST(MeteorShower, MajorPeaksMatchTheImoCalendar2025) {
    // Longitudes and radiant positions are in degrees, as the calendar prints them; the model
    // keeps its positions in radians.
    struct Case { const char* code; double lambda; int month, day; double ra, dec; };
    const Case cases[] = {
        {"QUA", 283.15, 1, 3, 230, 49}, {"LYR", 32.32, 4, 22, 271, 34}, {"ETA", 45.5, 5, 6, 338, -1},
        {"PER", 140.0, 8, 12, 48, 58},  {"ORI", 208.0, 10, 21, 95, 16}, {"LEO", 235.27, 11, 17, 152, 22},
        {"GEM", 262.2, 12, 14, 112, 33},
    };
    const auto catalog = MeteorShowers::create(place(45, 7));
    ASSERT_FALSE(catalog->showers.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MeteorShowerPtr shower;
        for (const auto& s : catalog->showers) {
            if (s->imoCode == c.code) shower = s;
        }
        // A code that is not in the catalogue leaves the pointer null, so the test has to stop
        // here before the lines below dereference it.
        ASSERT_TRUE(shower);
        // The calendar's longitude replaces the catalogue's, so that the date check tests the peak
        // formula and not small differences in the catalogue's data.
        shower->solarLongitudeAtPeak = c.lambda;
        const double peak = shower->nominalPeakMjdForYear(2025);
        ephemeris::EkDateTime ut;
        ut.FromModifiedJulianDay(peak);
        EXPECT_EQ(ut.month_, c.month);
        EXPECT_EQ(ut.day_, c.day);
        // At the sun's pace 0.1 degrees is about 2.4 hours, which is how far the quick peak
        // formula may stray from the longitude series.
        EXPECT_NEAR(MeteorShowers::calculateSolarLongitudeForMjd(peak), c.lambda, 0.1);
        // When the series reaches the longitude (bisection over two days).
        double lo = peak - 1, hi = peak + 1;
        // Sixty halvings shrink the two-day bracket below what a double can resolve at this size
        // of date, so lo and hi end up practically equal.
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            double d = MeteorShowers::calculateSolarLongitudeForMjd(mid) - c.lambda;
            // The difference is folded into -180 to 180, so that its sign tells before from after
            // even across 0/360: 359.5 against a target of 0.5 gives 359, which folds to -1, one
            // degree before.
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            (d < 0 ? lo : hi) = mid;
        }
        // The formula may differ from the bisected instant by two hours at most.
        EXPECT_NEAR(peak, lo, 2.0 / 24);
        // The radiant at the peak, and 5 degrees of longitude earlier.
        EXPECT_NEAR(shower->rightAscension / kDeg, c.ra, 1.5);
        EXPECT_NEAR(shower->declination / kDeg, c.dec, 1.5);
        // The third argument lies 5 degrees below the peak longitude just set, so the radiant must
        // stand five drift steps before its catalogue position. The drift is per degree of solar
        // longitude, not per day.
        shower->radiantPositionAtMjd(peak - 5, 0.0008, c.lambda - 5);
        EXPECT_NEAR(shower->radiant().star().ra_, shower->rightAscension - 5 * shower->rightAscensionDrift, 1e-12);
        EXPECT_NEAR(shower->radiant().star().dec_, shower->declination - 5 * shower->declinationDrift, 1e-12);
    }
    // The QUA maximum of 2025 is reached at about 15:05 UT on January 3.
    MeteorShower& qua = *catalog->showers[1];
    // This block takes the catalogue's second record to be the Quadrantids, so a change in the
    // order of the catalogue has to be followed here.
    qua.solarLongitudeAtPeak = 283.15;
    ephemeris::EkDateTime ut;
    ut.FromModifiedJulianDay(qua.nominalPeakMjdForYear(2025));
    // The expected time is 15.083 hours, and the tolerance accepts roughly 13:05 to 17:05.
    EXPECT_NEAR(ut.hour_ + ut.minutes_ / 60, 15 + 5.0 / 60, 2.0);
}

TEST(MeteorShower, ActivityPeriods) {
    // Activity periods begin and end at local midnight, so the model and the expected dates must
    // share one zone. The previous zone comes back when the test ends.
    ScopedZone zone("GMT");
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        platform::DateComponents c;
        c.year = y; c.month = mo; c.day = d; c.hour = h; c.minute = mi; c.second = s;
        return *CachedCalendar::cachedCalendar().dateFromComponents(c);
    };
    // For each of the two periods a row gives the start year, the end year and the year of the
    // peak.
    struct Case { const char* starts; const char* ends; int month; int y1s, y1e, peak1, y2s, y2e, peak2; };
    // A shower from 28 December to 12 January spans two years, and its peak month decides which
    // one it is named after: for the period 2024 to 2025, a January peak gives 2025 and a December
    // peak gives 2024. The Perseid row stays within one year.
    for (const Case c : {Case{"28/12", "12/1", 1, 2024, 2025, 2025, 2025, 2026, 2026},
                         Case{"28/12", "12/1", 12, 2024, 2025, 2024, 2025, 2026, 2025},
                         Case{"17/7", "24/8", 8, 2025, 2025, 2025, 2026, 2026, 2026}}) {
        SCOPED_TRACE(c.starts + std::string(" ") + std::to_string(c.month));
        auto s = MeteorShower::create(place(45, 7), item(280, c.month, c.starts, c.ends));
        s->calculateActivityPeriodsForYear(2025);
        // Asking for one year yields two consecutive periods; the assertion guards the indexing
        // that follows.
        ASSERT_EQ(s->activityPeriods.size(), 2u);
        const auto& p1 = *s->activityPeriods[0];
        const auto& p2 = *s->activityPeriods[1];
        EXPECT_EQ(p1.startDate, at(c.y1s, s->startMonth, s->startDay, 0, 0, 0));
        // The end day counts in full, up to its last second.
        EXPECT_EQ(p1.endDate, at(c.y1e, s->endMonth, s->endDay, 23, 59, 59));
        EXPECT_EQ(p1.year, c.peak1);
        EXPECT_EQ(p2.startDate, at(c.y2s, s->startMonth, s->startDay, 0, 0, 0));
        EXPECT_EQ(p2.endDate, at(c.y2e, s->endMonth, s->endDay, 23, 59, 59));
        EXPECT_EQ(p2.year, c.peak2);
        // The nominal peak follows the period's own peak year, not the year asked for: in the
        // December row it is the peak of 2024.
        EXPECT_DOUBLE_EQ(p1.peakMjd, s->nominalPeakMjdForYear(c.peak1));
    }
    // Same-month wrap: both periods end before they start, nothing is ever active.
    auto wrap = MeteorShower::create(place(45, 7), item(280, 3, "25/3", "5/3"));
    wrap->calculateActivityPeriodsForYear(2025);
    // Noon of each day in March is tried, so both the days after the 25th and those before the 5th
    // are covered.
    for (int d = 1; d <= 31; ++d) EXPECT_FALSE(wrap->isActiveAtDate(at(2025, 3, d, 12, 0, 0)));

    // Queries at the edges.
    auto per = MeteorShower::create(place(45, 7), item(140, 8, "17/7", "24/8"));
    per->calculateActivityPeriodsForYear(2025);
    EXPECT_TRUE(per->isActiveAtDate(at(2025, 7, 17, 0, 0, 0)));
    // The start is inclusive: midnight of 17 July is active and one second earlier is not.
    EXPECT_FALSE(per->isActiveAtDate(at(2025, 7, 16, 23, 59, 59)));
    EXPECT_EQ(per->currentActivityPeriodAtDate(at(2025, 6, 16, 0, 0, 0)), per->activityPeriods[0]);  // 31 days
    // The period counts as current from 31 days before its start, here 16 June at 00:00; a second
    // before that there is none.
    EXPECT_EQ(per->currentActivityPeriodAtDate(at(2025, 6, 15, 23, 59, 59)), nullptr);
    // On 1 September the period of 2025 has been over since 24 August, so the next year's is
    // returned.
    EXPECT_EQ(per->currentOrNextActivityPeriodFromDate(at(2025, 9, 1, 0, 0, 0)), per->activityPeriods[1]);
    EXPECT_EQ(per->activityPeriodForYear(2026), per->activityPeriods[1]);
    // A peak 30 s ago still counts as current.
    const platform::Date peak = *MeteorShower::dateForPeakMjd(per->activityPeriods[0]->peakMjd);
    EXPECT_EQ(per->currentOrNextPeakActivityPeriodFromDate(peak.dateByAddingTimeInterval(30)), per->activityPeriods[0]);
    // After 61 seconds the peak is past and the following year's period takes over.
    EXPECT_EQ(per->currentOrNextPeakActivityPeriodFromDate(peak.dateByAddingTimeInterval(61)), per->activityPeriods[1]);
}

TEST(MeteorShower, StartAndEndTexts) {
    struct Case { const char* text; bool ok; long day, month; };
    // The text is split at the slashes, empty parts are dropped and the first two parts count. A
    // part that is not wholly a number becomes 0, as with "1 7", signs are accepted, and the
    // values are not checked against a calendar. Fewer than two parts give no result.
    for (const Case c : {Case{"17/7", true, 17, 7}, Case{"/17//7/", true, 17, 7}, Case{"-3/+12", true, -3, 12},
                         Case{"1 7/7", true, 0, 7}, Case{"x/7/9", true, 0, 7}, Case{"17", false, 0, 0},
                         Case{"", false, 0, 0}}) {
        const auto r = MeteorShower::dayAndMonthFromString(c.text);
        // The assertion reports a wrong outcome, and the test of r below keeps the rows that
        // rightly have no value from being dereferenced.
        ASSERT_EQ(r.has_value(), c.ok) << c.text;
        if (r) {
            EXPECT_EQ(*r, std::make_pair(c.day, c.month)) << c.text;
        }
    }
}

TEST(MeteorShower, RateProfileAndDrift) {
    auto s = MeteorShower::create(place(45, 7), item(140.0, 8));
    const double lm = 6.0;
    const double zenith = s->calculateMeteorsPerHourWithSolarLongitude(140.0, M_PI / 2, lm);
    // At the peak and with the radiant overhead only the magnitude factor remains: 100 * 2.2^(6.0
    // - 6.4) is about 72.95 per hour.
    EXPECT_NEAR(zenith, 100 * std::pow(2.2, lm - 6.4), 1e-9);
    // The profile is h / (h + d^2), with h = (w/2)^2 and d the distance from the peak in degrees.
    // For w = 2 and d = 1 it is 1 / (1 + 1), one half.
    EXPECT_NEAR(s->calculateMeteorsPerHourWithSolarLongitude(141.0, M_PI / 2, lm), zenith / 2, 1e-9);  // w/2 = 1
    // A radiant below the horizon gives exactly zero, not merely a small rate.
    EXPECT_EQ(s->calculateMeteorsPerHourWithSolarLongitude(140.0, -M_PI / 2, lm), 0.0);
    const double lower = s->calculateMeteorsPerHourWithSolarLongitude(140.0, 30 * kDeg, lm);
    EXPECT_GT(lower, 0.0);
    EXPECT_LT(lower, zenith);

    // Across 0/360: the drift takes the short way (-2), the rate the long one (358).
    auto wrap = MeteorShower::create(place(45, 7), item(1.0, 3));
    wrap->rightAscensionDrift = 0.01;
    wrap->declinationDrift = 0.002;
    // With the peak at 1 and the sun at 359 the drift counts -2 degrees: 0.01 * -2 = -0.02 in
    // right ascension and 0.002 * -2 = -0.004 in declination.
    wrap->radiantPositionAtMjd(60389, 0.0008, 359.0);
    EXPECT_NEAR(wrap->radiant().star().ra_, wrap->rightAscension - 0.02, 1e-12);
    EXPECT_NEAR(wrap->radiant().star().dec_, wrap->declination - 0.004, 1e-12);
    const double h = 1.0;  // (w/2)^2
    // A limiting magnitude of 6.4 makes the magnitude factor 1, so only the profile is left: 100 /
    // (1 + 358^2) = 100 / 128165, about 0.00078.
    EXPECT_NEAR(wrap->calculateMeteorsPerHourWithSolarLongitude(359.0, M_PI / 2, 6.4), 100 * h / (h + 358.0 * 358.0), 1e-12);
}

TEST(MeteorShower, RadiantObserver) {
    struct Case { double altitude, verticalAccuracy, expected; };
    // A negative vertical accuracy marks the altitude as invalid, so 500 m becomes 0. An accuracy
    // of 0 is still valid, and so is an altitude below sea level.
    for (const Case c : {Case{500, -1, 0}, Case{-20, 5, -20}, Case{300, 0, 300}}) {
        EXPECT_DOUBLE_EQ(MeteorShowerRadiant::observerForLocation(place(45, 7, c.altitude, c.verticalAccuracy)).altitude_,
                         c.expected);
    }
    // A new observer keeps the equatorial position.
    MeteorShowerRadiant radiant(place(45, 7), 1.0, 0.5);
    const auto north = radiant.calculatePositionAtMjd(60534.9, 0.0008);
    radiant.setLocation(place(-45, 7));
    const auto south = radiant.calculatePositionAtMjd(60534.9, 0.0008);
    EXPECT_DOUBLE_EQ(radiant.star().ra_, 1.0);
    // The instant and the star are the same in both calls, so the difference can come only from
    // the observer's latitude.
    EXPECT_NE(north.second, south.second);
}

TEST(MeteorShower, RateTexts) {
    platform::NumberFormatter f;
    // The locale is fixed because the decimal sign and the digits depend on it.
    f.setLocale(platform::Locale("en_US"));
    struct Case { double rate; const char* text; };
    // A rate too small for one decimal reads "<0.1", but 0.005 is small enough to read as zero.
    // From 0.1 on, the number is shown with one decimal.
    for (const Case c : {Case{0.005, "0.0"}, Case{0.05, "<0.1"}, Case{0.1, "0.1"}, Case{12.34, "12.3"}, Case{0, "0.0"}}) {
        EXPECT_EQ(MeteorShower::stringForMeteorRate(c.rate, f), c.text) << c.rate;
    }
    platform::DateFormatter df;
    df.setLocale(platform::Locale("en_US"));
    df.setTimeZone(*platform::TimeZone::timeZoneWithName("GMT"));
    df.setDateFormat("yyyy-MM-dd HH:mm");
    MeteorShowerActivityPeriod p(platform::Date(0), platform::Date(86400), 2025, 60900);
    // The text depends on the state of the real peak: nothing computed yet gives dashes, the value
    // -4 stands for no activity at this place, and a real date gives the peak with its rate.
    EXPECT_EQ(MeteorShower::formatActivityPeriodPeak(p, f, df), "--");
    p.realPeakMjd = -4;
    EXPECT_EQ(MeteorShower::formatActivityPeriodPeak(p, f, df), "No activity from your location");
    p.realPeakMjd = 60900.5;
    // Dates count seconds from 1 January 2001 at 00:00 GMT, so 3600 is shown as 01:00 on that day.
    p.realPeakDate = platform::Date(3600);
    p.rateAtPeak = 0.05;
    EXPECT_EQ(MeteorShower::formatActivityPeriodPeak(p, f, df), "Peak: 2001-01-01 01:00 (<0.1 meteors/h)");
    EXPECT_EQ(p.toString(df), "2001-01-01 00:00 - 2001-01-02 00:00");
}

TEST(MeteorShowerActivityPeriod, Energy) {
    struct Case { double rate, mean, night, moonless, energy; };
    // The result is not simply proportional to the rate: 3 gives 0.06, while 4 and 5 both give
    // 0.1. The mean rate counts too, since 2.9 with a mean of 3.5 also reaches 0.1. Half the
    // night's meteors against a moonless night lower the rate of 4 from 0.1 to 0.048, and a
    // moonless count of 0 must still give a finite value.
    for (const Case c : {Case{60, 20, 100, 100, 1.0}, Case{4, 1, 50, 100, 0.048}, Case{4, 1, 100, 100, 0.1},
                         Case{3, 1, 100, 100, 0.06}, Case{5, 1, 100, 100, 0.1}, Case{2.9, 3.5, 100, 100, 0.1},
                         Case{20, 1, 0, 0, 0.4}}) {
        MeteorShowerActivityPeriod p(platform::Date(), platform::Date(), 2025, 0);
        p.rateAtPeak = c.rate;
        p.meanMeteorRate = c.mean;
        p.calculatePowerEnergyWithMeteorCountNightOfPeak(c.night, c.moonless);
        EXPECT_NEAR(p.powerEnergy, c.energy, 1e-12) << c.rate << " " << c.mean << " " << c.night;
    }
}

TEST(MeteorShowerActivityPeriod, UpcomingWindowAndCopy) {
    const platform::Date start(1000 * 86400.0);
    MeteorShowerActivityPeriod p(start, start.dateByAddingTimeInterval(10 * 86400), 2025, 60000);
    // The upcoming window opens exactly 31 days before the start, that instant included, and is
    // closed one second after the start.
    EXPECT_TRUE(p.isUpcomingAtDate(start.dateByAddingTimeInterval(-31 * 86400)));
    EXPECT_FALSE(p.isUpcomingAtDate(start.dateByAddingTimeInterval(-31 * 86400 - 1)));
    EXPECT_FALSE(p.isUpcomingAtDate(start.dateByAddingTimeInterval(1)));
    // Both ends belong to the period.
    EXPECT_TRUE(p.containsDate(start) && p.containsDate(p.endDate));

    MeteorShowerActivityPeriod other(platform::Date(5), platform::Date(6), 2030, 1);
    p.realPeakMjd = 60001;
    p.realPeakDate = platform::Date(77);
    p.rateAtPeak = 9;
    p.isSupermoon = true;
    p.moonPhaseType = 2;
    // The copy carries over only what was computed for the real peak and the moon; the target
    // keeps its own year, dates and nominal peak.
    p.copyToActivityPeriod(other);
    EXPECT_EQ(other.year, 2030);
    EXPECT_EQ(other.startDate, platform::Date(5));
    EXPECT_DOUBLE_EQ(other.peakMjd, 1);
    EXPECT_DOUBLE_EQ(other.realPeakMjd, 60001);
    EXPECT_EQ(other.realPeakDate, platform::Date(77));
    EXPECT_TRUE(other.isSupermoon);
    EXPECT_EQ(other.moonPhaseType, 2);
    p.clearRealPeak();
    EXPECT_FALSE(p.isComputed());
    EXPECT_FALSE(p.realPeakDate.has_value());
}

TEST(LimitingMagnitude, SkyBrightness) {
    const auto lm = [](double lat, double sunEl, double moonEl, double moonAz, double illumination) {
        // The helper takes angles in degrees and fixes the date, the observer's altitude and the
        // sun's azimuth, so that each check varies only the latitude, the two elevations, the
        // moon's azimuth and its illumination.
        return MeteorShowers::calculateLimitingMagnitudeWithYear(2024, 8, place(lat, 0, 0, 10), 0.0, sunEl * kDeg,
                                                                 moonAz * kDeg, moonEl * kDeg, illumination, 40, 15);
    };
    // A full moon at 40 degrees against a moonless sky (40 N, August 2024, sun -30).
    const double full = lm(40, -30, 40, 180, 1.0);
    const double none = lm(40, -30, 40, 180, 0.0);
    EXPECT_NEAR(full, 3.78, 0.01);
    EXPECT_NEAR(none, 6.03, 0.01);
    // ... so a shower of ZHR 100 and r 2.2 at the zenith at its peak drops from 74.8 to 12.7 per hour.
    auto s = MeteorShower::create(place(40, 0), item(140.0, 8));
    // The magnitudes above give these rates: 100 * 2.2^(6.03 - 6.4) is about 74.8, and 100 *
    // 2.2^(3.78 - 6.4) is about 12.7.
    EXPECT_NEAR(s->calculateMeteorsPerHourWithSolarLongitude(140, M_PI / 2, none), 74.8, 0.1);
    EXPECT_NEAR(s->calculateMeteorsPerHourWithSolarLongitude(140, M_PI / 2, full), 12.7, 0.1);

    // The moon on the horizon adds no light; just above it does.
    EXPECT_DOUBLE_EQ(lm(40, -30, 0, 0, 1.0), lm(40, -30, 0, 0, 0.0));
    EXPECT_LT(lm(40, -30, 0.1, 0, 1.0), lm(40, -30, 0, 0, 1.0));
    // Dark sky: no computation; just outside it, the full model stays below 6.4.
    EXPECT_EQ(lm(40, -18.5, -1, 0, 1.0), 6.4);
    // With the sun at -18.5 and the moon down the answer is the constant 6.4; with the sun at -17
    // the model runs and gives 6.007, so the value steps at the edge of the dark sky.
    EXPECT_NEAR(lm(40, -17, -1, 0, 1.0), 6.007, 0.001);
    EXPECT_LT(lm(40, -17, -1, 0, 1.0), 6.4);
    // Latitude 0 is taken as a tiny positive latitude (no division by zero).
    EXPECT_TRUE(std::isfinite(lm(0, -10, -1, 0, 0)));
    // The result at the equator must join on smoothly to that of a latitude just beside it.
    EXPECT_NEAR(lm(0, -10, -1, 0, 0), lm(1e-10, -10, -1, 0, 0), 1e-9);
}
