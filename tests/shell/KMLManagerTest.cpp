// The KMZ exchange format end to end: what each export road writes (read back by us and by
// ogrinfo), what an import makes of our archives, of other tools' files and of hostile ones.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include <minizip/zip.h>
#include <sqlite3.h>

#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreError.h"
#include "platform/graphics/Image.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Database.h"
#include "shell/KMLManager.h"
#include "shell/backup/BackupViewController.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "tests/support/NumberedNames.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(SKYVELA_TEST_DATA_DIR);

platform::Data kmlJpegOf(const platform::Color& color) { return platform::Image::imageWithColor(color)->jpegData(0.9); }

struct Entry {
    std::string name;
    std::string data;
};

std::vector<Entry> entriesOf(const platform::Data& bytes, const fs::path& scratch) {
    {
        std::ofstream out(scratch, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<Entry> out;
    auto zip = platform::ZipReader::open(scratch.string());
    if (!zip) return out;
    for (const auto& e : zip->entries()) {
        auto data = zip->read(e.name);
        out.push_back({e.name, data ? std::string(data->begin(), data->end()) : std::string()});
    }
    return out;
}

std::vector<std::string> namesOf(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

// ogrinfo's reading of the archive's KML: the features' names over every layer; none when
// ogrinfo is not installed or fails.
std::optional<std::vector<std::string>> ogrNames(const fs::path& kmz, const std::string& kmlEntry) {
    const std::string ogrinfo = SKYVELA_OGRINFO;
    if (ogrinfo.empty() || !fs::exists(ogrinfo)) return std::nullopt;
    const std::string command = ogrinfo + " -ro -al '/vsizip/" + kmz.string() + "/" + kmlEntry + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    std::vector<std::string> names;
    std::size_t features = 0;
    std::size_t at = 0;
    while (at < output.size()) {
        const std::size_t end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        if (line.rfind("OGRFeature(", 0) == 0) ++features;
        const std::string key = "  Name (String) = ";
        if (line.rfind(key, 0) == 0) names.push_back(line.substr(key.size()));
    }
    if (features != names.size()) names.push_back(testsupport::numbered("<", features).append(" features>"));
    return names;
}

// A hand-made archive: stored or deflated entries with what their headers claim.
struct RawEntry {
    RawEntry(std::string n, std::string d, bool deflated = false, std::optional<std::uint32_t> declared = std::nullopt,
             std::optional<std::uint32_t> checksum = std::nullopt, std::optional<std::size_t> same = std::nullopt)
        : name(std::move(n)), data(std::move(d)), deflate(deflated), declaredSize(declared), crc(checksum), sameDataAs(same) {}
    std::string name;
    std::string data;
    bool deflate = false;
    std::optional<std::uint32_t> declaredSize;
    std::optional<std::uint32_t> crc;
    std::optional<std::size_t> sameDataAs;  // the central entry points at an earlier entry's header
};

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

std::string rawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string rawZip(const std::vector<RawEntry>& entries) {
    std::string file, central;
    std::vector<std::uint32_t> offsets;
    for (const auto& e : entries) {
        const std::string packed = e.deflate ? rawDeflate(e.data) : e.data;
        const auto crc = e.crc.value_or(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size()))));
        const auto size = e.declaredSize.value_or(static_cast<std::uint32_t>(e.data.size()));
        const auto offset = e.sameDataAs ? offsets[*e.sameDataAs] : static_cast<std::uint32_t>(file.size());
        offsets.push_back(offset);
        if (!e.sameDataAs) {
            put32(file, 0x04034b50), put16(file, 20), put16(file, 0), put16(file, e.deflate ? 8 : 0), put16(file, 0),
                put16(file, 0x21), put32(file, crc), put32(file, static_cast<std::uint32_t>(packed.size())), put32(file, size),
                put16(file, static_cast<std::uint32_t>(e.name.size())), put16(file, 0);
            file += e.name + packed;
        }
        put32(central, 0x02014b50), put16(central, 20), put16(central, 20), put16(central, 0), put16(central, e.deflate ? 8 : 0),
            put16(central, 0), put16(central, 0x21), put32(central, crc), put32(central, static_cast<std::uint32_t>(packed.size())),
            put32(central, size), put16(central, static_cast<std::uint32_t>(e.name.size())), put16(central, 0), put16(central, 0),
            put16(central, 0), put16(central, 0), put32(central, 0), put32(central, offset);
        central += e.name;
    }
    const auto cdOffset = static_cast<std::uint32_t>(file.size());
    file += central;
    put32(file, 0x06054b50), put16(file, 0), put16(file, 0), put16(file, static_cast<std::uint32_t>(entries.size())),
        put16(file, static_cast<std::uint32_t>(entries.size())), put32(file, static_cast<std::uint32_t>(central.size())),
        put32(file, cdOffset), put16(file, 0);
    return file;
}

std::string pointKml(const std::string& name, double lon, double lat, const std::string& extra = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Placemark><name>" +
           name + "</name>" + extra + "<Point><coordinates>" + std::to_string(lon) + "," + std::to_string(lat) +
           "</coordinates></Point></Placemark></Document></kml>";
}

class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(SKYVELA_TEST_TMP_DIR) / "exchange";
        fs::remove_all(dir);
        fs::create_directories(dir);
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                         database->staticManagedObjectContext());
    }
    void TearDown() override {
        database.reset();
        fs::remove_all(dir);
    }
    platform::ManagedObjectContext& user() { return *database->managedObjectContext(); }
    std::shared_ptr<CustomPoi> poi(const std::string& name, double lat, double lon, std::optional<std::int64_t> cid = 4) {
        auto p = user().insertNewObject<CustomPoi>();
        p->setName(name);
        p->setLatitude(lat);
        p->setLongitude(lon);
        p->setCid(cid);
        return p;
    }
    template <class Image, class Owner>
    std::shared_ptr<Image> addPhoto(Owner& owner, const platform::Color& color, double date, const char* type = kUTTypeImage) {
        auto photo = user().insertNewObject<Image>();
        photo->setImage(kmlJpegOf(color));
        photo->setMediaType(std::string(type));
        photo->setDate(platform::Date(date));
        owner.addNewImage(photo);
        return photo;
    }
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path write(const std::string& name, const platform::Data& bytes) {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }
    struct Result {
        std::shared_ptr<platform::ManagedObject> last;
        platform::Error error;
        std::uint64_t count = 999;
    };
    Result import(const fs::path& path) {
        Result r;
        r.last = KMLManager().handleDocumentOpenURL(path.string(), *contexts, &r.error, &r.count);
        return r;
    }
    std::size_t count(const std::string& entity) { return user().countForFetchRequest(platform::FetchRequest(entity)); }
    std::vector<std::shared_ptr<CustomPoi>> pointsNamed(const std::string& name) {
        auto request = CustomPoi::fetchRequest();
        request.setPredicate(platform::Predicate::comparison("name", platform::ComparisonOperator::Equal, platform::PredicateOperand(name)));
        return user().fetch<CustomPoi>(request);
    }
    // The export's entries, and ogrinfo's names for its KML (checked against ours).
    std::vector<Entry> exported(const std::optional<platform::Data>& bytes, const std::string& kmlEntry,
                                const std::vector<std::string>& names) {
        EXPECT_TRUE(bytes);
        if (!bytes) return {};
        const fs::path file = dir / testsupport::numbered("export-", ++exports).append(".kmz");
        auto entries = entriesOf(*bytes, file);
        EXPECT_FALSE(entries.empty());
        if (!entries.empty()) {
            EXPECT_EQ(entries.back().name, kmlEntry);
        }
        if (const auto ogr = ogrNames(file, kmlEntry))
            EXPECT_EQ(*ogr, names) << "ogrinfo reads one feature per placemark, named as ours";
        else if (std::string(SKYVELA_OGRINFO).empty())
            std::cerr << "[ note ] ogrinfo is not installed here: the export is not read by GDAL (scripts/setup installs gdal-bin)\n";
        else
            ADD_FAILURE() << "ogrinfo cannot read " << file;
        return entries;
    }

    fs::path dir;
    std::unique_ptr<Database> database;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    int exports = 0;
};

}  // namespace

TEST_F(Exchange, OnePointArchivesUserAndPredefined) {
    // A user point without photos, photos asked for: only "poi.kml", no "images".
    auto hut = poi("Hut & lake", 45.5, -3.25);
    hut->setNotes(std::string("Sunrise"));
    hut->setCategory(PoiCategory::poiCategoryWithCid(4, *database->staticManagedObjectContext()));
    auto entries = exported(KMLManager().kmlForPOI(AbstractPoi(hut), true), "poi.kml", {"Hut & lake"});
    ASSERT_EQ(namesOf(entries), std::vector<std::string>{"poi.kml"});
    const std::string& kml = entries[0].data;
    EXPECT_NE(kml.find("\t\t\t<name><![CDATA[Hut & lake]]></name>\r\n"), std::string::npos) << kml;
    EXPECT_NE(kml.find("<coordinates>-3.25000000000000,45.50000000000000,0.000000</coordinates>"), std::string::npos);
    auto doc = platform::KMLDocument::parse(kml);
    ASSERT_TRUE(doc);
    const auto& p = doc->placemarks.at(0);
    EXPECT_EQ(p.description, "Sunrise");
    EXPECT_EQ(p.extendedDataValueForName("cid"), "4");
    EXPECT_EQ(p.extendedDataValueForName(common("poi_category")), platform::localizedString("other", "PoiCategories"));
    EXPECT_FALSE(p.hasExtendedDataWithName("images"));

    // A predefined point: its link is the description; never photos.
    auto request = Poi::fetchRequest();
    request.setFetchLimit(1);
    auto shipped = database->staticManagedObjectContext()->fetch<Poi>(request);
    ASSERT_EQ(shipped.size(), 1u);
    entries = exported(KMLManager().kmlForPOI(AbstractPoi(shipped[0]), true), "poi.kml", {*shipped[0]->name()});
    ASSERT_EQ(entries.size(), 1u);
    doc = platform::KMLDocument::parse(entries[0].data);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->placemarks.at(0).description, shipped[0]->link());
    EXPECT_EQ(doc->placemarks.at(0).extendedDataValueForName("cid"), std::to_string(shipped[0]->category()->cid()));

    // No temporary archive is left behind, and none has the old fixed names.
    for (const auto& f : fs::directory_iterator(platform::ContainerPaths::temporaryDirectory())) {
        const std::string name = f.path().filename().string();
        EXPECT_TRUE(name.rfind("archive-", 0) != 0 && name != "poi.zip" && name != "plan.zip") << "left behind: " << name;
    }
}

TEST_F(Exchange, SeveralPointsNumberTheirPhotosAndLeaveMoviesOut) {
    auto a = poi("A", 1, 2);
    auto b = poi("B", 3, 4);
    auto c = poi("C", 5, 6);
    auto d = poi("D", 7, 8);
    addPhoto<CustomPoiImage>(*b, platform::Color(0, 0, 1, 1), 100);  // older: photo 2
    addPhoto<CustomPoiImage>(*b, platform::Color(1, 0, 0, 1), 200);  // newest: photo 1
    addPhoto<CustomPoiImage>(*d, platform::Color(0, 1, 0, 1), 100);
    addPhoto<CustomPoiImage>(*d, platform::Color(0, 1, 0, 1), 150, kUTTypeMovie);
    addPhoto<CustomPoiImage>(*d, platform::Color(0, 1, 0, 1), 50);
    std::vector<std::shared_ptr<AbstractPoi>> all;
    for (const auto& p : {a, b, c, d}) all.push_back(AbstractPoi::initWithPoi(p));
    const auto entries = exported(KMLManager().kmlForPOIs(all, true), "plan.kml", {"A", "B", "C", "D"});
    // D's newest item is the movie: left out, its number 1 taken.
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"photo002-001.jpg", "photo002-002.jpg", "photo004-002.jpg",
                                                          "photo004-003.jpg", "plan.kml"}));
    ASSERT_EQ(entries.size(), 5u);
    auto newest = platform::Image::fromData(platform::Data(entries[0].data.begin(), entries[0].data.end()));
    ASSERT_TRUE(newest);
    EXPECT_GT(newest->colorAt({0, 0}).red(), 0.8) << "photo 1 is the newest";
    const auto stored = kmlJpegOf(platform::Color(1, 0, 0, 1));
    EXPECT_NE(entries[0].data, std::string(stored.begin(), stored.end())) << "sharing re-encodes";
    const auto doc = platform::KMLDocument::parse(entries.back().data);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->placemarks[1].extendedDataValueForName("images"), "<img src='photo002-001.jpg' /><img src='photo002-002.jpg' />");
    EXPECT_EQ(doc->placemarks[3].extendedDataValueForName("images"), "<img src='photo004-002.jpg' /><img src='photo004-003.jpg' />");
    EXPECT_FALSE(doc->placemarks[0].hasExtendedDataWithName("images"));

    // An empty list: only "plan.kml", an empty Document.
    const auto empty = exported(KMLManager().kmlForPOIs({}, true), "plan.kml", {});
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(platform::KMLDocument::parse(empty[0].data)->placemarks.size(), 0u);
}

TEST_F(Exchange, APlanWithPhotosListsThemAfterItsOwnData) {
    auto plan = user().insertNewObject<Planning>();
    plan->setName(std::string("Moonrise"));
    plan->setLatitude(46.5);
    plan->setLongitude(7.9);
    plan->setDate(platform::Date(5000));
    addPhoto<PlanningImage>(*plan, platform::Color(1, 0, 0, 1), 10);
    addPhoto<PlanningImage>(*plan, platform::Color(0, 0, 1, 1), 20);
    const auto entries = exported(KMLManager().kmlForPlan(*plan, true), "plan.kml", {"Moonrise"});
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"photo001.jpg", "photo002.jpg", "plan.kml"}));
    const auto doc = platform::KMLDocument::parse(entries.back().data);
    ASSERT_TRUE(doc);
    const auto& data = doc->placemarks.at(0).extendedData;
    ASSERT_GE(data.size(), 2u);
    EXPECT_EQ(data.front().name, "date");
    EXPECT_EQ(data.back().name, "images");
    const auto none = exported(KMLManager().kmlForPlans({plan}, false), "plan.kml", {"Moonrise"});
    EXPECT_EQ(none.size(), 1u);
}

TEST_F(Exchange, AnArchiveThatCannotBeWrittenIsAnError) {
    const fs::path tmp = platform::ContainerPaths::temporaryDirectory();
    fs::remove_all(tmp);
    std::ofstream(tmp) << "in the way";
    platform::Error error;
    EXPECT_FALSE(KMLManager().kmlForPOI(AbstractPoi(poi("X", 1, 1)), false, &error));
    EXPECT_FALSE(error.localizedDescription.empty());
    fs::remove(tmp);
}

TEST_F(Exchange, OurArchivesComeBackOnceWithTheirPhotosInOrder) {
    auto b = poi("B", 46.5, 100.123456);
    addPhoto<CustomPoiImage>(*b, platform::Color(0, 0, 1, 1), 100);
    addPhoto<CustomPoiImage>(*b, platform::Color(1, 0, 0, 1), 200);
    auto c = poi("C & D", 10, 20, 999);  // a category no one has
    ASSERT_TRUE(user().save());
    const auto bytes = KMLManager().kmlForPOIs({AbstractPoi::initWithPoi(b), AbstractPoi::initWithPoi(c)}, true);
    ASSERT_TRUE(bytes);

    // Into a fresh store: both points, the photos newest first again, coordinates as stored.
    database.reset();
    SetUp();
    const fs::path file = write("Points.KMZ", *bytes);  // the extension in capitals
    auto r = import(file);
    ASSERT_EQ(r.error.code, 0) << r.error.localizedDescription;
    EXPECT_EQ(r.count, 2u);
    ASSERT_TRUE(std::dynamic_pointer_cast<CustomPoi>(r.last));
    EXPECT_EQ(std::dynamic_pointer_cast<CustomPoi>(r.last)->name(), "C & D");
    auto back = pointsNamed("B");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->longitude(), 100.12345886230469);
    EXPECT_EQ(back[0]->cid(), 4);
    EXPECT_EQ(pointsNamed("C & D").at(0)->cid(), 4) << "an unknown category becomes \"other\"";
    const auto photos = KMLManager::sortedImages(*back[0]);
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_GT(platform::Image::fromData(*photos[0]->image())->colorAt({0, 0}).red(), 0.8);

    // Again: every point is there (compared as stored), nothing new, no error.
    r = import(file);
    EXPECT_EQ(r.error.code, 0);
    EXPECT_EQ(r.count, 0u);
    EXPECT_FALSE(r.last);
    EXPECT_EQ(count("CustomPoi"), 2u);
    // A photo gone from the stored point: the point comes again with all its photos.
    user().deleteObject(photos[1]);
    ASSERT_TRUE(user().save());
    r = import(file);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(pointsNamed("B").size(), 2u);
    EXPECT_EQ(count("CustomPoiImage"), 3u);
}

// Our own exports and backups read back over the store they came from add nothing, at any
// latitude and longitude (single precision is coarser than the duplicate test beyond 64 degrees);
// nor does another program's file imported a second time.
TEST_F(Exchange, PointsComeBackOnceAtEveryMagnitude) {
    const struct {
        const char* name;
        double lat, lon;
    } places[] = {
        {"Zermatt", 46.0207123456789, 7.7491234567891},     {"Tokyo", 35.6895123456789, 139.6917456789123},
        {"Sydney", -33.8567844012345, 151.2152967098765},   {"Grand Canyon", 36.1069652345678, -112.1129972345678},
        {"Fairbanks", 64.8377789012345, -147.7163912345678}, {"Svalbard", 78.2231722345678, 15.6267194567891},
        {"Lake", 7.0000001234567, 100.1234567890123},       {"Ross", -77.8463123456789, 166.6682123456789},
    };
    std::vector<std::shared_ptr<AbstractPoi>> all;
    std::string theirs = "<kml><Document>";
    for (const auto& p : places) {
        all.push_back(AbstractPoi::initWithPoi(poi(p.name, p.lat, p.lon)));
        char coordinates[64];
        std::snprintf(coordinates, sizeof coordinates, "%.6f,%.6f", p.lon, p.lat);
        theirs += std::string("<Placemark><name>") + p.name + " (theirs)</name><Point><coordinates>" + coordinates +
                  "</coordinates></Point></Placemark>";
    }
    theirs += "</Document></kml>";
    ASSERT_TRUE(user().save());
    const auto bytes = KMLManager().kmlForPOIs(all, true);
    ASSERT_TRUE(bytes);
    const fs::path ours = write("ours.kmz", *bytes);
    auto r = import(ours);
    ASSERT_EQ(r.error.code, 0) << r.error.localizedDescription;
    EXPECT_EQ(r.count, 0u) << "every point is there already";
    EXPECT_EQ(count("CustomPoi"), std::size(places));

    const fs::path other = write("theirs.kml", theirs);
    EXPECT_EQ(import(other).count, std::size(places));
    EXPECT_EQ(import(other).count, 0u) << "imported once, never twice";
    // What was imported goes out and comes back once again.
    std::vector<std::shared_ptr<AbstractPoi>> imported;
    for (const auto& p : places)
        for (const auto& point : pointsNamed(std::string(p.name) + " (theirs)")) imported.push_back(AbstractPoi::initWithPoi(point));
    ASSERT_EQ(imported.size(), std::size(places));
    const auto again = KMLManager().kmlForPOIs(imported, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(import(write("again.kmz", *again)).count, 0u);
    EXPECT_EQ(count("CustomPoi"), 2 * std::size(places));
}

TEST_F(Exchange, PlacemarksOfEveryKind) {
    struct Case {
        const char* what;
        std::string kml;
        long error;
        std::uint64_t count;
    };
    const std::string date = "<ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data></ExtendedData>";
    const std::string badDate = "<ExtendedData><Data name=\"date\"><value>tomorrow</value></Data></ExtendedData>";
    const std::string photos = "<ExtendedData><Data name=\"images\"><value>&lt;img src='photo001.jpg' /&gt;</value></Data></ExtendedData>";
    const std::vector<Case> cases = {
        {"a plan", pointKml("Plan", 7.7, 46.5, date), 0, 1},
        {"a plan whose date does not read", pointKml("Plan", 7.7, 46.5, badDate), 0, 0},
        {"a plain KML listing photos", pointKml("Photos", 7.7, 46.5, photos), 0, 1},
        {"a line only", "<kml><Placemark><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark></kml>", 0, 0},
        {"no placemark", "<kml><Document><name>Empty</name></Document></kml>", 201, 999},
        {"not XML", "hello <", 200, 999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = import(write("case.kml", c.kml));
        EXPECT_EQ(r.error.code, c.error);
        EXPECT_EQ(r.count, c.count);
        if (c.error) {
            EXPECT_EQ(r.error.domain, "skyvela");
            // A file that does not read says so first, then why.
            EXPECT_EQ(r.error.localizedDescription.rfind(common(c.error == 200 ? "kml_parse_error" : "kml_import_no_rows"), 0), 0u)
                << r.error.localizedDescription;
        }
    }
    EXPECT_EQ(count("Planning"), 1u);
    EXPECT_EQ(count("CustomPoiImage"), 0u);
    // The same plan again is a duplicate.
    EXPECT_EQ(import(write("again.kml", pointKml("Plan", 7.7, 46.5, date))).count, 0u);
    // Names and notes: character references decoded.
    import(write("named.kml", pointKml("Caf&amp;eacute;", 1, 1, "<description>a &amp;lt; b</description>")));
    ASSERT_EQ(pointsNamed("Caf\xC3\xA9").size(), 1u);
    EXPECT_EQ(pointsNamed("Caf\xC3\xA9")[0]->notes(), "a < b");
}

TEST_F(Exchange, OtherToolsFilesReadRight) {
    std::string utf16 = "\xFF\xFE";
    for (const char ch : pointKml("Wide", 2, 3)) utf16 += std::string{ch, '\0'};
    const auto photo = kmlJpegOf(platform::Color(1, 0, 0, 1));
    // A KMZ with its photos under files/ before the document (and a second KML later).
    auto zip = platform::ZipWriter::createAtPath((dir / "files-first.kmz").string());
    zip->addEntry("files/view.jpg", photo);
    zip->addEntry("doc.kml", pointKml("Zipped", 4, 5,
                                      "<description><![CDATA[<img src=\"files/view.jpg\" width=\"320\"><br/>View "
                                      "north]]></description><ExtendedData><Data name=\"images\"><value>&lt;IMG SRC=\"files/view.jpg'/&gt;"
                                      "&lt;img src='files/missing.jpg' /&gt;</value></Data></ExtendedData>"));
    zip->addEntry("other.kml", pointKml("Not read", 4, 5));
    ASSERT_TRUE(zip->close());
    struct Case {
        fs::path file;
        std::vector<std::string> names;  // of the points made, in order
        long error;
    };
    const std::vector<Case> cases = {
        {kData / "exchange/styled-folders.kml", {"Hut & lake", "Ridge", "Last"}, 0},
        {kData / "exchange/root-placemark-2.0.kml", {"Old summit"}, 0},
        {kData / "exchange/schema-data.kml", {"Lighthouse"}, 0},
        {kData / "exchange/latin1.kml", {"Caf\xC3\xA9 du Lac"}, 0},
        {write("utf16.kml", utf16), {"Wide"}, 0},
        {dir / "files-first.kmz", {"Zipped"}, 0},
        {kData / "exchange/waypoints-1.0.gpx", {"Viewpoint \xE2\x80\x93 east"}, 0},
        {kData / "exchange/waypoints-1.1.gpx", {common("poi")}, 0},
        {kData / "exchange/track-only.gpx", {}, 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const std::size_t before = count("CustomPoi");
        const auto r = import(c.file);
        ASSERT_EQ(r.error.code, c.error) << r.error.localizedDescription;
        if (c.error) {
            EXPECT_EQ(r.error.localizedDescription, common("gpx_import_no_rows"));
            continue;
        }
        EXPECT_EQ(r.count, c.names.size());
        auto request = CustomPoi::fetchRequest();
        auto all = user().fetch<CustomPoi>(request);
        EXPECT_EQ(all.size(), before + c.names.size());
        for (const auto& name : c.names) EXPECT_EQ(pointsNamed(name).size(), 1u) << name;
        ASSERT_TRUE(std::dynamic_pointer_cast<CustomPoi>(r.last));
        EXPECT_EQ(std::dynamic_pointer_cast<CustomPoi>(r.last)->name(), c.names.back());
    }
    const auto hut = pointsNamed("Hut & lake").at(0);
    EXPECT_EQ(hut->notes(), "Sunrise over the lake") << "a description's text, not its HTML";
    EXPECT_EQ(pointsNamed("Zipped").at(0)->notes(), "View north");
    EXPECT_EQ(hut->latitude(), static_cast<double>(46.5475f));
    EXPECT_EQ(pointsNamed("Zipped").at(0)->poiImages().size(), 1u) << "the photo found by its listed name, quotes mixed";
    EXPECT_EQ(pointsNamed(common("poi")).at(0)->notes(), "Low tide only");
}

// A desktop globe's KMZ shows its photos in the descriptions only (no "images" listing): the
// pictures the archive holds come in as photos, the description as its text; a picture on the
// web, one the archive lacks or one that is listed too adds nothing; the file read again adds
// no second copy.
TEST_F(Exchange, PhotosADescriptionShowsComeInAsPhotos) {
    const auto red = kmlJpegOf(platform::Color(1, 0, 0, 1));
    const auto blue = kmlJpegOf(platform::Color(0, 0, 1, 1));
    const auto placemark = [](const std::string& name, const std::string& description, const std::string& extra = "") {
        return "<Placemark><name>" + name + "</name><description><![CDATA[" + description + "]]></description>" + extra +
               "<Point><coordinates>139.6917,35.6895</coordinates></Point></Placemark>";
    };
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><Folder>" +
        placemark("Two photos", "<IMG SRC='files/hut.jpg' width=\"400\"/><br/>Hut<img alt=\"a > b\" src=\"files/lake.jpg\">") +
        placemark("Web and missing", "<img src=\"https://example.org/view.jpg\"><img src=\"files/gone.jpg\"><p>Nothing here</p>") +
        placemark("Listed too", "<img src=\"files/hut.jpg\">Listed",
                  "<ExtendedData><Data name=\"images\"><value>&lt;img src='files/hut.jpg' /&gt;</value></Data></ExtendedData>") +
        placemark("Script", "<script src=\"files/hut.jpg\"></script>Not a picture element") + "</Folder></Document></kml>";
    auto zip = platform::ZipWriter::createAtPath((dir / "globe.kmz").string());
    zip->addEntry("doc.kml", document);
    zip->addEntry("files/hut.jpg", red);
    zip->addEntry("files/lake.jpg", blue);
    ASSERT_TRUE(zip->close());

    const auto r = import(dir / "globe.kmz");
    ASSERT_EQ(r.error.code, 0) << r.error.localizedDescription;
    EXPECT_EQ(r.count, 4u);
    const struct {
        const char* name;
        const char* notes;
        std::size_t photos;
    } expected[] = {
        {"Two photos", "Hut", 2},
        {"Web and missing", "Nothing here", 0},
        {"Listed too", "Listed", 1},
        {"Script", nullptr, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const auto points = pointsNamed(e.name);
        ASSERT_EQ(points.size(), 1u);
        if (e.notes) {
            EXPECT_EQ(points[0]->notes(), e.notes);
        }
        EXPECT_EQ(points[0]->poiImages().size(), e.photos);
    }
    const auto two = pointsNamed("Two photos").at(0)->poiImages();
    ASSERT_EQ(two.size(), 2u);
    const auto first = two[0]->image(), second = two[1]->image();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE((*first == red && *second == blue) || (*first == blue && *second == red)) << "the hut's photo and the lake's";

    const auto again = import(dir / "globe.kmz");
    ASSERT_EQ(again.error.code, 0) << again.error.localizedDescription;
    EXPECT_EQ(again.count, 0u) << "every point is there already, with its photos";
    EXPECT_EQ(count("CustomPoi"), 4u);
    EXPECT_EQ(count("CustomPoiImage"), 3u);
}

TEST_F(Exchange, HostileFilesAreAClearErrorAndStoreNothing) {
    poi("Kept", 1, 1);
    ASSERT_TRUE(user().save());
    const std::string kml = pointKml("Inside", 7, 46);
    const std::string listed = pointKml("Inside", 7, 46, "<ExtendedData><Data name=\"images\"><value>&lt;img src='photo001.jpg' /&gt;"
                                                         "</value></Data></ExtendedData>");
    std::string good = rawZip({{"doc.kml", kml, true}});
    std::string zeros;  // 1 GiB of zeros, deflated (about 1 MB)
    std::uint32_t zerosCrc = 0;
    {
        z_stream z{};
        deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE);
        const std::string mib(1u << 20, '\0');
        std::string out(1u << 20, '\0');
        for (int i = 0; i < 1024; ++i) {
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mib.data()));
            z.avail_in = static_cast<uInt>(mib.size());
            zerosCrc = static_cast<std::uint32_t>(crc32(zerosCrc, z.next_in, z.avail_in));
            do {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, i == 1023 ? Z_FINISH : Z_NO_FLUSH);
                zeros.append(out.data(), out.size() - z.avail_out);
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
    }
    auto bomb = [&](const std::string& name, const std::string& document) {
        // The deflated zeros as the first entry's data, with the header's true sizes.
        std::string local;
        put32(local, 0x04034b50), put16(local, 20), put16(local, 0), put16(local, 8), put16(local, 0), put16(local, 0x21),
            put32(local, zerosCrc), put32(local, static_cast<std::uint32_t>(zeros.size())), put32(local, 1u << 30),
            put16(local, static_cast<std::uint32_t>(name.size())), put16(local, 0);
        local += name + zeros;
        std::string central;
        const std::string packedDoc = rawDeflate(document);
        const auto docCrc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(document.data()),
                                                             static_cast<uInt>(document.size())));
        std::string docLocal;
        put32(docLocal, 0x04034b50), put16(docLocal, 20), put16(docLocal, 0), put16(docLocal, 8), put16(docLocal, 0),
            put16(docLocal, 0x21), put32(docLocal, docCrc), put32(docLocal, static_cast<std::uint32_t>(packedDoc.size())),
            put32(docLocal, static_cast<std::uint32_t>(document.size())), put16(docLocal, 7), put16(docLocal, 0);
        docLocal += "doc.kml" + packedDoc;
        auto centralEntry = [&](const std::string& n, std::uint32_t crc, std::uint32_t packed, std::uint32_t size, std::uint32_t offset) {
            put32(central, 0x02014b50), put16(central, 20), put16(central, 20), put16(central, 0), put16(central, 8),
                put16(central, 0), put16(central, 0x21), put32(central, crc), put32(central, packed), put32(central, size),
                put16(central, static_cast<std::uint32_t>(n.size())), put16(central, 0), put16(central, 0), put16(central, 0),
                put16(central, 0), put32(central, 0), put32(central, offset);
            central += n;
        };
        centralEntry(name, zerosCrc, static_cast<std::uint32_t>(zeros.size()), 1u << 30, 0);
        centralEntry("doc.kml", docCrc, static_cast<std::uint32_t>(packedDoc.size()), static_cast<std::uint32_t>(document.size()),
                     static_cast<std::uint32_t>(local.size()));
        std::string whole = local + docLocal;
        const auto cd = static_cast<std::uint32_t>(whole.size());
        whole += central;
        put32(whole, 0x06054b50), put16(whole, 0), put16(whole, 0), put16(whole, 2), put16(whole, 2),
            put32(whole, static_cast<std::uint32_t>(central.size())), put32(whole, cd), put16(whole, 0);
        return whole;
    };
    struct Case {
        const char* what;
        fs::path file;
        const char* reason;  // part of the reason logged, so each case fails for its own fault
    };
    std::vector<Case> cases = {
        {"not XML", write("not-xml.kml", std::string("\x89PNG not at all")), "not XML"},
        {"DOCTYPE with entities", write("entities.kml", "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY a \"aaaaaaaaaa\">"
                                                        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>" + pointKml("&b;", 1, 1).substr(38)), "document type"},
        {"a KML over 32 MiB", write("big.kml", kml.substr(0, 60) + std::string(33u << 20, ' ') + kml.substr(60)), "32 MiB"},
        {"no .kml entry", write("nokml.kmz", rawZip({{"doc.txt", kml, true}})), "no KML document"},
        {"a size that lies", write("lies.kmz", rawZip({{"doc.kml", kml, true, 40u}})), "damaged"},
        {"1 GiB of zeros as the document", write("zeros.kmz", bomb("a.kml", kml)), "KML document is larger than 32 MiB"},
        {"1 GiB of zeros as a photo", write("zeros-photo.kmz", bomb("photo001.jpg", listed)), "times its packed size"},
        {"overlapping entries", write("overlap.kmz", rawZip({{"photo001.jpg", kml, true}, {"12345678.kml", kml, true, std::nullopt,
                                                                                        std::nullopt, 0u}})), "overlap"},
        {"truncated", write("truncated.kmz", good.substr(0, good.size() * 2 / 3)), "not a ZIP"},
        {"bad CRC", write("crc.kmz", rawZip({{"doc.kml", kml, false, std::nullopt, 0x12345678u}})), "checksum"},
        {"a damaged listed photo", write("photo-crc.kmz", rawZip({{"photo001.jpg", "not really", false, std::nullopt, 1u},
                                                                 {"doc.kml", listed, true}})), "photo001.jpg is damaged"},
        {"a .kml that is a broken archive", write("broken.kml", good.substr(0, 40)), "not XML"},
    };
    {
        // 100,000 entries (minizip writes the large-count end record).
        const fs::path many = dir / "many.kmz";
        zipFile zf = zipOpen64(many.c_str(), APPEND_STATUS_CREATE);
        ASSERT_TRUE(zf);
        zip_fileinfo info{};
        for (int i = 0; i < 100000; ++i) {
            const std::string name = i == 0 ? "doc.kml" : std::to_string(i);
            zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0);
            if (i == 0) zipWriteInFileInZip(zf, kml.data(), static_cast<unsigned>(kml.size()));
            zipCloseFileInZip(zf);
        }
        zipClose(zf, nullptr);
        cases.push_back({"100,000 entries", many, "entries"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto contents = KMLManager::readDocumentAtURL(c.file.string());
        EXPECT_NE(contents.reason.find(c.reason), std::string::npos) << contents.reason;
        const auto r = import(c.file);
        EXPECT_EQ(r.error.domain, "skyvela");
        EXPECT_EQ(r.error.code, 200);
        // The user is told why (a file over the budget, a damaged photo, ...), not only that it failed.
        EXPECT_EQ(r.error.localizedDescription, common("kml_parse_error") + "\n\n" + contents.reason);
        EXPECT_EQ(r.count, 999u) << "no count is written";
        EXPECT_FALSE(r.last);
        EXPECT_EQ(count("CustomPoi"), 1u);
        EXPECT_EQ(count("CustomPoiImage"), 0u);
        EXPECT_EQ(pointsNamed("Kept").size(), 1u);
        fs::remove(c.file);
    }
    // The same document in a sound archive reads, so each case above fails for its own fault.
    EXPECT_EQ(import(write("good.kmz", good)).count, 1u);
}

TEST_F(Exchange, TheImportSaysWhatItLeftOutAndWhy) {
    const std::string date = "<ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data></ExtendedData>";
    const std::string badDate = "<ExtendedData><Data name=\"date\"><value>tomorrow</value></Data></ExtendedData>";
    const auto placemark = [](const std::string& name, const std::string& body) {
        return "<Placemark><name>" + name + "</name>" + body + "</Placemark>";
    };
    const std::string point = "<Point><coordinates>7.7,46.5</coordinates></Point>";
    const std::string photo = "<ExtendedData><Data name=\"images\"><value>&lt;img src='photo001.jpg' /&gt;&lt;img "
                              "src='photo002.jpg' /&gt;</value></Data></ExtendedData>";
    const std::string kml = "<kml><Document>" + placemark("Kept", photo + point) + placemark("Kept", point) +
                            placemark("Plan", date + point) + placemark("Plan", date + point) +
                            placemark("Late", badDate + point) +
                            placemark("Line", "<LineString><coordinates>1,2 3,4</coordinates></LineString>") +
                            placemark("Walk", "<gx:Track><gx:coord>7.7 46.5 0</gx:coord></gx:Track>") +
                            placemark("Both", "<MultiGeometry><Point><coordinates>7.7,46.5</coordinates></Point>"
                                              "<LineString><coordinates>1,2 3,4</coordinates></LineString></MultiGeometry>") +
                            placemark("Nowhere", "") +
                            placemark("Far", "<Point><coordinates>7.7,95</coordinates></Point>") + "</Document></kml>";
    const auto jpeg = kmlJpegOf(platform::Color::redColor());
    const auto kmz = write("mixed.kmz", rawZip({{"photo001.jpg", std::string(jpeg.begin(), jpeg.end()), false},
                                                {"photo002.jpg", "plain text, no picture", false},
                                                {"doc.kml", kml, true}}));
    KMLManager manager;
    platform::Error error;
    std::uint64_t imported = 0;
    manager.handleDocumentOpenURL(kmz.string(), *contexts, &error, &imported);
    ASSERT_EQ(error.code, 0) << error.localizedDescription;
    // Two items of one file that look alike are both kept: only what the store held before counts.
    EXPECT_EQ(imported, 4u);
    EXPECT_EQ(count("CustomPoiImage"), 1u);
    EXPECT_EQ(manager.leftOutReasons(),
              "\n\n" + platform::StringFormatter::format(common("kml_import_paths_left_out"), {std::string("3")}).value_or("") +
              "\n2 placemarks without a valid position were left out."
              "\n1 placemark with an unreadable date or category was left out."
              "\n1 photo that is not a picture was left out.");
    // The two again: both already there; then a clean import leaves no text behind.
    const auto again = write("again.kml", "<kml><Document>" + placemark("Kept", point) + placemark("Plan", date + point) +
                                              "</Document></kml>");
    manager.handleDocumentOpenURL(again.string(), *contexts, &error, &imported);
    EXPECT_EQ(imported, 0u);
    EXPECT_EQ(manager.leftOutReasons(), "\n\n2 placemarks were already there.");
    manager.handleDocumentOpenURL(write("one.kml", pointKml("New", 1, 2)).string(), *contexts, &error, &imported);
    EXPECT_EQ(imported, 1u);
    EXPECT_EQ(manager.leftOutReasons(), "");

    // A GPX file gives its first waypoint and says what it left out; opened again it adds no
    // second copy of that point and says so.
    const auto gpx = write("walk.gpx", "<gpx version=\"1.1\"><wpt lat=\"46.5\" lon=\"7.7\"><name>Start</name><cmt>car park</cmt></wpt>"
                                       "<wpt lat=\"46.6\" lon=\"7.8\"/><wpt lat=\"46.7\" lon=\"7.9\"/><wpt lat=\"146\" lon=\"7.9\"/>"
                                       "<wpt lat=\"46.8\" lon=\"8.0\"/><rte><rtept lat=\"1\" lon=\"2\"/></rte>"
                                       "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>");
    const auto line = [](const char* key, int n) {
        return "\n" + platform::StringFormatter::format(common(key), {std::to_string(n)}).value_or(common(key));
    };
    const std::string leftOut = line("gpx_import_waypoints_left_out", 3) + line("gpx_import_waypoint_without_position", 1) +
                                line("gpx_import_route_left_out", 1) + line("gpx_import_track_left_out", 1);
    const std::size_t points = count("CustomPoi");
    for (const std::uint64_t expected : {1u, 0u}) {
        imported = 99;
        manager.handleDocumentOpenURL(gpx.string(), *contexts, &error, &imported);
        ASSERT_EQ(error.code, 0) << error.localizedDescription;
        EXPECT_EQ(imported, expected);
        EXPECT_EQ(manager.leftOutReasons(), "\n" + (expected ? "" : "\n" + common("gpx_import_waypoint_already_there")) + leftOut);
        EXPECT_EQ(count("CustomPoi"), points + 1);
    }
    EXPECT_EQ(pointsNamed("Start").at(0)->notes(), "car park");
}

TEST_F(Exchange, ManyPlacemarksGoInBatchesWithTheLoopTurningBetween) {
    const std::size_t n = KMLManager::kImportBatch * 2 + 10;
    const auto manyFile = [&](const std::string& prefix) {
        std::string kml = "<kml><Document>";
        for (std::size_t i = 0; i < n; ++i)
            kml += "<Placemark><name>" + prefix + std::to_string(i) + "</name><Point><coordinates>" + std::to_string(i % 170) + "," +
                   std::to_string(i % 80) + "</coordinates></Point></Placemark>";
        kml += "</Document></kml>";
        return std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL(write(prefix + ".kml", kml).string()));
    };
    auto& loop = platform::RunLoop::main();
    auto manager = std::make_unique<KMLManager>();
    std::vector<double> progress;
    std::vector<std::size_t> storedMeanwhile;
    std::optional<KMLManager::ImportResult> result;
    manager->importDocumentInBatches(
        manyFile("P"), contexts,
        [&](double done) {
            progress.push_back(done);
            storedMeanwhile.push_back(count("CustomPoi"));
        },
        [&](const KMLManager::ImportResult& r) { result = r; });
    EXPECT_TRUE(progress.empty()) << "nothing happens before the loop turns";
    // Other work of the loop (a frame) runs between the batches.
    int frames = 0;
    std::function<void()> frame = [&] {
        if (result) return;
        ++frames;
        loop.post(frame);
    };
    loop.post(frame);
    ASSERT_TRUE(loop.runUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->error.code, 0) << result->error.localizedDescription;
    EXPECT_EQ(result->count, n);
    EXPECT_TRUE(result->last);
    EXPECT_EQ(progress, (std::vector<double>{double(KMLManager::kImportBatch) / n, double(2 * KMLManager::kImportBatch) / n, 1.0}));
    const std::size_t b = KMLManager::kImportBatch;
    EXPECT_EQ(storedMeanwhile, (std::vector<std::size_t>{b, 2 * b, n})) << "each batch is saved in its turn, the last before the end is told";
    EXPECT_GE(frames, 2) << "a frame between each two batches";
    EXPECT_EQ(count("CustomPoi"), n);

    // A manager gone between two batches stops the import and takes back what it saved; no completion.
    bool completed = false;
    manager->importDocumentInBatches(
        manyFile("Q"), contexts, [&](double) { manager.reset(); }, [&](const KMLManager::ImportResult&) { completed = true; });
    loop.runUntilIdle();
    EXPECT_FALSE(manager);
    EXPECT_FALSE(completed);
    EXPECT_EQ(count("CustomPoi"), n);

    // A file that does not read finishes at once with its error.
    KMLManager other;
    std::optional<KMLManager::ImportResult> failed;
    other.importDocumentInBatches(std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL(write("bad.kml", "hello <").string())),
                                  contexts, nullptr, [&](const KMLManager::ImportResult& r) { failed = r; });
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->error.code, 200);
}

TEST_F(Exchange, EntryNamesAreNeverPaths) {
    const auto photo = kmlJpegOf(platform::Color(1, 0, 0, 1));
    const std::string listing = "<ExtendedData><Data name=\"images\"><value>&lt;img src='../../escape.jpg' /&gt;"
                                "&lt;img src='/tmp/absolute.jpg' /&gt;</value></Data></ExtendedData>";
    const std::string file = rawZip({{"../../escape.jpg", std::string(photo.begin(), photo.end())},
                                     {"/tmp/absolute.jpg", std::string(photo.begin(), photo.end())},
                                     {"../doc.kml", pointKml("Traveller", 3, 3, listing), true}});
    const auto r = import(write("traversal.kmz", file));
    ASSERT_EQ(r.error.code, 0) << r.error.localizedDescription;
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(pointsNamed("Traveller").at(0)->poiImages().size(), 2u);
    EXPECT_FALSE(fs::exists(dir.parent_path().parent_path() / "escape.jpg"));
    EXPECT_FALSE(fs::exists(fs::path(platform::ContainerPaths::temporaryDirectory()).parent_path() / "escape.jpg"));
}

TEST_F(Exchange, ASaveThatFailsDiscardsOnlyTheImport) {
    // An unrelated change waiting in the user context stays; the import's objects leave it.
    auto pending = poi("Pending", 1, 1);
    const auto gpx = write("one.gpx", "<gpx><wpt lat=\"1\" lon=\"2\"><name>W</name></wpt></gpx>");
    const auto kml = write("two.kml", pointKml("K", 3, 4));
    user().persistentStoreCoordinator()->setSaveHook(
        [](platform::StoreTransaction&, const auto&, const auto&, platform::Error* error) {
            if (error) *error = platform::Error{"test", 1, "the disk is full"};
            return false;
        });
    for (const auto& file : {gpx, kml}) {
        SCOPED_TRACE(file.filename().string());
        const auto r = import(file);
        EXPECT_EQ(r.error.code, 202);
        EXPECT_EQ(r.error.localizedDescription,
                  common("database_error_importing_data") + "\n\n" + common("database_error_import_nothing_kept"));
        EXPECT_EQ(r.count, 999u);
        EXPECT_FALSE(r.last);
        const auto inserted = user().insertedObjects();
        ASSERT_EQ(inserted.size(), 1u);
        EXPECT_EQ(inserted[0], pending);
    }
    user().persistentStoreCoordinator()->setSaveHook(nullptr);
    ASSERT_TRUE(user().save());
    EXPECT_EQ(count("CustomPoi"), 1u);

    // A later batch that fails to save, or whose photo no longer reads (the file changed after it
    // was read), takes the batches saved before out of the store again, on both roads.
    const std::size_t last = std::max(KMLManager::kImportBatch, KMLManager::kImportAtOnceBatch);  // the first of batch 2
    std::string document = "<kml><Document>";
    for (std::size_t i = 0; i <= last; ++i)
        document += "<Placemark><name>N" + std::to_string(i) + "</name>" +
               (i == last ? "<ExtendedData><Data name=\"images\"><value>&lt;img src='photo001.jpg' /&gt;"
                                                "</value></Data></ExtendedData>"
                                              : "") +
               "<Point><coordinates>7,46</coordinates></Point></Placemark>";
    document += "</Document></kml>";
    const auto jpeg = kmlJpegOf(platform::Color::redColor());
    const std::string photo(jpeg.begin(), jpeg.end());
    const auto many = write("many.kmz", rawZip({{"photo001.jpg", photo}, {"doc.kml", document, true}}));
    const auto contents = std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL(many.string()));
    ASSERT_EQ(contents->pictures, std::set<std::string>{"photo001.jpg"});
    const auto runImport = [&](bool batched) {
        KMLManager manager;
        std::optional<KMLManager::ImportResult> r;
        if (batched) {
            manager.importDocumentInBatches(contents, contexts, nullptr, [&](const KMLManager::ImportResult& x) { r = x; });
            EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return r.has_value(); }));
        } else {
            r.emplace();
            r->last = manager.importDocument(*contents, *contexts, &r->error, &r->count);
        }
        return r.value_or(KMLManager::ImportResult{});
    };
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in batches" : "at once");
        int saves = 0;
        user().persistentStoreCoordinator()->setSaveHook(
            [&saves](platform::StoreTransaction&, const auto&, const auto&, platform::Error* error) {
                if (++saves != 2) return true;
                if (error) *error = platform::Error{"test", 1, "the disk is full"};
                return false;
            });
        auto r = runImport(batched);
        user().persistentStoreCoordinator()->setSaveHook(nullptr);
        EXPECT_EQ(r.error.code, 202);
        EXPECT_FALSE(r.last);
        EXPECT_EQ(saves, 3) << "the first batch, the second failing, then the first taken back";
        EXPECT_EQ(count("CustomPoi"), 1u);
        EXPECT_EQ(count("CustomPoiImage"), 0u);

        write("many.kmz", rawZip({{"photo001.jpg", photo, false, std::nullopt, 1u}, {"doc.kml", document, true}}));
        r = runImport(batched);
        EXPECT_EQ(r.error.code, 200);
        EXPECT_NE(r.error.localizedDescription.find("photo001.jpg is damaged"), std::string::npos) << r.error.localizedDescription;
        EXPECT_EQ(count("CustomPoi"), 1u);
        EXPECT_FALSE(user().hasChanges());
        write("many.kmz", rawZip({{"photo001.jpg", photo}, {"doc.kml", document, true}}));
    }
    // The sound file imports whole, its photo with it.
    EXPECT_EQ(runImport(true).count, last + 1);
    EXPECT_EQ(count("CustomPoiImage"), 1u);
}

namespace {

// An archive written with minizip: entries that are a small real JPEG followed by zeros up to
// `mib` MiB (deflated fast: a few KB packed for each MiB), then text entries, in order.
void writeArchive(const fs::path& path, const std::vector<std::pair<std::string, std::size_t>>& paddedPhotos,
                  const std::vector<std::pair<std::string, std::string>>& textEntries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zf);
    zip_fileinfo info{};
    const auto jpeg = kmlJpegOf(platform::Color(0.5, 0.5, 0.5, 1));
    std::string mib(1u << 20, '\0');
    for (const auto& [name, mibs] : paddedPhotos) {
        zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 1);
        for (std::size_t i = 0; i < mibs; ++i) {
            std::string block = mib;
            if (i == 0) std::copy(jpeg.begin(), jpeg.end(), block.begin());
            zipWriteInFileInZip(zf, block.data(), static_cast<unsigned>(block.size()));
        }
        zipCloseFileInZip(zf);
    }
    for (const auto& [name, text] : textEntries) {
        zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0);
        zipWriteInFileInZip(zf, text.data(), static_cast<unsigned>(text.size()));
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

const std::string kPlanDate = "<ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data></ExtendedData>";

std::string placemarks(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" + body +
           "</Document></kml>";
}

std::string listing(const std::string& entry, std::size_t times) {
    std::string value;
    for (std::size_t i = 0; i < times; ++i) value += "&lt;img src='" + entry + "' /&gt;";
    return "<Data name=\"images\"><value>" + value + "</value></Data>";
}

// A plan placemark at Zermatt's valley, its ExtendedData holding the date and `data`.
std::string hostilePlan(const std::string& name, const std::string& data = "", const std::string& coordinates = "7.7,46.5,1000") {
    return "<Placemark><name>" + name + "</name><ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data>" + data +
           "</ExtendedData><Point><coordinates>" + coordinates + "</coordinates></Point></Placemark>";
}

// `count` points, each listing the entry `times` times.
std::string pointsListing(std::size_t count, std::size_t times) {
    std::string body;
    for (std::size_t i = 0; i < count; ++i)
        body += "<Placemark><name>Refs " + std::to_string(i) + "</name><ExtendedData>" + listing("photo001.jpg", times) +
                "</ExtendedData><Point><coordinates>6.8," + std::to_string(45.0 + 0.001 * static_cast<double>(i)) +
                ",0</coordinates></Point></Placemark>";
    return placemarks(body);
}

}  // namespace

// Every hostile file ends in a clear error or a sound result, and what the store held before
// stays. The files are made here in the shapes that broke earlier readers.
TEST_F(Exchange, TheHostileFilesEndInAClearErrorOrASoundResultWithEarlierDataIntact) {
    const std::string longName(100000, 'N');
    const std::string point = "<Point><coordinates>7.7,46.5,1000</coordinates></Point>";
    const auto longFile = write("kml-longname-100000.kml",
                                placemarks("<Placemark><name>" + longName + "</name>" + kPlanDate + point + "</Placemark><Placemark><name>" +
                                           longName + "</name>" + point + "</Placemark>"));
    const auto badUtf8 = write("kml-badutf8-name.kml", placemarks(hostilePlan(std::string(80, '\x80') + " 0")));
    const auto doctype = write("kml-doctype-comment.kml",
                               "<?xml version=\"1.0\"?><!-- <!DOCTYPE --><kml><Document>" + hostilePlan("Plan 0") + "</Document></kml>");
    // Positions that are no numbers or off the globe leave their plans out; numbers of 1e300 in
    // the plan's other values are dropped, and the plan is kept.
    const auto numbers = write(
        "kml-numbers.kml",
        placemarks(hostilePlan("Plan 0", "", "7.7,NaN,1000") + hostilePlan("Plan 1", "", "7.7,1e300,1000") +
                   hostilePlan("Plan 2", "", "7.7,46.5,1e300") + hostilePlan("Plan 3", "", "inf,46.5,1000") +
                   hostilePlan("Hostile numbers 4",
                               "<Data name=\"horizonLat\"><value>1e300</value></Data><Data name=\"horizonLng\"><value>-1e300</value></Data>"
                               "<Data name=\"mapDeltaLat\"><value>1e300</value></Data><Data name=\"mapDeltaLng\"><value>1e300</value></Data>"
                               "<Data name=\"mapHeading\"><value>1e300</value></Data><Data name=\"obsEnabled\"><value>1</value></Data>"
                               "<Data name=\"obsLat\"><value>1e300</value></Data><Data name=\"obsLng\"><value>-1e300</value></Data>"
                               "<Data name=\"obsAlt\"><value>1e30</value></Data><Data name=\"mapCenterLat\"><value>NaN</value></Data>"
                               "<Data name=\"mapState\"><value>63</value></Data><Data name=\"altitudeOffset\"><value>3e38</value></Data>")));
    // Entries named as paths, listed as paths; only the plain one is a photo of the plan.
    const auto jpeg = kmlJpegOf(platform::Color(1, 0, 0, 1));
    const std::string photo(jpeg.begin(), jpeg.end());
    const auto traversal = write(
        "kmz-traversal.kmz",
        rawZip({{"../../../../escape.kml",
                 placemarks(hostilePlan("Plan 0", "<Data name=\"images\"><value>&lt;img src='/etc/passwd' /&gt;&lt;img "
                                                  "src='../../../etc/hostname' /&gt;&lt;img src='photo001.jpg' /&gt;</value></Data>"))},
                {"/etc/abs.jpg", photo},
                {"photo001.jpg", photo}}));
    // Six plans listing one entry of 400 MiB (a few hundred KB packed).
    std::string plans;
    for (int i = 0; i < 6; ++i) plans += hostilePlan("Bomb " + std::to_string(i), listing("photo001.jpg", 1));
    const fs::path bombFile = dir / "kmz-bomb-6x400.kmz";
    writeArchive(bombFile, {{"photo001.jpg", 400}}, {{"Skyvela.kml", placemarks(plans)}});
    // One photo entry listed again and again, by one point or by many.
    const fs::path refs40 = dir / "kmz-refs-1x40x32.kmz", refs100 = dir / "kmz-refs-100x1x16.kmz",
                   refs1000 = dir / "kmz-refs-1x1000x63.kmz";
    writeArchive(refs40, {{"photo001.jpg", 32}}, {{"doc.kml", pointsListing(1, 40)}});
    writeArchive(refs100, {{"photo001.jpg", 16}}, {{"doc.kml", pointsListing(100, 1)}});
    writeArchive(refs1000, {{"photo001.jpg", 63}}, {{"doc.kml", pointsListing(1, 1000)}});
    // A backup the application writes itself: 12 plans whose notes are 100,000 times "a", its
    // text packed about 280 to 1.
    const fs::path packed = dir / "backup-written-by-app-refused-ratio.kmz";
    {
        Database source((dir / "Source.sqlite").string(), Database::staticStoreURL());
        auto ctx = source.managedObjectContext();
        for (int i = 0; i < 12; ++i) {
            auto p = ctx->insertNewObject<Planning>();
            p->setName("Letters " + std::to_string(i));
            p->setNotes(std::string(100000, 'a'));
            p->setLatitude(46.0);
            p->setLongitude(7.0);
            p->setDate(platform::Date(8.1e8 + i));
        }
        ASSERT_TRUE(ctx->save());
        ASSERT_TRUE(BackupViewController::writeBackup(ctx, packed.string(), true, true, true));
    }
    struct Case {
        const char* what;
        fs::path file;
        const char* reason;        // the refusal's reason, or null for a file that imports
        std::uint64_t plans = 0, points = 0, photos = 0;
    };
    const Case cases[] = {
        {"a name that is no UTF-8", badUtf8, nullptr, 1},
        {"DOCTYPE in a comment", doctype, nullptr, 1},
        {"numbers of 1e300, NaN and inf", numbers, nullptr, 1},
        {"names of 100,000 characters", longFile, nullptr, 1, 1},
        {"entries named as paths", traversal, nullptr, 1, 0, 1},
        {"6 plans with a photo of 400 MiB", bombFile, "times its packed size"},
        {"one 32 MiB entry listed 40 times", refs40, "times its packed size"},
        {"one 16 MiB entry listed by 100 points", refs100, "times its packed size"},
        {"one 63 MiB entry listed 1,000 times", refs1000, "times its packed size"},
        {"a backup the application wrote, its text packed 280 to 1", packed, nullptr, 12},
    };
    const fs::path store = dir / "Skyvela.sqlite";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file against a store of its own that already holds a point and a plan.
        contexts.reset();
        database.reset();
        for (const char* suffix : {"", "-wal", "-shm", "-import"}) fs::remove(store.string() + suffix);
        database = std::make_unique<Database>(store.string(), Database::staticStoreURL());
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                         database->staticManagedObjectContext());
        poi("Kept", 1, 1);
        auto plan = user().insertNewObject<Planning>();
        plan->setName(std::string("Kept plan"));
        plan->setLatitude(1.0);
        plan->setLongitude(1.0);
        plan->setDate(platform::Date(0));
        ASSERT_TRUE(user().save());

        const auto r = import(c.file);
        if (c.reason) {
            EXPECT_EQ(r.error.code, 200);
            EXPECT_NE(r.error.localizedDescription.find(c.reason), std::string::npos) << r.error.localizedDescription;
        } else {
            EXPECT_EQ(r.error.code, 0) << r.error.localizedDescription;
            EXPECT_EQ(r.count, c.plans + c.points);
        }
        EXPECT_EQ(count("Planning"), 1 + c.plans);
        EXPECT_EQ(count("CustomPoi"), 1 + c.points);
        EXPECT_EQ(count("PlanningImage") + count("CustomPoiImage"), c.photos);
        EXPECT_EQ(pointsNamed("Kept").size(), 1u);
        for (const auto& p : user().fetch<Planning>(Planning::fetchRequest())) {
            const std::string name = p->name().value_or("");
            EXPECT_TRUE(platform::isValidUtf8(name));
            EXPECT_LE(name.size(), platform::kMaxNameCharacters);
            EXPECT_TRUE(std::isfinite(p->latitude().value_or(0)) && std::fabs(p->latitude().value_or(0)) <= 90);
            EXPECT_TRUE(platform::Date::isInCalendarRange(p->date().value_or(platform::Date(0)).timeIntervalSinceReferenceDate()));
            for (const auto v : {p->horizonLat(), p->horizonLng(), p->mapCenterLat(), p->mapCenterLng(), p->mapDeltaLat(),
                                 p->mapDeltaLng()})
                EXPECT_TRUE(!v || (std::isfinite(*v) && std::fabs(*v) <= 360)) << name << " " << *v;
        }
        for (const auto& p : user().fetch<CustomPoi>(CustomPoi::fetchRequest()))
            EXPECT_LE(p->name().value_or("").size(), platform::kMaxNameCharacters);
        std::error_code ec;
        std::uintmax_t bytes = 0;
        for (const char* suffix : {"", "-wal"}) bytes += fs::exists(store.string() + suffix) ? fs::file_size(store.string() + suffix, ec) : 0;
        EXPECT_LT(bytes, 8u << 20) << "the store stays small";
        EXPECT_FALSE(fs::exists(store.string() + "-import")) << "no list of unfinished items is left";
    }
}

// One copy of a photo per placemark however often it is listed there; copies for many
// placemarks count against the budget before anything is stored.
TEST_F(Exchange, PhotosListedAgainAreStoredOnceAndCopiesCountAgainstTheBudget) {
    poi("Kept", 1, 1);
    ASSERT_TRUE(user().save());
    const auto jpeg = kmlJpegOf(platform::Color::redColor());
    const std::string photo(jpeg.begin(), jpeg.end());
    std::string three;
    for (int i = 0; i < 3; ++i)
        three += "<Placemark><name>Same " + std::to_string(i) + "</name><ExtendedData>" + listing("photo001.jpg", 40) +
                 "</ExtendedData><Point><coordinates>7," + std::to_string(40 + i) + "</coordinates></Point></Placemark>";
    const auto r = import(write("refs.kmz", rawZip({{"photo001.jpg", photo}, {"doc.kml", placemarks(three), true}})));
    ASSERT_EQ(r.error.code, 0) << r.error.localizedDescription;
    EXPECT_EQ(r.count, 3u);
    EXPECT_EQ(count("CustomPoiImage"), 3u) << "one copy for each placemark, not forty";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pointsNamed("Same " + std::to_string(i)).at(0)->poiImages().size(), 1u);

    // 100 points sharing one 16 MiB entry that does not pack (stored): 1.6 GB of copies.
    std::string random(16u << 20, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& ch : random) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        ch = static_cast<char>(x);
    }
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "<Placemark><name>Shared " + std::to_string(i) + "</name><ExtendedData>" + listing("photo001.jpg", 1) +
                   "</ExtendedData><Point><coordinates>7,46</coordinates></Point></Placemark>";
    const auto shared = write("shared.kmz", rawZip({{"photo001.jpg", random}, {"doc.kml", placemarks(hundred), true}}));
    random.clear();
    const auto refused = import(shared);
    EXPECT_EQ(refused.error.code, 200);
    EXPECT_NE(refused.error.localizedDescription.find("one copy for each placemark that lists them"), std::string::npos)
        << refused.error.localizedDescription;
    EXPECT_EQ(count("CustomPoi"), 4u);
    EXPECT_EQ(count("CustomPoiImage"), 3u);
}

// A batch stores at most its photo bytes (a batch's first photo goes in whatever its size),
// counting every copy it writes: points that all list one entry, and a point whose photos alone
// pass a batch's bytes, which then go on in the next batches, its gallery in the file's order.
TEST_F(Exchange, EachBatchStoresAtMostItsPhotoBytesHoweverFewEntriesTheyComeFrom) {
    constexpr std::size_t kPhoto = 6u << 20;
    const auto jpeg = kmlJpegOf(platform::Color::greenColor());
    std::uint32_t x = 977731u;
    const auto photoBytes = [&] {
        std::string photo(kPhoto, '\0');
        for (auto& ch : photo) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            ch = static_cast<char>(x);
        }
        std::copy(jpeg.begin(), jpeg.end(), photo.begin());
        return photo;
    };
    struct Case {
        const char* what;
        std::size_t points, photosEach;
        bool shared;  // every point lists the same entry
    };
    const Case cases[] = {
        {"8 points listing one 6 MiB photo", 8, 1, true},
        {"one point with 5 photos of 6 MiB", 1, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RawEntry> entries;
        std::vector<std::string> photos;
        const std::size_t distinct = c.shared ? 1 : c.photosEach;
        for (std::size_t k = 0; k < distinct; ++k) {
            photos.push_back(photoBytes());
            entries.emplace_back("photo" + std::to_string(k) + ".jpg", photos.back());
        }
        std::string body;
        for (std::size_t i = 0; i < c.points; ++i) {
            std::string images;
            for (std::size_t k = 0; k < c.photosEach; ++k) images += "&lt;img src='photo" + std::to_string(k) + ".jpg' /&gt;";
            body += "<Placemark><name>Batched " + std::string(c.what) + std::to_string(i) + "</name><ExtendedData><Data name=\"images\"><value>" +
                    images + "</value></Data></ExtendedData><Point><coordinates>7," + std::to_string(40 + i) + "</coordinates></Point></Placemark>";
        }
        entries.emplace_back("doc.kml", placemarks(body), true);
        const auto contents = std::make_shared<const KMLFileContents>(
            KMLManager::readDocumentAtURL(write(std::string("batched-") + (c.shared ? "a" : "b") + ".kmz", rawZip(entries)).string()));
        entries.clear();
        ASSERT_EQ(contents->pictures.size(), distinct) << contents->reason;
        const std::size_t before = count("CustomPoiImage");
        std::vector<std::size_t> storedAfterEachBatch;
        KMLManager manager;
        manager.setBatchSavedHook([&](std::size_t) { storedAfterEachBatch.push_back(count("CustomPoiImage") - before); });
        std::optional<KMLManager::ImportResult> result;
        manager.importDocumentInBatches(contents, contexts, nullptr, [&](const KMLManager::ImportResult& r) { result = r; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return result.has_value(); }));
        ASSERT_EQ(result->error.code, 0) << result->error.localizedDescription;
        EXPECT_EQ(result->count, c.points);
        const std::size_t total = c.points * c.photosEach;
        ASSERT_FALSE(storedAfterEachBatch.empty());
        EXPECT_EQ(storedAfterEachBatch.back(), total);
        const std::size_t most = std::max<std::size_t>(1, KMLManager::kImportBatchBytes / kPhoto);
        for (std::size_t i = 0; i < storedAfterEachBatch.size(); ++i) {
            const std::size_t inBatch = storedAfterEachBatch[i] - (i ? storedAfterEachBatch[i - 1] : 0);
            EXPECT_LE(inBatch, most) << "batch " << i;
        }
        EXPECT_GE(storedAfterEachBatch.size(), (total + most - 1) / most);
        if (!c.shared) {
            // The gallery as the file lists it, photo 1 the newest.
            const auto point = pointsNamed("Batched " + std::string(c.what) + "0").at(0);
            const auto gallery = KMLManager::sortedImages(*point);
            ASSERT_EQ(gallery.size(), c.photosEach);
            for (std::size_t k = 0; k < gallery.size(); ++k) {
                const auto stored = gallery[k]->image();
                ASSERT_TRUE(stored);
                EXPECT_TRUE(std::string(stored->begin(), stored->end()) == photos[k]) << "photo " << k;
            }
        }
    }
}

// Alike items of one file (a backup) are all restored; only what the store held before is "already there".
TEST_F(Exchange, ItemsThatLookAlikeInOneFileAreAllImported) {
    const std::string point = "<Point><coordinates>7.5,46.5</coordinates></Point>";
    const auto item = [&](const std::string& name, const std::string& data, const std::string& notes) {
        return "<Placemark><name>" + name + "</name><description>" + notes + "</description><ExtendedData>" + data +
               "</ExtendedData>" + point + "</Placemark>";
    };
    const std::string date = "<Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data>";
    const auto file = write("alike.kml", placemarks(item("Twin", date, "first") + item("Twin", date, "second") +
                                                    item("Spot", "<Data name=\"cid\"><value>4</value></Data>", "a") +
                                                    item("Spot", "<Data name=\"cid\"><value>5</value></Data>", "b")));
    auto r = import(file);
    ASSERT_EQ(r.error.code, 0) << r.error.localizedDescription;
    EXPECT_EQ(r.count, 4u);
    EXPECT_EQ(count("Planning"), 2u);
    EXPECT_EQ(count("CustomPoi"), 2u);
    // The same file again: every item is already there.
    KMLManager manager;
    platform::Error error;
    std::uint64_t imported = 99;
    manager.handleDocumentOpenURL(file.string(), *contexts, &error, &imported);
    EXPECT_EQ(imported, 0u);
    EXPECT_EQ(manager.leftOutReasons(), "\n\n4 placemarks were already there.");
}

// An import stopped between two batches (the program killed) leaves none of its items after
// the next start; what the store held before stays.
TEST_F(Exchange, AnImportKilledBetweenBatchesIsGoneAfterTheNextStart) {
    poi("Kept", 1, 1);
    ASSERT_TRUE(user().save());
    const std::size_t n = KMLManager::kImportAtOnceBatch * 2 + 5;
    std::string body;
    for (std::size_t i = 0; i < n; ++i)
        body += "<Placemark><name>K" + std::to_string(i) + "</name><Point><coordinates>7," + std::to_string(i % 80) +
                "</coordinates></Point></Placemark>";
    const auto file = write("many.kml", placemarks(body));
    const fs::path store = dir / "Skyvela.sqlite";
    for (const std::size_t batches : {1u, 2u}) {
        SCOPED_TRACE(batches);
        contexts.reset();
        database.reset();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Database child(store.string(), Database::staticStoreURL());
            auto childContexts =
                SVManagedObjectContexts::managedObjectContextsWithUser(child.managedObjectContext(), child.staticManagedObjectContext());
            KMLManager manager;
            std::size_t saved = 0;
            manager.setBatchSavedHook([&](std::size_t) {
                if (++saved == batches) ::raise(SIGKILL);
            });
            platform::Error error;
            manager.handleDocumentOpenURL(file.string(), *childContexts, &error, nullptr);
            ::_exit(3);  // not killed: the batches were not reached
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        EXPECT_TRUE(fs::exists(store.string() + "-import")) << "the killed import left its list";
        {
            // What the killed import left, read without the start-up's clean-up.
            Database probe(store.string(), Database::staticStoreURL());
            auto coordinator = probe.persistentStoreCoordinator();
            auto raw = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
            raw->setPersistentStoreCoordinator(coordinator);
            EXPECT_EQ(raw->countForFetchRequest(platform::FetchRequest("CustomPoi")), 1 + batches * KMLManager::kImportAtOnceBatch);
        }
        database = std::make_unique<Database>(store.string(), Database::staticStoreURL());
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                         database->staticManagedObjectContext());
        EXPECT_EQ(count("CustomPoi"), 1u) << "none of the killed import's items remain";
        EXPECT_EQ(pointsNamed("Kept").size(), 1u);
        EXPECT_FALSE(fs::exists(store.string() + "-import"));
    }
    // The file imports whole afterwards.
    EXPECT_EQ(import(file).count, n);
}

// A full disk: the import's batches cannot be saved, nor (the disk still full) taken back at once.
// The message says so and what stayed; the store holds exactly that until the next start takes it out.
TEST_F(Exchange, OnAFullDiskTheMessageAndTheStoreAgree) {
    poi("Kept", 1, 1);
    ASSERT_TRUE(user().save());
    const std::size_t n = KMLManager::kImportAtOnceBatch * 2 + 5;
    std::string body;
    for (std::size_t i = 0; i < n; ++i)
        body += "<Placemark><name>F" + std::to_string(i) + "</name><Point><coordinates>8," + std::to_string(i % 80) +
                "</coordinates></Point></Placemark>";
    const auto file = write("full.kml", placemarks(body));
    const auto full = [](platform::Error* error) {
        if (error) *error = platform::Error{platform::kStoreErrorDomain, platform::kStoreErrorOutOfSpace, "database or disk is full"};
        return false;
    };
    struct Case {
        const char* what;
        int failFrom;  // the first save that fails
        std::size_t stays;
    };
    const Case cases[] = {
        {"the second batch fails, the first is taken back", 2, 0},
        {"the second batch and the taking back fail", 0, KMLManager::kImportAtOnceBatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int saves = 0;
        user().persistentStoreCoordinator()->setSaveHook([&](platform::StoreTransaction&, const auto&, const auto&, platform::Error* error) {
            ++saves;
            if (c.failFrom == 0 ? saves >= 2 : saves == c.failFrom) return full(error);
            return true;
        });
        const auto r = import(file);
        user().persistentStoreCoordinator()->setSaveHook(nullptr);
        EXPECT_EQ(r.error.code, 202);
        const std::string stayed = c.stays == 0 ? common("database_error_import_nothing_kept")
                                                : std::to_string(c.stays) + common("database_error_import_items_stay").substr(2);
        EXPECT_EQ(r.error.localizedDescription, common("database_error_disk_full") + "\n\n" + stayed);
        user().reset();
        EXPECT_EQ(count("CustomPoi"), 1 + c.stays) << "the store holds what the message says";
    }
    // The next start takes out what stayed.
    contexts.reset();
    database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
    contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                     database->staticManagedObjectContext());
    EXPECT_EQ(count("CustomPoi"), 1u);
}

// A failed import gives its room back, in the store file as in the store: its batches are taken
// back and the file shrinks, each step in a turn of the main loop of its own, on a store made now
// and on one made before the file kept its pages' places (rebuilt whole once).
TEST_F(Exchange, AFailedImportIsTakenBackInStepsAndTheFileShrinks) {
    const fs::path store = dir / "Skyvela.sqlite";
    const auto fileBytes = [&] {
        std::uintmax_t n = 0;
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ec;
            const auto size = fs::file_size(store.string() + suffix, ec);
            if (!ec) n += size;
        }
        return n;
    };
    // Nine points with a photo of 6 MiB each (three to a batch) that does not pack.
    const auto jpeg = kmlJpegOf(platform::Color::blueColor());
    std::vector<RawEntry> entries;
    std::string body;
    std::uint32_t x = 88172645u;
    for (int i = 0; i < 9; ++i) {
        std::string photo(6u << 20, '\0');
        for (auto& ch : photo) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            ch = static_cast<char>(x);
        }
        std::copy(jpeg.begin(), jpeg.end(), photo.begin());
        const std::string name = "photo" + std::to_string(i) + ".jpg";
        entries.emplace_back(name, std::move(photo));
        body += "<Placemark><name>Large " + std::to_string(i) + "</name><ExtendedData>" + listing(name, 1) +
                "</ExtendedData><Point><coordinates>7," + std::to_string(40 + i) + "</coordinates></Point></Placemark>";
    }
    entries.emplace_back("doc.kml", placemarks(body), true);
    const auto contents = std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL(write("large.kmz", rawZip(entries)).string()));
    entries.clear();
    ASSERT_EQ(contents->pictures.size(), 9u) << contents->reason << " " << contents->photosNotPictures;

    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "a store made before" : "a store made now");
        contexts.reset();
        database.reset();
        for (const char* suffix : {"", "-wal", "-shm", "-import"}) fs::remove(store.string() + suffix);
        if (older) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
            sqlite3_exec(db, "PRAGMA auto_vacuum=NONE; CREATE TABLE EARLIER (X)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        database = std::make_unique<Database>(store.string(), Database::staticStoreURL());
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                         database->staticManagedObjectContext());
        poi("Kept", 1, 1);
        ASSERT_TRUE(user().save());
        const std::uintmax_t before = fileBytes();

        auto& loop = platform::RunLoop::main();
        KMLManager manager;
        std::uintmax_t grown = 0;
        manager.setBatchSavedHook([&](std::size_t) { grown = std::max(grown, fileBytes()); });
        int saves = 0, turns = 0, turnsAtFailure = -1;
        user().persistentStoreCoordinator()->setSaveHook([&](platform::StoreTransaction&, const auto&, const auto&, platform::Error* error) {
            if (++saves != 3) return true;
            turnsAtFailure = turns;
            if (error) *error = platform::Error{"test", 1, "the third batch does not save"};
            return false;
        });
        std::optional<KMLManager::ImportResult> r;
        manager.importDocumentInBatches(contents, contexts, nullptr, [&](const KMLManager::ImportResult& done) { r = done; });
        std::function<void()> turn = [&] {
            if (r) return;
            ++turns;
            loop.post(turn);
        };
        loop.post(turn);
        ASSERT_TRUE(loop.runUntil([&] { return r.has_value(); }));
        loop.runUntilIdle();  // the last turn posted sees the end and stops
        user().persistentStoreCoordinator()->setSaveHook(nullptr);
        EXPECT_EQ(r->error.code, 202);
        EXPECT_EQ(count("CustomPoi"), 1u);
        EXPECT_EQ(count("CustomPoiImage"), 0u);
        EXPECT_GT(grown, before + (30u << 20)) << "two batches of photos reached the file";
        EXPECT_LT(fileBytes(), before + (2u << 20)) << "and left it again";
        ASSERT_GE(turnsAtFailure, 0);
        EXPECT_GE(turns - turnsAtFailure, 3) << "two batches taken back and the file shrunk, each in a turn of its own";
        EXPECT_FALSE(fs::exists(store.string() + "-import"));
    }
}

// A second Skyvela starting while an import runs (the first one stopped, say) leaves the
// import's items alone: they are another program's, not an unfinished import's.
TEST_F(Exchange, ASecondStartLeavesTheItemsOfAnImportUnderWay) {
    const std::size_t n = KMLManager::kImportBatch * 2 + 5;
    std::string body;
    for (std::size_t i = 0; i < n; ++i)
        body += "<Placemark><name>S" + std::to_string(i) + "</name><Point><coordinates>9," + std::to_string(i % 80) +
                "</coordinates></Point></Placemark>";
    const auto contents =
        std::make_shared<const KMLFileContents>(KMLManager::readDocumentAtURL(write("under-way.kml", placemarks(body)).string()));
    const fs::path store = dir / "Skyvela.sqlite";
    KMLManager manager;
    std::optional<KMLManager::ImportResult> r;
    std::size_t removedMeanwhile = 99;
    manager.importDocumentInBatches(contents, contexts,
                                    [&](double) {
                                        if (removedMeanwhile != 99) return;
                                        Database second(store.string(), Database::staticStoreURL());
                                        auto raw = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
                                        raw->setPersistentStoreCoordinator(second.persistentStoreCoordinator());
                                        removedMeanwhile = KMLManager::removeUnfinishedImport(*raw);
                                    },
                                    [&](const KMLManager::ImportResult& done) { r = done; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return r.has_value(); }));
    EXPECT_EQ(removedMeanwhile, 0u);
    EXPECT_EQ(r->error.code, 0) << r->error.localizedDescription;
    EXPECT_EQ(count("CustomPoi"), n);
    EXPECT_FALSE(fs::exists(store.string() + "-import"));
}
