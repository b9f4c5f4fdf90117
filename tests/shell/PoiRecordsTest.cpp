// The point-of-interest records: the two kinds behind one view, a new point's starting place and
// the light record the clustering takes.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/geo/SkyvelaUserDefaults.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/Database.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "shell/TempPoi.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

class PoiRecords : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(SKYVELA_TEST_TMP_DIR) / "poi-records";
        fs::remove_all(dir);
        fs::create_directories(dir);
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
    }
    void TearDown() override {
        for (const char* k : {"pois_mapPOILat", "pois_mapPOILng"}) skyvelaUserDefaults().removeObjectForKey(k);
        database.reset();
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<Database> database;
};

}  // namespace

TEST_F(PoiRecords, OneViewOverBothKinds) {
    auto& statics = *database->staticManagedObjectContext();
    auto request = Poi::fetchRequest();
    request.setFetchLimit(1);
    const auto shipped = statics.fetch<Poi>(request).at(0);
    const AbstractPoi predefined(shipped);
    EXPECT_FALSE(predefined.isUserDefined());
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(predefined.identifier())) << "a shipped point is known by its number";
    EXPECT_EQ(std::get<std::int32_t>(predefined.identifier()), shipped->pid());
    EXPECT_EQ(predefined.name(), shipped->name());
    EXPECT_EQ(predefined.latitude(), shipped->latitude());
    ASSERT_TRUE(predefined.category());
    EXPECT_EQ(predefined.category()->cid(), shipped->category()->cid());

    auto user = database->managedObjectContext()->insertNewObject<CustomPoi>();
    user->setName(std::string("Mine"));
    user->setCid(77);  // no category has it: kept, no category object
    AbstractPoi mine(user);
    EXPECT_TRUE(mine.isUserDefined());
    ASSERT_TRUE(std::holds_alternative<platform::ManagedObjectID>(mine.identifier()));
    EXPECT_TRUE(std::get<platform::ManagedObjectID>(mine.identifier()) == user->objectID());
    EXPECT_FALSE(mine.category());
    EXPECT_EQ(mine.latitude(), -180) << "no stored position reads as no position yet";
    EXPECT_EQ(mine.longitude(), -180);
    EXPECT_EQ(user->cid(), 77);
    user->setCategory(PoiCategory::poiCategoryWithCid(2, statics));
    EXPECT_EQ(user->cid(), 2);
    ASSERT_TRUE(mine.category());
    EXPECT_EQ(mine.category()->imageName(), "poi_" + mine.category()->name());
    mine.setConcretPoi(shipped);
    EXPECT_FALSE(mine.isUserDefined());

    // An identity given before insertion (as synchronisation brings it) is kept.
    const auto uid = user->uniqueIdentifier();
    ASSERT_TRUE(uid);
    EXPECT_EQ(uid->size(), 36u);
    user->awakeFromInsert();
    EXPECT_EQ(user->uniqueIdentifier(), uid);
}

TEST_F(PoiRecords, ANewPointsStartingPlace) {
    struct Case {
        std::optional<double> lat, lng;
        double wantLat, wantLng;
    } cases[] = {
        {std::nullopt, std::nullopt, -180, -180},
        {46.5, 7.25, 46.5, 7.25},
        {46.5, std::nullopt, 46.5, 0},
        {std::nullopt, 7.25, -180, -180},
    };
    auto& d = skyvelaUserDefaults();
    for (const auto& c : cases) {
        d.removeObjectForKey("pois_mapPOILat");
        d.removeObjectForKey("pois_mapPOILng");
        if (c.lat) d.setDouble(*c.lat, "pois_mapPOILat");
        if (c.lng) d.setDouble(*c.lng, "pois_mapPOILng");
        auto poi = database->managedObjectContext()->insertNewObject<CustomPoi>();
        poi->updatePoiDataWithUserDefaults();
        EXPECT_EQ(poi->latitude(), c.wantLat);
        EXPECT_EQ(poi->longitude(), c.wantLng);
    }
}

TEST(TempPoiRecord, HoldsWhatTheTreeReads) {
    TempPoi p("Peak", {46.5, 7.9}, std::int32_t{12}, 3);
    EXPECT_EQ(p.title(), "Peak");
    EXPECT_EQ(p.coordinate().longitude, 7.9);
    EXPECT_EQ(std::get<std::int32_t>(p.identifier()), 12);
    EXPECT_EQ(p.categoryId(), 3);
    p.setCategoryId(std::int64_t{1} << 40);
    EXPECT_EQ(p.categoryId(), std::int64_t{1} << 40);
}
