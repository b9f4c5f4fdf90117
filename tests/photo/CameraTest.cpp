#include <cstdint>
#include <map>

#include "PhotoTestSupport.h"
#include "photo/AbstractCamera.h"

namespace skyvela::test {
namespace {

// Preset cameras by number and the user's cameras by name, as the stores would answer.
class FixtureCameras : public CameraSource {
public:
    std::optional<CameraRecord> loadCameraWithId(std::int32_t id) const override {
        auto it = presets.find(id);
        return it == presets.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<CameraRecord> loadCameraWithModel(const std::string& model) const override {
        auto it = custom.find(model);
        return it == custom.end() ? std::nullopt : std::optional(it->second);
    }
    std::map<std::int32_t, CameraRecord> presets;
    std::map<std::string, CameraRecord> custom;
};

class Cameras : public PhotoTest {
protected:
    void SetUp() override {
        PhotoTest::SetUp();
        CameraRecord full;
        full.brandName = "Brand";
        full.model = "FF 24";
        full.sensorWidth = 36;
        full.sensorHeight = 24;
        full.megapixels = 24.2;
        cameras.presets[7] = full;

        CameraRecord film;
        film.brandName = "Brand";
        film.model = "Film 35";
        film.sensorWidth = 36;
        film.sensorHeight = 24;
        film.film = true;  // present, whatever its value
        film.focalLength = 35;
        film.aperture = 2.8;
        cameras.presets[8] = film;

        CameraRecord mine;
        mine.brandName = "ignored";
        mine.model = "My APS-C";
        mine.sensorWidth = 23.5;
        mine.sensorHeight = 15.6;
        mine.coc = 0.02;
        cameras.custom["My APS-C"] = mine;
    }
    FixtureCameras cameras;
};

TEST_F(Cameras, DerivedValuesOfARecord) {
    struct Case {
        double width, height;
        std::optional<double> coc;
        float diagonal, cocValue, calculated, crop;
    } cases[] = {
        {36, 24, std::nullopt, 43.266617f, 0.03004626f, 0.03004626f, 1.0f},
        {0, 0, std::nullopt, 0, 0, 0, 0},
        {23.5, 15.6, 0.02, 28.20656f, 0.02f, 0.019587889f, 1.5339204f},
    };
    for (const auto& c : cases) {
        CameraRecord r;
        r.sensorWidth = c.width;
        r.sensorHeight = c.height;
        r.coc = c.coc;
        EXPECT_EQ(r.sensorDiagonal(), c.diagonal) << c.width;
        EXPECT_FLOAT_EQ(r.CoC(), c.cocValue) << c.width;
        EXPECT_FLOAT_EQ(r.calculateCocValue(), c.calculated) << c.width;
        EXPECT_EQ(r.cropFactor(), c.crop) << c.width;
    }
    CameraRecord fullFrame;
    fullFrame.sensorWidth = 36;
    fullFrame.sensorHeight = 24;
    EXPECT_EQ(fullFrame.cropFactor(), 1.0f);  // exactly
}

TEST_F(Cameras, BuildsTheCameraForAnIdentifier) {
    const auto preset = AbstractCamera::cameraWithId(7, cameras);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->cameraId(), platform::PlistValue(7));
    EXPECT_EQ(preset->brand(), "Brand");
    EXPECT_EQ(preset->modelString(), "Brand FF 24");
    EXPECT_EQ(preset->shortModelString(), "FF 24");
    EXPECT_EQ(preset->sensorSize(), SensorSize(36, 24));
    EXPECT_FLOAT_EQ(preset->coc(), 0.03004626f);
    EXPECT_EQ(preset->megapixels(), 24.2f);
    EXPECT_EQ(preset->cropFactor(), 1.0f);
    EXPECT_TRUE(preset->isDigital());
    EXPECT_EQ(preset->fixedFocalLength(), 0);
    EXPECT_EQ(preset->fixedAperture(), 0);

    const auto film = AbstractCamera::cameraWithId(8.0, cameras);  // a real number names a preset too
    ASSERT_TRUE(film);
    EXPECT_FALSE(film->isDigital());
    EXPECT_EQ(film->megapixels(), 0);
    EXPECT_EQ(film->fixedFocalLength(), 35);
    EXPECT_EQ(film->fixedAperture(), 2.8f);

    const auto mine = AbstractCamera::cameraWithId("My APS-C", cameras);
    ASSERT_TRUE(mine);
    EXPECT_FALSE(mine->brand());  // the user's cameras have no brand
    EXPECT_EQ(mine->modelString(), "My APS-C");
    EXPECT_EQ(mine->coc(), 0.02f);

    const platform::PlistValue missing[] = {9, "my aps-c", 4294967303LL, 1e12, platform::PlistValue(),
                                            platform::PlistArray{}};
    for (const auto& id : missing) EXPECT_FALSE(AbstractCamera::cameraWithId(id, cameras));

    AbstractCamera unnamed(1, std::nullopt, std::nullopt, SensorSize(1, 1), 0, 0, 0, true, 0, 0);
    EXPECT_EQ(unnamed.modelString(), "");
    EXPECT_EQ(unnamed.shortModelString(), "");
}

TEST_F(Cameras, CurrentCameraComesFromTheSettings) {
    EXPECT_FALSE(AbstractCamera::currentCameraWithManagedObjectContexts(cameras));
    EXPECT_FALSE(AbstractCamera::currentCameraModel());

    defaults->setObject("My APS-C", kUserDefaultsCamera);
    defaults->setObject("My APS-C", kUserDefaultsCameraModel);
    EXPECT_EQ(AbstractCamera::currentCameraWithManagedObjectContexts(cameras)->shortModelString(), "My APS-C");
    EXPECT_EQ(AbstractCamera::currentCameraModel(), "My APS-C");

    defaults->setObject(7, kUserDefaultsCamera);
    EXPECT_EQ(AbstractCamera::currentCameraWithManagedObjectContexts(cameras)->modelString(), "Brand FF 24");

    cameras.presets.erase(7);  // gone from the catalogue
    EXPECT_FALSE(AbstractCamera::currentCameraWithManagedObjectContexts(cameras));
}

}  // namespace
}  // namespace skyvela::test
