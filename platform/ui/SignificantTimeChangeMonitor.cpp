#include "platform/ui/SignificantTimeChangeMonitor.h"

#include <cmath>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace platform {

std::shared_ptr<SignificantTimeChangeMonitor> SignificantTimeChangeMonitor::create(WallClock wallClock, SystemZone systemZone) {
    return std::shared_ptr<SignificantTimeChangeMonitor>(
        new SignificantTimeChangeMonitor(std::move(wallClock), std::move(systemZone)));
}

SignificantTimeChangeMonitor::SignificantTimeChangeMonitor(WallClock wallClock, SystemZone systemZone)
    : wallClock_(wallClock ? std::move(wallClock) : WallClock([] { return Date::now(); })),
      systemZone_(systemZone ? std::move(systemZone) : SystemZone([] {
          TimeZone::resetSystemTimeZone();
          return TimeZone::systemTimeZone().name();
      })) {}

SignificantTimeChangeMonitor::~SignificantTimeChangeMonitor() { stop(); }

void SignificantTimeChangeMonitor::start() {
    stop();
    lastWall_ = wallClock_().timeIntervalSinceReferenceDate();
    lastLoop_ = RunLoop::main().now();
    lastSystemZone_ = systemZone_();
    lastWorkingZone_ = TimeZone::defaultTimeZone().name();
    std::weak_ptr<SignificantTimeChangeMonitor> weak = shared_from_this();
    checkTimer_ = RunLoop::main().scheduleTimer(kCheckInterval, true, [weak](Timer&) {
        if (auto s = weak.lock()) s->check();
    });
    scheduleMidnight();
}

void SignificantTimeChangeMonitor::stop() {
    if (checkTimer_) checkTimer_->invalidate();
    if (midnightTimer_) midnightTimer_->invalidate();
    checkTimer_.reset();
    midnightTimer_.reset();
}

void SignificantTimeChangeMonitor::scheduleMidnight() {
    if (midnightTimer_) midnightTimer_->invalidate();
    const Calendar calendar(TimeZone::defaultTimeZone(), Locale::currentLocale());
    const Date now = wallClock_();
    const auto tomorrow = calendar.dateByAddingUnit(CalendarUnit::Day, 1, calendar.startOfDayForDate(now));
    if (!tomorrow) return;
    const double delay = std::max(0.001, tomorrow->timeIntervalSinceDate(now));
    std::weak_ptr<SignificantTimeChangeMonitor> weak = shared_from_this();
    midnightTimer_ = RunLoop::main().scheduleTimer(delay, false, [weak](Timer&) {
        if (auto s = weak.lock()) {
            s->post();
        }
    });
}

void SignificantTimeChangeMonitor::check() {
    const double wall = wallClock_().timeIntervalSinceReferenceDate();
    const double loop = RunLoop::main().now();
    const double expected = lastWall_ + (loop - lastLoop_);
    const bool jumped = std::fabs(wall - expected) > kJumpTolerance;
    lastWall_ = wall;
    lastLoop_ = loop;
    const std::string system = systemZone_();
    const bool zoneChanged = system != lastSystemZone_;
    lastSystemZone_ = system;
    if (jumped || zoneChanged) {
        post();
    } else if (TimeZone::defaultTimeZone().name() != lastWorkingZone_) {
        scheduleMidnight();  // another working zone: its own midnight
    }
    lastWorkingZone_ = TimeZone::defaultTimeZone().name();
}

void SignificantTimeChangeMonitor::post() {
    ++posted_;
    lastWall_ = wallClock_().timeIntervalSinceReferenceDate();
    lastLoop_ = RunLoop::main().now();
    lastWorkingZone_ = TimeZone::defaultTimeZone().name();
    scheduleMidnight();
    NotificationCenter::defaultCenter().postNotificationName(Application::kSignificantTimeChangeNotification);
}

}  // namespace platform
