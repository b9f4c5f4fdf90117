// Round map buttons: the toggle before the actions, taps that leave the button, the disabled
// look and taps, the spinner's life, the delegate, and the more button's cross.
#include "core/geo/ColorConstants.h"
#include "map/buttons/MapButton.h"
#include "platform/ui/TestWindow.h"
#include "ui/UIColor.h"

using namespace skyvela;

namespace {
struct Watcher : MapButtonDelegate {
    int deactivated = 0;
    void mapButtonDidDeactivate(MapButton&) override { ++deactivated; }
};

struct ButtonScene {
    ButtonScene() : w(platform::DeviceProfile::phonePortrait()) {
        host = platform::View::create({0, 0, 390, 844});
        w.show(host);
        button = MapButton::initWithImage("mapButtonLayers");
        button->setFrame({100, 100, 40, 40});
        host->addSubview(button);
        button->addAction(platform::ControlEvents::TouchUpInside | platform::ControlEvents::TouchUpOutside,
                          [this](platform::Control&) { seen.push_back(button->isActive()); });
    }
    platform::TestWindow w;
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapButton> button;
    std::vector<bool> seen;
};
}  // namespace

TEST(MapButtons, TapTogglesBeforeActionsAndLeavingDoesNot) {
    ButtonScene s;
    EXPECT_EQ(s.button->cornerRadius(), 20);
    s.w.tap({120, 120});
    s.w.runFor(0.4);
    ASSERT_EQ(s.seen, std::vector<bool>{true});
    EXPECT_EQ(s.button->backgroundColor(), uiColor(ColorConstants::skyvelaRed()));
    // Down inside, up outside: no toggle, the active look kept.
    s.w.touchDown({120, 120});
    s.w.touchUp({300, 300});
    s.w.runFor(0.4);
    EXPECT_TRUE(s.button->isActive());
    EXPECT_EQ(s.button->backgroundColor(), uiColor(ColorConstants::skyvelaRed()));
    s.w.tap({120, 120});
    s.w.runFor(0.4);
    EXPECT_FALSE(s.button->isActive());
    EXPECT_EQ(s.button->borderColor(), s.button->defaultColor());
}

TEST(MapButtons, DisabledTapsStillSendAndKeepTheState) {
    ButtonScene s;
    s.button->setIsDisabled(true);
    EXPECT_EQ(s.button->borderColor(), platform::Color(189 / 255.0, 189 / 255.0, 189 / 255.0, 1));
    s.w.tap({120, 120});
    s.w.runFor(0.4);
    EXPECT_EQ(s.seen, std::vector<bool>{false});
    EXPECT_FALSE(s.button->isActive());
    s.button->setIsDisabled(false);
    s.button->setIsSecondary(true);
    EXPECT_EQ(s.button->borderColor(), platform::Color::whiteColor());
}

TEST(MapButtons, SpinnerAndDelegate) {
    ButtonScene s;
    auto watcher = std::make_shared<Watcher>();
    s.button->setDelegate(watcher);
    s.button->deactivate();  // inactive: nothing, nobody told
    EXPECT_EQ(watcher->deactivated, 0);
    s.button->activate();
    s.button->showSpinner(true);
    EXPECT_TRUE(s.button->isShowingSpinner());
    EXPECT_TRUE(s.button->imageView().isHidden());
    s.button->toggleState();  // off: the spinner goes; the delegate is not told
    EXPECT_FALSE(s.button->isShowingSpinner());
    EXPECT_FALSE(s.button->imageView().isHidden());
    EXPECT_EQ(watcher->deactivated, 0);
    s.button->toggleState();  // on again: no spinner
    EXPECT_FALSE(s.button->isShowingSpinner());
    s.button->deactivate();
    EXPECT_EQ(watcher->deactivated, 1);
}

TEST(MapButtons, MoreButtonCrossSizedOnce) {
    auto more = MapMoreButton::create();
    more->setFrame({0, 0, 40, 40});
    EXPECT_EQ(more->cross().frame().size.width, 40);
    EXPECT_EQ(more->cross().crossWidth(), 5);  // bars of 10 points
    more->setFrame({0, 0, 60, 60});
    EXPECT_EQ(more->cross().frame().size.width, 40);
    auto layers = MapLayersButton::create();
    EXPECT_FALSE(layers->dismissesBarOnTap());
    EXPECT_EQ(layers->backgroundColor(), platform::Color::whiteColor());
    layers->setActiveState();
    EXPECT_EQ(layers->backgroundColor(), platform::Color::whiteColor());
}

TEST(Buttons, IconSizedEvenWhenLaidOutDuringItsPulse) {
    // The floating copy of a tool is first laid out while its icon pulses (a scale transform).
    auto b = MapButton::initWithImage("mapButtonMapType");
    b->imageView().setTransform(platform::AffineTransform::scale(0.5, 0.5));
    b->setFrame({0, 0, 40, 40});
    b->layoutIfNeeded();
    b->imageView().setTransform({});
    EXPECT_EQ(b->imageView().bounds().size, b->imageView().image()->size());
    EXPECT_EQ(b->imageView().center(), (platform::Point{20, 20}));
}

// Every map button the map screens and the planner build has its picture, and so has the
// floating pin of a red-pin reposition: a missing picture is an invisible button.
TEST(MapButtons, EveryButtonPictureShips) {
    for (const char* name : {"mapButtonGps", "mapButtonPin", "mapButtonUndo", "mapButtonRedo", "mapButtonExpand",
                             "mapButtonSwapPins", "mapButtonExpandLines", "mapButtonCurrentLocation", "mapButtonMapType",
                             "mapButtonCompass", "mapButtonLayers", "mapButtonLock", "mapButtonUnlock", "repositionPin"}) {
        auto image = platform::Image::named(name);
        ASSERT_TRUE(image) << name;
        EXPECT_GT(image->size().width, 0) << name;
        auto button = MapButton::initWithImage(name);
        EXPECT_TRUE(button->imageView().image()) << name;
    }
}
