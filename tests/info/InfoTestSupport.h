#pragma once
// What the information screens' tests share: a place, a working zone for a scope, the workers'
// results landed, and a fixture that opens a body's information screen in a test window at
// Turin in the Rome zone.
#include <gtest/gtest.h>

#include <memory>

#include "core/astro/DateEphemeris.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/LocationInfoQuboData.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

namespace skyvela::test_support {

inline platform::Location place(double lat, double lng) {
    platform::Location l;
    l.coordinate = {lat, lng};
    l.horizontalAccuracy = 10;
    l.verticalAccuracy = -1;
    return l;
}

class ZoneScope {
public:
    explicit ZoneScope(const char* zone) { Formatters::sharedInstance().setTimeZone(*platform::TimeZone::timeZoneWithName(zone)); }
    ~ZoneScope() { Formatters::sharedInstance().setTimeZone(platform::TimeZone::systemTimeZone()); }
};

inline void storePlace(double lat, double lng) {
    skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(place(lat, lng))),
                                    kBodyInfoLocationKey);
}

// The MJD of a wall-clock time in a zone.
inline double localMjd(const char* zone, int y, int mo, int d, int h, int mi) {
    platform::Calendar cal(*platform::TimeZone::timeZoneWithName(zone), platform::Locale::currentLocale());
    platform::DateComponents c;
    c.year = y; c.month = mo; c.day = d; c.hour = h; c.minute = mi;
    return DateEphemeris::modifiedJulianDay(*cal.dateFromComponents(c));
}

// Lets the workers finish and their results land on the main loop.
inline void drainWorkers() {
    platform::OperationQueue::globalQueue().waitUntilAllOperationsAreFinished();
    platform::RunLoop::main().runUntilIdle();
}

// Forgets the screens' place and zone after each test.
class InfoKeysTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const char* k : {kBodyInfoLocationKey, kBodyInfoPlacemarkKey, kBodyInfoTimezoneKey}) skyvelaUserDefaults().removeObjectForKey(k);
        applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
    }
};

class InfoScreenTest : public InfoKeysTest {
protected:
    void SetUp() override {
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
        storePlace(45.07, 7.69);
    }

    struct Host {
        std::shared_ptr<SunInfoViewController> screen;
        std::shared_ptr<platform::NavigationController> nav;
        std::unique_ptr<platform::TestWindow> w;
        // The screen's current tab.
        template <class T> std::shared_ptr<T> child() const { return std::dynamic_pointer_cast<T>(screen->currentViewController()); }
        void selectTab(long tag) {
            for (const auto& item : screen->tabBar()->items()) {
                if (item->tag() != tag) continue;
                screen->tabBar()->setActiveItem(item);
                screen->tabBarDidSelectItem(*screen->tabBar(), *item);
            }
            w->settle();
        }
        std::vector<long> tags() const {
            std::vector<long> t;
            for (const auto& item : screen->tabBar()->items()) t.push_back(item->tag());
            return t;
        }
    };
    Host open(std::shared_ptr<SunInfoViewController> screen, platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait()) {
        Host h;
        h.screen = std::move(screen);
        h.nav = platform::NavigationController::create(h.screen);
        h.w = std::make_unique<platform::TestWindow>(profile);
        h.w->show(h.nav);
        h.w->settle();
        return h;
    }
};

}  // namespace skyvela::test_support
