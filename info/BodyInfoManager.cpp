#include "info/BodyInfoManager.h"

#include "core/astro/CachedCalendar.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/astro/ApogeePerigee.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {
namespace {
constexpr double kNoEvent = -2, kAlwaysAbove = -3, kAlwaysBelow = -4;
}

ephemeris::EkPosition BodyInfoManager::observerPosition() const {
    const platform::Location& l = *location();
    const double altitude = l.verticalAccuracy >= 0 ? l.altitude : 0.0;
    return ephemeris::EkPosition(l.coordinate.latitude, l.coordinate.longitude, altitude, 0.0);
}

void BodyInfoManager::createBodies() {
    if (!location()) return;
    const ephemeris::EkPosition observer = observerPosition();
    sun_ = std::make_unique<ephemeris::EkSun>(observer);
    moon_ = std::make_unique<ephemeris::EkMoon>(observer);
}

void BodyInfoManager::updateLocation(std::optional<platform::Location> location) {
    LocationInfoQuboManager::updateLocation(std::move(location));
    if (!this->location()) {
        sun_.reset();
        moon_.reset();
        return;
    }
    if (sun_ && moon_) {
        const ephemeris::EkPosition observer = observerPosition();
        sun_->SetObserver(observer);
        moon_->SetObserver(observer);
    } else {
        createBodies();
    }
    calculateDayData();
}

void BodyInfoManager::calculateDayData() {
    LocationInfoQuboManager::calculateDayData();
    if (!location() || !sun_ || !moon_) return;
    sun_->FindEvents(ephemeris::kRiseSet, mjdStart_, deltaT_, &mjdSunRise_, &mjdSunSet_);
    mjdSunTransit_ = sun_->FindTransit(mjdStart_, deltaT_);
    moon_->FindEvents(ephemeris::kRiseSet, mjdStart_, deltaT_, &mjdMoonRise_, &mjdMoonSet_);
    mjdMoonTransit_ = moon_->FindTransit(mjdStart_, deltaT_);
    mjdAstTwEnd2_ = kAlwaysBelow;
    const int localDay = static_cast<int>(CachedCalendar::cachedCalendar().component(platform::CalendarUnit::Day, currentDate()));
    EphemerisUtils::calculateAstronomicalTwilight(*sun_, mjdStart_, deltaT_, localDay, &mjdAstTwStart_, &mjdAstTwEnd_,
                                                  &mjdAstTwEnd2_);
    calculateElevations();
    recalculateDataForBody();
    // The base refreshed the instant's values before this day's rise and set were known: refresh
    // them again so the time to rise or set, the shadow and the size describe this instant.
    calculateRealTimeData();
}

void BodyInfoManager::calculateElevations() {
    if (!location()) return;
    elevations_.clear();
    const double step = mjdStepForMjdStart(mjdStart_, mjdEnd_);
    const bool drawSun = sun_ && drawSunElevation(), drawMoon = moon_ && drawMoonElevation();
    for (int i = 0; i <= 144; ++i) {
        const double t = mjdStart_ + i * step;
        GraphElevation e;
        e.mjd = t;
        if (drawSun) e.sunElevation = static_cast<float>(sun_->CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT_, false));
        if (drawMoon) e.moonElevation = static_cast<float>(moon_->CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT_, false));
        elevations_.push_back(e);
    }
}

double BodyInfoManager::timeToRiseSetForMjd(double now, double rise, double set, int* timeType) {
    *timeType = kNone;
    if (rise == kAlwaysAbove || rise == kAlwaysBelow || (rise == kNoEvent && set == kNoEvent)) return -1;
    double target;
    int type;
    if (set == kNoEvent) {
        target = rise;
        type = kRise;
    } else if (rise == kNoEvent) {
        target = set;
        type = kSet;
    } else if (rise <= set) {
        target = now <= rise ? rise : set;
        type = now <= rise ? kRise : kSet;
    } else {
        target = now <= set ? set : rise;
        type = now <= set ? kSet : kRise;
    }
    if (target > now) {
        *timeType = type;
        return (target - now) * 24.0;
    }
    return -1;
}

void BodyInfoManager::recalculateTimeToRiseSet() {
    ephemeris::EkPlanet* body = currentBody();
    if (!body) return;
    const double now = currentMjdDate();
    timeToRiseSet_ = timeToRiseSetForMjd(now, currentBodyMjdRise(), currentBodyMjdSet(), &timeType_);
    if (timeToRiseSet_ == -1) {
        double rise = 0, set = 0;
        body->FindEvents(ephemeris::kRiseSet, mjdEnd_, deltaT_, &rise, &set);
        timeToRiseSet_ = timeToRiseSetForMjd(now, rise, set, &timeType_);
        if (timeToRiseSet_ == -1) timeType_ = kNone;
    }
}

float BodyInfoManager::percentageOfDay() const {
    return static_cast<float>((currentMjdDate() - mjdStart_) / (mjdEnd_ - mjdStart_));
}

// --- Sun -----------------------------------------------------------------------------------

std::shared_ptr<SunInfoManager> SunInfoManager::create(std::shared_ptr<LocationInfoQuboData> data) {
    std::shared_ptr<SunInfoManager> manager(new SunInfoManager(std::move(data)));
    manager->setUp();
    return manager;
}

void SunInfoManager::calculateRealTimeData() {
    BodyInfoManager::calculateRealTimeData();
    if (!sun_) return;
    sun_->CalculateEclipticEquatorialAndHorizontalPositions(currentMjdDate(), deltaT_, true);
    sunPosition_ = {sun_->horizontal_.azimuth_, sun_->horizontal_.elevation_, sun_->horizontal_.distance_};
    shadowRatio_ = sun_->ShadowRatio();
    semiDiameter_ = sun_->semidiameter_;
    recalculateTimeToRiseSet();
}

// --- Moon ----------------------------------------------------------------------------------

std::shared_ptr<MoonInfoManager> MoonInfoManager::create(std::shared_ptr<LocationInfoQuboData> data) {
    std::shared_ptr<MoonInfoManager> manager(new MoonInfoManager(std::move(data)));
    manager->setUp();
    return manager;
}

void MoonInfoManager::calculateRealTimeData() {
    BodyInfoManager::calculateRealTimeData();
    if (!moon_ || !sun_) return;
    moonPhaseResult_ = EphemerisUtils::moonPhaseDataForMjd(currentMjdDate(), deltaT_, *sun_, *moon_, currentDate());
    sunPosition_ = {sun_->horizontal_.azimuth_, sun_->horizontal_.elevation_, sun_->horizontal_.distance_};
    moonPosition_ = {moon_->horizontal_.azimuth_, moon_->horizontal_.elevation_, moon_->horizontal_.distance_};
    // Kept with the positions: the day's searches leave the moon at other instants.
    shadowRatio_ = moon_->ShadowRatio();
    semiDiameter_ = moon_->semidiameter_;
    recalculateTimeToRiseSet();
}

void MoonInfoManager::recalculateDataForBody() {
    if (!moon_ || !sun_) return;
    isSupermoon_ = false;
    const MoonPhaseResult day = EphemerisUtils::moonPhaseDataForMjd(mjdStart_, deltaT_, *sun_, *moon_, currentDate());
    if (day.phase() == 2 && day.mjdPhase() > 0) {
        moon_->CalculateEclipticEquatorialAndHorizontalPositions(day.mjdPhase(), deltaT_, true);
        isSupermoon_ = ApogeePerigee::isFullMoonDateASupermoonDay(DateEphemeris::dateFromModifiedJulianDay(day.mjdPhase(), true),
                                                                  moon_->horizontal_.distance_);
    }
}

std::string MoonInfoManager::formatDistance(double kilometres) {
    const bool imperial = DistanceUnitsManager::sharedInstance().currentUnits() == 1;
    platform::NumberFormatter f;
    f.setMaximumFractionDigits(0);
    f.setUsesGroupingSeparator(true);
    return f.stringFromNumber(imperial ? kilometres * 0.6213712096214294 : kilometres) + " " +
           platform::localizedString(imperial ? "unit_abbr_mi" : "unit_abbr_km", "Common");
}

}  // namespace skyvela
