// The depth-of-field rings, zones, ruler and markers on the ground, and the field-of-view frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ar/DofARViewController.h"
#include "ar/FovARViewController.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/sensors/MotionSource.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using platform::Matrix4;
using platform::Vector4;

namespace {

struct DofFovScriptedDevice {
    std::shared_ptr<platform::SimulatedMotionSource> source = platform::SimulatedMotionSource::create();
    DofFovScriptedDevice() { platform::MotionSource::setShared(source); }
    ~DofFovScriptedDevice() { platform::MotionSource::setShared(nullptr); }
};

// 50 mm at f/8 focused at 5 m, circle of confusion 0.03 mm.
Dof sampleDof() { return Dof(0.05f, Aperture(8, 8), 5, 1, 1, 0.03f); }

float radiusOf(const platform::VertexWithColor& v) { return std::hypot(v.position[0], v.position[2]); }

template <class V> Vector4 position(const V& v) { return {v.position[0], v.position[1], v.position[2], 1}; }

}  // namespace

class ARViews : public ::testing::Test {
protected:
    DofFovScriptedDevice device;
    std::unique_ptr<platform::TestWindow> window;

    void SetUp() override {
        skyvelaUserDefaults().setFloat(1.6f, "global_device_height_AR");
        DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
        device.source->setAttitude(90, 0, 0);
    }
    void TearDown() override { DistanceUnitsManager::sharedInstance().setCurrentUnits(0); }
    template <class C> void show(const std::shared_ptr<C>& c) {
        c->loadViewIfNeeded();
        c->metalView()->setContentScale(1);
        window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        window->show(platform::NavigationController::create(c));
        window->runFor(0.1);
        c->drawFrameIfNeeded();
        c->drawFrameIfNeeded();
    }
    // Where a point of the view's world lands on the render view (points), through a model-view matrix.
    static platform::Point onScreen(const ARViewController& ar, const Matrix4& mv, const Vector4& p) {
        const Vector4 c = ar.metalProjectionMatrix * (mv * p);
        const platform::Size s = ar.metalView()->bounds().size;
        return {(c.x / c.w + 1) / 2 * s.width, s.height - (c.y / c.w + 1) / 2 * s.height};
    }
};

TEST(DofARGeometry, RingsHave182VerticesAndAWallAddsOnePlus183) {
    DofARViewController::ColorVertices flat, walled;
    DofARViewController::circumferenceOfRadius(10, 2, 0, 0, {1, 0, 0, 1}, flat);
    ASSERT_EQ(flat.size(), 182u);
    EXPECT_NEAR(radiusOf(flat[0]), 11, 1e-5);
    EXPECT_NEAR(radiusOf(flat[1]), 9, 1e-5);
    EXPECT_EQ(flat[180].position[0], flat[0].position[0]);
    DofARViewController::circumferenceOfRadius(10, 2, 0.3f, 0, {1, 0, 0, 1}, walled);
    ASSERT_EQ(walled.size(), 182u + 1 + 183);
    EXPECT_EQ(walled[182].position[0], walled[181].position[0]);  // the join to the wall
    EXPECT_FLOAT_EQ(walled[183].position[1], 0.3f);              // first top point, twice
    EXPECT_FLOAT_EQ(walled[184].position[1], 0.3f);
    EXPECT_FLOAT_EQ(walled[185].position[1], 0.0f);
    EXPECT_NEAR(radiusOf(walled[185]), 9, 1e-5);
}

TEST_F(ARViews, HyperfocalOnlyShowsOneBlueRingAndOneMarkerAhead) {
    Dof dof = sampleDof();
    dof.setSubjectDistance(dof.hyperfocal());
    dof.setDofNearLimit(dof.hyperfocalNearLimit());
    dof.setDofFarLimit(-1);
    auto ar = DofARViewController::create(dof, 1);
    show(ar);
    EXPECT_TRUE(ar->bluredArea().empty());
    ASSERT_EQ(ar->distances().size(), 366u);
    for (const auto& v : ar->distances()) EXPECT_NEAR(v.color[2], 226 / 255.0f, 1e-6);
    EXPECT_NEAR((radiusOf(ar->distances()[0]) + radiusOf(ar->distances()[1])) / 2, dof.hyperfocal(), 1e-3);
    ASSERT_EQ(ar->indicators().size(), 5u);
    EXPECT_FLOAT_EQ(ar->indicators()[0].texCoord[0], 0.75f);
    EXPECT_NEAR(ar->indicators()[0].position[2], -ar->indicators()[1].position[2], 1e-5);  // straight ahead
    EXPECT_NEAR(ar->indicators()[0].position[0], dof.hyperfocal(), 1e-4);
    EXPECT_TRUE(ar->indicatorTexts()[0].empty());
    EXPECT_FALSE(ar->indicatorTexts()[3].empty());
    // Drawn: no zones, the ruler, the ring and the marker.
    std::vector<std::string> names;
    for (const auto& d : ar->renderer().lastFrameDraws()) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Render Ruler", "Render Distances", "Render Indicators"}));
}

TEST_F(ARViews, FullResultZonesMarkersAndTheTurnedMatrix) {
    struct Case { float nearLimit, farLimit; };
    for (const Case& c : {Case{0.4f, -1}, Case{3.39f, 9.53f}}) {
        Dof dof = sampleDof();
        dof.setDofNearLimit(c.nearLimit);
        dof.setDofFarLimit(c.farLimit);
        auto ar = DofARViewController::create(dof, 0);
        show(ar);
        const auto& zones = ar->bluredArea();
        ASSERT_EQ(zones.size(), 182u + 1 + 1 + 182);
        const float far = c.farLimit < 0 ? 195 : c.farLimit;
        EXPECT_NEAR(radiusOf(zones[0]), 195, 1e-3);
        EXPECT_NEAR(radiusOf(zones[1]), far, 1e-3);  // infinite: from 195 m to 195 m
        EXPECT_FLOAT_EQ(zones[0].position[1], -0.02f);
        EXPECT_EQ(zones[183].position[0], zones[184].position[0]);
        EXPECT_NEAR(radiusOf(zones[184]), c.nearLimit, 1e-4);
        EXPECT_NEAR(radiusOf(zones[185]), 0, 1e-6);  // a full disc out to the near limit
        EXPECT_EQ(ar->distances().size(), 366u + 1 + 1 + 366);

        // Markers: near, subject, far, hyperfocal from left (-z) to right; the far one at 195 m
        // stands upright when the far limit is infinite.
        const auto& m = ar->indicators();
        ASSERT_EQ(m.size(), 5u + 3 * 6);
        const float icons[4] = {0, 1, 2, 3};
        float bearing[4];
        const auto centre = [&](std::size_t i, int k) { return (m[i].position[k] + m[i + 1].position[k]) / 2; };
        for (int k = 0; k < 4; ++k) {
            const std::size_t b = k == 0 ? 0 : 5 + 6 * (k - 1) + 1;
            EXPECT_FLOAT_EQ(m[b].texCoord[0], icons[k] / 4) << k;
            bearing[k] = std::atan2(centre(b, 2), centre(b, 0));
        }
        EXPECT_LT(bearing[1], bearing[0]);
        EXPECT_LT(bearing[0], bearing[2]);
        EXPECT_LT(bearing[2], bearing[3]);
        const std::size_t farMarker = 5 + 6 + 1;
        const float bottom = std::hypot(centre(farMarker, 0), centre(farMarker, 2));
        const float top = std::hypot(centre(farMarker + 2, 0), centre(farMarker + 2, 2));
        EXPECT_NEAR(bottom, far, 0.01f);
        if (c.farLimit < 0) EXPECT_NEAR(top, bottom, 1e-3);
        else EXPECT_GT(top, bottom + 0.01f);

        // Whatever the heading, the ruler's +x runs where the camera looks.
        for (double az : {90.0, 200.0}) {
            device.source->setAttitude(az, -10, 0);
            ar->drawFrameIfNeeded();
            const Vector4 ahead = ar->modelViewMatrixTrueNorthCorrected() * Vector4{1, 0, 0, 0};
            EXPECT_NEAR(ahead.x, 0, 1e-4) << az;
            EXPECT_LT(ahead.z, -0.9f) << az;
        }
        ASSERT_EQ(ar->renderer().lastFrameDraws().size(), 4u);
        EXPECT_EQ(ar->renderer().lastFrameDraws()[0].name, "Render Blurred Area");
    }
}

TEST_F(ARViews, SingleInfiniteDistanceStandsUprightAt195ReadingInfinity) {
    auto ar = DofARViewController::createWithDistance(-1);
    show(ar);
    ASSERT_EQ(ar->indicators().size(), 5u);
    EXPECT_NEAR(ar->indicators()[0].position[0], 195, 1e-3);
    EXPECT_NEAR(ar->indicators()[2].position[0], 195, 1e-3);  // no tilt
    EXPECT_EQ(ar->indicatorTexts()[0], "∞");
    for (const auto& v : ar->distances()) ASSERT_TRUE(std::isfinite(v.position[1]));
    EXPECT_NEAR((radiusOf(ar->distances()[0]) + radiusOf(ar->distances()[1])) / 2, 195, 1e-2);
}

TEST_F(ARViews, RulerLengthFollowsTheUnits) {
    for (int units : {0, 1}) {
        DistanceUnitsManager::sharedInstance().setCurrentUnits(units);
        auto ar = DofARViewController::createWithDistance(3);
        show(ar);
        ASSERT_EQ(ar->ruler().size(), 4u);
        EXPECT_FLOAT_EQ(ar->ruler()[2].position[0], units == 0 ? 10.1f : 6.196f);
        EXPECT_FLOAT_EQ(ar->ruler()[0].position[1], -0.01f);
    }
}

TEST_F(ARViews, FovOutlineSpansTheLensAnglesSeenFromTheEye) {
    for (bool portrait : {false, true}) {
        Fov fov(36, 24, 0.05f, 1, 1, 3);
        fov.setIsPortrait(portrait);
        auto ar = FovARViewController::create(fov);
        show(ar);
        ASSERT_EQ(ar->points().size(), 11u);
        EXPECT_FALSE(ar->frameViewModelMatrix().isZero());
        EXPECT_NEAR(ar->framePosition().azimuth, M_PI / 2, 1e-3);
        const Matrix4& mv = ar->frameViewModelMatrix();
        // The inner corners give the width; the middles of the inner top and bottom edges the height.
        const auto polar = [&](const Vector4& p) { return ar->convertPointToPolar(onScreen(*ar, mv, p)); };
        const auto& pts = ar->points();
        const auto middle = [&](std::size_t a, std::size_t b) {
            return Vector4{pts[a].position[0], pts[a].position[1], (pts[a].position[2] + pts[b].position[2]) / 2, 1};
        };
        const auto topLeft = polar(position(pts[1])), bottomRight = polar(position(pts[5]));
        const double width = bottomRight.azimuth - topLeft.azimuth;
        const double height = polar(middle(1, 3)).elevation - polar(middle(5, 7)).elevation;
        EXPECT_NEAR(width, portrait ? 27.0 : 39.6, 0.1) << portrait;
        EXPECT_NEAR(height, portrait ? 39.6 : 27.0, 0.1) << portrait;
        EXPECT_NEAR((topLeft.azimuth + bottomRight.azimuth) / 2, 90, 0.1);
    }
}

TEST_F(ARViews, FovTapsPlaceTheFrameExceptOnTheBar) {
    auto ar = FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 5));
    show(ar);
    const auto placed = ar->framePosition();
    const platform::Rect bar = ar->tabBarView()->frame();
    ar->touchesEndedAtPoint({bar.origin.x + bar.size.width / 2, bar.origin.y + bar.size.height / 2});
    EXPECT_EQ(ar->framePosition().azimuth, placed.azimuth);
    EXPECT_EQ(ar->framePosition().elevation, placed.elevation);
    const platform::Rect f = ar->metalView()->frame();
    ar->touchesEndedAtPoint({f.origin.x + f.size.width * 0.7, f.origin.y + f.size.height * 0.25});
    EXPECT_GT(ar->framePosition().elevation, 0);
    EXPECT_GT(ar->framePosition().azimuth, M_PI / 2);
}

TEST_F(ARViews, FovFrameIgnoresTheSubjectDistanceAndThickensWithAShorterEye) {
    auto nearModel = FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 2));
    auto farModel = FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 500));
    nearModel->createModels();
    farModel->createModels();
    ASSERT_EQ(nearModel->points().size(), farModel->points().size());
    for (std::size_t i = 0; i < nearModel->points().size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(nearModel->points()[i].position[k], farModel->points()[i].position[k]);
    struct Case { float eye, thickness; };
    for (const Case& c : {Case{1.5f, 0.33f}, Case{2.0f, 0.22f}}) {
        skyvelaUserDefaults().setFloat(c.eye, "global_device_height_AR");
        EXPECT_NEAR(FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 5))->frameWidth(), c.thickness, 0.01f) << c.eye;
    }
}
