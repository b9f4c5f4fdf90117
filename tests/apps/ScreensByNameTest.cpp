// Screens opened by name, without the screen that opens them from the menu, stand where the menu
// would put them: at the device's place (location.json) and by its clock, not the machine's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/skyvela/SkyvelaScreens.h"
#include "ar/ARViewController.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationInfoQuboData.h"
#include "platform/sensors/LocationSource.h"
#include "ui/DetailViewController.h"

using namespace skyvela;

TEST(ScreensByName, StandAtTheDevicesPlaceInItsZone) {
    registerSkyvelaScreens();
    const auto file = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "by-name-location.json";
    std::ofstream(file) << R"({"latitude": 46.0207, "longitude": 7.7491, "altitude": 1608})";
    const auto previous = platform::LocationSource::current();
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create(file.string()));
    auto& defaults = skyvelaUserDefaults();
    for (const char* name : {"SunCalendarViewController", "SunSeasonsViewController", "MoonCalendarViewController",
                             "MoonDistancesViewController", "BodyInfoARViewController", "NightARViewController",
                             "MeteorShowerARViewController", "SpotStarsARViewController",
                             "BodyAtAzFindResultViewController", "BodyAtAzElFindResultViewController",
                             "BodyAtAzViewController"}) {
        SCOPED_TRACE(name);
        for (const char* key : {kBodyInfoLocationKey, kBodyInfoTrackLocationKey, kBodyInfoTimezoneKey,
                                kUserDefaultsPlannerObserver})
            defaults.removeObjectForKey(key);
        defaults.setBool(true, kBodyInfoAutoTimezoneKey);  // as shipped
        Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName("Etc/UTC"));  // the machine's
        auto screen = DetailViewController::controllerWithClassName(name);
        ASSERT_TRUE(screen);
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), "Europe/Zurich");
        EXPECT_EQ(Formatters::sharedInstance().shortTimeFormatter().timeZone().name(), "Europe/Zurich");
        if (auto ar = std::dynamic_pointer_cast<ARViewController>(screen)) {
            ASSERT_TRUE(ar->location());
            EXPECT_DOUBLE_EQ(ar->location()->coordinate.latitude, 46.0207);
        }
    }
    Formatters::sharedInstance().setTimeZone(platform::TimeZone::systemTimeZone());
    platform::LocationSource::setCurrent(previous);
}
