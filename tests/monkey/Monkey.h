#pragma once
// A monkey over every screen: the application as it starts (its delegate, its stores in the
// container, location.json at Zermatt, the simulated device, the virtual sky camera) in the window
// host with SDL's dummy video driver, where each screen that `--open` knows is opened on a few
// device shapes, in the light and the dark appearance by turns, and sent random input through
// the host's own event path: taps (anywhere, or on a control, a cell or a field), drags, long
// presses, wheel notches, pinches, typed text (long, emoji, right-to-left, numbers out of range),
// Backspace, Return, Escape, turns of the device and of the window, shakes, memory warnings and
// waits on the loop's clock.
//
// What it reports: a main-loop turn over the limit (2 s of the main thread's own work, so that a
// machine busy with other work does not count, or 10 s by the clock: a wait), an exception that
// reaches the loop, a store that fails SQLite's integrity check, and a screen with no way back to
// the menu (Escape, or an alert's own buttons). A sanitizer report ends the process; before it does, the last actions are
// written to stderr, with the seed and the screen, so that the run can be repeated.
//
// Nothing leaves this machine: the shipped map tiles and look-up services point at a closed
// loopback port, every other request goes through a proxy on that port, links and programs are
// recorded rather than opened, and the home folder is a scratch folder of the container.
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/ui/DeviceProfile.h"

union SDL_Event;

namespace platform {
class SdlHost;
class View;
}  // namespace platform

namespace skyvela {
class SkyvelaAppDelegate;
}

namespace monkey {

struct Options {
    std::uint64_t seed = 1;
    int actionsPerScreen = 25;
    // Keep going round the screens and shapes until this many seconds have passed; 0: once round,
    // each screen on one shape (the shapes taken in turn).
    double seconds = 0;
    std::vector<std::string> profiles = {"phone", "compact", "tablet-landscape"};
    std::vector<std::string> only;  // screens to visit (all when empty)
    // The round to begin at: a finding's screen seed and appearance come back from its round.
    int firstRound = 0;
    // A main-loop turn may work (the main thread's own processor time) 2 s at most, and take 10 s
    // at most however busy the machine is (longer is a wait: on a file, a lock, a peer).
    double turnLimit = 2.0;
    double waitLimit = 10.0;
    // Every turn that works longer than this (seconds; 0: none) is told on stderr with the clock's
    // times it began and ended (CLOCK_MONOTONIC, as `perf record -k CLOCK_MONOTONIC` stamps its
    // samples), so that a profile of the run shows what that turn did.
    double tellOver = 0;
};

struct Finding {
    std::string screen, profile, what;
    std::vector<std::string> trail;  // the actions before it, oldest first
};

struct Summary {
    int screensVisited = 0;
    long actions = 0;
    double longestTurn = 0;  // the main thread's processor time
    std::string longestTurnAt;
    double longestWait = 0;  // the longest turn by the wall clock
    int openedOnlyByName = 0;  // screens opened by class name that could not go back to the menu
    std::vector<Finding> findings;
};

class Monkey {
public:
    explicit Monkey(Options options);
    ~Monkey();
    Summary run();

private:
    void startApplication(const std::string& profile);
    void stopApplication();
    void visit(const std::string& screen, const std::string& profile, std::uint64_t seed);
    void act();
    struct Depth {
        std::size_t presented = 0, pushed = 0;  // screens presented over the stack, and in the stack
    };
    Depth depth() const;
    std::vector<const void*> shownScreens() const;
    std::string topScreen() const;
    bool backTo(Depth base, bool report);
    // Waits (a while at most) as long as the control Escape takes cannot be tapped.
    void waitWhileSwitchedOff();
    bool atMenu() const;
    void checkStore();
    std::string picture();
    // One turn of the main loop as the host takes it (events, due work, a frame), timed.
    void turn(const char* what);
    void advance(double seconds);
    // Tells a turn that worked longer than Options::tellOver.
    void tell(const std::string& what, double began, double worked, double took);
    void push(const SDL_Event& e);
    void note(std::string action);
    void find(std::string what);

    // Input, in points of the window.
    void press(double x, double y);
    void moveTo(double x, double y);
    void release(double x, double y);
    void key(int sym, unsigned mods = 0);
    void type(const std::string& text);
    bool randomTarget(double& x, double& y);

    Options options_;
    Summary summary_;
    std::mt19937_64 random_;
    std::unique_ptr<platform::SdlHost> host_;
    std::shared_ptr<skyvela::SkyvelaAppDelegate> app_;
    std::string screen_, profile_;
    bool dark_ = false;  // the appearance the application started in
    int round_ = 0;      // the round being visited
    // The device shape and the appearance, as findings name them ("compact dark").
    std::string shape() const { return dark_ ? profile_ + " dark" : profile_; }
    std::vector<std::string> trail_;
    std::vector<std::string> tiles_;  // the menu's tiles among the names
};

}  // namespace monkey
