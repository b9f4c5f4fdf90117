#pragma once
// The countdown timer for a long exposure or a time-lapse: an hours/minutes/seconds wheel, a start
// button that becomes pause and resume, and cancel. It ticks once a second while shown, schedules a
// notification for the end, keeps its end time in the settings store across background time,
// closing and relaunching, and in time-lapse mode shows how far the shooting has got.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "photo/CameraValuesFormatter.h"
#include "photo/Exposure.h"
#include "photo/Timelapse.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/DetailViewController.h"
#include "ui/SVTableView.h"
#include "ui/UIPickerViewWithLabels.h"

namespace skyvela {

enum class TimerMode { normal, timelapse };

class TimerViewController : public DetailViewController,
                            public platform::PickerViewDataSource,
                            public platform::PickerViewDelegate,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
public:
    static constexpr const char* kClassName = "TimerViewController";
    static constexpr const char* kTimeoutKey = "timer_timeout";
    static constexpr const char* kIsRunningKey = "timer_is_running";
    static constexpr const char* kShowNotificationWarningKey = "timer_show_notification_warning";
    static constexpr const char* kNotificationIdentifier = "Timer";
    static constexpr const char* kSoundName = "wind-message-ding.mp3";
    // The longest countdown: 99:59:59.
    static constexpr std::int64_t kMaximumSeconds = 99 * 3600 + 59 * 60 + 59;

    static std::shared_ptr<TimerViewController> create();

    // The time to count down, in whole seconds (halves away from zero; not finite: 0; beyond the
    // longest countdown: the longest).
    void setTimeWithExposureModel(const Exposure& exposure);
    void setTimeWithExposureTime(float seconds);
    void setTimeWithTimelapseModel(const Timelapse& timelapse);
    static std::int64_t wholeSeconds(double seconds);

    std::int64_t seconds() const { return seconds_; }
    std::int64_t secondsLeft() const { return secondsLeft_; }
    bool isTimerRunning() const { return isTimerRunning_; }
    bool isTicking() const { return timer_ != nullptr; }
    TimerMode timerMode() const { return timerMode_; }
    double timeOutTimeInterval() const { return timeOutTimeInterval_; }
    std::int64_t photosTaken() const { return photosTaken_; }
    std::int64_t percentage() const { return percentage_; }
    float currentClipLength() const { return currentClipLength_; }
    float currentMemoryUsage() const { return currentMemoryUsage_; }

    platform::Label* timeLabel() const { return timeLabel_.get(); }
    double timeLabelWidth() const { return widthConstraint_; }
    UIPickerViewWithLabels* timePickerView() const { return timePickerView_.get(); }
    platform::Button* startButton() const { return startButton_.get(); }
    platform::Button* cancelButton() const { return cancelButton_.get(); }
    SVTableView* resultsTableView() const { return resultsTableView_.get(); }
    // The countdown text of a number of seconds: "59:59", "01:00:00".
    static std::string countdownText(std::int64_t seconds);
    std::string resultValueForRow(int row) const;

    // --- Actions ------------------------------------------------------------------------------------
    void doStartTimer();
    void cancelTimer();
    void doDone();
    void updateTimer();
    void appMovedToBackground();
    void appMovedToForeground();
    void stopSound();

    // Seconds since 1970 (tests put the main loop's virtual clock behind it).
    static void setClock(std::function<double()> clock);
    static double now();

    // --- View controller, wheel and table -----------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 3; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int component) override { return component == 0 ? 24 : 60; }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    std::optional<double> pickerViewRowHeightForComponent(platform::PickerView&, int) override { return 32; }
    void pickerViewDidSelectRowInComponent(platform::PickerView& pv, int row, int component) override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 31; }

    ~TimerViewController() override;

protected:
    TimerViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void start();
    void pause();
    void reset();
    void endCountdown();
    void scheduleTick();
    void stopTick();
    void storeState();
    void restore();
    void refreshDisplay();
    void refreshStartButton();
    void setCountingLook(bool counting);
    void selectWheelRows();
    void showNotificationsAlert();
    void showDoneAlert();
    void addNotification();
    void removeNotification();
    double resultsHeight() const;

    std::int64_t seconds_ = 0;
    std::int64_t secondsLeft_ = 0;
    std::shared_ptr<platform::Timer> timer_;
    bool isTimerRunning_ = false;
    double timeOutTimeInterval_ = 0;
    TimerMode timerMode_ = TimerMode::normal;
    std::optional<Timelapse> timelapseModel_;
    std::int64_t photosTaken_ = 0;
    std::int64_t percentage_ = 0;
    float currentClipLength_ = 0;
    float currentMemoryUsage_ = 0;
    std::optional<CameraValuesFormatter> formatter_;
    bool paused_ = false;
    double widthConstraint_ = 200;
    double containerViewHeight_ = 216;

    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<UIPickerViewWithLabels> timePickerView_;
    std::shared_ptr<platform::Button> cancelButton_, startButton_;
    std::shared_ptr<SVTableView> resultsTableView_;
    std::vector<std::uint64_t> observers_;
};

}  // namespace skyvela
