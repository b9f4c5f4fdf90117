#pragma once
// The planner screen in a test window, with a loopback look-up service whose answers the test
// holds back or lets through, and a fresh user store.
#include "tests/support/LoopbackServer.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/geo/WebServiceRequestOperation.h"
#include "planner/screen/PlannerViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCache.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "core/geo/SVObserver.h"
#include "shell/Database.h"
#include "ui/SVManagedObjectContexts.h"
#include "tests/planner/model/PlannerTestSupport.h"

namespace plannerscreentest {

using namespace skyvela;
using plannertest::at;

// Answers the zone (northern half: Europe/Zurich, southern: Asia/Tokyo) and a ground altitude of
// 500 m; answers wait while held.
class LookupService : public testsupport::LoopbackServer {
public:
    LookupService() {
        auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> l(m_);
            const double lat = std::stod(req.get_param_value("lat"));
            if (req.path == "/timezoneJSON") {
                ++zoneHits;
                zonePlaces.push_back({lat, std::stod(req.get_param_value("lng"))});
            } else {
                ++altitudeHits;
            }
            holdRequest(l);
            if (req.path == "/timezoneJSON")
                res.set_content(lat >= 0 ? R"({"timezoneId": "Europe/Zurich", "rawOffset": 1})" : R"({"timezoneId": "Asia/Tokyo", "rawOffset": 9})",
                                "application/json");
            else
                res.set_content(R"({"srtm3": 500})", "application/json");
        };
        server_.Get("/timezoneJSON", handle);
        server_.Get("/srtm3JSON", handle);
        start();
    }
    ~LookupService() { stop(); }
    int zoneHits = 0, altitudeHits = 0;  // read after the queue has finished
    std::vector<std::pair<double, double>> zonePlaces;  // where each zone was asked for

};

class PlannerScreenTest : public plannertest::PlannerTest {
protected:
    void SetUp() override {
        PlannerTest::SetUp();
        auto& s = skyvelaUserDefaults();
        s.setObject(service.base(), WebServiceRequestOperation::kGeoNamesServerKey);
        s.setObject(std::string("tester"), WebServiceRequestOperation::kGeoNamesUsernameKey);
        previousCache = platform::URLCache::shared();
        platform::URLCache::setShared(std::make_shared<platform::URLCache>(1 << 20, 0, ""));
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "planner-screen";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                              std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(),
                                                                          database->staticManagedObjectContext());
    }
    void TearDown() override {
        service.release();
        if (controller && controller->geoNameOperationsQueue()) {
            auto queue = controller->geoNameOperationsQueue();
            queue->cancelAllOperations();
            platform::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, 20.0);
        }
        platform::RunLoop::main().runUntilIdle();
        platform::Animator::shared().cancelAll();
        nav.reset();
        controller.reset();
        window.reset();
        platform::RunLoop::main().runUntilIdle();
        platform::URLCache::setShared(previousCache);
        PlannerTest::TearDown();
    }
    // The planner at a place, shown on a device.
    void open(platform::LocationCoordinate2D place = {46.5, 7.5},
              const platform::DeviceProfile& profile = platform::DeviceProfile::phonePortrait()) {
        SVObserver o;
        o.setCoordinate(place);
        o.setAltitude(1000);
        skyvelaUserDefaults().setObject(o.archivedData(), kUserDefaultsPlannerObserver);
        skyvelaUserDefaults().setObject(at(2024, 6, 21, 12, 0), "planner_date");
        window = std::make_unique<platform::TestWindow>(profile);
        controller = PlannerViewController::create();
        controller->setManagedObjectContexts(contexts);
        nav = platform::NavigationController::create(controller);
        window->show(nav);
        window->runFor(0.5);
    }
    // Lets every look-up under way answer and report.
    // (A look-up stays on its queue until the main loop has taken its report, so the loop runs.)
    void finishLookups() {
        service.release();
        auto queue = controller->geoNameOperationsQueue();
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, 20.0));
        platform::RunLoop::main().runUntilIdle();
    }
    platform::LocationCoordinate2D redPin() const { return controller->plannerModel()->getObserver()->coordinate(); }

    LookupService service;
    std::shared_ptr<platform::URLCache> previousCache;
    std::unique_ptr<Database> database;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<PlannerViewController> controller;
    std::shared_ptr<platform::NavigationController> nav;
};

}  // namespace plannerscreentest
