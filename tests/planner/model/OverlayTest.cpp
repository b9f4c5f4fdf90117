// The planner model drawn by the map overlay: the renderer reads the live model through its map
// interface; pictures of a dusk scene, paths and a night sky over the base map.
#include <cstdlib>
#include <filesystem>

#include "PlannerTestSupport.h"
#include "map/MapView.h"
#include "map/planner/MapRendererView.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "platform/ui/TestWindow.h"

using namespace plannertest;

namespace {
// Pictures only when SKYVELA_MAP_SHOTS names a folder (they take a while under the sanitizers).
bool shot(platform::TestWindow& w, const std::string& name) {
    const char* dir = std::getenv("SKYVELA_MAP_SHOTS");
    if (!dir) return true;
    std::filesystem::create_directories(dir);
    return w.renderToPng((std::filesystem::path(dir) / name).string());
}

struct OverlayScene {
    explicit OverlayScene(std::shared_ptr<PlannerManager> m) : w(platform::DeviceProfile::phonePortrait()), planner(std::move(m)) {
        host = platform::View::create({0, 0, 390, 844});
        w.show(host);
        map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);
        map->insertToView(*host);
        renderer = MapRendererView::initWithFrame({0, 0, 390, 844}, map);
        host->addSubview(renderer);
        renderer->setDrawGeodesicLines(false);
        renderer->setMapManager(planner);
        renderer->setCenterLocation(planner->getObserver()->coordinate());
    }
    void refresh() { renderer->takeValuesFromPlanner(*planner); }
    platform::TestWindow w;
    std::shared_ptr<PlannerManager> planner;
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapView> map;
    std::shared_ptr<MapRendererView> renderer;
};
}  // namespace

TEST_F(PlannerTest, OverlayDrawsTheLiveModel) {
    auto m = place(46, 7, "Europe/Zurich", at(2024, 9, 10, 17, 45));
    auto& s = *m->mapSettings();
    s.twilightsLayer()->setIsVisible(true);
    s.milkyWayLayer()->setIsVisible(false);
    m->setCurrentDate(at(2024, 9, 10, 17, 45));
    OverlayScene scene(m);
    // Dusk at country zoom: light bands, rise/set and current lines.
    scene.map->setCenterCoordinate({46, 7}, 4, false);
    scene.refresh();
    ASSERT_TRUE(scene.renderer->terminatorLine());
    ASSERT_TRUE(scene.renderer->twilightLayerEnabled);
    EXPECT_NE(scene.renderer->sunRiseAzimuth, -1);
    EXPECT_TRUE(shot(scene.w, "overlay_dusk_country.png"));
    auto rec = platform::RecordingGraphicsContext::create({390, 844});
    scene.renderer->draw(*rec, scene.renderer->bounds());
    int copies = 0, rises = 0;
    for (const auto& p : rec->paints()) {
        copies += p.blendMode == platform::BlendMode::Copy;
        rises += p.kind == platform::RecordedPaint::Kind::Stroke && p.lineWidth == 8;
    }
    EXPECT_GE(copies, 5);  // the five light regions
    EXPECT_GE(rises, 2);   // sun rise and set (the moon's when it has them)

    // The model frees its buffer; the renderer's share stays readable.
    m->freeResources();
    scene.renderer->draw(*rec, scene.renderer->bounds());

    // Paths with labels at town zoom; then light direction.
    m->createResources();
    s.sunLayer()->setMode(PlannerBodyLayerMode(1));
    s.moonLayer()->setMode(PlannerBodyLayerMode(1));
    m->refreshBodyPaths();
    scene.map->setCenterCoordinate({46, 7}, 12, false);
    scene.refresh();
    EXPECT_TRUE(shot(scene.w, "overlay_paths.png"));
    s.sunLayer()->setMode(PlannerBodyLayerMode(2));
    s.moonLayer()->setMode(PlannerBodyLayerMode(2));
    m->refreshBodyPaths();
    scene.refresh();
    EXPECT_TRUE(shot(scene.w, "overlay_light_direction.png"));

    // Night with the Milky Way, on a rotated map.
    s.sunLayer()->setMode(PlannerBodyLayerMode(0));
    s.milkyWayLayer()->setIsVisible(true);
    m->setCurrentDate(at(2024, 9, 10, 21, 30));
    scene.map->setHeading(30, false);
    scene.refresh();
    EXPECT_LT(scene.renderer->sunPositionElevation, -18);
    EXPECT_TRUE(shot(scene.w, "overlay_night_milky_way.png"));
}
