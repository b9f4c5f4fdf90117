#include <gtest/gtest.h>

#include <algorithm>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ScrollView.h"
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

// Ctrl+Q ends the loop, even with nothing else to do.
TEST(Host, CtrlQQuits) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    auto host = SdlHost::open({}, &error);
    ASSERT_TRUE(host) << error;
    SDL_Event quit = keyDown(SDLK_q, KMOD_CTRL);
    SDL_PushEvent(&quit);
    host->run();
    SUCCEED();
}

namespace {

// A window host on SDL's display-less driver at one point a pixel, with its mouse.
struct Desk {
    explicit Desk(const DeviceProfile& profile = DeviceProfile::phonePortrait()) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SdlHost::Options o;
        o.profile = profile;
        o.scale = 1;
        o.showStatusBar = false;
        std::string error;
        host = SdlHost::open(o, &error);
        EXPECT_TRUE(host) << error;
    }
    Window& window() { return host->window(); }
    void settle() {
        for (int i = 0; i < 40; ++i) main_clock::runFor(0.05);
        host->pumpOnce();
    }
    void mouse(Uint32 type, Point p, Uint16 mod = KMOD_NONE) {
        SDL_SetModState(static_cast<SDL_Keymod>(mod));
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
        SDL_SetModState(KMOD_NONE);
    }
    void click(Point p) {
        mouse(SDL_MOUSEBUTTONDOWN, p);
        mouse(SDL_MOUSEBUTTONUP, p);
        settle();
    }
    void click(const View& v) {
        const Rect r = v.convertRect(v.bounds(), nullptr);
        click(Point{r.midX(), r.midY()});
    }
    void wheel(Point p, float notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(notches);
        e.wheel.preciseY = notches;
        e.wheel.mouseX = static_cast<Sint32>(p.x);
        e.wheel.mouseY = static_cast<Sint32>(p.y);
        host->handleEvent(e);
        settle();
    }
    void escape() {
        host->handleEvent(keyDown(SDLK_ESCAPE));
        settle();
    }
    std::unique_ptr<SdlHost> host;
};

// A screen of a presented stack or an alert: what it shows and what its controls did.
struct EscapeCase {
    const char* what;
    DeviceProfile profile;
    // Builds the screens over the root and tells the log what its controls do; answers the
    // control a tap goes to (null: the screen shows no way back).
    std::function<View*(ViewController& root, std::vector<std::string>& log)> build;
    const char* expected;  // the log and the screens after Escape
};

std::shared_ptr<ViewController> titled(const std::string& title) {
    auto vc = ViewController::create();
    vc->setTitle(title);
    return vc;
}

std::shared_ptr<BarButtonItem> logged(BarButtonSystemItem item, std::vector<std::string>& log, const std::string& said,
                                      std::function<void()> then = {}) {
    return BarButtonItem::withSystemItem(item, [&log, said, then](BarButtonItem&) {
        log.push_back(said);
        if (then) then();
    });
}

// What the screens are now: the presented stack, each with its navigation stack.
std::string screens(Window& w) {
    std::string out;
    for (const auto& vc : w.presentedStack()) {
        out += out.empty() ? "" : " / ";
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
            for (const auto& c : nav->viewControllers()) out += (out.empty() || out.back() == ' ' ? "" : ">") + c->title();
        } else {
            out += vc->title();
        }
    }
    return out.empty() ? "root" : out;
}

std::string join(const std::vector<std::string>& log) {
    std::string out;
    for (const auto& l : log) out += l + ", ";
    return out;
}

}  // namespace

// Escape is the screen's own way back: it does what a tap on the screen's back, cancel or close
// control does (the same state after either), pops one level inside a presented stack, and does
// nothing where the screen shows none.
TEST(Host, EscapeDoesWhatTheScreensOwnWayBackDoes) {
    const EscapeCase cases[] = {
        {"a page pushed in a presented stack", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto first = titled("Form");
             first->navigationItem().setLeftBarButtonItem(logged(BarButtonSystemItem::Cancel, log, "cancel"));
             auto nav = NavigationController::create(first);
             root.presentViewController(nav, false);
             nav->pushViewController(titled("Terms"), false);
             return nav->navigationBar()->backButton();
         },
         "| Form"},
        {"the first screen of a presented stack with Cancel and Save", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto first = titled("Eye height");
             auto nav = NavigationController::create(first);
             std::weak_ptr<NavigationController> weak = nav;
             first->navigationItem().setLeftBarButtonItem(logged(BarButtonSystemItem::Cancel, log, "cancel", [weak] {
                 if (auto n = weak.lock()) n->dismissViewController(false);
             }));
             first->navigationItem().setRightBarButtonItem(logged(BarButtonSystemItem::Save, log, "save"));
             root.presentViewController(nav, false);
             return first->navigationItem().leftBarButtonItem()->barView.lock().get();
         },
         "cancel, | root"},
        {"a sheet with Done alone", DeviceProfile::tabletPortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto first = titled("Layers");
             auto nav = NavigationController::create(first);
             nav->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
             first->navigationItem().setRightBarButtonItem(logged(BarButtonSystemItem::Done, log, "done"));
             root.presentViewController(nav, false);
             return first->navigationItem().rightBarButtonItem()->barView.lock().get();
         },
         "done, | Layers"},
        {"Save alone is no way back", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto first = titled("Camera");
             first->navigationItem().setRightBarButtonItem(logged(BarButtonSystemItem::Save, log, "save"));
             root.presentViewController(NavigationController::create(first), false);
             return nullptr;
         },
         "| Camera"},
        {"a Cancel that cannot be tapped now", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto first = titled("Sending");
             auto cancel = logged(BarButtonSystemItem::Cancel, log, "cancel");
             cancel->setEnabled(false);
             first->navigationItem().setLeftBarButtonItem(cancel);
             root.presentViewController(NavigationController::create(first), false);
             return cancel->barView.lock().get();  // tapped, as a finger would, to no effect
         },
         "| Sending"},
        {"a screen with no control at all", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>&) -> View* {
             root.presentViewController(titled("Cards"), false);
             return nullptr;
         },
         "| Cards"},
        {"a back button hidden by the screen", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>&) -> View* {
             auto nav = NavigationController::create(titled("List"));
             root.presentViewController(nav, false);
             auto page = titled("Busy");
             page->navigationItem().setHidesBackButton(true);
             nav->pushViewController(page, false);
             return nullptr;
         },
         "| List>Busy"},
        {"a Cancel under another view", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto first = titled("Covered");
             first->navigationItem().setLeftBarButtonItem(logged(BarButtonSystemItem::Cancel, log, "cancel"));
             auto nav = NavigationController::create(first);
             root.presentViewController(nav, false);
             nav->view()->addSubview(View::create(nav->view()->bounds()));
             return nullptr;
         },
         "| Covered"},
        {"an alert with Cancel", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto alert = AlertController::create(std::string("Delete?"), std::nullopt);
             alert->addAction(AlertAction::create("Delete", AlertActionStyle::Destructive, [&log](AlertAction&) { log.push_back("delete"); }));
             auto cancel = AlertAction::create("Cancel", AlertActionStyle::Cancel, [&log](AlertAction&) { log.push_back("cancel"); });
             alert->addAction(cancel);
             root.presentViewController(alert, false);
             return alert->buttonForAction(cancel.get());
         },
         "cancel, | root"},
        {"an alert of one OK", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto alert = AlertController::create(std::string("Saved"), std::nullopt);
             auto ok = AlertAction::create("OK", AlertActionStyle::Default, [&log](AlertAction&) { log.push_back("ok"); });
             alert->addAction(ok);
             root.presentViewController(alert, false);
             return alert->buttonForAction(ok.get());
         },
         "ok, | root"},
        {"an alert that asks a choice with no Cancel", DeviceProfile::phonePortrait(),
         [](ViewController& root, std::vector<std::string>& log) -> View* {
             auto alert = AlertController::create(std::string("Units"), std::nullopt);
             for (const char* unit : {"Metres", "Feet"})
                 alert->addAction(AlertAction::create(unit, AlertActionStyle::Default, [&log, unit](AlertAction&) { log.push_back(unit); }));
             root.presentViewController(alert, false);
             return nullptr;
         },
         "| Units"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string after[2];
        bool shown = false;
        for (const bool byEscape : {true, false}) {
            Desk desk(c.profile);
            ASSERT_TRUE(desk.host);
            auto root = titled("root");
            desk.window().setRootViewController(root);
            std::vector<std::string> log;
            View* control = c.build(*root, log);
            shown = control != nullptr;
            desk.settle();
            if (byEscape) {
                EXPECT_EQ(escapeControl(desk.window()), control);
                desk.escape();
            } else if (control) {
                desk.click(*control);
            }
            after[byEscape ? 0 : 1] = join(log) + "| " + screens(desk.window());
            desk.window().setRootViewController(nullptr);
            desk.settle();
        }
        EXPECT_EQ(after[0], c.expected);
        // The same as a tap on the control the screen shows.
        if (shown) {
            EXPECT_EQ(after[0], after[1]);
        }
    }
}

// A popover without a back or cancel control goes as a tap outside it would take it: the
// delegate is asked and told; one whose delegate keeps it stays.
TEST(Host, EscapeOnAPopoverIsATapOutside) {
    struct Delegate : PopoverPresentationControllerDelegate {
        bool allow = true;
        int asked = 0, told = 0;
        bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController&) override {
            ++asked;
            return allow;
        }
        void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override { ++told; }
    };
    for (const bool allow : {true, false}) {
        for (const bool byEscape : {true, false}) {
            SCOPED_TRACE(std::string(allow ? "let go" : "kept") + (byEscape ? " by Escape" : " by a tap outside"));
            Desk desk(DeviceProfile::tabletPortrait());
            auto root = titled("root");
            desk.window().setRootViewController(root);
            auto anchor = View::create({600, 100, 40, 40});
            root->view()->addSubview(anchor);
            auto popover = titled("Date");
            popover->setModalPresentationStyle(ModalPresentationStyle::Popover);
            popover->setPreferredContentSize({300, 200});
            popover->popoverPresentationController()->setSourceView(anchor);
            popover->popoverPresentationController()->setSourceRect(anchor->bounds());
            auto delegate = std::make_shared<Delegate>();
            delegate->allow = allow;
            popover->popoverPresentationController()->setDelegate(delegate);
            root->presentViewController(popover, false);
            desk.settle();
            if (byEscape)
                desk.escape();
            else
                desk.click(Point{40, 1000});
            EXPECT_EQ(delegate->asked, 1);
            EXPECT_EQ(delegate->told, allow ? 1 : 0);
            EXPECT_EQ(static_cast<bool>(root->presentedViewController()), !allow);
            desk.window().setRootViewController(nullptr);
        }
    }
}

// The wheel goes to the view under the pointer that takes it, through the host: a picker's
// wheel turns one row a notch (a fine wheel's part notches add up to one), and a list that does
// not take it still scrolls as a flick of the finger scrolls it.
TEST(Host, WheelTurnsAPickerARowANotchAndScrollsLists) {
    Desk desk;
    auto root = ViewController::create();
    desk.window().setRootViewController(root);
    struct Rows : PickerViewDataSource, PickerViewDelegate {
        std::vector<int> picked;
        int numberOfComponentsInPickerView(PickerView&) override { return 1; }
        int pickerViewNumberOfRowsInComponent(PickerView&, int) override { return 50; }
        std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int row, int) override {
            return std::to_string(2000 + row);
        }
        void pickerViewDidSelectRowInComponent(PickerView&, int row, int) override { picked.push_back(row); }
    };
    auto rows = std::make_shared<Rows>();
    auto picker = PickerView::create({0, 100, 390, 216});
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    picker->selectRow(28, 0, false);
    root->view()->addSubview(picker);
    auto list = ScrollView::create({0, 400, 390, 300});
    list->setContentSize({390, 3000});
    root->view()->addSubview(list);
    desk.settle();

    const Point overPicker{195, 208};
    desk.wheel(overPicker, 1);  // turned away: the row before
    EXPECT_EQ(picker->selectedRowInComponent(0), 27);
    desk.wheel(overPicker, -1);
    desk.wheel(overPicker, -1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 29);
    EXPECT_EQ(rows->picked, (std::vector<int>{27, 28, 29}));
    desk.wheel(overPicker, -0.5f);
    EXPECT_EQ(picker->selectedRowInComponent(0), 29);
    desk.wheel(overPicker, -0.5f);
    EXPECT_EQ(picker->selectedRowInComponent(0), 30);

    desk.wheel(Point{195, 550}, -1);
    EXPECT_GT(list->contentOffset().y, 0);

    // A date picker's year wheel: one notch, the next year, told once.
    auto date = DatePicker::create({0, 100, 390, 216});
    date->setDatePickerMode(DatePickerMode::Date);
    date->setTimeZone("UTC");
    date->setDate(Date::fromTimeIntervalSince1970(1813060800));  // 2027-06-15 12:00 UTC
    int changes = 0;
    date->addAction(ControlEvents::ValueChanged, [&](Control&) { ++changes; });
    picker->removeFromSuperview();
    root->view()->addSubview(date);
    desk.settle();
    PickerView& wheels = *date->picker();
    const int year = wheels.numberOfComponents() - 1;
    const Rect column = wheels.rectForComponent(year);
    const Point overYear = date->convertPoint({column.midX(), column.midY()}, nullptr);
    const auto yearShown = [&] { return *date->pickerViewTitleForRowForComponent(wheels, wheels.selectedRowInComponent(year), year); };
    EXPECT_EQ(yearShown(), "2027");
    desk.wheel(overYear, -1);
    EXPECT_EQ(yearShown(), "2028");
    EXPECT_EQ(changes, 1);
    desk.wheel(overYear, 1);
    desk.wheel(overYear, 1);
    EXPECT_EQ(yearShown(), "2026");
    EXPECT_EQ(changes, 3);
}

// The mouse's touches are a pointer's; a Ctrl-drag is two fingers whose middle, the gesture's
// centre, stays at the press point from the first touch to the last, where they lift.
TEST(Host, MouseTouchesAndTheCtrlDragsCentre) {
    Desk desk;
    auto root = ViewController::create();
    desk.window().setRootViewController(root);
    struct Recorder : View {
        std::vector<TouchType> types;
        std::vector<Point> ends;
        explicit Recorder(Rect r) : View(r) {}
        void touchesBegan(const TouchSet& t, const Event&) override {
            for (auto& touch : t) types.push_back(touch->type());
        }
        void touchesEnded(const TouchSet& t, const Event&) override {
            for (auto& touch : t) ends.push_back(touch->locationInView(nullptr));
        }
    };
    auto pad = makeShared<Recorder>(Rect{0, 0, 390, 844});
    pad->setMultipleTouchEnabled(true);
    std::vector<Point> centres;
    auto pinch = PinchGestureRecognizer::create([&](GestureRecognizer& g) { centres.push_back(g.locationInView(nullptr)); });
    pinch->setCancelsTouchesInView(false);
    pad->addGestureRecognizer(pinch);
    root->view()->addSubview(pad);
    desk.settle();

    desk.click(Point{50, 50});
    EXPECT_EQ(pad->types, std::vector<TouchType>{TouchType::IndirectPointer});

    const Point press{200, 400};
    desk.mouse(SDL_MOUSEBUTTONDOWN, press, KMOD_LCTRL);
    for (int i = 1; i <= 8; ++i) {
        desk.mouse(SDL_MOUSEMOTION, press + Point{i * 8.0, 0});
        main_clock::runFor(0.02);
    }
    desk.mouse(SDL_MOUSEBUTTONUP, press + Point{64, 0});
    desk.settle();
    ASSERT_GE(centres.size(), 3u);
    EXPECT_EQ(pinch->state(), GestureState::Possible);
    for (const Point& c : centres) EXPECT_NEAR(c.distanceTo(press), 0, 0.5) << c.x << ", " << c.y;
    ASSERT_EQ(pad->ends.size(), 3u);
    EXPECT_NEAR(pad->ends[1].distanceTo(press + Point{-104, 0}), 0, 0.5);
    EXPECT_NEAR(pad->ends[2].distanceTo(press + Point{104, 0}), 0, 0.5);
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
