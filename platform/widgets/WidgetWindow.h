#pragma once
// A widget on the desktop: a small borderless window, off the taskbar and not kept on top, that
// shows one widget view tree. A drag moves it; a click reports the point. It draws only when
// its content changes and otherwise sleeps until woken: by an event, by wake(), or after the
// time the caller allows. It speaks to the X server itself (Xlib): a window that only shows a
// picture needs none of a media layer's audio, input and GL machinery in memory. The picture is
// the window's background pixmap, kept by the server, so an uncovered window repaints without
// waking the program and no frame buffer stays in the program after a draw.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/widgets/WidgetView.h"

namespace platform {

class WidgetWindow {
public:
    struct Options {
        Size size{170, 170};
        std::string title = "Skyvela widget";
        double scale = 2;
        bool dark = false;
        std::optional<Point> position;
    };
    // Null with the reason in `error` when no window can be opened.
    static std::unique_ptr<WidgetWindow> open(const Options& options, std::string* error);
    ~WidgetWindow();

    void setContent(WidgetViewPtr root);
    WidgetView* content() const { return dynamic_cast<WidgetView*>(root_.get()); }
    // Any view tree laid out by its owner; the window takes its size.
    void setView(std::shared_ptr<View> root, Size size);
    View* view() const { return root_.get(); }
    // A right click or the E key (a panel's display mode).
    void setToggleHandler(std::function<void()> handler) { onToggle_ = std::move(handler); }
    void draw();
    // Runs until the window is closed. `sleepSeconds` is asked before each wait; `onWake` runs
    // after every wake (event, timeout or wake()); `onClick` gets the point of a click.
    void run(const std::function<double()>& sleepSeconds, const std::function<void()>& onWake,
             const std::function<void(Point)>& onClick);
    // Wakes the loop from any thread.
    static void wake();
    int wakeUps() const { return wakeUps_; }

private:
    struct X11;
    WidgetWindow();
    void moveTo(int x, int y);
    std::unique_ptr<X11> x_;
    Options options_;
    std::shared_ptr<View> root_;
    std::function<void()> onToggle_;
    int wakeUps_ = 0;
};

}  // namespace platform
