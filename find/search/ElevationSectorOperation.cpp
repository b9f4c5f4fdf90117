/*
 * Finds the lowest and highest elevation the sun or moon reaches while its azimuth lies inside a
 * window, over a range of dates. The constructor clips the window and lays out the days; main()
 * then picks a method: a few key days a year for the sun away from the tropics, otherwise a
 * two-pass walk through the days. Both methods widen a running band and hand it to report(), which
 * carries it to the delegate on the main run loop. The delegate must be set before the run starts,
 * or shouldStop() ends the search at its first check.
 */
#include "find/search/ElevationSectorOperation.h"

#include <cmath>
#include <set>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "find/search/FindOperation.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {

namespace {
// Starting values that any real elevation replaces: 91 lies above the zenith and -1 below the
// horizon. They are assigned and never computed, so testing lowest == kNoLowest exactly is a valid
// way to ask whether anything was found.
constexpr double kNoLowest = 91.0;
constexpr double kNoHighest = -1.0;

double clampToHorizon(double e) { return e < 0.0 ? 0.0 : e; }

// The sector's angle is a width, not the upper edge: lowest 12 and highest 40 give start 12 and
// angle 28. With nothing found it becomes a zero-width sector at 0, so the starting values never
// leave the worker.
SVSector bandOf(double lowest, double highest) {
    SVSector s;
    if (lowest == kNoLowest) {
        s.setStartAngle(0.0f);
        s.setAngle(0.0f);
    } else {
        s.setStartAngle(static_cast<float>(lowest));
        s.setAngle(static_cast<float>(highest - lowest));
    }
    return s;
}

// The result passes through the body's own horizontal_ member, which the next call overwrites;
// that is why both values are copied out at once.
void lowPrecision(ephemeris::EkPlanet& body, double mjd, double deltaT, double* azimuth, double* elevation) {
    body.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, false);
    *azimuth = body.horizontal_.azimuth_;
    *elevation = body.horizontal_.elevation_;
}
}  // namespace

std::shared_ptr<ElevationSectorOperation> ElevationSectorOperation::initWithBody(int body, const SVObserver& observer,
                                                                                 platform::Date from,
                                                                                 platform::Date to, float azimuth,
                                                                                 float error,
                                                                                 const SVSector& visibilitySector) {
    // The constructor is protected, so make_shared cannot reach it. The object must be owned by a
    // shared_ptr, because report() calls shared_from_this().
    return std::shared_ptr<ElevationSectorOperation>(
        new ElevationSectorOperation(body, observer, from, to, azimuth, error, visibilitySector));
}

ElevationSectorOperation::ElevationSectorOperation(int body, const SVObserver& observer, platform::Date from,
                                                   platform::Date to, float azimuth, float error,
                                                   const SVSector& visibilitySector)
    : body_(body),
      position_(FindOperation::positionOfObserver(observer)),
      azimuth_(azimuth),
      azimuthError_(error),
      visibilitySector_(visibilitySector) {
    clipBand();
    // The days of the day-by-day sweep.
    day0_ = FindOperation::mjdOfDate(DateEphemeris::dateWithStartDateTime(from));
    dayEnd_ = FindOperation::mjdOfDate(DateEphemeris::dateWithEndDateTime(to));
    // The fast method's days: the equinoxes and solstices of the years concerned, clamped into the range.
    const int y0 = DateEphemeris::yearValue(from);
    const int y1 = DateEphemeris::yearValue(to);
    // Kept at 1 or more because the fast method divides by it.
    yearCount_ = std::max(1, y1 - y0 + 1);
    if (y1 - y0 > 400) return;  // no such range reaches a screen; keeps the list bounded
    std::set<double> handled;
    // One extra year on each side makes instants outside the range clamp to its first or last
    // date, so the two ends are searched along with the equinoxes and solstices between them. For
    // 2024 to 2025 the loop covers 2023 to 2026 and makes 16 entries.
    for (int y = y0 - 1; y <= y1 + 1; ++y) {
        for (int kind = 0; kind < 4; ++kind) {
            ephemeris::EkDateTime instant;
            ephemeris::EkSun::EquinoxSolstice(kind, &instant, y);
            const platform::Date date = FindOperation::dateOfWholeMinute(instant.ModifiedJulianDay());
            const platform::Date clamped = DateEphemeris::closestDateFromDate(from, to, date);
            // Several instants before the range all clamp to the same start date, and likewise at
            // the end. Only the first of equal dates is left unmarked, so the costly search runs
            // once for each.
            const bool repeated = !handled.insert(clamped.timeIntervalSinceReferenceDate()).second;
            fastDays_.push_back(
                {FindOperation::mjdOfDate(DateEphemeris::dateWithStartDateTime(clamped)), y - y0 + 1, repeated});
        }
    }
}

// Turns azimuth and error into whole-degree edges, then trims them to the visibility sector. The
// lower edge can be the larger number when the window spans north: azimuth 10 with error 15 gives
// -5, stored as 355, and 25.
void ElevationSectorOperation::clipBand() {
    const int a = static_cast<int>(azimuth_ + 0.5f);
    int minAz = static_cast<int>(static_cast<float>(a) - azimuthError_);
    if (static_cast<float>(a) - azimuthError_ < 0.0f) minAz = static_cast<int>(static_cast<float>(a) - azimuthError_) + 360;
    int maxAz = static_cast<int>(static_cast<float>(a) + azimuthError_);
    if (maxAz > 359) maxAz -= 360;
    const float w = visibilitySector_.angle();
    if (w != 360.0f) {
        const float s = visibilitySector_.startAngle();
        // The sector's end is brought back into one turn: start 300 and width 120 give 420, hence
        // 60.
        float e = s + w;
        if (e >= 360.0f) e -= 360.0f;
        const float fmin = static_cast<float>(minAz), fmax = static_cast<float>(maxAz);
        const bool north = visibilitySector_.passesNorth();
        // A sector through north covers s up to 360 and 0 up to e, so an azimuth is outside it
        // when it lies between e and s. With s 300 and e 60, a window of 100 to 140 has both edges
        // outside and there is no band.
        if (north && s > fmin && s > fmax && e < fmin && e < fmax) hasBand_ = false;
        if (!north && (e < fmin || s > fmin) && (e < fmax || s > fmax)) hasBand_ = false;
        // In a sector through north, a small lower edge already lies past north and inside,
        // although s is the larger number, so only edges from 181 up are moved. With s 300, an
        // edge at 280 moves to 300 while one at 10 stays. The upper edge below mirrors this with
        // 179.
        if ((north && minAz >= 181 && s > fmin) || (!north && s > fmin)) minAz = static_cast<int>(s);
        if ((north && maxAz <= 179 && e < fmax) || (!north && e < fmax)) maxAz = static_cast<int>(e);
    }
    minAz_ = minAz;
    maxAz_ = maxAz;
}

std::shared_ptr<ElevationSectorDelegate> ElevationSectorOperation::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void ElevationSectorOperation::setDelegate(std::weak_ptr<ElevationSectorDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    // Must be read before the move on the next line, since a moved-from weak_ptr is empty and
    // would report itself as expired.
    hasDelegate_ = !delegate.expired();
    delegate_ = std::move(delegate);
}

// The flag and the cancel state are tested first, so a stopped run answers without taking the
// lock. The expired() test also catches a delegate that was destroyed without setDelegate() being
// called.
bool ElevationSectorOperation::shouldStop() const {
    if (isCancelled() || !hasDelegate_) return true;
    std::lock_guard lock(delegateMutex_);
    return delegate_.expired();
}

void ElevationSectorOperation::didPerformStepWithResult(float percentage, const SVSector& sector) {
    // The temporary shared_ptr keeps the delegate alive during the call, and the lock is already
    // released, so the delegate may call setDelegate() from inside its callback.
    if (auto d = delegate()) d->elevationSectorOperationDidCompletedStep(*this, percentage, sector);
}

void ElevationSectorOperation::report(float percentage, const SVSector& sector) {
    // The captured pointer keeps the operation alive until the posted call has run, even if the
    // worker has finished and its owner has let go of it.
    auto self = std::static_pointer_cast<ElevationSectorOperation>(shared_from_this());
    platform::RunLoop::main().post([self, percentage, sector] { self->didPerformStepWithResult(percentage, sector); });
}

void ElevationSectorOperation::main() {
    if (!hasBand_) {
        report(1.0f, bandOf(kNoLowest, kNoHighest));
        return;
    }
    const auto minAz = static_cast<float>(minAz_), maxAz = static_cast<float>(maxAz_);
    // Body 0 is the sun and any other value the moon. Beyond about 23 degrees of latitude the sun
    // does not climb far past overhead, so its elevation at a fixed azimuth follows the seasons
    // and a few key days can bound it. Nearer the equator that shortcut does not hold and the days
    // are walked one by one.
    if (body_ != 0) calculateMoonElevationSectorAtPosition(position_, minAz, maxAz);
    else if (std::fabs(position_.latitude_) > 23.0) calculateSunElevationSectorFastMethodAtPosition(position_, minAz, maxAz);
    else calculateSunElevationSectorAtPosition(position_, minAz, maxAz);
}

void ElevationSectorOperation::calculateSunElevationSectorFastMethodAtPosition(const ephemeris::EkPosition& position,
                                                                               float minAzimuth, float maxAzimuth) {
    ephemeris::EkSun sun(position);
    SVSector accumulated;
    for (const FastDay& day : fastDays_) {
        if (shouldStop()) return;
        if (day.repeated) continue;
        ephemeris::EkDateTime dt;
        dt.FromModifiedJulianDay(day.mjd0);
        // Taken afresh for each day, as the days can lie years apart.
        const double deltaT = dt.DeltaT();
        double az1 = 0, el1 = 0, az2 = 0, el2 = 0;
        const double t1 = sun.FindCrossingAtAzimuth(minAzimuth, day.mjd0, deltaT);
        lowPrecision(sun, t1, deltaT, &az1, &el1);
        // With no error both edges are the same azimuth, so one crossing serves for both and the
        // second solve is saved.
        double t2 = t1;
        az2 = az1;
        el2 = el1;
        if (azimuthError_ != 0.0f) {
            t2 = sun.FindCrossingAtAzimuth(maxAzimuth, day.mjd0, deltaT);
            lowPrecision(sun, t2, deltaT, &az2, &el2);
        }
        double lowest = kNoLowest, highest = kNoHighest;
        // The solver's times count only if the sun really stands within a degree of each edge
        // then. Otherwise the whole day is scanned below.
        if (std::fabs(ephemeris::AngleDifference(az1, minAzimuth)) < 1.0 &&
            std::fabs(ephemeris::AngleDifference(az2, maxAzimuth)) < 1.0) {
            lowest = std::min(clampToHorizon(el1), clampToHorizon(el2));
            // An edge well below the horizon must not raise the top of the band. With el1 -5 and
            // el2 12, lowest is 0, h1 stays -1 and highest becomes 12.
            const double h1 = el1 > -1.0 ? clampToHorizon(el1) : -1.0;
            highest = el2 > h1 ? clampToHorizon(el2) : h1;
            // The sun may peak between the edges, so the minutes in between are sampled too. Edges
            // 72.5 minutes apart give n 72 and j from 1 to 71.
            const int n = static_cast<int>(std::fabs(t2 - t1) * 1440.0);
            // The sun can reach the maximum edge first, so sampling starts from whichever time is
            // earlier.
            const double earlier = std::min(t1, t2);
            for (int j = 1; j <= n - 1; ++j) {
                if (shouldStop()) return;
                double az = 0, el = 0;
                lowPrecision(sun, earlier + j / 1440.0, deltaT, &az, &el);
                if (el < lowest) lowest = clampToHorizon(el);
                if (el > highest) highest = clampToHorizon(el);
            }
        } else {
            bool inWindow = false, windowAbove = false;
            for (int i = 0; i < 1440; ++i) {
                if (shouldStop()) return;
                double az = 0, el = 0;
                lowPrecision(sun, day.mjd0 + i / 1440.0, deltaT, &az, &el);
                if (std::fabs(ephemeris::AngleDifference(az, azimuth_)) <= azimuthError_) {
                    inWindow = true;
                    if (el >= 0.0) windowAbove = true;
                    if (el > 0.0) {
                        if (el < lowest) lowest = el;
                        if (el > highest) highest = el;
                    }
                } else if (inWindow) {
                    // Once a pass with the sun up has ended, the rest of the day is skipped. A
                    // pass spent wholly below the horizon only resets the flag, since a later one
                    // may be visible.
                    if (windowAbove) break;
                    inWindow = false;
                }
            }
        }
        if (lowest != kNoLowest) accumulated.expand90WithStartAngle(lowest, highest);
        // A band from horizon to zenith cannot grow, so the remaining days are dropped.
        if (accumulated.angle() == 90.0f) {
            report(1.0f, accumulated);
            return;
        }
        // The days of one year share an index, so progress moves by year: in 2020 to 2029 the days
        // of 2024 report 5 / 10.
        report(static_cast<float>(day.yearIndex) / static_cast<float>(yearCount_), accumulated);
    }
}

void ElevationSectorOperation::calculateSunElevationSectorAtPosition(const ephemeris::EkPosition& position,
                                                                     float minAzimuth, float maxAzimuth) {
    calculateDayByDay(position, minAzimuth, maxAzimuth, false);
}

void ElevationSectorOperation::calculateMoonElevationSectorAtPosition(const ephemeris::EkPosition& position,
                                                                      float minAzimuth, float maxAzimuth) {
    calculateDayByDay(position, minAzimuth, maxAzimuth, true);
}

// Visits the range twice. The pass number matters only to the moon's day skipping: the first pass
// looks for the peaks of its monthly swing, the second for the lows.
void ElevationSectorOperation::calculateDayByDay(const ephemeris::EkPosition& position, float minAzimuth,
                                                 float maxAzimuth, bool moon) {
    std::unique_ptr<ephemeris::EkPlanet> body;
    if (moon) body = std::make_unique<ephemeris::EkMoon>(position);
    else body = std::make_unique<ephemeris::EkSun>(position);
    ephemeris::EkDateTime first;
    first.FromModifiedJulianDay(day0_);
    // One value, from the first day, serves the whole range.
    const double deltaT = first.DeltaT();
    const auto total = static_cast<float>(2.0 * (dayEnd_ - day0_));
    const bool highLatitude = std::fabs(position.latitude_) > 23.0;
    double lowest = kNoLowest, highest = kNoHighest;
    float steps = 0.0f;
    double prev = -1.0;
    // A range of more than a few centuries is no search range.
    const double lastDay = std::min(dayEnd_, day0_ + 366.0 * 200.0);
    auto finish = [&] { report(1.0f, bandOf(lowest, highest)); };
    for (int pass = 1; pass <= 2; ++pass) {
        if (shouldStop()) return finish();
        bool permission = false;
        for (double d = day0_; d <= lastDay; d += 1.0) {
            if (shouldStop()) return finish();
            double azA = 0, elA = 0, azB = 0, elB = 0;
            const double t1 = body->FindCrossingAtAzimuth(minAzimuth, d, deltaT);
            lowPrecision(*body, t1, deltaT, &azA, &elA);
            const double t2 = body->FindCrossingAtAzimuth(maxAzimuth, d, deltaT);
            lowPrecision(*body, t2, deltaT, &azB, &elB);
            // The minute stepping below runs forward from tE, so the two crossings are put in time
            // order first.
            const bool firstEarlier = t2 >= t1;
            const double tE = firstEarlier ? t1 : t2, tL = firstEarlier ? t2 : t1;
            const double azE = firstEarlier ? azA : azB, elE = firstEarlier ? elA : elB;
            const double azL = firstEarlier ? azB : azA, elL = firstEarlier ? elB : elA;
            // Elevations at or below the horizon are ignored rather than clamped to 0. The two
            // tests are independent, so a first value of 30 sets both ends.
            auto widen = [&](double el) {
                if (el > 0.0) {
                    if (el < lowest) lowest = el;
                    if (el > highest) highest = el;
                }
            };
            // Low latitudes are left to the full scan, because a body passing near overhead can
            // cross an azimuth more than once a day, or miss it.
            const bool crossing = std::fabs(ephemeris::AngleDifference(azE, minAzimuth)) <= 0.5 &&
                                  std::fabs(ephemeris::AngleDifference(azL, maxAzimuth)) <= 0.5 && highLatitude;
            if (crossing) {
                widen(elE);
                widen(elL);
                const int n = static_cast<int>((tL - tE) * 1440.0);
                for (int j = 1; j <= n - 1; ++j) {
                    if (shouldStop()) return finish();
                    double az = 0, el = 0;
                    lowPrecision(*body, tE + j / 1440.0, deltaT, &az, &el);
                    widen(el);
                }
            } else {
                bool inWindow = false;
                for (int i = 0; i < 1440; ++i) {
                    if (shouldStop()) return finish();
                    double az = 0, el = 0;
                    lowPrecision(*body, d + i / 1440.0, deltaT, &az, &el);
                    if (std::fabs(ephemeris::AngleDifference(az, azimuth_)) <= azimuthError_) {
                        inWindow = true;
                        widen(el);
                    } else if (inWindow) {
                        inWindow = false;
                        // highest covers the whole run, not just this day. While it is still unset
                        // nothing has been seen above the horizon, so the scan waits for a later
                        // pass.
                        if (highest < 0.0) continue;
                        if (moon) break;
                        // A sun that has come within 5 degrees of overhead at low latitude may
                        // re-enter the window the same day, so only then does the scan go on to
                        // the day's end.
                        if (highest < 85.0) break;
                        if (highLatitude) break;
                    }
                }
            }
            float count = 1.0f;
            if (moon) {
                const bool haveO = crossing;
                const double o = elE;
                // Comparing needs two crossings. A day that was scanned has no single elevation to
                // compare, so it clears prev and the comparison starts anew.
                if (prev == -1.0 || !haveO) {
                    prev = haveO ? elL : -1.0;
                } else {
                    // Pass 1 turns when the elevation starts to fall, such as 48.2 then 47.9, so a
                    // peak has just gone by. Pass 2 turns when it starts to rise or changes sign
                    // at the horizon.
                    const bool turn = pass == 1 ? (prev >= 0.0 && o < prev)
                                                : ((prev >= 0.0 && o > prev && o >= 0.0) || (o < 0.0 && prev > 0.0) ||
                                                   (o > 0.0 && prev < 0.0));
                    if (turn && permission) {
                        // With the loop's own step this lands 25 days on, a little before the
                        // moon's cycle of about 27 days brings the next extreme. permission
                        // demands a day without a turn first, so a pass that starts on the wrong
                        // slope does not jump straight away.
                        d += 24.0;
                        prev = -1.0;
                        count = 24.0f;
                    } else if (!turn) {
                        permission = true;
                        prev = o;
                    }
                }
            }
            steps += count;
            report(steps / total, bandOf(lowest, highest));
        }
    }
    finish();
}

}  // namespace skyvela
