#include "extensions/today/TodayPanelCommand.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "core/geo/TimeZoneEstimator.h"
#include "extensions/today/TodayEventsView.h"
#include "extensions/today/TodayPanelController.h"
#include "extensions/today/TodayView.h"
#include "extensions/widget/CommandLineOptions.h"
#include "extensions/widget/WidgetCommand.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/Locale.h"
#include "platform/sensors/LocationSource.h"
#include "platform/widgets/FileWatch.h"
#include "platform/widgets/WidgetWindow.h"

#include <atomic>

namespace skyvela {

bool hasTodayPanelOption(const std::vector<std::string>& args) {
    for (const auto& a : args)
        if (a == "--panel" || a.rfind("--panel=", 0) == 0) return true;
    return false;
}

bool parseTodayPanelArguments(const std::vector<std::string>& args, TodayPanelOptions& o, std::string& error) {
    CommandLineOptions options(args);
    while (options.next()) {
        const std::string& name = options.name();
        const std::string& value = options.value();
        if (name == "--help") {
            o.help = true;
        } else if (name == "--dark") {
            o.dark = true;
        } else if (name == "--panel") {
            if (!options.takeValue(error, "info, night or events")) return false;
            if (value != "info" && value != "night" && value != "events") {
                error = "the panel " + value + " is not info, night or events";
                return false;
            }
            o.panel = value;
        } else if (name == "--png") {
            if (!options.takeValue(error, "a file name")) return false;
            o.png = value;
        } else if (name == "--mode") {
            if (!options.takeValue(error, "compact or expanded")) return false;
            if (value == "compact") o.mode = platform::WidgetDisplayMode::compact;
            else if (value == "expanded") o.mode = platform::WidgetDisplayMode::expanded;
            else {
                error = "the mode " + value + " is not compact or expanded";
                return false;
            }
        } else if (name == "--device") {
            if (!options.takeValue(error, "phone or tablet")) return false;
            if (value != "phone" && value != "tablet") {
                error = "the device " + value + " is not phone or tablet";
                return false;
            }
            o.device = value;
        } else if (name == "--width") {
            if (!options.takeValue(error, "a number of points from 200 to 1400")) return false;
            char* end = nullptr;
            o.width = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end || !std::isfinite(o.width) || o.width < 200 || o.width > 1400) {
                error = "the width " + value + " is not a number of points from 200 to 1400";
                return false;
            }
        } else if (name == "--now") {
            if (!options.takeValue(error, "a time such as 2026-06-16T21:40Z")) return false;
            o.now = parseWidgetDate(value);
            if (!o.now) {
                error = "the time " + value + " is not YYYY-MM-DDTHH:MM[:SS] with Z or an offset";
                return false;
            }
        } else {
            error = "there is no panel option " + name;
            return false;
        }
    }
    return true;
}

std::unique_ptr<TodayPanel> TodayPanel::make(const std::string& name, const TodayServices& services) {
    auto panel = std::make_unique<TodayPanel>();
    if (name == "info") {
        auto c = TodayViewController::create(services);
        panel->providing_ = c.get();
        panel->controller_ = c;
    } else if (name == "night") {
        auto c = TodayNightViewController::create(services);
        panel->providing_ = c.get();
        panel->controller_ = c;
    } else if (name == "events") {
        auto c = TodayEventsViewController::create(services);
        panel->providing_ = c.get();
        panel->controller_ = c;
    } else {
        return nullptr;
    }
    return panel;
}

void TodayPanel::show(double width, platform::WidgetDisplayMode mode) {
    width_ = width;
    auto view = controller_->view();  // loads the view; the controller sets itself up
    view->setFrame({0, 0, width, 2000});
    platform::WidgetProviding& p = *providing_;
    mode_ = p.extensionContext().widgetLargestAvailableDisplayMode() == platform::WidgetDisplayMode::compact
                ? platform::WidgetDisplayMode::compact
                : mode;
    controller_->viewWillAppear(false);
    controller_->viewDidAppear(false);
    const platform::Size maximum{width, mode_ == platform::WidgetDisplayMode::compact ? platform::kCompactPanelHeight : 2000};
    p.widgetActiveDisplayModeDidChange(mode_, maximum);
    p.widgetPerformUpdateWithCompletionHandler(nullptr);
    platform::RunLoop::main().runUntilIdle();
}

void TodayPanel::reappear() {
    controller_->viewWillDisappear(false);
    controller_->viewDidDisappear(false);
    controller_->viewWillAppear(false);
    controller_->viewDidAppear(false);
    providing_->widgetPerformUpdateWithCompletionHandler(nullptr);
    platform::RunLoop::main().runUntilIdle();
}

platform::Size TodayPanel::size() const {
    double h = controller_->preferredContentSize().height;
    if (h <= 0) h = platform::kCompactPanelHeight;
    if (mode_ == platform::WidgetDisplayMode::compact) h = std::min(h, platform::kCompactPanelHeight);
    return {width_, std::ceil(h)};
}

void TodayPanel::settle() {
    platform::RunLoop::main().runUntilIdle();
    const platform::Size s = size();
    controller_->view()->setFrame({0, 0, s.width, s.height});
    controller_->view()->layoutIfNeeded();
    if (auto info = std::dynamic_pointer_cast<TodayViewController>(controller_))
        info->todayView()->moonPhaseImage()->updateMoonImage();
}

std::shared_ptr<platform::View> todayPanelRoot(TodayPanel& panel, bool dark) {
    panel.settle();
    const platform::Size s = panel.size();
    auto root = platform::View::create({0, 0, s.width, s.height});
    root->setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
    // The Today view's frosted backdrop.
    root->setBackgroundColor(dark ? platform::Color::rgb(44, 44, 48) : platform::Color::rgb(236, 238, 242));
    auto view = panel.controller()->view();
    view->removeFromSuperview();
    root->addSubview(view);
    view->setFrame({0, 0, s.width, s.height});
    root->layoutIfNeeded();
    return root;
}

namespace {

bool missingDisplay() {
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) {
        const std::string s = d;
        if (s == "dummy" || s == "offscreen") return true;
    }
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(w && *w);
}

// The panel on the desktop. It asks for an update at show and every 60 s; at local midnight, after
// a resume or a change of the clock or zone it disappears and appears again (the day is computed
// anew); the events panel is made anew when the app's plans change and at midnight.
int runTodayPanelWindow(const TodayPanelOptions& o, std::ostream& err) {
    if (missingDisplay()) {
        err << "skyvela-widget: no window can be shown (no display). To draw the panel without one: "
               "skyvela-widget --panel "
            << o.panel << " --png FILE.\n";
        return 1;
    }
    const TodayServices services = TodayServices::standard();
    std::unique_ptr<TodayPanel> panel;
    platform::WidgetDisplayMode mode = o.mode;
    auto opener = [](const std::string& link) { openSkyvelaLink(link); };
    auto makePanel = [&] {
        panel = TodayPanel::make(o.panel, services);
        panel->providing().extensionContext().setOpener(opener);
        panel->show(o.width, mode);
    };
    makePanel();
    platform::WidgetWindow::Options wo;
    wo.size = panel->size();
    wo.dark = o.dark;
    wo.title = "Skyvela " + o.panel;
    std::string why;
    auto window = platform::WidgetWindow::open(wo, &why);
    if (!window) {
        err << "skyvela-widget: no window can be shown (" << why << ").\n";
        return 1;
    }
    auto redraw = [&] { window->setView(todayPanelRoot(*panel, o.dark), panel->size()); };
    redraw();
    platform::RunLoop::main().setWakeHandler([] { platform::WidgetWindow::wake(); });
    std::atomic<bool> zoneChanged{false}, plansChanged{false}, placeChanged{false};
    const std::string counter = platform::ContainerPaths::containerDirectory() + "/Widgets/PlansWidget.reloads";
    const std::string place = platform::FixedLocationSource::defaultPath();
    platform::FileWatch watch([&](const std::string& path) {
        if (path == counter) plansChanged = true;
        else if (path == place) placeChanged = true;
        else zoneChanged = true;
        platform::WidgetWindow::wake();
    });
    watch.add(counter);
    watch.add(place);
    watch.add("/etc/localtime");
    watch.add("/etc/timezone");
    watch.start();
    auto dayOf = [](platform::Date d) {
        platform::Calendar calendar(platform::TimeZone::systemTimeZone(), platform::Locale::currentLocale());
        return calendar.startOfDayForDate(d).timeIntervalSince1970();
    };
    platform::Date lastWake = platform::Date::now(), lastUpdate = lastWake;
    double day = dayOf(lastWake);
    window->setToggleHandler([&] {
        mode = mode == platform::WidgetDisplayMode::compact ? platform::WidgetDisplayMode::expanded
                                                            : platform::WidgetDisplayMode::compact;
        panel->show(o.width, mode);
        redraw();
    });
    window->run(
        [&] {
            double s = 60.0 - platform::Date::now().timeIntervalSinceDate(lastUpdate);
            if (auto work = platform::RunLoop::main().secondsUntilNextWork()) s = std::min(s, *work);
            return std::max(0.0, std::min(s, 60.0));
        },
        [&] {
            platform::RunLoop::main().runUntilIdle();
            const platform::Date now = platform::Date::now();
            const double gap = now.timeIntervalSinceDate(lastWake);
            lastWake = now;
            const bool newDay = dayOf(now) != day;
            day = dayOf(now);
            // A sleep much longer than asked for, or the clock gone back: a resume or a clock change.
            const bool jumped = gap > 90 || gap < -1;
            auto follower = std::dynamic_pointer_cast<TodayLocationPanelController>(panel->controller());
            if (plansChanged.exchange(false) && o.panel == "events") {
                makePanel();
            } else if (placeChanged.exchange(false) && follower && follower->locationManager()) {
                // location.json is the device's position: a new one is a new fix, none is services off.
                if (auto fix = follower->locationManager()->location()) follower->locationManagerDidUpdateLocations({*fix});
                else follower->locationManagerDidChangeAuthorizationStatus(platform::AuthorizationStatus::Denied);
            } else if (newDay || jumped || zoneChanged.exchange(false)) {
                if (o.panel == "events") makePanel();
                else panel->reappear();
            } else if (now.timeIntervalSinceDate(lastUpdate) >= 60) {
                panel->providing().widgetPerformUpdateWithCompletionHandler(nullptr);
            } else {
                redraw();
                return;
            }
            lastUpdate = now;
            redraw();
        },
        [&](platform::Point p) {
            auto root = window->view();
            if (!root) return;
            auto hit = root->hitTest(p, nullptr);
            if (!hit) return;
            platform::Event event;
            hit->touchesBegan({}, event);
            hit->touchesEnded({}, event);
            platform::RunLoop::main().runUntilIdle();
            redraw();
        });
    return 0;
}

}  // namespace

void printTodayPanelUsage(std::ostream& out) {
    out << "usage: skyvela-widget --panel info|night|events [--png FILE] [--mode compact|expanded] [--dark]\n"
           "                      [--device phone|tablet] [--width POINTS] [--now YYYY-MM-DDTHH:MM[:SS]Z]\n\n"
           "  info     the place's light today: sunrise and sunset, the light now and its next change,\n"
           "           the golden and blue hours, the moon's rise, set and phase\n"
           "  night    tonight's window of the Milky Way's core; a click opens the planner there\n"
           "  events   the next saved plans; a click opens the plan\n";
}

int runTodayPanel(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    TodayPanelOptions o;
    std::string error;
    if (!parseTodayPanelArguments(args, o, error)) {
        err << "skyvela-widget: " << error << ". See skyvela-widget --panel info --help.\n";
        return 2;
    }
    if (o.help) {
        printTodayPanelUsage(out);
        return 0;
    }
    const std::string resources = platform::Bundle::mainBundle().resourcePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(resources) / "Info.plist", ec)) {
        err << "skyvela-widget: the resources folder " << resources << " is missing (set SKYVELA_RESOURCES).\n";
        return 1;
    }
    if (const auto problem = TimeZoneEstimator::shippedMapProblem()) {
        err << "skyvela-widget: " << *problem << ".\n";
        return 1;
    }
    if (!o.png.empty()) {
        const auto parent = std::filesystem::path(o.png).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
            err << "skyvela-widget: the folder of " << o.png << " does not exist.\n";
            return 2;
        }
    }
    if (o.now) setWidgetNow(o.now);
    platform::Screen::main().setProfile(o.device == "tablet" ? platform::DeviceProfile::tabletPortrait()
                                                             : platform::DeviceProfile::phonePortrait());
    platform::RunLoop::main().setRealTime(true);
    if (o.png.empty()) return runTodayPanelWindow(o, err);
    auto panel = TodayPanel::make(o.panel, TodayServices::standard());
    panel->show(o.width, o.mode);
    auto root = todayPanelRoot(*panel, o.dark);
    if (!platform::renderToPng(*root, o.png, platform::Screen::main().scale())) {
        err << "skyvela-widget: " << o.png << " cannot be written.\n";
        return 2;
    }
    const platform::Size s = panel->size();
    out << "skyvela-widget: the " << o.panel << " panel ("
        << (panel->mode() == platform::WidgetDisplayMode::compact ? "compact" : "expanded") << ", " << s.width << " x "
        << s.height << " points) is in " << o.png << "\n";
    return 0;
}

}  // namespace skyvela
