#include "core/astro/CachedCalendar.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace skyvela {
namespace {

// The prototype of the cached calendar and the working zone. The prototype is made once (a
// function-local static is initialised exactly once, whatever the threads) and only ever
// copied afterwards, under the mutex.
struct SharedCalendars {
    SharedCalendars()
        : prototype(platform::Calendar::currentCalendar()),
          gmt(platform::Calendar::gmtCalendar()),
          zone(prototype.timeZone()) {}

    std::mutex mutex;
    platform::Calendar prototype;
    platform::Calendar gmt;
    platform::TimeZone zone;
    std::atomic<std::uint64_t> generation{1};
};

SharedCalendars& shared() {
    static SharedCalendars calendars;
    return calendars;
}

struct ThreadCalendar {
    std::uint64_t generation = 0;
    std::optional<platform::Calendar> calendar;
};

}  // namespace

const platform::Calendar& CachedCalendar::cachedCalendar() {
    thread_local ThreadCalendar local;
    SharedCalendars& s = shared();
    if (local.generation != s.generation.load(std::memory_order_acquire) || !local.calendar) {
        std::lock_guard<std::mutex> guard(s.mutex);
        if (!local.calendar) local.calendar.emplace(s.prototype);
        local.calendar->setTimeZone(s.zone);
        local.generation = s.generation.load(std::memory_order_relaxed);
    }
    return *local.calendar;
}

platform::Calendar CachedCalendar::gmtCachedCalendar() {
    SharedCalendars& s = shared();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.gmt;
}

platform::TimeZone CachedCalendar::timeZone() {
    SharedCalendars& s = shared();
    std::lock_guard<std::mutex> guard(s.mutex);
    return s.zone;
}

void CachedCalendar::setTimeZone(const platform::TimeZone& zone) {
    SharedCalendars& s = shared();
    std::lock_guard<std::mutex> guard(s.mutex);
    s.zone = zone;
    s.generation.fetch_add(1, std::memory_order_release);
}

}  // namespace skyvela
