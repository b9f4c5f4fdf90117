#pragma once
// What the information screens' tests share: a place, a working zone for a scope, the workers'
// results landed, and a fixture that opens a body's information screen in a test window at
// Turin in the Rome zone.
#include <gtest/gtest.h>

#include <memory>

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

// Lets the workers finish and their results land on the main loop.
inline void drainWorkers() {
    platform::OperationQueue::globalQueue().waitUntilAllOperationsAreFinished();
    platform::RunLoop::main().runUntilIdle();
}

class InfoScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("Europe/Rome")), kBodyInfoTimezoneKey);
        skyvelaUserDefaults().setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(place(45.07, 7.69))),
                                        kBodyInfoLocationKey);
    }
    void TearDown() override {
        for (const char* k : {kBodyInfoLocationKey, kBodyInfoPlacemarkKey, kBodyInfoTimezoneKey}) skyvelaUserDefaults().removeObjectForKey(k);
        applyWorkingTimeZone(platform::TimeZone::systemTimeZone());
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
