#include <gtest/gtest.h>

#include <filesystem>

#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/DroneMapCalculator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/plans/PlanningSheetMapViewController.h"
#include "planner/screen/plans/PlanningSheetViewController.h"
#include "shell/Database.h"
#include "shell/Planning.h"
#include "ui/SVManagedObjectContexts.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

struct StoreSaver : SheetViewControllerDelegate {
    std::shared_ptr<platform::ManagedObjectContext> ctx;
    bool sheetViewControllerSaveChanges(SheetViewController&) override { return ctx->save(); }
    void sheetViewDidCloseWithDone(bool) override {}
};

struct SheetWithMap {
    fs::path dir = fs::path(testing::TempDir()) /
                   (std::string("sheetmap_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Database> db;
    std::shared_ptr<Planning> plan;
    platform::TestWindow w;
    std::shared_ptr<PlanningSheetViewController> sheet;
    std::shared_ptr<StoreSaver> saver = std::make_shared<StoreSaver>();
    explicit SheetWithMap(const char* zone, double heading, bool blackPin = false) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), (dir / "none.sqlite").string());
        plan = db->managedObjectContext()->insertNewObject<Planning>();
        plan->setName(std::string("Ridge"));
        plan->setDate(platform::Date(770500800));
        plan->setTimezone(std::string(zone));
        plan->setLatitude(46.0);
        plan->setLongitude(7.7);
        plan->setAltitude(2500.0f);
        plan->setMapCenterLat(46.0);
        plan->setMapCenterLng(7.7);
        plan->setMapDeltaLat(0.2);
        plan->setMapDeltaLng(0.2);
        plan->setMapHeading(heading);
        if (blackPin) {
            plan->setObstacleEnabled(true);
            plan->setObstacleLat(46.05);
            plan->setObstacleLon(7.75);
            plan->setObstacleAltitude(3000.0f);
        }
        EXPECT_TRUE(db->managedObjectContext()->save());
        sheet = PlanningSheetViewController::create(
            plan, SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(), nullptr));
        saver->ctx = db->managedObjectContext();
        sheet->setDelegate(saver);
        w.show(platform::NavigationController::create(sheet));
        w.settle();
    }
    PlanningSheetMapViewController* map() const {
        return sheet->childViewControllers().empty()
                   ? nullptr
                   : dynamic_cast<PlanningSheetMapViewController*>(sheet->childViewControllers().front().get());
    }
};

}  // namespace

TEST(PlanSheetMap, OpensOnThePlansRegionAndHeadingFromItsOwnModel) {
    const std::string zoneBefore = platform::TimeZone::defaultTimeZone().name();
    for (double heading : {0.0, 30.0}) {
        SCOPED_TRACE(heading);
        SheetWithMap s("Not/AZone", heading);
        auto* map = s.map();
        ASSERT_TRUE(map) << "a sheet opens on its map";
        ASSERT_TRUE(map->planner());
        EXPECT_TRUE(map->planner()->shouldReloadTimeZone()) << "an unknown zone is only marked for a look-up";
        EXPECT_DOUBLE_EQ(map->planner()->currentDate().timeIntervalSinceReferenceDate(), 770500800);
        EXPECT_NEAR(map->mapView()->heading(), heading, 1e-6);
        EXPECT_NEAR(map->mapView()->centerCoordinate().latitude, 46.0, 1e-6);
        EXPECT_FLOAT_EQ(map->planner()->getObserver()->altitude(), 2500.0f);
        auto obstacle = map->planner()->getObstacle();
        EXPECT_FALSE(obstacle->isVisible());
        EXPECT_FALSE(platform::locationCoordinate2DIsValid(obstacle->coordinate()));
        EXPECT_EQ(obstacle->altitude(), PinLocation::kAltitudeUnset);
        EXPECT_FALSE(map->obstaclePinView());
        EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), zoneBefore);
    }
}

TEST(PlanSheetMap, BlackPinZoneEditingAndSaving) {
    const std::string zoneBefore = platform::TimeZone::defaultTimeZone().name();
    SheetWithMap s("Asia/Tokyo", 0, true);
    auto* map = s.map();
    ASSERT_TRUE(map);
    EXPECT_FALSE(map->planner()->shouldReloadTimeZone());
    EXPECT_EQ(platform::TimeZone::defaultTimeZone().name(), zoneBefore) << "the plan's zone only while loading";
    EXPECT_TRUE(map->planner()->getObstacle()->isVisible());
    EXPECT_TRUE(map->obstaclePinView());

    s.sheet->editData();
    s.w.settle();
    EXPECT_EQ(map->pinView()->calloutView().titleTextView().text(), platform::localizedString("plan_pin_edit_title", "Common"));
    // A tap on the map ends the name field's editing.
    s.sheet->nameTextField()->textField()->becomeFirstResponder();
    ASSERT_TRUE(s.sheet->nameTextField()->textField()->isFirstResponder());
    map->didTapOnMap();
    EXPECT_FALSE(s.sheet->nameTextField()->textField()->isFirstResponder());

    // The user turns the map; Save stores the new heading and region in the plan.
    map->mapView()->setHeading(45, false);
    s.sheet->saveData();
    s.w.settle();
    EXPECT_NEAR(s.plan->mapHeading().value_or(0), 45, 1e-6);
    EXPECT_EQ(s.sheet->viewState(), SheetViewController::Viewing);
    EXPECT_NE(map->pinView()->calloutView().titleTextView().text(), platform::localizedString("plan_pin_edit_title", "Common"));
}

namespace {
class CountingMap : public PlanningSheetMapViewController {
public:
    explicit CountingMap(std::shared_ptr<Planning> plan) : PlanningSheetMapViewController(std::move(plan)) {}
    void refreshMap() override {
        ++refreshes;
        PlanningSheetMapViewController::refreshMap();
    }
    int refreshes = 0;
};
}  // namespace

TEST(PlanSheetMap, EachLayoutRefreshesAtOnceAndTwiceLater) {
    SheetWithMap s("UTC", 0);
    auto map = platform::makeShared<CountingMap>(s.plan);
    platform::TestWindow w;
    w.show(platform::NavigationController::create(map));
    w.settle();
    w.runFor(1);
    map->refreshes = 0;
    map->viewDidLayoutSubviews();
    EXPECT_EQ(map->refreshes, 1);
    w.runFor(0.45);
    EXPECT_EQ(map->refreshes, 2);
    w.runFor(0.2);
    EXPECT_EQ(map->refreshes, 3);
}

TEST(PlanSheetMap, DronePlanShowsItsFootprintAndKeepsItsStoredRegion) {
    // A plan made in drone mode, with the drone tool's entry.
    auto withDrone = [](SheetWithMap& s) {
        s.plan->setMapSettings(std::string(
            R"({"plannerMode": 1, "mapCalculator": 1, "calculator": {"type": 1, "settings": {"altitude": 120}}})"));
        EXPECT_TRUE(s.db->managedObjectContext()->save());
    };
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsDroneAltitude);
    SheetWithMap s("Europe/Zurich", 0);
    withDrone(s);
    // Reopen the sheet on the drone plan.
    s.sheet = PlanningSheetViewController::create(
        s.plan, SVManagedObjectContexts::managedObjectContextsWithUser(s.db->managedObjectContext(), nullptr));
    s.sheet->setDelegate(s.saver);
    s.w.show(platform::NavigationController::create(s.sheet));
    s.w.settle();
    auto* map = s.map();
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->planner()->inDroneMode());
    ASSERT_TRUE(map->droneCalculator());
    const auto& footprint = map->droneCalculator()->mapCalculatorView();
    ASSERT_TRUE(footprint);
    EXPECT_TRUE(footprint->superview()) << "the footprint lies over the map";
    EXPECT_TRUE(map->planner()->getObserver()->adjustForHeightAboveHorizon());
    EXPECT_FLOAT_EQ(map->planner()->getObserver()->altitudeAtHorizon(), 0);

    // The observer takes the drone's altitude (the plan's 120 m here: this store has no camera to
    // measure the map with), at most 40000 m.
    EXPECT_FLOAT_EQ(map->planner()->getObserver()->altitude(), 120);
    map->droneCalculator()->setDroneAltitude(50000);
    map->refreshMap();
    EXPECT_FLOAT_EQ(map->planner()->getObserver()->altitude(), PlanningSheetMapViewController::kMaximumDroneAltitude);
    // The sheet never writes the planner's settings keys, the drone's altitude included.
    s.w.runFor(1);
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey(kUserDefaultsDroneAltitude));

    // Saving after a pan keeps the plan's stored region and heading.
    s.sheet->editData();
    s.w.settle();
    map->mapView()->setCenterCoordinate({46.3, 8.1});
    s.sheet->saveData();
    s.w.settle();
    EXPECT_NEAR(s.plan->mapCenterLat().value_or(0), 46.0, 1e-9);
    EXPECT_NEAR(s.plan->mapCenterLng().value_or(0), 7.7, 1e-9);
}

TEST(PlanSheetMap, CameraPlanHasNoDroneFootprint) {
    SheetWithMap s("Europe/Zurich", 0);
    ASSERT_TRUE(s.map());
    EXPECT_FALSE(s.map()->droneCalculator());
}
