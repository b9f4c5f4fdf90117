#include <gtest/gtest.h>

#include "CalculatorTestSupport.h"
#include "calculators/fov/FovViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

std::vector<std::string> fovRows(FovViewController& c) {
    std::vector<std::string> out;
    auto* table = c.fovView()->resultsTable();
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) out.push_back(rowValue(c, *table, r));
    return out;
}

}  // namespace

TEST(FovCalculator, AnglesAndFieldsAndTheOrientationToggle) {
    Stores stores("fov_direct");
    Shown s(FovViewController::create(), stores);
    auto& c = *s.screen;
    EXPECT_EQ(fovRows(c), (std::vector<std::string>{"39.60°", "26.99°", "46.79°", "3.6 m", "2.4 m", "4.33 m"}));
    EXPECT_EQ(c.fovView()->inputValuesPad()->buttonWithTag(2)->valueLabel()->text(),
              platform::localizedString("landscape", "Calculators"));
    auto* orientation = c.fovView()->inputValuesPad()->buttonWithTag(2);
    s.window.tap(*orientation);
    s.window.settle();
    EXPECT_TRUE(c.fovModel()->isPortrait());
    EXPECT_EQ(s.window.topViewController(), s.screen) << "the orientation has no popover";
    EXPECT_EQ(fovRows(c), (std::vector<std::string>{"26.99°", "39.60°", "46.79°", "2.4 m", "3.6 m", "4.33 m"}));
    EXPECT_TRUE(c.fovView()->visualFov()->showsPortrait());
    c.saveUserDefaults();
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey("fov_isPortrait"));
}

TEST(FovCalculator, WideLensAndTheHandOverToDepthOfField) {
    Stores stores("fov_wide");
    skyvelaUserDefaults().setFloat(0.024f, "fov_focalLength");
    skyvelaUserDefaults().setFloat(std::nanf(""), "fov_subjectDistance");
    Shown s(FovViewController::create(), stores);
    auto& c = *s.screen;
    const auto r = fovRows(c);
    EXPECT_EQ(r[0], "73.74°");
    EXPECT_EQ(r[1], "53.13°");
    EXPECT_EQ(r[2], "84.06°");
    EXPECT_FLOAT_EQ(c.fovModel()->subjectDistance(), 5) << "a stored value that is not a number reads as the default";
    auto popover = DistanceInputViewController::create("", 5);
    popover->setDistanceValue(-1);
    c.inputViewControllerWillCloseWithDone(*popover);
    EXPECT_FLOAT_EQ(c.fovModel()->subjectDistance(), 5);
    auto* bar = c.fovView()->tabBar();
    auto item = *std::find_if(bar->items().begin(), bar->items().end(),
                              [](const auto& i) { return i->tag() == FovCalculatorView::TabToDof; });
    c.tabBarDidSelectItem(*bar, *item);
    EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey("dof_focalLength"), 0.024f);
    EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey("dof_subjectDistance"), 5);
}

TEST(FovCalculator, PlannerVariantWorksOnTheToolsModel) {
    Stores stores("fov_planner");
    auto fov = std::make_shared<Fov>(0, 0, 0.035f, 1, 1, 12);
    Shown s(FovViewController::initForPlannerWithFov(fov), stores);
    auto& c = *s.screen;
    EXPECT_EQ(c.fovModel().get(), fov.get()) << "the same object";
    EXPECT_FALSE(c.fovView()->inputValuesPad());
    EXPECT_FALSE(c.fovView()->tabBar());
    EXPECT_FALSE(c.fovView()->cameraButton()->buttonEnabled());
    EXPECT_FLOAT_EQ(fov->sensorWidth(), 36) << "the camera's sensor was written into it";
    EXPECT_GT(fov->horizontalAov(), 0);
    EXPECT_GE(c.fovView()->scrollView()->frame().y(), c.fovView()->cameraButton()->frame().maxY())
        << "the pages leave the camera button visible";
    c.saveUserDefaults();
    EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey("fov_subjectDistance"), 12);
}

// ---- Subject distance ---------------------------------------------------------------------------

#include "calculators/fov/SubjectDistanceCalculatorViewController.h"

TEST(SubjectDistanceCalculator, SquareAndWideObjectsBothWays) {
    Stores stores("subject_distance");
    Shown s(SubjectDistanceCalculatorViewController::create(), stores);
    auto& c = *s.screen;
    ASSERT_TRUE(c.minSubjectDistance());
    EXPECT_NEAR(*c.minSubjectDistance(), 4.17, 0.005) << "2 x 2 m at 50 mm";
    EXPECT_EQ(c.subjectView()->visualView()->minSubjectDistance(), "4.17 m");
    s.window.tap(*c.subjectView()->inputValuesPad()->buttonWithTag(3));
    s.window.settle();
    EXPECT_NEAR(*c.minSubjectDistance(), 4.17, 0.005) << "portrait, the same for a square object";
    // 2 x 1 m: the width decides in landscape, the height-turned width in portrait.
    s.window.tap(*c.subjectView()->inputValuesPad()->buttonWithTag(2));
    s.window.settle();
    auto nav = std::dynamic_pointer_cast<platform::NavigationController>(presentedTop(s.window));
    ASSERT_TRUE(nav);
    auto input = std::dynamic_pointer_cast<DistanceInputViewController>(nav->viewControllers().front());
    input->setDistance(1);
    input->doDone();
    s.window.settle();
    EXPECT_FLOAT_EQ(c.model()->objectHeight(), 1) << "the last button tapped was the height";
    EXPECT_NEAR(*c.minSubjectDistance(), 4.17, 0.005);
    s.window.tap(*c.subjectView()->inputValuesPad()->buttonWithTag(3));
    s.window.settle();
    EXPECT_NEAR(*c.minSubjectDistance(), 2.78, 0.005);
}

TEST(SubjectDistanceCalculator, NoSensorShowsNoDistanceAndHandsNoneOver) {
    Stores stores("subject_distance_none");
    auto c = stores.db->managedObjectContext()->insertNewObject<CustomCamera>();
    c->setModel(std::string("No sensor"));
    c->setSensorWidth(0.0);
    c->setSensorHeight(0.0);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("No sensor")), "global_camera");
    skyvelaUserDefaults().setFloat(3, "fov_subjectDistance");
    Shown s(SubjectDistanceCalculatorViewController::create(), stores);
    auto& screen = *s.screen;
    // A camera without a sensor gives no distance: "--", and nothing is handed on.
    ASSERT_FALSE(screen.minSubjectDistance());
    {
        EXPECT_EQ(screen.subjectView()->visualView()->minSubjectDistance(), "--");
        auto* bar = screen.subjectView()->tabBar();
        auto item = *std::find_if(bar->items().begin(), bar->items().end(),
                                  [](const auto& i) { return i->tag() == SubjectDistanceCalculatorView::TabToFov; });
        screen.tabBarDidSelectItem(*bar, *item);
        EXPECT_FLOAT_EQ(skyvelaUserDefaults().floatForKey("fov_subjectDistance"), 3) << "nothing infinite handed over";
    }
}

// ---- Inverse --------------------------------------------------------------------------------

#include "calculators/fov/FovInverseViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"

namespace {

void setFovTarget(FovInverseViewController& c, std::int64_t key, float value) {
    auto popover = FovInverseInputValueViewController::create(key, c.freeVariableIndex(), [](std::int64_t) { return 0.0f; });
    popover->setValue(value);
    c.inputViewControllerWillCloseWithDone(*popover);
}

}  // namespace

TEST(FovInverseCalculator, SolvesFocalLengthAndDistance) {
    Stores stores("fov_inverse");
    Shown s(FovInverseViewController::create(), stores);
    auto& c = *s.screen;
    auto* table = c.fovView()->resultsTable();
    EXPECT_EQ(c.activeLastFieldIndex(), 3) << "nothing stored: the horizontal angle";
    setFovTarget(c, 3, 60);
    EXPECT_NEAR(c.fovModel()->focalLength() * 1000, 31.18, 0.005);
    // With a 2x converter the free-variable row shows the lens, the drawing the effective length.
    auto tc = FocalLengthInputViewController::create("", c.fovModel()->focalLength(), 2, 1, 1, 0);
    c.inputViewControllerWillCloseWithDone(*tc);
    setFovTarget(c, 3, 20.41f);
    EXPECT_EQ(rowValue(c, *table, 0), "50 mm");
    EXPECT_EQ(c.fovView()->visualFov()->focalLengthText(), "100 mm");
    // Subject distance free: the angle target moves to the field of the same direction.
    c.tableViewDidSelectValue(*table, std::any(1L));
    EXPECT_EQ(c.activeLastFieldIndex(), 6);
    auto one = FocalLengthInputViewController::create("", 0.05f, 1, 1, 1, 0);
    c.inputViewControllerWillCloseWithDone(*one);
    setFovTarget(c, 6, 10);
    EXPECT_NEAR(c.fovModel()->subjectDistance(), 13.89, 0.005);
}

TEST(FovInverseCalculator, ImpossibleAnglesGiveNoResult) {
    Stores stores("fov_inverse_none");
    Shown s(FovInverseViewController::create(), stores);
    auto& c = *s.screen;
    for (float angle : {0.0f, 190.0f}) {
        EXPECT_FALSE(c.calculateInverseData(angle)) << angle;
        EXPECT_FLOAT_EQ(c.fovModel()->focalLength(), 0.05f);
        s.nav->dismissViewController(false);
    }
    // A typed target that is not positive is ignored by the popover.
    auto popover = FovInverseInputValueViewController::create(6, 1, [](std::int64_t) { return 3.6f; });
    popover->setValue(-2);
    EXPECT_FALSE(popover->value());
    EXPECT_FLOAT_EQ(popover->getValue(), 3.6f);
}

namespace {

// True when the segment a-b meets the convex polygon (corners in order).
bool fovSegmentMeetsPolygon(platform::Point a, platform::Point b, const std::vector<platform::Point>& poly) {
    auto cross = [](platform::Point o, platform::Point p, platform::Point q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    auto inside = [&](platform::Point p) {
        bool pos = false, neg = false;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const double c = cross(poly[i], poly[(i + 1) % poly.size()], p);
            pos |= c > 0;
            neg |= c < 0;
        }
        return !(pos && neg);
    };
    if (inside(a) || inside(b)) return true;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const platform::Point c = poly[i], d = poly[(i + 1) % poly.size()];
        if (cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0) return true;
    }
    return false;
}

}  // namespace

TEST(FovCalculator, TheDrawingsTextsKeepClearOfItsLinesAndInsideItsPage) {
    const std::pair<const char*, platform::DeviceProfile> devices[] = {
        {"phone", platform::DeviceProfile::phonePortrait()},
        {"tablet", platform::DeviceProfile::tabletPortrait()},
        {"tablet-landscape", platform::DeviceProfile::tabletLandscape()},
    };
    struct Values {
        float focalLength, distance;
    } values[] = {{0.05f, 5}, {0.014f, 1250}, {0.6f, 0.8f}};
    for (const auto& [deviceName, profile] : devices) {
        for (const bool portrait : {false, true}) {
            for (const auto& v : values) {
                SCOPED_TRACE(std::string(deviceName) + (portrait ? ", portrait" : ", landscape") + ", " +
                             std::to_string(v.focalLength) + " m at " + std::to_string(v.distance) + " m");
                Stores stores("fov_drawing");
                skyvelaUserDefaults().setFloat(v.focalLength, "fov_focalLength");
                skyvelaUserDefaults().setFloat(v.distance, "fov_subjectDistance");
                skyvelaUserDefaults().setBool(portrait, "fov_isPortrait");
                Shown s(FovViewController::create(), stores, 0, profile);
                FovVisualView* drawing = s.screen->fovView()->visualFov();
                ASSERT_TRUE(drawing);
                const platform::Rect page = drawing->bounds();
                ASSERT_GT(page.width(), 0);
                const auto lines = drawing->artworkLines();
                ASSERT_FALSE(lines.empty());
                const auto texts = drawing->labels();
                ASSERT_EQ(texts.size(), 6u);
                for (const auto& label : texts) {
                    SCOPED_TRACE(label.text);
                    ASSERT_FALSE(label.text.empty());
                    const platform::Rect f = label.frame;
                    std::vector<platform::Point> corners;
                    for (const platform::Point p : {platform::Point{f.x(), f.y()}, platform::Point{f.maxX(), f.y()},
                                                    platform::Point{f.maxX(), f.maxY()}, platform::Point{f.x(), f.maxY()}}) {
                        const double c = std::cos(label.angle), sn = std::sin(label.angle);
                        const double x = p.x - label.pivot.x, y = p.y - label.pivot.y;
                        corners.push_back(label.angle == 0 ? p : platform::Point{label.pivot.x + x * c - y * sn,
                                                                                 label.pivot.y + x * sn + y * c});
                    }
                    for (const auto& c : corners) {
                        EXPECT_GE(c.x, page.x() - 0.5) << "a text past the page's left";
                        EXPECT_LE(c.x, page.maxX() + 0.5) << "a text past the page's right";
                        EXPECT_GE(c.y, page.y() - 0.5) << "a text above the page";
                        EXPECT_LE(c.y, page.maxY() + 0.5) << "a text below the page";
                    }
                    for (const auto& [a, b] : lines)
                        EXPECT_FALSE(fovSegmentMeetsPolygon(a, b, corners))
                            << "a line from (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ") crosses it";
                }
            }
        }
    }
}
