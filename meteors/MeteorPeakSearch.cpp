// The peak search of MeteorShowerManager: the instant of the highest rate of one shower in the
// two nights around its nominal peak, as seen from the manager's place.
#include <algorithm>
#include <cmath>

#include "core/astro/ApogeePerigee.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisUtils.h"
#include "meteors/MeteorShowerManager.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {
namespace {

constexpr double kDeg = M_PI / 180.0;

// What the scan of one night gathers. The peak stays -4.0 until a sample's rate beats best, which
// starts at 0, so a night with no dark window and a night whose samples are all zero look alike to
// the later steps. Both sums add the rates of the five-minute samples, one under the real moon and
// one without it.
struct Night {
    double peak = -4.0;
    double best = 0.0;
    double sum = 0.0;
    double moonlessSum = 0.0;
    double mean = 0.0;
};

// Rate of the shower at instant t, in meteors per hour. It repositions the given sun and moon and,
// through radiantPositionAtMjd, the shower's own radiant, so none of the three may be shared with
// another thread during a call. A null rateWithNoMoon skips the second magnitude calculation.
double rateOf(MeteorShower& shower, double t, double deltaT, std::int64_t year, std::int64_t month,
              const platform::Location& place, double* rateWithNoMoon, ephemeris::EkSun& sun, ephemeris::EkMoon& moon) {
    sun.CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT, true);
    moon.CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT, true);
    // Both positions are copied out before sun and moon are handed on by reference to the phase
    // calculation.
    const ephemeris::EkPolar s = sun.horizontal_;
    const ephemeris::EkPolar m = moon.horizontal_;
    const MoonPhaseResult phase = EphemerisUtils::moonPhaseDataForMjd(
        t, deltaT, sun, moon, DateEphemeris::dateFromModifiedJulianDay(t, true), false);
    const double lambda = MeteorShowers::calculateSolarLongitudeForMjd(t);
    // The radiant's elevation comes back in degrees, while the rate formula takes radians; lambda
    // stays in degrees for both calls.
    const double elevation = shower.radiantPositionAtMjd(t, deltaT, lambda).second * kDeg;
    const double lm = MeteorShowers::calculateLimitingMagnitudeWithYear(
        year, month, place, s.azimuth_ * kDeg, s.elevation_ * kDeg, m.azimuth_ * kDeg, m.elevation_ * kDeg,
        phase.phaseIllumination(), 40.0, 15.0);
    if (rateWithNoMoon) {
        // The moonless rate keeps the same sun, radiant and solar longitude and puts an unlit moon
        // at 89 degrees below the horizon, so the difference between the two rates is the moon's
        // effect alone.
        const double lm0 = MeteorShowers::calculateLimitingMagnitudeWithYear(
            year, month, place, s.azimuth_ * kDeg, s.elevation_ * kDeg, 0.0, -89.0 * kDeg, 0.0, 40.0, 15.0);
        *rateWithNoMoon = shower.calculateMeteorsPerHourWithSolarLongitude(lambda, elevation, lm0);
    }
    return shower.calculateMeteorsPerHourWithSolarLongitude(lambda, elevation, lm);
}

void yearAndMonth(double mjd, std::int64_t* year, std::int64_t* month) {
    const platform::Date date = DateEphemeris::dateFromModifiedJulianDay(mjd, true);
    *year = DateEphemeris::yearValue(date);
    *month = DateEphemeris::monthValue(date);
}

}  // namespace

// Tells which of the two nights deserve the minute scan. Best rates of 12.3 and 12.0 differ by
// 0.3, so both are refined and may still change places; 12.0 and 10.0 refine the first night
// alone. A tie goes to the second night, as it does when the winner is picked.
std::pair<bool, bool> MeteorShowerManager::nightsToRefine(double best0, double best1) {
    const double d = std::fabs(best0 - best1);
    if (d > 0.1 && d < 0.5) return {true, true};
    return best1 >= best0 ? std::make_pair(false, true) : std::make_pair(true, false);
}

// Fills the period with its real peak, from the cache or by search. It uses no manager instance,
// just its arguments, which lets the background pass run it on copies with its own sun and moon.
// Afterwards realPeakMjd tells the outcome: 0.0 means not searched yet, -4.0 searched without
// finding a peak, another value the peak itself.
void MeteorShowerManager::searchPeriod(MeteorShower& shower, MeteorShowerActivityPeriod& period,
                                       ephemeris::EkSun& sun, ephemeris::EkMoon& moon,
                                       const PeakSearchContext& context) {
    // 1. Cache.
    if (context.cache) {
        const auto cached = context.cache->activityPeriodForMeteorShower(shower, static_cast<std::int32_t>(period.year));
        // A cached -4.0 counts as a hit too, so a place without a usable night is not searched
        // again; 0.0 marks an entry whose peak was never computed.
        if (cached && cached->realPeakMjd != 0.0) {
            cached->copyToActivityPeriod(period);
            return;
        }
    }
    const double deltaT = context.deltaT;

    // 2. The local days around the nominal peak.
    const platform::Date day =
        DateEphemeris::dateWithStartDateTime(DateEphemeris::dateFromModifiedJulianDay(period.peakMjd));
    std::vector<MeteorDayInfoDataPtr> days;
    // Three days are needed for two nights, since a night spans a midnight: for a nominal peak on
    // 13 August the records cover the 12th, 13th and 14th.
    for (int offset = -1; offset <= 1; ++offset) {
        auto record = std::make_shared<MeteorDayInfoData>();
        const platform::Date from = DateEphemeris::dateByAddingNumberOfDays(day, offset);
        const platform::Date to = DateEphemeris::dateByAddingNumberOfDays(day, offset + 1);
        record->mjdStart = DateEphemeris::modifiedJulianDay(from);
        record->mjdEnd = DateEphemeris::modifiedJulianDay(to);
        calculateTwilightAndNightIntervals(*record, sun, moon, deltaT, false);
        days.push_back(record);
    }

    // 3. Two nights scanned every five minutes.
    Night nights[2];
    for (int i = 0; i < 2; ++i) {
        Night& night = nights[i];
        double start = 0.0, end = 0.0;
        // The first night is looked up around the start of the nominal day, the second around the
        // start of the day after. A start left at 0.0 means there is no window, and the night
        // keeps its -4.0.
        calculateMjdRateStart(&start, &end, i == 0 ? days[1]->mjdStart : days[2]->mjdStart, days);
        if (start == 0.0) continue;
        std::int64_t year = 0, month = 0;
        yearAndMonth(start, &year, &month);
        int samples = 0;
        for (int k = 0;; ++k) {
            // A step of 1/288 day is five minutes. Each instant is computed from k, so rounding
            // errors do not add up, and the tolerance of 0.0001 day (about 9 seconds) keeps the
            // end itself in the scan: a window of 0.25 day gives k = 0 to 72, 73 samples.
            const double t = start + k / 288.0;
            if (!(t - end < 0.0001)) break;
            double r0 = 0.0;
            const double r = rateOf(shower, t, deltaT, year, month, context.location, &r0, sun, moon);
            night.sum += r;
            night.moonlessSum += r0;
            ++samples;
            if (r > night.best) {
                night.best = r;
                night.peak = t;
            }
        }
        if (samples > 0) night.mean = night.sum / samples;
    }

    // 4. No night.
    if (nights[0].peak == -4.0 && nights[1].peak == -4.0) {
        // Storing -4.0 instead of leaving 0.0 records that the search was done; the callers test
        // for 0.0 and would otherwise repeat it.
        period.realPeakMjd = -4.0;
        period.realPeakDate.reset();
        period.rateAtPeak = 0.0;
        return;
    }

    // 5. Refinement to the minute.
    const auto refine = [&](Night& night) {
        // Needed because nightsToRefine sees just the rates: bests of 0.3 and 0 select both
        // nights, though the second has no peak to refine.
        if (night.peak == -4.0) return;
        std::int64_t year = 0, month = 0;
        yearAndMonth(night.peak, &year, &month);
        const double oldPeak = night.peak;
        // Eleven instants from five minutes before the coarse peak to five minutes after it. They
        // are counted from oldPeak because night.peak moves during the loop. The sums and the mean
        // stay those of the even five-minute scan.
        for (int k = 0; k <= 10; ++k) {
            const double t = oldPeak - 5.0 / 1440.0 + k / 1440.0;
            const double r = rateOf(shower, t, deltaT, year, month, context.location, nullptr, sun, moon);
            if (r > night.best) {
                night.best = r;
                night.peak = t;
            }
        }
    };
    const auto [refine0, refine1] = nightsToRefine(nights[0].best, nights[1].best);
    if (refine0) refine(nights[0]);
    if (refine1) refine(nights[1]);

    // 6. Result.
    const Night& winner = nights[1].best >= nights[0].best ? nights[1] : nights[0];
    // The winner always has a real peak here: a night still at -4.0 has a best of 0, and the other
    // night, having a peak, has a best above 0.
    period.realPeakMjd = winner.peak;
    period.realPeakDate = DateEphemeris::dateFromModifiedJulianDay(winner.peak, true);
    period.rateAtPeak = winner.best;
    period.meanMeteorRate = winner.mean;
    period.calculatePowerEnergyWithMeteorCountNightOfPeak(winner.sum, winner.moonlessSum);

    // 7. The moon at the peak.
    const MoonPhaseResult phase =
        EphemerisUtils::moonPhaseDataForMjd(winner.peak, deltaT, sun, moon, *period.realPeakDate);
    period.moonPhaseAtPeak = phase.phaseIllumination();
    period.moonPhaseZenithAngle = phase.zenithAngle();
    period.moonPhaseMoonElevation = phase.moonElevation();
    period.moonPhaseSunElevation = phase.sunElevation();
    period.moonPhaseType = phase.phase();
    // Reset first, so a period that is searched again does not keep an earlier true.
    period.isSupermoon = false;
    if (phase.phase() == 2) {
        // The supermoon test needs the distance at the instant of the phase, not at the shower's
        // peak, so the moon is moved there. It is left at that instant; rateOf positions it afresh
        // before using it.
        moon.CalculateEclipticEquatorialAndHorizontalPositions(phase.mjdPhase(), deltaT, true);
        period.isSupermoon = ApogeePerigee::isFullMoonDateASupermoonDay(
            DateEphemeris::dateFromModifiedJulianDay(phase.mjdPhase()), moon.horizontal_.distance_);
    }
}

// Searches at once on the calling thread and caches the outcome, including a -4.0. Without a
// location the period stays untouched at 0.0 and can be searched later.
void MeteorShowerManager::calculatePeakDateForMeteorShower(MeteorShower& shower, MeteorShowerActivityPeriod& period,
                                                           ephemeris::EkSun& sun, ephemeris::EkMoon& moon) {
    if (!location()) return;
    searchPeriod(shower, period, sun, moon, PeakSearchContext{*location(), deltaT_, cache_});
    if (cache_) cache_->cacheMeteorShower(shower, static_cast<std::int32_t>(period.year), period);
}

// Searches the shower's periods in order until one has its peak at or after the date. Periods that
// ended before the date are skipped without a search.
void MeteorShowerManager::calculatePeakDateForMeteorShower(MeteorShower& shower, platform::Date date) {
    if (!sun_ || !moon_) return;
    bool done = false;
    const auto periods = shower.activityPeriods;  // the list may be replaced by nothing here; copy the pointers
    for (const auto& period : periods) {
        if (done) continue;
        if (period->endDate < date) {
            done = false;
            continue;
        }
        if (period->realPeakMjd == 0.0) calculatePeakDateForMeteorShower(shower, *period, *sun_, *moon_);
        // A period without a peak date ends the walk as well. With the date at 20 August, a peak
        // on the 13th and activity until the 24th, the current period is searched, its peak is
        // found to be past, and the next period follows.
        done = !period->realPeakDate || !(*period->realPeakDate < date);
    }
}

void MeteorShowerManager::calculatePeakForShowerId(std::int64_t meteorId, platform::Date date) {
    if (const auto shower = meteorShowerWithId(meteorId)) calculatePeakDateForMeteorShower(*shower, date);
}

void MeteorShowerManager::calculateMajorShowersPeaks() {
    if (!meteorShowers_) return;
    const platform::Date date = currentDate();
    for (const auto& shower : meteorShowers_->majorShowers) calculatePeakDateForMeteorShower(*shower, date);
    // Sorting comes after the loop, so it sees the peaks just written.
    meteorShowers_->sortShowersForMjd(currentMjdDate());
}

void MeteorShowerManager::calculateActiveAndUpcomingMaxPeaks() {
    if (!sun_ || !moon_ || !meteorShowers_) return;
    const platform::Date date = currentDate();
    for (const auto& shower : activeAndUpcomingMeteorShowers_) {
        if (!shouldCalculateInfoFor(*shower)) continue;
        // Takes one period per shower, the active or upcoming one, and does not go on to the next
        // when its peak is already past.
        const auto period = shower->currentActivityPeriodAtDate(date);
        if (period && period->realPeakMjd == 0.0) calculatePeakDateForMeteorShower(*shower, *period, *sun_, *moon_);
    }
    meteorShowers_->sortActiveAndUpcomingShowersForMjd(currentMjdDate());
}

void MeteorShowerManager::calculateMeteorShowerRealPeaks() {
    // An id of -1 stands for no single shower chosen: the major showers are then searched at once
    // and the rest left to the background pass.
    if (meteorShowerIdToCalculate_ == -1) {
        calculateMajorShowersPeaks();
        calculateCurrentLocationShowersPeaksInBackground();
    } else {
        // Counting from the first day of the year makes a peak that has already passed this year
        // qualify.
        const platform::Date first =
            DateEphemeris::firstDayOfYear(static_cast<std::uint64_t>(DateEphemeris::yearValue(currentDate())));
        calculatePeakForShowerId(meteorShowerIdToCalculate_, first);
    }
}

void MeteorShowerManager::calculateCurrentLocationShowersPeaksInBackground() {
    auto& loop = platform::RunLoop::main();
    // Dropping the pending call first merges a burst of requests into one pass, started 0.2
    // seconds after the last of them.
    loop.cancelPerforms(this);
    std::weak_ptr<LocationInfoQuboManager> weak = weak_from_this();
    loop.performAfterDelay(this, 0.2, [weak] {
        if (auto self = std::static_pointer_cast<MeteorShowerManager>(weak.lock())) {
            self->calculateCurrentLocationShowersPeaks(true);
        }
    });
}

void MeteorShowerManager::calculateCurrentLocationShowersPeaks(bool silent) {
    if (meteorShowerIdToCalculate_ != -1) {
        const platform::Date first =
            DateEphemeris::firstDayOfYear(static_cast<std::uint64_t>(DateEphemeris::yearValue(currentDate())));
        calculatePeakForShowerId(meteorShowerIdToCalculate_, first);
        return;
    }
    startBackgroundPass(silent);
}

namespace {

// One shower of the snapshot: its own copy, the copy of the period to search, and the catalogue's
// period the result goes back to.
struct PassItem {
    MeteorShowerPtr shower;
    MeteorShowerActivityPeriodPtr work;
    // Weak, so a pass does not keep alive a period the catalogue has replaced; its result is then
    // dropped.
    std::weak_ptr<MeteorShowerActivityPeriod> target;
};

}  // namespace

// Copies what the search needs, searches on a worker class by class, and posts each result back to
// the main loop, where the catalogue is changed.
void MeteorShowerManager::startBackgroundPass(bool silent) {
    if (!meteorShowers_ || !location()) return;
    // The snapshot, taken here on the main thread.
    const platform::Date date = currentDate();
    const PeakSearchContext context{*location(), deltaT_, cache_};
    std::vector<std::vector<PassItem>> classes(4);
    for (std::int64_t showerClass = 1; showerClass <= 4; ++showerClass) {
        for (const auto& shower : meteorShowers_->showersOfClass(showerClass)) {
            if (!shouldCalculateInfoFor(*shower)) continue;
            MeteorShowerActivityPeriodPtr target = shower->currentOrNextActivityPeriodFromDate(date);
            if (!target) continue;
            PassItem item;
            // The search moves the shower's radiant and writes to the period, so the worker gets
            // copies of both.
            item.shower = shower->copy();
            item.work = std::make_shared<MeteorShowerActivityPeriod>(*target);
            item.target = target;
            classes[static_cast<std::size_t>(showerClass - 1)].push_back(std::move(item));
        }
    }
    std::weak_ptr<LocationInfoQuboManager> weak = weak_from_this();
    // Compared again when a result arrives: if the manager's number has changed by then, the
    // result belongs to an outdated pass and is ignored.
    const std::uint64_t generation = peaksGeneration_;
    const auto running = runningPasses_;
    // Counted before the work is queued, so the pass is visible as running from the start. The
    // closures hold the counter themselves and can lower it even after the manager is gone.
    running->fetch_add(1);
    ephemeris::EkPosition observer;
    getCurrentLocation(&observer);

    platform::OperationQueue::globalQueue().addOperation([classes = std::move(classes), context, weak, generation,
                                                          running, silent, observer]() mutable {
        ephemeris::EkSun sun(observer);
        ephemeris::EkMoon moon(observer);
        for (std::size_t c = 0; c < classes.size(); ++c) {
            for (PassItem& item : classes[c]) {
                // A period already searched skips the work but is still posted, so the delegate
                // hears of it in a pass that is not silent.
                const bool wasComputed = item.work->realPeakMjd != 0.0;
                if (!wasComputed) searchPeriod(*item.shower, *item.work, sun, moon, context);
                // Back on the main thread: the result goes into the catalogue's period and the cache.
                platform::RunLoop::main().post([weak, generation, silent, item, wasComputed] {
                    auto self = std::static_pointer_cast<MeteorShowerManager>(weak.lock());
                    if (!self) return;
                    auto target = item.target.lock();
                    if (!target || self->peaksGeneration_ != generation) return;
                    // The main thread may have searched this period in the meantime; its result is
                    // then kept.
                    if (!wasComputed && target->realPeakMjd == 0.0) {
                        item.work->copyToActivityPeriod(*target);
                        if (self->cache_) {
                            self->cache_->cacheMeteorShower(*item.shower, static_cast<std::int32_t>(target->year),
                                                            *target);
                        }
                    }
                    if (silent) return;
                    if (auto delegate = self->delegate_.lock()) {
                        delegate->meteorShowerManagerDelegateDidCalculateNewPeak(target);
                    }
                });
            }
            // The class list has a fixed length of four and empty classes also get here, so the
            // last one is reached once per pass and the counter drops exactly once.
            const bool last = c + 1 == classes.size();
            platform::RunLoop::main().post([weak, context, running, last] {
                // The results of the class are in the cache by now; it is written aside (the
                // archive of every year held takes long), and the pass ends once it is written.
                if (context.cache) {
                    platform::OperationQueue::globalQueue().addOperation([cache = context.cache, running, last] {
                        cache->save();
                        // Told on the loop, which a wait for the pass's end is driving.
                        if (last) platform::RunLoop::main().post([running] { running->fetch_sub(1); });
                    });
                } else if (last) {
                    running->fetch_sub(1);
                }
                // Looked up after the counter and the save are dealt with, so these do not depend
                // on the manager still existing.
                auto self = std::static_pointer_cast<MeteorShowerManager>(weak.lock());
                if (!self) return;
                if (auto delegate = self->delegate_.lock()) {
                    // Sent once per class, four times in a pass, and in a silent pass too; silent
                    // holds back just the notices for single periods.
                    delegate->meteorShowerManagerDelegateDidEndCalculatingPeaks(
                        DateEphemeris::yearValue(self->currentDate()));
                }
            });
        }
    });
}

}  // namespace skyvela
