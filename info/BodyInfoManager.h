#pragma once
// The model of the sun and moon pages: for the place and local day of the record, the day's rise,
// transit and set of the sun and the moon, the astronomical twilight, 145 elevation samples and
// the hours to the next rise or set of the page's body. Subclasses choose the body.
//
// Main thread only; the bodies keep their last computed position, so subclasses copy what they
// need right after computing it.
#include <memory>
#include <vector>

#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/astro/MoonPhaseResult.h"
#include "info/LocationInfoQuboManager.h"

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

protected:
    using LocationInfoQuboManager::LocationInfoQuboManager;
    ephemeris::EkPosition observerPosition() const;

    std::unique_ptr<ephemeris::EkSun> sun_;
    std::unique_ptr<ephemeris::EkMoon> moon_;
    double mjdSunRise_ = -2, mjdSunTransit_ = -2, mjdSunSet_ = -2;
    double mjdMoonRise_ = -2, mjdMoonTransit_ = -2, mjdMoonSet_ = -2;
    double mjdAstTwStart_ = -4, mjdAstTwEnd_ = -4, mjdAstTwEnd2_ = -4;
    int timeType_ = kNone;
    double timeToRiseSet_ = -1;
    std::vector<GraphElevation> elevations_;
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

    const Position& sunPosition() const { return sunPosition_; }
    // Shadow length per unit of height at the current instant; 0 without a sun.
    double shadowRatio() const { return shadowRatio_; }
    // Topocentric semidiameter (degrees) at the current instant; -1 without a sun.
    double semiDiameter() const { return semiDiameter_; }

protected:
    using BodyInfoManager::BodyInfoManager;

private:
    Position sunPosition_;
    double shadowRatio_ = 0;
    double semiDiameter_ = -1;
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
    // Taken with the positions at the shown instant: 0 and -1 without a moon.
    double shadowRatio() const { return shadowRatio_; }
    double semiDiameter() const { return semiDiameter_; }

    // "384,400 km" or, in imperial units, "238,855 mi".
    static std::string formatDistance(double kilometres);

protected:
    using BodyInfoManager::BodyInfoManager;

private:
    MoonPhaseResult moonPhaseResult_;
    Position sunPosition_, moonPosition_;
    bool isSupermoon_ = false;
    double shadowRatio_ = 0;
    double semiDiameter_ = -1;
};

}  // namespace skyvela
