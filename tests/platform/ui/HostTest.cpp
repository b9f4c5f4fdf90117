#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include <cstdlib>

#include "platform/ui/Button.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/TextField.h"

using namespace platform;

// The window host under SDL's display-less driver: mouse and keys become touches and typing.
TEST(Host, MouseAndKeysDriveTheInterface) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    SdlHost::Options o;
    o.profile = DeviceProfile::compactPhone();
    auto host = SdlHost::open(o, &error);
    ASSERT_TRUE(host) << error;
    EXPECT_EQ(host->window().bounds().size, Size(375, 667));
    auto button = Button::create(ButtonType::System, {20, 20, 100, 40});
    button->setTitle("Tap");
    int taps = 0;
    button->addAction(ControlEvents::TouchUpInside, [&](Control&) { ++taps; });
    auto field = TextField::create({20, 100, 200, 40});
    host->window().addSubview(button);
    host->window().addSubview(field);
    host->pumpOnce();
    EXPECT_GE(host->framesDrawn(), 1);

    auto click = [&](double x, double y) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x * host->scale());
        e.button.y = static_cast<int>(y * host->scale());
        host->handleEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        host->handleEvent(e);
        host->pumpOnce();
    };
    click(50, 40);
    EXPECT_EQ(taps, 1);
    click(50, 120);
    EXPECT_TRUE(field->isFirstResponder());
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof(t.text.text), "%s", "Ok");
    host->handleEvent(t);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_BACKSPACE;
    host->handleEvent(k);
    EXPECT_EQ(field->text(), "O");
}

TEST(Host, WithoutADisplayItSaysSo) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    std::string error;
    auto host = SdlHost::open({}, &error);
    EXPECT_FALSE(host);
    EXPECT_NE(error.find("No display"), std::string::npos) << error;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

namespace {
SDL_Event keyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = key;
    k.key.keysym.mod = mod;
    return k;
}
}  // namespace

// Escape goes back (what is presented first, then the stack), Ctrl+Q ends the loop.
TEST(Host, EscapeGoesBackAndCtrlQQuits) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto host = SdlHost::open({}, &error);
    ASSERT_TRUE(host) << error;
    auto nav = NavigationController::create(ViewController::create());
    host->window().setRootViewController(nav);
    nav->pushViewController(ViewController::create(), false);
    nav->presentViewController(ViewController::create(), false);
    main_clock::runFor(1);
    host->handleEvent(keyDown(SDLK_ESCAPE));
    main_clock::runFor(1);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    host->handleEvent(keyDown(SDLK_ESCAPE));
    main_clock::runFor(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(host->goBack());  // nothing left to go back to

    // The loop ends on Ctrl+Q even with nothing else to do.
    SDL_Event quit = keyDown(SDLK_q, KMOD_CTRL);
    SDL_PushEvent(&quit);
    host->run();
    SUCCEED();
}

// Idle, the loop sleeps until the interface's next timer (at most a minute); while something
// moves it wakes at frame rate.
TEST(Host, IdleWaitFollowsTheNextTimer) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto host = SdlHost::open({}, &error);
    ASSERT_TRUE(host) << error;
    main_clock::runUntilIdle();
    const int idle = host->idleWaitMilliseconds();
    EXPECT_GT(idle, 16);
    EXPECT_LE(idle, 60100);
    int fired = 0;
    main_clock::after(&fired, 0.25, [&] { ++fired; });
    // Rounded up to whole milliseconds: the quarter second can come out a hair above 250.
    EXPECT_LE(host->idleWaitMilliseconds(), 251);
    // Not sooner than before, unless a timer an earlier case left is due first.
    EXPECT_GE(host->idleWaitMilliseconds(), std::min(idle, 200));
    main_clock::cancel(&fired);
}

// The desktop window resized by hand: the screen scales to fill it and the window keeps the
// screen's shape.
TEST(Host, ResizeKeepsThePictureFilled) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    SdlHost::Options o;
    o.profile = DeviceProfile::compactPhone();
    o.scale = 1;
    auto host = SdlHost::open(o, &error);
    ASSERT_TRUE(host) << error;
    host->fitToWindowSize(750, 2000);
    EXPECT_DOUBLE_EQ(host->scale(), 2.0);
    EXPECT_EQ(host->pointForPixel(750, 1334), Point(375, 667));
    const int frames = host->framesDrawn();
    host->fitToWindowSize(375, 667);
    EXPECT_DOUBLE_EQ(host->scale(), 1.0);
    EXPECT_GT(host->framesDrawn(), frames);

    // Ctrl+R turns the device: the window takes the landscape shape and is drawn at once.
    const int beforeTurn = host->framesDrawn();
    host->handleEvent(keyDown(SDLK_r, KMOD_CTRL));
    EXPECT_EQ(host->window().bounds().size, Size(667, 375));
    EXPECT_GT(host->framesDrawn(), beforeTurn);
}

// With the show deferred, nothing is drawn until the application's screen is in place; the first
// frame comes before the window shows.
TEST(Host, FirstFrameBeforeTheWindowShows) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    SdlHost::Options o;
    o.deferShow = true;
    auto host = SdlHost::open(o, &error);
    ASSERT_TRUE(host) << error;
    EXPECT_EQ(host->framesDrawn(), 0);
    host->window().setRootViewController(ViewController::create());
    host->show();
    EXPECT_EQ(host->framesDrawn(), 1);
    host->show();
    EXPECT_EQ(host->framesDrawn(), 1);
}
