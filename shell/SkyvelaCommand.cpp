#include "shell/SkyvelaCommand.h"

#include <SDL.h>

#include <algorithm>
#include <thread>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>
#include <iomanip>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "platform/foundation/Bundle.h"
#include "platform/sensors/LocationSource.h"
#include "platform/sensors/MotionSource.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/SplitViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/PageShape.h"
#include "ar/ARScreenClasses.h"
#include "ar/ARViewController.h"
#include "core/geo/TimeZoneEstimator.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/SVMenuViewController.h"
#include "shell/ScreenClasses.h"
#include "shell/OpenedItems.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/SkyvelaInstanceChannel.h"

namespace skyvela {
namespace {

const char* const kProfiles[] = {"phone",           "compact",           "plus",           "tablet",
                                 "largetablet",     "phone-landscape",   "compact-landscape", "plus-landscape",
                                 "tablet-landscape", "largetablet-landscape"};

bool knownProfile(const std::string& name) {
    return std::any_of(std::begin(kProfiles), std::end(kProfiles), [&](const char* p) { return name == p; });
}

// Where a window could be shown: empty when there is a display to try, else why not.
std::string missingDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) {
        const std::string d = driver;
        if (d == "offscreen" || d == "dummy") return "SDL's video driver \"" + d + "\" shows no window";
        return {};
    }
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return {};
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

std::string displayName() {
    if (const char* d = std::getenv("WAYLAND_DISPLAY"); d && *d) return std::string("Wayland display ") + d;
    if (const char* d = std::getenv("DISPLAY"); d && *d) return std::string("X display ") + d;
    return "the display";
}

bool drawsNowhere() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string d = driver ? driver : "";
    return d == "offscreen" || d == "dummy";
}

void listNames(std::ostream& err) {
    const OpenableNames names = openableNames();
    err << "Main-menu tiles:";
    for (const auto& n : names.tiles) err << " " << n;
    err << "\nScreens:";
    for (const auto& n : names.screens) err << " " << n;
    err << "\n";
}

// The camera view on show: the screen itself, or one it hosts (the night frames host theirs).
std::shared_ptr<ARViewController> cameraViewIn(const std::shared_ptr<platform::ViewController>& screen) {
    if (!screen) return nullptr;
    if (auto ar = std::dynamic_pointer_cast<ARViewController>(screen)) return ar;
    for (const auto& child : screen->childViewControllers())
        if (auto ar = cameraViewIn(child)) return ar;
    return nullptr;
}


bool writePng(platform::Window& window, const std::string& png, const platform::DeviceProfile& profile,
              std::ostream& out, std::ostream& err) {
    window.displayPass();
    if (!platform::renderToPng(window, png, profile.scale)) {
        err << "skyvela: the screen could not be written to " << png << ".\n";
        return false;
    }
    const platform::Size size = profile.size();
    out << "skyvela: the screen (" << size.width << " x " << size.height << " points at " << profile.scale
        << "x) is in " << png << std::endl;
    return true;
}

}  // namespace

void settle(platform::Window& window) {
    platform::main_clock::runUntilIdle();
    window.displayPass();
    platform::main_clock::runFor(2);
    window.displayPass();
}

bool openByName(SkyvelaAppDelegate& app, const std::string& name) {
    auto nav = app.navigationController();
    if (!nav) return false;
    // A question over the menu (the analytics consent) stays unanswered and is asked again at
    // the next start; the screen asked for is what is shown.
    if (nav->presentedViewController()) nav->dismissViewController(false);
    platform::main_clock::runUntilIdle();
    if (app.menu() && app.menu()->openTileWithIdentifier(name)) return true;
    // A screen that a tile opens comes as the tile opens it (with the tile's title).
    if (app.menu()) {
        for (const auto& section : app.menu()->sections()) {
            const platform::PlistValue* menu = section.valueForKey("Menu");
            if (!menu || !menu->arrayValue()) continue;
            for (const auto& item : *menu->arrayValue()) {
                const platform::PlistValue* controller = item.valueForKey("Controller");
                const platform::PlistValue* title = item.valueForKey("Title");
                if (controller && title && controller->stringValue() && title->stringValue() &&
                    *controller->stringValue() == name && !item.valueForKey("Url"))
                    return app.menu()->openTileWithIdentifier(*title->stringValue());
            }
        }
    }
    auto screen = DetailViewController::controllerWithClassName(name);
    if (!screen) return false;
    // With the stores, as a bar or a tile opens it (the camera and the values come from them).
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen); detail && !detail->managedObjectContexts())
        detail->setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
    screen->view();  // loaded: a screen that names itself has done so now
    // A split view brings its own bars: it comes over the stack as the planner presents it,
    // not pushed into the stack under the stack's bar.
    if (std::dynamic_pointer_cast<platform::SplitViewController>(screen)) {
        nav->presentViewController(screen, false);
        return true;
    }
    nav->setNavigationBarHidden(false, false);
    nav->pushViewController(screen, false);
    return true;
}

namespace {

// "/dev/video" and a number: a node of the video devices, never another path.
bool isWebcamNode(const std::string& text) { return platform::WebcamCamera::isVideoNodeName(text); }

// The camera views' picture: the webcam asked for (the node named, else the stored choice
// "ar_webcam_device" when it opens, else the first that opens), or by default such a webcam (not
// for headless pictures, which stay the same from machine to machine), else the virtual sky. A
// node named that opens (or exists but may not be opened) becomes the stored choice. A webcam
// the user may not open stays chosen when asked for: its views then say so.
void chooseCamera(const SkyvelaOptions& o, std::ostream& err) {
    platform::WebcamCamera::setShared(nullptr);
    if (o.camera == "virtual" || (o.camera.empty() && o.headless)) return;
    const bool named = isWebcamNode(o.camera);
    auto webcam = named ? platform::WebcamCamera::open(platform::V4l2Kernel::system(), o.camera)
                        : platform::WebcamCamera::openPreferring(platform::V4l2Kernel::system(),
                                                                 ARViewController::webcamDevice());
    if (named && (webcam->isUsable() || webcam->isAuthorizationDenied())) ARViewController::setWebcamDevice(o.camera);
    if (webcam->isUsable()) {
        platform::WebcamCamera::setShared(std::move(webcam));
        return;
    }
    if (o.camera != "webcam" && !named) return;
    if (webcam->isAuthorizationDenied()) {
        err << "skyvela: " << webcam->problem() << "\n";
        platform::WebcamCamera::setShared(std::move(webcam));
        return;
    }
    err << "skyvela: no webcam to use (" << webcam->problem() << "); the camera views show the virtual sky.\n";
}

}  // namespace

void printSkyvelaUsage(std::ostream& out) {
    out << "usage: skyvela [--device PROFILE] [--open NAME] [--png FILE] [--headless] [--dark] [--attitude AZ,EL[,ROLL]]\n"
           "               [--camera virtual|webcam|/dev/videoN] [--date YYYY-MM-DDTHH:MM] [-- LINKS OR FILES]\n"
           "       skyvela --help | --version | --desktop-entry\n"
           "  --device PROFILE  the device's shape:";
    for (const char* p : kProfiles) out << " " << p;
    out << " (default: phone)\n"
           "  --open NAME       opens a main-menu tile (its identifier, e.g. menu_qubos_sun) or a screen\n"
           "                    by class name (e.g. AppearanceGalleryViewController); an unknown name lists\n"
           "                    the known ones\n"
           "  --png FILE        also writes what the screen shows to FILE (without a display: only that)\n"
           "  --headless        no window even when a display is available (needs --png)\n"
           "  --dark            the dark appearance\n"
           "  --attitude AZ,EL[,ROLL]  how the simulated device is held for the camera views: azimuth\n"
           "                    (magnetic, degrees from north), elevation of the camera and roll, in degrees\n"
           "  --camera virtual|webcam|/dev/videoN  the camera picture under the camera views: the virtual\n"
           "                    sky, a V4L2 webcam (the one chosen last, else the first that opens) or\n"
           "                    the webcam of that node, which becomes the choice (the setting\n"
           "                    \"ar_webcam_device\"); default: a webcam that opens, else the virtual\n"
           "                    sky; with --headless always the virtual sky\n"
           "  --date YYYY-MM-DDTHH:MM  the instant (UTC) a camera view opened by name shows\n"
           "  --list            prints what --open can open, one a line: \"tile NAME\" or \"screen NAME\"\n"
           "  --version         the version\n"
           "  --desktop-entry   makes this program the desktop's choice for skyvela: links and GPX, KML\n"
           "                    and KMZ files (a desktop entry in ~/.local/share/applications)\n"
           "  -- LINKS OR FILES skyvela: links and files (paths or file: URLs) to open; a running Skyvela\n"
           "                    of this user opens them instead of a new one\n"
           "Options also take the form --name=value.\n"
           "Keys and gestures in the window:\n"
        << platform::SdlHost::keysHelp()
        << "A fixed place for the device's position: location.json in $SKYVELA_HOME (default\n"
           "~/.local/share/skyvela), e.g. {\"latitude\": 46.02, \"longitude\": 7.75, \"altitude\": 1608}.\n";
}

bool parseSkyvelaArguments(const std::vector<std::string>& args, SkyvelaOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (name == "--") {
            o.items.insert(o.items.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        }
        if (!name.empty() && name[0] != '-') {
            o.items.push_back(name);  // a link or a file without "--" before it
            continue;
        }
        std::optional<std::string> inlineValue;
        if (name.rfind("--", 0) == 0)
            if (auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
        auto value = [&](const char* what, std::string& into) {
            if (inlineValue) {
                into = *inlineValue;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                into = args[++i];
            } else {
                error = name + " needs a value (" + what + ")";
                return false;
            }
            if (into.empty()) {
                error = name + " needs a value (" + what + ")";
                return false;
            }
            return true;
        };
        auto flag = [&](bool& into) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            into = true;
            return true;
        };
        bool ok = true;
        if (name == "--device") ok = value("a device profile", o.device);
        else if (name == "--png") ok = value("a file name", o.png);
        else if (name == "--open") ok = value("a tile identifier or a screen's class name", o.open);
        else if (name == "--headless") ok = flag(o.headless);
        else if (name == "--dark") ok = flag(o.dark);
        else if (name == "--help" || name == "-h") ok = flag(o.help);
        else if (name == "--version") ok = flag(o.version);
        else if (name == "--desktop-entry") ok = flag(o.desktopEntry);
        else if (name == "--attitude") ok = value("AZ,EL or AZ,EL,ROLL in degrees", o.attitude);
        else if (name == "--camera") ok = value("virtual or webcam", o.camera);
        else if (name == "--date") ok = value("a date as YYYY-MM-DD or YYYY-MM-DDTHH:MM", o.date);
        else if (name == "--list") ok = flag(o.list);
        else {
            error = "unknown option " + args[i];
            return false;
        }
        if (!ok) return false;
    }
    if (!knownProfile(o.device)) {
        error = "unknown device profile " + o.device;
        return false;
    }
    if (o.headless && o.png.empty()) {
        error = "--headless needs --png FILE (where the screen goes)";
        return false;
    }
    if (!o.attitude.empty() && !parseAttitude(o.attitude)) {
        error = "--attitude needs AZ,EL or AZ,EL,ROLL in degrees (elevation -90 to 90), not " + o.attitude;
        return false;
    }
    if (!o.camera.empty() && o.camera != "virtual" && o.camera != "webcam" && !isWebcamNode(o.camera)) {
        error = "--camera is virtual, webcam or a node /dev/videoN, not " + o.camera;
        return false;
    }
    if (!o.date.empty() && !parseLaunchDate(o.date)) {
        error = "--date needs YYYY-MM-DD or YYYY-MM-DDTHH:MM (UTC), not " + o.date;
        return false;
    }
    return true;
}

std::optional<std::array<double, 3>> parseAttitude(const std::string& text) {
    std::array<double, 3> v{0, 0, 0};
    std::stringstream in(text);
    std::string part;
    int n = 0;
    while (std::getline(in, part, ',')) {
        if (n >= 3) return std::nullopt;
        char* end = nullptr;
        v[n] = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !std::isfinite(v[n])) return std::nullopt;
        ++n;
    }
    if (n < 2 || v[1] < -90 || v[1] > 90) return std::nullopt;
    return v;
}

std::optional<platform::Date> parseLaunchDate(const std::string& text) {
    std::tm tm{};
    std::istringstream in(text);
    in >> std::get_time(&tm, "%Y-%m-%d");
    if (in.fail()) return std::nullopt;
    if (in.peek() == 'T' || in.peek() == ' ') {
        in.get();
        in >> std::get_time(&tm, "%H:%M");
        if (in.fail()) return std::nullopt;
        if (in.peek() == ':') {
            in.get();
            int sec = -1;
            in >> sec;
            if (in.fail() || sec < 0 || sec > 59) return std::nullopt;
            tm.tm_sec = sec;
        }
    }
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;
    const std::time_t t = timegm(&tm);
    return platform::Date(static_cast<double>(t) - 978307200.0);
}

std::string skyvelaDesktopEntryPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::filesystem::path base = data && *data == '/' ? std::filesystem::path(data)
                                                      : std::filesystem::path(home ? home : "/") / ".local" / "share";
    return (base / "applications" / "skyvela.desktop").string();
}

std::string skyvelaDesktopEntry(const std::string& executable) {
    // Exec quotes the program; inside quotes `"`, `` ` ``, `$` and `\` take a backslash, and
    // the entry's own escaping doubles every backslash once more.
    std::string quoted = "\"";
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    quoted += "\"";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Skyvela\n"
           "Comment=Plan photographs of the sun, the moon and the Milky Way\n"
           "Exec=" + quoted + " -- %U\n"
           "Terminal=false\n"
           "Categories=Graphics;Photography;\n"
           "MimeType=x-scheme-handler/skyvela;application/gpx+xml;application/vnd.google-earth.kml+xml;"
           "application/vnd.google-earth.kmz;\n";
}

std::string fileURLForPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~!$&'()*+,;=:@", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

OpenableNames openableNames() {
    registerScreenClasses();
    OpenableNames names;
    if (auto menu = SVMenuViewController::create()) names.tiles = menu->tileIdentifiers();
    names.screens = DetailViewController::registeredClassNames();
    return names;
}

int runSkyvela(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    SkyvelaOptions o;
    std::string error;
    if (!parseSkyvelaArguments(arguments, o, error)) {
        err << "skyvela: " << error << ". See skyvela --help.\n";
        return 2;
    }
    if (o.help) {
        printSkyvelaUsage(out);
        return 0;
    }
    if (o.version) {
        out << "Skyvela " << ApplicationSkyvela::appVersion() << "\n";
        return 0;
    }
    if (o.list) {
        const OpenableNames names = openableNames();
        for (const auto& n : names.tiles) out << "tile " << n << "\n";
        for (const auto& n : names.screens) out << "screen " << n << "\n";
        return 0;
    }
    if (o.desktopEntry) {
        std::error_code ec;
        const std::string executable = std::filesystem::canonical("/proc/self/exe", ec).string();
        const std::string path = skyvelaDesktopEntryPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        std::ofstream file(path, std::ios::trunc);
        file << skyvelaDesktopEntry(executable);
        if (!file.flush()) {
            err << "skyvela: " << path << " cannot be written.\n";
            return 1;
        }
        out << "skyvela: " << path << " written; run update-desktop-database on its folder if links do not open.\n";
        return 0;
    }

    // Links and files to open: what cannot be opened is said at once; the rest goes to a running
    // Skyvela of this user when there is one.
    std::vector<OpenedItem> items;
    {
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        for (const auto& argument : o.items) {
            OpenedItem item = classifyOpenedArgument(argument, cwd);
            if (item.kind == OpenedItem::Kind::Refused)
                err << "skyvela: " << argument << " is not opened: " << item.value << ".\n";
            else
                items.push_back(std::move(item));
        }
    }
    if (!items.empty() && o.png.empty() && !o.headless) {
        std::string why;
        if (SkyvelaInstanceChannel::forward(items, &why)) return 0;
        if (!why.empty()) err << "skyvela: " << why << "; this start opens the items itself.\n";
    }

    // Everything the application shows comes from its resources folder.
    const std::string resources = platform::Bundle::mainBundle().resourcePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(resources) / "Info.plist", ec)) {
        err << "skyvela: the resources folder " << resources
            << (std::filesystem::is_directory(resources, ec) ? " has no Info.plist" : " is missing")
            << " (set SKYVELA_RESOURCES to the folder that holds Info.plist, the images and the strings).\n";
        return 1;
    }
    if (const auto problem = TimeZoneEstimator::shippedMapProblem()) {
        err << "skyvela: " << *problem << ".\n";
        return 1;
    }
    // Web and help pages are measured by a program of their own before they are shown: without it
    // every page is refused, and the start says why.
    if (platform::PageShape::asideProgram().empty())
        err << "skyvela: the program that measures web pages, " << platform::PageShape::kAsideProgram
            << ", is missing beside this program; web and help pages are not shown.\n";

    // The device's position comes from the fixed place in the container, when there is one.
    auto fixed = platform::FixedLocationSource::create(platform::FixedLocationSource::defaultPath());
    platform::LocationSource::setCurrent(fixed);
    if (fixed->problem()) err << "skyvela: " << *fixed->problem() << "\n";

    // The desktop's motion sensors are a simulated device, turned by hand in the window; it is
    // also the compass, so the camera views are offered.
    auto device = platform::SimulatedMotionSource::create();
    if (const auto a = parseAttitude(o.attitude.empty() ? "0,0" : o.attitude)) device->setAttitude((*a)[0], (*a)[1], (*a)[2]);
    platform::MotionSource::setShared(device);
    ARViewController::setSensors({device->isHeadingAvailable(), device->isGyroAvailable(), device->isAccelerometerAvailable()});
    platform::SdlHost::setDeviceTurnHandler([device](double az, double el, double roll) { device->look(az, el, roll); });
    chooseCamera(o, err);
    setARLaunchDate(o.date.empty() ? std::nullopt : parseLaunchDate(o.date));

    if (!o.open.empty()) {
        const OpenableNames names = openableNames();
        const bool known = std::find(names.tiles.begin(), names.tiles.end(), o.open) != names.tiles.end() ||
                           std::find(names.screens.begin(), names.screens.end(), o.open) != names.screens.end();
        if (!known) {
            err << "skyvela: nothing is called " << o.open << ". These can be opened:\n";
            listNames(err);
            return 2;
        }
    }

    const platform::DeviceProfile profile = platform::DeviceProfile::named(o.device);
    platform::Application& app = platform::Application::shared();
    app.setUserInterfaceStyle(o.dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);

    std::unique_ptr<platform::SdlHost> host;
    if (!o.headless) {
        std::string why = missingDisplay();
        if (why.empty()) {
            platform::SdlHost::Options options;
            options.profile = profile;
            options.deferShow = true;  // shown once the menu is in place
            host = platform::SdlHost::open(options, &why);
            if (host && drawsNowhere()) {
                host.reset();
                why = std::string("SDL's video driver \"") + SDL_GetCurrentVideoDriver() + "\" shows no window";
            }
            if (!host) why = displayName() + " cannot be reached: " + why;
        }
        if (!host) {
            if (o.png.empty()) {
                err << "skyvela: no window can be shown (" << why
                    << "). To see a screen without a display: skyvela --png FILE.\n";
                return 1;
            }
            err << "skyvela: no window can be shown (" << why << "); rendering to " << o.png << " only.\n";
        }
    }

    // The window exists before start-up; the host's when there is one.
    std::shared_ptr<platform::Window> window;
    if (host) {
        window = host->windowShared();
    } else {
        platform::Screen::main().setProfile(profile);
        const platform::Size size = profile.size();
        window = platform::Window::create({0, 0, size.width, size.height});
        window->setWindowSafeAreaInsets(profile.safeAreaInsets());
        window->setKeyboardHeight(profile.keyboardHeight());
    }
    auto delegate = SkyvelaAppDelegate::create(window);
    app.setDelegate(delegate);
    app.finishLaunching();
    // A PNG shows the screen at rest; a window plays the entrance animations on the real clock.
    if (!host || !o.png.empty() || !o.open.empty()) settle(*window);

    std::weak_ptr<SkyvelaAppDelegate> weakDelegate = delegate;
    auto openItem = [weakDelegate](const OpenedItem& item) {
        if (auto d = weakDelegate.lock())
            d->applicationOpenURL(item.kind == OpenedItem::Kind::Link ? item.value : fileURLForPath(item.value));
    };
    for (const auto& item : items) openItem(item);
    if (!items.empty()) settle(*window);
    SkyvelaInstanceChannel channel;
    if (host) channel.listen(openItem);

    int status = 0;
    if (!o.open.empty()) {
        if (!openByName(*delegate, o.open)) {
            err << "skyvela: " << o.open << " could not be opened.\n";
            status = 1;
        }
        settle(*window);
        // Work a screen started off the main loop (day tables, look-ups on this machine) lands
        // within moments: give it a second of real time before the picture is taken.
        for (int i = 0; i < 10 && !o.png.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            platform::main_clock::runUntilIdle();
        }
        settle(*window);
    }
    // A camera view is pictured once its first frame is drawn (its cover goes with it).
    if (!o.png.empty() && delegate->navigationController())
        if (auto ar = cameraViewIn(delegate->navigationController()->topViewController()))
            for (int i = 0; i < 20 && ar->framesDrawn() == 0; ++i) {
                ar->drawFrameIfNeeded();
                platform::main_clock::runFor(0.05);
            }
    if (!o.png.empty() && !writePng(*window, o.png, profile, out, err)) status = 1;
    if (!host && !o.png.empty() && delegate->navigationController() &&
        delegate->navigationController()->presentedViewController() && o.open.empty())
        out << "skyvela: a question waits over the menu; it is asked again at the next start with a display\n";
    if (host && status == 0) {
        host->show();
        host->run();
    }
    app.terminate();
    app.setDelegate(nullptr);
    return status;
}

}  // namespace skyvela
