// The offline time-zone estimate: the shipped zone map (real zone boundaries) and the nautical
// zones at sea, and how a damaged map file is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "core/geo/TimeZoneEstimator.h"
#include "platform/foundation/ZoneInfo.h"

using namespace skyvela;

namespace {

// Seconds east of Greenwich on a day of 2026 at noon UTC.
long offsetOn(const platform::TimeZone& zone, int month) {
    const double jan15 = 1768478400.0;  // 2026-01-15T12:00:00Z
    const double jul15 = 1784116800.0;  // 2026-07-15T12:00:00Z
    return zone.secondsFromGMTForDate(platform::Date::fromTimeIntervalSince1970(month == 1 ? jan15 : jul15));
}

constexpr long h(double hours) { return static_cast<long>(hours * 3600); }

std::string shippedBytes() {
    std::ifstream file(SKYVELA_RESOURCE_DIR "/timezones.svtz", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

// Each place's UTC offset in winter and summer (15 January, 15 July), so that summer time shows.
TEST(TimeZoneEstimate, PlacesKeepTheirOwnClocks) {
    const struct {
        const char* place;
        double lat, lon;
        long january, july;
        const char* zone;  // when the name matters
    } cases[] = {
        {"Seattle", 47.6062, -122.3321, h(-8), h(-7), nullptr},
        {"Portland", 45.5152, -122.6784, h(-8), h(-7), nullptr},
        {"Dallas", 32.7767, -96.7970, h(-6), h(-5), nullptr},
        {"Austin", 30.2672, -97.7431, h(-6), h(-5), nullptr},
        {"Nashville", 36.1627, -86.7816, h(-6), h(-5), nullptr},
        {"New Orleans", 29.9511, -90.0715, h(-6), h(-5), nullptr},
        {"St. Louis", 38.6270, -90.1994, h(-6), h(-5), nullptr},
        {"Lhasa", 29.6500, 91.1000, h(8), h(8), nullptr},
        {"Lanzhou", 36.0611, 103.8343, h(8), h(8), nullptr},
        {"Xining", 36.6171, 101.7782, h(8), h(8), nullptr},
        {"Kazan", 55.7961, 49.1064, h(3), h(3), nullptr},
        {"Khabarovsk", 48.4802, 135.0719, h(10), h(10), nullptr},
        {"Québec", 46.8139, -71.2080, h(-5), h(-4), nullptr},
        {"Alice Springs", -23.6980, 133.8807, h(9.5), h(9.5), nullptr},
        {"Broome", -17.9614, 122.2359, h(8), h(8), nullptr},
        {"Goiânia", -16.6869, -49.2648, h(-3), h(-3), nullptr},
        {"Zermatt", 46.0207, 7.7491, h(1), h(2), "Europe/Zurich"},
        // A border, 17 km apart on each side of it.
        {"Badajoz, Spain", 38.8794, -6.9707, h(1), h(2), "Europe/Madrid"},
        {"Elvas, Portugal", 38.8815, -7.1628, h(0), h(1), "Europe/Lisbon"},
        {"Phoenix, Arizona (no summer time)", 33.4484, -112.0740, h(-7), h(-7), nullptr},
        {"Indianapolis, Indiana", 39.7684, -86.1581, h(-5), h(-4), "America/Indiana/Indianapolis"},
        {"Evansville, Indiana (central time)", 37.9716, -87.5711, h(-6), h(-5), nullptr},
        {"Waitangi, Chatham Islands", -43.9535, -176.5597, h(13.75), h(12.75), nullptr},
        {"Lord Howe Island", -31.5553, 159.0821, h(11), h(10.5), nullptr},
        {"Kathmandu, Nepal", 27.7172, 85.3240, h(5.75), h(5.75), nullptr},
        // Clocks changed since 2022, and zones made since: the database's own, never a sea zone.
        {"Ciudad Juárez", 31.7206, -106.4607, h(-7), h(-6), "America/Ciudad_Juarez"},
        {"Coyhaique", -45.5712, -72.0685, h(-3), h(-3), "America/Coyhaique"},
        {"Mexico City", 19.4326, -99.1332, h(-6), h(-6), "America/Mexico_City"},
        {"Almaty", 43.2389, 76.8897, h(5), h(5), "Asia/Almaty"},
        {"Nuuk", 64.1814, -51.6941, h(-2), h(-1), "America/Nuuk"},
        // At sea: the nautical zone of the longitude.
        {"mid-Atlantic", 30.0, -40.0, h(-3), h(-3), "Etc/GMT+3"},
        {"Pacific", 0.0, -150.0, h(-10), h(-10), "Etc/GMT+10"},
        {"Indian Ocean", -30.0, 80.0, h(5), h(5), "Etc/GMT-5"},
        {"by the date line", 10.0, 179.9, h(12), h(12), "Etc/GMT-12"},
        {"North Pole", 90.0, 0.0, h(0), h(0), "Etc/GMT"},
        {"North Pole, by the date line", 90.0, -180.0, h(-12), h(-12), "Etc/GMT+12"},
        // The station at the South Pole keeps New Zealand's time.
        {"South Pole", -90.0, 0.0, h(13), h(12), "Antarctica/McMurdo"},
    };
    const TimeZoneEstimator estimator;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        const auto zone = estimator.timeZoneForCoordinate({c.lat, c.lon});
        ASSERT_TRUE(zone);
        EXPECT_EQ(offsetOn(*zone, 1), c.january);
        EXPECT_EQ(offsetOn(*zone, 7), c.july);
        if (c.zone) {
            EXPECT_EQ(zone->name(), c.zone);
        }
        EXPECT_EQ(estimator.zoneNameForCoordinate({c.lat, c.lon}), zone->name());
        // The application-wide estimate is this one.
        EXPECT_EQ(TimeZoneEstimator::estimatedTimeZone({c.lat, c.lon})->name(), zone->name());
    }
    // No place on Earth: no zone.
    for (const platform::LocationCoordinate2D bad : {platform::LocationCoordinate2D{NAN, 0.0}, {0.0, 190.0}, {-91.0, 0.0}}) {
        EXPECT_FALSE(estimator.zoneNameForCoordinate(bad));
        EXPECT_FALSE(estimator.timeZoneForCoordinate(bad));
    }
}

TEST(TimeZoneEstimate, NauticalZonesAreFifteenDegreesWide) {
    const struct { double lon; const char* name; } cases[] = {
        {0.0, "Etc/GMT"}, {7.4, "Etc/GMT"}, {-7.4, "Etc/GMT"}, {7.6, "Etc/GMT-1"}, {-7.6, "Etc/GMT+1"},
        {100.0, "Etc/GMT-7"}, {-100.0, "Etc/GMT+7"}, {180.0, "Etc/GMT-12"}, {-180.0, "Etc/GMT+12"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeZoneEstimator::nauticalZoneName(c.lon), c.name) << c.lon;
    // Without a map every place is at sea.
    const TimeZoneEstimator none(nullptr);
    EXPECT_EQ(none.zoneNameForCoordinate({46.0207, 7.7491}), std::optional<std::string>("Etc/GMT-1"));
    EXPECT_EQ(offsetOn(*none.timeZoneForCoordinate({46.0207, 7.7491}), 7), h(1));
}

// A map file that is cut, grown, or whose counts or zone indices disagree is refused whole.
TEST(TimeZoneEstimate, DamagedMapsAreRefused) {
    const std::string good = shippedBytes();
    ASSERT_TRUE(TimeZoneEstimator::mapFromBytes(good));
    // "SVTZ", version, four bounds, the zone count, the names' length, the names, the node count.
    std::uint32_t nameBytes = 0;
    std::memcpy(&nameBytes, good.data() + 44, 4);
    const std::size_t nodeCountAt = 48 + nameBytes;
    auto changed = [&](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    const struct { const char* what; std::string bytes; } cases[] = {
        {"empty", ""},
        {"another format", changed(0, 'X')},
        {"another version", changed(4, 2)},
        {"cut short", good.substr(0, good.size() - 1)},
        {"grown", good + '\0'},
        {"a node count that disagrees", changed(nodeCountAt, static_cast<char>(good[nodeCountAt] + 1))},
        {"a zone beyond the names", changed(good.size() - 1, 0x7f)},
        {"beyond the size budget", std::string(TimeZoneEstimator::kMaximumFileSize + 1, '\0')},
    };
    for (const auto& c : cases) EXPECT_FALSE(TimeZoneEstimator::mapFromBytes(c.bytes)) << c.what;
}

// Every land zone the map names is a zone of the machine's database, read from it (none falls
// back to ICU's built-in data or to the sea).
TEST(TimeZoneEstimate, EveryLandZoneOfTheMapIsARealZone) {
    const TimeZoneEstimator estimator;
    const auto names = estimator.mapZoneNames();
    ASSERT_GT(names.size(), 300u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::ZoneInfo::fromDatabase(name));
        EXPECT_TRUE(platform::TimeZone::timeZoneWithName(name));
    }
}

// Only a regular file is read as the zone map: a pipe in its place does not hold the program up
// (it is not opened for reading and waiting), and each problem is told in words.
TEST(TimeZoneEstimate, MapFilesThatDoNotReadAreTold) {
    const std::string dir = ::testing::TempDir() + "/zone-map-files";
    ::mkdir(dir.c_str(), 0700);
    const std::string fifo = dir + "/fifo.svtz", damaged = dir + "/damaged.svtz", good = dir + "/good.svtz";
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(damaged) << "SVTZ but nothing after";
    std::ofstream(good, std::ios::binary) << shippedBytes();
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {fifo, "is not a regular file"},
        {dir, "is not a regular file"},
        {dir + "/missing.svtz", "is missing"},
        {damaged, "is damaged"},
        {good, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto file = TimeZoneEstimator::readMap(c.path);
        EXPECT_EQ(file.problem, c.problem);
        EXPECT_EQ(file.map != nullptr, std::string(c.problem).empty());
    }
    ::unlink(fifo.c_str());
}
