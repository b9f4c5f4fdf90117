// The map tools' cost per map move: the tool's mapDidMove: followed by a redraw of its view into a
// phone-sized (390 x 844) bitmap at 3x, while the map pans; the median and 95th percentile frame
// times are reported as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/calculators/DofMapCalculator.h"
#include "map/calculators/FovMapCalculator.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/graphics/GraphicsContext.h"
#include "shell/Database.h"

namespace {

using namespace skyvela;
using Clock = std::chrono::steady_clock;
constexpr platform::LocationCoordinate2D kRedPin{46.512, 6.62};

struct Scene {
    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    std::shared_ptr<MapView> map;
    std::shared_ptr<PlannerManager> planner;
    std::shared_ptr<PlannerManagerSwiftStub> stub;
    Scene() {
        const auto dir = std::filesystem::temp_directory_path() / "skyvela-bench-map-tools";
        std::filesystem::create_directories(dir);
        setenv("SKYVELA_HOME", dir.c_str(), 1);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
        map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
        map->setCenterCoordinate(kRedPin, 14, false);
        planner = PlannerManager::create();
        planner->createResources();
        planner->setCurrentPosition(kRedPin, false);
        auto& black = *planner->getObstacle();
        black.setCoordinate({46.5, 6.635});
        black.setIsVisible(true);
        black.recalculateDataWithObserver(*planner->getObserver());
        stub = std::make_shared<PlannerManagerSwiftStub>(planner);
        skyvelaUserDefaults().setInteger(1, "planner_calc_focus_distance_type");
    }
    ~Scene() { planner->freeResources(); }
};

Scene& scene() {
    static Scene s;
    return s;
}

template <class Tool>
void moveAndRedraw(benchmark::State& state) {
    auto& s = scene();
    auto tool = Tool::initWithMapView(s.map, s.stub, s.contexts, std::nullopt);
    auto view = tool->mapCalculatorView();
    view->setFrame({0, 0, 390, 844});
    view->layoutIfNeeded();
    auto bitmap = platform::BitmapContext::create({390, 844}, 3);
    std::vector<double> ms;
    int step = 0;
    for (auto _ : state) {
        const double shift = 0.0004 * ((step++ % 40) - 20);
        s.map->setCenterCoordinate({kRedPin.latitude + shift, kRedPin.longitude + shift}, 14, false);
        const auto start = Clock::now();
        tool->mapDidMove(s.map.get());
        bitmap->clearRect({0, 0, 390, 844});
        view->draw(*bitmap, view->bounds());
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    }
}

void BM_FovToolMapMoveAndRedraw(benchmark::State& state) { moveAndRedraw<FovMapCalculator>(state); }
void BM_DofToolMapMoveAndRedraw(benchmark::State& state) { moveAndRedraw<DofMapCalculator>(state); }

}  // namespace

BENCHMARK(BM_FovToolMapMoveAndRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DofToolMapMoveAndRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
