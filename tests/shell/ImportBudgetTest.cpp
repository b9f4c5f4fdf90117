// Opening hostile KML and KMZ files: each ends in a clear error or a sound import, within the
// archive's budget, with what was left out said.
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Utf8.h"
#include "platform/graphics/Image.h"
#include "shell/Database.h"
#include "shell/OpenedFileImporter.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "ui/SVManagedObjectContexts.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

const std::string kData = SKYVELA_TEST_DATA_DIR;

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

std::string placemark(const std::string& name, const std::string& images) {
    return "<Placemark><name>" + name + "</name><ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data>" +
           (images.empty() ? "" : "<Data name=\"images\"><value>" + escaped(images) + "</value></Data>") +
           "</ExtendedData><Point><coordinates>7.7,46.5,1000</coordinates></Point></Placemark>";
}

std::string kmlOf(const std::string& placemarks) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>" + placemarks +
           "</Document></kml>";
}

// A zip of (name, bytes, deflate?) entries.
void writeZip(const fs::path& path, const std::vector<std::tuple<std::string, std::string, bool>>& entries) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_TRUE(zf);
    for (const auto& [name, bytes, deflate] : entries) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, deflate ? Z_DEFLATED : 0,
                                        deflate ? 1 : 0, 1),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, bytes.data(), static_cast<unsigned>(bytes.size())), ZIP_OK);
        zipCloseFileInZip(zf);
    }
    zipClose(zf, nullptr);
}

std::string jpeg() {
    const auto data = platform::Image::imageWithColor(platform::Color(1, 0, 0, 1))->jpegData(0.9);
    return std::string(data.begin(), data.end());
}

class Import : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(SKYVELA_TEST_TMP_DIR) / "import-budget";
        fs::remove_all(dir);
        fs::create_directories(dir);
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                         database->staticManagedObjectContext());
    }
    OpenedFileImport open(const fs::path& path) { return OpenedFileImporter().handleDocumentOpenURL(path.string(), *contexts); }
    std::size_t count(const std::string& entity) {
        return database->managedObjectContext()->countForFetchRequest(platform::FetchRequest(entity));
    }
    bool said(const OpenedFileImport& r, const std::string& part) {
        return std::any_of(r.skipped.begin(), r.skipped.end(), [&](const auto& s) { return s.find(part) != std::string::npos; });
    }

    fs::path dir;
    std::unique_ptr<Database> database;
    std::shared_ptr<SVManagedObjectContexts> contexts;
};

}  // namespace

TEST_F(Import, ArchiveBudgetKeepsOnlyRealPicturesOnceAndSaysWhy) {
    const std::string picture = jpeg();
    // Six plans listing one entry of 65 MiB of zeros (the bomb, smaller), one packed a thousand
    // times over, one text that is no picture, one damaged, one missing, and one real photo.
    std::string damagedZip;
    std::string placemarks;
    for (int i = 0; i < 6; ++i)
        placemarks += placemark("Plan " + std::to_string(i),
                                "<img src='big.jpg' /><img src='packed.jpg' /><img src='text.jpg' /><img src=\"real.jpg\" />"
                                "<img src='gone.jpg' />");
    placemarks += placemark("Damaged", "<img src='damaged.jpg' />");
    std::string damaged = picture;
    writeZip(dir / "bomb.kmz", {{"big.jpg", std::string(65u << 20, '\0'), true},
                                {"packed.jpg", "\xFF\xD8\xFF" + std::string(8u << 20, '\0'), true},
                                {"text.jpg", "not a picture at all", false},
                                {"real.jpg", picture, false},
                                {"damaged.jpg", damaged, false},
                                {"doc.kml", kmlOf(placemarks), true}});
    // Damage the stored photo's bytes in place: its CRC no longer matches.
    {
        std::fstream f(dir / "bomb.kmz", std::ios::in | std::ios::out | std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const auto at = all.rfind(picture);
        ASSERT_NE(at, std::string::npos);
        f.seekp(static_cast<std::streamoff>(at + picture.size() / 2));
        f.put('\x55');
    }
    const auto result = open(dir / "bomb.kmz");
    ASSERT_FALSE(result.error) << result.error->localizedDescription;
    EXPECT_EQ(result.count, 7u);
    EXPECT_EQ(count("Planning"), 7u);
    EXPECT_EQ(count("PlanningImage"), 6u) << "the one real photo, once per plan that lists it";
    EXPECT_TRUE(said(result, "big.jpg is larger than"));
    EXPECT_TRUE(said(result, "packed.jpg unpacks to far more"));
    EXPECT_TRUE(said(result, "text.jpg is not a picture"));
    EXPECT_TRUE(said(result, "gone.jpg is not in the archive"));
    EXPECT_TRUE(said(result, "damaged.jpg is damaged"));
    EXPECT_FALSE(said(result, "real.jpg"));
    EXPECT_EQ(result.skipped.size(), 5u) << "each entry is judged once, however often it is listed";

    // Too many entries: refused from the directory.
    std::vector<std::tuple<std::string, std::string, bool>> many;
    for (std::size_t i = 0; i <= OpenedFileImporter::kMaxArchiveEntries; ++i) many.emplace_back(std::to_string(i), "", false);
    writeZip(dir / "many.kmz", many);
    const auto refused = open(dir / "many.kmz");
    ASSERT_TRUE(refused.error);
    EXPECT_NE(refused.error->localizedDescription.find("entries"), std::string::npos);
}

TEST_F(Import, HostileKmlFilesEndInASoundResult) {
    // Names that are not UTF-8 are stored mended.
    auto bad = open(kData + "/kml-badutf8-name.kml");
    ASSERT_FALSE(bad.error);
    EXPECT_EQ(bad.count, 1u);
    auto plan = std::dynamic_pointer_cast<Planning>(bad.lastInserted);
    ASSERT_TRUE(plan && plan->name());
    EXPECT_TRUE(platform::isValidUtf8(*plan->name()));

    // Numbers out of range: plans without a place are left out (and said), the rest read as absent.
    auto numbers = open(kData + "/kml-numbers.kml");
    ASSERT_FALSE(numbers.error);
    EXPECT_EQ(numbers.count, 1u) << "only the plan with a valid place";
    EXPECT_TRUE(said(numbers, "4 placemarks"));
    auto hostile = std::dynamic_pointer_cast<Planning>(numbers.lastInserted);
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->horizonLat(), -180.0);
    EXPECT_EQ(hostile->horizonLng(), -180.0);
    EXPECT_FALSE(hostile->obstacleEnabled().value_or(false));
    EXPECT_FALSE(hostile->mapHeading());
    EXPECT_LE(hostile->mapDeltaLat().value_or(0), 180.0);
    EXPECT_EQ(hostile->mapCenterLat(), 46.5);

    // A document type named in a comment is no document type.
    std::ofstream(dir / "comment.kml") << "<?xml version=\"1.0\"?><!-- <!DOCTYPE -->" << kmlOf(placemark("In comment", "")).substr(21);
    auto comment = open(dir / "comment.kml");
    ASSERT_FALSE(comment.error) << comment.error->localizedDescription;
    EXPECT_EQ(comment.count, 1u);

    // Entries named ../ and with absolute paths: read by name only, nothing written anywhere.
    const auto before = std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator());
    auto traversal = open(kData + "/kmz-traversal.kmz");
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator()), before);
    (void)traversal;

    // A KML over the size limit is refused and said, not read as "0 imported".
    {
        std::ofstream big(dir / "big.kml");
        big << kmlOf("").substr(0, 90);
        big << std::string(platform::KMLDocument::kMaxSize, ' ');
    }
    auto big = open(dir / "big.kml");
    ASSERT_TRUE(big.error);
    EXPECT_NE(big.error->localizedDescription.find("larger than"), std::string::npos);
}
