// The sweep's checks on small view trees: each fault it looks for is found where it is, and not
// where it is not; findings merge and meet the list of faults still to mend as they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Sweep.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

using namespace skyvela::sweep;
using platform::Color;
using platform::Rect;

namespace {

std::shared_ptr<platform::Label> label(const std::string& text, Rect frame, double size = 17) {
    auto l = platform::Label::create(text, frame);
    l->setFont(platform::Font::systemFont(size));
    l->setTextColor(Color::whiteColor());
    return l;
}

std::shared_ptr<platform::Button> button(Rect frame) {
    auto b = platform::Button::create(platform::ButtonType::System);
    b->setFrame(frame);
    b->addAction(platform::ControlEvents::TouchUpInside, [](platform::Control&) {});
    return b;
}

// A white text on a plate of `plate`, turned by 30 degrees over a white ground: the corners of
// its upright box lie on the ground, its own box on the plate.
std::shared_ptr<platform::View> turnedOnPlate(const Color& plate) {
    auto ground = platform::View::create({20, 100, 400, 300});
    ground->setBackgroundColor(Color::whiteColor());
    auto box = platform::View::create({100, 130, 160, 24});
    box->setBackgroundColor(plate);
    box->addSubview(label("Golden hour 12 m", {4, 0, 156, 24}, 14));
    box->setTransform(platform::AffineTransform::rotation(M_PI / 6));
    ground->addSubview(box);
    return ground;
}

// A dark screen holding `views`, on `profile`.
std::vector<Finding> findingsOf(const platform::DeviceProfile& profile,
                                const std::function<void(platform::View& root)>& build) {
    platform::TestWindow window(profile);
    auto screen = platform::ViewController::create();
    screen->view()->setBackgroundColor(Color::rgb(30, 30, 30));
    build(*screen->view());
    window.show(screen);
    return checkWindow(window.window(), window.profile(), State{"Fixture", profile.name, "light", "place"});
}

std::vector<std::string> checksOf(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings) out.push_back(f.check);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// A tablet without a status bar, so that only the fixture's own faults show.
platform::DeviceProfile plainTablet() {
    platform::DeviceProfile p = platform::DeviceProfile::tabletPortrait();
    p.portraitStatusBar = 0;
    p.portraitSafeArea = {};
    return p;
}

struct Case {
    const char* name;
    std::function<void(platform::View&)> build;
    std::vector<std::string> checks;  // what is found, and nothing else
    platform::DeviceProfile profile = plainTablet();
};

}  // namespace

TEST(SweepChecks, FindEachFaultWhereItIsAndNothingElse) {
    const std::vector<Case> cases = {
        {"a label that fits and a large button",
         [](platform::View& root) {
             root.addSubview(label("Sunrise", {20, 100, 200, 30}));
             root.addSubview(button({20, 200, 44, 44}));
         },
         {}},
        {"a label too narrow for its text",
         [](platform::View& root) { root.addSubview(label("Astronomical twilight", {20, 100, 60, 30})); },
         {"text-cut"}},
        {"a label too narrow where the screen asks for an ellipsis",
         [](platform::View& root) {
             auto l = label("Astronomical twilight", {20, 100, 60, 30});
             l->setTruncationExpected(true);
             root.addSubview(l);
         },
         {}},
        {"a label lower than its text",
         [](platform::View& root) { root.addSubview(label("Moon", {20, 100, 200, 8}, 30)); },
         {"glyphs-cut"}},
        {"a word broken across lines",
         [](platform::View& root) {
             auto l = label("Photographers", {20, 100, 50, 80});
             l->setNumberOfLines(0);
             l->setLineBreakMode(platform::LineBreakMode::WordWrap);
             root.addSubview(l);
         },
         {"word-broken"}},
        {"two buttons over each other",
         [](platform::View& root) {
             root.addSubview(button({20, 100, 60, 44}));
             root.addSubview(button({50, 110, 60, 44}));
         },
         {"overlap"}},
        {"a button smaller than a finger",
         [](platform::View& root) { root.addSubview(button({20, 100, 20, 20})); },
         {"small-target"}},
        {"grey text on grey",
         [](platform::View& root) {
             auto l = label("Golden hour", {20, 100, 200, 30});
             l->setTextColor(Color::rgb(110, 110, 110));
             root.addSubview(l);
         },
         {"contrast"}},
        {"grey text on grey in a disabled label",
         [](platform::View& root) {
             auto l = label("Golden hour", {20, 100, 200, 30});
             l->setTextColor(Color::rgb(110, 110, 110));
             l->setEnabled(false);
             root.addSubview(l);
         },
         {}},
        {"a text turned askew on a dark plate of its own, over a light ground",
         [](platform::View& root) { root.addSubview(turnedOnPlate(Color::rgb(40, 40, 40))); },
         {}},
        {"a text turned askew on a plate as light as it",
         [](platform::View& root) { root.addSubview(turnedOnPlate(Color::rgb(200, 200, 200))); },
         {"contrast"}},
        {"a button past the window's edge",
         [](platform::View& root) { root.addSubview(button({-20, 100, 60, 44})); },
         {"outside-window"}},
        {"a label and a button in the notch band",
         [](platform::View& root) {
             root.addSubview(label("Notes", {8, 100, 100, 30}));
             root.addSubview(button({8, 200, 44, 44}));
         },
         {"unsafe-area"},
         platform::DeviceProfile::phoneLandscape()},
        {"a full-bleed picture under the notch",
         [](platform::View& root) {
             auto image = platform::ImageView::create(platform::Image::named("menu_qubos_sun"));
             image->setFrame({0, 0, 844, 390});
             image->setFullBleed(true);
             root.addSubview(image);
         },
         {},
         platform::DeviceProfile::phoneLandscape()},
        {"a field cut by a box smaller than it",
         [](platform::View& root) {
             auto box = platform::View::create({20, 100, 300, 30});
             box->setClipsToBounds(true);
             auto field = platform::TextField::create({0, 0, 300, 44});
             box->addSubview(field);
             root.addSubview(box);
         },
         {"cut"}},
        {"texts over texts",
         [](platform::View& root) {
             root.addSubview(label("PERSEIDS", {20, 100, 200, 30}));
             root.addSubview(label("10:00 PM", {40, 104, 200, 30}));
         },
         {"texts-overlap"}},
        {"a text on its side",
         [](platform::View& root) {
             auto l = label("0.0 m", {20, 100, 200, 30});
             l->setTransform(platform::AffineTransform::rotation(M_PI / 2));
             root.addSubview(l);
         },
         {"turned"}},
        {"an unset value",
         [](platform::View& root) { root.addSubview(label("-32768 m", {20, 100, 200, 30})); },
         {"raw-text"}},
    };
    for (const Case& c : cases) EXPECT_EQ(checksOf(findingsOf(c.profile, c.build)), c.checks) << c.name;
}

TEST(SweepChecks, TextsThatShowAnUnsetValue) {
    struct Text {
        const char* text;
        bool raw;
    };
    for (const Text& t : std::vector<Text>{{"menu_qubos_sun", true},
                                           {"nan m", true},
                                           {"-inf", true},
                                           {"Info", false},
                                           {"-2147483648", true},
                                           {"-32768 m", true},
                                           {"Jan 1, 1970", true},
                                           {"1/1/2001", true},
                                           {"12/29/2026", false},
                                           {"-2449685958210512500 0.0 m", true},
                                           {"359,102 km", false},
                                           {"fps", false}})
        EXPECT_EQ(!rawTextReason(t.text).empty(), t.raw) << t.text;
}

TEST(SweepChecks, StatusBarDrawnDarkOnADarkScreen) {
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto screen = platform::ViewController::create();
    screen->view()->setBackgroundColor(Color::rgb(31, 31, 31));
    window.show(screen);
    platform::Application::shared().setUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    const auto findings = checkWindow(window.window(), window.profile(), State{"Fixture", "phone", "light", "place"});
    EXPECT_EQ(checksOf(findings), std::vector<std::string>{"status-bar"});
}

TEST(SweepChecks, StatesMergeAndMeetTheListOfFaultsToMend) {
    auto finding = [](const char* appearance, const char* place, const char* path) {
        return Finding{"contrast", "SunInfoViewController", "phone", appearance, place, path, "detail"};
    };
    const auto merged = mergeStates({finding("light", "place", "A"), finding("dark", "place", "A"),
                                     finding("light", "noplace", "A"), finding("dark", "noplace", "A"),
                                     finding("dark", "place", "B"), finding("dark", "place", "B")});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].key(), "contrast SunInfoViewController phone any any A");
    EXPECT_EQ(merged[1].key(), "contrast SunInfoViewController phone dark place B");

    const std::set<std::string> pending = {"contrast SunInfoViewController phone any any A",
                                           "overlap SunInfoViewController phone any any C",
                                           "overlap MoonInfoViewController phone any any D"};
    const auto comparison = comparePending(merged, pending, [](const std::string& key) {
        return key.find("SunInfoViewController") != std::string::npos;
    });
    ASSERT_EQ(comparison.unlisted.size(), 1u);
    EXPECT_EQ(comparison.unlisted[0].path, "B");
    EXPECT_EQ(comparison.gone, std::vector<std::string>{"overlap SunInfoViewController phone any any C"});
}
