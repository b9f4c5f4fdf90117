#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "platform/ui/Button.h"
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
