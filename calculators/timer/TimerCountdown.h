#pragma once
// The countdown while no timer screen shows it: a closed timer screen hands its end here, and the
// countdown goes on while the application runs. At its end the stored state says it is over and,
// unless the notification scheduled for it announces it, the done alert and the looping sound
// come over whatever the user is looking at. A timer screen that shows the countdown again takes
// it back. Main thread only.
#include <functional>
#include <memory>

#include "platform/foundation/RunLoop.h"

namespace skyvela {

class TimerCountdown {
public:
    static TimerCountdown& sharedInstance();

    // The countdown ends `seconds` from now.
    void watch(double seconds);
    // A timer screen shows the countdown (or it was cancelled): nothing more to do here.
    void stopWatching();
    bool isWatching() const { return timer_ != nullptr; }

    // The done alert over everything (one alert at a time) with the looping sound and one
    // vibration; its OK stops the sound. `onOk` runs then too.
    static void showDoneAlert(std::function<void()> onOk = {});
    static void stopSound();

private:
    TimerCountdown() = default;
    void end();
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace skyvela
