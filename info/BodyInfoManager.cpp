#include "info/BodyInfoManager.h"

#include "core/astro/EkPhasesOfTheMoon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/astro/CachedCalendar.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/SearchEvent.h"
#include "core/astro/ApogeePerigee.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Formatters.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {
namespace {
constexpr double kNoEvent = -2, kAlwaysAbove = -3, kAlwaysBelow = -4;

std::string eph(const char* key) { return platform::localizedString(key, "Ephemeris"); }

std::string degrees(const char* format, double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Replaces the first "%@" of a localized format.
std::string fill(std::string format, const std::string& value) {
    const auto at = format.find("%@");
    if (at == std::string::npos) return format + " " + value;
    return format.replace(at, 2, value);
}

// The astronomical dawn and dusks of the local day holding `date`, and that day's start as an MJD.
struct NightEdges {
    double dayStart = 0, dawn = kAlwaysBelow, dusk = kAlwaysBelow, dusk2 = kAlwaysBelow;
    double lastDusk() const { return dusk2 != kAlwaysBelow ? dusk2 : dusk; }
};

NightEdges nightEdgesForDate(ephemeris::EkSun& sun, platform::Date date) {
    NightEdges n;
    const platform::Date start = DateEphemeris::dateWithStartDateTime(date);
    const ephemeris::EkDateTime ut = DateEphemeris::ekDateTimeForDate(start);
    n.dayStart = ut.ModifiedJulianDay();
    const int localDay = static_cast<int>(CachedCalendar::cachedCalendar().component(platform::CalendarUnit::Day, start));
    EphemerisUtils::calculateAstronomicalTwilight(sun, n.dayStart, ut.DeltaT(), localDay, &n.dawn, &n.dusk, &n.dusk2);
    return n;
}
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
    milkyWay_ = std::make_unique<ephemeris::EkMilkyWay>(observer);
}

void BodyInfoManager::updateLocation(std::optional<platform::Location> location) {
    LocationInfoQuboManager::updateLocation(std::move(location));
    if (!this->location()) {
        sun_.reset();
        moon_.reset();
        milkyWay_.reset();
        events_.clear();
        return;
    }
    if (sun_ && moon_ && milkyWay_) {
        const ephemeris::EkPosition observer = observerPosition();
        sun_->SetObserver(observer);
        moon_->SetObserver(observer);
        milkyWay_->SetObserver(observer);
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
    calculateMilkyWayVisiblityTimes();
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

void BodyInfoManager::calculateMilkyWayVisiblityTimes() {
    for (double* f : {&mjdMwRise_, &mjdMwSet_, &mjdMwVisibleFrom_, &mjdMwVisibleTo_, &mjdMwRise2_, &mjdMwSet2_,
                      &mjdMwVisibleFrom2_, &mjdMwVisibleTo2_}) {
        *f = kAlwaysBelow;
    }
    if (!sun_ || !milkyWay_ || mjdAstTwStart_ == kAlwaysBelow || mjdAstTwStart_ == kAlwaysAbove) return;
    // Yesterday's and tomorrow's twilights come from a sun of their own: the page's sun keeps
    // today's state.
    ephemeris::EkSun sun(observerPosition());
    const NightEdges yesterday = nightEdgesForDate(sun, DateEphemeris::dateByAddingNumberOfDays(currentDate(), -1));
    const NightEdges tomorrow = nightEdgesForDate(sun, DateEphemeris::dateByAddingNumberOfDays(currentDate(), 1));
    double rise1, set1, from1, to1, rise2, set2, from2, to2;
    milkyWay_->FindRiseSet(yesterday.dusk, deltaT_, mjdAstTwStart_, yesterday.lastDusk(), &rise1, &set1, &from1, &to1);
    const double tonight = mjdAstTwEnd2_ != kAlwaysBelow ? mjdAstTwEnd2_ : mjdAstTwEnd_;
    milkyWay_->FindRiseSet(tonight, deltaT_, tomorrow.dawn, tonight, &rise2, &set2, &from2, &to2);
    const bool instants = ephemeris::IsEventInstant(rise1) && ephemeris::IsEventInstant(set1) &&
                          ephemeris::IsEventInstant(rise2) && ephemeris::IsEventInstant(set2);
    if (!instants || !((rise1 < set1 && set1 < rise2 && rise2 < set2) || (set1 < rise1 && rise1 < set2 && set2 < rise2))) return;
    const double dayLimit = tomorrow.dayStart;
    auto elevationAt = [this](double mjd) {
        ephemeris::Vector3D gc, east;
        double maxAngle = 0, maxAngleAzimuth = 0, gcAngle = 0;
        milkyWay_->CalculateMilkyWayPosition(mjd, deltaT_, &gc, &east, &maxAngle, &maxAngleAzimuth, &gcAngle);
        return milkyWay_->horizontal_.elevation_;
    };
    if (from1 != kAlwaysBelow && from1 > mjdStart_) {
        mjdMwRise_ = rise1;
        mjdMwVisibleFrom_ = from1;
        mwVisibleFromElevation_ = elevationAt(from1);
    }
    if (to1 != kAlwaysBelow && to1 > mjdStart_) {
        mjdMwSet_ = set1;
        mjdMwVisibleTo_ = to1;
        mwVisibleToElevation_ = elevationAt(to1);
    }
    if (from2 != kAlwaysBelow && from2 < dayLimit) {
        const bool second = mjdMwRise_ != kAlwaysBelow;
        (second ? mjdMwRise2_ : mjdMwRise_) = rise2;
        (second ? mjdMwVisibleFrom2_ : mjdMwVisibleFrom_) = from2;
        (second ? mwVisibleFromElevation2_ : mwVisibleFromElevation_) = elevationAt(from2);
    }
    if (to2 != kAlwaysBelow && to2 < dayLimit) {
        const bool second = mjdMwSet_ != kAlwaysBelow;
        (second ? mjdMwSet2_ : mjdMwSet_) = set2;
        (second ? mjdMwVisibleTo2_ : mjdMwVisibleTo_) = to2;
        (second ? mwVisibleToElevation2_ : mwVisibleToElevation_) = elevationAt(to2);
    }
}

// --- Events --------------------------------------------------------------------------------

void BodyInfoManager::sortEvents() {
    std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a->mjd() < b->mjd(); });
}

std::shared_ptr<BodyInfoEvent> BodyInfoManager::getEventForMjd(double mjd) const {
    std::shared_ptr<BodyInfoEvent> found;
    for (const auto& e : events_) {
        if (e->mjd() > mjd) break;
        found = e;
    }
    return found;
}

void BodyInfoManager::addSubeventInCorrespondingEvent(std::shared_ptr<BodyInfoEvent> event) {
    if (!event) return;
    if (auto parent = getEventForMjd(event->mjd())) parent->addSubevent(std::move(event));
}

bool BodyInfoManager::hasSunRiseOrSetEvent() const { return mjdSunRise_ != kAlwaysAbove && mjdSunRise_ != kAlwaysBelow; }
bool BodyInfoManager::hasMoonRiseOrSetEvent() const { return mjdMoonRise_ != kAlwaysAbove && mjdMoonRise_ != kAlwaysBelow; }
bool BodyInfoManager::hasMilkyWayEvent(double mjd) { return ephemeris::IsEventInstant(mjd); }

std::shared_ptr<BodyInfoEvent> BodyInfoManager::sunEventAt(double mjd, const char* name, const char* subtitle) const {
    if (mjd == kNoEvent) return nullptr;
    auto e = BodyInfoSunEvent::create(mjd, eph(name));
    const auto c = ColorConstants::goldenHourLayerColor();
    e->setBodyColor(EphemerisColor{static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                                   static_cast<float>(c.alpha)});
    if (bodyType() == 0) e->setSubtitle(eph(subtitle));
    return e;
}

std::shared_ptr<BodyInfoEvent> BodyInfoManager::sunRiseEvent() const {
    return sunEventAt(mjdSunRise_, "event_sun_rise", "event_twilight_civil_end");
}

std::shared_ptr<BodyInfoEvent> BodyInfoManager::sunSetEvent() const {
    return sunEventAt(mjdSunSet_, "event_sun_set", "event_twilight_civil_begin");
}

std::string BodyInfoManager::sunElevationStringAtMjd(double mjd) {
    if (!sun_) return "";
    sun_->CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT_, true);
    const double elevation = sun_->horizontal_.elevation_;
    return eph("sun_elevation") + ": " + degrees("%.01f°", elevation) + "\n" + EphemerisUtils::lightTypeForSunElevation(elevation);
}

std::shared_ptr<BodyInfoMoonEvent> BodyInfoManager::moonEventAt(double mjd, const char* name, bool showSunElevation) {
    if (mjd == kNoEvent || !sun_ || !moon_) return nullptr;
    auto e = BodyInfoMoonEvent::create(mjd, eph(name));
    e->setPhaseData(EphemerisUtils::moonPhaseDataForMjd(mjd, deltaT_, *sun_, *moon_, currentDate()));
    e->setSubtitle(showSunElevation ? sunElevationStringAtMjd(mjd) : e->phaseData().phaseString());
    return e;
}

std::shared_ptr<BodyInfoMoonEvent> BodyInfoManager::moonRiseEventWithShowSunElevation(bool showSunElevation) {
    return moonEventAt(mjdMoonRise_, "event_moon_rise", showSunElevation);
}

std::shared_ptr<BodyInfoMoonEvent> BodyInfoManager::moonSetEventWithShowSunElevation(bool showSunElevation) {
    return moonEventAt(mjdMoonSet_, "event_moon_set", showSunElevation);
}

std::shared_ptr<BodyInfoEvent> BodyInfoManager::milkyWayEvent(double mjd, double elevation, const char* name,
                                                              const char* horizonKey) {
    auto e = BodyInfoMilkyWayEvent::create(mjd, eph(name));
    if (milkyWay_) {
        ephemeris::Vector3D gc, east;
        double maxAngle = 0, maxAngleAzimuth = 0, gcAngle = 0;
        milkyWay_->CalculateMilkyWayPosition(mjd, deltaT_, &gc, &east, &maxAngle, &maxAngleAzimuth, &gcAngle);
        e->setGalacticCenterAngle(gcAngle);
    }
    e->setSubtitle(eph("ephemeris_elevation") + ": " + (elevation <= 0.049 ? eph(horizonKey) : degrees("%.01f°", elevation)));
    return e;
}

std::shared_ptr<BodyInfoEvent> BodyInfoManager::milkyWayVisibleFromEventForMjd(double mjd, double elevation) {
    return milkyWayEvent(mjd, elevation, "event_gcmw_visibility_starts", "gc_rise");
}

std::shared_ptr<BodyInfoEvent> BodyInfoManager::milkyWayVisibleToEventForMjd(double mjd, double elevation) {
    return milkyWayEvent(mjd, elevation, "event_gcmw_visibility_ends", "gc_set");
}

void BodyInfoManager::addMilkyWaySubevents() {
    if (hasMilkyWayEvent(mjdMwVisibleFrom_)) addSubeventInCorrespondingEvent(milkyWayVisibleFromEventForMjd(mjdMwVisibleFrom_, mwVisibleFromElevation_));
    if (hasMilkyWayEvent(mjdMwVisibleTo_)) addSubeventInCorrespondingEvent(milkyWayVisibleToEventForMjd(mjdMwVisibleTo_, mwVisibleToElevation_));
    if (hasMilkyWayEvent(mjdMwVisibleFrom2_)) addSubeventInCorrespondingEvent(milkyWayVisibleFromEventForMjd(mjdMwVisibleFrom2_, mwVisibleFromElevation2_));
    if (hasMilkyWayEvent(mjdMwVisibleTo2_)) addSubeventInCorrespondingEvent(milkyWayVisibleToEventForMjd(mjdMwVisibleTo2_, mwVisibleToElevation2_));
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

void SunInfoManager::recalculateDataForBody() {
    if (!sun_) return;
    double civil1, civil2, nautical1, nautical2, blue1, blue2, golden1, golden2;
    sun_->FindEvents(ephemeris::kCivilTwilight, mjdStart_, deltaT_, &civil1, &civil2);
    sun_->FindEvents(ephemeris::kNauticalTwilight, mjdStart_, deltaT_, &nautical1, &nautical2);
    sun_->FindEvents(ephemeris::kBlueHour, mjdStart_, deltaT_, &blue1, &blue2);
    sun_->FindEvents(ephemeris::kGoldenHour, mjdStart_, deltaT_, &golden1, &golden2);
    if (!sunEvent_) sunEvent_ = std::make_unique<SunEvent>();
    sunEvent_->setMjdRise(mjdSunRise_);
    sunEvent_->setMjdTransit(mjdSunTransit_);
    sunEvent_->setMjdSet(mjdSunSet_);
    sunEvent_->setCivilTwilight(TwilightEvent(civil1, civil2));
    sunEvent_->setNauticalTwilight(TwilightEvent(nautical1, nautical2));
    sunEvent_->setAstronomicalTwilight(TwilightEvent(mjdAstTwStart_, mjdAstTwEnd_));
    if (mjdAstTwEnd2_ != kAlwaysBelow && mjdAstTwEnd2_ != mjdAstTwEnd_) {
        sunEvent_->setAstronomicalTwilight2(TwilightEvent(kAlwaysBelow, mjdAstTwEnd2_));
    } else {
        sunEvent_->setAstronomicalTwilight2(std::nullopt);
    }
    sunEvent_->setBlueHour(TwilightEvent(blue2, blue1));
    sunEvent_->setGoldenHour(TwilightEvent(golden2, golden1));

    events_.clear();
    for (auto& e : sunEvent_->eventsArray()) events_.push_back(e);
    // The light at the start of the day opens the strip.
    sun_->CalculateEclipticEquatorialAndHorizontalPositions(mjdStart_, deltaT_, true);
    const double elevation = sun_->horizontal_.elevation_;
    auto start = BodyInfoSunEvent::create(mjdStart_, Formatters::sharedInstance().shortDateFormatter().stringFromDate(currentDate()));
    start->setBodyColor(EphemerisUtils::colorForSunElevation(elevation));
    start->setSubtitle(EphemerisUtils::lightTypeForSunElevation(elevation));
    events_.insert(events_.begin(), start);
    sortEvents();

    if (hasSunRiseOrSetEvent()) {
        addSubeventInCorrespondingEvent(sunRiseEvent());
        addSubeventInCorrespondingEvent(sunSetEvent());
    }
    if (hasMoonRiseOrSetEvent()) {
        addSubeventInCorrespondingEvent(moonRiseEventWithShowSunElevation(false));
        addSubeventInCorrespondingEvent(moonSetEventWithShowSunElevation(false));
    }
    addMilkyWaySubevents();
}

const BodyInfoManager::EventList& SunInfoManager::events() {
    if (!events_.empty()) updateActiveEvent();
    return events_;
}

void SunInfoManager::updateActiveEvent() {
    const auto current = getEventForMjd(currentMjdDate());
    if (current && current->isActive()) return;
    for (const auto& e : events_) e->setIsActive(false);
    if (current) current->setIsActive(true);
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
    events_.clear();
    auto start = BodyInfoSunEvent::create(mjdStart_, Formatters::sharedInstance().shortDateFormatter().stringFromDate(currentDate()));
    start->setBodyColor(EphemerisUtils::colorForSunElevation(-20));
    events_.push_back(start);
    std::shared_ptr<BodyInfoMoonEvent> rise;
    if (hasMoonRiseOrSetEvent()) {
        rise = moonRiseEventWithShowSunElevation(true);
        if (rise) events_.push_back(rise);
        if (auto set = moonSetEventWithShowSunElevation(true)) events_.push_back(set);
    }
    if (rise && rise->phaseData().phase() >= 0 && rise->phaseData().phase() <= 3 && rise->phaseData().mjdPhase() > 0) {
        const MoonPhaseResult& named = rise->phaseData();
        auto phase = BodyInfoMoonEvent::create(named.mjdPhase(), EphemerisUtils::moonPhaseToString(named.phase()));
        phase->setPhaseData(EphemerisUtils::moonPhaseDataForMjd(named.mjdPhase(), deltaT_, *sun_, *moon_, currentDate()));
        if (named.phase() == 2) {
            phase->setSubtitle(formatMoonPercentageToMean(
                EphemerisUtils::moonPercentageFromMeanAngularDiameterAtDistance(moon_->horizontal_.distance_)));
        }
        events_.push_back(phase);
    }
    for (const MoonDistance& d : ApogeePerigee::apogeePerigeesForDate(currentDate())) {
        auto e = BodyInfoMoonEvent::create(d.mjd(), ApogeePerigee::nameForType(d.type()));
        e->setPhaseData(EphemerisUtils::moonPhaseDataForMjd(d.mjd(), deltaT_, *sun_, *moon_, currentDate()));
        const double km = moon_->horizontal_.distance_;
        e->setSubtitle(formatDistance(km) + "\n" +
                       formatMoonPercentageToMean(EphemerisUtils::moonPercentageFromMeanAngularDiameterAtDistance(km)));
        events_.push_back(e);
    }
    sortEvents();
    if (hasSunRiseOrSetEvent()) {
        addSubeventInCorrespondingEvent(sunRiseEvent());
        addSubeventInCorrespondingEvent(sunSetEvent());
    }
    addMilkyWaySubevents();

    isSupermoon_ = false;
    const MoonPhaseResult day = EphemerisUtils::moonPhaseDataForMjd(mjdStart_, deltaT_, *sun_, *moon_, currentDate());
    if (day.phase() == 2 && day.mjdPhase() > 0) {
        moon_->CalculateEclipticEquatorialAndHorizontalPositions(day.mjdPhase(), deltaT_, true);
        isSupermoon_ = ApogeePerigee::isFullMoonDateASupermoonDay(DateEphemeris::dateFromModifiedJulianDay(day.mjdPhase(), true),
                                                                  moon_->horizontal_.distance_);
    }

    // The coming principal phases from the start of the local day.
    nextMainMoonPhases_.clear();
    std::vector<ephemeris::EkMoonPhaseWithDate> phases;
    ephemeris::EkPhasesOfTheMoon().CalculatePhasesForMonth(
        DateEphemeris::ekDateTimeForDate(DateEphemeris::dateWithStartDateTime(currentDate())), phases);
    for (const auto& p : phases) {
        MoonInfoMoonPhase entry;
        entry.phase = static_cast<int>(p.moon_phase_type_);
        entry.date = DateEphemeris::dateWithEkDateTime(p.date_time_, true);
        if (entry.phase == 2) {
            const double mjd = p.date_time_.ModifiedJulianDay();
            moon_->CalculateEclipticEquatorialAndHorizontalPositions(
                mjd, DateEphemeris::ekDateTimeForDate(entry.date).DeltaT(), true);
            entry.isSupermoon = ApogeePerigee::isFullMoonDateASupermoonDay(entry.date, moon_->horizontal_.distance_);
        }
        nextMainMoonPhases_.push_back(entry);
    }
}

std::string MoonInfoManager::formatMoonPercentageToMean(double relative) {
    const double p = std::fabs(relative) * 100.0;
    const char* key = p < 0.1 ? "fullmoon_equal_mean" : relative > 0 ? "fullmoon_bigger_mean" : "fullmoon_smaller_mean";
    return fill(eph(key), degrees("%.1f", p));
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
