// Links and files handed to the program: link hosts, plan links, opened files, a second start.
#include <gtest/gtest.h>

#include "platform/foundation/OperationQueue.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreError.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TestWindow.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/CustomPoi.h"
#include "shell/KMLManager.h"
#include "shell/OpenedItems.h"
#include "shell/Planning.h"
#include "shell/SVMenuViewController.h"
#include "apps/skyvela/SkyvelaScreens.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/SkyvelaCommand.h"
#include "shell/SkyvelaInstanceChannel.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "shell/WhatsNewCardsViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

class NoSync : public DatabaseSyncManaging {
public:
    void setup() override {}
    bool canSynchronize() const override { return false; }
    bool useCellularData() const override { return false; }
    void synchronizeWithCompletion(Completion c) override {
        if (c) c(std::nullopt);
    }
    void cancelSynchronizationWithCompletion(Completion c) override {
        if (c) c(std::nullopt);
    }
    void flushPendingChanges(Completion c) override {
        if (c) c(std::nullopt);
    }
};

class Opening : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = skyvelaUserDefaults();
        for (const auto& [key, value] : d.dictionaryRepresentation()) d.removeObjectForKey(key);
        d.setBool(true, kUserDefaultsTrackAnalytics);
        d.setObject(platform::PlistValue(ApplicationSkyvela::appVersion()), kUserDefaultsAppVersion);
        d.synchronize();
        registerSkyvelaScreens();
        dir = fs::path(SKYVELA_TEST_TMP_DIR) / "opening";
        fs::remove_all(dir);
        fs::create_directories(dir);
        database = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
        window = std::make_unique<platform::TestWindow>(platform::DeviceProfile::phonePortrait());
        SkyvelaAppDelegate::Environment env;
        env.database = database.get();
        env.syncManager = std::make_shared<NoSync>();
        app = SkyvelaAppDelegate::create(window->windowShared(), env);
        platform::Application::shared().setDelegate(app);
        platform::Application::shared().finishLaunching();
        window->runUntilIdle();
    }
    void TearDown() override {
        platform::Application::shared().setDelegate(nullptr);
        app.reset();
        window.reset();
    }
    std::shared_ptr<platform::AlertController> alert() {
        std::shared_ptr<platform::ViewController> top = app->navigationController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return std::dynamic_pointer_cast<platform::AlertController>(top);
    }
    std::size_t plans() { return database->managedObjectContext()->countForFetchRequest(Planning::fetchRequest()); }
    std::shared_ptr<Planning> savedPlan(double lat, double lng, double date) {
        auto ctx = database->managedObjectContext();
        auto plan = ctx->insertNewObject<Planning>();
        plan->setName(std::string("Saved"));
        plan->setLatitude(lat);
        plan->setLongitude(lng);
        plan->setDate(platform::Date(date));
        plan->setMapCenterLat(lat);
        plan->setMapCenterLng(lng);
        plan->setMapDeltaLat(0.1);
        plan->setMapDeltaLng(0.1);
        EXPECT_TRUE(ctx->save());
        return plan;
    }
    std::optional<std::string> planToLoad() { return skyvelaUserDefaults().stringForKey("planner_plan_to_load"); }
    // The planner on top of the stack, once the loop has let it lay out.
    std::shared_ptr<PlannerViewController> planner() {
        window->runFor(1);
        auto stack = app->navigationController()->viewControllers();
        return stack.empty() ? nullptr : std::dynamic_pointer_cast<PlannerViewController>(stack.back());
    }
    // The planner took the plan: its key is consumed and the red pin stands at the plan's place.
    void expectPlannerLoaded(double lat, double lng) {
        auto shown = planner();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(planToLoad());
        const auto at = shown->plannerModel()->getObserver()->coordinate();
        EXPECT_NEAR(at.latitude, lat, 1e-9);
        EXPECT_NEAR(at.longitude, lng, 1e-9);
    }

    fs::path dir;
    std::unique_ptr<Database> database;
    std::unique_ptr<platform::TestWindow> window;
    std::shared_ptr<SkyvelaAppDelegate> app;
};

TEST_F(Opening, LinkHostsOpenTheirScreensAndOthersAreRefused) {
    struct Case {
        const char* url;
        bool handled;
        const char* title;  // the screen on top afterwards (none: the menu stays)
        long section;
    };
    const Case cases[] = {
        {"skyvela://sun", true, "menu_qubos_sun", 1},
        {"skyvela://moon?ignored=1", true, "menu_qubos_moon", 1},
        {"skyvela://sun", true, "menu_qubos_sun", 1},  // replaces the sun screen by a new one
        {"SKYVELA://MOON", true, "menu_qubos_moon", 1},
        {"skyvela://planner", true, "menu_qubos_planner", 1},
        {"skyvela://plan", true, nullptr, -1},
        {"skyvela://weather", false, nullptr, -1},
        {"", false, nullptr, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto before = app->navigationController()->viewControllers();
        EXPECT_EQ(app->applicationOpenURL(c.url), c.handled);
        window->runFor(1);
        auto stack = app->navigationController()->viewControllers();
        if (c.title) {
            ASSERT_EQ(stack.size(), 2u);
            EXPECT_EQ(stack.back()->title(), common(c.title));
            if (before.size() == 2) {
                EXPECT_NE(stack.back(), before.back()) << "a fresh screen";
            }
            EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsMenuSection), c.section);
        } else {
            EXPECT_EQ(stack, before);
        }
    }
}

// The night panel, a process of its own, hands its place over through the shared settings and then
// opens the planner link; the running application reads the place in before it makes the planner.
TEST_F(Opening, APlannerLinkTakesThePlaceAnotherProgramHandedOver) {
    ASSERT_TRUE(app->applicationOpenURL("skyvela://planner"));
    ASSERT_TRUE(planner());
    auto panel = platform::UserDefaults::openSuite(skyvelaUserDefaultsPath());
    ASSERT_TRUE(panel);
    SVObserver observer;
    observer.setCoordinate({46.0207, 7.7491});
    panel->setDouble(46.0207, "planner_mapLat");
    panel->setDouble(7.7491, "planner_mapLng");
    panel->setObject(platform::PlistValue(observer.archivedData()), "planner_observer");
    ASSERT_TRUE(panel->synchronize());
    ASSERT_TRUE(app->applicationOpenURL("skyvela://planner"));
    auto shown = planner();
    ASSERT_TRUE(shown);
    const auto at = shown->plannerModel()->getObserver()->coordinate();
    EXPECT_NEAR(at.latitude, 46.0207, 1e-9);
    EXPECT_NEAR(at.longitude, 7.7491, 1e-9);
}

TEST_F(Opening, PlanLinkLoadsOnlyASavedPlan) {
    auto plan = savedPlan(46.0, 7.7, 1000);
    auto ctx = database->managedObjectContext();
    auto poi = ctx->insertNewObject<CustomPoi>();
    poi->setValue("Hut", "name");
    ASSERT_TRUE(ctx->save());
    const std::string planURI = plan->objectID().URIRepresentation();
    const std::string poiURI = poi->objectID().URIRepresentation();
    auto encode = [](const std::string& s) { return fileURLForPath(s).substr(7); };

    EXPECT_TRUE(app->applicationOpenURL("skyvela://plan"));
    EXPECT_TRUE(app->applicationOpenURL("skyvela://plan?id="));
    EXPECT_TRUE(app->applicationOpenURL("skyvela://plan?id=" + encode(poiURI)));
    EXPECT_TRUE(app->applicationOpenURL("skyvela://plan?id=%ZZ"));
    EXPECT_FALSE(planToLoad()) << "nothing but a plan loads";
    EXPECT_FALSE(planner());
    EXPECT_TRUE(app->applicationOpenURL("skyvela://plan?id=" + encode(planURI)));
    expectPlannerLoaded(46.0, 7.7);
}

TEST_F(Opening, PlannerLinksMatchOnlyAPlanOfTheSameDateAndPlace) {
    auto plan = savedPlan(46.0, 7.7, 1000);
    const std::string link = *plan->url();
    const std::size_t stored = plans();

    // The same date and place: the saved plan.
    EXPECT_TRUE(app->applicationOpenURL(link));
    expectPlannerLoaded(46.0, 7.7);

    // The same date, another place: an unsaved plan goes to the planner's settings.
    skyvelaUserDefaults().removeObjectForKey("planner_plan_to_load");
    std::string elsewhere = link;
    const auto at = elsewhere.find("&l=");
    elsewhere.replace(at, elsewhere.find('&', at + 1) - at, "&l=45.5,6.5");
    EXPECT_TRUE(app->applicationOpenURL(elsewhere));
    EXPECT_FALSE(planToLoad());
    EXPECT_NEAR(skyvelaUserDefaults().doubleForKey("planner_mapLat"), 46.0, 1e-9);
    EXPECT_EQ(plans(), stored) << "the store gains nothing";

    // A link whose place does not read: an alert, the planner's settings left alone.
    skyvelaUserDefaults().setDouble(12.5, "planner_mapLat");
    std::string broken = link;
    broken.replace(broken.find("&l="), broken.find('&', broken.find("&l=") + 1) - broken.find("&l="), "&l=north,east");
    EXPECT_TRUE(app->applicationOpenURL(broken));
    window->runFor(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), common("open_link_error"));
    EXPECT_EQ(skyvelaUserDefaults().doubleForKey("planner_mapLat"), 12.5);
    EXPECT_EQ(plans(), stored);
}

TEST_F(Opening, OnlyReadableRegularFilesReachTheImportQuestion) {
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const std::size_t stored = plans();
    for (const fs::path& path : {dir / "folder", dir / "pipe", dir / "missing.kml"}) {
        SCOPED_TRACE(path.string());
        EXPECT_TRUE(app->applicationOpenURL(fileURLForPath(path.string())));
        window->runFor(1);
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), common("kml_import_error"));
        EXPECT_FALSE(app->openURL());
        window->tapText(common("button_ok"));
        window->runFor(1);
    }
    EXPECT_EQ(plans(), stored);
}

TEST_F(Opening, AnOpenedPlanFileIsImportedAfterAYesAndCanGoToThePlanner) {
    platform::KMLDocument document;
    {
        auto scratch = platform::ManagedObjectContext::create();
        scratch->setParentContext(database->managedObjectContext());
        auto plan = scratch->insertNewObject<Planning>();
        plan->setName(std::string("Dolomites"));
        plan->setLatitude(46.5);
        plan->setLongitude(11.9);
        plan->setDate(platform::Date(5000));
        document.placemarks.push_back(plan->toKML());
    }
    const fs::path file = dir / "plan with space.kml";
    std::ofstream(file) << document.toXML();
    const std::size_t stored = plans();

    // "No" leaves the store alone.
    ASSERT_TRUE(app->applicationOpenURL(fileURLForPath(file.string())));
    window->runFor(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), common("import_data_title"));
    window->tapText(common("no"));
    window->runFor(1);
    EXPECT_EQ(plans(), stored);

    ASSERT_TRUE(app->applicationOpenURL(fileURLForPath(file.string())));
    window->runFor(1);
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : dir;
    EXPECT_TRUE(window->renderToPng((out / "import-question.png").string()));
    window->tapText(common("yes"));
    window->runFor(0.8);
    EXPECT_TRUE(window->renderToPng((out / "import-progress.png").string()));
    // The file is read off the main loop; its result comes back to it.
    platform::OperationQueue::globalQueue().waitUntilAllOperationsAreFinished();
    window->runFor(2.5);
    EXPECT_TRUE(window->renderToPng((out / "import-result.png").string()));
    EXPECT_EQ(plans(), stored + 1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), common("kml_import_ok"));
    ASSERT_TRUE(app->lastItemInserted());
    window->tapText(common("yes"));
    expectPlannerLoaded(46.5, 11.9);
    EXPECT_FALSE(app->lastItemInserted());

    // Not a KML at all: nothing imported and no error.
    std::ofstream(dir / "notes.txt") << "hello";
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database->managedObjectContext(), nullptr);
    platform::Error error;
    std::uint64_t count = 99;
    EXPECT_FALSE(KMLManager().handleDocumentOpenURL((dir / "notes.txt").string(), *contexts, &error, &count));
    EXPECT_EQ(error.code, 0);
    EXPECT_EQ(count, 99u) << "another kind of file writes no count";
}

TEST(OpenedArguments, LinksFilesAndRefusals) {
    struct Case {
        const char* argument;
        OpenedItem::Kind kind;
        const char* value;  // expected value for links and files
    };
    const Case cases[] = {
        {"skyvela://sun", OpenedItem::Kind::Link, "skyvela://sun"},
        {"plan.kmz", OpenedItem::Kind::File, "/home/u/plan.kmz"},
        {"../x/./plan.kml", OpenedItem::Kind::File, "/home/x/plan.kml"},
        {"/tmp/a b.gpx", OpenedItem::Kind::File, "/tmp/a b.gpx"},
        {"file:///tmp/a%20b.gpx", OpenedItem::Kind::File, "/tmp/a b.gpx"},
        {"file://localhost/tmp/x.kml", OpenedItem::Kind::File, "/tmp/x.kml"},
        {"file://server/tmp/x.kml", OpenedItem::Kind::Refused, nullptr},
        {"https://example.org/x.kml", OpenedItem::Kind::Refused, nullptr},
        {"file:///tmp/%00", OpenedItem::Kind::Refused, nullptr},
        {"", OpenedItem::Kind::Refused, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const OpenedItem item = classifyOpenedArgument(c.argument, "/home/u");
        EXPECT_EQ(item.kind, c.kind) << item.value;
        if (c.value) {
            EXPECT_EQ(item.value, c.value);
        }
    }
    EXPECT_EQ(classifyOpenedArgument(fileURLForPath("/tmp/100% #1?.kml"), "/").value, "/tmp/100% #1?.kml");

    SkyvelaOptions options;
    std::string error;
    ASSERT_TRUE(parseSkyvelaArguments({"plan.kmz", "--device", "tablet", "--", "--odd name.kml", "skyvela://sun"}, options, error))
        << error;
    EXPECT_EQ(options.device, "tablet");
    EXPECT_EQ(options.items, (std::vector<std::string>{"plan.kmz", "--odd name.kml", "skyvela://sun"}));
    const std::string entry = skyvelaDesktopEntry("/opt/sky vela/skyvela");
    EXPECT_NE(entry.find("Exec=\"/opt/sky vela/skyvela\" -- %U\n"), std::string::npos);
    EXPECT_NE(entry.find("x-scheme-handler/skyvela;"), std::string::npos);
}

TEST(InstanceChannel, ASecondStartHandsItsItemsToTheRunningOne) {
    const fs::path runtime = fs::path(SKYVELA_TEST_TMP_DIR) / "runtime";
    fs::remove_all(runtime);
    fs::create_directories(runtime);
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = previous ? previous : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    EXPECT_FALSE(SkyvelaInstanceChannel::forward({{OpenedItem::Kind::Link, "skyvela://sun"}})) << "nobody runs yet";
    std::vector<std::string> received;
    {
        SkyvelaInstanceChannel running;
        ASSERT_TRUE(running.listen([&](const OpenedItem& item) { received.push_back(item.value); }));
        struct stat st{};
        ASSERT_EQ(::stat((runtime / "skyvela").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        SkyvelaInstanceChannel second;
        EXPECT_FALSE(second.listen([](const OpenedItem&) {})) << "one listener";
        ASSERT_TRUE(SkyvelaInstanceChannel::forward(
            {{OpenedItem::Kind::Link, "skyvela://moon"}, {OpenedItem::Kind::File, "/tmp/plan.kmz"}}));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(received, (std::vector<std::string>{"skyvela://moon", "/tmp/plan.kmz"}));
    }
    EXPECT_FALSE(SkyvelaInstanceChannel::forward({{OpenedItem::Kind::Link, "skyvela://sun"}})) << "gone with its owner";

    // The program itself: a second start forwards its link (and refuses other schemes on stderr).
    {
        SkyvelaInstanceChannel running;
        ASSERT_TRUE(running.listen([&](const OpenedItem& item) { received.push_back(item.value); }));
        received.clear();
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 XDG_RUNTIME_DIR=" +
                                    runtime.string() + " " + SKYVELA_APP_BINARY +
                                    " -- skyvela://plans gopher://x 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_TRUE(pipe);
        std::string output;
        char buffer[1024];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
        EXPECT_NE(output.find("gopher://x is not opened"), std::string::npos) << output;
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(received, std::vector<std::string>{"skyvela://plans"});
    }

    // A holder of the socket that never answers (a stopped instance, or another program of this
    // user) keeps a second start only until the deadline; the next start then takes the socket over.
    {
        const std::string path = *SkyvelaInstanceChannel::socketPath();
        ::unlink(path.c_str());
        const int holder = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size());
        ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(holder, 1), 0);  // listens, never accepts, never answers
        for (int attempt = 0; attempt < 3; ++attempt) {  // the backlog fills: both ways end
            std::string why;
            EXPECT_FALSE(SkyvelaInstanceChannel::forward({{OpenedItem::Kind::Link, "skyvela://sun"}}, &why,
                                                         std::chrono::milliseconds(100)));
            EXPECT_NE(why.find("did not answer"), std::string::npos) << why;
        }
        SkyvelaInstanceChannel next;
        EXPECT_TRUE(next.listen([&](const OpenedItem& item) { received.push_back(item.value); }));
        ::close(holder);
        received.clear();
        EXPECT_TRUE(SkyvelaInstanceChannel::forward({{OpenedItem::Kind::Link, "skyvela://moon"}}));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(received, std::vector<std::string>{"skyvela://moon"});
    }

    // A folder others can enter is not used.
    fs::permissions(runtime / "skyvela", fs::perms::others_exec, fs::perm_options::add);
    SkyvelaInstanceChannel unsafe;
    EXPECT_FALSE(unsafe.listen([](const OpenedItem&) {}));
    if (previous) ::setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace

// An opened file imported onto a full disk: its batches cannot be saved nor taken back, and the
// alert says so and how many of its items stayed, which is what the store then holds (the next
// start takes them out).
TEST_F(Opening, AnImportOntoAFullDiskSaysWhatStayedAsTheStoreHoldsIt) {
    std::string body;
    const std::size_t n = KMLManager::kImportBatch + 20;
    for (std::size_t i = 0; i < n; ++i)
        body += "<Placemark><name>Full " + std::to_string(i) +
                "</name><ExtendedData><Data name=\"date\"><value>2025-08-12T20:00:00Z</value></Data></ExtendedData>"
                "<Point><coordinates>7.7,46.5</coordinates></Point></Placemark>";
    const fs::path file = dir / "full.kml";
    std::ofstream(file) << "<kml><Document>" << body << "</Document></kml>";
    const std::size_t stored = plans();
    int saves = 0;
    database->persistentStoreCoordinator()->setSaveHook([&](platform::StoreTransaction&, const auto&, const auto&, platform::Error* error) {
        if (++saves == 1) return true;  // the first batch; nothing after it fits
        if (error) *error = platform::Error{platform::kStoreErrorDomain, platform::kStoreErrorOutOfSpace, "database or disk is full"};
        return false;
    });
    ASSERT_TRUE(app->applicationOpenURL(fileURLForPath(file.string())));
    window->runFor(1);
    window->tapText(common("yes"));
    window->runFor(0.8);
    platform::OperationQueue::globalQueue().waitUntilAllOperationsAreFinished();
    window->runFor(2.5);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), common("kml_import_error"));
    const std::string stayed = std::to_string(KMLManager::kImportBatch) + common("database_error_import_items_stay").substr(2);
    EXPECT_EQ(alert()->message(), common("database_error_disk_full") + "\n\n" + stayed);
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : dir;
    EXPECT_TRUE(window->renderToPng((out / "import-disk-full.png").string()));
    database->persistentStoreCoordinator()->setSaveHook(nullptr);
    database->managedObjectContext()->reset();
    EXPECT_EQ(plans(), stored + KMLManager::kImportBatch) << "the store holds what the alert says";
}

// A first start with a file: the consent question and the file's question are never drawn one
// over the other; the file's waits until the consent question is answered.
TEST_F(Opening, TheConsentQuestionAndAnOpenedFilesQuestionComeOneAtATime) {
    platform::Application::shared().setDelegate(nullptr);
    app.reset();
    skyvelaUserDefaults().setBool(false, kUserDefaultsTrackAnalytics);  // never answered
    SkyvelaAppDelegate::Environment env;
    env.database = database.get();
    env.syncManager = std::make_shared<NoSync>();
    app = SkyvelaAppDelegate::create(window->windowShared(), env);
    platform::Application::shared().setDelegate(app);
    platform::Application::shared().finishLaunching();
    window->runUntilIdle();

    platform::KMLDocument document;
    {
        auto scratch = platform::ManagedObjectContext::create();
        scratch->setParentContext(database->managedObjectContext());
        auto plan = scratch->insertNewObject<Planning>();
        plan->setName(std::string("Tre Cime"));
        plan->setLatitude(46.6);
        plan->setLongitude(12.3);
        plan->setDate(platform::Date(5000));
        document.placemarks.push_back(plan->toKML());
    }
    const fs::path file = dir / "first start.kml";
    std::ofstream(file) << document.toXML();
    ASSERT_TRUE(app->applicationOpenURL(fileURLForPath(file.string())));
    window->runFor(1);
    auto consent = alert();
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->alertTitle(), common("gai_track_alert_title"));
    EXPECT_FALSE(consent->presentedViewController()) << "nothing drawn over the consent question";
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path out = keep && *keep ? fs::path(keep) : dir;
    EXPECT_TRUE(window->renderToPng((out / "first-start-with-a-file.png").string()));
    ASSERT_TRUE(window->tapText(common("gai_track_allow")));
    window->runFor(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), common("import_data_title")) << "the file's question follows";
    EXPECT_FALSE(alert()->presentedViewController());
    window->tapText(common("no"));
    window->runFor(1);
}
