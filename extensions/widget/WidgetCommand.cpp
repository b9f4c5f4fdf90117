#include "extensions/widget/WidgetCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/geo/TimeZoneEstimator.h"
#include "extensions/intents/IntentHandler.h"
#include "extensions/widget/CommandLineOptions.h"
#include "extensions/widget/WidgetKinds.h"
#include "platform/foundation/RegularFile.h"
#include "extensions/widget/WidgetShared.h"
#include "extensions/widget/WidgetViews.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf8.h"
#include "platform/sensors/LocationSource.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/ui/Renderer.h"
#include "platform/widgets/FileWatch.h"
#include "platform/widgets/Timeline.h"
#include "platform/widgets/WidgetReloadSchedule.h"
#include "platform/widgets/WidgetWindow.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/Database.h"
#include "ui/PlannerPlaceSearch.h"

namespace skyvela {
namespace {

using platform::WidgetFamily;

constexpr std::size_t kMaximumWidgetsJson = 64 * 1024;
constexpr double kMaximumWidgetCoordinate = 1e6;

std::optional<std::string> kindForName(const std::string& name) {
    if (widgetKindNamed(name)) return name;
    if (name == "sun") return std::string(kSunWidgetKind);
    if (name == "moon") return std::string(kMoonWidgetKind);
    if (name == "milkyway" || name == "milky-way") return std::string(kGalacticCenterWidgetKind);
    if (name == "skyvela") return std::string(kSkyvelaWidgetKind);
    if (name == "plans") return std::string(kPlansWidgetKind);
    return std::nullopt;
}

std::optional<int> themeForName(const std::string& t) {
    if (t == "unset" || t == "0") return 0;
    if (t == "system" || t == "1") return 1;
    if (t == "dark" || t == "2") return 2;
    if (t == "light" || t == "3") return 3;
    return std::nullopt;
}

bool familyAllowed(const std::string& kind, WidgetFamily family) {
    const WidgetKindInfo* info = widgetKindNamed(kind);
    if (!info) return false;
    for (WidgetFamily f : info->families)
        if (f == family) return true;
    return false;
}

// A location of the configuration's JSON form: the device option, or a place with its name and
// zone (an unknown zone is refused).
bool applyIntentLocation(const IntentPlacemark& placemark, WidgetConfiguration& c) {
    LocationSelectorIntent intent;
    intent.setLocation(placemark);
    if (intent.usesDeviceLocation()) {
        c.location.reset();
        return true;
    }
    if (placemark.zone) {
        auto zone = platform::TimeZone::timeZoneWithName(*placemark.zone);
        if (!zone) return false;
        c.zone = zone;
    }
    c.location = WidgetPlace{placemark.coordinate, placemark.name};
    return true;
}

std::string storePath() { return platform::ContainerPaths::containerDirectory() + "/Skyvela.sqlite"; }

// Builds one timeline and waits (real time) for its answer.
std::optional<platform::Timeline<WidgetEntry>> buildTimeline(WidgetProvider& provider, const WidgetConfiguration& c,
                                                             WidgetFamily family) {
    std::optional<platform::Timeline<WidgetEntry>> result;
    provider.getTimeline(c, family, [&](platform::Timeline<WidgetEntry> t) { result = std::move(t); });
    platform::RunLoop::main().runUntil([&] { return result.has_value(); }, 15.0);
    return result;
}

platform::WidgetViewPtr rootFor(const std::string& kind, const WidgetEntry& entry, WidgetFamily family, bool dark,
                                bool tinted) {
    auto view = widgetEntryView(kind, entry, family, tinted);
    if (view->overrideUserInterfaceStyle() == platform::UserInterfaceStyle::Unspecified)
        view->setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
    if (tinted) {
        view->setRenderingMode(platform::WidgetRenderingMode::accented);
        // The desktop's backdrop behind an accented widget, whose own container is clear.
        view->setBackgroundColor(platform::Color::rgb(30, 34, 44));
    }
    view->layoutAsRoot(platform::sizeForWidgetFamily(family));
    return view;
}

bool writeViewPng(platform::WidgetView& view, const std::string& path) { return platform::renderToPng(view, path, 2); }

std::string skyvelaProgram() {
    std::error_code ec;
    const auto self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / "skyvela";
        if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
        const auto app = self.parent_path() / "skyvela" / "skyvela";
        if (std::filesystem::is_regular_file(app, ec)) return app.string();
    }
    return "skyvela";
}

int runGallery(const WidgetOptions& o, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    std::filesystem::create_directories(o.gallery, ec);
    if (!std::filesystem::is_directory(o.gallery, ec)) {
        err << "skyvela-widget: the folder " << o.gallery << " cannot be made.\n";
        return 1;
    }
    const LocationServices services = LocationServices::standard();
    int written = 0;
    auto write = [&](const std::string& name, platform::WidgetView& view) {
        const std::string path = o.gallery + "/" + name + ".png";
        if (writeViewPng(view, path)) ++written;
        else err << "skyvela-widget: " << path << " cannot be written.\n";
    };
    for (const auto& info : widgetKinds()) {
        for (WidgetFamily family : info.families) {
            const std::string base = info.kind + "-" + platform::widgetFamilyName(family);
            auto provider = makeWidgetProvider(info.kind, services, storePath());
            WidgetConfiguration c = o.configuration;
            c.theme = 1;
            auto timeline = buildTimeline(*provider, c, family);
            if (!timeline || timeline->entries.empty()) continue;
            const WidgetEntry& entry = timeline->entries.front();
            write(base + "-light", *rootFor(info.kind, entry, family, false, false));
            write(base + "-dark", *rootFor(info.kind, entry, family, true, false));
            write(base + "-tinted", *rootFor(info.kind, entry, family, true, true));
            write(base + "-placeholder", *rootFor(info.kind, provider->placeholder(family), family, false, false));
            if (info.kind == kPlansWidgetKind) continue;
            WidgetEntry denied = entry, timeout = entry;
            if (denied.sun) denied.sun = SunLightWidgetData::denied();
            if (denied.moon) denied.moon = MoonWidgetData::denied();
            if (denied.galacticCenter) denied.galacticCenter = GalacticCenterWidgetData::denied();
            if (timeout.sun) timeout.sun->locationData = {std::nullopt, kAuthorizationWhenInUse, true, true, {}};
            if (timeout.moon) timeout.moon->locationData = {std::nullopt, kAuthorizationWhenInUse, true, true, {}};
            if (timeout.galacticCenter) timeout.galacticCenter->locationData = {std::nullopt, kAuthorizationWhenInUse, true, true, {}};
            write(base + "-denied", *rootFor(info.kind, denied, family, false, false));
            write(base + "-timeout", *rootFor(info.kind, timeout, family, true, false));
            WidgetConfiguration polar;
            polar.location = WidgetPlace{{78.2232, 15.6267}, std::string("Longyearbyen")};
            polar.zone = platform::TimeZone::timeZoneWithName("Arctic/Longyearbyen");
            auto polarProvider = makeWidgetProvider(info.kind, services, storePath());
            if (auto t = buildTimeline(*polarProvider, polar, family); t && !t->entries.empty())
                write(base + "-polar", *rootFor(info.kind, t->entries.front(), family, false, false));
        }
    }
    out << "skyvela-widget: " << written << " pictures in " << o.gallery << "\n";
    return written > 0 ? 0 : 1;
}

// The window of one widget: redraws at its timeline's reload date by the wall clock, and when
// the app's reload counter, widgets.json, location.json or the machine's zone change.
int runWindow(WidgetOptions o, WidgetProvider& provider, WidgetFamily family, std::ostream& err) {
    platform::WidgetWindow::Options wo;
    wo.size = platform::sizeForWidgetFamily(family);
    wo.dark = o.dark;
    wo.position = o.position;
    wo.title = "Skyvela " + o.kind;
    std::string why;
    auto window = platform::WidgetWindow::open(wo, &why);
    if (!window) {
        err << "skyvela-widget: no window can be shown (" << why << ").\n";
        return 1;
    }
    platform::RunLoop::main().setRealTime(true);
    platform::RunLoop::main().setWakeHandler([] { platform::WidgetWindow::wake(); });
    platform::WidgetReloadSchedule schedule;
    std::atomic<bool> changed{false};
    const std::string container = platform::ContainerPaths::containerDirectory();
    const std::string counter = container + "/Widgets/PlansWidget.reloads";
    const std::string instances = widgetsJsonPath();
    platform::FileWatch watch([&](const std::string& path) {
        if (path == counter && o.kind != kPlansWidgetKind) return;
        changed = true;
        platform::WidgetWindow::wake();
    });
    watch.add(counter);
    watch.add(platform::FixedLocationSource::defaultPath());
    if (!o.instance.empty()) watch.add(instances);
    watch.add("/etc/localtime");
    watch.add("/etc/timezone");
    watch.start();
    bool waiting = false;
    auto refresh = [&] {
        if (waiting) return;
        waiting = true;
        if (!o.instance.empty()) {
            std::string error;
            WidgetOptions again = o;
            if (readWidgetInstance(instances, o.instance, again, error)) o.configuration = again.configuration;
        }
        provider.getTimeline(o.configuration, family, [&](platform::Timeline<WidgetEntry> t) {
            waiting = false;
            if (t.entries.empty()) return;
            const platform::Date now = platform::Date::now();
            schedule.setReloadDate(platform::timelineReloadDate(t.policy, now, platform::TimeZone::systemTimeZone()));
            window->setContent(rootFor(o.kind, t.entries.front(), family, o.dark, o.tinted));
        });
    };
    refresh();
    platform::RunLoop::main().runUntil([&] { return !waiting; }, 15.0);
    window->run(
        [&] {
            double s = schedule.secondsToSleep(platform::Date::now());
            if (auto work = platform::RunLoop::main().secondsUntilNextWork()) s = std::min(s, std::max(0.0, *work));
            return s;
        },
        [&] {
            platform::RunLoop::main().runUntilIdle();
            if (changed.exchange(false) || schedule.isDue(platform::Date::now())) refresh();
        },
        [&](platform::Point p) {
            if (!window->content()) return;
            if (auto link = platform::widgetLinkAt(*window->content(), p))
                openSkyvelaLink(*link);
        });
    return 0;
}

bool missingDisplay() {
    auto set = [](const char* n) {
        const char* v = std::getenv(n);
        return v && *v;
    };
    if (const char* d = std::getenv("SDL_VIDEODRIVER"); d && *d) {
        const std::string s = d;
        return s == "dummy" || s == "offscreen";
    }
    return !set("DISPLAY") && !set("WAYLAND_DISPLAY");
}

}  // namespace

void openSkyvelaLink(const std::string& link) { platform::ProcessLauncher::shared().spawn(skyvelaProgram(), {"--", link}); }

std::string widgetsJsonPath() { return platform::ContainerPaths::containerDirectory() + "/Widgets/widgets.json"; }

int printLocationOptions(const std::optional<std::string>& term, std::ostream& out, std::ostream&) {
    auto search = PlannerPlaceSearch::create(Database::sharedInstance().staticManagedObjectContext());
    auto handler = std::make_shared<IntentHandler>(IntentHandler::searchWith(search),
                                                   IntentHandler::savedPlacesIn(storePath()));
    std::optional<INObjectCollection> answer;
    handler->provideLocationOptionsCollectionForLocationSelector(
        LocationSelectorIntent(), term,
        [&](const INObjectCollection& c, const std::optional<platform::Error>&) { answer = c; });
    platform::RunLoop::main().runUntil([&] { return answer.has_value(); }, 30.0);
    if (!answer) answer = INObjectCollection{{{"", {IntentHandler::makeDeviceLocationPlacemark()}}}};
    nlohmann::json sections = nlohmann::json::array();
    for (const auto& section : answer->sections) {
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : section.items) items.push_back(item.toJson());
        sections.push_back({{"title", section.title}, {"items", items}});
    }
    out << sections.dump(2) << "\n";
    return 0;
}

bool configureWidgetInstance(const std::string& path, const std::string& name, const WidgetOptions& o,
                             std::string& error) {
    namespace fs = std::filesystem;
    nlohmann::json all = nlohmann::json::object();
    std::error_code ec;
    if (fs::exists(path, ec) || fs::is_symlink(path, ec)) {
        // A regular file only, opened without waiting: a pipe put in its place never holds us up.
        const auto file = platform::readRegularFile(path, kMaximumWidgetsJson);
        if (!file) {
            error = path + " " + file.reason(kMaximumWidgetsJson) + "; it was left as it is";
            return false;
        }
        all = nlohmann::json::parse(file.bytes, nullptr, false);
        if (all.is_discarded() || !all.is_object()) {
            error = path + " is not a JSON object; it was left as it is";
            return false;
        }
    }
    nlohmann::json& w = all[name];
    if (!w.is_object()) w = nlohmann::json::object();
    if (o.locationGiven) {
        IntentPlacemark p = IntentHandler::makeDeviceLocationPlacemark();
        if (o.configuration.location) {
            p = IntentPlacemark::placemarkWithLocation(o.configuration.location->coordinate, o.configuration.location->name,
                                                       std::nullopt);
            if (o.configuration.zone) p.zone = o.configuration.zone->name();
        }
        w["location"] = p.toJson();
        w.erase("zone");
    }
    if (o.themeGiven) w["theme"] = o.configuration.theme;
    const std::string text = all.dump(2) + "\n";
    if (text.size() > kMaximumWidgetsJson) {
        error = "the widgets would not fit in 64 KB";
        return false;
    }
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    std::string temp = (target.parent_path() / ".widgets.json.XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = "a new " + path + " cannot be made";
        return false;
    }
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) ok = false;
        else written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        error = path + " cannot be written";
        return false;
    }
    return true;
}

std::optional<platform::Date> parseWidgetDate(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &consumed) < 5) return std::nullopt;
    std::string rest = text.substr(static_cast<std::size_t>(consumed));
    if (rest.size() >= 3 && rest[0] == ':') {
        int used = 0;
        if (std::sscanf(rest.c_str(), ":%2d%n", &s, &used) < 1) return std::nullopt;
        rest = rest.substr(static_cast<std::size_t>(used));
    }
    long offset = 0;
    if (rest == "Z" || rest.empty()) {
    } else if ((rest[0] == '+' || rest[0] == '-') && rest.size() == 6 && rest[3] == ':') {
        int oh = 0, om = 0;
        if (std::sscanf(rest.c_str() + 1, "%2d:%2d", &oh, &om) != 2) return std::nullopt;
        offset = (rest[0] == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
    } else {
        return std::nullopt;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    const time_t t = timegm(&tm);
    return platform::Date::fromTimeIntervalSince1970(static_cast<double>(t - offset));
}

bool parseWidgetLocation(const std::string& text, WidgetConfiguration& c) {
    if (text == "device") {
        c.location.reset();
        return true;
    }
    if (!text.empty() && text.front() == '{') {
        if (text.size() > kMaximumWidgetsJson) return false;
        const auto placemark = IntentPlacemark::fromJson(nlohmann::json::parse(text, nullptr, false));
        return placemark && applyIntentLocation(*placemark, c);
    }
    const auto first = text.find(',');
    if (first == std::string::npos) return false;
    const auto second = text.find(',', first + 1);
    char* end = nullptr;
    const std::string latText = text.substr(0, first);
    const std::string lonText = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    const double lat = std::strtod(latText.c_str(), &end);
    if (end == latText.c_str() || *end) return false;
    const double lon = std::strtod(lonText.c_str(), &end);
    if (end == lonText.c_str() || *end) return false;
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) return false;
    WidgetPlace place{{lat, lon}, std::nullopt};
    if (second != std::string::npos && second + 1 < text.size())
        place.name = platform::validUtf8(platform::utf8Prefix(std::string_view(text).substr(second + 1), platform::kMaxNameCharacters));
    c.location = place;
    return true;
}

bool readWidgetInstance(const std::string& path, const std::string& name, WidgetOptions& o, std::string& error) {
    // A regular file only, opened without waiting: a pipe put in its place never holds us up.
    const auto file = platform::readRegularFile(path, kMaximumWidgetsJson);
    if (!file) {
        error = path + " " + file.reason(kMaximumWidgetsJson);
        return false;
    }
    const nlohmann::json json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    auto it = json.find(name);
    if (it == json.end() || !it->is_object()) {
        error = path + " has no widget called " + name;
        return false;
    }
    const nlohmann::json& w = *it;
    // A value of the wrong kind is refused as a value out of range is: "kind": 5, "x": "left".
    using Kind = nlohmann::json::value_t;
    const struct {
        const char* key;
        const char* what;
        std::function<bool(const nlohmann::json&)> fits;
    } kinds[] = {
        {"kind", "a text", [](const nlohmann::json& v) { return v.is_string(); }},
        {"family", "a text", [](const nlohmann::json& v) { return v.is_string(); }},
        {"location", "a text or an object", [](const nlohmann::json& v) { return v.is_string() || v.is_object(); }},
        {"zone", "a text", [](const nlohmann::json& v) { return v.is_string(); }},
        {"theme", "a text or a whole number", [](const nlohmann::json& v) { return v.is_string() || v.is_number_integer(); }},
        {"x", "a number", [](const nlohmann::json& v) { return v.is_number(); }},
        {"y", "a number", [](const nlohmann::json& v) { return v.is_number(); }},
        {"dark", "true or false", [](const nlohmann::json& v) { return v.type() == Kind::boolean; }},
        {"tinted", "true or false", [](const nlohmann::json& v) { return v.type() == Kind::boolean; }},
    };
    for (const auto& k : kinds) {
        auto v = w.find(k.key);
        if (v != w.end() && !k.fits(*v)) {
            error = "the widget " + name + "'s " + k.key + " is not " + k.what + ": " + v->dump().substr(0, 80);
            return false;
        }
    }
    auto text_ = [&](const char* key) -> std::optional<std::string> {
        auto v = w.find(key);
        if (v == w.end() || !v->is_string()) return std::nullopt;
        return v->get<std::string>();
    };
    if (auto kind = text_("kind")) {
        auto k = kindForName(*kind);
        if (!k) {
            error = "the widget " + name + " has an unknown kind " + *kind;
            return false;
        }
        o.kind = *k;
    }
    if (auto family = text_("family")) {
        o.family = platform::widgetFamilyNamed(*family);
        if (!o.family) {
            error = "the widget " + name + " has an unknown family " + *family;
            return false;
        }
    }
    if (auto location = text_("location"); location && !parseWidgetLocation(*location, o.configuration)) {
        error = "the widget " + name + " has a location that is neither device nor LAT,LON[,NAME]";
        return false;
    }
    if (auto l = w.find("location"); l != w.end() && l->is_object()) {
        const auto placemark = IntentPlacemark::fromJson(*l);
        if (!placemark || !applyIntentLocation(*placemark, o.configuration)) {
            error = "the widget " + name + " has a location without a usable latitude, longitude or zone";
            return false;
        }
    }
    if (auto zone = text_("zone")) {
        o.configuration.zone = platform::TimeZone::timeZoneWithName(*zone);
        if (!o.configuration.zone) {
            error = "the widget " + name + " has an unknown time zone " + *zone;
            return false;
        }
    }
    if (auto t = w.find("theme"); t != w.end() && t->is_number_integer()) {
        const auto e = enumFromRawValue(t->get<long>());
        if (!e) {
            error = "the widget " + name + " has an unknown theme " + t->dump();
            return false;
        }
        o.configuration.theme = static_cast<int>(*e);
    }
    if (auto theme = text_("theme")) {
        auto t = themeForName(*theme);
        if (!t) {
            error = "the widget " + name + " has an unknown theme " + *theme;
            return false;
        }
        o.configuration.theme = *t;
    }
    if (auto x = w.find("x"), y = w.find("y"); x != w.end() && y != w.end() && x->is_number() && y->is_number()) {
        // A place on a screen: no screen is a million pixels wide.
        const double px = x->get<double>(), py = y->get<double>();
        if (!(std::fabs(px) <= kMaximumWidgetCoordinate) || !(std::fabs(py) <= kMaximumWidgetCoordinate)) {
            error = "the widget " + name + " is placed at " + x->dump() + "," + y->dump() + ", off any screen";
            return false;
        }
        o.position = platform::Point{px, py};
    }
    if (auto d = w.find("dark"); d != w.end() && d->is_boolean()) o.dark = d->get<bool>();
    if (auto t = w.find("tinted"); t != w.end() && t->is_boolean()) o.tinted = t->get<bool>();
    return true;
}

bool parseWidgetArguments(const std::vector<std::string>& args, WidgetOptions& o, std::string& error) {
    CommandLineOptions options(args);
    while (options.next()) {
        const std::string& name = options.name();
        const std::string& value = options.value();
        if (name == "--help") { if (!options.takeFlag(o.help, error)) return false; }
        else if (name == "--version") { if (!options.takeFlag(o.version, error)) return false; }
        else if (name == "--list") { if (!options.takeFlag(o.list, error)) return false; }
        else if (name == "--dark") { if (!options.takeFlag(o.dark, error)) return false; }
        else if (name == "--tinted") { if (!options.takeFlag(o.tinted, error)) return false; }
        else if (name == "--locations") {
            o.locations = true;
            if (auto term = options.takeOptionalValue()) o.locationsTerm = *term;
        } else if (name == "--configure") {
            if (!options.takeValue(error, "the name of a widget")) return false;
            o.configure = value;
        }
        else if (name == "--kind") {
            if (!options.takeValue(error, "a widget kind, see --list")) return false;
            auto k = kindForName(value);
            if (!k) { error = "there is no widget kind " + value + " (see --list)"; return false; }
            o.kind = *k;
        } else if (name == "--family") {
            if (!options.takeValue(error, "small, medium or large")) return false;
            o.family = platform::widgetFamilyNamed(value);
            if (!o.family) { error = "the family " + value + " is not small, medium or large"; return false; }
        } else if (name == "--location") {
            if (!options.takeValue(error, "device or LAT,LON[,NAME]")) return false;
            if (!parseWidgetLocation(value, o.configuration)) {
                error = "the location " + value + " is neither device nor LAT,LON[,NAME] within range";
                return false;
            }
            o.locationGiven = true;
        } else if (name == "--zone") {
            if (!options.takeValue(error, "a time zone such as Europe/Zurich")) return false;
            o.configuration.zone = platform::TimeZone::timeZoneWithName(value);
            if (!o.configuration.zone) { error = "there is no time zone " + value; return false; }
        } else if (name == "--theme") {
            if (!options.takeValue(error, "system, light, dark or unset")) return false;
            auto t = themeForName(value);
            if (!t) { error = "the theme " + value + " is not system, light, dark or unset"; return false; }
            o.configuration.theme = *t;
            o.themeGiven = true;
        } else if (name == "--png") {
            if (!options.takeValue(error, "a file name")) return false;
            o.png = value;
        } else if (name == "--gallery") {
            if (!options.takeValue(error, "a folder")) return false;
            o.gallery = value;
        } else if (name == "--instance") {
            if (!options.takeValue(error, "the name of a widget in widgets.json")) return false;
            o.instance = value;
        } else if (name == "--preview") {
            if (!options.takeValue(error, "placeholder or snapshot")) return false;
            if (value != "placeholder" && value != "snapshot") {
                error = "--preview is placeholder or snapshot, not " + value;
                return false;
            }
            o.preview = value;
        } else if (name == "--now") {
            if (!options.takeValue(error, "a time such as 2026-06-16T21:40Z")) return false;
            o.now = parseWidgetDate(value);
            if (!o.now) { error = "the time " + value + " is not YYYY-MM-DDTHH:MM[:SS] with Z or an offset"; return false; }
        } else {
            error = "there is no option " + name;
            return false;
        }
    }
    return true;
}

void printWidgetUsage(std::ostream& out) {
    out << "usage: skyvela-widget [--kind K] [--family F] [--location device|LAT,LON[,NAME]] [--zone ID]\n"
           "                      [--theme system|light|dark|unset] [--png FILE] [--dark] [--tinted]\n"
           "                      [--preview placeholder|snapshot] [--now YYYY-MM-DDTHH:MM[:SS]Z]\n"
           "       skyvela-widget --instance NAME [options]   (from <container>/Widgets/widgets.json)\n"
           "       skyvela-widget --locations [TERM]       (the place options, as widgets.json locations)\n"
           "       skyvela-widget --configure NAME [--location L] [--theme T]   (writes widgets.json)\n"
           "       skyvela-widget --panel info|night|events [--png FILE] [--mode compact|expanded] [--width W]\n"
           "       skyvela-widget --list | --gallery DIR | --help | --version\n\n"
           "  --kind K       SunWidget (sun), MoonWidget (moon), GalacticCenterSmallWidget (milkyway),\n"
           "                 SkyvelaWidget (skyvela), PlansWidget (plans)\n"
           "  --family F     small, medium or large (the first the kind offers when not given)\n"
           "  --location     the device's place (location.json in the container) or a place of your own\n"
           "  --zone ID      the place's time zone (else found from the place)\n"
           "  --png FILE     writes the widget to a PNG file instead of showing it\n"
           "  --dark         the dark appearance; --tinted the accented drawing\n"
           "  --preview      the placeholder or the snapshot instead of the timeline\n"
           "  --now          draws the widget for another moment\n"
           "  --list         the kinds and their families\n"
           "  --gallery DIR  every kind and family (light, dark, tinted, placeholder, denied, time-out, polar)\n\n"
           "Without --png the widget stays on the desktop in a small borderless window: drag it to move\n"
           "it, click to open what it shows in Skyvela, close it with Alt+F4.\n";
}

int runSkyvelaWidget(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    WidgetOptions o;
    std::string error;
    // An instance's values first, then the command line's.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--instance" && arguments[i + 1].rfind("--", 0) != 0) o.instance = arguments[i + 1];
    for (const auto& a : arguments)
        if (a.rfind("--instance=", 0) == 0) o.instance = a.substr(11);
    if (!o.instance.empty() && !readWidgetInstance(widgetsJsonPath(), o.instance, o, error)) {
        err << "skyvela-widget: " << error << ".\n";
        return 2;
    }
    if (!parseWidgetArguments(arguments, o, error)) {
        err << "skyvela-widget: " << error << ". See skyvela-widget --help.\n";
        return 2;
    }
    if (o.help) {
        printWidgetUsage(out);
        return 0;
    }
    if (o.version) {
        out << "skyvela-widget " << ApplicationSkyvela::appVersion() << "\n";
        return 0;
    }
    if (o.list) {
        for (const auto& k : widgetKinds()) {
            out << k.kind;
            for (WidgetFamily f : k.families) out << " " << platform::widgetFamilyName(f);
            out << "\n";
        }
        return 0;
    }
    const WidgetKindInfo* info = widgetKindNamed(o.kind);
    const WidgetFamily family = o.family.value_or(info->families.front());
    if (!familyAllowed(o.kind, family)) {
        err << "skyvela-widget: " << o.kind << " comes in";
        for (WidgetFamily f : info->families) err << " " << platform::widgetFamilyName(f);
        err << ", not " << platform::widgetFamilyName(family) << ".\n";
        return 2;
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
    if (o.now) setWidgetNow(o.now);
    if (!o.png.empty()) {
        const auto parent = std::filesystem::path(o.png).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
            err << "skyvela-widget: the folder of " << o.png << " does not exist.\n";
            return 2;
        }
    }
    platform::RunLoop::main().setRealTime(true);
    if (o.locations) return printLocationOptions(o.locationsTerm, out, err);
    if (!o.configure.empty()) {
        if (!o.locationGiven && !o.themeGiven) {
            err << "skyvela-widget: --configure " << o.configure << " needs --location or --theme.\n";
            return 2;
        }
        if (!configureWidgetInstance(widgetsJsonPath(), o.configure, o, error)) {
            err << "skyvela-widget: " << error << ".\n";
            return 1;
        }
        out << "skyvela-widget: the widget " << o.configure << " is set in " << widgetsJsonPath() << "\n";
        return 0;
    }
    if (!o.gallery.empty()) return runGallery(o, out, err);

    const LocationServices services = LocationServices::standard();
    auto provider = makeWidgetProvider(o.kind, services, storePath());
    if (o.png.empty()) {
        if (missingDisplay()) {
            const char* d = std::getenv("WAYLAND_DISPLAY");
            const char* x = std::getenv("DISPLAY");
            err << "skyvela-widget: no window can be shown ("
                << ((d && *d) ? std::string("Wayland display ") + d
                              : (x && *x) ? std::string("X display ") + x : std::string("neither DISPLAY nor WAYLAND_DISPLAY is set"))
                << "). To draw the widget without a display: skyvela-widget --png FILE.\n";
            return 1;
        }
        return runWindow(o, *provider, family, err);
    }
    WidgetEntry entry;
    if (o.preview == std::optional<std::string>("placeholder")) {
        entry = provider->placeholder(family);
    } else if (o.preview == std::optional<std::string>("snapshot")) {
        entry = provider->snapshot(o.configuration, family);
    } else {
        auto timeline = buildTimeline(*provider, o.configuration, family);
        if (!timeline || timeline->entries.empty()) {
            err << "skyvela-widget: the widget's timeline did not come.\n";
            return 1;
        }
        entry = timeline->entries.front();
    }
    auto root = rootFor(o.kind, entry, family, o.dark, o.tinted);
    if (!writeViewPng(*root, o.png)) {
        err << "skyvela-widget: " << o.png << " cannot be written.\n";
        return 2;
    }
    const platform::Size size = platform::sizeForWidgetFamily(family);
    out << "skyvela-widget: " << o.kind << " (" << platform::widgetFamilyName(family) << ", " << size.width << " x "
        << size.height << " points at 2x) is in " << o.png << "\n";
    return 0;
}

}  // namespace skyvela
