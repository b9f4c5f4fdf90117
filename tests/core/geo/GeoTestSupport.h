#pragma once
// Helpers of the geodesy tests: settings keys cleared around a test, a chosen locale, a chosen
// system of units and the working time zone restored after it.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/astro/CachedCalendar.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Locale.h"

namespace geotest {

class ScopedKeys {
public:
    ScopedKeys(std::initializer_list<const char*> keys) : keys_(keys.begin(), keys.end()) { clear(); }
    ~ScopedKeys() { clear(); }

private:
    void clear() {
        for (const auto& k : keys_) skyvela::skyvelaUserDefaults().removeObjectForKey(k);
    }
    std::vector<std::string> keys_;
};

class ScopedLocale {
public:
    explicit ScopedLocale(const char* identifier) { platform::Locale::setCurrentLocale(platform::Locale(identifier)); }
    ~ScopedLocale() { platform::Locale::resetCurrentLocale(); }
};

class ScopedUnits {
public:
    explicit ScopedUnits(int units) : previous_(skyvela::DistanceUnitsManager::sharedInstance().currentUnits()) {
        skyvela::DistanceUnitsManager::sharedInstance().setCurrentUnits(units);
    }
    ~ScopedUnits() { skyvela::DistanceUnitsManager::sharedInstance().setCurrentUnits(previous_); }

private:
    int previous_;
};

// Puts the system zone back as the working zone (default zone, cached calendar, shared formatters).
class ScopedWorkingZone {
public:
    ~ScopedWorkingZone() {
        skyvela::Formatters::sharedInstance().setTimeZone(platform::TimeZone::systemTimeZone());
        platform::TimeZone::resetDefaultTimeZone();
    }
};

}  // namespace geotest
