#include "calculators/timer/TimerViewController.h"

#include "calculators/timer/TimerCountdown.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/services/SystemServices.h"
#include "platform/services/UserNotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/CustomActivity.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::function<double()>& clockFunction() {
    static std::function<double()> c;
    return c;
}

constexpr double kButtonSize = 80;

}  // namespace

std::shared_ptr<TimerViewController> TimerViewController::create() { return platform::makeShared<TimerViewController>(); }

TimerViewController::TimerViewController() {
    auto& d = skyvelaUserDefaults();
    timeOutTimeInterval_ = d.doubleForKey(kTimeoutKey);
    isTimerRunning_ = d.boolForKey(kIsRunningKey);
}

TimerViewController::~TimerViewController() {
    if (timer_) timer_->invalidate();
    for (auto token : observers_) platform::NotificationCenter::defaultCenter().removeObserver(token);
}

void TimerViewController::setClock(std::function<double()> clock) { clockFunction() = std::move(clock); }

double TimerViewController::now() {
    if (clockFunction()) return clockFunction()();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::int64_t TimerViewController::wholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    if (seconds >= static_cast<double>(kMaximumSeconds)) return kMaximumSeconds;
    return static_cast<std::int64_t>(std::round(seconds));
}

void TimerViewController::setTimeWithExposureModel(const Exposure& exposure) {
    timerMode_ = TimerMode::normal;
    seconds_ = secondsLeft_ = wholeSeconds(exposure.shutterSpeed());
}

void TimerViewController::setTimeWithExposureTime(float seconds) {
    timerMode_ = TimerMode::normal;
    seconds_ = secondsLeft_ = wholeSeconds(seconds);
}

void TimerViewController::setTimeWithTimelapseModel(const Timelapse& timelapse) {
    timerMode_ = TimerMode::timelapse;
    const double d = timelapse.eventDuration();
    seconds_ = secondsLeft_ = std::isfinite(d) && d > 0 ? std::min<std::int64_t>(static_cast<std::int64_t>(std::trunc(std::min(d, 1e12))), kMaximumSeconds) : 0;
    timelapseModel_ = timelapse;
}

std::string TimerViewController::countdownText(std::int64_t s) {
    if (s < 0) s = 0;
    const long long h = s / 3600, m = s / 60 - (s / 3600) * 60, sec = s % 60;
    char buf[48];
    if (s < 3600) std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, sec);
    else std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, sec);
    return buf;
}

// ---- View --------------------------------------------------------------------------------------

double TimerViewController::resultsHeight() const {
    const double h = ScreenSkyvela::appFrame().height();
    return h < 420 ? 120 : h < 480 ? 140 : 216;
}

void TimerViewController::loadView() {
    platform::Rect frame = ScreenSkyvela::appFrame();
    if (navigationController()) frame.size.height -= platform::NavigationBar::kHeight;
    auto root = platform::View::create({0, 0, frame.width(), frame.height()});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    timeLabel_ = platform::Label::create();
    timeLabel_->setFont(platform::Font::systemFont(64));
    timeLabel_->setTextColor(platform::Color(1, 1, 1));
    timeLabel_->setTextAlignment(platform::TextAlignment::Center);
    timeLabel_->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(timeLabel_);
    timePickerView_ = UIPickerViewWithLabels::create({0, 0, frame.width(), 216});
    timePickerView_->setFont(platform::Font::systemFont(21));
    timePickerView_->setTextColor(platform::Color(1, 1, 1));
    root->addSubview(timePickerView_);
    auto roundButton = [&](const platform::Color& color) {
        auto b = platform::Button::create(platform::Rect{0, 0, kButtonSize, kButtonSize});
        b->setBackgroundColor(color);
        b->setCornerRadius(kButtonSize / 2);
        b->setTitleColor(platform::Color(1, 1, 1));
        b->titleLabel()->setFont(platform::Font::systemFont(17));
        root->addSubview(b);
        return b;
    };
    cancelButton_ = roundButton(uiColor(ColorConstants::menuButtonColor()));
    startButton_ = roundButton(uiColor(ColorConstants::skyvelaBlue()));
    resultsTableView_ = SVTableView::create({0, 0, frame.width(), resultsHeight()});
    root->addSubview(resultsTableView_);
}

void TimerViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    if (!timePickerView_) return;
    const platform::Rect b = view()->bounds();
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    const double top = 24;
    const double left = safe.left, width = std::max(0.0, b.width() - safe.left - safe.right);
    const double bottom = b.height() - safe.bottom;
    if (top + 216 + 16 + kButtonSize <= bottom) {
        // The wheel, then the buttons under it, then the progress.
        timePickerView_->setFrame({left, top, width, 216});
        timeLabel_->setFrame({left + (width - widthConstraint_) / 2, top + 108 - 40, widthConstraint_, 80});
        const double buttonsY = top + 216 + 16;
        const double mid = left + width / 2;
        cancelButton_->setFrame({mid - 20 - kButtonSize, buttonsY, kButtonSize, kButtonSize});
        startButton_->setFrame({mid + 20, buttonsY, kButtonSize, kButtonSize});
        if (resultsTableView_) {
            containerViewHeight_ = resultsHeight();
            const double y = buttonsY + kButtonSize + 16;
            resultsTableView_->setFrame({left, y, width, std::min(containerViewHeight_, std::max(0.0, bottom - y))});
        }
        return;
    }
    // Too low for that (a phone on its side): the wheel on the left, the buttons and the progress
    // on the right, all within the safe area.
    const double wheelWidth = std::floor(width * 0.55);
    const double wheelY = std::max(0.0, (bottom - 216) / 2);
    timePickerView_->setFrame({left, wheelY, wheelWidth, 216});
    const double label = std::min(widthConstraint_, wheelWidth);
    timeLabel_->setFrame({left + (wheelWidth - label) / 2, wheelY + 108 - 40, label, 80});
    const double column = left + wheelWidth, columnWidth = width - wheelWidth;
    const double mid = column + columnWidth / 2;
    double buttonsY = std::max(0.0, (bottom - kButtonSize) / 2);
    if (resultsTableView_) {
        containerViewHeight_ = resultsHeight();
        buttonsY = 16;
        const double y = buttonsY + kButtonSize + 16;
        resultsTableView_->setFrame({column, y, columnWidth, std::min(containerViewHeight_, std::max(0.0, bottom - y))});
    }
    cancelButton_->setFrame({mid - 10 - kButtonSize, buttonsY, kButtonSize, kButtonSize});
    startButton_->setFrame({mid + 10, buttonsY, kButtonSize, kButtonSize});
}

void TimerViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    auto self = std::static_pointer_cast<TimerViewController>(shared_from_this());
    std::weak_ptr<TimerViewController> weak = self;
    auto* nav = navigationController();
    if (!nav || nav->viewControllers().size() <= 1) {
        navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
            platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
                if (auto s = weak.lock()) s->doDone();
            }));
        navigationItem().setTitle(common("menu_qubos_timer"));
    }
    cancelButton_->setTitle(common("button_cancel"));
    cancelButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    cancelButton_->titleLabel()->setMinimumScaleFactor(0.625);
    cancelButton_->setEnabled(false);
    cancelButton_->setAlpha(0.5);
    cancelButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->cancelTimer();
    });
    startButton_->setTitle(calculators("timer_start"));
    startButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->doStartTimer();
    });
    refreshStartButton();
    timePickerView_->labels()[0] = calculators("timer_abbr_hours");
    timePickerView_->labels()[1] = calculators("timer_abbr_min");
    timePickerView_->labels()[2] = calculators("timer_abbr_sec");
    timePickerView_->setDataSource(std::static_pointer_cast<platform::PickerViewDataSource>(self));
    timePickerView_->setDelegate(std::static_pointer_cast<platform::PickerViewDelegate>(self));
    selectWheelRows();
    timeLabel_->setHidden(true);
    refreshDisplay();
    auto& center = platform::NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(this, platform::Application::kWillResignActiveNotification,
                                            [weak](const platform::Notification&) {
                                                if (auto s = weak.lock()) s->appMovedToBackground();
                                            }));
    observers_.push_back(center.addObserver(this, platform::Application::kWillEnterForegroundNotification,
                                            [weak](const platform::Notification&) {
                                                if (auto s = weak.lock()) s->appMovedToForeground();
                                            }));
    restore();
    if (timerMode_ == TimerMode::timelapse) {
        formatter_.emplace();
        resultsTableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
        resultsTableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
        resultsTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        resultsTableView_->setSeparatorColor(uiColor(ColorConstants::menuButtonColor()));
        resultsTableView_->reloadData();
    } else {
        resultsTableView_->removeFromSuperview();
        resultsTableView_.reset();
    }
}

void TimerViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    restore();
}

void TimerViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    appMovedToBackground();
    // A screen that is not shown does not tick; the stored end time is what it resumes from, and
    // the countdown goes on without it, to end with the alert and the sound wherever the user is.
    stopTick();
    if (isTimerRunning_) TimerCountdown::sharedInstance().watch(timeOutTimeInterval_ - now());
}

void TimerViewController::selectWheelRows() {
    if (!timePickerView_) return;
    const std::int64_t hours = std::min<std::int64_t>(seconds_ / 3600, 23);
    timePickerView_->selectRow(static_cast<int>(hours), 0, false);
    timePickerView_->selectRow(static_cast<int>(seconds_ / 60 - (seconds_ / 3600) * 60), 1, false);
    timePickerView_->selectRow(static_cast<int>(seconds_ % 60), 2, false);
}

std::optional<std::string> TimerViewController::pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) {
    return std::to_string(row);
}

void TimerViewController::pickerViewDidSelectRowInComponent(platform::PickerView& pv, int, int) {
    if (isTimerRunning_) return;
    seconds_ = secondsLeft_ = pv.selectedRowInComponent(0) * 3600LL + pv.selectedRowInComponent(1) * 60LL +
                              pv.selectedRowInComponent(2);
    refreshDisplay();
    refreshStartButton();
}

void TimerViewController::refreshStartButton() {
    if (!startButton_) return;
    // A running countdown can always be paused, even one restored without a wheel time.
    const bool on = seconds_ > 0 || isTimerRunning_;
    startButton_->setEnabled(on);
    startButton_->setAlpha(on ? 1 : 0.5);
}

void TimerViewController::refreshDisplay() {
    const double width = secondsLeft_ < 3600 ? 200 : 299;
    if (width != widthConstraint_) {
        widthConstraint_ = width;
        if (isViewLoaded()) view()->setNeedsLayout();
    }
    if (timeLabel_) timeLabel_->setText(countdownText(secondsLeft_));
    if (timerMode_ != TimerMode::timelapse || !timelapseModel_) return;
    const std::int64_t elapsed = seconds_ - secondsLeft_;
    const double interval = timelapseModel_->shootingInterval();
    if (seconds_ < 1 || elapsed < 0 || !(interval > 0)) {
        percentage_ = photosTaken_ = 0;
        currentMemoryUsage_ = currentClipLength_ = 0;
    } else {
        percentage_ = static_cast<std::int64_t>(std::round(elapsed * 100.0 / seconds_));
        photosTaken_ = static_cast<std::int64_t>(std::floor(elapsed / interval));
        currentMemoryUsage_ = static_cast<float>(photosTaken_ * timelapseModel_->imageSize());
        currentClipLength_ = timelapseModel_->fps() > 0 ? static_cast<float>(photosTaken_) / timelapseModel_->fps() : 0;
    }
    if (resultsTableView_) resultsTableView_->reloadData();
}

std::string TimerViewController::resultValueForRow(int row) const {
    if (!timelapseModel_) return {};
    CameraValuesFormatter f;
    const auto& m = *timelapseModel_;
    switch (row) {
    case 0:
        return f.formatShutterSpeed(currentClipLength_, false, true) + "/" +
               f.formatShutterSpeed(static_cast<float>(m.clipLength()), false, true);
    case 1: {
        const long long total = m.numberOfPhotos().value_or(0);
        return std::to_string(photosTaken_) + "/" + std::to_string(total) + " (" + std::to_string(percentage_) + "%)";
    }
    default: return f.formatMB(currentMemoryUsage_) + "/" + f.formatMB(m.totalMemoryUsage().value_or(0));
    }
}

std::shared_ptr<platform::TableViewCell> TimerViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                          const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("TimerCellId"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Value1, "TimerCellId");
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setFont(platform::Font::systemFont(15));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->detailTextLabel()->setMinimumScaleFactor(2.0 / 3);
    }
    static constexpr const char* titles[3] = {"clip_length", "timelapse_number_of_photos", "timelapse_memory_usage"};
    cell->textLabel()->setText(calculators(titles[std::clamp(path.row, 0, 2)]));
    cell->detailTextLabel()->setText(resultValueForRow(path.row));
    return cell;
}

// ---- Counting ----------------------------------------------------------------------------------

void TimerViewController::doStartTimer() {
    if (isTimerRunning_ && timer_) {
        pause();
        return;
    }
    const bool warn = skyvelaUserDefaults().boolForKey(kShowNotificationWarningKey);
    std::weak_ptr<TimerViewController> weak = std::static_pointer_cast<TimerViewController>(shared_from_this());
    platform::UserNotificationCenter::current().getNotificationSettings([weak, warn](bool authorized) {
        auto self = weak.lock();
        if (!self) return;
        if (authorized) {
            if (!warn) skyvelaUserDefaults().setBool(true, kShowNotificationWarningKey);
            self->start();
        } else if (!warn) {
            // "Don't show again" was chosen: start without asking.
            self->start();
        } else {
            self->showNotificationsAlert();
        }
    });
}

void TimerViewController::showNotificationsAlert() {
    auto alert = platform::AlertController::create(common("notifications_access_error_title"),
                                                   common("notifications_access_error_message_ios"));
    std::weak_ptr<TimerViewController> weak = std::static_pointer_cast<TimerViewController>(shared_from_this());
    alert->addAction(platform::AlertAction::create(calculators("timer_not_now"), platform::AlertActionStyle::Default,
                                                   [weak](platform::AlertAction&) {
                                                       if (auto s = weak.lock()) s->start();
                                                   }));
    alert->addAction(platform::AlertAction::create(common("ar_tab_calibrate_help_dont_show_again"),
                                                   platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
                                                       skyvelaUserDefaults().setBool(false, kShowNotificationWarningKey);
                                                       if (auto s = weak.lock()) s->start();
                                                   }));
    alert->addAction(platform::AlertAction::create(common("settings_view_title"), platform::AlertActionStyle::Default,
                                                   [](platform::AlertAction&) { DevicePlatform::openSettings(); }));
    presentViewController(alert, true);
}

void TimerViewController::start() {
    if (secondsLeft_ <= 0) {
        // Resumed in its last second (nothing left to count): the countdown ends now, with the
        // alert and the sound (no notification is due at 0 s).
        if (paused_) {
            removeNotification();
            reset();
            TimerCountdown::showDoneAlert();
        }
        return;
    }
    paused_ = false;
    isTimerRunning_ = true;
    scheduleTick();
    setCountingLook(true);
    addNotification();
    if (timePickerView_) timePickerView_->setHidden(true);
    if (timeLabel_) timeLabel_->setHidden(false);
    timeOutTimeInterval_ = now() + static_cast<double>(secondsLeft_);
    storeState();
}

void TimerViewController::pause() {
    stopTick();
    removeNotification();
    isTimerRunning_ = false;
    paused_ = true;
    if (startButton_) {
        startButton_->setTitle(calculators("timer_resume"));
        startButton_->setBackgroundColor(uiColor(ColorConstants::skyvelaBlue()));
    }
    storeState();
}

void TimerViewController::setCountingLook(bool counting) {
    if (!startButton_) return;
    startButton_->setTitle(calculators(counting ? "timer_pause" : "timer_start"));
    startButton_->setBackgroundColor(uiColor(counting ? ColorConstants::skyvelaRed() : ColorConstants::skyvelaBlue()));
    cancelButton_->setEnabled(counting);
    cancelButton_->setAlpha(counting ? 1 : 0.5);
}

void TimerViewController::scheduleTick() {
    if (timer_) return;
    std::weak_ptr<TimerViewController> weak = std::static_pointer_cast<TimerViewController>(shared_from_this());
    timer_ = platform::RunLoop::main().scheduleTimer(1, true, [weak](platform::Timer&) {
        if (auto s = weak.lock()) s->updateTimer();
    });
}

void TimerViewController::stopTick() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void TimerViewController::updateTimer() {
    secondsLeft_ -= 1;
    if (secondsLeft_ <= 0) {
        // The end comes at 0, not a second later.
        secondsLeft_ = 0;
        endCountdown();
    }
    refreshDisplay();
}

void TimerViewController::endCountdown() {
    std::weak_ptr<TimerViewController> weak = std::static_pointer_cast<TimerViewController>(shared_from_this());
    platform::UserNotificationCenter::current().getNotificationSettings([weak](bool authorized) {
        // Allowed: the scheduled notification announces the end.
        if (auto s = weak.lock(); s && !authorized) s->showDoneAlert();
    });
    reset();
}

void TimerViewController::showDoneAlert() { TimerCountdown::showDoneAlert(); }

void TimerViewController::stopSound() { TimerCountdown::stopSound(); }

void TimerViewController::reset() {
    stopTick();
    TimerCountdown::sharedInstance().stopWatching();
    isTimerRunning_ = false;
    paused_ = false;
    if (timePickerView_) {
        seconds_ = secondsLeft_ = timePickerView_->selectedRowInComponent(0) * 3600LL +
                                  timePickerView_->selectedRowInComponent(1) * 60LL +
                                  timePickerView_->selectedRowInComponent(2);
    } else {
        secondsLeft_ = seconds_;
    }
    refreshDisplay();
    setCountingLook(false);
    refreshStartButton();
    if (timePickerView_) timePickerView_->setHidden(false);
    if (timeLabel_) timeLabel_->setHidden(true);
    storeState();
}

void TimerViewController::cancelTimer() {
    removeNotification();
    reset();
}

void TimerViewController::doDone() {
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    auto* nav = navigationController();
    if (nav && nav->presentingViewController()) nav->dismissViewController(true);
    else if (presentingViewController()) dismissViewController(true);
    else if (nav) nav->popViewController(true);
}

void TimerViewController::storeState() {
    auto& d = skyvelaUserDefaults();
    if (isTimerRunning_) d.setDouble(timeOutTimeInterval_, kTimeoutKey);
    d.setBool(isTimerRunning_, kIsRunningKey);
    d.synchronize();
}

void TimerViewController::appMovedToBackground() {
    if (isTimerRunning_) timeOutTimeInterval_ = now() + static_cast<double>(secondsLeft_);
    storeState();
}

void TimerViewController::appMovedToForeground() { restore(); }

void TimerViewController::restore() {
    if (!isTimerRunning_) return;
    const double t = now();
    // Ended while away: back to the start, without an alert. So is a stored end that is no time
    // or lies further off than the longest countdown (it was not written by a countdown).
    if (!std::isfinite(timeOutTimeInterval_) || t >= timeOutTimeInterval_ ||
        timeOutTimeInterval_ - t > static_cast<double>(kMaximumSeconds)) {
        reset();
        return;
    }
    if (!timer_ && isViewLoaded()) {
        // This screen counts again: the countdown's watch without a screen is over.
        TimerCountdown::sharedInstance().stopWatching();
        scheduleTick();
        setCountingLook(true);
    }
    secondsLeft_ = static_cast<std::int64_t>(std::round(timeOutTimeInterval_ - t));
    if (secondsLeft_ > seconds_) seconds_ = secondsLeft_;
    refreshStartButton();
    refreshDisplay();
    if (timeLabel_) timeLabel_->setHidden(false);
    if (timePickerView_) timePickerView_->setHidden(true);
}

// ---- The notification --------------------------------------------------------------------------

void TimerViewController::addNotification() {
    std::weak_ptr<TimerViewController> weak = std::static_pointer_cast<TimerViewController>(shared_from_this());
    platform::UserNotificationCenter::current().getNotificationSettings([weak](bool authorized) {
        auto self = weak.lock();
        if (!self || !authorized || !self->isTimerRunning_) return;
        // Nothing is due at 0 seconds: a countdown resumed in its last second goes without.
        if (self->secondsLeft_ <= 0) return;
        platform::NotificationRequest r;
        r.identifier = kNotificationIdentifier;
        r.content.title = common("menu_qubos_timer");
        r.content.body = calculators("timer_done");
        r.content.sound = kSoundName;
        r.content.userInfo["aid"] = platform::PlistValue(std::string("skyvela-timer"));
        r.content.userInfo["sound"] = platform::PlistValue(std::string(kSoundName));
        r.content.categoryIdentifier = CustomActivity::activityTypeWithSuffix("localNotification");
        r.timeInterval = static_cast<double>(self->secondsLeft_);
        platform::UserNotificationCenter::current().addNotificationRequest(r);
    });
}

void TimerViewController::removeNotification() {
    auto& center = platform::UserNotificationCenter::current();
    std::vector<std::string> ids;
    for (const auto& r : center.pendingNotificationRequests()) {
        auto it = r.content.userInfo.find("aid");
        if (it != r.content.userInfo.end() && it->second.stringValue() && *it->second.stringValue() == "skyvela-timer")
            ids.push_back(r.identifier);
    }
    center.removePendingNotificationRequestsWithIdentifiers(ids);
}

}  // namespace skyvela
