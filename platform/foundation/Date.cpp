#include "platform/foundation/Date.h"

#include <atomic>
#include <chrono>

namespace platform {

namespace {
std::atomic<bool> nowIsFixed{false};
std::atomic<double> fixedNow{0};
}  // namespace

void Date::setFixedNow(std::optional<Date> date) {
    if (date) fixedNow = date->timeIntervalSinceReferenceDate();
    nowIsFixed = date.has_value();
}

Date Date::now() {
    if (nowIsFixed) return Date(fixedNow);
    using namespace std::chrono;
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromTimeIntervalSince1970(unix);
}

}  // namespace platform
