/*
 * Searches a range of dates for the moments when the sun or moon stands at an azimuth, or at an
 * azimuth and elevation, one day at a time. The constructor prepares the observer's position and
 * the list of day starts; main() then creates one body object and passes it to the subclass's
 * searchDay() for each day. A find is rounded to a whole minute for its date and filled in by
 * fillResult(). Each day's outcome, which may be null, is posted to the main run loop and reaches
 * the delegate there.
 */
#include "find/search/FindOperation.h"

#include <cmath>
#include <numbers>

#include "core/astro/DateConversions.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/EkMath.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonPhase.h"
#include "core/astro/SearchEvent.h"
#include "platform/foundation/RunLoop.h"

namespace skyvela {

namespace {
// 2001-01-01 00:00 UT, the platform dates' origin, as a Modified Julian Day.
constexpr double kMjdOfReferenceDate = 51910.0;
}  // namespace

FindOperation::FindOperation(int body, const SVObserver& observer, platform::Date start, platform::Date end)
    : body_(body),
      observer_(observer.copyWithZone()),
      startDate_(start),
      endDate_(end),
      position_(positionOfObserver(observer)),
      dayStarts_(dayStartsBetween(start, end)) {}

// ElevationSectorOperation builds its position here too, so both searches place the observer
// alike. An altitude that is not valid counts as 0.
ephemeris::EkPosition FindOperation::positionOfObserver(const SVObserver& observer) {
    ephemeris::EkPosition position(observer.coordinate().latitude, observer.coordinate().longitude, 0.0, 0.0);
    position.altitude_ = observer.isAltitudeValid() ? static_cast<double>(observer.totalAltitude()) : 0.0;
    position.CalcObserverCoords();
    position.height_ = observer.heightAboveHorizon();
    return position;
}

// Seconds become days and are shifted to the Modified Julian Day origin: 43200 seconds, noon on
// the first day, gives 51910.5.
double FindOperation::mjdOfDate(platform::Date date) {
    return date.timeIntervalSinceReferenceDate() / 86400.0 + kMjdOfReferenceDate;
}

// The end is exclusive: from the 1st to the 4th at the same hour gives three days. A start at or
// after the end gives an empty list, and main() then returns without a report.
std::vector<double> FindOperation::dayStartsBetween(platform::Date start, platform::Date end) {
    std::vector<double> days;
    // A range of more than a few centuries is no search range; the budget keeps a bad one short.
    constexpr int kMaxDays = 366 * 200;
    for (int i = 0; i < kMaxDays; ++i) {
        // Each day is counted from the start itself rather than from the day before, so no error
        // builds up along the range.
        const platform::Date day = i == 0 ? start : DateConversions::dateByAddingNumberOfDays(start, i);
        if (!(day < end)) break;
        days.push_back(mjdOfDate(day));
    }
    return days;
}

platform::Date FindOperation::dateOfWholeMinute(double mjd, double* roundedMjd) {
    ephemeris::EkDateTime dt;
    dt.FromModifiedJulianDay(mjd);
    // minutes_ carries the seconds as a fraction: 29.67 plus 0.5 floors to 30. A value of 59.7
    // becomes 60, and the carry into the next hour is left to the conversion that follows.
    dt.minutes_ = std::floor(dt.minutes_ + 0.5);
    const double rounded = dt.ModifiedJulianDay();
    if (roundedMjd) *roundedMjd = rounded;
    // The day fraction is not exact in binary, so the product can miss the whole second by a hair;
    // rounding makes dates of the same minute compare equal.
    return platform::Date(std::round((rounded - kMjdOfReferenceDate) * 86400.0));
}

std::shared_ptr<FindOperationDelegate> FindOperation::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void FindOperation::setDelegate(std::weak_ptr<FindOperationDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    hasDelegate_ = !delegate.expired();
    delegate_ = std::move(delegate);
}

// An operation that was never given a delegate counts as stopped, so setDelegate() has to come
// before the run.
bool FindOperation::shouldStop() const {
    if (isCancelled() || !hasDelegate_) return true;
    std::lock_guard lock(delegateMutex_);
    return delegate_.expired();
}

// A null result is passed on as well, so the delegate can count days without a find as steps.
void FindOperation::didPerformStepWithResult(const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) {
    if (auto d = delegate()) d->didPerformeStepWithResult(*this, result);
}

void FindOperation::main() {
    // front() below needs at least one day.
    if (dayStarts_.empty()) return;
    ephemeris::EkDateTime first;
    first.FromModifiedJulianDay(dayStarts_.front());
    const double deltaT = first.DeltaT();
    // The same object is reused for all days, and each search leaves its last computed positions
    // in it.
    std::unique_ptr<ephemeris::EkPlanet> planet;
    if (body_ != 0) planet = std::make_unique<ephemeris::EkMoon>(position_);
    else planet = std::make_unique<ephemeris::EkSun>(position_);
    auto self = std::static_pointer_cast<FindOperation>(shared_from_this());
    for (double mjd : dayStarts_) {
        if (shouldStop()) return;
        auto result = searchDay(*planet, mjd, deltaT);
        // Posted, never waited for: the main thread may be tearing the screen down meanwhile.
        platform::RunLoop::main().post([self, result] { self->didPerformStepWithResult(result); });
    }
}

// Set computed only when the body already holds its positions for this mjd; otherwise the result
// would carry those of some earlier moment.
void FindOperation::fillResult(ephemeris::EkPlanet& body, double mjd, double deltaT, SVFindResultBodyAtAzimuth& result,
                               bool computed) const {
    if (!computed) body.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    result.azimuth = static_cast<float>(body.horizontal_.azimuth_);
    result.elevation = static_cast<float>(body.horizontal_.elevation_);
    // For the sun the work ends here, and the phase, sun elevation and zenith angle keep the
    // values the result was created with.
    if (body_ == 0) return;
    // The cast is valid because main() makes an EkMoon under the same test of body_.
    auto& moon = static_cast<ephemeris::EkMoon&>(body);
    ephemeris::EkSun sun(position_);
    // The phase depends on where the sun stands at that same moment, so its positions must be
    // computed before CalculatePhase() reads them.
    sun.CalculateEclipticEquatorialAndHorizontalPositions(mjd, deltaT, true);
    ephemeris::MoonPhase phase;
    moon.CalculatePhase(&moon.ecliptic_, &moon.equatorial_, &sun.ecliptic_, &sun.equatorial_, moon.hour_angle_, &phase);
    result.phase = static_cast<float>(phase.phase_);
    result.waxing = phase.waxing_;
    result.sunElevation = static_cast<float>(sun.horizontal_.elevation_);
    const double half = std::numbers::pi / 2.0;
    // In radians, a quarter turn to one side or the other depending on waxing: with zenith_angle_
    // 0.3 a waxing moon gets about -1.87 and a waning one about 1.27.
    result.zenithAngle = static_cast<float>((phase.waxing_ ? -half : half) - phase.zenith_angle_);
}

// ---- At an azimuth -----------------------------------------------------------------------------

std::shared_ptr<BodyAtAzimuthFindOperation> BodyAtAzimuthFindOperation::initByFindBody(int body,
                                                                                      const SVObserver& observer,
                                                                                      float azimuth,
                                                                                      platform::Date start,
                                                                                      platform::Date end) {
    return std::shared_ptr<BodyAtAzimuthFindOperation>(
        new BodyAtAzimuthFindOperation(body, observer, azimuth, start, end));
}

// Tries the direct crossing first and falls back to a scan of the day when that is missing or
// unsuitable. Returns null when the body is not at the azimuth within tolerance.
std::shared_ptr<SVFindResultBodyAtAzimuth> BodyAtAzimuthFindOperation::searchDay(ephemeris::EkPlanet& body,
                                                                                 double mjd, double deltaT) {
    const double A = azimuth_;
    auto result = std::make_shared<SVFindResultBodyAtAzimuth>();
    // The crossing at any elevation (one every day), then the whole minute nearest to it.
    const double t = body.FindCrossingAtAzimuth(A, mjd, deltaT);
    double used = t;
    bool scan = t < 0.0;
    if (!scan) {
        // used takes the rounded time, so the tolerance test and the stored elevation belong to
        // the minute shown in the date.
        result->date = dateOfWholeMinute(t, &used);
        body.CalculateEclipticEquatorialAndHorizontalPositions(used, deltaT, true);
        const double d = std::fabs(ephemeris::AngleDifference(body.horizontal_.azimuth_, A));
        // At low latitudes a crossing below the horizon also leads to a scan, since the body may
        // cross the same azimuth again while it is up. Farther from the equator such a crossing is
        // kept as the day's result.
        scan = d >= kAzimuthTolerance ||
               (body.horizontal_.elevation_ < 0.0 && std::fabs(position().latitude_) <= 23.0);
    }
    if (scan) {
        // The stop request goes along so that a long scan can be abandoned partway; -1 means no
        // time was found.
        const double s = body.ScanTimeAtAzimuth(A, mjd, deltaT, stopRequest());
        if (s == -1.0) return nullptr;
        used = s;
        result->date = dateOfWholeMinute(s);
        body.CalculateEclipticEquatorialAndHorizontalPositions(used, deltaT, true);
    }
    // Written as a negated comparison so that an azimuth that is not a number is rejected too.
    if (!(std::fabs(ephemeris::AngleDifference(body.horizontal_.azimuth_, A)) < kAzimuthTolerance)) return nullptr;
    fillResult(body, used, deltaT, *result, true);
    return result;
}

// ---- At an azimuth and elevation -----------------------------------------------------------------

std::shared_ptr<BodyAtAzimuthElevationFindOperation> BodyAtAzimuthElevationFindOperation::initByFindBody(
    int body, const SVObserver& observer, float azimuth, platform::Date start, platform::Date end) {
    return std::shared_ptr<BodyAtAzimuthElevationFindOperation>(
        new BodyAtAzimuthElevationFindOperation(body, observer, azimuth, start, end));
}

std::shared_ptr<SVFindResultBodyAtAzimuth> BodyAtAzimuthElevationFindOperation::searchDay(ephemeris::EkPlanet& body,
                                                                                          double mjd,
                                                                                          double deltaT) {
    const double v = body.FindTimeAtAzimuthElevation(azimuth_, azimuthError_, elevation_, elevationError_, mjd,
                                                     deltaT, stopRequest());
    // Rejects zero, negative values and not-a-number in one test.
    if (!(v > 0.0)) return nullptr;
    auto result = std::make_shared<SVFindResultBodyAtAzimuth>();
    double used = v;
    result->date = dateOfWholeMinute(v, &used);
    // Given the rounded time rather than v, so that the stored position matches the date.
    fillResult(body, used, deltaT, *result);
    return result;
}

}  // namespace skyvela
