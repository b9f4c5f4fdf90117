#pragma once
// The meteor model of one place and one moment: active and coming showers, the expected rate now
// and at tonight's best moment, three local days around the moment (sun and moon rise and set,
// astronomical night, sun-below-horizon span, Galactic Centre visibility, a graph sample every
// ten minutes), moonless hours, the moon, and, through the peak search, when each shower peaks
// as seen from the place.
//
// A meteor night runs from one sunrise to the next: before today's sunrise the active showers,
// tonight's best moment and the moonless hours belong to the night that began the evening before.
//
// Main thread only. The peak pass over the whole catalogue runs on the global queue on a snapshot
// (its own copies of the showers, the place, delta T and the date taken once); its results are
// copied into the catalogue's periods and into the cache on the main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/EkMoon.h"
#include "core/astro/EkPolar.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonPhaseResult.h"
#include "info/LocationInfoQuboManager.h"
#include "meteors/MeteorDayInfoData.h"
#include "meteors/MeteorShowerCache.h"
#include "meteors/MeteorShowers.h"

namespace skyvela {

class MeteorShowerManagerDelegate {
public:
    virtual ~MeteorShowerManagerDelegate() = default;
    // A period's peak is known (computed now or earlier).
    virtual void meteorShowerManagerDelegateDidCalculateNewPeak(const MeteorShowerActivityPeriodPtr& period) = 0;
    // The background pass finished one class of showers; the year of the manager's date.
    virtual void meteorShowerManagerDelegateDidEndCalculatingPeaks(std::int64_t year) = 0;
};

class MeteorShowerManager : public LocationInfoQuboManager {
public:
    static std::shared_ptr<MeteorShowerManager> create(std::shared_ptr<LocationInfoQuboData> data,
                                                       std::shared_ptr<MeteorShowerCache> cache);
    static std::shared_ptr<MeteorShowerManager> create(std::shared_ptr<LocationInfoQuboData> data, bool calendarMode,
                                                       std::shared_ptr<MeteorShowerCache> cache);
    // filter: -1 all showers, else the one shower id this manager works for. catalogPath: a
    // catalogue file other than the shipped one.
    static std::shared_ptr<MeteorShowerManager> create(std::shared_ptr<LocationInfoQuboData> data,
                                                       std::int64_t filterByShower, bool calendarMode,
                                                       std::shared_ptr<MeteorShowerCache> cache,
                                                       std::optional<std::string> catalogPath = std::nullopt);
    ~MeteorShowerManager() override;

    // ---- Set-up and selection ----
    void initData() override;
    void createBodies();
    void getCurrentLocation(ephemeris::EkPosition* position) const;
    void setMeteorShowerIdToCalculate(std::int64_t meteorId);
    std::int64_t meteorShowerIdToCalculate() const { return meteorShowerIdToCalculate_; }
    void setSelectedMeteorShower(MeteorShowerPtr shower);
    const MeteorShowerPtr& selectedMeteorShower() const { return selectedMeteorShower_; }
    bool shouldCalculateInfoFor(const MeteorShower& shower) const;
    bool inCalendarMode() const { return inCalendarMode_; }

    // ---- Time and place ----
    void calculateRealTimeData() override;
    void calculateMeteorShowerDayData();
    bool jumpToMjdDate(double mjd) override;
    // In real time the clock moves on by itself: a tick after midnight rolls the day records
    // over (as a step forward by a day does) and one after today's sunrise turns to the new
    // meteor night; any other tick refreshes the real-time values only.
    void followClock() override;
    // The move of jumpToMjdDate from the instant o (of date oldDate) the data were made for.
    bool jumpFromMjd(double o, platform::Date oldDate, double mjd);
    void calculateMeteorShowerActivitesForYear(std::int64_t year);
    void updateLocation(std::optional<platform::Location> location) override;
    void timeZoneUpdated() override;

    // ---- Lists and look-ups ----
    const std::shared_ptr<MeteorShowers>& meteorShowers() const { return meteorShowers_; }
    std::vector<MeteorShowerPtr> activeShowers() const;
    std::vector<MeteorShowerPtr> upcomingShowers() const;
    std::vector<MeteorShowerPtr> majorShowers() const;
    std::vector<MeteorShowerPtr> minorShowers() const;
    std::vector<MeteorShowerPtr> variableShowers() const;
    std::vector<MeteorShowerPtr> weakShowers() const;
    const std::vector<MeteorShowerPtr>& activeAndUpcomingShowers() const { return activeAndUpcomingMeteorShowers_; }
    MeteorDayInfoDataPtr currentDayInfo() const;
    MeteorDayInfoDataPtr currentDayInfoForMilkyWayInfo() const;
    double solarLongitudeForMjd(double mjd) const { return MeteorShowers::calculateSolarLongitudeForMjd(mjd); }
    MeteorShowerPtr meteorShowerWithId(std::int64_t meteorId) const;
    MeteorShowerActivityPeriodPtr activityPeriodForMeteorShowerId(std::int64_t meteorId) const;
    bool isPeakDay(const MeteorShower& shower) const;
    // Lower class first; equal classes by the start of their periods current at the date.
    bool meteorShowerComparator(const MeteorShower& lhs, const MeteorShower& rhs) const;

    const MeteorMaxPeakInfo& maxPeakInfo() const { return peakInfo_; }
    const std::vector<MeteorDayInfoDataPtr>& daysInfo() const { return daysInfo_; }
    const MoonPhaseResult& moonPhase() const { return moonPhase_; }
    bool isSupermoon() const { return isSupermoon_; }
    const ephemeris::EkPolar& moonPosition() const { return moonPosition_; }
    float currentMeteorRate() const { return currentMeteorRate_; }
    float moonlessHours() const { return moonlessHours_; }
    double meteorMjdPeakThreshold() const { return meteorMjdPeakThreshold_; }
    const std::shared_ptr<MeteorShowerCache>& cache() const { return cache_; }
    std::weak_ptr<MeteorShowerManagerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MeteorShowerManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // ---- Rates ----
    // The summed rate of the counted active showers (or of `onlyShower`) at mjd. A sample gets the
    // moon's elevation and the selected shower's radiant elevation; best outputs name the shower
    // with the strictly highest single rate (nil and 0 when no rate is positive).
    double calculateActiveMeteorsRateAtMjd(double mjd, double deltaT, std::int64_t year, std::int64_t month,
                                           MeteorGraphInfoAtMjd* info, MeteorShower* onlyShower,
                                           MeteorShowerPtr* bestMeteorShower, double* bestMeteorShowerRate,
                                           double* rateWithNoMoon, ephemeris::EkSun& sun, ephemeris::EkMoon& moon);
    double calculateActiveMeteorsRateForMeteorShower(MeteorShower& shower, double mjd, double deltaT,
                                                     std::int64_t year, std::int64_t month, double* rateWithNoMoon,
                                                     ephemeris::EkSun& sun, ephemeris::EkMoon& moon);

    // ---- Internal steps (open for the screens and tests) ----
    void recalculateTwilightsAndNightTimes(int type);
    void calculateTwilightAndNightTimesForDay(std::size_t index, double mjdStart, double mjdEnd);
    // Rise/set, twilights, night and below-horizon intervals of a record with the given bodies.
    static void calculateTwilightAndNightIntervals(MeteorDayInfoData& record, ephemeris::EkSun& sun,
                                                   ephemeris::EkMoon& moon, double deltaT,
                                                   bool withGalacticCentre = true);
    void calculateMoonElevations(MeteorDayInfoData& record);
    double mjdPeakThresholdFor(std::size_t index) const;
    double yesterdayMjdAtMidnight() const { return mjdAtMidnightWithOffsetDays(-1); }
    double tomorrowMjdAtEndOfDay() const { return mjdAtMidnightWithOffsetDays(2); }
    double mjdAtMidnightWithOffsetDays(int days) const;
    void recalculateDataOnThresholdCross(int type);
    void updateActiveAndUpcomingMeteorShowers();
    void calculateTonightMaxRatePeak();
    bool refreshSelectedMeteorShower();
    void calculateElevationsForSelectedMeteorShower(int type);
    void calculateSelectedMeteorShowerElevationsAndTotalRate(std::size_t index);
    void calculateMoonlessHours();
    // The dark window of the meteor night of instant t from yesterday's, today's and tomorrow's
    // records; a start of 0 means none.
    static void calculateMjdRateStart(double* start, double* end, double t,
                                      const std::vector<MeteorDayInfoDataPtr>& days);

    // ---- Peak search ----
    void calculatePeakDateForMeteorShower(MeteorShower& shower, MeteorShowerActivityPeriod& period,
                                          ephemeris::EkSun& sun, ephemeris::EkMoon& moon);
    void calculatePeakDateForMeteorShower(MeteorShower& shower, platform::Date currentDate);
    void calculatePeakForShowerId(std::int64_t meteorId, platform::Date currentDate);
    void calculateMajorShowersPeaks();
    void calculateActiveAndUpcomingMaxPeaks();
    void calculateMeteorShowerRealPeaks();
    // Debounced by 0.2 s on the main run loop: a burst of requests gives one pass.
    void calculateCurrentLocationShowersPeaksInBackground();
    void calculateCurrentLocationShowersPeaks(bool silent);
    // Background passes started and not yet delivered (tests and benchmarks wait on it).
    int runningPeakPasses() const { return runningPasses_->load(); }

    // The search of one period on a snapshot: no manager state is touched, the cache is only read.
    struct PeakSearchContext {
        platform::Location location;
        double deltaT = 0.0;
        std::shared_ptr<MeteorShowerCache> cache;
    };
    // Which of the two nights the minute refinement looks at, from their best five-minute rates:
    // both when they differ by more than 0.1 and less than 0.5, else the better one (the second
    // on a tie).
    static std::pair<bool, bool> nightsToRefine(double best0, double best1);
    static void searchPeriod(MeteorShower& shower, MeteorShowerActivityPeriod& period, ephemeris::EkSun& sun,
                             ephemeris::EkMoon& moon, const PeakSearchContext& context);

private:
    MeteorShowerManager(std::shared_ptr<LocationInfoQuboData> data, std::int64_t filter, bool calendarMode,
                        std::shared_ptr<MeteorShowerCache> cache, std::optional<std::string> catalogPath);
    void setUp() override;
    void forgetPeaks();
    void startBackgroundPass(bool silent);
    platform::Date meteorNightDate() const;

    std::shared_ptr<MeteorShowers> meteorShowers_;
    std::unique_ptr<ephemeris::EkSun> sun_;
    std::unique_ptr<ephemeris::EkMoon> moon_;
    double meteorMjdPeakThreshold_ = 0.0;
    std::optional<double> lastClockMjd_;  // the instant of the last clock tick in real time
    MeteorMaxPeakInfo peakInfo_;
    std::vector<MeteorShowerPtr> activeAndUpcomingMeteorShowers_;
    std::shared_ptr<MeteorShowerCache> cache_;
    std::int64_t meteorShowerIdToCalculate_ = -1;
    bool inCalendarMode_ = false;
    bool isSupermoon_ = false;
    float currentMeteorRate_ = 0.0f;
    float moonlessHours_ = 0.0f;
    std::weak_ptr<MeteorShowerManagerDelegate> delegate_;
    MoonPhaseResult moonPhase_;
    std::vector<MeteorDayInfoDataPtr> daysInfo_;
    MeteorShowerPtr selectedMeteorShower_;
    ephemeris::EkPolar moonPosition_;
    std::optional<std::string> catalogPath_;
    std::uint64_t peaksGeneration_ = 0;
    std::shared_ptr<std::atomic<int>> runningPasses_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace skyvela
