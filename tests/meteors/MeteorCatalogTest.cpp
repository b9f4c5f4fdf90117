// The catalogue file (shipped and small test ones), its class lists, active and upcoming lists
// and their orders, and the peak cache file.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "MeteorTestSupport.h"
#include "core/astro/DateEphemeris.h"
#include "meteors/MeteorShowerCache.h"
#include "meteors/MeteorShowers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/KeyedArchiver.h"
#include "tests/support/PipeInPlace.h"

using namespace skyvela;
using namespace meteortest;

namespace {

// Reads a whole file into a string. A file that cannot be opened gives an empty string, not an
// error, so callers see the trouble only in what they do with the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, destroyed at the end of its statement, so the text is written out and
// the file closed before the path is returned. A second call with the same name replaces the first
// file.
std::string writeTemp(const std::string& name, const std::string& text) {
    const std::string path = std::string(skyvelaTestTmpDir()) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// Gives the text of the small catalogue with the first occurrence of a passage replaced. A passage
// that is not there records a failure and then makes replace throw, so a test cannot pass on an
// unchanged catalogue.
std::string smallCatalogWith(const std::string& from, const std::string& to) {
    std::string text = readFile(smallCatalog());
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

}  // namespace

// Holds the shipped data to what the rest of the program counts on: unique ids, dates that can be
// read, classes in range, and a text and two pictures for each shower.
TEST(MeteorShowers, ShippedCatalogue) {
    const std::string text = readFile(*platform::Bundle::mainBundle().pathForResource("meteors", "json"));
    std::string error;
    const auto items = MeteorShowers::decodeCatalog(text, &error);
    ASSERT_TRUE(items) << error;
    EXPECT_GE(items->size(), 30u);
    std::set<std::int64_t> ids;
    int majors = 0;
    for (const auto& i : *items) {
        SCOPED_TRACE(i.name);
        // insert answers false for an id already in the set, so a repeated id fails at its second
        // shower, with the name in the trace.
        EXPECT_TRUE(ids.insert(i.id).second);
        EXPECT_GE(i.month, 1);
        EXPECT_LE(i.month, 12);
        const auto start = MeteorShower::dayAndMonthFromString(i.starts);
        const auto end = MeteorShower::dayAndMonthFromString(i.ends);
        ASSERT_TRUE(start && end);
        // The pairs are day, then month. A period from 28/12 to 12/1 may run into the next year,
        // as its months differ, but one from 20/5 to 10/5 is refused.
        EXPECT_FALSE(start->second == end->second && end->first < start->first);  // no same-month wrap
        EXPECT_GT(i.w, 0.0);
        EXPECT_GT(i.zhr, 0.0);
        // The shipped file keeps to classes 1 to 4, although a class outside them is accepted when
        // a catalogue is loaded, as the class 7 of the small one shows.
        EXPECT_GE(i.showerClass, 1);
        EXPECT_LE(i.showerClass, 4);
        majors += i.showerClass == 1;
        // Texts and pictures for every name.
        EXPECT_NE(platform::localizedString(i.name, "NightSky"), "") << i.name;
        // Each constellation needs a plain picture and one with "_big" added to its name.
        for (const char* suffix : {"", "_big"}) {
            EXPECT_TRUE(platform::Bundle::mainBundle().pathForResource(i.constellation + suffix, "svg", "images"))
                << i.constellation << suffix;
        }
    }
    EXPECT_EQ(majors, 7);
    // The English table is read directly, so that a missing key shows here whatever
    // localizedString answers for a key it does not have.
    const auto nightSky = platform::Json::parse(readFile(SKYVELA_RESOURCE_DIR "/strings/en/NightSky.json"));
    ASSERT_TRUE(nightSky);
    for (const auto& i : *items) {
        EXPECT_TRUE(nightSky->get(i.name)) << i.name;
        EXPECT_TRUE(nightSky->get(i.constellation)) << i.constellation;
    }
}

TEST(MeteorShowers, BrokenCataloguesStayEmptyAndSayWhy) {
    struct Case { const char* from; const char* to; const char* message; };
    // Each case spoils one thing in an otherwise good catalogue and names the message expected.
    // Records are counted from 0, so "record 5" is the last of the six. The first three cases are
    // a missing key and two dates without their day/month form.
    const Case cases[] = {
        {", \"parent\": \"\"}\n]", "}\n]", "record 5: key \"parent\""},
        {"\"starts\": \"28/1\"", "\"starts\": \"28\"", "record 2: key \"starts\""},
        {"\"ends\": \"12/1\"", "\"ends\": \"12-1\"", "record 5: key \"ends\""},
        {"\"zhr\": 100.0", "\"zhr\": \"100\"", "record 0: key \"zhr\""},
        {"\"month\": 8", "\"month\": 8.5", "record 0: key \"month\""},
        {"\"id\": 4,", "\"id\": null,", "record 1: key \"id\""},
        {"[", "{", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string error;
        EXPECT_FALSE(MeteorShowers::decodeCatalog(smallCatalogWith(c.from, c.to), &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The same text goes through a file this time. Loading leaves a catalogue without showers,
        // and the calls below must run on it without finding anything.
        const auto catalog = MeteorShowers::createWithCatalogPath(place(45, 7), writeTemp("broken.json", smallCatalogWith(c.from, c.to)));
        EXPECT_TRUE(catalog->showers.empty());
        catalog->calculateMeteorShowersActivitiesWithYear(2025);
        catalog->refreshActiveMeteorShowersForMjd(60900);
        EXPECT_TRUE(catalog->activeShowers.empty());
    }
    // A file that is not there ends the same way as a broken one: an object with no showers.
    EXPECT_TRUE(MeteorShowers::createWithCatalogPath(place(45, 7), "/nonexistent/meteors.json")->showers.empty());
    // Extra keys are ignored; the same id twice gives two showers.
    const auto twice = MeteorShowers::decodeCatalog(smallCatalogWith("\"id\": 4,", "\"id\": 7, \"extra\": [1],"));
    ASSERT_TRUE(twice);
    // Records 0 and 1 now both have id 7, the second having had 4 before. The unknown key "extra"
    // did not stop the reading.
    EXPECT_EQ((*twice)[0].id, (*twice)[1].id);
}

// The four class lists share out the six showers, 2 + 2 + 1 + 1. A place given to the catalogue
// later must reach every shower it holds.
TEST(MeteorShowers, ClassListsAndLocation) {
    const auto catalog = MeteorShowers::createWithCatalogPath(place(45, 7), smallCatalog());
    ASSERT_EQ(catalog->showers.size(), 6u);
    EXPECT_EQ(catalog->majorShowers.size(), 2u);
    EXPECT_EQ(catalog->minorShowers.size(), 2u);
    EXPECT_EQ(catalog->variableShowers.size(), 1u);
    ASSERT_EQ(catalog->weakShowers.size(), 1u);  // class 7
    // The addresses are compared: showersOfClass hands out the catalogue's own list, not a copy,
    // and classes 0 and 7 both lead to the weak one.
    EXPECT_EQ(&catalog->showersOfClass(0), &catalog->weakShowers);
    EXPECT_EQ(&catalog->showersOfClass(7), &catalog->weakShowers);
    // The file gives degrees and the shower keeps radians: 48° becomes about 0.838.
    EXPECT_NEAR(catalog->showers[0]->rightAscension, 48.0 * M_PI / 180, 1e-15);
    EXPECT_NEAR(catalog->showers[0]->rightAscensionDrift, 1.46 * M_PI / 180, 1e-15);
    catalog->setLocation(place(-33, 151));
    for (const auto& s : catalog->showers) EXPECT_EQ(s->location().coordinate.latitude, -33);
}

TEST(MeteorShowers, ActiveUpcomingAndOrders) {
    // Fixes the zone, so that the day limits tested below do not depend on the machine.
    ScopedZone zone("GMT");
    const auto catalog = MeteorShowers::createWithCatalogPath(place(45, 7), smallCatalog());
    catalog->calculateMeteorShowersActivitiesWithYear(2025);
    // Turns a list into its codes, each followed by a space, so that order and content are
    // compared at once; an empty list gives an empty text.
    const auto names = [](const std::vector<MeteorShowerPtr>& list) {
        std::string out;
        for (const auto& s : list) out += s->imoCode + " ";
        return out;
    };
    // 12 July 2025: SDA starts that day (active); PER starts in 5 days (upcoming).
    catalog->refreshActiveMeteorShowersForMjd(mjdOf(2025, 7, 12));
    EXPECT_EQ(names(catalog->activeShowers), "SDA ");
    EXPECT_EQ(names(catalog->upcomingShowers), "PER ");
    // 17 July: both active; the one whose nominal peak is nearer goes first.
    catalog->refreshActiveMeteorShowersForMjd(mjdOf(2025, 7, 17));
    // The refresh alone leaves the catalogue's order, in which PER is record 0. It is the sort in
    // the next step that brings SDA, with the nearer peak, to the front.
    EXPECT_EQ(names(catalog->activeShowers), "PER SDA ");
    catalog->sortActiveAndUpcomingShowersForMjd(mjdOf(2025, 7, 17));
    EXPECT_EQ(names(catalog->activeShowers), "SDA PER ");
    // Computed peaks win over nominal ones; equal distances keep the order.
    const platform::Date d = DateEphemeris::dateFromModifiedJulianDay(mjdOf(2025, 7, 17));
    // A realPeakMjd other than 0 marks the peak as computed, and the sort then goes by
    // realPeakDate. Both peaks lie one day ahead, so the distances are equal and the order found
    // must stay.
    for (const auto& s : catalog->activeShowers) {
        s->activityPeriods[0]->realPeakMjd = 1;
        s->activityPeriods[0]->realPeakDate = d.dateByAddingTimeInterval(86400);
    }
    catalog->sortActiveAndUpcomingShowersForMjd(mjdOf(2025, 7, 17));
    EXPECT_EQ(names(catalog->activeShowers), "SDA PER ");
    // Index 1 is PER. Its peak is now one hour away against 24 hours for SDA, so the two change
    // places.
    catalog->activeShowers[1]->activityPeriods[0]->realPeakDate = d.dateByAddingTimeInterval(3600);
    catalog->sortActiveAndUpcomingShowersForMjd(mjdOf(2025, 7, 17));
    EXPECT_EQ(names(catalog->activeShowers), "PER SDA ");

    // 24 August 23:59 still active (instants are whole minutes), the next minute not; 31 days ahead counts as upcoming.
    catalog->clearPeaksInfo();
    // The peaks invented above have been cleared, so the limits here are tested with the nominal
    // periods alone.
    catalog->refreshActiveMeteorShowersForMjd(mjdOf(2025, 8, 24, 23, 59));
    EXPECT_EQ(names(catalog->activeShowers), "PER ");
    // The last day counts in full: PER, which ends on 24 August, is active for that whole day and
    // drops out at midnight.
    catalog->refreshActiveMeteorShowersForMjd(mjdOf(2025, 8, 25));
    EXPECT_EQ(names(catalog->activeShowers), "");
    // From 3 November to the start of GEM on 4 December there are 31 days, just within the limit;
    // one minute earlier, in the next check, it is just outside.
    catalog->refreshActiveMeteorShowersForMjd(mjdOf(2025, 11, 3));
    EXPECT_EQ(names(catalog->upcomingShowers), "GEM ");
    catalog->refreshActiveMeteorShowersForMjd(mjdOf(2025, 11, 2, 23, 59));
    EXPECT_EQ(names(catalog->upcomingShowers), "");

    // Class lists: uncomputed periods keep file order; computed ones sort by their peak.
    catalog->sortShowersForMjd(mjdOf(2025, 3, 1));
    EXPECT_EQ(names(catalog->majorShowers), "PER GEM ");
    // MJD 60900 is 13 August 2025, earlier than the nominal December peak that GEM is sorted by
    // when its own value is -4, so PER stays first.
    catalog->majorShowers[0]->activityPeriods[0]->realPeakMjd = 60900;
    catalog->majorShowers[0]->activityPeriods[0]->realPeakDate = DateEphemeris::dateFromModifiedJulianDay(60900);
    catalog->majorShowers[1]->activityPeriods[0]->realPeakMjd = -4;  // no night: the nominal peak counts
    catalog->sortShowersForMjd(mjdOf(2025, 3, 1));
    EXPECT_EQ(names(catalog->majorShowers), "PER GEM ");
    // MJD 61100 is 1 March 2026, later than the nominal peak of GEM, so the order turns round. The
    // number and the date are changed together to keep them in agreement.
    catalog->majorShowers[0]->activityPeriods[0]->realPeakMjd = 61100;
    catalog->majorShowers[0]->activityPeriods[0]->realPeakDate = DateEphemeris::dateFromModifiedJulianDay(61100);
    catalog->sortShowersForMjd(mjdOf(2025, 3, 1));
    EXPECT_EQ(names(catalog->majorShowers), "GEM PER ");
}

// Archives a period before and after its peak is known. Before, the peak number is stored as 0 and
// the date is left out altogether.
TEST(MeteorShowerActivityPeriod, ArchiveRoundTrip) {
    MeteorShowerActivityPeriod p(platform::Date(1000), platform::Date(2000), 2025, 60900.25);
    auto fresh = platform::KeyedUnarchiver::unarchiverForReadingFromData(platform::KeyedArchiver::archivedDataWithRootObject(p));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->decodeDoubleForKey("meteor_real_peak_mjd"), 0.0);
    EXPECT_FALSE(fresh->containsValueForKey("meteor_real_peak_date"));

    // The numbers differ from one another for the most part, so a value stored or read under the
    // wrong key would show in the comparison.
    p.realPeakMjd = 60900.9;
    p.realPeakDate = platform::Date(1500);
    p.rateAtPeak = 55.5;
    p.meanMeteorRate = 12;
    p.powerEnergy = 1;
    p.moonPhaseAtPeak = 0.25;
    p.moonPhaseType = 7;
    p.isSupermoon = true;
    const auto coder = platform::KeyedUnarchiver::unarchiverForReadingFromData(
        platform::KeyedArchiver::archivedDataWithRootObject(p));
    const auto back = MeteorShowerActivityPeriod::createWithCoder(*coder);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 2025);
    EXPECT_EQ(back->startDate, platform::Date(1000));
    EXPECT_EQ(back->realPeakDate, platform::Date(1500));
    EXPECT_DOUBLE_EQ(back->rateAtPeak, 55.5);
    EXPECT_EQ(back->moonPhaseType, 7);
    EXPECT_TRUE(back->isSupermoon);
    EXPECT_EQ(MeteorShowerActivityPeriod::MaxEnergyMeteors, 50.0);
}

namespace {

// A period whose peak counts as found. Number and date agree, and the nominal peak equals the real
// one, so it passes hasSoundValues. Start and end are only in the right order; they have nothing
// to do with the peak or the year.
MeteorShowerActivityPeriod computed(std::int64_t year, double mjd) {
    MeteorShowerActivityPeriod p(platform::Date(0), platform::Date(86400), year, mjd);
    p.realPeakMjd = mjd;
    p.realPeakDate = DateEphemeris::dateFromModifiedJulianDay(mjd);
    return p;
}

// Each test starts without the file of the cache named "test", which is different from the
// planner's, so tests do not read each other's peaks.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::remove(cachePath()); }
    // The path is asked of a cache object, so it follows whatever naming the class uses. No place
    // is needed for that.
    static std::string cachePath() { return MeteorShowerCache::create(std::nullopt, "test")->localCacheFilePath(); }
    MeteorShowerPtr shower = MeteorShower::create(place(45, 7), item(140, 8));
};

}  // namespace

TEST_F(CacheTest, SavedPeaksComeBackForTheSamePlace) {
    {
        // The inner block ends the life of the cache that wrote, so what is found later comes from
        // the file.
        auto cache = MeteorShowerCache::create(place(45, 7), "test");
        EXPECT_EQ(cache->cacheName(), "test.cache");
        cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
        // A year without a usable night is an answer too: it has -4 and no date, and it is stored
        // so that it need not be searched again. This differs from 0, not computed, which is not
        // stored.
        auto noNight = computed(2026, 0);
        noNight.realPeakMjd = -4;
        noNight.realPeakDate.reset();
        cache->cacheMeteorShower(*shower, 2026, noNight);
        cache->cacheMeteorShower(*shower, 2027, MeteorShowerActivityPeriod(platform::Date(), platform::Date(), 2027, 1));
        EXPECT_EQ(cache->cachedYears(), (std::vector<std::int32_t>{2025, 2026}));  // not computed: not stored
        cache->save();
    }
    struct Case { double lat; bool kept; };
    // A degree of latitude is about 111.2 km, so the places lie 9 km and 12 km to the north. The
    // peaks are still used at 9 km and no longer at 12.
    for (const Case c : {Case{45 + 9.0 / 111.2, true}, Case{45 + 12.0 / 111.2, false}}) {
        auto cache = MeteorShowerCache::create(place(c.lat, 7), "test");
        auto p = cache->activityPeriodForMeteorShower(*shower, 2025);
        EXPECT_EQ(p != nullptr, c.kept) << c.lat;
        if (p) {
            EXPECT_DOUBLE_EQ(p->realPeakMjd, 60900.5);
            EXPECT_DOUBLE_EQ(cache->activityPeriodForMeteorShower(*shower, 2026)->realPeakMjd, -4);
        }
    }
    // Without a name the cache falls back to a default one; the ending is added in both cases.
    EXPECT_EQ(MeteorShowerCache::create(place(45, 7), std::nullopt)->cacheName(), "meteorPeaks.cache");
}

// A pass saves after each class of showers: with nothing new found, the file is not written again
// (the whole cache is archived at each write), whether the cache was filled here or read back.
TEST_F(CacheTest, ASaveWritesOnlyWhatChanged) {
    namespace fs = std::filesystem;
    // The file's time is set a day back after a save. Any later write would replace it with the
    // present time, so a difference shows that the file was written, however close together the
    // saves are.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    const auto written = [&] { return fs::last_write_time(cachePath()) != old; };
    auto cache = MeteorShowerCache::create(place(45, 7), "test");
    cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
    cache->save();
    ASSERT_TRUE(fs::exists(cachePath()));
    fs::last_write_time(cachePath(), old);
    cache->save();
    EXPECT_FALSE(written()) << "saved again with nothing new";
    // 5 km away is near enough to use the peaks, so this cache is filled from the file and has
    // nothing new of its own to save.
    auto reread = MeteorShowerCache::create(place(45 + 5.0 / 111.2, 7), "test");
    ASSERT_TRUE(reread->activityPeriodForMeteorShower(*shower, 2025));
    reread->save();
    EXPECT_FALSE(written()) << "saved what was just read";
    // One added year is a change, and the next save must write it.
    reread->cacheMeteorShower(*shower, 2026, computed(2026, 61265.5));
    reread->save();
    EXPECT_TRUE(written());
    fs::last_write_time(cachePath(), old);
    reread->setLocation(place(50, 7));  // far away: everything is forgotten
    // Forgetting is a change as well. Had the file been left alone, it would still hold the peaks
    // of the former place.
    reread->save();
    EXPECT_TRUE(written());
    EXPECT_FALSE(MeteorShowerCache::create(place(50, 7), "test")->activityPeriodForMeteorShower(*shower, 2026));
}

TEST_F(CacheTest, AFileOfAnotherZoneOrBrokenIsEmpty) {
    {
        auto cache = MeteorShowerCache::create(place(45, 7), "test");
        cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
        cache->save();
    }
    {
        // Lasts only for this block. The file was written in the zone in force before it, and in
        // another zone its peaks are not used.
        ScopedZone zone("Asia/Tokyo");
        EXPECT_TRUE(MeteorShowerCache::create(place(45, 7), "test")->cachedYears().empty());
    }
    // Back in the first zone the file is accepted again, so opening it from the other zone did not
    // delete or empty it.
    EXPECT_FALSE(MeteorShowerCache::create(place(45, 7), "test")->cachedYears().empty());

    // The file is replaced by text that is not a valid archive; opening the cache must give an
    // empty one.
    std::ofstream(cachePath(), std::ios::trunc) << "<plist>garbage";
    auto broken = MeteorShowerCache::create(place(45, 7), "test");
    EXPECT_TRUE(broken->cachedYears().empty());
    broken->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));  // still usable
    EXPECT_TRUE(broken->activityPeriodForMeteorShower(*shower, 2025));
}

// A peak read back with numbers the search cannot give ("∞ meteors/h", "Moon at peak: 1000 %")
// is left out, so that it is searched again; the sound peaks of the same file stay.
TEST_F(CacheTest, DamagedPeaksAreLeftOutAndSearchedAgain) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // A name for the trace and one change to a sound period, so that each run has a single thing
    // wrong.
    struct Case {
        const char* what;
        std::function<void(MeteorShowerActivityPeriod&)> damage;
    };
    // Some cases change two values so that only one rule is broken. A peak moved by 30 days takes
    // its date along and fails by its distance from the nominal peak, while the half-day case
    // moves the date alone and fails by the disagreement.
    const Case cases[] = {
        {"infinite rate", [=](auto& p) { p.rateAtPeak = inf; }},
        {"NaN mean rate", [=](auto& p) { p.meanMeteorRate = nan; }},
        {"negative rate", [](auto& p) { p.rateAtPeak = -3; }},
        {"moon lit 1000 %", [](auto& p) { p.moonPhaseAtPeak = 10; }},
        {"energy above the gauge", [](auto& p) { p.powerEnergy = 4; }},
        {"moon elevation 500°", [](auto& p) { p.moonPhaseMoonElevation = 500; }},
        {"no such phase", [](auto& p) { p.moonPhaseType = 42; }},
        {"NaN peak", [=](auto& p) { p.realPeakMjd = nan; }},
        {"peak a month off", [](auto& p) { p.realPeakMjd += 30; p.realPeakDate = DateEphemeris::dateFromModifiedJulianDay(p.realPeakMjd); }},
        {"peak without its date", [](auto& p) { p.realPeakDate.reset(); }},
        {"date apart from the peak", [](auto& p) { p.realPeakDate = DateEphemeris::dateFromModifiedJulianDay(p.realPeakMjd + 0.5); }},
        {"end before start", [](auto& p) { p.endDate = platform::Date(-86400); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture clears the file once for the whole test, so each case has to do it again or
        // it would find the file of the one before.
        std::filesystem::remove(cachePath());
        {
            auto cache = MeteorShowerCache::create(place(45, 7), "test");
            // A sound peak for another year goes into the same file, to show that the damaged one
            // does not take it down with it.
            cache->cacheMeteorShower(*shower, 2024, computed(2024, 60500.5));
            MeteorShowerActivityPeriod damaged = computed(2025, 60900.5);
            damaged.rateAtPeak = 80;
            damaged.moonPhaseAtPeak = 0.4;
            // Sound before the change and not after it: the refusal is then due to the damage of
            // this case and not to the period it started from.
            ASSERT_TRUE(damaged.hasSoundValues());
            c.damage(damaged);
            EXPECT_FALSE(damaged.hasSoundValues());
            cache->cacheMeteorShower(*shower, 2025, damaged);
            cache->save();
        }
        auto cache = MeteorShowerCache::create(place(45, 7), "test");
        // The damaged year is answered with null, just like a year never searched.
        EXPECT_FALSE(cache->activityPeriodForMeteorShower(*shower, 2025));
        ASSERT_TRUE(cache->activityPeriodForMeteorShower(*shower, 2024));
        EXPECT_DOUBLE_EQ(cache->activityPeriodForMeteorShower(*shower, 2024)->realPeakMjd, 60500.5);
    }
}

TEST_F(CacheTest, PlaceChangesAndLookups) {
    auto cache = MeteorShowerCache::create(place(45, 7), "test");
    cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
    cache->setLocation(place(45.05, 7));  // about 5.6 km
    EXPECT_TRUE(cache->activityPeriodForMeteorShower(*shower, 2025));
    cache->setLocation(std::nullopt);
    // The place is the original one again, yet the peaks are gone: having had no place in between
    // is enough to lose them.
    cache->setLocation(place(45, 7));
    EXPECT_FALSE(cache->activityPeriodForMeteorShower(*shower, 2025));

    // A present year without the shower answers none but counts as used.
    cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
    cache->cacheMeteorShower(*shower, 2024, computed(2024, 60500.5));
    // The years are listed from the most recently used to the least, and 2024 was stored last.
    EXPECT_EQ(cache->accessedYears(), (std::vector<std::int32_t>{2024, 2025}));
    EXPECT_FALSE(cache->activityPeriodForMeteorShowerId(99, 2025));
    // The question about an unknown shower gave null but still moved 2025 to the front.
    EXPECT_EQ(cache->accessedYears(), (std::vector<std::int32_t>{2025, 2024}));
    // Copies in and out: changing a period handed out changes nothing stored.
    cache->activityPeriodForMeteorShower(*shower, 2025)->realPeakMjd = 1;
    // The line above changed its own copy to 1; a second lookup must still give the stored
    // 60900.5.
    EXPECT_DOUBLE_EQ(cache->activityPeriodForMeteorShower(*shower, 2025)->realPeakMjd, 60900.5);
}

TEST_F(CacheTest, KeepsSevenYearsButNeverTheCurrentAndNext) {
    auto cache = MeteorShowerCache::create(place(45, 7), "test");
    // Fixes which year counts as current, so that the result does not change with the calendar of
    // the machine.
    cache->setCurrentYearOverride(2025);
    // Seven years fill the cache. They are stored in rising order, which leaves 2025 as the one
    // unused for longest, followed by 2026.
    for (std::int32_t y = 2025; y <= 2031; ++y) cache->cacheMeteorShower(*shower, y, computed(y, 60000 + y));
    EXPECT_EQ(cache->accessedYears(), (std::vector<std::int32_t>{2031, 2030, 2029, 2028, 2027, 2026, 2025}));
    cache->cacheMeteorShower(*shower, 2032, computed(2032, 62032));
    // The eighth year pushes one out. 2025 and 2026 would go first by use but are protected as the
    // current and the next year, so 2027 is the one dropped.
    EXPECT_EQ(cache->cachedYears(), (std::vector<std::int32_t>{2025, 2026, 2028, 2029, 2030, 2031, 2032}));
}

// A file written for another catalogue is not used; one without peaks at all is an empty,
// working cache.
TEST_F(CacheTest, AFileOfAnotherCatalogueIsEmpty) {
    {
        auto cache = MeteorShowerCache::create(place(45, 7), "test");
        cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
        cache->save();
    }
    const std::string saved = readFile(cachePath());
    // The checksum stands in the file as decimal digits, so it can be swapped in the text;
    // everything else in the file stays valid and only the catalogue no longer matches.
    const std::string checksum = std::to_string(MeteorShowerCache::catalogChecksum());
    std::string other = saved;
    other.replace(other.find(checksum), checksum.size(), "12345");
    std::ofstream(cachePath(), std::ios::trunc) << other;
    EXPECT_TRUE(MeteorShowerCache::create(place(45, 7), "test")->cachedYears().empty());

    std::string noActivity = saved;
    // The 19 is the length of "<key>activity</key>". Renaming the key leaves a well-formed file
    // that has a place but no entry for the peaks.
    noActivity.replace(noActivity.find("<key>activity</key>"), 19, "<key>unused</key>");
    std::ofstream(cachePath(), std::ios::trunc) << noActivity;
    auto cache = MeteorShowerCache::create(place(45, 7), "test");
    EXPECT_TRUE(cache->cachedYears().empty());
    ASSERT_TRUE(cache->cachedLocation());  // the place was read: a move of 0 m keeps the cache
    cache->cacheMeteorShower(*shower, 2025, computed(2025, 60900.5));
    EXPECT_TRUE(cache->activityPeriodForMeteorShower(*shower, 2025));
}

// The caches folder is the user's: a pipe where the peaks' cache goes leaves an empty cache, at once.
TEST_F(CacheTest, APipeInPlaceOfTheCacheLeavesItEmpty) {
    // Opening a named pipe for reading normally waits until someone opens it for writing, and
    // nobody does here, so a cache that simply opened its path would hang.
    ASSERT_TRUE(testsupport::makePipe(cachePath()));
    std::shared_ptr<MeteorShowerCache> cache;
    // Creating the cache runs inside the helper, which tells whether it finished without waiting
    // on the pipe. The result is kept outside the lambda for the checks below.
    EXPECT_TRUE(testsupport::endsWithoutWaitingOn(cachePath(), [&] { cache = MeteorShowerCache::create(place(45, 7), "test"); }));
    ASSERT_TRUE(cache);
    EXPECT_TRUE(cache->cachedYears().empty());
    // Takes the pipe away, as anything else that opened this path would meet it.
    std::filesystem::remove(cachePath());
}
