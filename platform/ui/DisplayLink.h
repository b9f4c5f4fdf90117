#pragma once
// Calls its action once per frame (60 a second) on the main loop's clock while not paused,
// until invalidated; the window host wakes for its frames and draws the window only when the
// action asked for a redraw.
#include <functional>
#include <memory>

namespace platform {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    using Action = std::function<void(DisplayLink&)>;
    static std::shared_ptr<DisplayLink> create(Action action);
    ~DisplayLink();

    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    void invalidate();
    bool isValid() const { return valid_; }
    // Clock time of the last frame and the time between frames.
    double timestamp() const { return timestamp_; }
    double duration() const { return 1.0 / 60.0; }

private:
    DisplayLink() = default;
    void schedule();
    Action action_;
    bool paused_ = false, valid_ = true, scheduled_ = false;
    double timestamp_ = 0;
};

}  // namespace platform
