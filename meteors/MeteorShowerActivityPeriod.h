#pragma once
// One activity window of one shower in one year: the catalogue's dates and nominal peak, and the
// peak seen from the user's place once the peak search has computed it (the rate then, the
// night's mean rate, the moon, and an energy figure between 0 and 1 shown as a gauge).
//
// realPeakMjd: 0 = not computed yet; -4 = no usable night around the peak; else an instant,
// and then realPeakDate holds it as a date.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skyvela {

class MeteorShowerActivityPeriod : public platform::Coding {
public:
    static constexpr double MaxEnergyMeteors = 50.0;

    MeteorShowerActivityPeriod(platform::Date startDate, platform::Date endDate, std::int64_t year, double peakMjd);
    static std::shared_ptr<MeteorShowerActivityPeriod> create(platform::Date startDate, platform::Date endDate,
                                                              std::int64_t year, double peakMjd) {
        return std::make_shared<MeteorShowerActivityPeriod>(startDate, endDate, year, peakMjd);
    }
    // None when the start or end date is missing.
    static std::shared_ptr<MeteorShowerActivityPeriod> createWithCoder(const platform::KeyedUnarchiver& coder);

    // startDate <= date <= endDate.
    bool containsDate(platform::Date date) const;
    // The period starts at the date or within the next 31 days.
    bool isUpcomingAtDate(platform::Date date) const;
    void clearRealPeak();
    bool isComputed() const { return realPeakMjd != 0.0; }
    // True when the fields could have come from the peak search: finite numbers in their ranges,
    // a computed peak within three days of the nominal one and matching its date. A period read
    // back from a file that fails this is not used (its peak is searched again).
    bool hasSoundValues() const;
    // "start - end" through the formatter.
    std::string toString(const platform::DateFormatter& formatter) const;
    // Sets powerEnergy from the night's summed rate and the same sum without the moon;
    // rateAtPeak and meanMeteorRate must be set first.
    void calculatePowerEnergyWithMeteorCountNightOfPeak(double nightCount, double nightCountWithoutMoon);
    // Copies the computed fields; the other keeps its year, dates and nominal peak.
    void copyToActivityPeriod(MeteorShowerActivityPeriod& other) const;

    std::string classNameForCoder() const override { return "MeteorShowerActivityPeriod"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;

    std::int64_t year = 0;
    platform::Date startDate;
    platform::Date endDate;
    double peakMjd = 0.0;
    double realPeakMjd = 0.0;
    std::optional<platform::Date> realPeakDate;
    double moonPhaseAtPeak = 0.0;
    double moonPhaseZenithAngle = 0.0;
    double moonPhaseMoonElevation = 0.0;
    double moonPhaseSunElevation = 0.0;
    std::int64_t moonPhaseType = 0;
    bool isSupermoon = false;
    double rateAtPeak = 0.0;
    double meanMeteorRate = 0.0;
    double powerEnergy = 0.0;
};

}  // namespace skyvela
