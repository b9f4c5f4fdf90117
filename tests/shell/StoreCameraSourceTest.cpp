// The current camera resolved against the real stores: presets of the generated static store by
// number, the user's cameras by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "photo/PhotoSettings.h"
#include "platform/cloud/FolderCloudFileStore.h"
#include "platform/cloud/FolderStoreGroup.h"
#include "platform/foundation/RunLoop.h"
#include "shell/Camera.h"
#include "shell/CameraBrand.h"
#include "shell/CustomCamera.h"
#include "shell/Database.h"
#include "shell/StoreCameraSource.h"

using namespace skyvela;
using platform::PlistValue;

namespace {

class StoreCameras : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "store-cameras";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
        photoUserDefaults().removeObjectForKey(kUserDefaultsCamera);
    }
    void TearDown() override { photoUserDefaults().removeObjectForKey(kUserDefaultsCamera); }

    std::shared_ptr<CustomCamera> addUserCamera(const std::string& model) {
        auto c = db->managedObjectContext()->insertNewObject<CustomCamera>();
        c->setModel(model);
        c->setSensorWidth(23.5);
        c->setSensorHeight(15.6);
        c->setMegapixels(24.0);
        return c;
    }

    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
};

std::int32_t presetNumber(platform::ManagedObjectContext& ctx, const char* model) {
    auto r = Camera::fetchRequest();
    r.setPredicate(platform::Predicate::predicateWithFormat("model = %@", {model}));
    auto found = ctx.fetch<Camera>(r);
    return found.size() == 1 ? found[0]->cameraId() : -1;
}

}  // namespace

TEST_F(StoreCameras, PresetCameraByNumber) {
    const std::int32_t id = presetNumber(*db->staticManagedObjectContext(), "EOS 5D Mark IV");
    ASSERT_GE(id, 0);
    for (const PlistValue& key : {PlistValue(std::int64_t{id}), PlistValue(id + 0.75)}) {
        auto camera = StoreCameraSource::cameraWithId(key, contexts);
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->cameraId(), key);
        EXPECT_EQ(camera->modelString(), "Canon EOS 5D Mark IV");
        EXPECT_EQ(camera->shortModelString(), "EOS 5D Mark IV");
        EXPECT_FLOAT_EQ(camera->sensorSize().width(), 36.0f);
        EXPECT_FLOAT_EQ(camera->sensorSize().height(), 24.0f);
        EXPECT_FLOAT_EQ(camera->coc(), 0.03004626f);
        EXPECT_FLOAT_EQ(camera->cropFactor(), 1.0f);
        EXPECT_FLOAT_EQ(camera->megapixels(), 30.1f);
        EXPECT_TRUE(camera->isDigital());
        EXPECT_EQ(camera->fixedFocalLength(), 0.0f);
        EXPECT_EQ(camera->fixedAperture(), 0.0f);
    }
    // The user's store is not asked for numbers, nor the static store for names.
    EXPECT_FALSE(StoreCameraSource::cameraWithId(PlistValue("EOS 5D Mark IV"), contexts));
    for (std::int64_t missing : {std::int64_t{-5}, std::int64_t{id} + (std::int64_t{1} << 32)})
        EXPECT_FALSE(StoreCameraSource::cameraWithId(PlistValue(missing), contexts)) << missing;
}

// A film camera with a fixed lens: the static store ships none, so one is added to a scratch
// child of the static context (fetches see its unsaved objects).
TEST_F(StoreCameras, PresetFilmCameraWithFixedLens) {
    auto scratch = platform::ManagedObjectContext::create();
    scratch->setParentContext(db->staticManagedObjectContext());
    auto brand = scratch->insertNewObject<CameraBrand>();
    brand->setValue(std::string("Brand"), "name");
    auto film = scratch->insertNewObject<Camera>();
    film->setValue(std::int64_t{900001}, "cameraId");
    film->setValue(std::string("Compact 35"), "model");
    film->setValue(36.0, "sensorWidth");
    film->setValue(24.0, "sensorHeight");
    film->setValue(0.0, "film");  // present, whatever its value
    film->setValue(35.0, "focalLength");
    film->setValue(2.8, "aperture");
    film->setRelatedObject(brand, "brand");

    auto camera = StoreCameraSource::cameraWithId(
        PlistValue(std::int64_t{900001}), SVManagedObjectContexts::managedObjectContextsWithUser(nullptr, scratch));
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->modelString(), "Brand Compact 35");
    EXPECT_FALSE(camera->isDigital());
    EXPECT_EQ(camera->megapixels(), 0.0f);
    EXPECT_FLOAT_EQ(camera->fixedFocalLength(), 35.0f);
    EXPECT_FLOAT_EQ(camera->fixedAperture(), 2.8f);
}

// The records themselves give the optical values that the camera editor and the calculators
// read, the same as the camera built from them.
TEST_F(StoreCameras, RecordsDeriveDiagonalCircleOfConfusionAndCropFactor) {
    auto preset = Camera::loadCameraWithId(presetNumber(*db->staticManagedObjectContext(), "EOS 5D Mark IV"),
                                           *db->staticManagedObjectContext());
    ASSERT_TRUE(preset);
    EXPECT_FLOAT_EQ(preset->sensorDiagonal(), 43.266617f);
    EXPECT_FLOAT_EQ(preset->CoC(), 0.03004626f);
    EXPECT_EQ(preset->cropFactor(), 1.0f);
    auto built = StoreCameraSource::cameraWithId(PlistValue(std::int64_t{preset->cameraId()}), contexts);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->coc(), preset->CoC());
    EXPECT_EQ(built->cropFactor(), preset->cropFactor());

    auto scratch = platform::ManagedObjectContext::create();
    scratch->setParentContext(db->staticManagedObjectContext());
    auto empty = scratch->insertNewObject<Camera>();
    empty->setValue(0.0, "sensorWidth");
    empty->setValue(0.0, "sensorHeight");
    EXPECT_EQ(empty->sensorDiagonal(), 0.0f);
    EXPECT_EQ(empty->CoC(), 0.0f);
    EXPECT_EQ(empty->cropFactor(), 0.0f) << "no division by zero";

    const struct {
        const char* model;
        std::optional<double> width, height, coc;
        float diagonal, CoC, calculated, crop;
    } cases[] = {
        {"Full frame", 36.0, 24.0, std::nullopt, 43.266617f, 0.03004626f, 0.03004626f, 1.0f},
        {"Own circle", 23.5, 15.6, 0.02, 28.206559f, 0.02f, 0.01958789f, 1.533920f},
        {"No sensor", 0.0, 0.0, std::nullopt, 0.0f, 0.0f, 0.0f, 0.0f},
        {"Unset sensor", std::nullopt, std::nullopt, 0.05, 0.0f, 0.05f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        auto mine = db->managedObjectContext()->insertNewObject<CustomCamera>();
        mine->setModel(std::string(c.model));
        mine->setSensorWidth(c.width);
        mine->setSensorHeight(c.height);
        mine->setCoc(c.coc);
        EXPECT_NEAR(mine->sensorDiagonal(), c.diagonal, 1e-5) << c.model;
        EXPECT_NEAR(mine->CoC(), c.CoC, 1e-7) << c.model;
        EXPECT_NEAR(mine->calculateCocValue(), c.calculated, 1e-7) << c.model;
        EXPECT_NEAR(mine->cropFactor(), c.crop, 1e-6) << c.model;
        auto camera = StoreCameraSource::cameraWithId(PlistValue(c.model), contexts);
        ASSERT_TRUE(camera) << c.model;
        EXPECT_EQ(camera->coc(), mine->CoC()) << c.model;
        EXPECT_EQ(camera->cropFactor(), mine->cropFactor()) << c.model;
    }
}

TEST_F(StoreCameras, UserCameraByName) {
    auto mine = addUserCamera("My APS-C");
    mine->setCoc(0.02);
    mine->setIsFilm(true);
    mine->setFocalLength(50.0);
    mine->setAperture(1.8);
    addUserCamera("Second");
    ASSERT_TRUE(db->managedObjectContext()->save());

    auto camera = StoreCameraSource::cameraWithId(PlistValue("My APS-C"), contexts);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->cameraId(), PlistValue("My APS-C"));
    EXPECT_FALSE(camera->brand());
    EXPECT_EQ(camera->modelString(), "My APS-C");
    EXPECT_FLOAT_EQ(camera->coc(), 0.02f);
    EXPECT_NEAR(camera->cropFactor(), 1.533920f, 1e-6);  // 43.266617 / 28.206559
    EXPECT_FLOAT_EQ(camera->megapixels(), 24.0f);
    EXPECT_FALSE(camera->isDigital());
    EXPECT_FLOAT_EQ(camera->fixedFocalLength(), 50.0f);
    EXPECT_FLOAT_EQ(camera->fixedAperture(), 1.8f);

    auto second = StoreCameraSource::cameraWithId(PlistValue("Second"), contexts);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isDigital());
    EXPECT_NEAR(second->coc(), 0.01958789f, 1e-8);  // 28.206559 / 1440
    EXPECT_EQ(second->fixedFocalLength(), 0.0f);

    // Names compare exactly.
    EXPECT_FALSE(StoreCameraSource::cameraWithId(PlistValue("my aps-c"), contexts));
    EXPECT_FALSE(StoreCameraSource::cameraWithId(PlistValue("My APS-C "), contexts));
}

TEST_F(StoreCameras, CurrentCameraFollowsTheSetting) {
    auto mine = addUserCamera("Mine");
    ASSERT_TRUE(db->managedObjectContext()->save());
    const std::int32_t id = presetNumber(*db->staticManagedObjectContext(), "EOS 5D Mark IV");

    EXPECT_FALSE(StoreCameraSource::currentCameraWithManagedObjectContexts(contexts));
    photoUserDefaults().setInteger(id, kUserDefaultsCamera);
    auto current = StoreCameraSource::currentCameraWithManagedObjectContexts(contexts);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->modelString(), "Canon EOS 5D Mark IV");

    photoUserDefaults().setObject(PlistValue("Mine"), kUserDefaultsCamera);
    current = StoreCameraSource::currentCameraWithManagedObjectContexts(contexts);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->modelString(), "Mine");

    // Deleted (on another device, say): no current camera, and no crash.
    db->managedObjectContext()->deleteObject(mine);
    ASSERT_TRUE(db->managedObjectContext()->save());
    EXPECT_FALSE(StoreCameraSource::currentCameraWithManagedObjectContexts(contexts));

    // A pair without stores answers nothing.
    photoUserDefaults().setInteger(id, kUserDefaultsCamera);
    EXPECT_FALSE(StoreCameraSource::currentCameraWithManagedObjectContexts(
        SVManagedObjectContexts::managedObjectContextsWithUser(nullptr, nullptr)));
    EXPECT_FALSE(StoreCameraSource::currentCameraWithManagedObjectContexts(nullptr));
}

// A stored number outside a camera's range (an older version, a file, a peer) reads as none: the
// sensor makes no usable camera, the circle of confusion is calculated, the lens is not fixed.
TEST_F(StoreCameras, StoredValuesOutsideACamerasRangeReadAsNone) {
    struct Case {
        const char* what;
        std::function<void(CustomCamera&)> store;
        std::function<void(const CameraRecord&)> expect;
    } cases[] = {
        {"a 1e308 mm sensor", [](CustomCamera& c) { c.setSensorWidth(1e308); },
         [](const CameraRecord& r) { EXPECT_EQ(r.sensorWidth, 0); }},
        {"a -36 mm sensor", [](CustomCamera& c) { c.setSensorWidth(-36); },
         [](const CameraRecord& r) { EXPECT_EQ(r.sensorWidth, 0); }},
        {"a 101 mm sensor", [](CustomCamera& c) { c.setSensorHeight(101); },
         [](const CameraRecord& r) { EXPECT_EQ(r.sensorHeight, 0); }},
        {"a 100 mm sensor", [](CustomCamera& c) { c.setSensorHeight(100); },
         [](const CameraRecord& r) { EXPECT_EQ(r.sensorHeight, 100); }},
        {"1e308 megapixels", [](CustomCamera& c) { c.setMegapixels(1e308); },
         [](const CameraRecord& r) { EXPECT_FALSE(r.megapixels); }},
        {"a 5 mm circle of confusion", [](CustomCamera& c) { c.setCoc(5); },
         [](const CameraRecord& r) { EXPECT_FALSE(r.coc); EXPECT_NEAR(r.CoC(), 28.206559 / 1440, 1e-6); }},
        {"a 100,000 mm fixed lens", [](CustomCamera& c) { c.setFocalLength(100000); },
         [](const CameraRecord& r) { EXPECT_FALSE(r.focalLength); }},
        {"a 0.001 mm fixed lens", [](CustomCamera& c) { c.setFocalLength(0.001); },
         [](const CameraRecord& r) { EXPECT_FALSE(r.focalLength); }},
        {"an f/0 aperture", [](CustomCamera& c) { c.setAperture(0); },
         [](const CameraRecord& r) { EXPECT_FALSE(r.aperture); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto camera = addUserCamera(k.what);
        k.store(*camera);
        ASSERT_TRUE(db->managedObjectContext()->save());
        k.expect(StoreCameraSource::cameraRecordWithCustomCamera(*camera));
    }
    auto usable = [&](const char* name) {
        auto c = StoreCameraSource::cameraWithId(PlistValue(name), contexts);
        return c && c->sensorSize().width() > 0 && c->sensorSize().height() > 0;
    };
    EXPECT_FALSE(usable("a 1e308 mm sensor"));
    EXPECT_TRUE(usable("a 100 mm sensor"));
}

// The same range at the sync merge: a peer's camera value outside it is left out (the camera
// keeps what it had, a new one has none), its other values arrive.
TEST_F(StoreCameras, APeersCameraValuesOutsideTheRangeAreLeftOut) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(SKYVELA_TEST_TMP_DIR) / "store-cameras-sync";
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto mine = addUserCamera("Mine");
    ASSERT_TRUE(db->managedObjectContext()->save());
    const std::string uid = mine->uniqueIdentifier().value_or("");
    ASSERT_FALSE(uid.empty());
    auto group = platform::FolderStoreGroup::create(
        "MainStore.v2", db->persistentStoreCoordinator(),
        std::make_shared<platform::FolderCloudFileStore>(folder.string(), platform::FolderStoreGroup::kSchemaVersion));
    group->setWatchThreadEnabled(false);
    bool attached = false;
    group->attachPersistentStore([&](std::optional<platform::Error> e) {
        EXPECT_FALSE(e) << e->localizedDescription;
        attached = true;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return attached; }, 60));

    const std::string body = R"([{"c":7,"e":"CustomCamera","k":"u","u":")" + uid +
                             R"(","v":{"sensorWidth":-36,"sensorHeight":1e308,"megapixels":30.5,"coc":0.025}},)"
                             R"({"c":7,"e":"CustomCamera","k":"i","u":"peer-camera","v":{"model":"From a peer",)"
                             R"("sensorWidth":1e308,"sensorHeight":24,"focalLength":100000,"aperture":2.8}}])";
    const fs::path peer = folder / "MainStore.v2" / "peers" / "OtherDevice";
    fs::create_directories(peer);
    std::ofstream(peer / "0000000001.set") << R"({"schema":2,"peer":"OtherDevice","set":1,"clock":7,"through":1,"size":)"
                                           << body.size() << R"(,"sha256":")" << platform::sha256Hex(body.data(), body.size())
                                           << "\"}\n" << body;
    // Applied, and the merge says what it left out (the stores now differ there).
    const auto report = group->importChanges();
    ASSERT_TRUE(report);
    EXPECT_NE(report->localizedDescription.find("CustomCamera.sensorWidth out of its range"), std::string::npos)
        << report->localizedDescription;
    EXPECT_EQ(group->appliedSetCount(), 1u);

    auto fresh = platform::ManagedObjectContext::create();
    fresh->setPersistentStoreCoordinator(db->persistentStoreCoordinator());
    auto updated = CustomCamera::loadCameraWithModel("Mine", *fresh);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->sensorWidth(), std::optional<double>(23.5));
    EXPECT_EQ(updated->sensorHeight(), std::optional<double>(15.6));
    EXPECT_EQ(updated->megapixels(), std::optional<double>(30.5));
    EXPECT_EQ(updated->coc(), std::optional<double>(0.025));
    auto added = CustomCamera::loadCameraWithModel("From a peer", *fresh);
    ASSERT_TRUE(added);
    EXPECT_FALSE(added->sensorWidth());
    EXPECT_EQ(added->sensorHeight(), std::optional<double>(24));
    EXPECT_FALSE(added->focalLength());
    EXPECT_EQ(added->aperture(), std::optional<double>(2.8));
    group->dismantle();
}
