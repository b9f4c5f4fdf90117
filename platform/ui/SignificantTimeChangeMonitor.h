#pragma once
// Posts Application::kSignificantTimeChangeNotification at local midnight of the process's
// default (working) zone, when the wall clock jumps against the run loop's clock, and when the
// system zone changes. Checks run on the main run loop; the wall clock and the system zone are
// read through replaceable functions so tests can drive them.
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

namespace platform {

class SignificantTimeChangeMonitor : public std::enable_shared_from_this<SignificantTimeChangeMonitor> {
public:
    static constexpr double kCheckInterval = 60.0;   // seconds of loop time
    static constexpr double kJumpTolerance = 60.0;   // seconds the wall clock may drift per check

    using WallClock = std::function<Date()>;
    using SystemZone = std::function<std::string()>;

    static std::shared_ptr<SignificantTimeChangeMonitor> create(WallClock wallClock = {}, SystemZone systemZone = {});
    ~SignificantTimeChangeMonitor();

    void start();
    void stop();
    // One check now (the periodic timer calls it too).
    void check();
    std::size_t postedCount() const { return posted_; }

private:
    SignificantTimeChangeMonitor(WallClock wallClock, SystemZone systemZone);
    void post();
    void scheduleMidnight();

    WallClock wallClock_;
    SystemZone systemZone_;
    std::shared_ptr<Timer> checkTimer_, midnightTimer_;
    double lastWall_ = 0, lastLoop_ = 0;
    std::string lastSystemZone_, lastWorkingZone_;
    std::size_t posted_ = 0;
};

}  // namespace platform
