// Eclipse path files: kept, downloaded from a loopback path server, or computed on the device;
// failures, a download replaced by another and a layer switched off while a download runs.
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "tests/support/LoopbackServer.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/eclipse/PlannerEclipsePathLoader.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "tests/planner/model/PlannerTestSupport.h"
#include "ui/CommonText.h"
#include "ui/ProgressHUD.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

// Default body of the server's 200 answers. One test compares the stored file with it byte for
// byte, and the placemark names are the ones the test without a server looks for in a computed
// file.
const char* kFixture =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
    "<Placemark><name>Central Line</name><LineString><coordinates>-100,20 -90,30</coordinates></LineString></Placemark>"
    "<Placemark><name>Greatest Eclipse</name><Point><coordinates>-95,25</coordinates></Point></Placemark>"
    "</Document></kml>";

// Answers on the server's own thread while the test runs on another, so the counters and the
// prepared answer are touched only under the base class's m_.
class PathServer : public testsupport::LoopbackServer {
public:
    PathServer() {
        // Only .kml paths below the sun or moon folder reach this handler. A request for any other
        // path gets httplib's 404 and is missing from hits_ and paths_.
        server_.Get(R"(/eclipses/(sun|moon)/(.+)\.kml)", [this](const httplib::Request& req, httplib::Response& res) {
            int status;
            std::string body;
            {
                // The request is counted before it can be held, and the status and body are read
                // after the hold, so the answer is the one set when the request is let go. The
                // response itself is filled from local copies after the lock is gone.
                std::unique_lock<std::mutex> l(m_);
                ++hits_;
                paths_.push_back(req.path);
                holdRequest(l);
                status = status_;
                body = body_;
            }
            res.status = status;
            res.set_content(body, "application/vnd.google-earth.kml+xml");
        });
        // Starts last, once the route is registered, so that no request can arrive before there is
        // a handler for it.
        start();
    }
    // The handler uses members of this class, which are destroyed before the base destructor runs,
    // so serving has to end here.
    ~PathServer() { stop(); }
    // The stored setting ends in a slash because the relative paths, such as
    // "eclipses/sun/SE2024Apr08T.kml", begin without one.
    std::string base() const { return LoopbackServer::base() + "/"; }
    void answer(int status, std::string body) {
        std::lock_guard<std::mutex> l(m_);
        status_ = status;
        body_ = std::move(body);
    }
    int hits() {
        std::lock_guard<std::mutex> l(m_);
        return hits_;
    }
    // Returns a copy made under the lock, so the caller can read it while the server thread goes
    // on appending.
    std::vector<std::string> paths() {
        std::lock_guard<std::mutex> l(m_);
        return paths_;
    }

private:
    int hits_ = 0;
    int status_ = 200;
    std::string body_ = kFixture;
    std::vector<std::string> paths_;
};

// Plays the planner for the loader. Tests change currentMjd and layerVisible while a request is
// held, to alter what the loader is told when the answer comes; shown records each file to be
// drawn, in order.
struct Planner : PlannerEclipsePathLoaderDelegate {
    std::optional<double> currentMjd;
    bool layerVisible = true;
    std::vector<std::string> shown;
    std::shared_ptr<platform::ViewController> controller = platform::ViewController::create();
    std::optional<double> eclipsePathLoaderCurrentEclipseMjd() override { return currentMjd; }
    bool eclipsePathLoaderEclipseLayerVisible() override { return layerVisible; }
    void eclipsePathLoaderShowEclipseKmzFile(const std::string& path) override { shown.push_back(path); }
    platform::ViewController* eclipsePathLoaderAlertPresenter() override { return controller.get(); }
    std::shared_ptr<platform::View> eclipsePathLoaderOverlayHost() override { return controller->view(); }
    // Null when nothing is presented, and also when the presented controller is not an alert.
    std::shared_ptr<platform::AlertController> alert() const {
        return std::dynamic_pointer_cast<platform::AlertController>(controller->presentedViewController());
    }
};

class EclipsePathLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        plannertest::clearSettings();
        std::error_code ec;
        // A path file left by an earlier test would be used without a request and break the
        // download tests. With the error code a missing folder does not throw.
        fs::remove_all(Eclipse::parentAbsoluteResourceDirectory(), ec);
        const auto dir = fs::path(SKYVELA_TEST_TMP_DIR) / "eclipse-paths";
        fs::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        std::string(SKYVELA_GENERATED_DIR) + "/SkyvelaStatic.sqlite");
        total = Eclipse::getEclipseWithName("SE2024Apr08T", *db->staticManagedObjectContext());
        annular = Eclipse::getEclipseWithName("SE2023Oct14A", *db->staticManagedObjectContext());
        lunar = Eclipse::getEclipseWithName("LE2025Mar14T", *db->staticManagedObjectContext());
        // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
        // the three eclipses unchecked.
        ASSERT_TRUE(total && annular && lunar);
        planner = std::make_shared<Planner>();
        window.show(planner->controller);
        loader = PlannerEclipsePathLoader::create(planner);
    }
    void TearDown() override { plannertest::clearSettings(); }
    // Tests that skip this call run with cleared settings and so without a path server, although
    // the server object itself is running.
    void useServer() {
        skyvelaUserDefaults().setObject(platform::PlistValue(server.base()), kUserDefaultsEclipsePathServer);
    }
    // The planner's date is set first, because the loader compares it with the eclipse it was
    // asked for when an answer arrives; a planner showing something else gets the answer
    // discarded.
    void choose(const std::shared_ptr<Eclipse>& e) {
        planner->currentMjd = e->mjd();
        loader->loadPathOfEclipse(*e);
    }
    // Runs the main loop until the loader is idle. Callers assert the result, so a download that
    // never ends stops the test at the 20.0 limit.
    bool waitDone() { return platform::RunLoop::main().runUntil([&] { return !loader->isDownloading(); }, 20.0); }
    static std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }

    // Destruction runs from the bottom up: the loader reference goes before the planner, the
    // eclipses before the database they were read from, and the server and window last.
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    PathServer server;
    std::unique_ptr<Database> db;
    std::shared_ptr<Eclipse> total, annular, lunar;
    std::shared_ptr<Planner> planner;
    std::shared_ptr<PlannerEclipsePathLoader> loader;
};

TEST_F(EclipsePathLoaderTest, DownloadsOnceThenUsesTheKeptFile) {
    useServer();
    choose(total);
    ASSERT_TRUE(loader->isDownloading());
    ASSERT_TRUE(loader->downloadProgressHUD());
    EXPECT_TRUE(loader->downloadProgressHUD()->isShowing());
    ASSERT_TRUE(waitDone());
    // Runs on past the end of the download, so that the overlay has time to close before the check
    // below that it is gone.
    window.runFor(1.5);
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(server.paths().front(), "/eclipses/sun/SE2024Apr08T.kml");
    ASSERT_EQ(planner->shown, std::vector<std::string>{total->absoluteKmzResourcePath()});
    std::ifstream in(total->absoluteKmzResourcePath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kFixture) << "stored unchanged";
    EXPECT_FALSE(loader->downloadProgressHUD());
    EXPECT_FALSE(planner->alert());

    // No loop runs between this call and the checks, so the kept file has to be shown within the
    // call itself. The same path is appended again, which makes two entries.
    choose(total);
    EXPECT_FALSE(loader->isDownloading());
    EXPECT_EQ(server.hits(), 1) << "a kept file needs no request";
    EXPECT_EQ(planner->shown.size(), 2u);
    for (const auto& entry : fs::directory_iterator(total->absoluteResourceDirectory()))
        EXPECT_EQ(entry.path().extension(), ".kml") << "no temporary file is left";
}

TEST_F(EclipsePathLoaderTest, FailuresShowTheirTexts) {
    useServer();
    struct Case {
        int status;
        std::string body, message;
    };
    // A Message element in the body gives the text, followed by the relative path in brackets.
    // Without a body the status code is reported instead. In the third case the message is only an
    // entity reference, and the general text is expected rather than "boom".
    const Case cases[] = {
        {404, "<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code><Message>The key does not exist.</Message></Error>",
         "The key does not exist.\n(eclipses/sun/SE2024Apr08T.kml)"},
        {500, "", "Unknown error received from server (statusCode: 500).\nUrl: eclipses/sun/SE2024Apr08T.kml"},
        {403, "<!DOCTYPE Error [<!ENTITY x \"boom\">]><Error><Message>&x;</Message></Error>",
         "Unknown error received from server (statusCode: 403).\nUrl: eclipses/sun/SE2024Apr08T.kml"},
    };
    for (const auto& c : cases) {
        server.answer(c.status, c.body);
        choose(total);
        ASSERT_TRUE(waitDone());
        window.settle();
        auto alert = planner->alert();
        ASSERT_TRUE(alert) << c.status;
        EXPECT_EQ(alert->title(), eph("eclipse_error_downloading_file"));
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_TRUE(planner->shown.empty());
        // With no file kept, the next round has to ask the server again instead of reusing a path.
        EXPECT_FALSE(fs::exists(total->absoluteKmzResourcePath()));
        // Takes the alert away, so that alert() in the next round cannot return this one.
        planner->controller->dismissViewController(false);
        window.settle();
    }
}

TEST_F(EclipsePathLoaderTest, NetworkErrorShowsItsDescription) {
    // A loopback port where nothing listens.
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:1/")),
                                    kUserDefaultsEclipsePathServer);
    choose(total);
    ASSERT_TRUE(waitDone());
    window.settle();
    auto alert = planner->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), eph("eclipse_error_downloading_file"));
    // The wording comes from the network layer, so only its presence is checked; a missing message
    // counts as empty.
    EXPECT_FALSE(alert->message().value_or("").empty());
    EXPECT_FALSE(loader->downloadProgressHUD());
}

TEST_F(EclipsePathLoaderTest, AnotherEclipseMidDownloadIsSilentAndKeepsTheNewOverlay) {
    useServer();
    server.hold();
    choose(total);
    // Makes sure the first request is under way, so that the next choice really replaces a running
    // download.
    ASSERT_TRUE(server.waitForRequest());
    // Taken now because the loader returns the new overlay once the second eclipse is chosen.
    auto firstOverlay = loader->downloadProgressHUD();
    server.hold();  // the second request waits too
    choose(annular);
    auto secondOverlay = loader->downloadProgressHUD();
    ASSERT_TRUE(secondOverlay);
    EXPECT_NE(firstOverlay, secondOverlay);
    // The replaced download's completion (cancelled) arrives from the network thread.
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // Gives the first overlay time to close. The second request is still held, so its download
    // cannot have finished and its overlay must still be up.
    window.runFor(1.2);
    EXPECT_FALSE(firstOverlay->isShowing()) << "the replaced download's overlay closes";
    EXPECT_FALSE(planner->alert()) << "a replaced download ends silently";
    EXPECT_TRUE(loader->isDownloading());
    EXPECT_EQ(loader->downloadProgressHUD(), secondOverlay);
    EXPECT_TRUE(secondOverlay->isShowing()) << "the new download's overlay stays";
    ASSERT_TRUE(server.waitForRequest());
    server.release();
    ASSERT_TRUE(waitDone());
    window.runFor(1.5);
    EXPECT_FALSE(planner->alert());
    EXPECT_EQ(planner->shown, std::vector<std::string>{annular->absoluteKmzResourcePath()});
    EXPECT_FALSE(fs::exists(total->absoluteKmzResourcePath()));
    EXPECT_FALSE(secondOverlay->isShowing());
}

TEST_F(EclipsePathLoaderTest, LateAnswersAreKeptOrDroppedByWhatThePlannerShowsThen) {
    useServer();
    // The layer went off meanwhile: the path is kept for next time but not drawn.
    server.hold();
    choose(total);
    ASSERT_TRUE(server.waitForRequest());
    // Changed after the request has arrived and before its release, so only the state at answer
    // time can make the difference. The date still matches, which is why the file is kept.
    planner->layerVisible = false;
    server.release();
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(planner->shown.empty());
    EXPECT_TRUE(fs::exists(total->absoluteKmzResourcePath()));

    // The planner now shows another eclipse (or none): the answer is discarded.
    planner->layerVisible = true;
    server.hold();
    // Needs a different eclipse from the first half: the total one now has a kept file, and
    // choosing it would send no request to wait for.
    choose(annular);
    ASSERT_TRUE(server.waitForRequest());
    planner->currentMjd.reset();
    server.release();
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(planner->shown.empty());
    EXPECT_FALSE(fs::exists(annular->absoluteKmzResourcePath()));
    EXPECT_FALSE(planner->alert());
}

TEST_F(EclipsePathLoaderTest, WithoutAServerSolarPathsAreComputedHere) {
    choose(total);
    // The path is computed within the call, so the file is there and shown without running the
    // loop.
    EXPECT_FALSE(loader->isDownloading());
    EXPECT_EQ(server.hits(), 0);
    ASSERT_EQ(planner->shown, std::vector<std::string>{total->absoluteKmzResourcePath()});
    std::ifstream in(total->absoluteKmzResourcePath());
    const std::string kml(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(kml.find("<name>Central Line</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>Greatest Eclipse</name>"), std::string::npos);

    choose(lunar);
    // The one entry is the solar path from above; the lunar choice adds no file, drawing or alert.
    EXPECT_EQ(planner->shown.size(), 1u) << "a lunar eclipse has no computed path";
    EXPECT_FALSE(fs::exists(lunar->absoluteKmzResourcePath()));
    EXPECT_FALSE(planner->alert());

    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("ftp://example.invalid/")), kUserDefaultsEclipsePathServer);
    EXPECT_FALSE(PlannerEclipsePathLoader::downloadURLForRelativePath("eclipses/sun/a.kml"))
        << "only web addresses are used";
}

}  // namespace
