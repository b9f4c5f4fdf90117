#include "calculators/timelapse/TimelapseCalculatorViewController.h"

#include <cmath>
#include <cstdio>

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "calculators/inputs/FpsInputViewController.h"
#include "calculators/inputs/MBInputViewController.h"
#include "calculators/inputs/TimeInputViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// Frames per second are whole; a rate below one frame a second has no whole rate and divides
// by zero further on.
bool usableFps(double fps) { return std::isfinite(fps) && fps >= 1 && fps < 100000; }

Timelapse storedTimelapse() {
    const auto stored = [](const char* key, float defaultValue) -> double {
        return CalculatorSettings::positiveFloatForKey(key, defaultValue);
    };
    const double fps = stored("timelapse_fps", 25);
    Timelapse model(usableFps(fps) ? static_cast<int>(fps) : 25, stored("timelapse_clipLength", 30),
                    stored("timelapse_eventDuration", 1800), stored("timelapse_imageSize", 4));
    model.calculateShootingInterval();
    return model;
}

std::int64_t storedTimelapseFreeVariable() {
    using Key = TimelapseCalculatorView::Key;
    const auto v = skyvelaUserDefaults().integerForKey("timelapse_freeVariable");
    return (v < Key::KeyShootingInterval || v > Key::KeyEventDuration) ? Key::KeyShootingInterval : v;
}

}  // namespace

TimelapseCalculatorViewController::TimelapseCalculatorViewController()
    : timelapseModel_(storedTimelapse()), freeVariableIndex_(storedTimelapseFreeVariable()) {}

std::shared_ptr<CameraCalculatorView> TimelapseCalculatorViewController::createCalculatorView() {
    return TimelapseCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void TimelapseCalculatorViewController::loadView() {
    CameraCalculatorViewController::loadView();
    auto* v = timelapseView();
    auto self = std::dynamic_pointer_cast<TimelapseCalculatorViewController>(shared_from_this());
    std::weak_ptr<TimelapseCalculatorViewController> weak = self;
    useCameraButtonForFreeVariable([weak] {
        if (auto s = weak.lock()) s->changeFreeVariable();
    });
    v->resultsTable()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    v->resultsTable()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    v->setFreeVariableIndex(freeVariableIndex_);
}

void TimelapseCalculatorViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view",
                                           {{"screen_name", platform::PlistValue(std::string("Time-lapse calculator"))}});
    calculateInverseData();
    timelapseView()->updateInputTabsWithModel(timelapseModel_);
    timelapseView()->refreshOutputValues();
}

void TimelapseCalculatorViewController::viewDidAppear(bool animated) {
    CameraCalculatorViewController::viewDidAppear(animated);
    clearBarSelection();
}

void TimelapseCalculatorViewController::saveUserDefaults() {
    const Timelapse& m = timelapseModel_;
    CalculatorSettings::setFloat(static_cast<float>(m.fps()), "timelapse_fps");
    CalculatorSettings::setFloat(static_cast<float>(m.clipLength()), "timelapse_clipLength");
    CalculatorSettings::setFloat(static_cast<float>(m.eventDuration()), "timelapse_eventDuration");
    CalculatorSettings::setFloat(static_cast<float>(m.imageSize()), "timelapse_imageSize");
    skyvelaUserDefaults().setInteger(freeVariableIndex_, "timelapse_freeVariable");
    skyvelaUserDefaults().synchronize();
}

// ---- Popovers ----------------------------------------------------------------------------------

std::shared_ptr<CalculatorInputValueViewController> TimelapseCalculatorViewController::controllerForKey(std::int64_t key) {
    lastButtonPushed_ = key;
    const std::string title = timelapseView()->nameForKey(key);
    const Timelapse& m = timelapseModel_;
    switch (key) {
        case Key::KeyShootingInterval: return TimeInputViewController::create(title, static_cast<float>(m.shootingInterval()));
        case Key::KeyClipLength: return TimeInputViewController::create(title, static_cast<float>(m.clipLength()));
        case Key::KeyEventDuration: return TimeInputViewController::create(title, static_cast<float>(m.eventDuration()), 1);
        case Key::KeyFps: return FpsInputViewController::create(title, static_cast<float>(m.fps()));
        default: return MBInputViewController::create(title, static_cast<float>(m.imageSize()));
    }
}

void TimelapseCalculatorViewController::refreshModelWithViewController(CalculatorInputValueViewController& popover) {
    Timelapse& m = timelapseModel_;
    if (auto* t = dynamic_cast<TimeInputViewController*>(&popover)) {
        const double seconds = t->seconds();
        if (!CalculatorSettings::isPositive(seconds)) return;
        if (lastButtonPushed_ == Key::KeyClipLength) m.setClipLength(seconds);
        else if (lastButtonPushed_ == Key::KeyShootingInterval) m.setShootingInterval(seconds);
        else m.setEventDuration(seconds);
    } else if (auto* f = dynamic_cast<FpsInputViewController*>(&popover)) {
        // Below one frame a second the whole rate would be 0: the rate stays.
        if (usableFps(f->fps())) m.setFps(static_cast<int>(f->fps()));
    } else if (auto* mb = dynamic_cast<MBInputViewController*>(&popover)) {
        if (CalculatorSettings::isPositive(mb->megabytes())) m.setImageSize(mb->megabytes());
    }
}

void TimelapseCalculatorViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    refreshModelWithViewController(popover);
    calculateInverseData();
    timelapseView()->refreshInputValuesWithModel(timelapseModel_);
    timelapseView()->refreshOutputValues();
    removeCalculatorInputViewController();
}

// ---- Results -----------------------------------------------------------------------------------

void TimelapseCalculatorViewController::calculateInverseData() {
    switch (freeVariableIndex_) {
        case Key::KeyShootingInterval: timelapseModel_.calculateShootingInterval(); break;
        case Key::KeyClipLength: timelapseModel_.calculateClipLength(); break;
        case Key::KeyEventDuration: timelapseModel_.calculateEventDuration(); break;
        default: break;
    }
}

std::string TimelapseCalculatorViewController::resultTextForRow(int row) {
    auto& f = formatter();
    const Timelapse& m = timelapseModel_;
    switch (row) {
        case 0:
            switch (freeVariableIndex_) {
                case Key::KeyEventDuration: return f.formatTimeDuration(static_cast<float>(m.eventDuration()), true, true);
                case Key::KeyClipLength: return f.formatShutterSpeed(static_cast<float>(m.clipLength()), false, true);
                default: return f.formatShutterSpeed(static_cast<float>(m.shootingInterval()), false, true);
            }
        case 1: {
            const auto photos = m.numberOfPhotos();
            if (!photos) return "--";
            char text[16];
            std::snprintf(text, sizeof text, "%d", *photos);
            return text;
        }
        default: {
            const auto memory = m.totalMemoryUsage();
            return memory ? f.formatMB(*memory) : "--";
        }
    }
}

std::shared_ptr<platform::TableViewCell> TimelapseCalculatorViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    const std::string title = path.row == 0 ? timelapseView()->nameForKey(freeVariableIndex_)
                              : platform::localizedString(path.row == 1 ? "timelapse_number_of_photos" : "timelapse_memory_usage",
                                                          "Calculators");
    return CalculatorTableCell::freeVariableResult(tv, path.row, title, resultTextForRow(path.row));
}

// ---- Free variable -----------------------------------------------------------------------------

void TimelapseCalculatorViewController::changeFreeVariable() {
    auto* v = timelapseView();
    CalculatorFreeVariableSelectorViewController::pushOn(
        *this, freeVariableIndex_,
        {v->nameForKey(Key::KeyShootingInterval), v->nameForKey(Key::KeyClipLength), v->nameForKey(Key::KeyEventDuration)});
}

void TimelapseCalculatorViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const long* index = std::any_cast<long>(&value);
    if (!index || *index < Key::KeyShootingInterval || *index > Key::KeyEventDuration) return;
    freeVariableIndex_ = *index;
    // The three times already agree: nothing is solved again.
    auto* v = timelapseView();
    v->setFreeVariableIndex(freeVariableIndex_);
    v->updateInputTabsWithModel(timelapseModel_);
    v->refreshOutputValues();
}

// ---- Bar, intervals table and timer ------------------------------------------------------------

void TimelapseCalculatorViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    switch (item.tag()) {
        case TimelapseCalculatorView::TabIntervals: {
            auto table = TimelapseIntervalsTableViewController::create();
            table->setDelegate(std::dynamic_pointer_cast<TimelapseIntervalsTableViewControllerDelegate>(shared_from_this()));
            presentModally(table);
            break;
        }
        case TimelapseCalculatorView::TabTimer: {
            auto timer = TimerViewController::create();
            timer->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
            timer->setTimeWithTimelapseModel(timelapseModel_);
            presentModally(timer);
            break;
        }
        default: showActionSheet(); break;
    }
}

void TimelapseCalculatorViewController::timelapseIntervalsTableDidSelectInterval(std::int64_t interval, float eventDurationHours) {
    const double duration = static_cast<double>(eventDurationHours) * 3600;
    if (interval <= 0 || !CalculatorSettings::isPositive(duration)) return;
    timelapseModel_.setShootingInterval(static_cast<double>(interval));
    timelapseModel_.setEventDuration(duration);
    // The row gives an interval and a duration: the clip length follows, whatever is free.
    timelapseModel_.calculateClipLength();
    timelapseView()->refreshInputValuesWithModel(timelapseModel_);
    timelapseView()->refreshOutputValues();
}

void TimelapseCalculatorViewController::didDismissController() { clearBarSelection(); }

void TimelapseCalculatorViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) { clearBarSelection(); }

}  // namespace skyvela
