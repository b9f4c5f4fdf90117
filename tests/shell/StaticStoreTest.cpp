// The generated static store: opened read-only, it answers the queries the application makes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/store/StoreError.h"
#include "shell/Camera.h"
#include "shell/CameraBrand.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseSolar.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"

using namespace skyvela;
using platform::FetchRequest;
using platform::Predicate;

namespace {

const std::string kGenerated = std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite";

struct Recorder : DatabaseDelegate {
    std::vector<std::pair<std::string, std::string>> errors;
    void databasePersistentStoreCoordinatorDidGetError(const std::string& message, const std::string& title) override {
        errors.emplace_back(message, title);
    }
};

std::string tmpDir(const std::string& name) {
    auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "static" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(StaticStore, OpensReadOnlyAndAnswersCameraQueries) {
    Database db(tmpDir("cameras") + "/Skyvela.sqlite", kGenerated);
    auto recorder = std::make_shared<Recorder>();
    db.setDelegate(recorder);
    auto ctx = db.staticManagedObjectContext();
    EXPECT_TRUE(db.staticPersistentStoreCoordinator()->isReadOnly());
    EXPECT_TRUE(recorder->errors.empty());

    auto first = Camera::loadDefaultCameraWhenSettingsNullInManagedObjectContext(*ctx);
    ASSERT_TRUE(first);
    // The starting camera is a current full-frame model.
    EXPECT_EQ(first->modelString(), "Canon EOS R5");
    EXPECT_DOUBLE_EQ(first->sensorWidth(), 36.0);
    auto again = Camera::loadCameraWithId(first->cameraId(), *ctx);
    EXPECT_EQ(again, first);
    EXPECT_EQ(Camera::loadCameraWithId(-5, *ctx), nullptr);

    FetchRequest r = Camera::fetchRequest();
    r.setPredicate(Predicate::predicateWithFormat("brand.name = 'Canon' AND model = 'EOS 5D Mark IV'"));
    auto found = ctx->fetch<Camera>(r);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->modelString(), "Canon EOS 5D Mark IV");
    EXPECT_DOUBLE_EQ(found[0]->sensorWidth(), 36.0);
    EXPECT_DOUBLE_EQ(found[0]->sensorHeight(), 24.0);
    EXPECT_NEAR(*found[0]->megapixels(), 30.1, 0.05);
    EXPECT_FALSE(found[0]->film());
    EXPECT_FALSE(found[0]->focalLength());
    // A current model from the makers' published data sheets, under the name and code of the body.
    r.setPredicate(Predicate::predicateWithFormat("model CONTAINS[cd] %@", {"ilce-7m4"}));
    found = ctx->fetch<Camera>(r);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->brand()->name(), "Sony");
    EXPECT_EQ(found[0]->modelString(), "Sony A7 IV (ILCE-7M4)");
    EXPECT_NEAR(*found[0]->megapixels(), 33, 0.05);

    // The picker's sorted list: by brand, then model, case-insensitively.
    FetchRequest sorted = Camera::fetchRequest();
    sorted.setSortDescriptors({{"brand.name", true, true}, {"model", true, true}});
    sorted.setFetchLimit(3);
    auto list = ctx->fetch<Camera>(sorted);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(*list[0]->brand()->name(), "Acer");

    EXPECT_GT(ctx->countForFetchRequest(Camera::fetchRequest()), 3000u);
    ctx->insertNewObject("CameraBrand")->setValue("Nobody", "name");
    platform::Error error;
    EXPECT_FALSE(ctx->save(&error));  // never written
    ctx->rollback();
}

TEST(StaticStore, AnswersEclipseQueries) {
    Database db(tmpDir("eclipses") + "/Skyvela.sqlite", kGenerated);
    auto ctx = db.staticManagedObjectContext();
    auto solar = Eclipse::getEclipseWithName("SE2024Apr08T", *ctx);
    ASSERT_TRUE(solar);
    EXPECT_TRUE(solar->isSolarEclipse());
    EXPECT_EQ(solar->eclipseTypeAsInt(), 3);
    EXPECT_EQ(solar->relativeKmzResourcePath(), "eclipses/sun/SE2024Apr08T.kml");
    auto elements = solar->solarEclipse();
    ASSERT_TRUE(elements);
    // The published Besselian elements of 2024 April 8.
    EXPECT_DOUBLE_EQ(elements->t0(), 18.0);
    EXPECT_DOUBLE_EQ(elements->n0_x(), -0.318244);
    EXPECT_DOUBLE_EQ(elements->n1_x(), 0.5117116);
    EXPECT_DOUBLE_EQ(elements->n0_y(), 0.219764);
    EXPECT_DOUBLE_EQ(elements->n0_d(), 7.5862002);
    EXPECT_DOUBLE_EQ(elements->n0_u(), 89.591217);
    EXPECT_DOUBLE_EQ(elements->n0_l1(), 0.535814);
    EXPECT_DOUBLE_EQ(elements->n0_l2(), -0.010272);
    EXPECT_DOUBLE_EQ(elements->tanf1(), 0.0046683);
    EXPECT_DOUBLE_EQ(elements->tanf2(), 0.004645);
    EXPECT_DOUBLE_EQ(elements->deltaT(), 74.0);
    EXPECT_EQ(elements->duration(), "04m28s");
    EXPECT_EQ(elements->eclipse(), solar);
    EXPECT_EQ(elements->eclipseType(), 3);

    auto lunar = Eclipse::getEclipseWithName("LE2025Mar14T", *ctx);
    ASSERT_TRUE(lunar);
    EXPECT_FALSE(lunar->isSolarEclipse());
    EXPECT_EQ(lunar->relativeKmzResourcePath(), "eclipses/moon/LE2025Mar14T.kml");
    auto le = lunar->lunarEclipse();
    ASSERT_TRUE(le);
    EXPECT_DOUBLE_EQ(le->i5(), 1.0);                   // total
    EXPECT_NEAR(le->i3(), 2.2595, 0.003);              // penumbral magnitude in Danjon's shadow
    // Greatest eclipse 06:58:43 UT; totality 06:26:06 to 07:31:26 UT (NASA GSFC).
    auto ut = [&](double hours) { return le->i1() + hours - le->i2() / 3600.0; };
    EXPECT_NEAR(ut(le->mid()), 6 + 58.72 / 60, 1.0 / 60);
    EXPECT_NEAR(ut(le->u2()), 6 + 26.1 / 60, 1.5 / 60);
    EXPECT_NEAR(ut(le->u3()), 7 + 31.43 / 60, 1.5 / 60);
    EXPECT_NEAR(ut(le->p1()), 3 + 57.47 / 60, 3.0 / 60);
    // The moon stood at right ascension 11.64 h, declination 2.7 degrees at greatest eclipse.
    EXPECT_NEAR(le->i16() + le->i17() * le->mid(), 11.64 * 15, 0.2);
    EXPECT_NEAR(le->i19() + le->i20() * le->mid(), 2.7, 0.1);
    EXPECT_EQ(Eclipse::getEclipseWithName("SE1999Xxx99T", *ctx), nullptr);

    FetchRequest all = Eclipse::fetchRequest();
    all.setSortDescriptors({{"mjd"}});
    auto eclipses = ctx->fetch<Eclipse>(all);
    ASSERT_GT(eclipses.size(), 1300u);
    EXPECT_LT(eclipses.front()->mjd(), 2415385.5);  // in 1900
    EXPECT_GT(eclipses.back()->mjd(), 2524593.5);   // in 2200
}

TEST(StaticStore, PointsOfInterestAndTheirDirectSqlForm) {
    Database db(tmpDir("pois") + "/Skyvela.sqlite", kGenerated);
    auto ctx = db.staticManagedObjectContext();
    auto categories = PoiCategory::poiCategoriesInManagedObjectContext(*ctx);
    ASSERT_GE(categories.size(), 4u);
    std::set<int> cids;
    for (auto& c : categories) cids.insert(c->cid());
    EXPECT_EQ(*cids.begin(), 0);
    EXPECT_EQ(*cids.rbegin(), static_cast<int>(categories.size()) - 1);  // no gaps
    auto other = std::find_if(categories.begin(), categories.end(), [](auto& c) { return c->name() == "other"; });
    EXPECT_NE(other, categories.end());

    FetchRequest everest = Poi::fetchRequest();
    everest.setPredicate(Predicate::predicateWithFormat("name ENDSWITH[c] 'everest'"));
    auto found = ctx->fetch<Poi>(everest);
    ASSERT_FALSE(found.empty());
    EXPECT_NEAR(found[0]->latitude(), 27.99, 0.05);
    EXPECT_EQ(found[0]->category()->name(), "mountain");
    EXPECT_EQ(found[0]->category()->localizedName(), "Mountain") << "the category's name is shown as its text";
    EXPECT_EQ(Poi::poiWithId(found[0]->pid(), *ctx), found[0]);

    // The points map reads the tables directly.
    sqlite3* db3 = nullptr;
    ASSERT_EQ(sqlite3_open_v2(kGenerated.c_str(), &db3, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db3,
                                 "SELECT ZPID, ZPOI.ZNAME, ZLATITUDE, ZLONGITUDE, ZCID FROM ZPOI INNER JOIN ZPOICATEGORY "
                                 "ON ZPOI.ZCATEGORY = ZPOICATEGORY.Z_PK",
                                 -1, &s, nullptr),
              SQLITE_OK);
    std::size_t rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) ++rows;
    sqlite3_finalize(s);
    sqlite3_close(db3);
    EXPECT_EQ(rows, ctx->countForFetchRequest(Poi::fetchRequest()));
}

TEST(StaticStore, MissingStoreIsReportedAndNeverCreated) {
    const std::string dir = tmpDir("missing");
    Database db(dir + "/Skyvela.sqlite", dir + "/SkyvelaStatic.sqlite");
    auto recorder = std::make_shared<Recorder>();
    db.setDelegate(recorder);
    auto ctx = db.staticManagedObjectContext();
    ASSERT_TRUE(ctx);
    ASSERT_EQ(recorder->errors.size(), 1u);
    // The shipped texts, never the keys or the file's path.
    const std::string missing = "\x01 not in the table";
    const auto& bundle = platform::Bundle::mainBundle();
    const std::string title = bundle.localizedStringForKey("static_persistent_store_unresolved_error_title", missing, "Common");
    const std::string reason = bundle.localizedStringForKey("static_persistent_store_error_reason_reinstall", missing, "Common");
    ASSERT_NE(title, missing);
    ASSERT_NE(reason, missing);
    EXPECT_EQ(recorder->errors[0].second, title);
    EXPECT_NE(recorder->errors[0].first.find(reason), std::string::npos);
    EXPECT_EQ(recorder->errors[0].first.find(dir), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir + "/SkyvelaStatic.sqlite"));
    EXPECT_TRUE(Camera::loadDefaultCameraWhenSettingsNullInManagedObjectContext(*ctx) == nullptr);
    // The user store is independent and opens.
    EXPECT_TRUE(db.persistentStoreCoordinator()->hasStore());
    EXPECT_EQ(recorder->errors.size(), 1u);
}
