// The drone and sun-and-moon map tools during a pan: each frame is the tool's map-moved report
// plus a redraw of its view at the phone's 3x scale; and the drone's map-moved report alone (one
// ground measurement, one field-of-view solution, two label texts and the save rescheduled).
// Times are reported as median and 95th percentile counters in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "map/MapView.h"
#include "map/calculators/DroneMapCalculator.h"
#include "map/calculators/SunMoonSizeMapCalculator.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/View.h"

namespace {

using namespace skyvela;
using Clock = std::chrono::steady_clock;

// Sorts the caller's vector in place, so the order of the frames is lost; the cases call it once
// their loop is over.
void percentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    // For 40 frames this is index 40 * 95 / 100 = 38, the second slowest. With fewer than 20
    // frames it is the slowest one.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// Holds the map and the root view for one case. The members are initialised before the constructor
// body runs, so both exist when the map is inserted.
struct Host {
    std::shared_ptr<platform::View> root = platform::View::create({0, 0, 390, 844});
    std::shared_ptr<MapView> map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
    Host() {
        map->insertToView(*root);
        map->setCenterCoordinate({46.2, 7.6}, 15, false);
    }
    // Takes the size from the root and lays the view out at once, which keeps the first layout out
    // of the timed frames.
    void add(MapCalculator& tool) {
        auto view = tool.mapCalculatorView();
        view->setFrame(root->bounds());
        root->addSubview(view);
        view->layoutIfNeeded();
    }
    // The next frame of a slow pan eastwards.
    void pan(int frame) { map->setCenterCoordinate({46.2, 7.6 + 0.00002 * (frame % 500)}, false); }
};

// The null contexts mean the tool is set up without a database behind it, so the camera, focal
// length and grid are all given here.
std::shared_ptr<DroneMapCalculator> droneTool(GridType grid) {
    auto tool = DroneMapCalculator::initWithManagedObjectContexts(nullptr, std::nullopt);
    tool->setCamera(AbstractCamera(720L, std::string("Drone"), std::string("FC"), SensorSize(6.17f, 4.62f), 0.005f, 20, 5.6f,
                                   true, 0, 0));
    tool->setFocalLength(0.0088f, 1, 1);
    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(grid));
    // The tool is returned without a view in a hierarchy; the caller passes it to Host::add before
    // the first map move.
    return tool;
}

void BM_DroneMapDidMove(benchmark::State& state) {
    Host host;
    auto tool = droneTool(GridType::thirds);
    host.add(*tool);
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // Moving the map is left out of the measured span, which starts on the next line and
        // covers the tool's own response.
        host.pan(frame++);
        const auto t0 = Clock::now();
        tool->mapDidMove(host.map.get());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    percentiles(state, ms);
}
BENCHMARK(BM_DroneMapDidMove);

void BM_DroneFrame(benchmark::State& state) {
    Host host;
    auto tool = droneTool(state.range(0) ? GridType::golden_spiral_3 : GridType::thirds);
    host.add(*tool);
    // One bitmap of 1170 x 2532 pixels (390 x 844 at 3x) serves the whole loop, so its allocation
    // is not measured.
    auto ctx = platform::BitmapContext::create({390, 844}, 3);
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        host.pan(frame++);
        const auto t0 = Clock::now();
        tool->mapDidMove(host.map.get());
        // Drawn straight into the bitmap, without the map or the root view, so the time is the
        // tool's alone.
        tool->mapCalculatorView()->draw(*ctx, host.root->bounds());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    percentiles(state, ms);
}
// The argument selects the grid in the line that builds the tool: non-zero gives the spiral, zero
// the thirds.
BENCHMARK(BM_DroneFrame)->Arg(0)->Arg(1)->ArgNames({"spiral"});

void BM_SunMoonFrame(benchmark::State& state) {
    Host host;
    auto planner = PlannerManager::create();
    planner->createResources();
    // Matches the centre Host gives the map, so the first frame has the planner's position in the
    // middle of the view.
    planner->setCurrentPosition({46.2, 7.6}, false);
    planner->getObstacle()->setCoordinate({46.201, 7.601});
    planner->getObstacle()->setIsVisible(true);
    // The tool reaches the planner through the stub and gets the same map that Host pans.
    auto tool = SunMoonMapCalculator::initWithMapView(host.map, std::make_shared<PlannerManagerSwiftStub>(planner), std::nullopt);
    host.add(*tool);
    auto ctx = platform::BitmapContext::create({390, 844}, 3);
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        host.pan(frame++);
        const auto t0 = Clock::now();
        tool->mapDidMove(host.map.get());
        tool->mapCalculatorView()->draw(*ctx, host.root->bounds());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    percentiles(state, ms);
    // Balances createResources above and comes after the last use of the tool, which works on this
    // planner's data.
    planner->freeResources();
}
BENCHMARK(BM_SunMoonFrame);

}  // namespace

// Supplies this program's main, which runs the cases registered above and accepts the library's
// options, such as a filter by name.
BENCHMARK_MAIN();
