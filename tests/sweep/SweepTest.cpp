// The sweep: every main-menu tile and every screen that opens by name, on every device profile in
// portrait and in landscape, light and dark, with a place (Zermatt, from location.json) and
// without one, checked for what a person looking at the screen would call a fault (README.md of
// this folder lists the checks). One running application per profile and place: open a screen,
// let it settle, check it, turn the device and check it again, go back, open the next. On a
// tablet the popovers of a screen's input pad are opened and checked too, and a list that marks
// the value chosen is checked again, last, once a value is chosen. Faults still to mend
// are listed in pending.txt; a fault not listed fails, and so does a listed one that no longer
// shows as listed.
//
// For some screens only: SKYVELA_SWEEP_SCREENS=MoonCalendarViewController,menu_qubos_sun (names as
// `skyvela --list` gives them; "start", "announcement" and "menu" are what the first start shows:
// the question over the menu, what follows its answer, the menu itself), SKYVELA_SWEEP_PLACE=place
// or noplace, --gtest_filter='*/tablet' for one profile (both orientations). SKYVELA_SWEEP_REPORT=DIR
// writes every finding to DIR/PROFILE.txt, SKYVELA_SWEEP_PICTURES=DIR each state's frame as the
// sweep saw it (without its texts), SKYVELA_SWEEP_TIMES=1 how long each screen took.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Sweep.h"
#include "apps/skyvela/SkyvelaScreens.h"
#include "ar/ARScreenClasses.h"
#include "ar/ARViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/WebServiceRequestOperation.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationSource.h"
#include "platform/sensors/MotionSource.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TestWindow.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/SkyvelaCommand.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/KTCalculatorInputPad.h"

using namespace skyvela;
using namespace skyvela::sweep;

namespace {

// The device shapes; each is also seen in landscape.
const std::vector<std::string> kProfiles = {"phone", "compact", "plus", "tablet", "largetablet"};

// Every screen sees the same evening: a day's texts (dates, the moon, the showers) are the same
// on every run. 29 December 2026, 19:00 UTC (20:00 at Zermatt).
constexpr double kSweepInstant = 1798570800.0 - platform::Date::kUnixToReference;

std::vector<std::string> listFrom(const char* text) {
    std::vector<std::string> out;
    if (!text) return out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

// What the sweep runs: the names asked for, else the menu and everything --open knows.
std::vector<std::string> sweptNames() {
    std::vector<std::string> asked = listFrom(std::getenv("SKYVELA_SWEEP_SCREENS"));
    if (!asked.empty()) return asked;
    const OpenableNames names = openableNames();
    std::vector<std::string> all{"start", "announcement", "menu"};
    all.insert(all.end(), names.tiles.begin(), names.tiles.end());
    all.insert(all.end(), names.screens.begin(), names.screens.end());
    return all;
}

std::vector<std::string> sweptPlaces() {
    const char* only = std::getenv("SKYVELA_SWEEP_PLACE");
    if (only && *only) return {only};
    return {"place", "noplace"};
}

// The camera view on show: the screen itself, or one it hosts.
std::shared_ptr<ARViewController> cameraViewIn(const std::shared_ptr<platform::ViewController>& screen) {
    if (!screen) return nullptr;
    if (auto ar = std::dynamic_pointer_cast<ARViewController>(screen)) return ar;
    for (const auto& child : screen->childViewControllers())
        if (auto ar = cameraViewIn(child)) return ar;
    return nullptr;
}

// The running application in one profile and place.
class Running {
public:
    Running(const platform::DeviceProfile& profile, bool place) {
        // A fresh start: the settings of an earlier start are gone, as on a new device.
        reopenSkyvelaUserDefaults();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(skyvelaUserDefaultsPath() + suffix, ignored_);
        // Look-ups of ground heights and time zones go to this machine, where nothing answers.
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:9/")),
                                        WebServiceRequestOperation::kGeoNamesServerKey);
        // A contest service on this machine (where nothing answers), so that its screens and its
        // announcement at the first start show as they do where one is set up.
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:9/")), "awards_storage_url");
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:9/")), "awards_backend_url");
        const std::string path = platform::FixedLocationSource::defaultPath();
        if (place)
            std::ofstream(path) << R"({"latitude": 46.0207, "longitude": 7.7491, "altitude": 1608})";
        else
            std::filesystem::remove(path, ignored_);
        platform::LocationSource::setCurrent(platform::FixedLocationSource::create(path));
        auto device = platform::SimulatedMotionSource::create();
        device->setAttitude(0, 0, 0);
        platform::MotionSource::setShared(device);
        ARViewController::setSensors({device->isHeadingAvailable(), device->isGyroAvailable(), device->isAccelerometerAvailable()});
        platform::WebcamCamera::setShared(nullptr);
        setARLaunchDate(std::nullopt);
        platform::Application::shared().setUserInterfaceStyle(platform::UserInterfaceStyle::Light);
        window_ = std::make_unique<platform::TestWindow>(profile);
        app_ = SkyvelaAppDelegate::create(window_->windowShared());
        platform::Application::shared().setDelegate(app_);
        platform::Application::shared().finishLaunching();
        settleAll();
    }
    ~Running() {
        waitForWork("the end");
        platform::main_clock::runUntilIdle();
        platform::Application::shared().setDelegate(nullptr);
        app_.reset();
        window_.reset();
        platform::LocationSource::setCurrent(nullptr);
        platform::MotionSource::setShared(nullptr);
    }

    platform::TestWindow& window() { return *window_; }

    // Opens a tile or a screen by name ("menu": the main menu as it starts, its question answered
    // later). False when the name opens nothing.
    bool open(const std::string& name) {
        if (name == "start") return true;  // as the first start shows it: the question over the menu
        if (name == "announcement") {
            // The question answered "Don't Allow": what a first start shows next.
            if (auto nav = app_->navigationController(); nav && nav->presentedViewController()) {
                nav->dismissViewController(false);
                app_->processUserTrackResponse(false);
            }
            settleAll(name);
            return true;
        }
        if (name == "menu") {
            if (auto nav = app_->navigationController(); nav && nav->presentedViewController())
                nav->dismissViewController(false);
            settleAll();
            return true;
        }
        if (!openByName(*app_, name)) return false;
        settleAll(name);
        if (auto nav = app_->navigationController())
            if (auto ar = cameraViewIn(nav->topViewController()))
                for (int i = 0; i < 20 && ar->framesDrawn() == 0; ++i) {
                    ar->drawFrameIfNeeded();
                    platform::main_clock::runFor(0.05);
                }
        return true;
    }

    // The popovers the screen's input pad opens on a tablet (a tap on each of its buttons), each as
    // it shows: `check` is called with the name of what the popover holds, then it is closed.
    void inputPadPopovers(const std::function<void(const std::string&)>& check) {
        if (!window_->profile().isPad()) return;
        auto buttons = window_->findAll<KTCalculatorInputPadButton>();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            auto now = window_->findAll<KTCalculatorInputPadButton>();
            if (i >= now.size() || !window_->isVisible(*now[i]) || !now[i]->isEnabled()) continue;
            window_->tap(*now[i]);
            settleAll("an input pad's popover");
            const auto& presented = window_->window().presentedStack();
            if (presented.empty()) continue;
            auto top = presented.back();
            if (top->effectivePresentationStyle() == platform::ModalPresentationStyle::Popover) {
                std::shared_ptr<platform::ViewController> content = top;
                if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(top); nav && nav->topViewController())
                    content = nav->topViewController();
                check(className(content.get(), typeid(*content)));
            }
            presented.front()->dismissViewController(false);
            settleAll("closing a popover");
        }
    }

    // The screen on top is a list that marks the value chosen with a check mark.
    bool showsAChoiceList() {
        auto nav = app_->navigationController();
        return nav && std::dynamic_pointer_cast<CheckmarkTableViewController>(nav->topViewController()) != nullptr;
    }
    // Taps the first row the list shows (a choice, as a finger makes it), and goes back to the menu.
    bool chooseFirstRow() {
        auto nav = app_->navigationController();
        auto list = nav ? std::dynamic_pointer_cast<CheckmarkTableViewController>(nav->topViewController()) : nullptr;
        if (!list || !list->isViewLoaded()) return false;
        platform::TableViewCell* first = nullptr;
        for (auto* cell : window_->findAll<platform::TableViewCell>())
            if (window_->isVisible(*cell) && cell->isDescendantOf(list->view().get()) &&
                (!first || cell->convertRect(cell->bounds(), nullptr).minY() < first->convertRect(first->bounds(), nullptr).minY()))
                first = cell;
        if (!first) return false;
        window_->tap(*first);
        settleAll("choosing a row");
        back();
        return true;
    }

    // The device held the other way (nothing when it is held so already), and what that moves at rest.
    void turn(bool landscape) {
        if (window_->profile().landscape == landscape) return;
        window_->rotate(landscape);
        settleAll("turning");
    }

    // Back to the menu: whatever is presented goes, the stack returns to its root.
    void back() {
        auto nav = app_->navigationController();
        if (!nav) return;
        window_->window().setFirstResponderInternal(nullptr);
        for (int i = 0; i < 8 && !window_->window().presentedStack().empty(); ++i) {
            window_->window().presentedStack().front()->dismissViewController(false);
            platform::main_clock::runUntilIdle();
        }
        nav->popToRootViewController(false);
        // The next screen opens over the menu as it is now: the menu's own entrance needs no clock.
        platform::main_clock::runUntilIdle();
        if (!platform::OperationQueue::waitUntilAllQueuesAreIdle(0)) waitForWork("going back");
        platform::main_clock::runUntilIdle();
    }

private:
    // The loop's clock runs on until animations and delayed work are done, and the work started
    // off the main loop lands (the main loop keeps running meanwhile: such work often waits for
    // its answer to be taken there).
    void settleAll(const std::string& name = "the start") {
        settle(window_->window());
        for (int i = 0; i < 3; ++i) {
            const bool idle = platform::OperationQueue::waitUntilAllQueuesAreIdle(0);
            if (!idle) waitForWork(name);
            platform::main_clock::runUntilIdle();
            if (idle && !window_->window().needsRedraw()) break;
            settle(window_->window());
        }
        window_->window().displayPass();
    }
    static void waitForWork(const std::string& name) {
        auto idle = [] { return platform::OperationQueue::waitUntilAllQueuesAreIdle(0); };
        for (int i = 0; i < 3000 && !idle(); ++i) platform::RunLoop::main().runUntil(idle, 0.01);
        if (!idle()) ADD_FAILURE() << name << ": work off the main loop still runs after 30 s";
    }

    std::error_code ignored_;
    std::unique_ptr<platform::TestWindow> window_;
    std::shared_ptr<SkyvelaAppDelegate> app_;
};

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class EveryScreen : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        registerSkyvelaScreens();
        platform::Date::setFixedNow(platform::Date(kSweepInstant));
    }
    static void TearDownTestSuite() { platform::Date::setFixedNow(std::nullopt); }
};

}  // namespace

TEST_P(EveryScreen, ShowsNoFaultsButThoseListed) {
    const std::string base = GetParam();
    const std::vector<std::string> names = sweptNames();
    const std::vector<std::string> places = sweptPlaces();
    std::vector<Finding> found;
    std::set<std::string> opened;
    // Each screen shows in portrait and in landscape: it opens held one way, is checked, is turned
    // and checked again, and the next screen opens held as the device is now. Without a place each
    // screen opens the other way round, so that each opens once in each orientation.
    for (const std::string& place : places) {
        const bool startsInLandscape = place == "noplace";
        Running running(platform::DeviceProfile::named(base).rotated(startsInLandscape), place == "place");
        auto check = [&](const std::string& name) {
            const std::string profileName = base + (running.window().profile().landscape ? "-landscape" : "");
            for (const char* appearance : {"light", "dark"}) {
                platform::Application::shared().setUserInterfaceStyle(std::string(appearance) == "dark"
                                                                          ? platform::UserInterfaceStyle::Dark
                                                                          : platform::UserInterfaceStyle::Light);
                const State state{name, profileName, appearance, place};
                auto more = checkWindow(running.window().window(), running.window().profile(), state);
                found.insert(found.end(), more.begin(), more.end());
            }
            platform::Application::shared().setUserInterfaceStyle(platform::UserInterfaceStyle::Light);
        };
        std::vector<std::string> choiceLists;
        for (const std::string& name : names) {
            const auto started = std::chrono::steady_clock::now();
            if (!running.open(name)) {
                ADD_FAILURE() << name << " does not open";
                continue;
            }
            opened.insert(name);
            const auto openedAt = std::chrono::steady_clock::now();
            check(name);
            running.inputPadPopovers([&](const std::string& content) { check(name + ">" + content); });
            running.turn(!running.window().profile().landscape);
            check(name);
            const auto checkedAt = std::chrono::steady_clock::now();
            if (running.showsAChoiceList()) choiceLists.push_back(name);
            // What the first start shows stays for the next step of the start.
            if (name != "start" && name != "announcement") running.back();
            if (std::getenv("SKYVELA_SWEEP_TIMES")) {
                auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
                std::cout << "time " << name << " open " << ms(started, openedAt) << " check " << ms(openedAt, checkedAt)
                          << " back " << ms(checkedAt, std::chrono::steady_clock::now()) << "\n";
            }
        }
        // A list that marks the value chosen, once a value is chosen (its first row tapped), as it
        // shows when it opens again. Last, so that no other screen sees the choice.
        for (const std::string& name : choiceLists) {
            if (!running.open(name) || !running.chooseFirstRow() || !running.open(name)) continue;
            opened.insert(name + "+chosen");
            check(name + "+chosen");
            running.back();
        }
    }
    std::vector<Finding> merged = mergeStates(found);
    std::vector<Finding> faults;
    for (const Finding& f : merged)
        if (exceptionFor(f).empty()) faults.push_back(f);

    if (const char* report = std::getenv("SKYVELA_SWEEP_REPORT"); report && *report) {
        std::filesystem::create_directories(report);
        std::ofstream out(std::filesystem::path(report) / (base + ".txt"));
        for (const Finding& f : faults) out << f.describe() << "\n" << "  key: " << f.key() << "\n";
    }

    // Listed faults of this profile, of the screens and places swept here.
    auto covers = [&](const std::string& key) {
        std::stringstream in(key);
        std::string check, screen, profileOf, appearance, place;
        in >> check >> screen >> profileOf >> appearance >> place;
        if ((profileOf != base && profileOf != base + "-landscape") ||
            (!opened.count(screen) && !opened.count(screen.substr(0, screen.find('>')))))
            return false;
        if (place == "any") return places.size() == 2;
        return std::find(places.begin(), places.end(), place) != places.end();
    };
    const std::set<std::string> pending = readPending(pendingListPath());
    // Run with one place state only, a fault listed for both places is seen in the one run.
    if (places.size() == 1)
        for (Finding& f : faults) {
            Finding both = f;
            both.place = "any";
            if (!pending.count(f.key()) && pending.count(both.key())) f = both;
        }
    const PendingComparison comparison = comparePending(faults, pending, covers);
    std::ostringstream unlisted, gone;
    for (const Finding& f : comparison.unlisted) unlisted << "  " << f.describe() << "\n    key: " << f.key() << "\n";
    for (const std::string& key : comparison.gone) gone << "  " << key << "\n";
    EXPECT_TRUE(comparison.unlisted.empty()) << comparison.unlisted.size() << " fault(s) on " << base
                                             << " that pending.txt does not list (mend them; the key of each goes in the "
                                                "list only while it waits to be mended):\n"
                                             << unlisted.str();
    EXPECT_TRUE(comparison.gone.empty()) << comparison.gone.size() << " fault(s) listed in pending.txt that no longer show on "
                                         << base << " as listed (take the line out, or write it as it shows now):\n"
                                         << gone.str();
    std::cout << "sweep " << base << ": " << opened.size() << " screens, " << places.size() * 4
              << " states each, " << faults.size() << " finding(s) (" << merged.size() - faults.size()
              << " let pass by the exception table)\n";
}

INSTANTIATE_TEST_SUITE_P(Profiles, EveryScreen, ::testing::ValuesIn(kProfiles), testName);
