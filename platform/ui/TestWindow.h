#pragma once
// A window for tests: shows a view or a controller on a device profile without a display, lets
// a test touch it as a finger would (tap, pan, long press, pinch) and type, runs the main loop
// on its virtual clock, and finds views by their text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Window.h"

namespace platform {

class ViewController;

class TestWindow {
public:
    explicit TestWindow(const DeviceProfile& profile = DeviceProfile::phonePortrait());
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    Window& window() { return *window_; }
    std::shared_ptr<Window> windowShared() { return window_; }
    const DeviceProfile& profile() const { return profile_; }

    // Adds a view at its frame and lays it out.
    void show(const std::shared_ptr<View>& view);
    // Makes the controller the root (it loads, appears and lays out).
    void show(const std::shared_ptr<ViewController>& controller);
    // Turns the device: the window takes the new shape and the controllers are told.
    void rotate(bool landscape);

    // --- Touches (window coordinates); each runs the loop until idle afterwards. -------------
    void tap(Point p, int taps = 1);
    void tap(const View& view, int taps = 1);
    // Taps the first visible view showing `text`; false when there is none.
    bool tapText(const std::string& text);
    // Where `text` shows, in window coordinates.
    std::optional<Rect> rectOfText(const std::string& text);
    void touchDown(Point p, int id = 0);
    void touchMove(Point p, int id = 0);
    void touchUp(Point p, int id = 0);
    // A drag from one point to another in `steps` moves over `duration` seconds of clock.
    void pan(Point from, Point to, double duration = 0.3, int steps = 10);
    void longPress(Point p, double duration = 0.8);
    // Two fingers around `center` moving from one distance apart to another.
    void pinch(Point center, double fromDistance, double toDistance, int steps = 8, double duration = 0.3);

    // --- Keyboard -------------------------------------------------------------------------
    void typeText(const std::string& text);
    void deleteBackward(int count = 1);
    void pressReturn();
    void shake();

    // --- Clock ---------------------------------------------------------------------------
    void runFor(double seconds);
    void runUntilIdle();
    // Advances the clock until no animation runs any more (at most `limit` seconds), so that
    // pushes, presentations and their completions are done.
    void settle(double limit = 10);

    // --- Reading the screen ---------------------------------------------------------------
    // Views showing exactly `text` (labels, buttons, fields, segments, tabs, wheel rows), front-most
    // visible ones first.
    std::vector<View*> findViewsWithText(const std::string& text);
    View* findViewWithText(const std::string& text);
    // The first view (depth first) with this accessibility identifier.
    View* findViewWithIdentifier(const std::string& identifier);
    // Every view in the window (presented screens included) that matches.
    std::vector<View*> findViews(const std::function<bool(View&)>& match);
    template <class T> std::vector<T*> findAll() {
        std::vector<T*> out;
        for (View* v : findViews([](View& x) { return dynamic_cast<T*>(&x) != nullptr; })) out.push_back(dynamic_cast<T*>(v));
        return out;
    }
    // True when the view and all its ancestors are shown and it lies (partly) on screen.
    bool isVisible(const View& view);
    // The controller on top: the last presented one, else the root (a navigation
    // controller's top screen when the root is one).
    std::shared_ptr<ViewController> topViewController();
    // Renders the window and reads one pixel (window coordinates).
    Color colorAt(Point p);
    // What the window shows now, for reading many pixels (window coordinates, `scale` pixels
    // per point).
    std::shared_ptr<Image> snapshot(double scale = 1);
    bool renderToPng(const std::string& path);

private:
    DeviceProfile profile_;
    std::shared_ptr<Window> window_;
};

}  // namespace platform
