#include <gtest/gtest.h>

#include <cmath>

#include "CalculatorTestSupport.h"
#include "calculators/cameras/NewCameraViewController.h"
#include "calculators/night/MinDeclinationInputViewController.h"
#include "calculators/night/NightSpotStarsCalculatorViewController.h"
#include "calculators/night/SpotStarsAccurcyInputViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

using Screen = NightSpotStarsCalculatorViewController;
using View = NightSpotStarsCalculatorView;

std::vector<std::string> rows(Screen& c) {
    std::vector<std::string> out;
    auto* table = c.spotStarsView()->resultsTable();
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) out.push_back(rowValue(c, *table, r));
    return out;
}

// A user's camera made current: 35.9 x 23.9 mm.
void makeCurrentCamera(Stores& stores, const std::string& name, double megapixels, bool film,
                       std::optional<double> fixedFocalLength = std::nullopt) {
    auto c = stores.db->managedObjectContext()->insertNewObject<CustomCamera>();
    c->setModel(name);
    c->setSensorWidth(35.9);
    c->setSensorHeight(23.9);
    c->setMegapixels(megapixels);
    // The store marks a film camera by the flag being there at all.
    if (film) c->setIsFilm(true);
    if (fixedFocalLength) c->setFocalLength(*fixedFocalLength);
    skyvelaUserDefaults().setObject(platform::PlistValue(name), "global_camera");
}

struct SpotStars : ::testing::Test {
    Stores stores{"spot_stars"};
    void SetUp() override {
        auto& d = skyvelaUserDefaults();
        for (const char* key : {"nightSpotStars_teleconverter", "nightSpotStars_teleconverter2", "nightSpotStars_accuracy"})
            d.removeObjectForKey(key);
        d.setFloat(0.020f, "nightSpotStars_focalLength");
        d.setFloat(2.8f, "nightSpotStars_aperture");
        d.setFloat(0, Screen::kDeclinationKey);
        d.setBool(true, Screen::kCheckedDeclinationKey);
    }
    void setDeclination(Screen& c, float degrees) {
        c.inputViewControllerWillCloseWithDone(*MinDeclinationInputViewController::create("", degrees));
    }
    std::int64_t timerSeconds(Shown<Screen>& s) {
        auto* bar = s.screen->spotStarsView()->tabBar();
        for (const auto& item : bar->items())
            if (item->tag() == View::TabTimer) s.screen->tabBarDidSelectItem(*bar, *item);
        s.window.settle();
        auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presentedTop(s.window));
        auto timer = nav ? std::dynamic_pointer_cast<TimerViewController>(nav->topViewController()) : nullptr;
        const std::int64_t seconds = timer ? timer->seconds() : -1;
        if (nav) s.nav->dismissViewController(false);
        s.window.settle();
        return seconds;
    }
};

}  // namespace

TEST_F(SpotStars, NpfAccurateAndTheRuleOf500ForADigitalCamera) {
    makeCurrentCamera(stores, "Night 24", 24.2, false);
    Shown s(Screen::create(), stores);
    auto& c = *s.screen;
    EXPECT_EQ(rows(c), (std::vector<std::string>{"13.13s", "25s"}));
    c.inputViewControllerWillCloseWithDone(*SpotStarsAccurcyInputViewController::create("", 1));
    EXPECT_EQ(rows(c), (std::vector<std::string>{"6.56s", "25s"}));
    EXPECT_EQ(c.spotStarsView()->inputValuesPad()->buttonWithTag(View::KeyAccuracy)->valueLabel()->text(),
              platform::localizedString("night_spot_stars_accuracy_accurate", "Calculators"));
    EXPECT_EQ(timerSeconds(s), 7);
}

TEST_F(SpotStars, DeclinationLengthensTheNpfTimeAndThePolesAreKeptOut) {
    makeCurrentCamera(stores, "Night 24", 24.2, false);
    Shown s(Screen::create(), stores);
    auto& c = *s.screen;
    struct Case {
        float typed;
        float stored;
        const char* npf;
    } cases[] = {
        {60, 60, "26.26s"},  // cos 60° = ½: twice as long
        {-60, -60, "26.26s"},
        {90, 89.99f, nullptr},   // the popover's cap
        {-90, -89.99f, nullptr},  // the pole below is clamped too
        {NAN, -89.99f, nullptr},  // ignored
        {0, 0, "13.13s"},
    };
    for (const auto& k : cases) {
        setDeclination(c, k.typed);
        EXPECT_FLOAT_EQ(c.spotStarsModel()->declination(), k.stored) << k.typed;
        const auto npf = c.spotStarsModel()->maxExposureTimeWithNPFRule();
        ASSERT_TRUE(npf && std::isfinite(*npf)) << k.typed;
        if (k.npf) {
            EXPECT_EQ(rows(c)[0], k.npf) << k.typed;
        }
        EXPECT_EQ(rows(c)[1], "25s") << "the rule of 500 ignores the declination";
    }
}

TEST_F(SpotStars, WithoutAPixelCountOnlyTheRuleOf500IsTimedAndADigitalCameraSaysTheCountIsUnknown) {
    struct Case {
        const char* name;
        double megapixels;
        bool film;
        std::vector<std::string> rows;
    } cases[] = {
        {"Film 35", 0, true, {"25s"}},
        {"Film with pixels", 24.2, true, {"25s"}},
        {"Digital without pixels", 0, false, {"--", "25s"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        makeCurrentCamera(stores, k.name, k.megapixels, k.film);
        Shown s(Screen::create(), stores);
        EXPECT_EQ(rows(*s.screen), k.rows);
        EXPECT_DOUBLE_EQ(s.screen->spotStarsView()->tableHeight(), 93.0 * k.rows.size());
        EXPECT_EQ(timerSeconds(s), 25);
        EXPECT_EQ(s.screen->pixelCountUnknown(), k.rows.size() == 2);
    }
}

TEST_F(SpotStars, AnUnknownPixelCountLeadsToTheEditorOnACopyOfTheCamera) {
    makeCurrentCamera(stores, "Digital without pixels", 0, false);
    Shown s(Screen::create(), stores);
    auto* table = s.screen->spotStarsView()->resultsTable();
    auto cell = s.screen->tableViewCellForRowAtIndexPath(*table, {0, 0});
    EXPECT_EQ(static_cast<SpotStarCalculatorCell&>(*cell).subDetailLabel()->text(),
              platform::localizedString("night_spot_stars_pixel_count_unknown", "Calculators"));
    s.screen->tableViewDidSelectRowAtIndexPath(*table, {0, 0});
    s.window.settle();
    auto editor = std::dynamic_pointer_cast<NewCameraViewController>(s.nav->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->customCamera()->model().value_or(""), "Digital without pixels");
    EXPECT_EQ(editor->sensorWidthTextField()->valueField()->text(), "35.9");
    EXPECT_EQ(editor->sensorHeightTextField()->valueField()->text(), "23.9");
    EXPECT_EQ(editor->megapixelsTextField()->valueField()->text(), "") << "the count is typed, never guessed";
}

TEST_F(SpotStars, AStoredDeclinationOf35BecomesZeroOnlyOnce) {
    auto& d = skyvelaUserDefaults();
    d.removeObjectForKey(Screen::kCheckedDeclinationKey);
    d.setFloat(35, Screen::kDeclinationKey);
    EXPECT_FLOAT_EQ(Screen::create()->spotStarsModel()->declination(), 0);
    EXPECT_TRUE(d.boolForKey(Screen::kCheckedDeclinationKey));
    d.setFloat(35, Screen::kDeclinationKey);
    EXPECT_FLOAT_EQ(Screen::create()->spotStarsModel()->declination(), 35) << "the user's own 35 stays";
    // A first run with some other value leaves it and still marks the check done.
    d.removeObjectForKey(Screen::kCheckedDeclinationKey);
    d.setFloat(20, Screen::kDeclinationKey);
    EXPECT_FLOAT_EQ(Screen::create()->spotStarsModel()->declination(), 20);
    EXPECT_TRUE(d.boolForKey(Screen::kCheckedDeclinationKey));
}

TEST_F(SpotStars, AFixedLensIsTakenGreyedAndRefused) {
    makeCurrentCamera(stores, "Compact 28", 20, false, 28.0);
    Shown s(Screen::create(), stores);
    auto& c = *s.screen;
    EXPECT_FLOAT_EQ(c.spotStarsModel()->focalLength(), 0.028f);
    auto* button = c.spotStarsView()->inputValuesPad()->buttonWithTag(View::KeyFocalLength);
    EXPECT_FALSE(button->buttonEnabled());
    EXPECT_EQ(button->valueLabel()->text(), "28 mm");
    EXPECT_FALSE(c.controllerForKey(View::KeyFocalLength));
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController()));
}

TEST(SpotStarsDefaults, TheShippedDefaultsStartInTheNorthWithA24mmLens) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/spot_stars_shipped";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto store = platform::UserDefaults::openSuite(dir + "/suite.sqlite");
    ASSERT_TRUE(registerShippedDefaults(*store, std::string(SKYVELA_RESOURCE_DIR) + "/userDefaults.plist"));
    EXPECT_TRUE(store->boolForKey("nightStarTrail_hemisphere"));
    EXPECT_FLOAT_EQ(store->floatForKey("nightSpotStars_focalLength"), 0.024f);
}
