#pragma once
// The band of elevations at which the sun or the moon can be seen in a direction (an azimuth with
// its error) during a date range, worked out on a worker and reported after every step as plain
// values posted to the main run loop (the worker never waits for the main thread), then a final
// report at percentage 1. Stopping: clear the delegate, then cancel; both are checked before every
// year, day and minute, and reports arriving after the delegate was cleared are dropped.
// Everything the run needs is copied when the operation is made, on the main thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/astro/EkPlanet.h"
#include "core/astro/EkPosition.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SVSector.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Operation.h"

namespace skyvela {

class ElevationSectorOperation;

class ElevationSectorDelegate {
public:
    virtual ~ElevationSectorDelegate() = default;
    // The band found so far (start = lowest elevation, angle = width) and the part done. Main thread.
    virtual void elevationSectorOperationDidCompletedStep(ElevationSectorOperation& operation, float percentage,
                                                          const SVSector& sector) = 0;
};

class ElevationSectorOperation : public platform::Operation {
public:
    static std::shared_ptr<ElevationSectorOperation> initWithBody(int body, const SVObserver& observer,
                                                                  platform::Date from, platform::Date to,
                                                                  float azimuth, float error,
                                                                  const SVSector& visibilitySector);

    int body() const { return body_; }
    float azimuth() const { return azimuth_; }
    float azimuthError() const { return azimuthError_; }
    const SVSector& visibilitySector() const { return visibilitySector_; }
    // The band's edges after rounding and clipping; none when the band lies outside the
    // visibility sector.
    bool hasBand() const { return hasBand_; }
    int minAzimuth() const { return minAz_; }
    int maxAzimuth() const { return maxAz_; }

    std::shared_ptr<ElevationSectorDelegate> delegate() const;
    void setDelegate(std::weak_ptr<ElevationSectorDelegate> delegate);
    void didPerformStepWithResult(float percentage, const SVSector& sector);
    bool shouldStop() const;

    // The three calculations (worker thread; they report as they go).
    void calculateSunElevationSectorFastMethodAtPosition(const ephemeris::EkPosition& position, float minAzimuth,
                                                         float maxAzimuth);
    void calculateSunElevationSectorAtPosition(const ephemeris::EkPosition& position, float minAzimuth,
                                               float maxAzimuth);
    void calculateMoonElevationSectorAtPosition(const ephemeris::EkPosition& position, float minAzimuth,
                                                float maxAzimuth);

protected:
    ElevationSectorOperation(int body, const SVObserver& observer, platform::Date from, platform::Date to,
                             float azimuth, float error, const SVSector& visibilitySector);
    void main() override;

private:
    struct FastDay {
        double mjd0;      // local start of the day searched
        int yearIndex;    // y - Y0 + 1
        bool repeated;    // the same clamped date was searched before: no report
    };
    void report(float percentage, const SVSector& sector);
    void clipBand();
    void calculateDayByDay(const ephemeris::EkPosition& position, float minAzimuth, float maxAzimuth, bool moon);

    int body_;
    ephemeris::EkPosition position_;
    float azimuth_, azimuthError_;
    SVSector visibilitySector_;
    bool hasBand_ = true;
    int minAz_ = 0, maxAz_ = 0;
    // Days prepared on the main thread (the calendar).
    std::vector<FastDay> fastDays_;
    int yearCount_ = 1;
    double day0_ = 0.0, dayEnd_ = 0.0;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<ElevationSectorDelegate> delegate_;
    std::atomic<bool> hasDelegate_{false};
};

}  // namespace skyvela
