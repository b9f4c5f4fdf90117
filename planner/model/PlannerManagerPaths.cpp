// Hourly paths of the sun, the moon and the meteor radiant.
#include <cmath>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkDateTime.h"
#include "core/astro/SearchEvent.h"
#include "planner/model/PlannerManager.h"

namespace skyvela {

using ephemeris::IsEventInstant;

namespace {
constexpr double kStep = 1.0 / 72.0;  // 20 minutes, in days
constexpr double kRad = 3.14159265358979323846 / 180.0;
// Half a second in days: instants are compared with this slack, so that marks built by adding
// steps to an MJD still meet the hour they stand for.
constexpr double kSlack = 0.5 / 86400.0;

double mjdOf(platform::Date date) { return DateEphemeris::modifiedJulianDay(date); }
platform::Date dateOf(double mjd) { return platform::Date(PlannerManager::secondsForMjd(mjd)); }
double nextFullHour(double mjd) { return mjdOf(DateEphemeris::nextMainHour(dateOf(mjd))); }
// The start of the instant's hour (minutes and seconds zero).
double startOfHour(double mjd) { return mjdOf(DateEphemeris::nextMainHour(dateOf(mjd).dateByAddingTimeInterval(-3600.0))); }
// The first 20-minute mark within the 20 minutes after an instant.
double firstMarkAfter(double mjd) {
    double mark = nextFullHour(mjd);
    while (mark > mjd + kStep + kSlack) mark -= kStep;
    return mark;
}
}  // namespace

std::optional<std::vector<BodyPathItem>> PlannerManager::positionPerHourForBody(ephemeris::EkPlanet& body,
                                                                                platform::Date dayStart, double mjdAt0,
                                                                                double deltaT, double rise, double set,
                                                                                double azimuthAtRise, double azimuthAtSet) {
    if (rise == ephemeris::kAlwaysBelow) return std::nullopt;
    const double dayEnd = mjdOf(DateEphemeris::dateByAddingNumberOfDays(dayStart, 1));
    std::vector<BodyPathItem> path;
    // Points a, a + step, ... while earlier than e + step (or, with `open`, earlier than e).
    const auto segment = [&](double a, double e, bool labelled, bool open) {
        for (long i = 0;; ++i) {
            const double t = a + static_cast<double>(i) * kStep;
            if (open ? t >= e - kSlack : t >= e + kStep - kSlack) break;
            body.CalculateEclipticEquatorialAndHorizontalPositions(t, deltaT, true);
            const bool main = labelled && i % 3 == 0;
            BodyPathItem item(body.horizontal_.azimuth_ * kRad, body.horizontal_.elevation_ * kRad, t, main);
            item.setIsMainPoint(main);
            path.push_back(std::move(item));
        }
    };
    const auto riseItem = [&](bool breakPath) {
        BodyPathItem item(azimuthAtRise * kRad, 0.0, rise, true);
        item.setIsRise(true);
        item.setBreakPath(breakPath);
        path.push_back(std::move(item));
    };
    const auto setItem = [&] {
        BodyPathItem item(azimuthAtSet * kRad, 0.0, set, true);
        item.setIsSet(true);
        path.push_back(std::move(item));
    };
    // From the rise: the unlabelled marks up to the next full hour, then the labelled hours.
    const auto afterRise = [&](double end, bool toLastMark) {
        const double hour = nextFullHour(rise);
        const double mark = firstMarkAfter(rise);
        if (std::fabs(mark - hour) > kSlack) segment(mark, hour, false, true);
        if (toLastMark) {
            double last = startOfHour(end);
            while (last < end - kStep - kSlack) last += kStep;
            segment(hour, last, true, false);
        } else {
            segment(hour, end, true, false);
        }
    };
    if (rise == ephemeris::kAlwaysAbove) {
        segment(mjdAt0, dayEnd, true, false);
    } else if (set == ephemeris::kNoEvent) {
        riseItem(false);
        afterRise(dayEnd, false);
    } else if (rise == ephemeris::kNoEvent) {
        segment(mjdAt0, startOfHour(set), true, false);
        setItem();
    } else if (IsEventInstant(set) && set < rise) {
        segment(mjdAt0, startOfHour(set), true, false);
        setItem();
        riseItem(true);
        segment(nextFullHour(rise), dayEnd, true, false);
    } else if (IsEventInstant(rise) && IsEventInstant(set)) {
        riseItem(false);
        afterRise(set, true);
        setItem();
    } else {
        return std::nullopt;
    }
    return path;
}

std::vector<BodyPathItem> PlannerManager::positionPerHourForMeterShower(const PlannerMeteorShower& shower, double deltaT,
                                                                        double start, double end) {
    std::vector<BodyPathItem> path;
    if (!meteorShowerManager_ || !IsEventInstant(end)) return path;
    bool dropped = false;
    const auto point = [&](double t, bool main) {
        const double solarLongitude = meteorShowerManager_->solarLongitudeForMjd(t);
        double azimuth = 0, elevation = -90;
        shower.radiantPositionAtMjd(t, deltaT, solarLongitude, &azimuth, &elevation);
        if (!(elevation >= 0)) {
            dropped = true;
            return;
        }
        BodyPathItem item(azimuth * kRad, elevation * kRad, t, main);
        item.setIsMainPoint(main);
        item.setBreakPath(dropped && !path.empty());
        dropped = false;
        path.push_back(std::move(item));
    };
    if (!IsEventInstant(start)) return path;
    const double hour = nextFullHour(start);
    // Pass 1 on the 20-minute marks between the start and the first full hour.
    if (std::fabs(hour - start) > kSlack) {
        for (double t = firstMarkAfter(start); t < hour - kSlack; t += kStep) point(t, false);
    }
    for (long i = 0;; ++i) {
        const double t = hour + static_cast<double>(i) * kStep;
        if (t >= end + kStep - kSlack) break;
        point(t, i % 3 == 0);
    }
    return path;
}

void PlannerManager::updateMeteorShowerPositionsPerHour() {
    if (!meteorShower_ || sunEvents_.size() != 3) return;
    double start = 0, end = 0;
    if (mwDateThreshold_ > currentDate_) {
        start = sunEvents_[0].mjdSet();
        end = sunEvents_[1].mjdRise();
    } else {
        start = sunEvents_[1].mjdSet();
        end = sunEvents_[2].mjdRise();
    }
    if (start == ephemeris::kAlwaysAbove || end == ephemeris::kAlwaysAbove) {
        meteorShowerPositionsPerHour_.reset();
        return;
    }
    if (!IsEventInstant(start) || !IsEventInstant(end)) {
        start = mjdOf(DateEphemeris::dateWithStartDateTime(currentDate_)) + 0.5;
        end = start + 1.0;
    }
    const double deltaT = DateEphemeris::ekDateTimeForDate(currentDate_).DeltaT();
    meteorShowerPositionsPerHour_ = positionPerHourForMeterShower(*meteorShower_, deltaT, start, end);
}

void PlannerManager::removePathForBody(int body) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (body == 0 && i < sunEvents_.size()) sunEvents_[i].setPositionsPerHour({});
        if (body == 1 && i < moonEvents_.size()) moonEvents_[i].setPositionsPerHour({});
    }
}

void PlannerManager::refreshBodyPaths() { setCurrentPosition(observer_->coordinate(), false); }

}  // namespace skyvela

namespace skyvela {

std::optional<MeteorRadiantPosition> PlannerManager::selectedMeteorShowerRadiant() const {
    if (!meteorShower_ || !meteorShowerManager_ || !meteorShower_->isActiveAtDate(currentDate_)) return std::nullopt;
    const double mjd = DateEphemeris::modifiedJulianDay(currentDate_);
    const double deltaT = DateEphemeris::ekDateTimeForDate(currentDate_).DeltaT();
    MeteorRadiantPosition r;
    r.elevation = -90;
    meteorShower_->radiantPositionAtMjd(mjd, deltaT, meteorShowerManager_->solarLongitudeForMjd(mjd), &r.azimuth,
                                        &r.elevation);
    return r;
}

}  // namespace skyvela
