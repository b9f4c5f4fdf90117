/*
 * Answers date questions about one activity window, turns the rates of the peak night into the
 * energy figure, and writes and reads the window through a keyed archive. The state of realPeakMjd
 * runs through most of it: clearing, checking and decoding all keep realPeakDate in step with it.
 * Decoding does not judge the numbers it reads, so a caller runs hasSoundValues on the result
 * before using it. Copying, encoding and decoding each name the computed fields one by one, so a
 * new computed field has to be added to all three.
 */
#include "meteors/MeteorShowerActivityPeriod.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/KeyedArchiver.h"

namespace skyvela {

MeteorShowerActivityPeriod::MeteorShowerActivityPeriod(platform::Date startDate_, platform::Date endDate_,
                                                       std::int64_t year_, double peakMjd_)
    : year(year_), startDate(startDate_), endDate(endDate_), peakMjd(peakMjd_) {}

bool MeteorShowerActivityPeriod::containsDate(platform::Date date) const {
    return startDate <= date && date <= endDate;
}

bool MeteorShowerActivityPeriod::isUpcomingAtDate(platform::Date date) const {
    // The difference is positive while the start still lies ahead: a start 864000 s after the date
    // gives 10 days. Once the period has begun it is negative, so a running period is not
    // upcoming; at the exact start both this and containsDate are true.
    const double days = startDate.timeIntervalSinceDate(date) / 86400.0;
    return days >= 0.0 && days <= 31.0;
}

bool MeteorShowerActivityPeriod::hasSoundValues() const {
    const auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    // Far above any storm ever seen, so only a damaged number fails.
    constexpr double kLargestRate = 1e6;
    constexpr double kReferenceDateMjd = 51910.0;  // 2001-01-01 00:00 UTC
    // The finite tests come first because a comparison with NaN is false, so endDate < startDate
    // alone would let a NaN date through. peakMjd must be finite as well, since the window for the
    // real peak is built around it.
    if (!std::isfinite(startDate.timeIntervalSinceReferenceDate()) ||
        !std::isfinite(endDate.timeIntervalSinceReferenceDate()) || endDate < startDate || !std::isfinite(peakMjd)) {
        return false;
    }
    // 0 and -4 are states and not instants, so neither the three-day window nor the date is tested
    // for them.
    if (realPeakMjd != 0.0 && realPeakMjd != -4.0) {
        if (!within(realPeakMjd, peakMjd - 3.0, peakMjd + 3.0) || !realPeakDate) return false;
        const double dateMjd = kReferenceDateMjd + realPeakDate->timeIntervalSinceReferenceDate() / 86400.0;
        // Days times 1440 gives minutes. The two forms of the peak may differ by up to one minute:
        // 0.0003 day is 0.43 min and passes, 0.001 day is 1.44 min and fails.
        if (!within(std::fabs(dateMjd - realPeakMjd) * 1440.0, 0.0, 1.0)) return false;
    }
    // The limits follow each field's own unit: fractions from 0 to 1, the zenith angle in radians,
    // the elevations in degrees. A period that was never computed passes, because its zeros lie
    // inside every range.
    return within(rateAtPeak, 0.0, kLargestRate) && within(meanMeteorRate, 0.0, kLargestRate) &&
           within(powerEnergy, 0.0, 1.0) && within(moonPhaseAtPeak, 0.0, 1.0) &&
           within(moonPhaseZenithAngle, -2.0 * M_PI, 2.0 * M_PI) && within(moonPhaseMoonElevation, -90.0, 90.0) &&
           within(moonPhaseSunElevation, -90.0, 90.0) && moonPhaseType >= 0 && moonPhaseType <= 7;
}

// Both fields go together, since a real peak without its date fails hasSoundValues. The rates, the
// energy and the moon fields keep their old values; isComputed is false from here on.
void MeteorShowerActivityPeriod::clearRealPeak() {
    realPeakDate.reset();
    realPeakMjd = 0.0;
}

std::string MeteorShowerActivityPeriod::toString(const platform::DateFormatter& formatter) const {
    return formatter.stringFromDate(startDate) + " - " + formatter.stringFromDate(endDate);
}

void MeteorShowerActivityPeriod::calculatePowerEnergyWithMeteorCountNightOfPeak(double nightCount,
                                                                                double nightCountWithoutMoon) {
    double ratio = 1.0;
    // The moonlit share of the night is raised by a fifth and capped at 1, so a night that keeps
    // 5/6 or more of its moonless sum counts in full. A moonless sum of 0 leaves the ratio at 1
    // and avoids the division. With sums 20 and 40 and a rate of 60 the ratio is 0.6, x is 36 and
    // the energy 0.72.
    if (nightCountWithoutMoon != 0.0) ratio = std::min(1.0, 1.2 * nightCount / nightCountWithoutMoon);
    double x = ratio * rateAtPeak;
    // The night's mean rate is a floor: strong moonlight cannot push the figure below it.
    if (x <= meanMeteorRate) x = meanMeteorRate;
    if (x >= MaxEnergyMeteors) {
        powerEnergy = 1.0;
    } else if (x > 3.0 && x < 5.0) {
        // Rates strictly between 3 and 5 are lifted to the value that 5 gives: 4 would be 0.08 and
        // becomes 0.1, while 3 stays at 0.06.
        powerEnergy = 0.1;
    } else {
        powerEnergy = x / MaxEnergyMeteors;
    }
}

void MeteorShowerActivityPeriod::copyToActivityPeriod(MeteorShowerActivityPeriod& other) const {
    other.realPeakMjd = realPeakMjd;
    other.realPeakDate = realPeakDate;
    other.rateAtPeak = rateAtPeak;
    other.meanMeteorRate = meanMeteorRate;
    other.powerEnergy = powerEnergy;
    other.moonPhaseAtPeak = moonPhaseAtPeak;
    other.moonPhaseZenithAngle = moonPhaseZenithAngle;
    other.moonPhaseMoonElevation = moonPhaseMoonElevation;
    other.moonPhaseSunElevation = moonPhaseSunElevation;
    other.moonPhaseType = moonPhaseType;
    other.isSupermoon = isSupermoon;
}

void MeteorShowerActivityPeriod::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeInt64(year, "meteor_year");
    coder.encodeDate(startDate, "meteor_start_date");
    coder.encodeDate(endDate, "meteor_end_date");
    coder.encodeDouble(peakMjd, "meteor_peak_mjd");
    coder.encodeDouble(realPeakMjd, "meteor_real_peak_mjd");
    // The key is left out when there is no date; the decoder reads the date back as an optional.
    if (realPeakDate) coder.encodeDate(*realPeakDate, "meteor_real_peak_date");
    coder.encodeDouble(moonPhaseAtPeak, "meteor_moon_phase");
    coder.encodeDouble(moonPhaseZenithAngle, "meteor_moon_zenith_angle");
    coder.encodeDouble(moonPhaseMoonElevation, "meteor_moon_phase_moon_elevation");
    coder.encodeDouble(moonPhaseSunElevation, "meteor_moon_phase_sun_elevation");
    coder.encodeBool(isSupermoon, "meteor_moon_is_supermoon");
    coder.encodeDouble(rateAtPeak, "meteor_rate_at_peak");
    coder.encodeDouble(meanMeteorRate, "meteor_mean_rate");
    coder.encodeDouble(powerEnergy, "meteor_energy");
    // This key has no "meteor_" prefix, unlike the others. createWithCoder reads the same
    // spelling, so changing one side alone loses the value.
    coder.encodeInt64(moonPhaseType, "moon_phase_type");
}

std::shared_ptr<MeteorShowerActivityPeriod> MeteorShowerActivityPeriod::createWithCoder(
    const platform::KeyedUnarchiver& coder) {
    const auto start = coder.decodeDateForKey("meteor_start_date");
    const auto end = coder.decodeDateForKey("meteor_end_date");
    if (!start || !end) return nullptr;
    auto p = create(*start, *end, coder.decodeInt64ForKey("meteor_year"), coder.decodeDoubleForKey("meteor_peak_mjd"));
    p->realPeakMjd = coder.decodeDoubleForKey("meteor_real_peak_mjd");
    p->realPeakDate = coder.decodeDateForKey("meteor_real_peak_date");
    // A peak that is not an instant must not carry a date, whatever the archive held.
    if (p->realPeakMjd == 0.0 || p->realPeakMjd == -4.0) p->realPeakDate.reset();
    p->moonPhaseAtPeak = coder.decodeDoubleForKey("meteor_moon_phase");
    p->moonPhaseZenithAngle = coder.decodeDoubleForKey("meteor_moon_zenith_angle");
    p->moonPhaseMoonElevation = coder.decodeDoubleForKey("meteor_moon_phase_moon_elevation");
    p->moonPhaseSunElevation = coder.decodeDoubleForKey("meteor_moon_phase_sun_elevation");
    p->isSupermoon = coder.decodeBoolForKey("meteor_moon_is_supermoon");
    p->rateAtPeak = coder.decodeDoubleForKey("meteor_rate_at_peak");
    p->meanMeteorRate = coder.decodeDoubleForKey("meteor_mean_rate");
    p->powerEnergy = coder.decodeDoubleForKey("meteor_energy");
    p->moonPhaseType = coder.decodeInt64ForKey("moon_phase_type");
    return p;
}

}  // namespace skyvela
