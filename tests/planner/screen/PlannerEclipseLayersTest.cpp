// The planner screen's eclipse layer and height inputs: the panel's eclipse button, the list,
// the path file from a loopback path server or computed here, the markers, the jump to the
// maximum, and the altitudes tab writing back into the pins.
#include <filesystem>
#include <mutex>
#include <thread>

#include "tests/support/LoopbackServer.h"

#include "core/astro/DateEphemeris.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/kml/AppleKMLParser.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerEclipseLayersController.h"
#include "planner/screen/PlannerViewController.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/eclipse/PlannerEclipsePathLoader.h"
#include "planner/screen/heights/AltitudesViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "ui/SVManagedObjectContexts.h"
#include "tests/planner/model/PlannerTestSupport.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

const char* kFixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
    "<Placemark><name>Central Line</name><LineString><coordinates>-100,28 -95,33 -90,37</coordinates></LineString></Placemark>"
    "<Placemark><name>Greatest Eclipse</name><Point><coordinates>-104.14,25.29</coordinates></Point></Placemark>"
    "</Document></kml>";

class CountingServer : public testsupport::LoopbackServer {
public:
    CountingServer() {
        server_.Get(R"(/eclipses/(sun|moon)/(.+)\.kml)", [this](const httplib::Request&, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> l(m_);
                ++hits_;
            }
            res.set_content(kFixture, "application/vnd.google-earth.kml+xml");
        });
        start();
    }
    ~CountingServer() { stop(); }
    int hits() {
        std::lock_guard<std::mutex> l(m_);
        return hits_;
    }

private:
    int hits_ = 0;
};

class PlannerEclipseLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        plannertest::clearSettings();
        std::error_code ec;
        fs::remove_all(Eclipse::parentAbsoluteResourceDirectory(), ec);
        const auto dir = fs::path(SKYVELA_TEST_TMP_DIR) / "planner-eclipse-layers";
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                               db->staticManagedObjectContext());
        DetailViewController::setManagedObjectContextsProvider([contexts] { return contexts; });
        // The red pin in Dallas, a week before the 2024 eclipse, the zone fixed.
        SVObserver observer;
        observer.setCoordinate({32.78, -96.80});
        observer.setAltitude(130);
        observer.setAltitudeAccuracy(1);
        auto& d = skyvelaUserDefaults();
        d.setObject(platform::PlistValue(observer.archivedData()), kUserDefaultsPlannerObserver);
        d.setObject(platform::PlistValue(plannertest::at(2024, 4, 1, 12, 0)), "planner_date");
        d.setObject(platform::PlistValue(std::string("UTC")), "planner_timezone");
        d.setObject(platform::PlistValue(false), "planner_autotimezone");
        PlannerEclipseLayersController::install();
    }
    void TearDown() override {
        PlannerViewController::setEclipseLayersFactory({});
        DetailViewController::setManagedObjectContextsProvider({});
        plannertest::clearSettings();
    }
    void open() {
        planner = PlannerViewController::create();
        nav = platform::NavigationController::create(planner);
        window.show(nav);
        window.settle();
        layers = dynamic_cast<PlannerEclipseLayersController*>(&planner->eclipseLayers());
        ASSERT_TRUE(layers);
    }
    // The panel's eclipse button, then the list's row of that eclipse.
    void chooseFromList(const std::string& name) {
        auto panel = planner->plannerView()->infoPanel();
        planner->plannerInfoPanelDidTapEclipseButton(*panel, *panel->toggleEclipseButton());
        window.settle();
        auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
        ASSERT_TRUE(presented);
        auto list = std::dynamic_pointer_cast<EclipseSelectorViewController>(presented->topViewController());
        ASSERT_TRUE(list);
        int row = -1;
        for (std::size_t i = 0; i < list->eclipses().size(); ++i)
            if (list->eclipses()[i]->name() == name) row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, row});
        window.settle();
        EXPECT_FALSE(nav->presentedViewController()) << "the list closes";
    }
    bool waitForPath() {
        return platform::RunLoop::main().runUntil([&] { return !layers->pathLoader()->isDownloading(); }, 20.0);
    }

    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::unique_ptr<Database> db;
    std::shared_ptr<PlannerViewController> planner;
    std::shared_ptr<platform::NavigationController> nav;
    PlannerEclipseLayersController* layers = nullptr;
};

TEST_F(PlannerEclipseLayersTest, ChosenEclipseDownloadsOnceDrawsItsPathAndJumpsToTheMaximum) {
    CountingServer server;
    skyvelaUserDefaults().setObject(platform::PlistValue(server.base()), kUserDefaultsEclipsePathServer);
    open();
    chooseFromList("SE2024Apr08T");
    ASSERT_TRUE(waitForPath());
    window.runFor(1.5);
    EXPECT_EQ(server.hits(), 1);
    auto manager = planner->plannerModel();
    ASSERT_TRUE(manager->currentEclipse());
    EXPECT_EQ(manager->currentEclipse()->name(), "SE2024Apr08T");
    ASSERT_TRUE(layers->kmlParser());
    EXPECT_EQ(planner->mapView()->kmlParser(), layers->kmlParser()) << "the path is on the map";
    EXPECT_EQ(planner->mapView()->eclipseMarkers().size(), 1u);
    ASSERT_TRUE(manager->getSunEclipseInfo());
    const double maximum = manager->getSunEclipseInfo()->maximum;
    EXPECT_NEAR(plannertest::mjd(manager->currentDate()), maximum, 1.5 / 1440) << "the time moved to the maximum";
    EXPECT_TRUE(planner->plannerView()->infoPanel()->toggleEclipseButton()->buttonEnabled());

    // The markers the map asks for.
    auto ge = planner->mapMarkerInfo(std::any(std::string("Greatest Eclipse")));
    ASSERT_TRUE(ge && *ge);
    EXPECT_EQ(std::any_cast<long>((*ge)->tag()), 987);

    // The panel's button switches the layer off; choosing the eclipse again reads the kept file.
    auto panel = planner->plannerView()->infoPanel();
    planner->plannerInfoPanelDidTapEclipseButton(*panel, *panel->toggleEclipseButton());
    window.settle();
    EXPECT_FALSE(planner->mapView()->kmlParser());
    EXPECT_FALSE(layers->kmlParser());
    EXPECT_FALSE(manager->mapSettings()->isEclipseVisible());
    chooseFromList("SE2024Apr08T");
    EXPECT_FALSE(layers->pathLoader()->isDownloading());
    EXPECT_EQ(server.hits(), 1) << "no second request";
    EXPECT_TRUE(planner->mapView()->kmlParser());
}

TEST_F(PlannerEclipseLayersTest, WithoutAServerThePathIsComputedAndRestoredAtStartWithoutMovingTime) {
    open();
    chooseFromList("SE2024Apr08T");
    ASSERT_TRUE(layers->kmlParser());
    std::map<std::string, int> names;
    for (auto& p : layers->kmlParser()->placemarks()) ++names[p->name.value_or("")];
    EXPECT_EQ(names["Central Line"], 1);
    EXPECT_EQ(names["Northern Limit"], 1);
    EXPECT_EQ(names["Southern Limit"], 1);
    planner->saveState();
    const auto saved = planner->plannerModel()->currentDate();

    // A new planner screen restores the eclipse without moving the time.
    nav.reset();
    planner.reset();
    window.settle();
    skyvelaUserDefaults().setObject(platform::PlistValue(plannertest::at(2024, 3, 1, 12, 0)), "planner_date");
    open();
    EXPECT_EQ(planner->plannerModel()->currentEclipse() ? *planner->plannerModel()->currentEclipse()->name() : "",
              "SE2024Apr08T");
    EXPECT_TRUE(layers->kmlParser());
    EXPECT_NE(planner->plannerModel()->currentDate(), saved);
    EXPECT_NEAR(plannertest::mjd(planner->plannerModel()->currentDate()), plannertest::mjd(plannertest::at(2024, 3, 1, 12, 0)),
                1.0 / 1440);
}

TEST_F(PlannerEclipseLayersTest, AltitudesTabWritesBackIntoThePins) {
    open();
    for (auto& item : planner->plannerView()->tabBar()->items())
        if (item->tag() == PlannerView::kTabAltitudes) planner->tabBarDidSelectItem(*planner->plannerView()->tabBar(), *item);
    window.settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto screen = std::dynamic_pointer_cast<AltitudesViewController>(presented->topViewController());
    ASSERT_TRUE(screen);
    screen->rpAltitudeSwitch()->setOn(true);
    screen->switchChanged(*screen->rpAltitudeSwitch());
    screen->rpAltitudeTextField()->valueField()->setText("250");
    screen->textFieldDidChange(screen->rpAltitudeTextField()->valueField().get());
    screen->doDone();
    window.settle();
    EXPECT_FALSE(nav->presentedViewController());
    auto observer = planner->plannerModel()->getObserver();
    EXPECT_TRUE(observer->isAltitudeSetManually());
    EXPECT_EQ(observer->altitude(), 250);
}

TEST_F(PlannerEclipseLayersTest, CancellingTheListLeavesTheLayerOff) {
    open();
    auto panel = planner->plannerView()->infoPanel();
    planner->plannerInfoPanelDidTapEclipseButton(*panel, *panel->toggleEclipseButton());
    window.settle();
    ASSERT_TRUE(nav->presentedViewController());
    ASSERT_TRUE(window.tapText(platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel)->displayTitle()));
    window.settle();
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(planner->plannerModel()->mapSettings()->isEclipseVisible());
    EXPECT_FALSE(layers->kmlParser());
}

TEST_F(PlannerEclipseLayersTest, ObjectHeightFromThePanelSetsTheModel) {
    open();
    auto panel = planner->plannerView()->infoPanel();
    planner->plannerInfoPanelDidTapOnChangeObjectHeight(*panel, *panel->shadowObjectHeightTextField());
    window.settle();
    auto presented = std::dynamic_pointer_cast<platform::NavigationController>(nav->presentedViewController());
    ASSERT_TRUE(presented);
    auto screen = std::dynamic_pointer_cast<ObjectHeightViewController>(presented->topViewController());
    ASSERT_TRUE(screen);
    screen->objectHeightTextField()->valueField()->setText("25");
    screen->doDone();
    window.settle();
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FLOAT_EQ(planner->plannerModel()->getObjectHeight(), 25);
}

}  // namespace
