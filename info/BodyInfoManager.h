#pragma once
// The model of the sun and moon pages: for the place and local day of the record, the day's rise,
// transit and set of the sun and the moon, the astronomical twilight, 145 elevation samples and
// the hours to the next rise or set of the page's body. Subclasses choose the body.
//
// Main thread only; the bodies keep their last computed position, so subclasses copy what they
// need right after computing it.
#include <memory>
#include <vector>

#include "core/astro/BodyInfoMilkyWayEvent.h"
#include "core/astro/BodyInfoMoonEvent.h"
#include "core/astro/BodyInfoSunEvent.h"
#include "core/astro/EkMilkyWay.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/SunEvent.h"
#include "core/astro/MoonPhaseResult.h"
#include "info/LocationInfoQuboManager.h"
#include "platform/graphics/Geometry.h"

namespace skyvela {

struct GraphElevation {
    double mjd = 0;
    float sunElevation = 0;
    float moonElevation = 0;
};

class BodyInfoManager : public LocationInfoQuboManager {
public:
    // 0 no next event, 1 the next event is a rise, 2 a set.
    enum TimeType : int { kNone = 0, kRise = 1, kSet = 2 };

    virtual int bodyType() const = 0;
    virtual bool drawSunElevation() const { return false; }
    virtual bool drawMoonElevation() const { return false; }
    virtual ephemeris::EkPlanet* currentBody() { return nullptr; }
    virtual double currentBodyMjdRise() const { return 0; }
    virtual double currentBodyMjdSet() const { return 0; }
    virtual void recalculateDataForBody() {}

    void initData() override { createBodies(); }
    void updateLocation(std::optional<platform::Location> location) override;
    void calculateDayData() override;

    void createBodies();
    void calculateElevations();
    // The galactic centre's windows inside the night that ends today and the one that begins.
    void calculateMilkyWayVisiblityTimes();
    void recalculateTimeToRiseSet();
    // Hours from now to the next of rise and set, with its kind; -1 and kNone when none follows.
    static double timeToRiseSetForMjd(double now, double rise, double set, int* timeType);

    ephemeris::EkSun* getSun() { return sun_.get(); }
    ephemeris::EkMoon* getMoon() { return moon_.get(); }
    const std::vector<GraphElevation>& elevations() const { return elevations_; }
    double mjdSunRise() const { return mjdSunRise_; }
    double mjdSunSet() const { return mjdSunSet_; }
    double mjdSunTransit() const { return mjdSunTransit_; }
    double mjdMoonRise() const { return mjdMoonRise_; }
    double mjdMoonSet() const { return mjdMoonSet_; }
    double mjdMoonTransit() const { return mjdMoonTransit_; }
    double mjdAstTwStart() const { return mjdAstTwStart_; }
    double mjdAstTwEnd() const { return mjdAstTwEnd_; }
    double mjdAstTwEnd2() const { return mjdAstTwEnd2_; }
    int timeType() const { return timeType_; }
    double timeToRiseSet() const { return timeToRiseSet_; }
    float percentageOfDay() const;

    // Galactic-centre windows (-4 when none).
    double mjdMwRise() const { return mjdMwRise_; }
    double mjdMwSet() const { return mjdMwSet_; }
    double mjdMwVisibleFrom() const { return mjdMwVisibleFrom_; }
    double mjdMwVisibleTo() const { return mjdMwVisibleTo_; }
    double mjdMwVisibleFrom2() const { return mjdMwVisibleFrom2_; }
    double mjdMwVisibleTo2() const { return mjdMwVisibleTo2_; }

    // The day's main events in time order, each holding its subevents.
    using EventList = std::vector<std::shared_ptr<BodyInfoEvent>>;
    virtual const EventList& events() { return events_; }
    void sortEvents();
    // The last main event not after the instant; none before the first.
    std::shared_ptr<BodyInfoEvent> getEventForMjd(double mjd) const;
    // Hangs the event under the main event in effect at its instant; dropped before the first.
    void addSubeventInCorrespondingEvent(std::shared_ptr<BodyInfoEvent> event);

    // Event builders (none where the instant is a sentinel).
    bool hasSunRiseOrSetEvent() const;
    std::shared_ptr<BodyInfoEvent> sunRiseEvent() const;
    std::shared_ptr<BodyInfoEvent> sunSetEvent() const;
    std::string sunElevationStringAtMjd(double mjd);
    bool hasMoonRiseOrSetEvent() const;
    std::shared_ptr<BodyInfoMoonEvent> moonRiseEventWithShowSunElevation(bool showSunElevation);
    std::shared_ptr<BodyInfoMoonEvent> moonSetEventWithShowSunElevation(bool showSunElevation);
    static bool hasMilkyWayEvent(double mjd);
    std::shared_ptr<BodyInfoEvent> milkyWayVisibleFromEventForMjd(double mjd, double elevation);
    std::shared_ptr<BodyInfoEvent> milkyWayVisibleToEventForMjd(double mjd, double elevation);
    // The Milky Way windows' start and end events that exist, in the order of their slots.
    void addMilkyWaySubevents();

protected:
    using LocationInfoQuboManager::LocationInfoQuboManager;
    ephemeris::EkPosition observerPosition() const;

    std::unique_ptr<ephemeris::EkSun> sun_;
    std::unique_ptr<ephemeris::EkMoon> moon_;
    std::unique_ptr<ephemeris::EkMilkyWay> milkyWay_;
    double mjdSunRise_ = -2, mjdSunTransit_ = -2, mjdSunSet_ = -2;
    double mjdMoonRise_ = -2, mjdMoonTransit_ = -2, mjdMoonSet_ = -2;
    double mjdAstTwStart_ = -4, mjdAstTwEnd_ = -4, mjdAstTwEnd2_ = -4;
    int timeType_ = kNone;
    double timeToRiseSet_ = -1;
    std::vector<GraphElevation> elevations_;
    double mjdMwRise_ = -4, mjdMwSet_ = -4, mjdMwVisibleFrom_ = -4, mjdMwVisibleTo_ = -4;
    double mjdMwRise2_ = -4, mjdMwSet2_ = -4, mjdMwVisibleFrom2_ = -4, mjdMwVisibleTo2_ = -4;
    double mwVisibleFromElevation_ = 0, mwVisibleToElevation_ = 0, mwVisibleFromElevation2_ = 0, mwVisibleToElevation2_ = 0;
    EventList events_;

private:
    std::shared_ptr<BodyInfoEvent> sunEventAt(double mjd, const char* name, const char* subtitle) const;
    std::shared_ptr<BodyInfoMoonEvent> moonEventAt(double mjd, const char* name, bool showSunElevation);
    std::shared_ptr<BodyInfoEvent> milkyWayEvent(double mjd, double elevation, const char* name, const char* horizonKey);
};

// The sun page's model: the sun's position now, its shadow ratio and angular size.
class SunInfoManager : public BodyInfoManager {
public:
    struct Position {
        double azimuth = 0;    // degrees from true north
        double elevation = 0;  // degrees, refracted
        double distance = 0;   // astronomical units
    };

    static std::shared_ptr<SunInfoManager> create(std::shared_ptr<LocationInfoQuboData> data);

    int bodyType() const override { return 0; }
    bool drawSunElevation() const override { return true; }
    ephemeris::EkPlanet* currentBody() override { return sun_.get(); }
    double currentBodyMjdRise() const override { return mjdSunRise_; }
    double currentBodyMjdSet() const override { return mjdSunSet_; }
    double currentBodyMjdTransit() const { return mjdSunTransit_; }
    void calculateRealTimeData() override;
    void recalculateDataForBody() override;
    // Marks the event that holds the current instant active first.
    const EventList& events() override;
    void updateActiveEvent();
    const SunEvent* sunEvent() const { return sunEvent_.get(); }

    const Position& sunPosition() const { return sunPosition_; }
    // Shadow length per unit of height at the current instant; 0 without a sun.
    double shadowRatio() const { return shadowRatio_; }
    // Topocentric semidiameter (degrees) at the current instant; -1 without a sun.
    double semiDiameter() const { return semiDiameter_; }

protected:
    using BodyInfoManager::BodyInfoManager;

private:
    Position sunPosition_;
    std::unique_ptr<SunEvent> sunEvent_;
    double shadowRatio_ = 0;
    double semiDiameter_ = -1;
};

// One principal phase of the moon page's strip of coming phases.
struct MoonInfoMoonPhase {
    int phase = 0;  // 0 new moon, 1 first quarter, 2 full moon, 3 last quarter
    platform::Date date;
    platform::Rect frame;  // the entry's slot in the strip; the strip sets and reads it
    bool isSupermoon = false;
};

// The moon page's model: the phase and the positions of both bodies at the shown instant, the
// moon's shadow ratio and size, and whether the day's full moon is a supermoon.
class MoonInfoManager : public BodyInfoManager {
public:
    struct Position {
        double azimuth = 0;    // degrees from true north
        double elevation = 0;  // degrees, refracted
        double distance = 0;   // the body's unit (kilometres for the moon)
    };

    static std::shared_ptr<MoonInfoManager> create(std::shared_ptr<LocationInfoQuboData> data);

    int bodyType() const override { return 1; }
    bool drawSunElevation() const override { return true; }
    bool drawMoonElevation() const override { return true; }
    ephemeris::EkPlanet* currentBody() override { return moon_.get(); }
    double currentBodyMjdRise() const override { return mjdMoonRise_; }
    double currentBodyMjdSet() const override { return mjdMoonSet_; }
    double currentBodyMjdTransit() const { return mjdMoonTransit_; }
    void calculateRealTimeData() override;
    void recalculateDataForBody() override;

    const MoonPhaseResult& moonPhaseResult() const { return moonPhaseResult_; }
    const Position& sunPosition() const { return sunPosition_; }
    const Position& moonPosition() const { return moonPosition_; }
    bool isSupermoon() const { return isSupermoon_; }
    // The principal phases from the start of the shown local day on, in date order (normally
    // eight: the next two lunations); a full moon says whether it is a supermoon.
    const std::vector<MoonInfoMoonPhase>& nextMainMoonPhases() const { return nextMainMoonPhases_; }
    // Taken with the positions at the shown instant: 0 and -1 without a moon.
    double shadowRatio() const { return shadowRatio_; }
    double semiDiameter() const { return semiDiameter_; }

    // "384,400 km" or, in imperial units, "238,855 mi".
    static std::string formatDistance(double kilometres);
    // "x % bigger/smaller than the mean" of a relative size difference (0.142: 14.2 % bigger).
    static std::string formatMoonPercentageToMean(double relative);

protected:
    using BodyInfoManager::BodyInfoManager;

private:
    MoonPhaseResult moonPhaseResult_;
    Position sunPosition_, moonPosition_;
    bool isSupermoon_ = false;
    double shadowRatio_ = 0;
    double semiDiameter_ = -1;
    std::vector<MoonInfoMoonPhase> nextMainMoonPhases_;
};

}  // namespace skyvela
