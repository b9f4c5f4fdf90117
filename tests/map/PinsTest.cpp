// Map pins over a map: image names, placing, callout room at the edges, drag threshold, the
// first 0.2 s of a drag, the drop 45 points above the finger, a point off the map.
#include <cstdlib>

#include <SDL.h>

#include "map/MapView.h"
#include "map/pins/MapPinView.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using Color = MapPinView::PinColor;

namespace {
struct Listener : MapPinViewListener {
    int started = 0, dropped = 0, taps = 0;
    platform::LocationCoordinate2D at{};
    void didStartDraggingPin(MapPinView&) override { ++started; }
    void didDropPin(MapPinView&, platform::LocationCoordinate2D c) override {
        ++dropped;
        at = c;
    }
    void didTapOnPin(MapPinView&) override { ++taps; }
};

struct PinScene {
    explicit PinScene(double width = 390) : w(platform::DeviceProfile::phonePortrait()) {
        host = platform::View::create({0, 0, width, 844});
        w.show(host);
        map = MapView::initWithFrame({0, 0, width, 844}, MapType::appleStandard);
        map->insertToView(*host);
        map->setCenterCoordinate({46, 7}, 12, false);
        pin = MapPinView::initWithLocation({46, 7}, map, Color::red, true);
        host->addSubview(pin);
        pin->refreshScreenPosition();
        pin->setTitle("Observer");
        listener = std::make_shared<Listener>();
        pin->setDelegate(listener);
    }
    platform::TestWindow w;
    std::shared_ptr<platform::View> host;
    std::shared_ptr<MapView> map;
    std::shared_ptr<MapPinView> pin;
    std::shared_ptr<Listener> listener;
};
}  // namespace

TEST(Pins, ImageNamesByColourDarkAndDrone) {
    PinScene s;
    struct Case { Color color; bool dark; const char *rest, *floating, *down1; } cases[] = {
        {Color::red, false, "pinRed", "pinFloatingRed", "pinDown1Red"},
        {Color::gray, true, "pinGray", "pinFloatingGray", "pinDown1Gray"},
        {Color::blue, true, "pinDarkBlue", "pinFloatingBlue", "pinDown1Blue"},
        {Color::yellow, false, "pinYellow", "pinFloatingYellow", "pinDown1Yellow"},
    };
    for (const auto& c : cases) {
        auto pin = MapPinView::initWithLocation({46, 7}, s.map, c.color, true);
        pin->showDarkVersion(c.dark);
        EXPECT_EQ(pin->normalPinName(), c.rest);
        EXPECT_EQ(pin->floatingPinName(), c.floating);
        EXPECT_EQ(pin->downName(1), c.down1);
        EXPECT_TRUE(pin->imageView().image()) << c.rest;
    }
    // Drone: the drone image centred on the coordinate; the others kept; no drag.
    const platform::Point p = s.map->convertCoordinateToPointToView({46, 7}, s.host.get());
    s.pin->setInDroneMode(true);
    EXPECT_EQ(s.pin->normalPinName(), "pinDrone");
    EXPECT_EQ(s.pin->floatingPinName(), "pinFloatingRed");
    EXPECT_NEAR(s.pin->frame().origin.y + s.pin->imageView().image()->size().height / 2, p.y, 1e-6);
    s.pin->longPressed(platform::GestureState::Began, p);
    EXPECT_EQ(s.listener->started, 0);
}

TEST(Pins, RestingImageEndsFourPointsBelowTheCoordinate) {
    PinScene s;
    const platform::Point p = s.map->convertCoordinateToPointToView({46, 7}, s.host.get());
    EXPECT_NEAR(s.pin->frame().origin.x, p.x - 20, 1e-6);
    EXPECT_NEAR(s.pin->frame().origin.y, p.y - 50 + 4, 1e-6);
}

// A pin whose point leaves the map shows nothing of itself at the edge and comes back with its
// point; hidden by its owner, it stays hidden whichever way the map moves.
TEST(Pins, APointOffTheMapHidesThePin) {
    PinScene s;
    const auto at = [&](platform::Point p) { return s.map->convertPointToCoordinateFromMapView(p, *s.map); };
    struct Case { platform::Point point; bool ownerHides, shown; } cases[] = {
        {{195, 400}, false, true},
        {{195, 844 + 2}, false, false},  // just past the lower edge: only the head would show
        {{195, 843}, false, true},
        {{-3, 400}, false, false},
        {{390 + 3, 400}, false, false},
        {{195, -30}, false, false},
        {{195, 400}, true, false},
        {{195, 900}, false, false},  // the owner shows it again while its point is off the map
        {{195, 400}, false, true},
    };
    for (const Case& c : cases) {
        s.pin->setHidden(c.ownerHides);
        s.pin->setLocation(at(c.point));
        EXPECT_EQ(!s.pin->isHidden(), c.shown) << c.point.x << "," << c.point.y;
    }
}

TEST(Pins, CalloutWidthAndEdges) {
    struct Case { double mapWidth, pinX, width, x, arrow; } cases[] = {
        {320, 140, 268, 20 - 134, 134},  // centred over the pin
        {280, 120, 260, 20 - 130, 130},
        {390, 6, 268, -16, 36},          // near the left edge: 16 points left of the pin
    };
    for (const auto& c : cases) {
        PinScene s(c.mapWidth);
        s.pin->setFrame({c.pinX, 300, 40, 50});
        s.pin->layoutCallout();
        const auto f = s.pin->calloutView().frame();
        EXPECT_NEAR(f.size.width, c.width, 1e-9) << c.mapWidth;
        EXPECT_NEAR(f.origin.x, c.x, 1e-9) << c.mapWidth;
        EXPECT_NEAR(f.origin.y, -66, 1e-9);
        EXPECT_NEAR(s.pin->calloutView().arrowOffset(), c.arrow, 1e-9) << c.mapWidth;
    }
    // Near the right edge: the callout ends 10 points from the edge, or 16 right of the pin.
    PinScene s(390);
    s.pin->setFrame({300, 300, 40, 50});
    s.pin->layoutCallout();
    EXPECT_NEAR(s.pin->frame().origin.x + s.pin->calloutView().frame().origin.x + 268, 380, 1e-9);
    s.pin->setFrame({345, 300, 40, 50});
    s.pin->layoutCallout();
    EXPECT_NEAR(s.pin->calloutView().frame().origin.x, 40 - 268 + 16, 1e-9);
    // No title, no callout.
    s.pin->setTitle("");
    s.pin->select();
    EXPECT_TRUE(s.pin->calloutView().isHidden());
}

TEST(Pins, DragThresholdDelayAndDrop) {
    PinScene s;
    const platform::Point c = s.pin->center();
    // A short drag is no move: back at its coordinate, callout shown.
    s.pin->longPressed(platform::GestureState::Began, c);
    EXPECT_EQ(s.listener->started, 1);
    s.pin->longPressed(platform::GestureState::Changed, {c.x + 30, c.y});  // within the first 0.2 s: ignored
    EXPECT_NEAR(s.pin->center().x, c.x, 1e-9);
    s.w.runFor(0.35);
    s.pin->longPressed(platform::GestureState::Changed, {c.x + 5, c.y});  // first move: no distance yet
    s.pin->longPressed(platform::GestureState::Changed, {c.x + 10, c.y});
    s.pin->longPressed(platform::GestureState::Ended, {c.x + 10, c.y});
    EXPECT_EQ(s.listener->dropped, 0);
    EXPECT_FALSE(s.pin->isDraggingPin());
    EXPECT_NEAR(s.pin->center().x, c.x, 1e-9);
    EXPECT_TRUE(s.pin->isSelected());
    s.w.runFor(0.3);

    // A real drag drops 45 points above the finger.
    s.pin->longPressed(platform::GestureState::Began, c);
    s.w.runFor(0.35);
    s.pin->longPressed(platform::GestureState::Changed, {c.x, c.y});
    s.pin->longPressed(platform::GestureState::Changed, {c.x + 60, c.y + 20});
    s.pin->longPressed(platform::GestureState::Ended, {c.x + 60, c.y + 20});
    ASSERT_EQ(s.listener->dropped, 1);
    // The point the pin is placed at, 45 points above the finger, is the dropped coordinate.
    const auto expected = s.map->convertPointToCoordinateFromView({c.x + 60, c.y + 20 - 45}, s.host.get());
    EXPECT_NEAR(s.listener->at.latitude, expected.latitude, 1e-6);
    EXPECT_NEAR(s.listener->at.longitude, expected.longitude, 1e-6);
    // The drop's frames end on the first display frame after 0.3 s, then the callout fades in.
    s.w.runFor(0.55);
    EXPECT_FALSE(s.pin->isAnimating());
    EXPECT_EQ(s.pin->imageView().image(), platform::Image::named("pinRed"));
}

// Dragged with the mouse through the window host, the pin hides nothing under the pointer: it
// is not lifted, it moves with the pointer keeping the spot that was taken under it, and lands
// where it shows, at the point it marks; a finger's drag lifts it above the finger and drops it
// there, as on the device.
TEST(Pins, AMouseDragKeepsThePinUnderThePointer) {
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "finger");
        PinScene s;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        platform::SdlHost::Options o;
        o.profile = s.w.profile();
        o.scale = 1;
        o.showStatusBar = false;
        std::string error;
        auto host = platform::SdlHost::open(o, &error, s.w.windowShared());
        ASSERT_TRUE(host) << error;
        s.w.runUntilIdle();
        const platform::Rect image = s.pin->imageView().convertRect(s.pin->imageView().bounds(), nullptr);
        // Taken by the pin's head, a little right of its middle.
        const platform::Point grab{image.midX() + 4, image.minY() + 12};
        const platform::Point tip = s.map->convertCoordinateToPointToView(s.pin->getLocation(), nullptr);
        const platform::Point middle = s.pin->convertPoint({s.pin->bounds().midX(), s.pin->bounds().midY()}, nullptr);
        const platform::Point move{70, 45};
        const auto press = [&](Uint32 type, platform::Point p) {
            if (!mouse) {
                const platform::TouchPhase phase = type == SDL_MOUSEBUTTONDOWN ? platform::TouchPhase::Began
                                                   : type == SDL_MOUSEMOTION    ? platform::TouchPhase::Moved
                                                                                : platform::TouchPhase::Ended;
                s.w.window().sendTouch(0, phase, p);
                return;
            }
            SDL_Event e{};
            e.type = type;
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = static_cast<int>(p.x);
                e.motion.y = static_cast<int>(p.y);
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = static_cast<int>(p.x);
                e.button.y = static_cast<int>(p.y);
            }
            host->handleEvent(e);
        };
        press(SDL_MOUSEBUTTONDOWN, grab);
        s.w.runFor(0.6);  // held: the drag begins, the lift's frames run
        for (int i = 1; i <= 10; ++i) {
            press(SDL_MOUSEMOTION, grab + move * (i / 10.0));
            s.w.runFor(0.02);
            if (!mouse) continue;
            const platform::Point at = grab + move * (i / 10.0);
            const platform::Rect shown = s.pin->imageView().convertRect(s.pin->imageView().bounds(), nullptr);
            EXPECT_TRUE(shown.contains(at)) << "step " << i << ": the pin left the pointer";
        }
        press(SDL_MOUSEBUTTONUP, grab + move);
        s.w.runFor(1);
        ASSERT_EQ(s.listener->dropped, 1);
        // Where it landed: the mouse's pin marks the spot its tip was moved to, still under the
        // pointer; the finger's, the spot 45 points above where the finger put the pin's middle.
        const platform::Point mark = mouse ? tip + move : middle + move - platform::Point{0, MapPinView::kLiftHeight};
        const platform::Point landed = s.map->convertCoordinateToPointToView(s.listener->at, nullptr);
        EXPECT_NEAR(landed.x, mark.x, 1.5);
        EXPECT_NEAR(landed.y, mark.y, 1.5);
        if (mouse) {
            const platform::Rect shown = s.pin->imageView().convertRect(s.pin->imageView().bounds(), nullptr);
            EXPECT_TRUE(shown.contains(grab + move)) << "the pin landed away from the pointer";
        }
    }
}

TEST(Pins, Pictures) {
    const char* dir = std::getenv("SKYVELA_MAP_SHOTS");
    if (!dir) GTEST_SKIP() << "no SKYVELA_MAP_SHOTS";
    PinScene s;
    s.pin->setSubtitle("46.00000° N, 7.00000° E");
    auto black = MapPinView::initWithLocation({46.01, 7.02}, s.map, Color::gray, true);
    s.host->addSubview(black);
    black->refreshScreenPosition();
    s.pin->select();
    s.w.runFor(0.5);
    EXPECT_TRUE(s.w.renderToPng(std::string(dir) + "/pin_callout.png"));
    black->longPressed(platform::GestureState::Began, black->center());
    s.w.runFor(0.5);
    EXPECT_TRUE(s.w.renderToPng(std::string(dir) + "/pin_lifted.png"));
}
