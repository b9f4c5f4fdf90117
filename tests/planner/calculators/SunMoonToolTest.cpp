// The sun and moon size tool over a real planner: the ring around the black pin, the bar's
// state with and without the black pin, time and day changes, the popover answers and the
// manager's plan entry.
#include <GeographicLib/Geodesic.hpp>

#include "core/geo/DistanceUnitsManager.h"
#include "map/MapView.h"
#include "planner/calculators/PlannerCalculatorManager.h"
#include "planner/calculators/SunMoonSizeMapCalculator.h"
#include "map/pins/MapPinView.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "planner/model/PlannerManagerSwiftStub.h"
#include "platform/foundation/Bundle.h"
#include "tests/planner/model/PlannerTestSupport.h"

using namespace plannertest;

namespace {

// Runs the sun and moon tool against a real planner and reads the outcome from its model, view and
// bar. The planner supplies the angular diameter of the chosen body; the model combines it with
// the subject size into a shooting distance, which the view draws as a ring and the bar shows as
// text. The black pin comes from the planner when the tool is made, and later from the pin handed
// to the tool. Expected distances are worked out from the planner's own diameter, so no
// astronomical value is fixed in the tests.
class SunMoonToolTest : public PlannerTest {
protected:
    std::shared_ptr<PlannerManagerSwiftStub> stub;
    std::shared_ptr<MapView> map = MapView::initWithFrame({0, 0, 390, 844}, MapType::appleStandard);

    void SetUp() override {
        // The base set-up comes first, and the planner gets its place and date before the stub and
        // any tool read from it.
        PlannerTest::SetUp();
        place(46, 7, "UTC", at(2024, 6, 1, 22, 0));
        stub = std::make_shared<PlannerManagerSwiftStub>(manager);
    }
    // Changes the planner only and tells no tool. Call it before make() when the tool should start
    // with the black pin.
    void showBlackPin(platform::LocationCoordinate2D c) {
        manager->getObstacle()->setCoordinate(c);
        manager->getObstacle()->setIsVisible(true);
    }
    std::shared_ptr<SunMoonMapCalculator> make() { return SunMoonMapCalculator::initWithMapView(map, stub, std::nullopt); }
    std::shared_ptr<MapPinView> pinAt(platform::LocationCoordinate2D c) {
        return MapPinView::initWithLocation(c, map, MapPinView::PinColor::gray, true);
    }
};

TEST_F(SunMoonToolTest, RingLiesAtTheShootingDistanceAroundTheBlackPin) {
    showBlackPin({46.01, 7.02});
    auto tool = make();
    EXPECT_TRUE(tool->mapCalculatorBar()->isBarEnabled());
    // No size is stored yet, and a stored 0 reads as 10 m.
    EXPECT_EQ(tool->model().size(), 10);
    const double d = manager->getMoonAngularDiameter();
    // Guards the comparison below against a diameter that was never computed. For scale, 10 m at
    // 0.5 degrees gives 1145.9 m.
    ASSERT_GT(d, 0.4);
    EXPECT_NEAR(tool->model().shootingDistance(), SunMoonSizeModel::shootingDistanceForSize(10, d), 0.01);
    const auto* view = tool->sunMoonView();
    // Sixty points at steps of 6 degrees, plus the first one repeated so that the line closes.
    ASSERT_EQ(view->points().size(), 61u);
    EXPECT_EQ(view->points().front(), view->points().back());
    const auto& g = GeographicLib::Geodesic::WGS84();
    for (size_t i = 0; i < 60; ++i) {
        double s12 = 0, azi1 = 0, azi2 = 0;
        g.Inverse(46.01, 7.02, view->points()[i].latitude, view->points()[i].longitude, s12, azi1, azi2);
        EXPECT_NEAR(s12, view->shootingDistance(), 0.1) << i;
        // The library gives azimuths from -180 to 180 while 6i runs up to 354. The remainder folds
        // whole turns away: at i = 45, -90 minus 270 is -360, which becomes 0.
        EXPECT_NEAR(std::remainder(azi1 - 6.0 * i, 360), 0, 1e-3) << i;
    }
}

TEST_F(SunMoonToolTest, BlackPinRemovedAndDroppedAgain) {
    auto tool = make();  // no black pin yet
    auto* bar = tool->mapCalculatorBar().get();
    EXPECT_FALSE(bar->isBarEnabled());
    EXPECT_EQ(bar->disableText(), platform::localizedString("map_tools_black_pin_disabled", "Ephemeris"));
    // An invalid coordinate is how the view stands for "no black pin"; there is no separate flag
    // to keep in step.
    EXPECT_FALSE(platform::locationCoordinate2DIsValid(tool->sunMoonView()->blackPinLocation()));

    auto pin = pinAt({46.02, 7.0});
    // The planner's own obstacle is left alone here, so the position checked below can only have
    // come from the pin passed in.
    tool->didMoveBlackPin(*pin);
    EXPECT_TRUE(bar->isBarEnabled());
    EXPECT_EQ(tool->sunMoonView()->blackPinLocation(), (platform::LocationCoordinate2D{46.02, 7.0}));
    EXPECT_NE(tool->sunMoonView()->points()[0], platform::kLocationCoordinate2DInvalid);

    tool->didRemoveBlackPin();
    EXPECT_FALSE(bar->isBarEnabled());
    EXPECT_FALSE(platform::locationCoordinate2DIsValid(tool->sunMoonView()->blackPinLocation()));
}

TEST_F(SunMoonToolTest, TimeChangesRecomputeDayChangesDoNot) {
    showBlackPin({46.01, 7.02});
    auto tool = make();
    const float first = tool->model().shootingDistance();
    // Moves the planner alone; the tool keeps its old distance until it is told that the time
    // changed.
    manager->setCurrentDate(at(2024, 6, 10, 22, 0));  // the moon's distance changed in nine days
    ASSERT_NE(manager->getMoonAngularDiameter(), 0);
    tool->didChangeDay();
    // Exact equality is intended: a value that was not recomputed must be the same float.
    EXPECT_EQ(tool->model().shootingDistance(), first);
    EXPECT_EQ(tool->sunMoonView()->shootingDistance(), first);
    tool->didChangeTime();
    const float second = tool->model().shootingDistance();
    EXPECT_NE(second, first);
    // A new diameter moves the distance while the subject size stays as the user set it.
    EXPECT_EQ(tool->model().size(), 10);
    EXPECT_EQ(tool->sunMoonView()->shootingDistance(), second);
    EXPECT_EQ(tool->mapCalculatorBar()->buttonWithId(SunMoonMapCalculator::DistanceButton)->value(),
              SunMoonMapCalculator::lengthText(second));
}

TEST_F(SunMoonToolTest, BodySwitchAndPopoverAnswers) {
    showBlackPin({46.01, 7.02});
    auto tool = make();
    // The tool starts on the moon, so one tap switches to the sun, and the distance must then
    // follow the sun's diameter.
    tool->didTapBarButton(*tool->mapCalculatorBar()->buttonWithId(SunMoonMapCalculator::BodyButton));
    EXPECT_TRUE(tool->model().isSun());
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey(kUserDefaultsPlannerCalcIsSun));
    EXPECT_NEAR(tool->model().shootingDistance(),
                SunMoonSizeModel::shootingDistanceForSize(10, manager->getSunAngularDiameter()), 0.01);
    EXPECT_EQ(tool->mapCalculatorBar()->buttonWithId(SunMoonMapCalculator::BodyButton)->value(),
              platform::localizedString("body_sun", "Ephemeris"));

    // A typed distance gives the size; a typed size gives the distance.
    tool->showDistanceInput();
    // Both popovers close through the same handler, and this flag decides whether the answer is a
    // size or a distance, so the matching show call must come first.
    EXPECT_FALSE(tool->isChangingSize());
    auto distance = DistanceInputViewController::create("d", 0);
    distance->setDistanceValue(1000);
    tool->inputViewControllerWillCloseWithDone(*distance);
    // The relation runs backwards here: the distance is given and the size derived. At 0.5
    // degrees, 1000 m would give 8.73 m.
    EXPECT_NEAR(tool->model().size(), SunMoonSizeModel::sizeForShootingDistance(1000, manager->getSunAngularDiameter()), 1e-3);
    // The derived size is stored just as a typed one is.
    EXPECT_NEAR(skyvelaUserDefaults().floatForKey(kUserDefaultsPlannerCalcSunMoonSize), tool->model().size(), 1e-4);
    tool->showSizeInput();
    EXPECT_TRUE(tool->isChangingSize());
    auto size = DistanceInputViewController::create("s", 0);
    size->setDistanceValue(20);
    tool->inputViewControllerWillCloseWithDone(*size);
    EXPECT_EQ(tool->model().size(), 20);
    EXPECT_NEAR(tool->sunMoonView()->shootingDistance(),
                SunMoonSizeModel::shootingDistanceForSize(20, manager->getSunAngularDiameter()), 0.01);
    // The popover's "infinity" is no subject size.
    auto infinite = DistanceInputViewController::create("s", 0);
    // The popover reports infinity as -1. The tool still expects a size from the show call above,
    // so size and distance both drop to 0 and no negative length reaches the model.
    infinite->setDistanceValue(-1);
    tool->inputViewControllerWillCloseWithDone(*infinite);
    EXPECT_EQ(tool->model().size(), 0);
    EXPECT_EQ(tool->model().shootingDistance(), 0);
}

TEST_F(SunMoonToolTest, LengthsInTheUsersUnits) {
    auto& units = DistanceUnitsManager::sharedInstance();
    // The unit setting is shared by the whole process, so it is saved here and put back at the
    // end.
    const int saved = units.currentUnits();
    units.setCurrentUnits(0);
    EXPECT_EQ(SunMoonMapCalculator::lengthText(1145.9f), "1.1 km");  // the best unit of the system
    units.setCurrentUnits(1);
    // Feet are kept even for long distances: 1145.9 ÷ 0.3048 is 3759.5, with no step up to miles,
    // whereas the metric text changes to kilometres.
    EXPECT_EQ(SunMoonMapCalculator::lengthText(1145.9f), "3759.5 ft");
    units.setCurrentUnits(saved);
}

TEST_F(SunMoonToolTest, ManagerInstallsItButPlansDoNotCarryIt) {
    // With no planner view, the map and the stub are enough for the manager to build the real
    // tool.
    auto manager2 = PlannerCalculatorManager::initWithPlannerView({}, map, stub, nullptr);
    manager2->updateCurrentCalculatorWithCalculatorType(4, std::nullopt);
    ASSERT_TRUE(dynamic_cast<SunMoonMapCalculator*>(manager2->currentCalculator().get()));
    // Differs from the base tool, which refuses tilting.
    EXPECT_TRUE(manager2->currentCalculator()->canTiltMap());
    // The tool is active, so the missing entry comes from the rule for its type and not from an
    // empty manager.
    EXPECT_FALSE(manager2->toJson());
}

}  // namespace
