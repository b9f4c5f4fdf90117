// The meteor showers over the night sky and the spot-stars finder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "ar/MeteorShowerARViewController.h"
#include "ar/SpotStarsARViewController.h"
#include "core/astro/DateEphemeris.h"
#include "photo/ApertureManager.h"
#include "photo/CameraValuesFormatter.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using platform::Vector4;

namespace {

struct MeteorScriptedDevice {
    std::shared_ptr<platform::SimulatedMotionSource> source = platform::SimulatedMotionSource::create();
    MeteorScriptedDevice() { platform::MotionSource::setShared(source); }
    ~MeteorScriptedDevice() { platform::MotionSource::setShared(nullptr); }
};

platform::Location place(double lat, double lon) {
    platform::Location l;
    l.coordinate = {lat, lon};
    l.horizontalAccuracy = 10;
    return l;
}

const platform::Date kPerseidNight(776725200 + 2 * 3600);  // 2025-08-12 23:00 UTC

std::shared_ptr<MeteorShowerManager> managerAt(platform::Location where, platform::Date date,
                                               std::optional<std::string> catalog, bool selectFirst = true) {
    auto data = std::make_shared<LocationInfoQuboData>();
    data->setLocation(where);
    data->setCurrentDate(date);
    auto manager = MeteorShowerManager::create(data, -1, false, nullptr, std::move(catalog));
    manager->calculateDayData();
    manager->calculateMeteorShowerDayData();
    manager->calculateRealTimeData();
    const auto active = manager->activeShowers();
    manager->setSelectedMeteorShower(selectFirst && !active.empty() ? active.front() : nullptr);
    return manager;
}

std::string fiveShowers() { return SKYVELA_TEST_DATA_DIR "/five_showers.json"; }

std::set<std::string> drawNames(const ARViewController& ar) {
    std::set<std::string> names;
    for (const auto& d : const_cast<ARViewController&>(ar).renderer().lastFrameDraws()) names.insert(d.name);
    return names;
}

}  // namespace

class MeteorAR : public ::testing::Test {
protected:
    MeteorScriptedDevice device;
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<MeteorShowerARViewController> open(std::shared_ptr<MeteorShowerManager> manager,
                                                       std::optional<platform::Date> date = kPerseidNight) {
        device.source->setAttitude(45, 40, 0);
        auto ar = MeteorShowerARViewController::create(place(46, 8), date, std::move(manager));
        ar->loadViewIfNeeded();
        ar->metalView()->setContentScale(1);
        window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        window->show(platform::NavigationController::create(ar));
        window->runFor(0.1);
        ar->drawFrameIfNeeded();
        ar->drawFrameIfNeeded();
        return ar;
    }
};

TEST_F(MeteorAR, FiveShowersSpritesNameCellsAndTheSelectedPath) {
    auto ar = open(managerAt(place(46, 8), kPerseidNight, fiveShowers()));
    const auto& radiants = ar->radiants();
    ASSERT_EQ(radiants.size(), 5u);
    int full = 0;
    for (const auto& r : radiants) {
        ASSERT_TRUE(r->isPlaced());
        const float side = (*r->radiantPoints())[1].z - (*r->radiantPoints())[0].z;
        if (std::fabs(side - 2 * 100 * std::sin(ar->bodyRadius() * M_PI / 180)) < 1e-3) ++full;
    }
    EXPECT_EQ(full, 1);
    const double cw = 128, ch = radiants[0]->textureRect().size.height;
    const std::pair<double, double> cells[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(radiants[k]->textureRect().origin.x, cells[k].first * cw) << k;
        EXPECT_DOUBLE_EQ(radiants[k]->textureRect().origin.y, cells[k].second * ch) << k;
    }
    EXPECT_EQ(ar->textureSize().height, 512);
    // The long name wraps and its font shrinks, not below 12 points.
    ASSERT_EQ(ar->nameFontSizes().size(), 5u);
    EXPECT_EQ(ar->nameFontSizes()[0], 18);
    EXPECT_LT(ar->nameFontSizes()[4], 18);
    EXPECT_GE(ar->nameFontSizes()[4], 12);

    // The selected path: 97 samples, 24 dots and 24 hour labels, none at 24:00.
    const auto& samples = ar->selectedRadiantSamples();
    ASSERT_EQ(samples.size(), 97u);
    int labelled = 0;
    for (const auto& s : samples) labelled += s.labelled ? 1 : 0;
    EXPECT_EQ(labelled, 24);
    EXPECT_FALSE(samples.back().labelled);
    EXPECT_EQ(ar->selectedRadiantHourPoints().size(), 24u * 48);
    const auto names = drawNames(*ar);
    for (const char* n : {"Render Radiant", "Render Hour Points [23]", "Render Radiant Meteor shower",
                          "Render Radiant label Meteor shower", "Render MilkyWay"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST_F(MeteorAR, SameDayStepsMoveTheRadiantsWithoutARebuildAndBuffersAreReused) {
    auto ar = open(managerAt(place(46, 8), kPerseidNight, fiveShowers()));
    const int builds = ar->radiantModelBuilds();
    const double before = ar->radiants()[0]->azimuth();
    // The manager is already at the new instant, so it answers that nothing was rebuilt.
    const platform::Date later = kPerseidNight.dateByAddingTimeInterval(-1800);
    ar->infoManager()->jumpToMjdDate(DateEphemeris::modifiedJulianDay(later));
    ar->setCurrentDate(later);
    EXPECT_EQ(ar->radiantModelBuilds(), builds);
    EXPECT_NE(ar->radiants()[0]->azimuth(), before);
    ar->drawFrameIfNeeded();
    // Rebuilds hand their buffers on: the renderer's list stays the same size.
    const int buffers = ar->renderer().bufferCount();
    for (int i = 0; i < 3; ++i) {
        ar->recreateRadiantModels();
        ar->setNeedsFrame();
        ar->drawFrameIfNeeded();
    }
    EXPECT_EQ(ar->renderer().bufferCount(), buffers);
    // Following the present sends the manager to now, not to the start of the day count.
    ar->setCurrentDate(std::nullopt);
    EXPECT_NEAR(DateEphemeris::modifiedJulianDay(ar->infoManager()->currentDate()),
                DateEphemeris::modifiedJulianDay(platform::Date::now()), 1.0 / 24);
}

TEST_F(MeteorAR, WithoutASelectedShowerOnlyTheNightSkyIsDrawn) {
    auto ar = open(managerAt(place(46, 8), kPerseidNight, fiveShowers(), false));
    ASSERT_FALSE(ar->infoManager()->selectedMeteorShower());
    EXPECT_EQ(ar->radiants().size(), 5u);
    const auto names = drawNames(*ar);
    EXPECT_TRUE(names.count("Render Grid"));
    for (const auto& n : names) EXPECT_EQ(n.find("Radiant"), std::string::npos) << n;
}

TEST_F(MeteorAR, MoreShowersThanCellsGrowTheNamesAtlas) {
    const auto path = std::filesystem::temp_directory_path() / "skyvela_many_showers.json";
    {
        std::ofstream out(path);
        out << "[";
        for (int i = 0; i < 60; ++i)
            out << (i ? "," : "") << R"({"id": )" << 1000 + i << R"(, "name": "Shower )" << i
                << R"(", "iau": "x", "imo": "X", "constellation": "Aquila", "month": 8, "starts": "1/8", "ends": "20/8", "sl": 139.0, "showerClass": 4, "w": 3.0, "zhr": 2.0, "ra": )"
                << (i * 6) << R"(, "dec": 10.0, "raDrift": 0.0, "decDrift": 0.0, "speed": 30.0, "r": 3.0, "parent": ""})";
        out << "]";
    }
    auto ar = open(managerAt(place(46, 8), kPerseidNight, path.string()));
    ASSERT_EQ(ar->radiants().size(), 60u);
    const double ch = ar->radiants()[0]->textureRect().size.height;
    EXPECT_GE(ar->textureSize().height, 15 * ch);
    const platform::Rect last = ar->radiants().back()->textureRect();
    EXPECT_LE(last.origin.y + last.size.height, ar->textureSize().height);
    std::filesystem::remove(path);
}

TEST_F(MeteorAR, ThePerseidSpriteStandsAtTheManagersRadiant) {
    auto manager = managerAt(place(46, 8), kPerseidNight, std::nullopt, false);
    MeteorShowerPtr perseids;
    for (const auto& s : manager->activeShowers())
        if (s->imoCode == "PER") perseids = s;
    ASSERT_TRUE(perseids);
    manager->setSelectedMeteorShower(perseids);
    auto ar = open(manager);
    std::shared_ptr<MeteorShowerRadiantDrawerM> drawer;
    for (const auto& r : ar->radiants())
        if (r->meteorShower() == perseids) drawer = r;
    ASSERT_TRUE(drawer);
    Vector4 c{0, 0, 0, 0};
    for (const auto& v : drawer->radiantRotatedPoints()) c = {c.x + v.position[0], c.y + v.position[1], c.z + v.position[2], 0};
    const double l = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
    double az = std::atan2(c.z, c.x) * 180 / M_PI;
    if (az < 0) az += 360;
    const double el = std::asin(c.y / l) * 180 / M_PI;
    const double mjd = DateEphemeris::modifiedJulianDay(kPerseidNight);
    const double deltaT = DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(kPerseidNight)).DeltaT();
    const auto [raz, rel] = perseids->copy()->radiantPositionAtMjd(mjd, deltaT, manager->solarLongitudeForMjd(mjd));
    EXPECT_NEAR(std::remainder(az - raz, 360.0), 0, 0.2);
    EXPECT_NEAR(el, rel, 0.2);
    EXPECT_GT(rel, 20);  // high in the north-east before midnight
}

// --- Spot stars -------------------------------------------------------------------------------------

TEST(SpotStars, DeclinationOfTheFrameIsTheOneNearestTheEquatorUnlessItStraddlesIt) {
    struct Case { std::array<double, 4> corners; double expected; };
    for (const Case& c : {Case{{40, 31, 52, 45}, 31}, Case{{-3, 4, 10, 2}, 0}, Case{{0, 5, 7, 9}, 0},
                          Case{{-62.4, -55.5, -70, -60}, -55.5}})
        EXPECT_EQ(SpotStarsARViewController::minDeclinationOfCorners(c.corners), c.expected);
    const auto landscape = SpotStarsARViewController::frameCorners({100, 30}, 40, 20, true);
    const auto portrait = SpotStarsARViewController::frameCorners({100, 30}, 40, 20, false);
    EXPECT_EQ(landscape[0], (SpotStarsARViewController::Corner{80, 40}));
    EXPECT_EQ(landscape[3], (SpotStarsARViewController::Corner{120, 20}));
    EXPECT_EQ(portrait[0], (SpotStarsARViewController::Corner{90, 50}));
    EXPECT_EQ(portrait[3], (SpotStarsARViewController::Corner{110, 10}));
}

TEST(SpotStars, PanelTextsExposuresAndTheModelLeftAsItWas) {
    MeteorScriptedDevice device;
    auto model = std::make_shared<SpotStarsModel>();
    model->setFocalLength(0.024f);
    model->setAperture(ApertureManager::sharedInstance().apertureForStop(2.8f));
    model->setSensorSize(SensorSize(36, 24));
    model->setMegaPixels(24);
    model->setCropFactor(1);
    model->setDeclination(12);
    auto ar = SpotStarsARViewController::create(place(46, 8), kPerseidNight, model);
    model->setDeclination(55.5f);
    const auto t555 = model->maxExposureTimeWithNPFRule();
    model->setDeclination(12);
    ASSERT_TRUE(t555);
    const std::string text = ar->resultsText(-55.5, t555, 3, t555).string();
    const std::string exposure = CameraValuesFormatter().formatSpotStarsShutterSpeed(*t555, true);
    EXPECT_NE(text.find(exposure + " | "), std::string::npos) << text;
    EXPECT_NE(text.find("-56°\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" 3°"), std::string::npos) << text;
    // No finite exposure (a camera without megapixels): "--", not "inf s".
    model->setMegaPixels(0);
    const std::string none = ar->resultsText(10, model->maxExposureTimeWithNPFRule(), 10, std::nullopt).string();
    EXPECT_NE(none.find("--"), std::string::npos);
    EXPECT_EQ(none.find("inf"), std::string::npos);
    model->setMegaPixels(24);

    // A frame's computation leaves the model's declination as it found it.
    ar->calculateNPFRule({180, 30}, DateEphemeris::modifiedJulianDay(kPerseidNight), 69.0 / 86400);
    EXPECT_EQ(model->declination(), 12);
}

TEST(SpotStars, PanelFillsTheSpaceUnderThePictureOrABandAboveTheBar) {
    EXPECT_EQ(SpotStarsARViewController::panelFrame({0, 0, 390, 800}, {0, 0, 390, 600}, 49),
              (platform::Rect{0, 600, 390, 151}));
    EXPECT_EQ(SpotStarsARViewController::panelFrame({0, 0, 390, 800}, {0, 0, 390, 720}, 49),
              (platform::Rect{0, 689, 390, 62}));
}
