#include "awards/AwardsIndex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "AwardsTestSupport.h"
#include "awards/AwardsImageAPI.h"

using namespace skyvela;
using awardstest::ContestFixture;
using awardstest::waitFor;
using awardstest::writeFile;

namespace {

bool refresh(AwardsIndex& index) {
    std::optional<bool> changed;
    index.loadIndexFileWithCompletionHandler([&](bool c) { changed = c; });
    EXPECT_TRUE(waitFor([&] { return changed.has_value(); }));
    return changed.value_or(false);
}

std::vector<std::string> ids(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(AwardsIndexRecords, ContentIsCheckedBeforeItNamesAnything) {
    auto content = [](const char* text) { return AwardsIndex::contentOfIndex(platform::Json::parse(text)); };
    // Identifiers name files and addresses: anything but [A-Za-z0-9_-]{1,128} is skipped.
    auto c = content(R"({"bucketUrl":"https://bucket.example/","images":["ok_1","../x","a/b","","x y",7,"Z-9"]})");
    EXPECT_EQ(c.bucketUrl, "https://bucket.example/");
    EXPECT_EQ(c.images, ids({"ok_1", "Z-9"}));
    EXPECT_TRUE(AwardsImageAPI::awardsImageLocalFilePath("../x").empty());
    EXPECT_FALSE(AwardsImageAPI::isValidImageId(std::string(129, 'a')));

    // No bucket: the addresses start with the paths themselves.
    c = content(R"({"images":["a"]})");
    EXPECT_EQ(AwardsImageAPI::thumbnailUrlForImageId(c.images.at(0), c.bucketUrl), "images/a_thumbnail.jpg");
    EXPECT_EQ(AwardsImageAPI::urlForImageId("a", "https://b/"), "https://b/images/a.jpg");
    EXPECT_EQ(AwardsImageAPI::urlForDataFile("a", "https://b/"), "https://b/json/a.json");
    // A bucket that is not reached safely gives no feed at all.
    for (const char* bucket : {"http://bucket.example/", "https://user:pw@bucket.example/", "ftp://x/", "javascript:alert(1)"})
        EXPECT_TRUE(content((std::string(R"({"bucketUrl":")") + bucket + R"(","images":["a"]})").c_str()).images.empty()) << bucket;
    EXPECT_EQ(content(R"({"bucketUrl":"http://127.0.0.1:9/","images":["a"]})").images.size(), 1u);
    // No "images": no items; never more than the budget.
    EXPECT_TRUE(content(R"({"bucketUrl":"https://b/"})").images.empty());
    std::string many = R"({"images":[)";
    for (int i = 0; i < 10005; ++i) many += (i ? ",\"i" : "\"i") + std::to_string(i) + "\"";
    EXPECT_EQ(content((many + "]}").c_str()).images.size(), AwardsIndex::kMaximumImages);

    // Information records: a missing or bad size reads 0 (the gallery then draws 3:2).
    auto record = AwardsImageData::fromJsonObject(
        platform::Json::parse(R"({"caption":"Moon #sunset","permalink":"Cx1","width":4000,"height":3000,"ts":"2024-03-01T18:30:05+01:00"})"),
        "a");
    EXPECT_EQ(record->caption, "Moon #sunset");
    EXPECT_FLOAT_EQ(record->imageWidth, 4000);
    ASSERT_TRUE(record->date);
    EXPECT_DOUBLE_EQ(record->date->timeIntervalSince1970(), 1709314205);
    record = AwardsImageData::fromJsonObject(platform::Json::parse(R"({"width":0,"height":-5})"), "b");
    EXPECT_EQ(record->imageWidth, 0);
    EXPECT_EQ(record->imageHeight, 0);
    EXPECT_EQ(AwardsImageData::fromJsonObject(std::nullopt, "c")->imageId, "c");
}

TEST(AwardsIndexLoading, FreshInstallOfflineAndUnchangedIndex) {
    ContestFixture contest;
    {
        SCOPED_TRACE("offline fresh install");
        awardstest::setSetting(AwardsSettings::kStorageURLKey, "http://127.0.0.1:9/");
        auto index = AwardsIndex::create();
        index->processJsonIndexFile(AwardsIndex::loadIndexFileFormDisk());
        EXPECT_FALSE(refresh(*index));
        EXPECT_TRUE(index->images().empty());
        EXPECT_FALSE(std::filesystem::exists(AwardsIndex::awardsIndexLocalFilePath()));
    }
    awardstest::setSetting(AwardsSettings::kStorageURLKey, contest.server().base());
    writeFile(contest.folder() / "awards.json", R"({"images":["a1","b2"]})");
    contest.server().setIndexModified(1700000000);
    auto index = AwardsIndex::create();
    EXPECT_TRUE(refresh(*index));
    EXPECT_EQ(index->images(), ids({"a1", "b2"}));
    EXPECT_EQ(index->bucketUrl(), contest.server().base());
    EXPECT_EQ(contest.server().record().indexGets, 1);
    // The copy carries the server's time, so only a later index is fetched again.
    EXPECT_DOUBLE_EQ(AwardsIndex::diskCopyDate()->timeIntervalSince1970(), 1700000000);
    EXPECT_FALSE(refresh(*index));
    EXPECT_EQ(contest.server().record().indexHeads, 1);
    EXPECT_EQ(contest.server().record().indexGets, 1);

    writeFile(contest.folder() / "awards.json", R"({"images":["c3"]})");
    contest.server().setIndexModified(1700000001);
    EXPECT_TRUE(refresh(*index));
    EXPECT_EQ(index->images(), ids({"c3"}));
    EXPECT_EQ(contest.server().record().indexGets, 2);

    // A new screen starts from the copy.
    auto next = AwardsIndex::create();
    next->processJsonIndexFile(AwardsIndex::loadIndexFileFormDisk());
    EXPECT_EQ(next->images(), ids({"c3"}));

    // An index that does not parse keeps the feed and the good copy.
    writeFile(contest.folder() / "awards.json", "<html>maintenance</html>");
    contest.server().setIndexModified(1700000100);
    EXPECT_FALSE(refresh(*index));
    EXPECT_EQ(index->images(), ids({"c3"}));
    auto again = AwardsIndex::create();
    again->processJsonIndexFile(AwardsIndex::loadIndexFileFormDisk());
    EXPECT_EQ(again->images(), ids({"c3"}));
}

TEST(AwardsIndexLoading, InformationIsKeptOnDiskAndNeverWrittenOutside) {
    ContestFixture contest;
    writeFile(contest.folder() / "json" / "a1.json", R"({"caption":"Sunset","width":300,"height":200})");
    const std::string bucket = contest.server().base();
    std::shared_ptr<AwardsImageData> record;
    AwardsImageAPI::loadImageInfo("a1", bucket, [&](std::shared_ptr<AwardsImageData> r) { record = r; });
    ASSERT_TRUE(waitFor([&] { return record != nullptr; }));
    EXPECT_EQ(record->caption, "Sunset");
    EXPECT_TRUE(std::filesystem::exists(AwardsImageAPI::awardsImageLocalFilePath("a1")));

    // The copy answers from now on, without the network.
    std::filesystem::remove(contest.folder() / "json" / "a1.json");
    record.reset();
    AwardsImageAPI::loadImageInfo("a1", "https://nowhere.invalid/", [&](std::shared_ptr<AwardsImageData> r) { record = r; });
    ASSERT_TRUE(waitFor([&] { return record != nullptr; }));
    EXPECT_FLOAT_EQ(record->imageWidth, 300);

    // A bad name asks nothing and writes nothing.
    writeFile(contest.folder() / "x.json", R"({"caption":"escaped"})");
    bool called = false;
    AwardsImageAPI::loadImageInfo("../x", bucket, [&](std::shared_ptr<AwardsImageData>) { called = true; });
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(called);
    const auto caches = std::filesystem::path(platform::ContainerPaths::cachesDirectory());
    EXPECT_FALSE(std::filesystem::exists(caches.parent_path() / "x.json"));
}
