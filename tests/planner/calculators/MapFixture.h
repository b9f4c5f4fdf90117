#pragma once
// A planner at a place with its map in a phone window, for the tools that draw over the map.
#include <memory>

#include "CalculatorTestSupport.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/ui/TestWindow.h"

namespace calctest {

struct MapFixture {
    static constexpr platform::LocationCoordinate2D kRedPin{46.0, 7.0};
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::View> host = platform::View::create({0, 0, 390, 844});
    std::shared_ptr<MapView> map;
    std::shared_ptr<PlannerManager> planner;
    std::shared_ptr<PlannerManagerSwiftStub> stub;
    Stores stores{"calc-map"};

    MapFixture() {
        window.show(host);
        map = MapView::initWithFrame(host->bounds(), MapType::appleStandard);
        map->insertToView(*host);
        map->setCenterCoordinate(kRedPin, 13, false);
        planner = PlannerManager::create();
        planner->createResources();
        planner->setCurrentPosition(kRedPin, false);
        stub = std::make_shared<PlannerManagerSwiftStub>(planner);
    }
    ~MapFixture() { planner->freeResources(); }

    // Shows the black pin at a coordinate, its bearing and distance worked out from the red pin.
    void showBlackPin(platform::LocationCoordinate2D c) {
        auto& b = *planner->getObstacle();
        b.setCoordinate(c);
        b.setIsVisible(true);
        b.recalculateDataWithObserver(*planner->getObserver());
    }
    // Lays the tool's view over the map.
    void install(MapCalculator& tool) {
        if (auto v = tool.mapCalculatorView()) {
            v->setFrame(host->bounds());
            host->addSubview(v);
            v->layoutIfNeeded();
        }
    }
};

}  // namespace calctest
