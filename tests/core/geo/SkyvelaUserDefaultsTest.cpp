#include "core/geo/SkyvelaUserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

using namespace skyvela;

TEST(SkyvelaUserDefaults, ConcurrentFirstCallsShareOneStoreInTheContainer) {
    std::vector<platform::UserDefaults*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&seen, i] { seen[i] = &skyvelaUserDefaults(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) EXPECT_EQ(p, seen[0]);

    const char* home = std::getenv("SKYVELA_HOME");
    ASSERT_TRUE(home);
    EXPECT_EQ(skyvelaUserDefaultsPath(), std::string(home) + "/Preferences/" + skyvelaAppGroupIdentifier() + ".sqlite");
    skyvelaUserDefaults().setInteger(1, kUserDefaultsUnits);
    EXPECT_TRUE(skyvelaUserDefaults().synchronize());
    EXPECT_TRUE(std::filesystem::exists(skyvelaUserDefaultsPath()));
    // Another opening of the same suite (as an extension program would) sees the write.
    EXPECT_EQ(platform::UserDefaults::openSuite(skyvelaUserDefaultsPath())->integerForKey(kUserDefaultsUnits), 1);
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsUnits);
}

TEST(SkyvelaUserDefaults, MigrationCopiesTheStandardDefaultsOnce) {
    auto& shared = skyvelaUserDefaults();
    shared.removeObjectForKey("skyvela_migrate_appgroups");  // the store outlives test runs
    shared.setObject("shared value", "both");
    shared.setInteger(5, "only_shared");

    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/standard-defaults";
    std::filesystem::remove_all(dir);
    auto standard = platform::UserDefaults::openSuite(dir + "/standard.sqlite");
    standard->setObject("standard value", "both");
    standard->setDouble(48.5, kUserDefaultsPlannerPinCoordLat);
    standard->registerDefaults({{"registered_only", true}});

    EXPECT_FALSE(hasMigratedDefault());
    migrateUserDefaultsIfNeccessary(*standard);
    EXPECT_TRUE(hasMigratedDefault());
    EXPECT_EQ(shared.stringForKey("both"), "standard value");  // the standard value wins
    EXPECT_EQ(shared.doubleForKey(kUserDefaultsPlannerPinCoordLat), 48.5);
    EXPECT_TRUE(shared.boolForKey("registered_only"));  // registered values are copied too
    EXPECT_EQ(shared.integerForKey("only_shared"), 5);

    // The second call copies nothing.
    standard->setObject("changed later", "both");
    shared.setObject("edited in the shared store", "both");
    migrateUserDefaultsIfNeccessary(*standard);
    EXPECT_EQ(shared.stringForKey("both"), "edited in the shared store");

    for (const char* k : {"both", "only_shared", "registered_only", kUserDefaultsPlannerPinCoordLat})
        shared.removeObjectForKey(k);
}

TEST(SkyvelaUserDefaults, ShippedDefaultsAreRegisteredAndBadFilesAreReported) {
    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/shipped";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto store = platform::UserDefaults::openSuite(dir + "/suite.sqlite");

    platform::Error error;
    ASSERT_TRUE(registerShippedDefaults(*store, std::string(SKYVELA_RESOURCE_DIR) + "/userDefaults.plist", &error))
        << error.localizedDescription;
    // No obstacle stored until one is set; metric, decimal degrees, true north, the free service.
    EXPECT_EQ(store->doubleForKey(kUserDefaultsPlannerObstacleLatitude), -180.0);
    EXPECT_EQ(store->doubleForKey(kUserDefaultsPlannerObstacleLongitude), -180.0);
    EXPECT_FALSE(store->boolForKey(kUserDefaultsPlannerObstacleToggle));
    // The planner and the information screens take the zone of their place (the device's too).
    for (const char* key : {"planner_autotimezone", "body_info_auto_timezone"}) EXPECT_TRUE(store->boolForKey(key)) << key;
    for (const char* key : {kUserDefaultsUnits, kUserDefaultsCoordinateSystem, "global_azimuths_north",
                            "global_elevations_provider"}) {
        ASSERT_TRUE(store->objectForKey(key)) << key;
        EXPECT_EQ(store->integerForKey(key), 0) << key;
    }
    EXPECT_TRUE(store->dictionaryRepresentation().count(kUserDefaultsUnits));

    std::ofstream(dir + "/array.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
    std::ofstream(dir + "/broken.plist") << "<plist><dict><key>x</key>";
    for (const std::string name : {"array.plist", "broken.plist", "missing.plist"}) {
        auto other = platform::UserDefaults::openSuite(dir + "/other-" + name + ".sqlite");
        error = {};
        EXPECT_FALSE(registerShippedDefaults(*other, dir + "/" + name, &error)) << name;
        EXPECT_FALSE(error.localizedDescription.empty()) << name;
        EXPECT_TRUE(other->dictionaryRepresentation().empty()) << name;
    }

    // The application's start-up form: the main bundle's file onto the shared store.
    EXPECT_TRUE(registerShippedDefaults());
    EXPECT_EQ(skyvelaUserDefaults().doubleForKey(kUserDefaultsPlannerObstacleLatitude), -180.0);
}

// Reopening lets go of the shared store: the next one reads the file afresh (written values stay,
// registered ones do not), and a store handed out before still works.
TEST(SkyvelaUserDefaults, ReopeningReadsTheFileAfresh) {
    auto& before = skyvelaUserDefaults();
    before.registerDefaults({{"registered_only", true}});
    before.setInteger(3, "written");
    ASSERT_TRUE(before.synchronize());
    reopenSkyvelaUserDefaults();
    auto& after = skyvelaUserDefaults();
    EXPECT_NE(&after, &before);
    EXPECT_EQ(&skyvelaUserDefaults(), &after);
    EXPECT_EQ(after.integerForKey("written"), 3);
    EXPECT_FALSE(after.objectForKey("registered_only"));
    EXPECT_TRUE(before.boolForKey("registered_only"));
}

// Test cases of one program run one after the other in the same process; each starts from empty
// shared settings, whatever the one before registered or wrote (these two run in this order).
TEST(SharedSettingsPerTest, ACaseLeavesSettingsBehind) {
    ASSERT_TRUE(registerShippedDefaults());
    skyvelaUserDefaults().setInteger(7, "left_behind");
    skyvelaUserDefaults().synchronize();
    EXPECT_TRUE(skyvelaUserDefaults().objectForKey(kUserDefaultsUnits));
}

TEST(SharedSettingsPerTest, TheNextCaseStartsEmpty) {
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey("left_behind"));
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey(kUserDefaultsUnits));
    EXPECT_TRUE(skyvelaUserDefaults().dictionaryRepresentation().empty());
}
