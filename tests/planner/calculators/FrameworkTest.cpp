// The tools' shared base: type names, a tool that overrides nothing, the camera read from the
// settings with its fall-back to the shipped camera, and the tool view's top band and touches.
#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CameraMapCalculator.h"
#include "map/layers/MapCalculatorTypeNames.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/TestWindow.h"

using namespace calctest;

namespace {
// Checks the base that map tools share, from the number stored for a tool type to the touches that
// pass through a tool's view. PlainTool adds nothing to MapCalculator, so what it answers is the
// base's own default, and its friend line opens its non-public members to the base that creates
// it. RecordingTool is used where a tool with a bar and a view is needed. The camera test works on
// the shared user defaults and sets the keys it depends on before each lookup.
class PlainTool : public MapCalculator {
    friend class MapCalculator;
};
}  // namespace

TEST(MapCalculatorType, RawValuesAndNames) {
    // The fall-back name is compared with its own key first. If the lookup handed back bare keys,
    // the name checks below would compare key with key and pass without a single translated
    // string.
    const auto none = platform::localizedString("map_tools_none", "Ephemeris");
    EXPECT_NE(none, "map_tools_none");
    struct Case { long raw; std::optional<MapCalculatorType> type; const char* key; };
    // A raw number without a type still has a name: 7 and -1 give no type, yet both read as the
    // "none" entry, so a caller can show the name without checking the number first.
    for (const Case& c : {Case{0, MapCalculatorType::None, "map_tools_none"}, Case{1, MapCalculatorType::Drone, "drone_mode"},
                          Case{2, MapCalculatorType::Fov, "map_tools_fov"}, Case{3, MapCalculatorType::Dof, "map_tools_dof"},
                          Case{4, MapCalculatorType::SunMoonSize, "map_tools_sun_moon"}, Case{7, std::nullopt, "map_tools_none"},
                          Case{-1, std::nullopt, "map_tools_none"}}) {
        EXPECT_EQ(mapCalculatorTypeWithRawValue(c.raw), c.type) << c.raw;
        EXPECT_EQ(localizedNameForRawValue(c.raw), platform::localizedString(c.key, "Ephemeris")) << c.raw;
    }
}

TEST(MapCalculator, ToolThatOverridesNothing) {
    auto tool = MapCalculator::make<PlainTool>();
    EXPECT_FALSE(tool->mapCalculatorBar());
    EXPECT_FALSE(tool->mapCalculatorView());
    EXPECT_EQ(tool->type(), MapCalculatorType::None);
    EXPECT_FALSE(tool->canTiltMap());
    EXPECT_EQ(tool->toJson(), platform::Json::object());
    // These calls have no expectations after them; the check is that the base's versions return,
    // here even with a null map view.
    tool->mapDidMove(nullptr);
    tool->didRemoveBlackPin();
    tool->didChangeTime();
    tool->didChangeDay();
    tool->saveDefaults();
}

TEST(MapCalculator, TwoPhaseCreationWiresTheBarToTheTool) {
    auto tool = MapCalculator::make<RecordingTool>(MapCalculatorType::Fov);
    ASSERT_TRUE(tool->barMade);
    ASSERT_TRUE(tool->mapCalculatorBar());
    ASSERT_TRUE(tool->mapCalculatorView());
    // The cast picks the delegate part of the tool object, so equality proves that the bar reports
    // to this very tool.
    EXPECT_EQ(tool->mapCalculatorBar()->delegate().get(), static_cast<MapCalculatorBarDelegate*>(tool.get()));
    // The tool's own delegate is a separate link that creation leaves empty; it is set once a
    // manager installs the tool.
    EXPECT_FALSE(tool->delegate());
}

TEST(CameraMapCalculator, CameraFromSettingsFallsBackToTheShippedCamera) {
    Stores stores("calc-camera");
    auto& d = skyvelaUserDefaults();
    // The expected camera is read from the shipped property list instead of being typed in, so the
    // test follows a change of the shipped defaults.
    const auto shipped = platform::PropertyListSerialization::propertyListWithContentsOfFile(
        *platform::Bundle::mainBundle().pathForResource("userDefaults", "plist"));
    ASSERT_TRUE(shipped);
    const auto* cameras = shipped->valueForKey(kShippedCamerasKey);
    ASSERT_TRUE(cameras);
    const auto* shippedId = cameras->valueForKey("global_camera");
    const auto* shippedModel = cameras->valueForKey("global_camera_model");
    ASSERT_TRUE(shippedId && shippedModel && shippedModel->stringValue());

    // A preset that exists is returned as it is, the keys untouched.
    d.setInteger(2, "global_camera");
    // "mine" is a marker: its survival below shows that a successful lookup does not rewrite the
    // model key.
    d.setObject(std::string("mine"), "global_camera_model");
    auto camera = CameraMapCalculator::cameraFromSettings("global_camera", "global_camera_model", stores.contexts);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->cameraId().integerValue(), 2);
    EXPECT_EQ(*d.stringForKey("global_camera_model"), "mine");

    // A deleted user camera (and a preset number that names nothing): both keys take the shipped values.
    for (const platform::PlistValue& gone : {platform::PlistValue("My deleted camera"), platform::PlistValue(999999)}) {
        // The id may be stored as text or as a number, and both kinds can name nothing. Both keys
        // are set again in each round because the previous fall-back replaced them with the
        // shipped values.
        d.setObject(gone, "global_camera");
        d.setObject(std::string("stale"), "global_camera_model");
        camera = CameraMapCalculator::cameraFromSettings("global_camera", "global_camera_model", stores.contexts);
        ASSERT_TRUE(camera);
        EXPECT_TRUE(CameraMapCalculator::isUsableCamera(camera));
        EXPECT_EQ(camera->cameraId().integerValue(), shippedId->integerValue());
        // The fall-back is stored as well as returned, so the id and the model name in the
        // settings go on describing the same camera.
        EXPECT_EQ(d.objectForKey("global_camera")->integerValue(), shippedId->integerValue());
        EXPECT_EQ(*d.stringForKey("global_camera_model"), *shippedModel->stringValue());
    }
    // Without stores nothing can be found and nothing is rewritten.
    d.setObject(std::string("kept"), "global_camera_model");
    // The id key still holds the shipped id from the last round, so the empty result comes from
    // the null stores and not from a bad id.
    EXPECT_FALSE(CameraMapCalculator::cameraFromSettings("global_camera", "global_camera_model", nullptr));
    EXPECT_EQ(*d.stringForKey("global_camera_model"), "kept");
    EXPECT_FALSE(CameraMapCalculator::isUsableCamera(std::nullopt));
}

TEST(MapCalculatorView, TopBandFollowsTheExpandedMap) {
    auto view = MapCalculatorView::create({0, 0, 300, 500});
    EXPECT_EQ(view->topSafeArea(), 0);
    {
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(view);
        const double inset = w.window().safeAreaInsets().top;
        view->setIsMapExpanded(true);
        // The 10 replaces a missing inset and is not a minimum: an inset of 47 gives 47, one of 5
        // would give 5, and 0 gives 10.
        EXPECT_EQ(view->topSafeArea(), inset > 0 ? inset : 10);
        view->setIsMapExpanded(false);
        EXPECT_EQ(view->topSafeArea(), 0);
    }
}

TEST(MapCalculatorView, TouchesReachTheMapExceptOnShownSubviews) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto root = platform::View::create(w.window().bounds());
    int mapTaps = 0;
    auto map = platform::Control::create(root->bounds());
    map->addAction(platform::ControlEvents::TouchUpInside, [&](platform::Control&) { ++mapTaps; });
    root->addSubview(map);
    auto view = MapCalculatorView::create(root->bounds());
    int handleTaps = 0;
    auto handle = platform::Control::create({100, 100, 40, 40});
    handle->addAction(platform::ControlEvents::TouchUpInside, [&](platform::Control&) { ++handleTaps; });
    view->addSubview(handle);
    // Added after the map, the tool's view lies over the whole of it, so a tap reaches the map
    // only if this view lets it through.
    root->addSubview(view);
    w.show(root);

    w.tap({20, 400});
    EXPECT_EQ(mapTaps, 1);
    // The handle spans 100 to 140 on both axes, so this tap hits its centre and the map's count
    // must stay at 1.
    w.tap({120, 120});
    EXPECT_EQ(handleTaps, 1);
    EXPECT_EQ(mapTaps, 1);
    // Hiding is enough to give the area back: the same point now counts for the map, although the
    // handle is still a subview.
    handle->setHidden(true);
    w.tap({120, 120});
    EXPECT_EQ(handleTaps, 1);
    EXPECT_EQ(mapTaps, 2);
}
