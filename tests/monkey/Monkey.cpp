/*
 * Drives the application with seeded random input on SDL's dummy video driver and records what
 * goes wrong as findings. run() starts the application for each device profile and hands the
 * screens to visit(), which opens one, lets act() loose on it, checks the database and walks back
 * to the menu. Input goes through push() and turn(), time through advance(), and both measure the
 * main loop against limits. Actions land in a trail, which findings copy and the abort hooks
 * print. The constructor must redirect the surroundings first, and input needs the host that
 * startApplication() opens.
 */
#include "tests/monkey/Monkey.h"

#include <SDL.h>
#include <cxxabi.h>
#include <sanitizer/common_interface_defs.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <typeinfo>

#include <time.h>

#include "apps/skyvela/SkyvelaScreens.h"
#include "ar/ARViewController.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationSource.h"
#include "platform/sensors/MotionSource.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Control.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "ui/CustomNavigationController.h"
#include "shell/SVMenuViewController.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/SkyvelaCommand.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "tests/support/RecordingLauncher.h"

namespace monkey {

namespace {

// Where the trail is, for the sanitizers' last words.
const std::vector<std::string>* liveTrail = nullptr;
// These point into the Monkey that is alive and are null or stale-free only between its
// constructor and destructor, so one Monkey at a time can be followed.
const std::string* liveScreen = nullptr;
std::uint64_t liveSeed = 0;

void printTrail() {
    if (!liveTrail) return;
    std::fprintf(stderr, "\nmonkey: the run stopped on %s (seed %llu); the last actions:\n",
                 liveScreen ? liveScreen->c_str() : "?", static_cast<unsigned long long>(liveSeed));
    // Only the last 40 entries are printed: with 100 in the trail, those from index 60 to 99.
    const std::size_t from = liveTrail->size() > 40 ? liveTrail->size() - 40 : 0;
    for (std::size_t i = from; i < liveTrail->size(); ++i) std::fprintf(stderr, "  %s\n", (*liveTrail)[i].c_str());
    std::fflush(stderr);
}

// The undefined-behaviour checker has a death callback of its own runtime: run with
// abort_on_error=1 (scripts/monkey), its stop is an abort, which prints the trail here too.
void printTrailOnAbort(int sig) {
    printTrail();
    // The default action has to be back before the signal is raised again; otherwise this handler
    // would be entered once more and the process would not end by the signal itself.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The address sanitizer's stop prints the trail first; a build without it (the optimised one) has
// no such stop and no callback to set.
void setSanitizerDeathCallback(void (*callback)()) {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(callback);
#else
    (void)callback;
#endif
}

// A stable hash of a text (FNV-1a): a screen's seed is the same in every build.
std::uint64_t hashOf(const std::string& text, std::uint64_t seed) {
    // The seed is mixed in before the text, so one text gives different values for different run
    // seeds. The multiplications wrap modulo 2^64 by design. Changing a constant here changes the
    // actions each known seed replays.
    std::uint64_t h = 1469598103934665603ull ^ (seed * 1099511628211ull);
    // Reading the bytes as unsigned keeps the hash of non-ASCII text the same whether plain char
    // is signed or not.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A closed port on this machine: requests there fail at once.
constexpr const char* kNowhere = "http://127.0.0.1:9";

// Texts typed into whatever field has the focus.
const std::vector<std::string>& texts() {
    // The list mixes long texts, emoji, right-to-left writing, extreme numbers, format directives
    // and direction marks. act() picks by index, so adding or moving an entry changes what an
    // existing seed types.
    static const std::vector<std::string> all = {
        "Matterhorn sunrise from the Riffelsee lake, with the reflection",
        std::string(300, 'x'),
        std::string(2000, '7'),
        "📷🌙✨🏔️👩‍👩‍👧 🇨🇭",
        "שלום עולם — צילום לילה",
        "مرحبا بالعالم ٣٤٫٥",
        "0", "-1", "1e308", "-1e308", "NaN", "inf", "46.0207, 7.7491", "45°58′35″ N",
        "%@ %s %n {z}/{x}/{y} \\ \" ' < > &",
        "a\u202Eb\u2066c\u200Fd",
    };
    return all;
}

// A screen's class as the code names it.
std::string className(const void* object, const std::type_info& type) {
    if (!object) return "nothing";
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // The demangler allocates the name with malloc and leaves it to the caller; on failure it is
    // null, which free accepts.
    std::free(name);
    // A class made by platform::makeShared is named after what it makes.
    const std::string made = "platform::makeShared<";
    // For "platform::makeShared<app::Foo, int>" the 21 characters of the prefix are skipped and
    // the name ends at the comma, leaving "app::Foo". If neither a comma nor a bracket follows,
    // the count is huge and substr takes the rest.
    if (out.rfind(made, 0) == 0) out = out.substr(made.size(), out.find_first_of(",>", made.size()) - made.size());
    return out;
}

std::string describe(double x, double y) {
    std::ostringstream s;
    // Four significant digits, so 123.456 reads 123.5. The trail is for reading; an exact replay
    // goes by the seed.
    s.precision(4);
    s << "(" << x << ", " << y << ")";
    return s.str();
}

}  // namespace

Monkey::Monkey(Options options) : options_(std::move(options)), random_(options_.seed) {
    // SDL reads this variable when its video part starts, so it must be set before a host is
    // opened.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The home folder, the pictures folder among it, is a scratch folder of the container.
    const std::string home = platform::ContainerPaths::containerDirectory() + "/monkey-home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // Every request that is not to this machine goes to a proxy that is not there.
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) setenv(name, kNowhere, 1);
    // This machine is exempt from the proxy, so requests to kNowhere go straight to the closed
    // port.
    for (const char* name : {"no_proxy", "NO_PROXY"}) setenv(name, "127.0.0.1,localhost,::1", 1);
    platform::ProcessLauncher::setShared(std::make_shared<testsupport::RecordingLauncher>());
    skyvela::registerSkyvelaScreens();
    // The device's place, as location.json gives it on a desktop.
    const std::string place = platform::FixedLocationSource::defaultPath();
    std::filesystem::create_directories(std::filesystem::path(place).parent_path());
    // The temporary stream closes the file at the end of this statement, so the place is fully
    // written before the location source is created from it.
    std::ofstream(place) << R"({"latitude": 46.0207, "longitude": 7.7491, "altitude": 1608})";
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create(place));
    auto device = platform::SimulatedMotionSource::create();
    platform::MotionSource::setShared(device);
    skyvela::ARViewController::setSensors({device->isHeadingAvailable(), device->isGyroAvailable(), device->isAccelerometerAvailable()});
    // The handler holds its own reference to the simulated device, which therefore lives at least
    // until the destructor replaces the handler.
    platform::SdlHost::setDeviceTurnHandler([device](double az, double el, double roll) { device->look(az, el, roll); });
    platform::WebcamCamera::setShared(nullptr);
    // From here on the abort hooks read the trail, the screen name and the seed of this object, so
    // it must stay where it is in memory until the destructor has cleared the pointers.
    liveTrail = &trail_;
    liveScreen = &screen_;
    liveSeed = options_.seed;
    setSanitizerDeathCallback(&printTrail);
    std::signal(SIGABRT, &printTrailOnAbort);
}

Monkey::~Monkey() {
    // The application goes first, while the sensors, the location source and the launcher it was
    // started with are still in place. The hooks are removed next, before the members they read
    // are destroyed.
    stopApplication();
    setSanitizerDeathCallback(nullptr);
    std::signal(SIGABRT, SIG_DFL);
    liveTrail = nullptr;
    liveScreen = nullptr;
    platform::SdlHost::setDeviceTurnHandler({});
    platform::MotionSource::setShared(nullptr);
    platform::LocationSource::setCurrent(nullptr);
    platform::ProcessLauncher::setShared(nullptr);
}

void Monkey::note(std::string action) {
    // The trail is emptied for each screen, but the count of actions runs on, and it includes each
    // noted line, such as a start or a step back.
    trail_.push_back(std::move(action));
    ++summary_.actions;
}

void Monkey::find(std::string what) {
    // A finding is filed once per screen and text. Texts that contain measured times differ from
    // one occurrence to the next, so a slow turn can be filed several times.
    for (const auto& f : summary_.findings)
        if (f.screen == screen_ && f.what == what) return;
    // The finding takes a copy of the last 40 entries, because the trail itself is cleared at the
    // next visit.
    const std::size_t from = trail_.size() > 40 ? trail_.size() - 40 : 0;
    summary_.findings.push_back({screen_, shape(), std::move(what), {trail_.begin() + static_cast<std::ptrdiff_t>(from), trail_.end()}});
}

void Monkey::startApplication(const std::string& profile) {
    // A start is always a restart, so callers can use it to get out of a state they cannot leave.
    // It closes the running application before a second host is opened.
    stopApplication();
    profile_ = profile;
    platform::SdlHost::Options o;
    o.profile = platform::DeviceProfile::named(profile);
    // The window stays unshown until host_->show() below, after launching is done and the service
    // addresses have been replaced.
    o.deferShow = true;
    std::string error;
    host_ = platform::SdlHost::open(o, &error);
    // Without a host nothing else is set up. host_ stays null, and that is what act(), advance()
    // and run() test before they go on.
    if (!host_) {
        find("no window host: " + error);
        return;
    }
    auto& app = platform::Application::shared();
    // Links are recorded, never handed to the desktop.
    app.setURLOpener([this](const std::string& url) {
        note("the application opened " + url);
        // True tells the application that the link was opened, so it carries on as it would after
        // a success. The handler captures this object, so stopApplication() has to remove it.
        return true;
    });
    app_ = skyvela::SkyvelaAppDelegate::create(host_->windowShared());
    app.setDelegate(app_);
    app.setUserInterfaceStyle(dark_ ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
    app.finishLaunching();
    // The shipped map tiles and look-up services, pointed at this machine.
    auto& d = skyvela::skyvelaUserDefaults();
    for (int t = 0; t <= 9; ++t)
        d.setObject(platform::PlistValue(std::string(kNowhere) + "/{z}/{x}/{y}.png"), "map_tiles_template_" + std::to_string(t));
    d.setObject(platform::PlistValue(std::string(kNowhere)), "global_geonames_server");
    d.setObject(platform::PlistValue(std::string(kNowhere)), "global_elevation_api_server");
    // A contest service "set up" there too, so that its screens open as with one.
    d.setObject(platform::PlistValue(std::string(kNowhere) + "/"), "awards_backend_url");
    d.setObject(platform::PlistValue(std::string(kNowhere) + "/"), "awards_storage_url");
    host_->show();
    screen_ = "the menu";
    note("start on " + shape());
    advance(2);
}

void Monkey::stopApplication() {
    // Calling this twice does no harm, which lets startApplication() and the destructor call it
    // without asking.
    if (!host_) return;
    auto& app = platform::Application::shared();
    // An exception while closing becomes a finding and the steps below still run, so the next
    // start does not meet a half-closed application.
    try {
        app.resignActive();
        app.terminate();
        platform::main_clock::runUntilIdle();
    } catch (const std::exception& e) {
        find(std::string("an exception at the end: ") + e.what());
    }
    app.setDelegate(nullptr);
    app.setURLOpener({});
    // The delegate was created on the host's window, so it is released before the host. The clock
    // is then run once more for work that the release itself has queued.
    app_.reset();
    host_.reset();
    platform::main_clock::runUntilIdle();
}

namespace {
// The main thread's own processor time, seconds.
double threadSeconds() {
    // This counts only the time the thread spends on the processor, so waiting does not show in
    // it. Compared with the elapsed time, it tells a busy turn from a blocked one.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
// The monotonic clock, seconds.
double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
}  // namespace

void Monkey::tell(const std::string& what, double began, double worked, double took) {
    // A limit of zero or less turns these messages off. The comparison is with the time worked, so
    // a turn that mostly waited is not printed.
    if (options_.tellOver <= 0 || worked <= options_.tellOver) return;
    std::fprintf(stderr, "monkey: %s on %s (%s) worked %.3f s from %.6f to %.6f\n", what.c_str(), screen_.c_str(),
                 shape().c_str(), worked, began, began + took);
}

void Monkey::turn(const char* what) {
    // One turn of the main loop handles the events queued so far. Whatever it throws becomes a
    // finding, so that the run goes on with the same application.
    if (!host_) return;
    const auto start = std::chrono::steady_clock::now();
    const double began = monotonicSeconds();
    const double cpu = threadSeconds();
    try {
        host_->pumpOnce();
    } catch (const std::exception& e) {
        find(std::string("an exception reached the main loop: ") + e.what());
    } catch (...) {
        find("an exception reached the main loop");
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double worked = threadSeconds() - cpu;
    tell(std::string("a turn (") + what + ")", began, worked, took);
    // The longest turn is judged by processor time and the longest wait by elapsed time. The two
    // can come from different turns, and the place is kept only for the first.
    if (worked > summary_.longestTurn) {
        summary_.longestTurn = worked;
        summary_.longestTurnAt = screen_ + " (" + what + ")";
    }
    summary_.longestWait = std::max(summary_.longestWait, took);
    // Either limit is enough: a turn that blocks on a slow disk can break the waiting limit while
    // it has hardly worked at all.
    if (worked > options_.turnLimit || took > options_.waitLimit) {
        std::ostringstream s;
        s.precision(3);
        s << "a main-loop turn (" << what << ") took " << took << " s, " << worked << " s of it working";
        find(s.str());
    }
}

void Monkey::advance(double seconds) {
    // Time passes in steps of at most 0.1 s, each followed by a frame: 0.25 s becomes 0.1, 0.1 and
    // 0.05 with three frames. The steps keep timers and drawing interleaved, as in normal use.
    for (double done = 0; done < seconds && host_; done += 0.1) {
        const auto start = std::chrono::steady_clock::now();
        const double began = monotonicSeconds();
        const double cpu = threadSeconds();
        try {
            platform::main_clock::runFor(std::min(0.1, seconds - done));
        } catch (const std::exception& e) {
            find(std::string("an exception reached the main loop: ") + e.what());
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double worked = threadSeconds() - cpu;
        tell("the timers", began, worked, took);
        // The timers are held to the same limits as a turn, but they do not enter the longest
        // values of the summary.
        if (worked > options_.turnLimit || took > options_.waitLimit) {
            std::ostringstream s;
            s.precision(3);
            s << "the main loop's timers took " << took << " s, " << worked << " s of it working";
            find(s.str());
        }
        turn("a frame");
    }
}

void Monkey::push(const SDL_Event& e) {
    // SDL takes a pointer to a non-const event and copies it into its queue, so a local copy is
    // enough and the caller's event stays as it was.
    SDL_Event copy = e;
    SDL_PushEvent(&copy);
}

void Monkey::press(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    // Positions are in the window's points while SDL reports pixels: at a scale of 2 the point
    // (100, 50) is sent as (200, 100). A host must be open.
    e.button.x = static_cast<int>(x * host_->scale());
    e.button.y = static_cast<int>(y * host_->scale());
    push(e);
    turn("a press");
}

void Monkey::moveTo(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = static_cast<int>(x * host_->scale());
    e.motion.y = static_cast<int>(y * host_->scale());
    push(e);
    turn("a move");
}

void Monkey::release(double x, double y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_RELEASED;
    e.button.x = static_cast<int>(x * host_->scale());
    e.button.y = static_cast<int>(y * host_->scale());
    push(e);
    turn("a release");
}

void Monkey::key(int sym, unsigned mods) {
    // The modifiers are set both in SDL's global state and in the event, so a receiver sees them
    // whichever it reads.
    SDL_SetModState(static_cast<SDL_Keymod>(mods));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = static_cast<Uint16>(mods);
    push(e);
    turn("a key");
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    push(e);
    turn("a key's release");
    // Left set, the modifier would carry over to later input; a plain press would then look like
    // the Ctrl press that starts a pinch.
    SDL_SetModState(KMOD_NONE);
}

void Monkey::type(const std::string& text) {
    // As the host gets typing: a few bytes an event, whole characters each.
    constexpr std::size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    std::size_t at = 0;
    while (at < text.size()) {
        // The end is moved back while it points at a UTF-8 continuation byte. With 31 bytes of
        // room and a four-byte emoji at bytes 29 to 32, it goes from 31 to 29, and the emoji
        // starts the next event whole. The text must be valid UTF-8.
        std::size_t end = std::min(text.size(), at + kRoom);
        while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event was zeroed and at most all but one byte of its text is filled, so the
        // terminating zero is already there.
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(end), e.text.text);
        push(e);
        at = end;
    }
    // All pieces are queued before this single turn, so the application gets a long text in one
    // go.
    turn("typing");
}

// The middle of a visible control, cell or field of the windows shown, none when there is none.
bool Monkey::randomTarget(double& x, double& y) {
    std::vector<std::pair<platform::View*, platform::Window*>> found;
    std::function<void(platform::View*, platform::Window*)> walk = [&](platform::View* v, platform::Window* w) {
        // A view that is hidden, nearly transparent or closed to touches ends the walk for
        // everything inside it too, since a tap could not reach its children either.
        if (v->isHidden() || v->alpha() < 0.01 || !v->isUserInteractionEnabled()) return;
        if (dynamic_cast<platform::Control*>(v) || dynamic_cast<platform::TableViewCell*>(v) ||
            dynamic_cast<platform::CollectionViewCell*>(v) || dynamic_cast<platform::TextView*>(v))
            found.emplace_back(v, w);
        for (const auto& sub : v->subviews()) walk(sub.get(), w);
    };
    for (platform::Window* w : platform::Application::shared().windows())
        if (w && !w->isHidden()) walk(w, w);
    const platform::Rect screen = host_->window().bounds();
    // The shuffle draws from the seeded generator, so the choice can be replayed. Taking the first
    // fitting entry of the shuffled list is then an even choice among the targets on the screen.
    std::shuffle(found.begin(), found.end(), random_);
    for (const auto& [v, w] : found) {
        const platform::Rect r = v->convertRect(v->bounds(), nullptr);
        const double cx = r.midX(), cy = r.midY();
        // A view may be visible in itself and still lie outside the window, such as a row scrolled
        // out of sight; its centre could not be tapped.
        if (cx < 0 || cy < 0 || cx >= screen.width() || cy >= screen.height()) continue;
        x = cx;
        y = cy;
        return true;
    }
    // x and y are left untouched when nothing fits. The long press relies on this: it ignores the
    // result and keeps its random point.
    return false;
}

void Monkey::act() {
    if (!host_) return;
    const platform::Rect b = host_->window().bounds();
    // The upper bounds are one point short of the size, so a random point stays inside the window.
    std::uniform_real_distribution<double> ux(0, b.width() - 1), uy(0, b.height() - 1), unit(0, 1);
    // The weight of each kind of action.
    enum Kind { Tap, TapTarget, Drag, LongPress, Wheel, Pinch, Type, Backspace, Return, Escape, Rotate, Memory, Shake, Turn, Arrows, StatusBar, Wait, kKinds };
    // The order must match the enum above. The weights add up to 103, so a tap on a target, at 26,
    // comes up about one time in four.
    static const int weights[kKinds] = {16, 26, 12, 5, 8, 3, 10, 3, 3, 4, 2, 2, 1, 2, 2, 1, 3};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    const int kind = pick(random_);
    // A point is drawn even for kinds that do not use one. Each draw moves the generator on, so
    // adding or removing one changes all later actions of a seed.
    double x = ux(random_), y = uy(random_);
    switch (kind) {
        case TapTarget:
            if (!randomTarget(x, y)) {
                x = ux(random_);
                y = uy(random_);
            }
            [[fallthrough]];
        case Tap:
            note("tap at " + describe(x, y));
            press(x, y);
            release(x, y);
            advance(unit(random_) < 0.3 ? 0.4 : 0.1);
            break;
        case Drag: {
            const double tx = ux(random_), ty = uy(random_);
            note("drag from " + describe(x, y) + " to " + describe(tx, ty));
            press(x, y);
            // Six even steps lead from the start to the end, the third being halfway, with 16 ms
            // between them, so that the movement has a speed that gestures can measure.
            for (int i = 1; i <= 6; ++i) {
                moveTo(x + (tx - x) * i / 6, y + (ty - y) * i / 6);
                platform::main_clock::runFor(0.016);
            }
            release(tx, ty);
            advance(0.5);
            break;
        }
        case LongPress:
            if (unit(random_) < 0.6) randomTarget(x, y);
            note("long press at " + describe(x, y));
            press(x, y);
            // The button stays down for 0.9 s while timers and frames run, which lets a long press
            // be recognised before the release.
            advance(0.9);
            release(x, y);
            advance(0.3);
            break;
        case Wheel: {
            // The random number gives -3 to 3, and 0 is sent as 1 so that the wheel always moves.
            // A 0 in the trail therefore means one notch.
            const int notches = static_cast<int>(unit(random_) * 7) - 3;
            note("wheel " + std::to_string(notches) + " at " + describe(x, y));
            // Wheel events carry a position of their own only from SDL 2.26 on, so the pointer is
            // moved to the spot for the older ones.
            SDL_WarpMouseInWindow(nullptr, static_cast<int>(x * host_->scale()), static_cast<int>(y * host_->scale()));
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = notches == 0 ? 1 : notches;
            e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
            e.wheel.mouseX = static_cast<int>(x * host_->scale());
            e.wheel.mouseY = static_cast<int>(y * host_->scale());
#endif
            push(e);
            turn("a wheel notch");
            advance(0.3);
            break;
        }
        case Pinch: {
            const double d = (unit(random_) - 0.5) * 200;
            note("pinch at " + describe(x, y) + " by " + std::to_string(static_cast<int>(d)));
            // press() and moveTo() do not set modifiers themselves, so Ctrl is held in SDL's state
            // for the whole drag and must be cleared after the release. The drag runs sideways by
            // up to 100 points either way.
            SDL_SetModState(KMOD_CTRL);
            press(x, y);
            for (int i = 1; i <= 4; ++i) moveTo(x + d * i / 4, y);
            release(x + d, y);
            SDL_SetModState(KMOD_NONE);
            advance(0.5);
            break;
        }
        case Type: {
            const auto& all = texts();
            // The remainder keeps the index in range should the random product ever round up to
            // the size of the list.
            const std::string& text = all[static_cast<std::size_t>(unit(random_) * all.size()) % all.size()];
            note("type " + std::to_string(text.size()) + " bytes: " + text.substr(0, 40));
            type(text);
            advance(0.2);
            break;
        }
        case Backspace:
            note("Backspace");
            key(SDLK_BACKSPACE);
            break;
        case Return:
            note("Return");
            key(SDLK_RETURN);
            advance(0.3);
            break;
        case Escape:
            note("Escape");
            key(SDLK_ESCAPE);
            advance(0.6);
            break;
        case Rotate:
            note("Ctrl+R (turn the device)");
            key(SDLK_r, KMOD_LCTRL);
            advance(0.6);
            break;
        case Memory:
            note("memory warning");
            // The warning is a direct call and not an event, so turn() would not catch what it
            // throws.
            try {
                platform::Application::shared().receiveMemoryWarning();
            } catch (const std::exception& e) {
                find(std::string("an exception on a memory warning: ") + e.what());
            }
            turn("a memory warning");
            break;
        case Shake:
            note("Ctrl+S (shake)");
            key(SDLK_s, KMOD_LCTRL);
            advance(0.3);
            break;
        case Turn: {
            note("right-drag from " + describe(x, y));
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_RIGHT;
            e.button.x = static_cast<int>(x * host_->scale());
            e.button.y = static_cast<int>(y * host_->scale());
            push(e);
            turn("a right press");
            moveTo(ux(random_), uy(random_));
            // The press event is reused with only its type changed, so the release carries the
            // position of the press and not where the move ended.
            e.type = SDL_MOUSEBUTTONUP;
            push(e);
            turn("a right release");
            advance(0.3);
            break;
        }
        case Arrows: {
            static const int keys[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_PAGEUP, SDLK_PAGEDOWN};
            const int k = keys[static_cast<std::size_t>(unit(random_) * 6) % 6];
            note("key " + std::string(SDL_GetKeyName(k)));
            key(k);
            advance(0.2);
            break;
        }
        case StatusBar:
            note("tap on the status bar");
            press(b.width() / 2, 5);
            release(b.width() / 2, 5);
            advance(0.5);
            break;
        case Wait:
        default: {
            const double s = 1 + unit(random_) * 6;
            note("wait " + std::to_string(static_cast<int>(s)) + " s");
            advance(s);
            break;
        }
    }
}

// Every screen shown, from the menu's stack to the top of what is presented (and of the stacks
// those hold): a step back changes it.
std::vector<const void*> Monkey::shownScreens() const {
    // The addresses serve only for comparing one moment with another and are never followed, so a
    // screen that has gone since does no harm.
    std::vector<const void*> out;
    if (!host_ || !app_ || !app_->navigationController()) return out;
    // A screen and every screen within it: a navigation stack's, a split view's panes and
    // theirs (a step back inside a pane changes what is shown there).
    std::function<void(const std::shared_ptr<platform::ViewController>&)> add = [&](const std::shared_ptr<platform::ViewController>& vc) {
        out.push_back(vc.get());
        for (const auto& inner : vc->childViewControllers()) add(inner);
    };
    for (const auto& vc : app_->navigationController()->viewControllers()) add(vc);
    for (const auto& vc : host_->window().presentedStack()) add(vc);
    // Other visible windows count as well; closing one of them is a step back even when no screen
    // has changed.
    for (platform::Window* w : platform::Application::shared().windows())
        if (w && w != &host_->window() && !w->isHidden()) out.push_back(w);
    return out;
}

// The class of the screen on top (inside a presented navigation stack, its top).
std::string Monkey::topScreen() const {
    if (!host_ || !app_ || !app_->navigationController()) return "nothing";
    // The choice narrows in steps: the top of the menu's stack, then the last presented screen if
    // there is one, and if that is itself a navigation stack, the screen on top of it.
    std::shared_ptr<platform::ViewController> top = app_->navigationController()->topViewController();
    if (!host_->window().presentedStack().empty()) top = host_->window().presentedStack().back();
    if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(top); nav && nav->topViewController())
        top = nav->topViewController();
    return top ? className(top.get(), typeid(*top)) : "nothing";
}

Monkey::Depth Monkey::depth() const {
    if (!host_ || !app_ || !app_->navigationController()) return {};
    return {host_->window().presentedStack().size(), app_->navigationController()->viewControllers().size()};
}

bool Monkey::atMenu() const {
    if (!host_ || !app_ || !app_->navigationController()) return false;
    const Depth d = depth();
    if (d.presented > 0 || d.pushed > 1) return false;
    // Any other visible window below the level of the status bar also covers the menu, so the menu
    // is not reached while one is open.
    for (platform::Window* w : platform::Application::shared().windows())
        if (w && w != &host_->window() && !w->isHidden() && w->windowLevel() < platform::Window::kWindowLevelStatusBar) return false;
    return true;
}

namespace {

// Whether a tap can reach the view: it and every view around it take touches.
bool takesTouches(const platform::View& v) {
    for (const platform::View* p = &v; p; p = p->superview())
        if (!p->isUserInteractionEnabled()) return false;
    return true;
}

}  // namespace

// Back, step by step as a person goes back (an alert's own button, else Escape), until no more is
// shown over `base` than was; false (with a finding when `report`) where a step changes nothing.
bool Monkey::backTo(Depth base, bool report) {
    const auto reached = [&] {
        // Presented screens weigh more than pushed ones. From a base of 1 presented and 2 pushed,
        // 0 and 5 counts as back, while 1 and 3 does not.
        const Depth d = depth();
        return d.presented < base.presented || (d.presented == base.presented && d.pushed <= base.pushed);
    };
    for (int attempt = 0; attempt < 24 && host_; ++attempt) {
        // When the base is the menu itself the depth is not enough, as an extra window may still
        // lie over it; atMenu() checks that too.
        if (reached() && (base.presented > 0 || base.pushed > 1 || atMenu())) return true;
        const auto& presented = host_->window().presentedStack();
        // An alert offers its own buttons: the one that cancels, else the first.
        if (!presented.empty())
            if (auto alert = std::dynamic_pointer_cast<platform::AlertController>(presented.back())) {
                std::shared_ptr<platform::AlertAction> choice;
                // Without a break the last cancelling button wins if there are several. An alert
                // with no buttons falls through to the Escape path below.
                for (const auto& a : alert->actions())
                    if (a->style() == platform::AlertActionStyle::Cancel) choice = a;
                if (!choice && !alert->actions().empty()) choice = alert->actions().front();
                if (choice) {
                    note("the alert's \"" + choice->title() + "\"");
                    try {
                        alert->selectAction(choice);
                    } catch (const std::exception& e) {
                        find(std::string("an exception from an alert's button: ") + e.what());
                    }
                    advance(0.6);
                    // The next attempt measures the depth again. An alert that stays open is not
                    // reported here but uses up the 24 attempts.
                    continue;
                }
            }
        // A screen busy for a moment (a progress over it while the sync connects) switches its
        // bar off until the work is done: a person waits for it, up to a limit.
        waitWhileSwitchedOff();
        if (!host_) return false;
        // The state is taken after the waiting, so that a progress screen closing by itself is not
        // mistaken for the effect of Escape.
        const auto before = shownScreens();
        // A step back may close a part of the screen (a search, a menu) rather than the screen:
        // the control Escape takes is then another one, or none.
        platform::View* const tapped = platform::escapeControl(host_->window());
        // A weak reference tells a control that survived from a new one that happens to lie at the
        // same address.
        std::weak_ptr<platform::View> controlBefore;
        if (tapped) controlBefore = tapped->sharedAs<platform::View>();
        key(SDLK_ESCAPE);
        advance(0.8);
        if (!host_) return false;
        note("Escape: " + topScreen() + " on top");
        const auto& now = host_->window().presentedStack();
        const auto controlNow = controlBefore.lock();
        // If there was no control before, having none now counts as unchanged. Only when the
        // screens and the control are both the same has Escape done nothing.
        const bool sameControl = tapped ? controlNow && platform::escapeControl(host_->window()) == controlNow.get()
                                        : !platform::escapeControl(host_->window());
        if (shownScreens() == before && sameControl) {
            if (!report) return false;
            std::string shown = "the screen on top";
            if (!now.empty()) shown = className(now.back().get(), typeid(*now.back()));
            else if (auto vc = app_->navigationController()->topViewController()) shown = className(vc.get(), typeid(*vc));
            platform::Point at;
            // The control is looked up again, this time with its position, so that the finding can
            // say what Escape taps and whether touches reach it at all.
            platform::View* control = platform::escapeControl(host_->window(), &at);
            const std::string escape = control ? "Escape taps " + className(control, typeid(*control)) + " at " + describe(at.x, at.y) +
                                                     (takesTouches(*control) ? ", which does nothing" : ", which stays switched off")
                                               : "Escape finds no back, cancel or close control there";
            find("no way back from " + shown + " (" + escape + ")" + picture());
            return false;
        }
    }
    // The loop tests only at the start of an attempt, so the outcome of the 24th step is checked
    // here.
    if (reached() && (base.presented > 0 || base.pushed > 1 || atMenu())) return true;
    if (report) find("still not back after 24 steps back" + picture());
    return false;
}

void Monkey::waitWhileSwitchedOff() {
    constexpr double kBusyLimit = 10;
    for (double waited = 0; waited < kBusyLimit && host_; waited += 0.5) {
        platform::View* control = platform::escapeControl(host_->window());
        // The wait ends as soon as there is no such control or it takes touches. Otherwise it goes
        // on in steps of half a second, up to 10 s, and is noted only once.
        if (!control || takesTouches(*control)) return;
        if (waited == 0) note("the way back is switched off for now: waiting");
        advance(0.5);
    }
}

// The screen as it stands, for a person to look at: where the picture went.
std::string Monkey::picture() {
    const char* dir = std::getenv("SKYVELA_MONKEY_PNG_DIR");
    // Pictures are made only when the variable names a folder. An empty text is returned
    // otherwise, so callers can append the result without a test.
    if (!dir || !*dir || !host_) return {};
    std::filesystem::create_directories(dir);
    // The number is the count of findings so far, that is, the index the finding being written is
    // about to get: with three filed, a dark screen gives "screen-profile-dark-3.png".
    std::string name = screen_ + "-" + profile_ + (dark_ ? "-dark-" : "-") + std::to_string(summary_.findings.size()) + ".png";
    const std::string path = std::string(dir) + "/" + name;
    if (!platform::renderToPng(host_->window(), path)) return {};
    return "; the screen is in " + path;
}

void Monkey::checkStore() {
    const std::string path = platform::ContainerPaths::containerDirectory() + "/Skyvela.sqlite";
    // A store that has not been created yet is not a finding.
    if (!std::filesystem::exists(path)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        find("the store does not open: " + std::string(db ? sqlite3_errmsg(db) : "?"));
        // SQLite usually hands out a connection even when opening fails, and it must be closed
        // after its message has been read; closing a null one does nothing.
        sqlite3_close(db);
        return;
    }
    // The application may be writing at this moment, so the check waits up to 2 s for a lock
    // before it gives up.
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    std::string answer;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        // A sound database answers with the single row "ok". Otherwise there is one row per
        // problem, and they are joined into one text.
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!answer.empty()) answer += "; ";
            answer += text ? text : "";
        }
    } else {
        answer = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // Anything but "ok" is reported, including an empty answer when the query could not be
    // stepped.
    if (answer != "ok") find("the store fails its integrity check: " + answer);
}

void Monkey::visit(const std::string& screen, const std::string& profile, std::uint64_t seed) {
    screen_ = screen;
    // The generator starts afresh for each screen, so a visit draws the same numbers whatever was
    // visited before it. The first line of the trail records the seed.
    random_.seed(seed);
    trail_.clear();
    note("open " + screen + " on " + shape() + " (round " + std::to_string(round_) + ", screen seed " + std::to_string(seed) + ")");
    ++summary_.screensVisited;
    bool opened = false;
    const auto start = std::chrono::steady_clock::now();
    try {
        // A throw leaves opened false, so the exception and the failure to open are filed as two
        // findings.
        opened = skyvela::openByName(*app_, screen);
    } catch (const std::exception& e) {
        find(std::string("an exception while opening: ") + e.what());
    }
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (took > options_.waitLimit) find("opening took " + std::to_string(took) + " s");
    // The visit goes on even so: the random actions then run on whatever is shown, usually the
    // menu.
    if (!opened) {
        // Why, for whoever reads the finding: what the application had to open it with.
        std::string why;
        if (!app_->navigationController()) why = "the application has no navigation stack";
        else if (!app_->menu()) why = "the application has no menu";
        else if (app_->menu()->tileIdentifiers().empty()) why = "the menu has no tiles";
        else if (std::find(tiles_.begin(), tiles_.end(), screen) != tiles_.end()) why = "the menu has no tile of that name now";
        else why = "no screen has that name";
        find("it does not open (" + why + ")");
    }
    advance(1);
    // The screen as opened: what the random input reaches from it must lead back to it.
    const Depth base = depth();
    for (int i = 0; i < options_.actionsPerScreen && host_; ++i) act();
    checkStore();
    note("back to " + screen);
    // A screen that cannot be left would spoil the visits after it, so the application is started
    // anew with the same profile.
    if (!backTo(base, true)) return startApplication(profile_);
    // Then to the menu. A menu tile is the user's own way in, so its way back is the user's too; a
    // screen opened by its class name comes without what normally presents it (whose delegate its
    // Cancel or Done answers to), so a screen that cannot be left then is only told.
    note("back to the menu");
    const bool tile = std::find(tiles_.begin(), tiles_.end(), screen) != tiles_.end();
    // The base is the menu alone: nothing presented and one screen on the stack. The tile flag
    // also decides whether a failure is filed as a finding or merely counted.
    if (!backTo({0, 1}, tile)) {
        if (!tile) ++summary_.openedOnlyByName;
        startApplication(profile_);
    }
}

Summary Monkey::run() {
    const skyvela::OpenableNames names = skyvela::openableNames();
    tiles_ = names.tiles;
    std::vector<std::string> all = names.tiles;
    all.insert(all.end(), names.screens.begin(), names.screens.end());
    const auto chosen = [&](const std::string& n) {
        return options_.only.empty() || std::find(options_.only.begin(), options_.only.end(), n) != options_.only.end();
    };
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    const std::size_t shapes = options_.profiles.size();
    // The loop has no end condition of its own; it is left at the bottom, after one round without
    // a time limit or once the time is up.
    for (int round = options_.firstRound;; ++round) {
        for (std::size_t p = 0; p < shapes; ++p) {
            const std::string& profile = options_.profiles[p];
            std::vector<std::string> screens;
            // (The shape of a screen in the short pass is that of its place among all the names,
            // whichever are visited, so that one screen can be visited again alone.)
            for (std::size_t i = 0; i < all.size(); ++i)
                if (chosen(all[i]) && (options_.seconds > 0 || i % shapes == p)) screens.push_back(all[i]);
            // In the short pass a screen belongs to one profile only: with three profiles, index 7
            // goes to the second, as 7 % 3 = 1. A profile left with no screens is not started at
            // all.
            if (screens.empty()) continue;
            // Later rounds take the screens in another order, from another state.
            if (round > 0) std::shuffle(screens.begin(), screens.end(), std::mt19937_64(hashOf(profile, options_.seed + round)));
            // The shapes take the light and the dark appearance by turns, the other way round
            // at each round.
            dark_ = (round + static_cast<int>(p)) % 2 == 1;
            round_ = round;
            startApplication(profile);
            for (const auto& screen : screens) {
                // A visit can end without a host if a restart failed. One more start is tried, and
                // if that fails too the rest of this profile is skipped.
                if (!host_) startApplication(profile);
                if (!host_) break;
                // The seed is made from the names and the round, not from the position in the
                // list, so the shuffled order does not change what is done on a screen.
                visit(screen, profile, hashOf(screen + "@" + profile + "#" + std::to_string(round), options_.seed));
                if (options_.seconds > 0 && elapsed() > options_.seconds) break;
            }
            // The limit is tested between visits, never during one, so a run can last one visit
            // longer than asked.
            if (options_.seconds > 0 && elapsed() > options_.seconds) break;
        }
        if (options_.seconds <= 0 || elapsed() > options_.seconds) break;
    }
    // The application is closed before the summary is copied, so that findings from the closing
    // are in it.
    stopApplication();
    return summary_;
}

}  // namespace monkey
