#pragma once
// When a widget on the desktop builds its timeline again. The reload date is compared with the
// wall clock (never a monotonic timer alone), so a suspend or a clock change that passes it is
// noticed at the next check; the window checks at least once a minute, at resume and when the
// clock or the zone changes, and otherwise sleeps.
#include "platform/foundation/Date.h"

namespace platform {

class WidgetReloadSchedule {
public:
    // The date is taken rounded up to the wall clock's next whole minute, so the reload falls on
    // a minute check and an idle window wakes at most once a minute.
    void setReloadDate(Date date);
    Date reloadDate() const { return reloadDate_; }
    // The reload date has come by the wall clock.
    bool isDue(Date wallNow) const { return !(wallNow < reloadDate_); }
    // How long to sleep from `wallNow`: until the reload date, at most to the next whole minute
    // of the wall clock (so a jump of the clock is seen within a minute), at least 50 ms.
    double secondsToSleep(Date wallNow) const;

private:
    Date reloadDate_ = Date::distantFuture();
};

}  // namespace platform
