#include "calculators/timer/TimerCountdown.h"

#include <algorithm>

#include "calculators/timer/TimerViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/SystemServices.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "ui/AlertQueue.h"
#include "ui/CommonText.h"

namespace skyvela {

namespace {
bool timerSoundPlaying = false;
}  // namespace

TimerCountdown& TimerCountdown::sharedInstance() {
    static TimerCountdown countdown;
    return countdown;
}

void TimerCountdown::watch(double seconds) {
    stopWatching();
    timer_ = platform::RunLoop::main().scheduleTimer(std::max(0.0, seconds), false,
                                                     [](platform::Timer&) { sharedInstance().end(); });
}

void TimerCountdown::stopWatching() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void TimerCountdown::end() {
    timer_.reset();
    // Over: a screen opened later starts idle.
    auto& d = skyvelaUserDefaults();
    d.setBool(false, TimerViewController::kIsRunningKey);
    d.synchronize();
    // Allowed, the scheduled notification announces the end (with its sound); else the alert here.
    platform::UserNotificationCenter::current().getNotificationSettings([](bool authorized) {
        if (!authorized) showDoneAlert();
    });
}

void TimerCountdown::showDoneAlert(std::function<void()> onOk) {
    auto alert = platform::AlertController::create(std::nullopt, calculators("timer_done"));
    alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Default,
                                                   [onOk](platform::AlertAction&) {
                                                       stopSound();
                                                       if (onOk) onOk();
                                                   }));
    AlertQueue::sharedInstance().presentOverEverything(alert);
    if (auto path = platform::Bundle::mainBundle().pathForResource(TimerViewController::kSoundName)) {
        stopSound();
        timerSoundPlaying = platform::SystemServices::shared().playSound(*path, -1);
        if (timerSoundPlaying) platform::SystemServices::shared().vibrate();
    }
}

void TimerCountdown::stopSound() {
    if (!timerSoundPlaying) return;
    platform::SystemServices::shared().stopSound();
    timerSoundPlaying = false;
}

}  // namespace skyvela
