// The map tools' cost per map move while the map pans: each frame is the tool's map-moved report
// plus a redraw of its view into a phone-sized (390 x 844) bitmap at 3x; and the drone's
// map-moved report alone (one ground measurement, one field-of-view solution, two label texts and
// the save rescheduled). Times are reported as median and 95th percentile counters in
// milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "planner/calculators/DofMapCalculator.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "planner/calculators/FovMapCalculator.h"
#include "planner/calculators/SunMoonSizeMapCalculator.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/View.h"
#include "shell/Database.h"

namespace {

using namespace skyvela;
using Clock = std::chrono::steady_clock;
// Serves as the planner's position, the first map centre and the middle of the pan in
// moveAndRedraw, so the three stay together.
constexpr platform::LocationCoordinate2D kRedPin{46.512, 6.62};

// Times each frame's work after the frame's pan and reports the median and 95th percentile.
void timeFrames(benchmark::State& state, const std::function<void(int frame)>& pan, const std::function<void()>& work) {
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        // The pan runs before the clock starts, so the two counters leave it out; the library's
        // own time per iteration still includes it.
        pan(frame++);
        const auto start = Clock::now();
        work();
        // The end time is read before the vector grows, so a reallocation is not counted in the
        // frame.
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // With no frames there is nothing to index below.
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    // With 200 frames the index is 200 * 95 / 100 = 190, the 191st smallest time; the median above
    // takes index 100, the upper of the two middle ones.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

// The planner, map and databases shared by the field-of-view and depth-of-field cases. Members are
// destroyed in reverse order, so the database outlives the contexts taken from it, and the planner
// outlives the stub.
struct Scene {
    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    std::shared_ptr<MapView> map;
    std::shared_ptr<PlannerManager> planner;
    std::shared_ptr<PlannerManagerSwiftStub> stub;
    Scene() {
        const auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-map-tools";
        std::filesystem::create_directories(dir);
        // Set before the database and the planner are created, so that code reading this variable
        // from here on finds the temporary directory. The 1 replaces a value already in the
        // environment.
        setenv("SKYVELA_HOME", dir.c_str(), 1);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
        map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
        map->setCenterCoordinate(kRedPin, 14, false);
        planner = PlannerManager::create();
        planner->createResources();
        // The observer's position must be in place before the obstacle is recalculated against it
        // below. The two points lie about 1.8 km apart: 0.012 degrees north-south and 0.015
        // east-west.
        planner->setCurrentPosition(kRedPin, false);
        auto& black = *planner->getObstacle();
        black.setCoordinate({46.5, 6.635});
        black.setIsVisible(true);
        black.recalculateDataWithObserver(*planner->getObserver());
        stub = std::make_shared<PlannerManagerSwiftStub>(planner);
        skyvelaUserDefaults().setInteger(1, "planner_calc_focus_distance_type");
    }
    // Pairs with createResources in the constructor. The body runs before the members are
    // destroyed, so the map and the contexts still exist.
    ~Scene() { planner->freeResources(); }
};

// Built at the first call and kept until the program ends. The library may call a benchmark
// function several times to settle the iteration count, and the setup is then not repeated.
Scene& scene() {
    static Scene s;
    return s;
}

// Tool needs a static initWithMapView with these four arguments, mapCalculatorView and mapDidMove.
// A new tool is made per call, but the map is the shared one and keeps the centre left by the
// previous case.
template <class Tool>
void moveAndRedraw(benchmark::State& state) {
    auto& s = scene();
    auto tool = Tool::initWithMapView(s.map, s.stub, s.contexts, std::nullopt);
    auto view = tool->mapCalculatorView();
    view->setFrame({0, 0, 390, 844});
    view->layoutIfNeeded();
    auto bitmap = platform::BitmapContext::create({390, 844}, 3);
    timeFrames(
        state,
        [&](int frame) {
            // Runs diagonally from -0.008 degrees at frame 0 through 0 at frame 20 to 0.0076 at
            // frame 39, then jumps back. It depends on the frame number alone, so runs repeat the
            // same path.
            const double shift = 0.0004 * ((frame % 40) - 20);
            s.map->setCenterCoordinate({kRedPin.latitude + shift, kRedPin.longitude + shift}, 14, false);
        },
        [&] {
            tool->mapDidMove(s.map.get());
            // The bitmap is reused, so the last frame is wiped first; otherwise translucent parts
            // would build up. The wipe is inside the timed work.
            bitmap->clearRect({0, 0, 390, 844});
            view->draw(*bitmap, view->bounds());
        });
}

void BM_FovToolMapMoveAndRedraw(benchmark::State& state) { moveAndRedraw<FovMapCalculator>(state); }
void BM_DofToolMapMoveAndRedraw(benchmark::State& state) { moveAndRedraw<DofMapCalculator>(state); }
BENCHMARK(BM_FovToolMapMoveAndRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DofToolMapMoveAndRedraw)->Unit(benchmark::kMillisecond);

// A map in a root view, new for each call of a case, so nothing carries over as it does in Scene.
// The pan starts at longitude 7.6, reaches 7.60998 at frame 499 and returns to 7.6 at frame 500.
struct Host {
    std::shared_ptr<platform::View> root = platform::View::create({0, 0, 390, 844});
    std::shared_ptr<MapView> map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
    Host() {
        map->insertToView(*root);
        map->setCenterCoordinate({46.2, 7.6}, 15, false);
    }
    // The view gets its size and layout here, before the first timed frame. It is added after the
    // map, so it lies above it.
    void add(MapCalculator& tool) {
        auto view = tool.mapCalculatorView();
        view->setFrame(root->bounds());
        root->addSubview(view);
        view->layoutIfNeeded();
    }
    // The next frame of a slow pan eastwards.
    void pan(int frame) { map->setCenterCoordinate({46.2, 7.6 + 0.00002 * (frame % 500)}, false); }
};

std::shared_ptr<DroneMapCalculator> droneTool(GridType grid) {
    auto tool = DroneMapCalculator::initWithManagedObjectContexts(nullptr, std::nullopt);
    tool->setCamera(AbstractCamera(720L, std::string("Drone"), std::string("FC"), SensorSize(6.17f, 4.62f), 0.005f, 20, 5.6f,
                                   true, 0, 0));
    tool->setFocalLength(0.0088f, 1, 1);
    // The grid is chosen through the table's selection handler. The std::any must hold a GridType
    // itself, since std::any_cast matches the exact type; the table exists just for this call.
    tool->tableViewDidSelectValue(*platform::TableView::create(), std::any(grid));
    return tool;
}

// The drone and sun-and-moon tools on a map of their own, panning slowly eastwards.
void BM_DroneMapDidMove(benchmark::State& state) {
    Host host;
    auto tool = droneTool(GridType::thirds);
    host.add(*tool);
    timeFrames(state, [&](int frame) { host.pan(frame); }, [&] { tool->mapDidMove(host.map.get()); });
}
// No unit is given, so the library's own columns are in nanoseconds while the counters stay in
// milliseconds.
BENCHMARK(BM_DroneMapDidMove);

// A map move and a redraw of the tool's view.
void frames(benchmark::State& state, Host& host, MapCalculator& tool) {
    auto ctx = platform::BitmapContext::create({390, 844}, 3);
    timeFrames(state, [&](int frame) { host.pan(frame); }, [&] {
        // The report comes first, so the drawing that follows shows the tool at the new map
        // position.
        tool.mapDidMove(host.map.get());
        tool.mapCalculatorView()->draw(*ctx, host.root->bounds());
    });
}

void BM_DroneFrame(benchmark::State& state) {
    Host host;
    // Argument 0 draws the thirds grid and 1 the golden spiral, reported as spiral:0 and spiral:1.
    auto tool = droneTool(state.range(0) ? GridType::golden_spiral_3 : GridType::thirds);
    host.add(*tool);
    frames(state, host, *tool);
}
BENCHMARK(BM_DroneFrame)->Arg(0)->Arg(1)->ArgNames({"spiral"});

void BM_SunMoonFrame(benchmark::State& state) {
    Host host;
    auto planner = PlannerManager::create();
    planner->createResources();
    // The planner stands at the map's starting centre, and the obstacle about 135 m to the
    // north-east. The map then pans away while both stay put.
    planner->setCurrentPosition({46.2, 7.6}, false);
    planner->getObstacle()->setCoordinate({46.201, 7.601});
    planner->getObstacle()->setIsVisible(true);
    auto tool = SunMoonMapCalculator::initWithMapView(host.map, std::make_shared<PlannerManagerSwiftStub>(planner), std::nullopt);
    host.add(*tool);
    frames(state, host, *tool);
    // This planner is local and not part of Scene, so its resources are released by hand after the
    // last frame.
    planner->freeResources();
}
BENCHMARK(BM_SunMoonFrame);

}  // namespace

BENCHMARK_MAIN();
