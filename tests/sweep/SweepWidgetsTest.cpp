// The sweep over the widgets and the Today panels: each widget kind in each of its families (its
// timeline's first entry and its placeholder) and each panel compact and expanded, light and dark,
// with a place and without, drawn from their view trees in a window of their own size and checked
// as the screens are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "Sweep.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "extensions/today/TodayPanelCommand.h"
#include "extensions/widget/WidgetKinds.h"
#include "extensions/widget/WidgetViews.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"
#include "platform/widgets/WidgetView.h"

using namespace skyvela;
using namespace skyvela::sweep;

namespace {

constexpr double kWidgetInstant = 1798570800.0 - platform::Date::kUnixToReference;  // as the screens' sweep

// A window of the widget's or the panel's own size: no bars, no notch.
platform::DeviceProfile shapeOf(const std::string& name, platform::Size size) {
    platform::DeviceProfile p = platform::DeviceProfile::phonePortrait();
    p.name = name;
    p.portraitSize = size;
    p.scale = 2;
    p.portraitSafeArea = {};
    p.landscapeSafeArea = {};
    p.portraitStatusBar = 0;
    p.landscapeStatusBar = 0;
    return p;
}

void placeState(bool place) {
    const std::string path = platform::FixedLocationSource::defaultPath();
    std::error_code ec;
    if (place)
        std::ofstream(path) << R"({"latitude": 46.0207, "longitude": 7.7491, "altitude": 1608})";
    else
        std::filesystem::remove(path, ec);
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create(path));
}

std::vector<Finding> checkRoot(const std::shared_ptr<platform::View>& root, platform::Size size, const State& state) {
    platform::TestWindow window(shapeOf(state.profile, size));
    root->setFrame({0, 0, size.width, size.height});
    window.show(root);
    return checkWindow(window.window(), window.profile(), state);
}

void expectListed(const std::vector<Finding>& found, const std::string& profile) {
    std::vector<Finding> faults;
    for (const Finding& f : mergeStates(found))
        if (exceptionFor(f).empty()) faults.push_back(f);
    if (const char* report = std::getenv("SKYVELA_SWEEP_REPORT"); report && *report) {
        std::filesystem::create_directories(report);
        std::ofstream out(std::filesystem::path(report) / (profile + ".txt"));
        for (const Finding& f : faults) out << f.describe() << "\n" << "  key: " << f.key() << "\n";
    }
    auto covers = [&](const std::string& key) {
        std::stringstream in(key);
        std::string check, screen, profileOf;
        in >> check >> screen >> profileOf;
        return profileOf == profile;
    };
    const PendingComparison comparison = comparePending(faults, readPending(pendingListPath()), covers);
    std::ostringstream unlisted, gone;
    for (const Finding& f : comparison.unlisted) unlisted << "  " << f.describe() << "\n    key: " << f.key() << "\n";
    for (const std::string& key : comparison.gone) gone << "  " << key << "\n";
    EXPECT_TRUE(comparison.unlisted.empty()) << comparison.unlisted.size() << " fault(s) of the " << profile
                                             << "s that pending.txt does not list:\n"
                                             << unlisted.str();
    EXPECT_TRUE(comparison.gone.empty()) << comparison.gone.size() << " fault(s) listed in pending.txt that no longer show:\n"
                                         << gone.str();
    std::cout << "sweep " << profile << "s: " << faults.size() << " finding(s)\n";
}

class Extensions : public ::testing::Test {
protected:
    void SetUp() override { platform::Date::setFixedNow(platform::Date(kWidgetInstant)); }
    void TearDown() override {
        platform::Date::setFixedNow(std::nullopt);
        platform::LocationSource::setCurrent(nullptr);
    }
};

}  // namespace

TEST_F(Extensions, EveryWidgetShowsNoFaultsButThoseListed) {
    std::vector<Finding> found;
    for (const bool place : {true, false}) {
        placeState(place);
        const LocationServices services = LocationServices::standard();
        for (const auto& info : widgetKinds()) {
            for (platform::WidgetFamily family : info.families) {
                auto provider = makeWidgetProvider(info.kind, services, platform::ContainerPaths::containerDirectory() + "/Skyvela.sqlite");
                std::optional<platform::Timeline<WidgetEntry>> timeline;
                WidgetConfiguration configuration;
                configuration.theme = 1;
                provider->getTimeline(configuration, family, [&](platform::Timeline<WidgetEntry> t) { timeline = std::move(t); });
                platform::RunLoop::main().runUntil([&] { return timeline.has_value(); }, 15.0);
                ASSERT_TRUE(timeline && !timeline->entries.empty()) << info.kind << " gives no timeline";
                const platform::Size size = platform::sizeForWidgetFamily(family);
                const std::string base = info.kind + "." + platform::widgetFamilyName(family);
                for (const auto& [what, entry] : {std::pair<std::string, WidgetEntry>{"", timeline->entries.front()},
                                                  std::pair<std::string, WidgetEntry>{".placeholder", provider->placeholder(family)}})
                    for (const bool dark : {false, true}) {
                        auto root = widgetEntryView(info.kind, entry, family, false);
                        if (root->overrideUserInterfaceStyle() == platform::UserInterfaceStyle::Unspecified)
                            root->setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark
                                                                     : platform::UserInterfaceStyle::Light);
                        root->layoutAsRoot(size);
                        const State state{base + what, "widget", dark ? "dark" : "light", place ? "place" : "noplace"};
                        auto more = checkRoot(root, size, state);
                        found.insert(found.end(), more.begin(), more.end());
                    }
            }
        }
    }
    expectListed(found, "widget");
}

TEST_F(Extensions, EveryTodayPanelShowsNoFaultsButThoseListed) {
    std::vector<Finding> found;
    for (const bool place : {true, false}) {
        placeState(place);
        const TodayServices services = TodayServices::standard();
        for (const char* name : {"info", "night", "events"})
            for (const auto mode : {platform::WidgetDisplayMode::compact, platform::WidgetDisplayMode::expanded})
                for (const bool dark : {false, true}) {
                    auto panel = TodayPanel::make(name, services);
                    ASSERT_TRUE(panel) << name;
                    panel->show(359, mode);
                    panel->settle();
                    auto root = todayPanelRoot(*panel, dark);
                    const std::string screen = std::string("TodayPanel.") + name +
                                               (mode == platform::WidgetDisplayMode::compact ? ".compact" : ".expanded");
                    const State state{screen, "panel", dark ? "dark" : "light", place ? "place" : "noplace"};
                    auto more = checkRoot(root, panel->size(), state);
                    found.insert(found.end(), more.begin(), more.end());
                }
    }
    expectListed(found, "panel");
}
