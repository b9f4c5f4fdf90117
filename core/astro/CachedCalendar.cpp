#include "core/astro/CachedCalendar.h"

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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

// A thread's own calendar. The process owns every one of them (the registry below); a thread
// holds a plain pointer to its own and hands it back as it ends, for the next thread to take.
// So no calendar is ever owned by a thread's storage alone, and a process with many short-lived
// threads keeps only as many calendars as threads ran at once.
struct ThreadCalendar {
    std::uint64_t generation = 0;
    std::optional<platform::Calendar> calendar;
};

struct CalendarRegistry {
    std::mutex mutex;
    std::vector<std::unique_ptr<ThreadCalendar>> all;
    std::vector<ThreadCalendar*> spare;
    pthread_key_t key{};
    bool keyMade = false;
};

thread_local ThreadCalendar* ownCalendar = nullptr;

CalendarRegistry& registry() {
    static CalendarRegistry* r = [] {
        auto* made = new CalendarRegistry;  // lives as long as the process, as the threads may
        made->keyMade = pthread_key_create(&made->key, [](void* slot) {
                            CalendarRegistry& reg = registry();
                            std::lock_guard<std::mutex> guard(reg.mutex);
                            reg.spare.push_back(static_cast<ThreadCalendar*>(slot));
                            ownCalendar = nullptr;
                        }) == 0;
        return made;
    }();
    return *r;
}

ThreadCalendar& threadCalendar() {
    if (ownCalendar) return *ownCalendar;
    CalendarRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    if (!reg.spare.empty()) {
        ownCalendar = reg.spare.back();
        reg.spare.pop_back();
    } else {
        reg.all.push_back(std::make_unique<ThreadCalendar>());
        ownCalendar = reg.all.back().get();
    }
    if (reg.keyMade) pthread_setspecific(reg.key, ownCalendar);
    return *ownCalendar;
}

}  // namespace

const platform::Calendar& CachedCalendar::cachedCalendar() {
    ThreadCalendar& local = threadCalendar();
    SharedCalendars& s = shared();
    if (local.generation != s.generation.load(std::memory_order_acquire) || !local.calendar) {
        std::lock_guard<std::mutex> guard(s.mutex);
        if (!local.calendar) local.calendar.emplace(s.prototype);
        local.calendar->setTimeZone(s.zone);
        local.generation = s.generation.load(std::memory_order_relaxed);
    }
    return *local.calendar;
}

std::size_t CachedCalendar::threadCalendarsMade() {
    CalendarRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    return reg.all.size();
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
