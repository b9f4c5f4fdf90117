// The markers of the points map: the first markers, splits and merges with their 0.4 s glide,
// provider changes, look-ups and the finishing of a single added marker.
#include <set>

#include "map/MapView.h"
#include "platform/ui/TestWindow.h"
#include "poi/KTPinsManager.h"
#include "tests/support/NumberedNames.h"

using namespace skyvela;

namespace {

// 20 x 20 points, 0.5 degree apart, around (46, 8).
std::vector<TempPoi> grid() {
    std::vector<TempPoi> list;
    std::int32_t pid = 1;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j, ++pid)
            list.emplace_back(testsupport::numbered("p", pid), platform::LocationCoordinate2D{41 + 0.5 * i, 3 + 0.5 * j},
                              PoiIdentifier(pid), static_cast<std::int32_t>((i + j) % 5));
    return list;
}

struct MapFixture {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::View> host = platform::View::create({0, 0, 390, 700});
    std::shared_ptr<MapView> map;
    std::shared_ptr<KTPinsManager> pins;
    explicit MapFixture(MapType type = MapType::appleStandard) {
        w.show(host);
        map = MapView::initWithFrame({0, 0, 390, 700}, type);
        map->insertToView(*host);
        pins = KTPinsManager::initWithPoiList(grid(), {"mountain", "nature", "park", "city", "other"});
        map->setRegion({{46, 8}, {14, 14}}, false);
        map->setDelegate(pins);
        pins->regionDidChangeAnimated(*map, false);  // the first markers
    }
    // The map reports the change itself.
    void show(double lat, double lon, double dLat, double dLon) { map->setRegion({{lat, lon}, {dLat, dLon}}, false); }
    std::size_t leavesShown() const {
        std::size_t n = 0;
        for (auto& m : pins->visibleAnnotations()) {
            auto r = KTPinsManager::pinDataForAnnotation(m.get());
            n += r->node()->isLeaf() ? 1 : static_cast<std::size_t>(r->node()->leafCount);
        }
        return n;
    }
    // Every current marker is on the map and visible, and no earlier one is left there.
    void expectSettled() {
        std::set<const platform::MapPointAnnotation*> current;
        for (auto& m : pins->visibleAnnotations()) {
            current.insert(m.get());
            EXPECT_TRUE(map->isMarkerShown(*m));
            EXPECT_FALSE(KTPinsManager::pinDataForAnnotation(m.get())->hidden);
        }
        for (auto& a : map->innerMapView()->annotations()) EXPECT_TRUE(current.count(a.get())) << "a marker was left behind";
    }
};

}  // namespace

TEST(KTPinsManager, FirstMarkersComeWithoutAnimation) {
    MapFixture f;
    const auto& markers = f.pins->visibleAnnotations();
    ASSERT_FALSE(markers.empty());
    EXPECT_LE(markers.size(), 55u);
    EXPECT_EQ(f.pins->mapOperation(), KTPinsManager::None);
    EXPECT_EQ(f.leavesShown(), 400u);
    f.expectSettled();
    EXPECT_EQ(f.pins->categoriesImages().size(), 5u);
}

TEST(KTPinsManager, ZoomSplitsClustersAndGlidesMembersOut) {
    MapFixture f;
    f.show(46, 8, 3, 3);  // zoom in: clusters split
    // The split members glide out of their old clusters, which leave when the glide ends.
    std::size_t split = 0;
    for (auto& m : f.pins->visibleAnnotations())
        if (platform::locationCoordinate2DIsValid(KTPinsManager::pinDataForAnnotation(m.get())->coordinateSwap)) ++split;
    EXPECT_GT(split, 0u);
    EXPECT_GT(f.map->innerMapView()->annotations().size(), f.pins->visibleAnnotations().size()) << "the old markers until the end";
    EXPECT_EQ(f.pins->mapOperation(), KTPinsManager::None) << "back to none once the map reported the added views";
    f.w.runFor(0.2);
    f.w.runFor(0.3);
    for (auto& m : f.pins->visibleAnnotations()) {
        auto r = KTPinsManager::pinDataForAnnotation(m.get());
        EXPECT_EQ(m->coordinate, r->node()->coordinate) << "every marker arrived at its own place";
    }
    f.expectSettled();

    f.show(46, 8, 14, 14);  // zoom out: members merge into clusters shown when they arrive
    bool hiddenCluster = false;
    for (auto& m : f.pins->visibleAnnotations())
        if (auto c = std::dynamic_pointer_cast<KTPinsManagerAnnotationCluster>(KTPinsManager::pinDataForAnnotation(m.get())))
            hiddenCluster |= c->hidden && !f.map->isMarkerShown(*m);
    EXPECT_TRUE(hiddenCluster);
    f.w.runFor(0.5);
    f.expectSettled();
    EXPECT_EQ(f.leavesShown(), 400u);
}

TEST(KTPinsManager, PansSplitAndMergeAndSettle) {
    MapFixture f;
    f.show(46, 8, 4, 4);
    f.w.runFor(0.5);
    for (double lon : {9.0, 10.0, 7.0}) {
        f.show(46, lon, 4, 4);  // the same width: a pan
        f.w.runFor(0.5);
        f.expectSettled();
    }
}

TEST(KTPinsManager, ProviderChangeIsIgnoredUntilItEnds) {
    MapFixture f;
    f.pins->mapViewWillChangeProvider();
    EXPECT_TRUE(f.pins->visibleAnnotations().empty());
    f.pins->regionDidChangeAnimated(*f.map, false);
    EXPECT_TRUE(f.pins->visibleAnnotations().empty());
    f.pins->mapViewDidChangeProvider();
    f.pins->regionDidChangeAnimated(*f.map, false);
    EXPECT_FALSE(f.pins->visibleAnnotations().empty());
    EXPECT_EQ(f.pins->mapOperation(), KTPinsManager::None) << "rebuilt like the first markers";
}

TEST(KTPinsManager, LookUpsAndMarkerLooks) {
    MapFixture f;
    f.show(41, 3, 0.6, 0.6);  // the corner: single points
    auto marker = f.pins->annotationWithIdentifier(PoiIdentifier(std::int32_t{1}));
    ASSERT_TRUE(marker);
    auto leaf = std::dynamic_pointer_cast<KTPinsManagerAnnotationLeaf>(KTPinsManager::pinDataForAnnotation(marker.get()));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->name, "p1");
    auto info = f.pins->mapMarkerInfo(std::any(KTPinsManager::pinDataForAnnotation(marker.get())));
    ASSERT_TRUE(info && *info);
    EXPECT_TRUE((*info)->addCalloutButton);
    EXPECT_EQ(std::any_cast<PoiIdentifier>((*info)->tag()), PoiIdentifier(std::int32_t{1}));
    EXPECT_FALSE(f.pins->annotationWithIdentifier(PoiIdentifier(std::int32_t{9999})));

    f.show(46, 8, 14, 14);
    f.w.runFor(0.5);
    for (auto& m : f.pins->visibleAnnotations())
        if (auto c = std::dynamic_pointer_cast<KTPinsManagerAnnotationCluster>(KTPinsManager::pinDataForAnnotation(m.get()))) {
            EXPECT_EQ(c->title(), std::to_string(c->pinCount) + " POIs");
            // A cluster's number is never taken for a point.
            EXPECT_FALSE(f.pins->annotationWithIdentifier(c->identifier()));
            auto ci = f.pins->mapMarkerInfo(std::any(KTPinsManager::pinDataForAnnotation(m.get())));
            EXPECT_FALSE((*ci)->addCalloutButton);
        }
}

TEST(KTPinsManager, SwapLeavesMinus180AloneAndOneAddedMarkerIsFinished) {
    MapFixture f;
    auto marker = f.pins->visibleAnnotations().front();
    auto record = KTPinsManager::pinDataForAnnotation(marker.get());
    const auto before = marker->coordinate;
    for (auto swap : {platform::LocationCoordinate2D{10, -180}, platform::LocationCoordinate2D{-180, 10}}) {
        record->coordinateSwap = swap;
        KTPinsManager::swapAnnotationCoordinatesInArray({marker}, *f.map);
        EXPECT_EQ(marker->coordinate, before);
    }
    // A single marker reported added (a merged cluster waiting for its members) is shown.
    f.show(46, 8, 3, 3);
    f.w.runFor(0.5);
    auto one = f.pins->visibleAnnotations().front();
    auto r = KTPinsManager::pinDataForAnnotation(one.get());
    r->hidden = true;
    f.map->setMarkerHidden(*one, true);
    f.pins->mapViewDidAdd(*f.map, {one});
    f.w.runFor(0.5);
    EXPECT_FALSE(r->hidden);
    EXPECT_TRUE(f.map->isMarkerShown(*one));
}

TEST(KTPinsManager, TheSdkIdentityShowsMarkersAtOnce) {
    MapFixture f(MapType::googleStandard);
    ASSERT_FALSE(f.pins->visibleAnnotations().empty());
    for (auto& m : f.pins->visibleAnnotations()) {
        const bool cluster = KTPinsManager::pinDataForAnnotation(m.get())->node()->leafCount > 0;
        EXPECT_EQ(m->hideInfoImage, cluster);
        EXPECT_TRUE(m->icon) << "cluster and category images";
    }
    f.show(46, 8, 20, 20);
    for (auto& m : f.pins->visibleAnnotations()) EXPECT_TRUE(f.map->isMarkerShown(*m));
}
