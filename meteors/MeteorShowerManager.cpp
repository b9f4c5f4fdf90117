/*
 * Works out which meteor showers are active at the observer's place and time, how many meteors an
 * hour they give, and when the coming or current night is at its best. Day records for yesterday,
 * today and tomorrow are the shared state: the twilight step creates them with their moon samples,
 * and the rate step then fills in those samples, so the order matters. A day does not change over
 * at midnight for showers but at a threshold, sunrise or else the middle of the day. Jumps in
 * time, clock ticks, and changes of place or time zone all lead back to the same recalculation
 * methods. The sun and moon objects are reused and hold the position of whichever instant was
 * calculated last.
 */
#include "meteors/MeteorShowerManager.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/astro/ApogeePerigee.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMilkyWay.h"
#include "core/astro/EphemerisUtils.h"
#include "core/astro/MilkyWay.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {

using ephemeris::IsEventInstant;
using ephemeris::kAlwaysAbove;
using ephemeris::kAlwaysBelow;
using ephemeris::kNoEvent;

namespace {

// Body and radiant positions are kept in degrees, while the limiting-magnitude and rate functions
// are given radians, so angles are multiplied by this at those calls.
constexpr double kManagerDeg = M_PI / 180.0;

platform::Date dateOfMjd(double mjd) { return DateEphemeris::dateFromModifiedJulianDay(mjd, true); }

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

std::shared_ptr<MeteorShowerManager> MeteorShowerManager::create(std::shared_ptr<LocationInfoQuboData> data,
                                                                 std::shared_ptr<MeteorShowerCache> cache) {
    // A filter of -1 means that no single shower is singled out.
    return create(std::move(data), -1, false, std::move(cache));
}

std::shared_ptr<MeteorShowerManager> MeteorShowerManager::create(std::shared_ptr<LocationInfoQuboData> data,
                                                                 bool calendarMode,
                                                                 std::shared_ptr<MeteorShowerCache> cache) {
    return create(std::move(data), -1, calendarMode, std::move(cache));
}

std::shared_ptr<MeteorShowerManager> MeteorShowerManager::create(std::shared_ptr<LocationInfoQuboData> data,
                                                                 std::int64_t filterByShower, bool calendarMode,
                                                                 std::shared_ptr<MeteorShowerCache> cache,
                                                                 std::optional<std::string> catalogPath) {
    std::shared_ptr<MeteorShowerManager> manager(new MeteorShowerManager(
        std::move(data), filterByShower, calendarMode, std::move(cache), std::move(catalogPath)));
    // Runs after the constructor has finished, because the base set-up calls back into initData,
    // which must find this class's members already in place.
    manager->setUp();
    return manager;
}

MeteorShowerManager::MeteorShowerManager(std::shared_ptr<LocationInfoQuboData> data, std::int64_t filter,
                                         bool calendarMode, std::shared_ptr<MeteorShowerCache> cache,
                                         std::optional<std::string> catalogPath)
    : LocationInfoQuboManager(std::move(data)),
      cache_(std::move(cache)),
      meteorShowerIdToCalculate_(filter),
      inCalendarMode_(calendarMode),
      catalogPath_(std::move(catalogPath)) {}

// Calls still pending on the main run loop for this object are cancelled, so that none of them
// arrives after it is destroyed.
MeteorShowerManager::~MeteorShowerManager() { platform::RunLoop::main().cancelPerforms(this); }

void MeteorShowerManager::setUp() {
    LocationInfoQuboManager::setUp();  // initData (createBodies) when a place is known
    if (cache_ && location()) cache_->setLocation(location());
    // Must come after the base set-up, which creates the shower list that is searched here.
    // Without a place there is no list yet, and the selection stays null.
    selectedMeteorShower_ = meteorShowerWithId(meteorShowerIdToCalculate_);
}

void MeteorShowerManager::initData() { createBodies(); }

// Needs a place: without one it returns early and creates nothing, which is why other methods test
// sun_, moon_ and meteorShowers_ before use. The activity periods are worked out at once for the
// year of the current date.
void MeteorShowerManager::createBodies() {
    if (!location()) return;
    meteorShowers_ = catalogPath_ ? MeteorShowers::createWithCatalogPath(*location(), *catalogPath_)
                                  : MeteorShowers::create(*location());
    ephemeris::EkPosition position;
    getCurrentLocation(&position);
    sun_ = std::make_unique<ephemeris::EkSun>(position);
    moon_ = std::make_unique<ephemeris::EkMoon>(position);
    meteorShowers_->calculateMeteorShowersActivitiesWithYear(DateEphemeris::yearValue(currentDate()));
}

void MeteorShowerManager::getCurrentLocation(ephemeris::EkPosition* position) const {
    // With no place known, the caller's position is left as it was.
    if (!location()) return;
    *position = MeteorShowerRadiant::observerForLocation(*location());
}

// Changes only the filter and the selection. Rates, peaks and day records keep their values until
// one of the recalculation methods runs.
void MeteorShowerManager::setMeteorShowerIdToCalculate(std::int64_t meteorId) {
    meteorShowerIdToCalculate_ = meteorId;
    selectedMeteorShower_ = meteorShowerWithId(meteorId);
}

// The order matters: the twilight step rebuilds the samples of all three days with moon data only,
// and the elevation step then fills in the shower's elevation and the rates. The choice lasts
// until refreshSelectedMeteorShower next runs, since that picks its own candidate.
void MeteorShowerManager::setSelectedMeteorShower(MeteorShowerPtr shower) {
    selectedMeteorShower_ = std::move(shower);
    recalculateTwilightsAndNightTimes(0);
    calculateElevationsForSelectedMeteorShower(0);
}

bool MeteorShowerManager::shouldCalculateInfoFor(const MeteorShower& shower) const {
    return meteorShowerIdToCalculate_ == -1 || meteorShowerIdToCalculate_ == shower.meteorId;
}

// ---- Lists and look-ups -----------------------------------------------------------------------

#define METEOR_LIST(getter)                                                          \
    std::vector<MeteorShowerPtr> MeteorShowerManager::getter() const {               \
        return meteorShowers_ ? meteorShowers_->getter : std::vector<MeteorShowerPtr>(); \
    }
// Each generated getter returns a copy of the list, sharing the shower objects, or an empty list
// while no shower collection exists.
METEOR_LIST(activeShowers)
METEOR_LIST(upcomingShowers)
METEOR_LIST(majorShowers)
METEOR_LIST(minorShowers)
METEOR_LIST(variableShowers)
METEOR_LIST(weakShowers)
#undef METEOR_LIST

MeteorDayInfoDataPtr MeteorShowerManager::currentDayInfo() const {
    // The records are ordered yesterday, today, tomorrow, so index 1 is today. They exist either
    // as a full set of three or not at all.
    return daysInfo_.size() == 3 ? daysInfo_[1] : nullptr;
}

MeteorDayInfoDataPtr MeteorShowerManager::currentDayInfoForMilkyWayInfo() const {
    if (daysInfo_.size() != 3) return nullptr;
    // Before the threshold the night in progress began yesterday. With sunrise at 06:00, 02:00
    // gives yesterday's record and 07:00 gives today's.
    return currentMjdDate() >= meteorMjdPeakThreshold_ ? daysInfo_[1] : daysInfo_[0];
}

MeteorShowerPtr MeteorShowerManager::meteorShowerWithId(std::int64_t meteorId) const {
    if (!meteorShowers_) return nullptr;
    for (const auto& s : meteorShowers_->showers) {
        if (s->meteorId == meteorId) return s;
    }
    return nullptr;
}

// Null for an unknown id; otherwise the shower itself picks the period that is running or comes
// next.
MeteorShowerActivityPeriodPtr MeteorShowerManager::activityPeriodForMeteorShowerId(std::int64_t meteorId) const {
    const auto shower = meteorShowerWithId(meteorId);
    return shower ? shower->currentOrNextActivityPeriodFromDate(currentDate()) : nullptr;
}

bool MeteorShowerManager::isPeakDay(const MeteorShower& shower) const {
    if (daysInfo_.size() != 3) return false;
    // The three thresholds bound two shower days, and the one containing the current instant is
    // tested. With sunrise near 06:00, at 22:00 the range is today's 06:00 to tomorrow's 06:00; at
    // 02:00 it is yesterday's 06:00 to today's. Both ends are included.
    const double y = mjdPeakThresholdFor(0), t = mjdPeakThresholdFor(1), m = mjdPeakThresholdFor(2);
    const double now = currentMjdDate();
    const double from = t < now ? t : y;
    const double to = t < now ? m : t;
    const auto period = shower.currentActivityPeriodAtDate(currentDate());
    if (!period || !period->realPeakDate) return false;
    return period->realPeakMjd >= from && period->realPeakMjd <= to;
}

// Orders by class, lowest number first, then puts showers with a running period before those
// without, then sorts by the start of that period. Two showers of the same class that both lack a
// period compare as equal, which keeps the ordering valid for sorting.
bool MeteorShowerManager::meteorShowerComparator(const MeteorShower& lhs, const MeteorShower& rhs) const {
    if (lhs.showerClass != rhs.showerClass) return lhs.showerClass < rhs.showerClass;
    const auto lp = lhs.currentActivityPeriodAtDate(currentDate());
    const auto rp = rhs.currentActivityPeriodAtDate(currentDate());
    if (!lp || !rp) return lp && !rp;
    return lp->startDate < rp->startDate;
}

// ---- Rates ----------------------------------------------------------------------------------

double MeteorShowerManager::calculateActiveMeteorsRateAtMjd(double mjd, double deltaT, std::int64_t year,
                                                            std::int64_t month, MeteorGraphInfoAtMjd* info,
                                                            MeteorShower* onlyShower,
                                                            MeteorShowerPtr* bestMeteorShower,
                                                            double* bestMeteorShowerRate, double* rateWithNoMoon,
                                                            ephemeris::EkSun& sun, ephemeris::EkMoon& moon) {
    // The best-shower outputs are cleared before anything else, so an early return cannot leave
    // the result of a previous call in them.
    if (bestMeteorShower) bestMeteorShower->reset();
    if (bestMeteorShowerRate) *bestMeteorShowerRate = 0.0;
    if (!location()) return 0.0;
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    moon.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    // Copied before the phase calculation, which is handed the same sun and moon objects. The rest
    // of the method reads these copies.
    const ephemeris::EkPolar sunPosition = sun.horizontal_;
    const ephemeris::EkPolar moonPosition = moon.horizontal_;
    if (info) info->moonElevation = static_cast<float>(moonPosition.elevation_);
    const MoonPhaseResult phase =
        EphemerisUtils::moonPhaseDataForMjd(mjd, deltaT, sun, moon, dateOfMjd(mjd), false);
    const double lambda = MeteorShowers::calculateSolarLongitudeForMjd(mjd);
    const platform::Location& place = *location();
    const double lm = MeteorShowers::calculateLimitingMagnitudeWithYear(
        year, month, place, sunPosition.azimuth_ * kManagerDeg, sunPosition.elevation_ * kManagerDeg, moonPosition.azimuth_ * kManagerDeg,
        moonPosition.elevation_ * kManagerDeg, phase.phaseIllumination(), 40.0, 15.0);
    // The moonless figure is calculated separately only when the caller asks for it, since it
    // needs a second limiting-magnitude calculation.
    double lmNoMoon = lm;
    if (rateWithNoMoon) {
        // The moon is placed 89 degrees below the horizon with zero illumination, so the sky is
        // judged as if there were no moonlight, while the sun stays where it is.
        lmNoMoon = MeteorShowers::calculateLimitingMagnitudeWithYear(year, month, place, sunPosition.azimuth_ * kManagerDeg,
                                                                     sunPosition.elevation_ * kManagerDeg, 0.0, -89.0 * kManagerDeg,
                                                                     0.0, 40.0, 15.0);
        *rateWithNoMoon = 0.0;
    }
    // A named shower is calculated by itself: the active list, the id filter and the best-shower
    // outputs play no part in this branch.
    if (onlyShower) {
        const auto [az, el] = onlyShower->radiantPositionAtMjd(mjd, deltaT, lambda);
        (void)az;
        if (rateWithNoMoon) {
            *rateWithNoMoon = onlyShower->calculateMeteorsPerHourWithSolarLongitude(lambda, el * kManagerDeg, lmNoMoon);
        }
        return onlyShower->calculateMeteorsPerHourWithSolarLongitude(lambda, el * kManagerDeg, lm);
    }
    double sum = 0.0, best = 0.0;
    if (!meteorShowers_) return 0.0;
    for (const auto& shower : meteorShowers_->activeShowers) {
        if (!shouldCalculateInfoFor(*shower)) continue;
        const auto [az, el] = shower->radiantPositionAtMjd(mjd, deltaT, lambda);
        (void)az;
        // Only the selected shower writes its elevation into the sample. If it is not among the
        // active showers, the sample keeps the value that the caller put there.
        if (info && shower == selectedMeteorShower_) info->meteorElevation = static_cast<float>(el);
        const double rate = shower->calculateMeteorsPerHourWithSolarLongitude(lambda, el * kManagerDeg, lm);
        if (rateWithNoMoon) *rateWithNoMoon += shower->calculateMeteorsPerHourWithSolarLongitude(lambda, el * kManagerDeg, lmNoMoon);
        sum += rate;
        // The strict comparison keeps the earlier shower on a tie. If all rates are zero, no best
        // shower is reported.
        if (rate > best) {
            best = rate;
            if (bestMeteorShower) *bestMeteorShower = shower;
            if (bestMeteorShowerRate) *bestMeteorShowerRate = rate;
        }
    }
    return sum;
}

double MeteorShowerManager::calculateActiveMeteorsRateForMeteorShower(MeteorShower& shower, double mjd, double deltaT,
                                                                      std::int64_t year, std::int64_t month,
                                                                      double* rateWithNoMoon, ephemeris::EkSun& sun,
                                                                      ephemeris::EkMoon& moon) {
    // Passing the shower directly skips the active list, so the rate can be had for a shower that
    // is not active on the current date.
    return calculateActiveMeteorsRateAtMjd(mjd, deltaT, year, month, nullptr, &shower, nullptr, nullptr,
                                           rateWithNoMoon, sun, moon);
}

// ---- Instant data ---------------------------------------------------------------------------

void MeteorShowerManager::calculateRealTimeData() {
    // Without the bodies, no instant value is touched and the previous ones stay.
    if (!sun_ || !moon_) return;
    const double t = currentMjdDate();
    const platform::Date date = currentDate();
    // The time correction is taken for this very instant, whereas the day and night calculations
    // use the stored deltaT_.
    const double dT = DateEphemeris::ekDateTimeForDate(date).DeltaT();
    const double lambda = MeteorShowers::calculateSolarLongitudeForMjd(t);
    sun_->CalculateEclipticEquatorialAndHorizontalPositions(t, dT, true);
    moon_->CalculateEclipticEquatorialAndHorizontalPositions(t, dT, true);
    const ephemeris::EkPolar sunPosition = sun_->horizontal_;
    // Stored now because the full-moon check below moves moon_ to another instant; reading moon_
    // afterwards would give the position at full moon, not the current one.
    moonPosition_ = moon_->horizontal_;

    moonPhase_ = EphemerisUtils::moonPhaseDataForMjd(t, dT, *sun_, *moon_, date);
    isSupermoon_ = false;
    // Phase 2 is treated as full moon. The moon is recalculated for the instant of that phase,
    // since the supermoon test needs its distance then and not now.
    if (moonPhase_.phase() == 2) {
        moon_->CalculateEclipticEquatorialAndHorizontalPositions(moonPhase_.mjdPhase(), dT, true);
        isSupermoon_ = ApogeePerigee::isFullMoonDateASupermoonDay(DateEphemeris::dateFromModifiedJulianDay(moonPhase_.mjdPhase()),
                                                                  moon_->horizontal_.distance_);
    }

    // Reset before the sum is built, so that it reads zero when there are no showers to add.
    currentMeteorRate_ = 0.0f;
    if (!meteorShowers_) return;
    const double lm = MeteorShowers::calculateLimitingMagnitudeWithYear(
        DateEphemeris::yearValue(date), DateEphemeris::monthValue(date), *location(), sunPosition.azimuth_ * kManagerDeg,
        sunPosition.elevation_ * kManagerDeg, moonPosition_.azimuth_ * kManagerDeg, moonPosition_.elevation_ * kManagerDeg,
        moonPhase_.phaseIllumination(), 40.0, 15.0);
    for (const auto& shower : meteorShowers_->activeShowers) {
        if (!shouldCalculateInfoFor(*shower)) continue;
        const auto [az, el] = shower->radiantPositionAtMjd(t, dT, lambda);
        // The rate is stored in the shower itself and added to the total below. Azimuth and
        // elevation are kept in degrees; only the calculation uses radians. Showers excluded by
        // the filter keep their earlier values.
        shower->updateMeteorsPerHourWithSolarLongitude(lambda, el * kManagerDeg, lm);
        shower->azimuth = az;
        shower->elevation = el;
        currentMeteorRate_ += static_cast<float>(shower->meteorsPerHour);
    }
}

// ---- Days -----------------------------------------------------------------------------------

void MeteorShowerManager::calculateMeteorShowerDayData() {
    if (!location()) return;
    // Comes first because the next step relies on the threshold and the samples that it sets up.
    recalculateTwilightsAndNightTimes(0);
    recalculateDataOnThresholdCross(0);
}

double MeteorShowerManager::mjdAtMidnightWithOffsetDays(int days) const {
    // The shift is made on the date and the start of that day is taken afterwards. Called in the
    // evening with days = 1, it gives the midnight that begins the next day.
    const platform::Date day = DateEphemeris::dateByAddingNumberOfDays(currentDate(), days);
    return DateEphemeris::modifiedJulianDay(DateEphemeris::dateWithStartDateTime(day));
}

void MeteorShowerManager::recalculateTwilightsAndNightTimes(int type) {
    // The type says how the window of records has moved: 0 rebuilds all three, 1 means one day
    // back, 2 means one day forward. For 1 and 2, two records are reused and only the new one is
    // calculated. The day window, mjdStart_ and mjdEnd_, must already be at its new place.
    if (!location()) return;
    // Neighbouring records share their edges: yesterday ends at mjdStart_ and tomorrow begins at
    // mjdEnd_, so there is no gap between days.
    const auto computeDay = [&](std::size_t index) {
        switch (index) {
            case 0: calculateTwilightAndNightTimesForDay(0, yesterdayMjdAtMidnight(), mjdStart_); break;
            case 1: calculateTwilightAndNightTimesForDay(1, mjdStart_, mjdEnd_); break;
            default: calculateTwilightAndNightTimesForDay(2, mjdEnd_, tomorrowMjdAtEndOfDay()); break;
        }
    };
    // There is nothing to shift the first time, so any requested type becomes a full calculation.
    if (daysInfo_.empty()) {
        daysInfo_ = {std::make_shared<MeteorDayInfoData>(), std::make_shared<MeteorDayInfoData>(),
                     std::make_shared<MeteorDayInfoData>()};
        type = 0;
    }
    if (type == 2) {
        // One day forward: records A, B, C become B, C, A. The cleared A is reused as the new
        // tomorrow, and B and C keep their results.
        auto old = daysInfo_;
        old[0]->clearData();
        daysInfo_ = {old[1], old[2], old[0]};
        computeDay(2);
    } else if (type == 1) {
        // One day back: records A, B, C become C, A, B, and the cleared C is filled in as the new
        // yesterday.
        auto old = daysInfo_;
        old[2]->clearData();
        daysInfo_ = {old[2], old[0], old[1]};
        computeDay(0);
    } else if (type == 0) {
        for (std::size_t i = 0; i < 3; ++i) computeDay(i);
    }
    // The threshold belongs to the middle record, so it has to be taken again after any shift.
    meteorMjdPeakThreshold_ = mjdPeakThresholdFor(1);
}

void MeteorShowerManager::calculateTwilightAndNightTimesForDay(std::size_t index, double start, double end) {
    // In calendar mode the records are left unfilled, so the methods that read them find no
    // samples.
    if (!sun_ || !moon_ || inCalendarMode_ || index >= daysInfo_.size()) return;
    MeteorDayInfoData& record = *daysInfo_[index];
    // The bounds have to be set before the two calls below, since both read them from the record.
    record.mjdStart = start;
    record.mjdEnd = end;
    calculateTwilightAndNightIntervals(record, *sun_, *moon_, deltaT_);
    calculateMoonElevations(record);
}

void MeteorShowerManager::calculateTwilightAndNightIntervals(MeteorDayInfoData& record, ephemeris::EkSun& sun,
                                                             ephemeris::EkMoon& moon, double deltaT,
                                                             bool withGalacticCentre) {
    const double start = record.mjdStart;
    // When the body does not rise or set, the results are markers such as kAlwaysAbove instead of
    // instants, and must be tested before being used as times.
    sun.FindEvents(ephemeris::kRiseSet, start, deltaT, &record.mjdSunRise, &record.mjdSunSet);
    moon.FindEvents(ephemeris::kRiseSet, start, deltaT, &record.mjdMoonRise, &record.mjdMoonSet);
    double dawn = 0.0, dusk = 0.0, secondDusk = 0.0;
    const int localDay = DateEphemeris::dayValue(dateOfMjd(start));
    EphemerisUtils::calculateAstronomicalTwilight(sun, start, deltaT, localDay, &dawn, &dusk, &secondDusk);

    // Optional extra work: the galactic centre's period of visibility, and the Milky Way's angle
    // at the beginning and end of it.
    if (withGalacticCentre) {
        ephemeris::EkMilkyWay milkyWay(sun.observer());
        const MilkyWayEvent gc =
            MilkyWay().calculateGalacticCenterVisibility(milkyWay, sun, dateOfMjd(record.midMjd()));
        // The marker is stored at both ends, and no angles are calculated because there are no
        // instants to calculate them for.
        if (gc.mjdVisibilityFrom() == kAlwaysBelow) {
            record.mjdGcVisibilityStart = kAlwaysBelow;
            record.mjdGcVisibilityEnd = kAlwaysBelow;
        } else {
            record.mjdGcVisibilityStart = gc.mjdVisibilityFrom();
            record.mjdGcVisibilityEnd = gc.mjdVisibilityTo();
            ephemeris::Vector3D centre, east;
            double maxAngle = 0.0, maxAngleAzimuth = 0.0, angle = 0.0;
            milkyWay.CalculateMilkyWayPosition(record.mjdGcVisibilityStart, deltaT, &centre, &east, &maxAngle,
                                               &maxAngleAzimuth, &angle);
            record.gcVisibilityStartAngle = angle;
            milkyWay.CalculateMilkyWayPosition(record.mjdGcVisibilityEnd, deltaT, &centre, &east, &maxAngle,
                                               &maxAngleAzimuth, &angle);
            record.gcVisibilityEndAngle = angle;
        }
    }

    // Decides whether a dawn, dusk, sunrise or sunset value can serve as the edge of an interval.
    const auto drawable = EphemerisUtils::drawEventAtMjd;
    record.nightIntervals.clear();
    if (drawable(dawn) || drawable(dusk)) {
        // Two dusks fall within one local day when dusk slips past midnight. With dusk at 00:10,
        // dawn at 03:00 and a second dusk at 23:55, the night runs from 00:10 to 03:00 and from
        // 23:55 to the end of the day.
        if (secondDusk != kAlwaysBelow && secondDusk != dusk) {
            record.nightIntervals.emplace_back(dusk, dawn);
            record.nightIntervals.emplace_back(secondDusk, record.mjdEnd);
        } else if (drawable(dawn) && drawable(dusk) && dusk < dawn) {
            // Dusk after midnight and dawn later the same day: one unbroken interval that touches
            // neither end of the day.
            record.nightIntervals.emplace_back(dusk, dawn);
        } else {
            // The usual day, with dark hours at both ends: dawn at 04:30 and dusk at 21:00 give
            // midnight to 04:30 and 21:00 to midnight. If only one of the two exists, only its
            // interval is added.
            if (drawable(dawn)) record.nightIntervals.emplace_back(record.mjdStart, dawn);
            if (drawable(dusk)) record.nightIntervals.emplace_back(dusk, record.mjdEnd);
        }
    }

    record.twilightIntervals.clear();
    // These intervals cover the time the sun is below the horizon: start of day to sunrise, and
    // sunset to end of day. They therefore contain the night intervals too. A sun that stays up
    // gives none; a day with neither rise nor set is otherwise covered whole.
    if (record.mjdSunRise != kAlwaysAbove) {
        const bool rise = drawable(record.mjdSunRise), set = drawable(record.mjdSunSet);
        if (rise) record.twilightIntervals.emplace_back(record.mjdStart, record.mjdSunRise);
        if (set) record.twilightIntervals.emplace_back(record.mjdSunSet, record.mjdEnd);
        if (!rise && !set) record.twilightIntervals.emplace_back(record.mjdStart, record.mjdEnd);
    }
}

void MeteorShowerManager::calculateMoonElevations(MeteorDayInfoData& record) {
    record.elevationsAndRates.clear();
    if (!moon_) return;
    const double step = mjdStepForMjdStart(record.mjdStart, record.mjdEnd);
    // A step of zero or less would never reach the end of the day, so the loop is not entered.
    if (step <= 0.0) return;
    for (int k = 0;; ++k) {
        // Multiplying from the start, instead of adding the step repeatedly, keeps rounding errors
        // from building up.
        const double t = record.mjdStart + k * step;
        // The margin of 0.0001 day, about 8.6 seconds, lets the sample at the end of the day
        // through even if rounding puts it slightly late.
        if (!(t - record.mjdEnd < 0.0001)) break;
        moon_->CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT_, true);
        // Only the time and moon elevation are known at this stage;
        // calculateSelectedMeteorShowerElevationsAndTotalRate fills in the shower elevation and
        // the rate later.
        MeteorGraphInfoAtMjd sample;
        sample.mjd = t;
        sample.moonElevation = static_cast<float>(moon_->horizontal_.elevation_);
        record.elevationsAndRates.push_back(sample);
    }
}

double MeteorShowerManager::mjdPeakThresholdFor(std::size_t index) const {
    if (index >= daysInfo_.size()) return 0.0;
    const MeteorDayInfoData& record = *daysInfo_[index];
    // Sunrise separates one shower night from the next. Where the sun does not rise that day, the
    // middle of the day takes its place.
    if (IsEventInstant(record.mjdSunRise)) return record.mjdSunRise;
    return record.midMjd();
}

platform::Date MeteorShowerManager::meteorNightDate() const {
    const double t = currentMjdDate();
    // Between midnight and the threshold, the night still counts under the previous date: 02:00 on
    // the 13th belongs to the night of the 12th.
    if (mjdStart_ <= t && t < meteorMjdPeakThreshold_) return DateEphemeris::dateByAddingNumberOfDays(currentDate(), -1);
    return currentDate();
}

void MeteorShowerManager::recalculateDataOnThresholdCross(int type) {
    if (!meteorShowers_) return;
    const double t = currentMjdDate();
    // The lists are refreshed for the date on which the night began, so the active showers do not
    // change at midnight while that night is still going on.
    if (mjdStart_ <= t && t < meteorMjdPeakThreshold_) {
        meteorShowers_->refreshActiveMeteorShowersForMjd(DateEphemeris::modifiedJulianDay(meteorNightDate()));
    } else {
        meteorShowers_->refreshActiveMeteorShowersForMjd(t);
    }
    // The steps build on each other: the refreshed lists feed the peak search, the peak's best
    // shower decides the selection, and the selection decides whose elevations are sampled.
    if (meteorShowerIdToCalculate_ == -1) {
        updateActiveAndUpcomingMeteorShowers();
        calculateTonightMaxRatePeak();
        calculateActiveAndUpcomingMaxPeaks();
        const bool changed = refreshSelectedMeteorShower();
        // After a change of selection, all three records hold another shower's elevations, so a
        // partial update would not be enough and type 0 is forced.
        calculateElevationsForSelectedMeteorShower(changed ? 0 : type);
        calculateMoonlessHours();
    } else {
        // With a single shower chosen by id, the selection is fixed, so the search for the night's
        // peak and best shower is skipped.
        calculateElevationsForSelectedMeteorShower(type);
    }
    calculateCurrentLocationShowersPeaksInBackground();
}

void MeteorShowerManager::updateActiveAndUpcomingMeteorShowers() {
    activeAndUpcomingMeteorShowers_.clear();
    if (!meteorShowers_) return;
    // Active showers come first, followed by the upcoming ones, each group in its own order.
    activeAndUpcomingMeteorShowers_ = meteorShowers_->activeShowers;
    activeAndUpcomingMeteorShowers_.insert(activeAndUpcomingMeteorShowers_.end(),
                                           meteorShowers_->upcomingShowers.begin(),
                                           meteorShowers_->upcomingShowers.end());
}

void MeteorShowerManager::calculateMjdRateStart(double* start, double* end, double t,
                                                const std::vector<MeteorDayInfoDataPtr>& days) {
    *start = 0.0;
    *end = 0.0;
    if (days.size() != 3) return;
    const auto drawable = EphemerisUtils::drawEventAtMjd;
    const MeteorDayInfoData& yesterday = *days[0];
    const MeteorDayInfoData& today = *days[1];
    const MeteorDayInfoData& tomorrow = *days[2];
    const double rise = today.mjdSunRise;
    const double mid = today.midMjd();
    if (rise == kAlwaysAbove) return;
    // In polar night there is no sunrise to divide the days, so a night runs from midday to
    // midday: at 03:00, from yesterday's middle to today's; at 15:00, from today's to tomorrow's.
    if (rise == kAlwaysBelow) {
        if (t < mid) {
            *start = yesterday.midMjd();
            *end = mid;
        } else {
            *start = mid;
            *end = tomorrow.midMjd();
        }
        return;
    }
    // With sunrise at 06:00 and sunset at 20:00, 02:00 gives yesterday 20:00 to today 06:00, while
    // 10:00 gives today 20:00 to tomorrow 06:00. A missing sunrise or sunset is replaced by the
    // middle of its day.
    if ((rise != kNoEvent && t < rise) || (rise == kNoEvent && t < mid)) {
        *start = drawable(yesterday.mjdSunSet) ? yesterday.mjdSunSet : yesterday.midMjd();
        *end = rise == kNoEvent ? mid : rise;
    } else {
        *start = drawable(today.mjdSunSet) ? today.mjdSunSet : mid;
        *end = drawable(tomorrow.mjdSunRise) ? tomorrow.mjdSunRise : tomorrow.midMjd();
    }
}

void MeteorShowerManager::calculateTonightMaxRatePeak() {
    if (!sun_ || !moon_ || !meteorShowers_) return;
    const auto firstActive = [&]() -> MeteorShowerPtr {
        return meteorShowers_->activeShowers.empty() ? nullptr : meteorShowers_->activeShowers.front();
    };
    double start = 0.0, end = 0.0;
    calculateMjdRateStart(&start, &end, currentMjdDate(), daysInfo_);
    // There is no night to search, so the rate is zero, the peak time is the placeholder -4.0, and
    // the first active shower, if there is one, stands as best.
    if (start == 0.0) {
        peakInfo_ = {0.0, -4.0, firstActive()};
        return;
    }
    // The year and month of the night's start are used for every minute, even if the night runs on
    // into the next month.
    const platform::Date startDate = dateOfMjd(start);
    const std::int64_t year = DateEphemeris::yearValue(startDate), month = DateEphemeris::monthValue(startDate);
    double bestSum = 0.0, peak = -4.0, bestSingle = 0.0;
    MeteorShowerPtr bestShower;
    for (int k = 0;; ++k) {
        // One step is a minute, 1/1440 of a day, counted from the start so that rounding does not
        // accumulate.
        const double t = start + k / 1440.0;
        if (!(t - end < 0.0001)) break;
        MeteorShowerPtr minuteBest;
        double minuteBestRate = 0.0;
        const double sum = calculateActiveMeteorsRateAtMjd(t, deltaT_, year, month, nullptr, nullptr, &minuteBest,
                                                           &minuteBestRate, nullptr, *sun_, *moon_);
        // The strict comparison keeps the earliest minute with the highest total. If the total
        // never rises above zero, the peak stays at -4.0.
        if (sum > bestSum) {
            bestSum = sum;
            peak = t;
        }
        // Tracked apart from the total, so the two can come from different minutes. If A and B
        // give 10 + 9 and later 3 + 12, the peak is the first minute (19 against 15), but the best
        // shower is B with 12.
        if (minuteBestRate > bestSingle) {
            bestSingle = minuteBestRate;
            bestShower = minuteBest;
        }
    }
    peakInfo_ = {bestSum, peak, bestShower ? bestShower : firstActive()};
}

// Returns true when the elevation samples have to be redone for all three days. Apart from a
// missing shower collection, false is returned only if the selected shower is again the candidate
// and is still active.
bool MeteorShowerManager::refreshSelectedMeteorShower() {
    if (!meteorShowers_) return false;
    const auto& active = meteorShowers_->activeShowers;
    MeteorShowerPtr candidate = peakInfo_.bestMeteorShower;
    if (!candidate && !active.empty()) candidate = active.front();
    if (selectedMeteorShower_ && selectedMeteorShower_ == candidate) {
        if (std::find(active.begin(), active.end(), candidate) != active.end()) return false;
        selectedMeteorShower_ = candidate;
        return true;
    }
    // Replaces whatever was selected before, including a choice made through
    // setSelectedMeteorShower, and may set null when no shower is active.
    selectedMeteorShower_ = candidate;
    return true;
}

void MeteorShowerManager::calculateElevationsForSelectedMeteorShower(int type) {
    if (inCalendarMode_) return;
    // Follows the type used for the records: 0 fills all three, 1 only the new yesterday, 2 only
    // the new tomorrow.
    if (type == 0) {
        for (std::size_t i = 0; i < 3; ++i) calculateSelectedMeteorShowerElevationsAndTotalRate(i);
    } else if (type == 1) {
        calculateSelectedMeteorShowerElevationsAndTotalRate(0);
    } else if (type == 2) {
        calculateSelectedMeteorShowerElevationsAndTotalRate(2);
    }
}

void MeteorShowerManager::calculateSelectedMeteorShowerElevationsAndTotalRate(std::size_t index) {
    if (!sun_ || !moon_ || index >= daysInfo_.size()) return;
    MeteorDayInfoData& record = *daysInfo_[index];
    const platform::Date startDate = dateOfMjd(record.mjdStart);
    const std::int64_t year = DateEphemeris::yearValue(startDate), month = DateEphemeris::monthValue(startDate);
    // Works on the samples that calculateMoonElevations has placed in the record; with none there,
    // nothing is calculated.
    for (MeteorGraphInfoAtMjd& sample : record.elevationsAndRates) {
        // Straight down serves as the default and remains if the selected shower is not active or
        // is left out by the filter.
        sample.meteorElevation = -90.0f;
        sample.rate = static_cast<float>(calculateActiveMeteorsRateAtMjd(sample.mjd, deltaT_, year, month, &sample,
                                                                         nullptr, nullptr, nullptr, nullptr, *sun_,
                                                                         *moon_));
    }
}

void MeteorShowerManager::calculateMoonlessHours() {
    // A calendar without a chosen shower has no use for this value, so it is set to zero and not
    // calculated.
    if (!sun_ || !moon_ || (inCalendarMode_ && meteorShowerIdToCalculate_ == -1)) {
        moonlessHours_ = 0.0f;
        return;
    }
    moonlessHours_ = EphemerisUtils::moonlessHoursForNightAtDate(meteorNightDate(), *sun_, *moon_);
}

// ---- Moving in time and space ------------------------------------------------------------------

bool MeteorShowerManager::jumpToMjdDate(double mjd) {
    // The current instant and date are passed as the old ones, before the jump changes them.
    const bool recomputed = jumpFromMjd(currentMjdDate(), currentDate(), mjd);
    // The jump must not look like the passing of time to followClock. The stored instant is
    // dropped, and the new one is kept only if the clock is being followed.
    lastClockMjd_.reset();
    if (isUpdatingInRealTime()) lastClockMjd_ = currentMjdDate();
    return recomputed;
}

void MeteorShowerManager::followClock() {
    const double n = currentMjdDate();
    // The present instant is stored and the previous one taken in one step, ahead of the early
    // return, so the next tick has something to compare with. The first tick has no previous
    // instant and refreshes only the instant data.
    const std::optional<double> last = std::exchange(lastClockMjd_, n);
    if (!isUpdatingInRealTime() || !location() || daysInfo_.size() != 3 || !last) {
        calculateRealTimeData();
        return;
    }
    // The records' own day, not the window: a significant-time change at midnight may have
    // moved the window alone.
    const bool dayLeft = n < daysInfo_[1]->mjdStart || n >= daysInfo_[1]->mjdEnd;
    const double threshold = meteorMjdPeakThreshold_;
    // With the threshold at 06:00, a tick at 05:59 followed by one at 06:01 counts as a crossing,
    // which ends one shower night and begins the next.
    const bool sunriseCrossed = *last < threshold && threshold < n;
    if (dayLeft || sunriseCrossed) {
        // The previous tick is passed explicitly, because currentMjdDate() already gives the new
        // time and a comparison with it would show no movement.
        jumpFromMjd(*last, DateEphemeris::dateFromModifiedJulianDay(*last, true), -1.0);
        calculateRealTimeData();  // with the records of the day the clock is in now
        return;
    }
    calculateRealTimeData();
}

// Moves from instant o to the requested one and recalculates as little as the distance allows.
// Returns true when the shower data and the instant data were both recalculated, and false when
// the instant data was left for the caller.
bool MeteorShowerManager::jumpFromMjd(double o, platform::Date oldDate, double mjd) {
    // The window of the day records (the day window itself may have moved on its own).
    const bool haveRecords = daysInfo_.size() == 3;
    const double oldStart = haveRecords ? daysInfo_[1]->mjdStart : mjdStart_;
    const double oldEnd = haveRecords ? daysInfo_[1]->mjdEnd : mjdEnd_;
    const double oldYesterdayStart = daysInfo_.size() == 3 ? daysInfo_[0]->mjdStart : yesterdayMjdAtMidnight();
    const double oldTomorrowEnd = daysInfo_.size() == 3 ? daysInfo_[2]->mjdEnd : tomorrowMjdAtEndOfDay();
    // Read before the jump along with the record bounds, as later steps overwrite them and the old
    // values are needed to tell how far the move went.
    const double threshold = meteorMjdPeakThreshold_;

    LocationInfoQuboManager::jumpToMjdDate(mjd);
    const double n = currentMjdDate();

    if (meteorShowers_) {
        const std::int64_t newYear = DateEphemeris::yearValue(currentDate());
        // Activity periods are calculated per year, so a new year needs them rebuilt before the
        // peaks are worked out again.
        if (newYear != DateEphemeris::yearValue(oldDate)) {
            meteorShowers_->calculateMeteorShowersActivitiesWithYear(newYear);
            calculateMeteorShowerRealPeaks();
        } else {
            calculateMajorShowersPeaks();
        }
    }

    // Within the same day the records still hold. Only a crossing of the threshold, in either
    // direction, changes the shower night: from 05:00 to 09:00 with sunrise at 06:00 does, from
    // 09:00 to 15:00 does not.
    if (n >= oldStart && n < oldEnd) {
        if ((o < threshold && threshold < n) || (o > threshold && threshold > n)) {
            recalculateDataOnThresholdCross(0);
            calculateRealTimeData();
            return true;
        }
        return false;
    }
    int type = 0;
    // With records for the 11th, 12th and 13th, a move to the 13th gives type 2, to the 11th type
    // 1, and to the 20th or the 5th type 0. An instant exactly at oldEnd also rebuilds everything.
    if (n > oldEnd && n < oldTomorrowEnd) {
        type = 2;
    } else if (n >= oldStart) {
        type = 0;
    } else if (n >= oldYesterdayStart) {
        type = 1;
    }
    recalculateTwilightsAndNightTimes(type);
    // 0.2 day is 4.8 hours. A shorter move, such as 23:50 to 00:10, changes the date but normally
    // stays in the same night, so the lists and the peak are kept and only the samples of the new
    // record are filled in.
    if (std::fabs(n - o) > 0.2) {
        recalculateDataOnThresholdCross(type);
        calculateRealTimeData();
        return true;
    }
    calculateElevationsForSelectedMeteorShower(type);
    return false;
}

void MeteorShowerManager::calculateMeteorShowerActivitesForYear(std::int64_t year) {
    // Has to be read before the current instant is set to the first day of the requested year, or
    // the two years would always match.
    const std::int64_t previousYear = DateEphemeris::yearValue(currentDate());
    const platform::Date first = DateEphemeris::firstDayOfYear(static_cast<std::uint64_t>(year));
    infoData_->setCurrentMjd(DateEphemeris::modifiedJulianDay(first));
    calculateDayData();
    if (!meteorShowers_) return;
    if (year != previousYear) meteorShowers_->calculateMeteorShowersActivitiesWithYear(year);
    // Done after the activity periods are up to date, and for the first day of the year, which is
    // now the current instant.
    meteorShowers_->sortShowersForMjd(currentMjdDate());
    calculateCurrentLocationShowersPeaks(false);
}

// Discards the peaks held by the showers and moves on to a new generation number. Nothing is
// recalculated here; callers start that themselves when a place is known.
void MeteorShowerManager::forgetPeaks() {
    ++peaksGeneration_;
    if (meteorShowers_) meteorShowers_->clearPeaksInfo();
}

void MeteorShowerManager::updateLocation(std::optional<platform::Location> location) {
    LocationInfoQuboManager::updateLocation(location);
    // Without a place there is nothing to calculate, and the existing bodies and showers are left
    // as they are.
    if (!location) return;
    if (cache_) cache_->setLocation(location);
    if (sun_ && moon_) {
        // The old position must be read before SetObserver replaces it, since the distance moved
        // is measured from it.
        const ephemeris::EkPosition previous = sun_->observer();
        double moved = 0.0;
        // Gives the distance in metres along the WGS84 ellipsoid.
        GeographicLib::Geodesic::WGS84().Inverse(previous.latitude_, previous.longitude_, location->coordinate.latitude,
                                                 location->coordinate.longitude, moved);
        const ephemeris::EkPosition position = MeteorShowerRadiant::observerForLocation(*location);
        sun_->SetObserver(position);
        moon_->SetObserver(position);
        meteorShowers_->setLocation(*location);
        // Peaks are kept for moves of up to 10 km, which saves recalculating them for small
        // shifts. Because the distance is measured from the last position set, many short moves
        // are each compared with the one before.
        if (moved > 10000.0) {
            forgetPeaks();
            calculateMeteorShowerRealPeaks();
        }
    } else {
        // The first known place: the bodies and the shower collection do not exist yet and are
        // created before the peaks are calculated.
        createBodies();
        calculateMajorShowersPeaks();
    }
    // The day window is renewed first, because the shower records are built from mjdStart_ and
    // mjdEnd_.
    calculateDayData();
    calculateMeteorShowerDayData();
}

void MeteorShowerManager::timeZoneUpdated() {
    // Cached data and peaks are dropped even when no place is known, so nothing worked out under
    // the old time zone is used later. The peaks, the day window and the records are then rebuilt
    // in that order.
    if (cache_) cache_->clear();
    forgetPeaks();
    if (!location()) return;
    calculateMeteorShowerRealPeaks();
    calculateDayData();
    calculateMeteorShowerDayData();
}

}  // namespace skyvela
