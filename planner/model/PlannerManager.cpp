#include "planner/model/PlannerManager.h"

#include <cmath>

#include "core/astro/ApogeePerigee.h"
#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkPhasesOfTheMoon.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponents.h"
#include "platform/foundation/UserDefaults.h"

namespace skyvela {

using ephemeris::IsEventInstant;

namespace {
constexpr double kMjdOf2001 = 51910.0;
constexpr const char* kPlannerDate = "planner_date";
constexpr const char* kPlannerTimeZone = "planner_timezone";
constexpr const char* kPlannerReloadTimeZone = "planner_reload_timezone";
constexpr const char* kPlannerAutoTimeZone = "planner_autotimezone";
}  // namespace

double PlannerManager::secondsForMjd(double mjd) { return (mjd - kMjdOf2001) * 86400.0; }

std::shared_ptr<PlannerManager> PlannerManager::create() { return make<PlannerManager>(); }

PlannerManager::~PlannerManager() = default;

ephemeris::EkPosition PlannerManager::observerPosition() const {
    return observer_ ? observer_->getEkPosition() : ephemeris::EkPosition();
}

void PlannerManager::placeBodies() {
    const auto pos = observerPosition();
    sun_->SetObserver(pos);
    moon_->SetObserver(pos);
    milkyWay_->SetObserver(pos);
}

void PlannerManager::setUp() {
    MapManager::setUp();
    auto& d = skyvelaUserDefaults();
    mapSettings_ = std::make_shared<MapSettings>();
    isFirstLaunch_ = !d.objectForKey(kUserDefaultsPlannerObserver);
    const auto pos = observerPosition();
    sun_ = std::make_unique<ephemeris::EkSun>(pos);
    moon_ = std::make_unique<ephemeris::EkMoon>(pos);
    milkyWay_ = std::make_unique<ephemeris::EkMilkyWay>(pos);
    sunEvents_.reserve(3);
    moonEvents_.reserve(3);
    currentDate_ = platform::Date::now();
    if (const auto stored = d.objectForKey(kPlannerDate)) {
        if (const auto date = stored->dateValue(); date && platform::Date::isInCalendarRange(date->timeIntervalSinceReferenceDate()))
            currentDate_ = *date;
    }
    azimuthManager_.updateMagneticDeclinationValueForDate(currentDate_, observer_->coordinate());
    shouldReloadTimeZone_ = d.boolForKey(kPlannerReloadTimeZone);
    autoDetectTimeZone_ = d.boolForKey(kPlannerAutoTimeZone);
    // The phases first, so that a window filled for a saved zone names its phases too.
    recalculateMonthPhases();
    if (const auto name = d.stringForKey(kPlannerTimeZone)) {
        if (const auto zone = platform::TimeZone::timeZoneWithName(*name)) setCurrentTimeZone(*zone);
    }
    currentMjdEclipseEvent_ = -2;
    recalculateMonthPhases();
}

void PlannerManager::createResources() {
    terminatorLine_ = std::make_shared<TerminatorBuffer>(static_cast<std::size_t>(kTerminatorLines * kTerminatorPoints * 2), 0.0);
}

void PlannerManager::freeResources() {
    terminatorLine_.reset();
}

// ---- Date steps ---------------------------------------------------------------------------------

void PlannerManager::setCurrentDate(platform::Date date, bool refreshOnlyDate) {
    if (date == currentDate_) return;
    std::optional<platform::Date> oldDate = currentDate_;
    currentDate_ = date;
    currentMjdEclipseEvent_ = -2;
    if (DateEphemeris::yearValue(*oldDate) != DateEphemeris::yearValue(date) ||
        DateEphemeris::monthValue(*oldDate) != DateEphemeris::monthValue(date))
        recalculateMonthPhases();
    if (std::fabs(date.timeIntervalSinceDate(*oldDate)) >= 86400.0) resetEventArrays();
    if (DateEphemeris::dayValue(*oldDate) != DateEphemeris::dayValue(date) || sunEvents_.empty()) {
        const std::size_t n = sunEvents_.size();
        const bool crossed = shouldUpdateNightDataWithOldDate(oldDate, date);
        recalculateRiseSetValuesNewDate(DateEphemeris::dateWithStartDateTime(date),
                                        DateEphemeris::dateWithStartDateTime(*oldDate));
        updateMilkyWayThreshold();
        eventSorter_.sortEventIntervalsSunEvents(&sunEvents_, &moonEvents_);
        report([](auto& d) { d.refreshRiseSetData(); });
        if (n == 0 || crossed) oldDate.reset();
        azimuthManager_.updateMagneticDeclinationValueForDate(currentDate_, observer_->coordinate());
    }
    if (meteorShowerManager_) updateMeteorShowerInfo();
    if (!refreshOnlyDate) calculatePositionsForDate(date);
    recalculateMilkyWayDataIfNeededWithOldDate(oldDate, currentDate_);
}

void PlannerManager::initEventArrays() {
    sunEvents_.assign(3, SunEvent());
    moonEvents_.assign(3, MoonEvent());
    if (drawGeodesicLines_) {
        for (auto& e : sunEvents_) e = SunEvent(skyvelaUserDefaults());
        for (auto& e : moonEvents_) e = MoonEvent(skyvelaUserDefaults());
    }
}

void PlannerManager::resetEventArrays() {
    sunEvents_.clear();
    moonEvents_.clear();
}

void PlannerManager::recalculateRiseSetValuesNewDate(std::optional<platform::Date> newDay,
                                                     std::optional<platform::Date> oldDay) {
    if (newDay && oldDay && sunEvents_.size() == 3 && moonEvents_.size() == 3) {
        if (*oldDay == *newDay) return;
        // Shift only onto the neighbouring local day; any other step (a short one across two
        // midnights, for instance around a daylight-saving change) rebuilds the window.
        const auto fresh = [&](auto& v, bool atEnd) {
            using T = typename std::decay_t<decltype(v)>::value_type;
            T e = drawGeodesicLines_ ? T(skyvelaUserDefaults()) : T();
            if (atEnd) {
                v.erase(v.begin());
                v.push_back(std::move(e));
            } else {
                v.pop_back();
                v.insert(v.begin(), std::move(e));
            }
        };
        if (DateEphemeris::dateByAddingNumberOfDays(*oldDay, 1) == *newDay) {
            fresh(sunEvents_, true);
            fresh(moonEvents_, true);
            calculateRiseSetForDate(DateEphemeris::dateByAddingNumberOfDays(*newDay, 1), 2);
            if (drawGeodesicLines_) recalculatePositionsForGeodesicRiseSetLines(sunEvents_[1], moonEvents_[1]);
            return;
        }
        if (DateEphemeris::dateByAddingNumberOfDays(*oldDay, -1) == *newDay) {
            fresh(sunEvents_, false);
            fresh(moonEvents_, false);
            calculateRiseSetForDate(DateEphemeris::dateByAddingNumberOfDays(*newDay, -1), 0);
            if (drawGeodesicLines_) recalculatePositionsForGeodesicRiseSetLines(sunEvents_[1], moonEvents_[1]);
            return;
        }
    }
    const platform::Date day = newDay ? *newDay : DateEphemeris::dateWithStartDateTime(platform::Date::now());
    initEventArrays();
    calculateRiseSetForDate(DateEphemeris::dateByAddingNumberOfDays(day, -1), 0);
    calculateRiseSetForDate(DateEphemeris::dateByAddingNumberOfDays(day, 1), 2);
    calculateRiseSetForDate(day, 1);
}

void PlannerManager::fillBodyEvent(ephemeris::EkPlanet& body, CelestialBodyEvent& event, BodyLines& lines,
                                   const PlannerBodyLayerState* layer, platform::Date dayStart, double mjd0,
                                   double deltaT) {
    double rise = -4, set = -4;
    body.FindEvents(ephemeris::kRiseSet, mjd0, deltaT, &rise, &set);
    const double transit = body.FindTransit(mjd0, deltaT);
    double riseAz = 0, setAz = 0;
    if (IsEventInstant(rise)) {
        body.CalculateEclipticEquatorialAndHorizontalPositions(rise, deltaT, true);
        riseAz = body.horizontal_.azimuth_;
    }
    if (IsEventInstant(set)) {
        body.CalculateEclipticEquatorialAndHorizontalPositions(set, deltaT, true);
        setAz = body.horizontal_.azimuth_;
    }
    event.setMjdRise(rise);
    event.setMjdTransit(transit);
    event.setMjdSet(set);
    event.setRiseAzimuth(riseAz);
    event.setSetAzimuth(setAz);
    if (layer && layer->mode() != PlannerBodyLayerMode::Standard) {
        auto path = positionPerHourForBody(body, dayStart, mjd0, deltaT, rise, set, riseAz, setAz);
        lines.setPositionsPerHour(path ? std::move(*path) : std::vector<BodyPathItem>{});
    } else {
        lines.setPositionsPerHour({});
    }
    if (drawGeodesicLines_ && geodesicCurveMapManager_) {
        std::optional<GeographicLib::GeodesicLine> r, s;
        if (IsEventInstant(rise)) geodesicLine(r, riseAz);
        if (IsEventInstant(set)) geodesicLine(s, setAz);
        lines.setRiseLine(std::move(r));
        lines.setSetLine(std::move(s));
    }
}

void PlannerManager::calculateRiseSetForDate(std::optional<platform::Date> dayStartIn, int slot) {
    if (slot < 0 || slot > 2 || sunEvents_.size() != 3 || moonEvents_.size() != 3) return;
    ++dayComputations_;
    const platform::Date dayStart = dayStartIn ? *dayStartIn : DateEphemeris::dateWithStartDateTime(platform::Date::now());
    const auto dt = DateEphemeris::ekDateTimeForDate(dayStart);
    const double mjd0 = DateEphemeris::modifiedJulianDay(dayStart);
    const double deltaT = dt.DeltaT();
    const int day = DateEphemeris::dayValue(dayStart);
    const int month = DateEphemeris::monthValue(dayStart);

    SunEvent sunEvent = drawGeodesicLines_ ? SunEvent(skyvelaUserDefaults()) : SunEvent();
    double r[6], s[6];
    for (int kind = 0; kind < 6; ++kind) {
        r[kind] = s[kind] = -4;
        if (kind != ephemeris::kRiseSet) sun_->FindEvents(static_cast<ephemeris::SearchEvent>(kind), mjd0, deltaT, &r[kind], &s[kind]);
    }
    const double astRise = r[ephemeris::kAstronomicalTwilight], astSet = s[ephemeris::kAstronomicalTwilight];
    double second = -4;
    if (astSet < astRise) {
        double r2 = -4, s2 = -4;
        sun_->FindEvents(ephemeris::kAstronomicalTwilight, mjd0 + 0.5, deltaT, &r2, &s2);
        if (IsEventInstant(s2) && DateEphemeris::dayValue(DateEphemeris::dateFromModifiedJulianDay(s2, true)) == day)
            second = s2;
    }
    fillBodyEvent(*sun_, sunEvent, sunEvent, mapSettings_ ? mapSettings_->sunLayer().get() : nullptr, dayStart, mjd0,
                  deltaT);
    sunEvent.setCivilTwilight(TwilightEvent(r[ephemeris::kCivilTwilight], s[ephemeris::kCivilTwilight]));
    sunEvent.setNauticalTwilight(TwilightEvent(r[ephemeris::kNauticalTwilight], s[ephemeris::kNauticalTwilight]));
    sunEvent.setAstronomicalTwilight(TwilightEvent(astRise, astSet));
    if (second != -4 && second != astSet) sunEvent.setAstronomicalTwilight2(TwilightEvent(-4, second));
    sunEvent.setBlueHour(TwilightEvent(s[ephemeris::kBlueHour], r[ephemeris::kBlueHour]));
    sunEvent.setGoldenHour(TwilightEvent(s[ephemeris::kGoldenHour], r[ephemeris::kGoldenHour]));

    MoonEvent moonEvent = drawGeodesicLines_ ? MoonEvent(skyvelaUserDefaults()) : MoonEvent();
    fillBodyEvent(*moon_, moonEvent, moonEvent, mapSettings_ ? mapSettings_->moonLayer().get() : nullptr, dayStart,
                  mjd0, deltaT);
    if (const auto* p = getPhaseForDay(day, month)) {
        moonEvent.setPhase(static_cast<std::int32_t>(p->moon_phase_type_));
        moonEvent.setMjdPhase(p->date_time_.ModifiedJulianDay());
    } else {
        moonEvent.setPhase(-1);
        moonEvent.setMjdPhase(-2);
    }
    if (moonEvent.phase() == static_cast<std::int32_t>(ephemeris::MoonPhaseType::FullMoon)) {
        const double mjdPhase = moonEvent.mjdPhase();
        moon_->CalculateEclipticEquatorialAndHorizontalPositions(mjdPhase, deltaT, true);
        moonEvent.setIsSupermoon(ApogeePerigee::isFullMoonDateASupermoonDay(platform::Date(secondsForMjd(mjdPhase)),
                                                                            moon_->horizontal_.distance_));
    }
    sunEvents_[static_cast<std::size_t>(slot)] = std::move(sunEvent);
    moonEvents_[static_cast<std::size_t>(slot)] = std::move(moonEvent);
    if (drawGeodesicLines_)
        recalculatePositionsForGeodesicRiseSetLines(sunEvents_[static_cast<std::size_t>(slot)],
                                                    moonEvents_[static_cast<std::size_t>(slot)]);
}

// ---- Month phases -----------------------------------------------------------------------------

void PlannerManager::recalculateMonthPhases() {
    const auto gmt = CachedCalendar::gmtCachedCalendar();
    const long year = gmt.component(platform::CalendarUnit::Year, currentDate_);
    const long month = gmt.component(platform::CalendarUnit::Month, currentDate_);
    platform::Calendar local = CachedCalendar::cachedCalendar();
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = 1;
    c.hour = 0;
    c.minute = 0;
    c.second = 0;
    platform::Date start = DateEphemeris::dateWithStartDateTime(currentDate_);
    if (const auto first = local.dateFromComponents(c)) start = std::min(start, *first);
    freeMoonPhaseObjects();
    ephemeris::EkPhasesOfTheMoon().CalculatePhasesForMonth(DateEphemeris::ekDateTimeForDate(start), moonMonthPhases_);
}

const ephemeris::EkMoonPhaseWithDate* PlannerManager::getPhaseForDay(int day, int month) const {
    for (const auto& p : moonMonthPhases_) {
        const auto date = platform::Date(secondsForMjd(p.date_time_.ModifiedJulianDay()));
        if (DateEphemeris::dayValue(date) == day && DateEphemeris::monthValue(date) == month) return &p;
    }
    return nullptr;
}

// ---- Working time zone --------------------------------------------------------------------------

void PlannerManager::setCurrentTimeZone(const platform::TimeZone& zone) {
    currentTimeZone_ = zone;
    Formatters::sharedInstance().setTimeZone(zone);
    timeZoneChanged();
}

void PlannerManager::timeZoneChanged() {
    if (!observer_) return;
    // The phase list starts at a local midnight, so it follows the zone.
    recalculateMonthPhases();
    resetEventArrays();
    recalculateRiseSetValuesNewDate(DateEphemeris::dateWithStartDateTime(currentDate_), std::nullopt);
    updateMilkyWayThreshold();
    recalculateNightData();
    updateEclipseData();
    if (meteorShowerManager_) meteorShowerManager_->timeZoneUpdated();
    eventSorter_.sortEventIntervalsSunEvents(&sunEvents_, &moonEvents_);
    report([](auto& d) {
        d.refreshRiseSetData();
        d.refreshMilkyWayVisibilityData();
    });
}

std::optional<platform::TimeZone> PlannerManager::storedTimeZone() {
    const auto name = skyvelaUserDefaults().stringForKey(kPlannerTimeZone);
    return name ? platform::TimeZone::timeZoneWithName(*name) : std::nullopt;
}

void PlannerManager::restoreTimeZone() { Formatters::sharedInstance().setTimeZone(platform::TimeZone::systemTimeZone()); }

void PlannerManager::saveSate() {
    auto& d = skyvelaUserDefaults();
    if (observer_) d.setObject(observer_->archivedData(), kUserDefaultsPlannerObserver);
    d.setObject(currentDate_, kPlannerDate);
    d.setBool(shouldReloadTimeZone_, kPlannerReloadTimeZone);
    if (currentTimeZone_)
        d.setObject(currentTimeZone_->name(), kPlannerTimeZone);
    else
        d.removeObjectForKey(kPlannerTimeZone);
    d.synchronize();
    if (obstacle_) obstacle_->saveToUserDefaults();
}

}  // namespace skyvela
