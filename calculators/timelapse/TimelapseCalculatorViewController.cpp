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

using Key = TimelapseCalculatorView::Key;

bool positive(double v) { return std::isfinite(v) && v > 0; }

double storedPositive(const char* key, float defaultValue) {
    const float v = CalculatorSettings::floatForKey(key, defaultValue);
    return positive(v) ? v : defaultValue;
}

// Frames per second are whole; a rate below one frame a second has no whole rate and divides
// by zero further on.
bool usableFps(double fps) { return std::isfinite(fps) && fps >= 1 && fps < 100000; }

Timelapse storedTimelapse() {
    const double fps = storedPositive("timelapse_fps", 25);
    Timelapse model(usableFps(fps) ? static_cast<int>(fps) : 25, storedPositive("timelapse_clipLength", 30),
                    storedPositive("timelapse_eventDuration", 1800), storedPositive("timelapse_imageSize", 4));
    model.calculateShootingInterval();
    return model;
}

std::int64_t storedFreeVariable() {
    const auto v = skyvelaUserDefaults().integerForKey("timelapse_freeVariable");
    return (v < Key::KeyShootingInterval || v > Key::KeyEventDuration) ? Key::KeyShootingInterval : v;
}

}  // namespace

TimelapseCalculatorViewController::TimelapseCalculatorViewController()
    : timelapseModel_(storedTimelapse()), freeVariableIndex_(storedFreeVariable()) {}

std::shared_ptr<CameraCalculatorView> TimelapseCalculatorViewController::createCalculatorView() {
    return TimelapseCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void TimelapseCalculatorViewController::loadView() {
    CameraCalculatorViewController::loadView();
    auto* v = timelapseView();
    auto self = std::dynamic_pointer_cast<TimelapseCalculatorViewController>(shared_from_this());
    if (auto* free = v->cameraButton()) {
        std::weak_ptr<TimelapseCalculatorViewController> weak = self;
        free->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
            if (auto s = weak.lock()) s->changeFreeVariable();
        });
    }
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
    clearActiveItem();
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
        if (!positive(seconds)) return;
        if (lastButtonPushed_ == Key::KeyClipLength) m.setClipLength(seconds);
        else if (lastButtonPushed_ == Key::KeyShootingInterval) m.setShootingInterval(seconds);
        else m.setEventDuration(seconds);
    } else if (auto* f = dynamic_cast<FpsInputViewController*>(&popover)) {
        // Below one frame a second the whole rate would be 0: the rate stays.
        if (usableFps(f->fps())) m.setFps(static_cast<int>(f->fps()));
    } else if (auto* mb = dynamic_cast<MBInputViewController*>(&popover)) {
        if (positive(mb->megabytes())) m.setImageSize(mb->megabytes());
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
    auto selector = CalculatorFreeVariableSelectorViewController::create(
        freeVariableIndex_, {v->nameForKey(Key::KeyShootingInterval), v->nameForKey(Key::KeyClipLength),
                             v->nameForKey(Key::KeyEventDuration)});
    selector->setDelegate(std::dynamic_pointer_cast<CheckmarkTableViewControllerDelegate>(shared_from_this()));
    if (auto* nav = navigationController()) nav->pushViewController(selector, true);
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
    if (interval <= 0 || !positive(duration)) return;
    timelapseModel_.setShootingInterval(static_cast<double>(interval));
    timelapseModel_.setEventDuration(duration);
    // The row gives an interval and a duration: the clip length follows, whatever is free.
    timelapseModel_.calculateClipLength();
    timelapseView()->refreshInputValuesWithModel(timelapseModel_);
    timelapseView()->refreshOutputValues();
}

void TimelapseCalculatorViewController::clearActiveItem() {
    if (auto* bar = timelapseView() ? timelapseView()->tabBar() : nullptr) bar->setActiveItem(nullptr);
}

void TimelapseCalculatorViewController::didDismissController() { clearActiveItem(); }

void TimelapseCalculatorViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) { clearActiveItem(); }

void TimelapseCalculatorViewController::presentationControllerWillDismiss(platform::ViewController&) {
    clearActiveItem();
    didDismissController();
}

}  // namespace skyvela
