#pragma once
// Shows the root window on the desktop through SDL2: a window of the device profile's shape,
// the mouse as a finger that hides nothing (its touches are pointer touches; Ctrl-drag pinches
// with two fingers about the press point, a click on the status bar scrolls to the top), the
// wheel to the view under the pointer that takes it (a map zooms, a picker turns a row) and else
// a flick, the keyboard as typing (Backspace deletes, Return ends a line, Escape taps the
// screen's own way back, Ctrl+R turns the device, Ctrl+S shakes it, Ctrl+Q quits), the main
// loop on the real clock, and a redraw whenever something changed or moves. Frames are drawn with Cairo
// and copied to SDL's window surface (no GL); the first frame is drawn before the window shows.
// Between events the loop sleeps until the next timer of the interface is due.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Window.h"

struct SDL_Window;
union SDL_Event;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class SdlHost {
public:
    struct Options {
        DeviceProfile profile = DeviceProfile::phonePortrait();
        std::string title = "Skyvela";
        // Desktop pixels per point; 0 picks the largest that fits the display (at most the
        // profile's scale).
        double scale = 0;
        // Draws the clock of a phone's status bar over the top of the screen.
        bool showStatusBar = true;
        // Keeps the desktop window hidden until show() (or run()), so that the application can
        // put its first screen in place before the first frame is drawn.
        bool deferShow = false;
    };

    // Opens the window; null with a message in `error` when there is no display to open it on.
    // Shows `window` when given (the application's), else a new window of the profile's size.
    static std::unique_ptr<SdlHost> open(const Options& options, std::string* error,
                                         std::shared_ptr<Window> window = nullptr);
    ~SdlHost();

    Window& window() { return *window_; }
    std::shared_ptr<Window> windowShared() { return window_; }
    double scale() const { return scale_; }

    // Draws the first frame and then shows the desktop window (once).
    void show();
    // Runs until the window is closed or stop() is called; shows the window first.
    void run();
    void stop() { running_ = false; }
    // Handles the pending events, runs due work and draws if needed (one turn of run()).
    void pumpOnce();
    // Handles one SDL event (tests push their own).
    void handleEvent(const SDL_Event& event);
    // Draws the window now into the desktop window.
    void draw();
    // The keys of the host, as `--help` lists them.
    static const char* keysHelp();
    // Turning the simulated device by hand: right-drag or the arrow keys look around (degrees of
    // azimuth and elevation), Page Up and Page Down roll it. Unset: those inputs do nothing.
    using DeviceTurn = std::function<void(double dAzimuth, double dElevation, double dRoll)>;
    static void setDeviceTurnHandler(DeviceTurn handler);
    // Escape: taps the top screen's own back, cancel or close control (EscapeKey.h). False when
    // the screen shows none.
    bool goBack();
    // How long the loop may sleep now (milliseconds): until the next timer, at most a minute
    // (the status bar's clock), a frame's time while something moves.
    int idleWaitMilliseconds() const;
    // The desktop window was resized to `width` by `height` pixels: the scale follows so that the
    // screen fills it, and the window takes the screen's shape.
    void fitToWindowSize(int width, int height);
    // The point (in the interface's points) of a desktop pixel.
    Point pointForPixel(int x, int y) const { return {x / scale_, y / scale_}; }
    int framesDrawn() const { return frames_; }

private:
    SdlHost() = default;
    void resizeToProfile();
    double fittingScale(Size size) const;
    void keepOnScreen();
    void drawStatusBar(GraphicsContext& ctx);
    Options options_;
    bool lookDragging_ = false;
    Point lookFrom_;
    SDL_Window* sdlWindow_ = nullptr;
    std::shared_ptr<Window> window_;
    double scale_ = 1;
    bool running_ = false, shown_ = false;
    bool mouseDown_ = false, pinching_ = false, statusBarPress_ = false;
    Point pinchCenter_;
    Point pinchFingers_[2];  // where the two fingers of a Ctrl- or Shift-drag are
    bool twisting_ = false;  // shift-drag: two fingers turning around the press point
    int frames_ = 0;
    // The frame drawn into, kept while the window keeps its size.
    cairo_surface_t* frame_ = nullptr;
    bool surfaceKept_ = false;  // whether the desktop window still shows the whole of frame_
    long long shownMinute_ = -1;  // the minute the status bar's clock shows
};

}  // namespace platform
