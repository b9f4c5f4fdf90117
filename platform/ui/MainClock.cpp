#include "platform/ui/MainClock.h"

#if __has_include("platform/foundation/RunLoop.h") && !defined(SKYVELA_UI_OWN_CLOCK)
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace platform::main_clock {

double now() { return RunLoop::main().now(); }
void post(std::function<void()> task) { RunLoop::main().post(std::move(task)); }
void after(const void* owner, double delay, std::function<void()> task) {
    RunLoop::main().performAfterDelay(owner, delay, std::move(task));
}
void cancel(const void* owner) { RunLoop::main().cancelPerforms(owner); }
void runUntilIdle() { RunLoop::main().runUntilIdle(); }
void runFor(double seconds) { RunLoop::main().runFor(seconds); }
void setRealTime(bool realTime) { RunLoop::main().setRealTime(realTime); }
void notify(const std::string& name, const void* object, PlistDict userInfo) {
    NotificationCenter::defaultCenter().postNotificationName(name, object, std::move(userInfo));
}

}  // namespace platform::main_clock

#else
// Until the foundation's run loop is part of the build: a virtual clock of our own.
#include <map>
#include <utility>
#include <vector>

namespace platform::main_clock {

namespace {
struct Item { const void* owner; std::function<void()> task; };
double clockNow = 0;
unsigned long long seq = 0;
std::map<std::pair<double, unsigned long long>, Item>& queue() {
    static std::map<std::pair<double, unsigned long long>, Item> q;
    return q;
}
bool runDue() {
    auto& q = queue();
    if (q.empty() || q.begin()->first.first > clockNow) return false;
    auto item = std::move(q.begin()->second);
    q.erase(q.begin());
    item.task();
    return true;
}
}  // namespace

double now() { return clockNow; }
void post(std::function<void()> task) { queue()[{clockNow, seq++}] = {nullptr, std::move(task)}; }
void after(const void* owner, double delay, std::function<void()> task) {
    queue()[{clockNow + (delay > 0 ? delay : 0), seq++}] = {owner, std::move(task)};
}
void cancel(const void* owner) {
    if (!owner) return;
    auto& q = queue();
    for (auto it = q.begin(); it != q.end();) it = it->second.owner == owner ? q.erase(it) : std::next(it);
}
void runUntilIdle() {
    while (runDue()) {}
}
void runFor(double seconds) {
    double end = clockNow + seconds;
    for (;;) {
        auto& q = queue();
        if (q.empty() || q.begin()->first.first > end) break;
        clockNow = std::max(clockNow, q.begin()->first.first);
        runDue();
    }
    clockNow = end;
    runUntilIdle();
}
void notify(const std::string&, const void*, PlistDict) {}
void setRealTime(bool) {}

}  // namespace platform::main_clock
#endif
