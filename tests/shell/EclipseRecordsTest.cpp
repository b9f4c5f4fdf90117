// Eclipse records of the generated static store: the elements they give the eclipse calculators
// reproduce published predictions, their dates and texts, and overlay paths stay in their folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkPosition.h"
#include "core/astro/MoonEclipseCalculator.h"
#include "core/astro/SunEclipseCalculator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseRecords.h"
#include "shell/EclipseSolar.h"
#include "shell/EclipseUtil.h"

using namespace skyvela;
using ephemeris::EkDateTime;
using ephemeris::EkPosition;

namespace {

const std::string kStaticStore = std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kNoContact = -4.0;
// Every contact instant carries half a second, so that it rounds when truncated to the second.
constexpr double kCarry = 0.5;

class EclipseRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "eclipse-records";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db_ = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), kStaticStore);
        context_ = db_->staticManagedObjectContext();
        ASSERT_TRUE(context_);
    }

    std::shared_ptr<Eclipse> eclipse(const std::string& name) {
        auto e = Eclipse::getEclipseWithName(name, *context_);
        EXPECT_TRUE(e) << name;
        return e;
    }

    std::unique_ptr<Database> db_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
};

constexpr double hms(int h, int m, double s) { return h * 3600.0 + m * 60.0 + s; }

// MJD (UT) of a time of day in seconds.
double mjdOf(int year, int month, int day, double seconds) {
    return EkDateTime(year, month, day, 0, 0.0).ModifiedJulianDay() + seconds / 86400.0;
}

// Seconds from a published UT time of day to a computed instant, the carried half second off.
double secondsFrom(double instant, int year, int month, int day, double seconds) {
    return (instant - mjdOf(year, month, day, seconds)) * 86400.0 - kCarry;
}

}  // namespace

// Contacts at cities from the stored Besselian elements against the published local
// circumstances of the US Naval Observatory's eclipse computer (delta T 69.4 s in 2017 and
// 72.8 s in 2024; the stored elements keep the canon's 70.3 s and 74.0 s).
TEST_F(EclipseRecordsTest, SolarRecordsGiveContactsAtCities) {
    struct City {
        const char* name;
        const char* eclipse;
        int year, month, day;
        double latitude, longitude, altitude;
        int type;
        double times[5];  // C1, C2, maximum, C3, C4 (seconds of the day, UT); -1 none
    };
    const City cities[] = {
        {"Nashville", "SE2017Aug21T", 2017, 8, 21, 36.16, -86.78, 169, 3,
         {hms(16, 58, 30.9), hms(18, 27, 24.4), hms(18, 28, 22.3), hms(18, 29, 21.8), hms(19, 54, 0.9)}},
        {"Denver", "SE2017Aug21T", 2017, 8, 21, 39.74, -104.99, 1609, 1,
         {hms(16, 23, 20.8), -1, hms(17, 47, 3.6), -1, hms(19, 14, 39.9)}},
        {"Dallas", "SE2024Apr08T", 2024, 4, 8, 32.78, -96.80, 0, 3,
         {hms(17, 23, 14.7), hms(18, 40, 37.9), hms(18, 42, 32.9), hms(18, 44, 29.8), hms(20, 2, 35.5)}},
        {"New York", "SE2024Apr08T", 2024, 4, 8, 40.71, -74.01, 10, 1,
         {hms(18, 10, 31.8), -1, hms(19, 25, 29.7), -1, hms(20, 36, 19.1)}},
    };
    for (const City& city : cities) {
        SCOPED_TRACE(city.name);
        auto record = eclipse(city.eclipse);
        ASSERT_TRUE(record);
        const auto elements = EclipseRecords::sunEclipseElements(*record);
        ASSERT_TRUE(elements);
        EXPECT_FALSE(EclipseRecords::moonEclipseElements(*record));
        ephemeris::SunEclipseTimesResult r;
        ephemeris::SunEclipseCalculator().CalculateTimes(EkPosition(city.latitude, city.longitude, city.altitude, 0.0),
                                                         *elements, &r);
        EXPECT_EQ(r.type, city.type);
        const double instants[5] = {r.c1, r.c2, r.maximum, r.c3, r.c4};
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            if (city.times[i] < 0) {
                EXPECT_EQ(instants[i], kNoContact);
            } else {
                EXPECT_NEAR(secondsFrom(instants[i], city.year, city.month, city.day, city.times[i]), 0.0, 10.0);
            }
        }
    }
}

// At the point of greatest eclipse in NASA's catalogue (to 0.1 degree), the local maximum falls
// at the catalogue's instant (TD, less the stored delta T) and totality lasts its central duration.
TEST_F(EclipseRecordsTest, SolarRecordsGiveNasaGreatestEclipse) {
    struct Greatest {
        const char* eclipse;
        int year, month, day;
        double td;
        double latitude, longitude;
        double duration;
    };
    const Greatest cases[] = {
        {"SE2017Aug21T", 2017, 8, 21, hms(18, 26, 40), 37.0, -87.7, 160.0},
        {"SE2024Apr08T", 2024, 4, 8, hms(18, 18, 29), 25.3, -104.1, 268.0},
    };
    for (const Greatest& g : cases) {
        SCOPED_TRACE(g.eclipse);
        auto record = eclipse(g.eclipse);
        ASSERT_TRUE(record);
        const auto elements = EclipseRecords::sunEclipseElements(*record);
        ASSERT_TRUE(elements);
        ephemeris::SunEclipseTimesResult r;
        ephemeris::SunEclipseCalculator().CalculateTimes(EkPosition(g.latitude, g.longitude, 0.0, 0.0), *elements, &r);
        EXPECT_EQ(r.type, 3);
        EXPECT_NEAR(secondsFrom(r.maximum, g.year, g.month, g.day, g.td - elements->deltaT), 0.0, 10.0);
        EXPECT_NEAR((r.c3 - r.c2) * 86400.0, g.duration, 2.0);
    }
}

// The lunar records' contacts against NASA's published times, seen from a place where the moon
// is up for the whole eclipse.
TEST_F(EclipseRecordsTest, LunarRecordsGiveNasaContactTimes) {
    struct Lunar {
        const char* eclipse;
        int year, month, day;
        double latitude, longitude;
        double times[7];  // P1, U1, U2, greatest, U3, U4, P4 (seconds of the day, UT)
    };
    const Lunar cases[] = {
        {"LE2025Mar14T", 2025, 3, 14, 32.78, -96.80,  // Dallas
         {hms(3, 57, 28), hms(5, 9, 40), hms(6, 26, 6), hms(6, 58, 43), hms(7, 31, 26), hms(8, 47, 52),
          hms(10, 0, 9)}},
        {"LE2022Nov08T", 2022, 11, 8, 21.31, -157.86,  // Honolulu
         {hms(8, 2, 15), hms(9, 9, 12), hms(10, 16, 39), hms(10, 59, 11), hms(11, 41, 35), hms(12, 49, 3),
          hms(13, 56, 9)}},
    };
    for (const Lunar& c : cases) {
        SCOPED_TRACE(c.eclipse);
        auto record = eclipse(c.eclipse);
        ASSERT_TRUE(record);
        const auto elements = EclipseRecords::moonEclipseElements(*record);
        ASSERT_TRUE(elements);
        EXPECT_FALSE(EclipseRecords::sunEclipseElements(*record));
        ephemeris::MoonEclipseTimesResult r;
        ephemeris::MoonEclipseCalculator().CalculateTimes(EkPosition(c.latitude, c.longitude, 0.0, 0.0), *elements, &r);
        EXPECT_EQ(r.type, 3);
        const double instants[7] = {r.p1, r.u1, r.u2, r.maximum, r.u3, r.u4, r.p4};
        const double altitudes[7] = {r.p1Altitude, r.u1Altitude, r.u2Altitude, r.maximumAltitude,
                                     r.u3Altitude, r.u4Altitude, r.p4Altitude};
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(secondsFrom(instants[i], c.year, c.month, c.day, c.times[i]), 0.0, 10.0);
            EXPECT_GT(altitudes[i], 0.0);
        }
    }
}

// Every lunar record 1900-2200: greatest eclipse (UT, with the record's delta T) stays at the
// catalogue's minute, which the record keeps as jd less its delta T, within the minute's
// rounding (30 s) and the few seconds by which the ephemerides differ, with no drift: every
// half century averages out near 0 (before the records carried the catalogue's delta T
// forecast, 2150-2200 averaged -28 s). Magnitudes, type and contacts come from one shadow: the
// type follows the umbral magnitude, every record is at least penumbral, the contacts of the
// type's phases are in order, and the magnitudes of two recent eclipses are NASA's (Danjon's
// shadow, whose contacts the test above checks).
TEST_F(EclipseRecordsTest, LunarRecordsHoldTheCatalogueMinuteAndOneShadow) {
    platform::FetchRequest all = Eclipse::fetchRequest();
    all.setSortDescriptors({{"mjd"}});
    int count = 0;
    double sumSquares = 0.0, worst = 0.0;
    std::map<int, std::pair<double, int>> byHalfCentury;  // sum of seconds, count
    for (const auto& e : context_->fetch<Eclipse>(all)) {
        if (e->isSolarEclipse()) continue;
        const auto el = EclipseRecords::moonEclipseElements(*e);
        ASSERT_TRUE(el);
        SCOPED_TRACE(e->name().value_or(""));
        const double ut = e->mjd() - el->i2 * kSecond;
        const double minute = std::round((ut - 0.5) * 1440.0) / 1440.0 + 0.5;
        EXPECT_NEAR(ut, minute, 0.1 * kSecond);
        const double greatest = std::floor(e->mjd() - el->i1 / 24.0) + 0.5 + (el->i1 + el->mid) / 24.0 - el->i2 * kSecond;
        const double seconds = (greatest - minute) * 86400.0;
        EXPECT_LT(std::fabs(seconds), 36.0);
        sumSquares += seconds * seconds;
        worst = std::max(worst, std::fabs(seconds));
        ++count;
        const int year = static_cast<int>(std::floor(2000.0 + (minute - 2451545.0) / 365.25));
        auto& block = byHalfCentury[std::min(year, 2199) / 50 * 50];
        block.first += seconds;
        ++block.second;

        const int type = static_cast<int>(el->i5);
        EXPECT_EQ(type, el->i4 >= 1.0 ? 1 : (el->i4 > 0.0 ? 2 : 3));
        EXPECT_GT(el->i3, 0.0);
        std::vector<double> phases = {el->p1, el->mid, el->p4};
        if (type <= 2) phases = {el->p1, el->u1, el->mid, el->u4, el->p4};
        if (type == 1) phases = {el->p1, el->u1, el->u2, el->mid, el->u3, el->u4, el->p4};
        EXPECT_TRUE(std::is_sorted(phases.begin(), phases.end()));
        EXPECT_GT(phases.back(), phases.front());
    }
    EXPECT_GT(count, 690);
    const double rms = std::sqrt(sumSquares / count);
    EXPECT_LT(rms, 19.0);  // a uniform error within the rounding gives 17.3 s
    for (const auto& [start, block] : byHalfCentury) EXPECT_NEAR(block.first / block.second, 0.0, 6.0) << start;
    RecordProperty("greatest_rms_seconds", std::to_string(rms));
    RecordProperty("greatest_worst_seconds", std::to_string(worst));

    struct Magnitudes {
        const char* eclipse;
        double penumbral, umbral;
    };
    for (const Magnitudes& m : {Magnitudes{"LE2025Mar14T", 2.2595, 1.1781}, Magnitudes{"LE2022Nov08T", 2.4159, 1.3589}}) {
        const auto el = EclipseRecords::moonEclipseElements(*eclipse(m.eclipse));
        ASSERT_TRUE(el);
        EXPECT_NEAR(el->i3, m.penumbral, 0.003) << m.eclipse;
        EXPECT_NEAR(el->i4, m.umbral, 0.003) << m.eclipse;
    }
}

// The date of an eclipse is its reference hour t0 in UT (delta T taken off, half a second
// added), rounded to the minute; the type text is the long one of its record.
TEST_F(EclipseRecordsTest, DatesAndTypesOfEitherKind) {
    struct Case {
        const char* eclipse;
        int year, month, day, hour, minute;  // UT
        const char* typeKey;
    };
    // 18:00 TD less 70.3 s and 74.0 s; 07:00 TD less about 74.6 s.
    const Case cases[] = {
        {"SE2017Aug21T", 2017, 8, 21, 17, 59, "eclipse_total_sun"},
        {"SE2024Apr08T", 2024, 4, 8, 17, 59, "eclipse_total_sun"},
        {"SE2023Oct14A", 2023, 10, 14, 17, 59, "eclipse_annular_sun"},
        {"LE2025Mar14T", 2025, 3, 14, 6, 59, "eclipse_total_moon"},
        {"LE2024Mar25N", 2024, 3, 25, 6, 59, "eclipse_penumbral_moon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eclipse);
        auto record = eclipse(c.eclipse);
        ASSERT_TRUE(record);
        const auto date = EclipseUtil::getEclipseDate(*record);
        ASSERT_TRUE(date);
        EXPECT_EQ(*date, DateEphemeris::dateWithEkDateTime(EkDateTime(c.year, c.month, c.day, c.hour, c.minute)));
        EXPECT_EQ(EclipseUtil::getEclipseType(*record), platform::localizedString(c.typeKey, "Ephemeris"));
        EXPECT_FALSE(EclipseUtil::getEclipseType(*record).empty());
    }
}

TEST_F(EclipseRecordsTest, EclipseWithoutItsElementsHasNoDateNorElements) {
    auto orphan = context_->insertNewObject<Eclipse>();
    for (int kind : {0, 1}) {
        orphan->setValue(kind, "eclipseType");
        EXPECT_FALSE(EclipseUtil::getEclipseDate(*orphan));
        EXPECT_EQ(EclipseUtil::getEclipseType(*orphan), "");
        EXPECT_FALSE(EclipseRecords::sunEclipseElements(*orphan));
        EXPECT_FALSE(EclipseRecords::moonEclipseElements(*orphan));
    }
    context_->rollback();
}

// Overlay file names come from data: only a plain file name makes a path, inside the folder.
TEST_F(EclipseRecordsTest, OverlayPathsStayInTheEclipsesFolder) {
    auto e = context_->insertNewObject<Eclipse>();
    e->setValue(1, "eclipseType");
    e->setValue("LE2025Mar14T", "filename");
    EXPECT_EQ(e->relativeKmzResourcePath(), "eclipses/moon/LE2025Mar14T.kml");
    EXPECT_EQ(e->absoluteKmzResourcePath(), platform::ContainerPaths::documentsDirectory() + "/eclipses/moon/LE2025Mar14T.kml");
    e->setValue(0, "eclipseType");
    e->setValue("x.y z", "filename");
    EXPECT_EQ(e->relativeKmzResourcePath(), "eclipses/sun/x.y z.kml");
    using namespace std::string_literals;
    for (const std::string& bad : {""s, "."s, ".."s, "../../Skyvela"s, "a/b"s, "/etc/passwd"s, "a\\b"s, "a\nb"s, "a\0b"s}) {
        SCOPED_TRACE(bad);
        e->setValue(bad, "filename");
        EXPECT_EQ(e->relativeKmzResourcePath(), "");
        EXPECT_EQ(e->absoluteKmzResourcePath(), "");
    }
    e->setValue(platform::AttributeValue(), "filename");
    EXPECT_EQ(e->absoluteKmzResourcePath(), "");
    context_->rollback();
}
