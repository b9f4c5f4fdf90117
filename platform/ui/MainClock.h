#pragma once
// The one clock the interface layer runs on: the main run loop's (virtual under tests, the
// machine's in the application). Animations, gesture timeouts, deceleration and delayed
// interface work go through these few calls, and so do the interface's notifications.
#include <functional>
#include <string>

#include "platform/foundation/PropertyList.h"

namespace platform::main_clock {

double now();
// Runs `task` on the main loop after the work already posted.
void post(std::function<void()> task);
// Runs `task` after `delay` seconds of loop time; `owner` groups performs for cancel(owner).
void after(const void* owner, double delay, std::function<void()> task);
void cancel(const void* owner);
// Drives the loop (tests and the host).
void runUntilIdle();
void runFor(double seconds);
// The machine's clock (the application) or the virtual one (tests).
void setRealTime(bool realTime);
// Posts a notification on the default centre.
void notify(const std::string& name, const void* object, PlistDict userInfo = {});

}  // namespace platform::main_clock
