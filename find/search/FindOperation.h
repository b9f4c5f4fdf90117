#pragma once
// The base of the day-by-day searches: for every day of a range it searches one day on the
// queue's worker thread and posts that day's report (a hit, or none) to the main run loop, in day
// order; the worker never waits for the main thread. Stopping: clear the delegate, then cancel;
// both are checked before every day and every scanned minute, and a report that reaches the main
// loop after the delegate was cleared is dropped.
//
// Everything the search needs (the observer's position, the instants of the days, the body) is
// copied when the operation is made, on the main thread: the screens go on changing their
// observer while a search runs.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "core/astro/EkPlanet.h"
#include "core/astro/EkPosition.h"
#include "core/geo/SVObserver.h"
#include "find/search/FindResult.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Operation.h"

namespace skyvela {

class FindOperation;

class FindOperationDelegate {
public:
    virtual ~FindOperationDelegate() = default;
    // One searched day: its hit, or none. Main thread.
    virtual void didPerformeStepWithResult(FindOperation& operation,
                                           const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) = 0;
};

class FindOperation : public platform::Operation {
public:
    static constexpr int kHighQueuePriority = 4;

    int body() const { return body_; }
    const std::shared_ptr<SVObserver>& observer() const { return observer_; }
    platform::Date startDate() const { return startDate_; }
    platform::Date endDate() const { return endDate_; }
    int queuePriority() const { return kHighQueuePriority; }
    // The number of reports a whole run makes: one per day of the range.
    int numberOfSteps() const { return static_cast<int>(dayStarts_.size()); }

    std::shared_ptr<FindOperationDelegate> delegate() const;
    void setDelegate(std::weak_ptr<FindOperationDelegate> delegate);
    // Hands one day's report to the delegate (main thread); dropped once the delegate is cleared.
    void didPerformStepWithResult(const std::shared_ptr<SVFindResultBodyAtAzimuth>& result);

    // The observer's position as the searches use it: its total altitude when known, its height
    // above the horizon.
    static ephemeris::EkPosition positionOfObserver(const SVObserver& observer);
    // The instants of the days: the start, then the same clock time on each following day of the
    // working calendar, while before the end. Main thread (the calendar).
    static std::vector<double> dayStartsBetween(platform::Date start, platform::Date end);
    // An instant (MJD, UT) to a date rounded to the whole minute, and the MJD of that minute.
    static platform::Date dateOfWholeMinute(double mjd, double* roundedMjd = nullptr);
    static double mjdOfDate(platform::Date date);

    // True once the operation should stop: cancelled, or its delegate cleared or gone. Any thread.
    bool shouldStop() const;

protected:
    FindOperation(int body, const SVObserver& observer, platform::Date start, platform::Date end);
    void main() override;
    // One day's search from the instant mjd (UT); none when the day has no hit.
    virtual std::shared_ptr<SVFindResultBodyAtAzimuth> searchDay(ephemeris::EkPlanet& body, double mjd,
                                                                 double deltaT) = 0;
    // The high-precision position at `mjd` into the result, with the moon's extras; `computed`:
    // the body holds that position already.
    void fillResult(ephemeris::EkPlanet& body, double mjd, double deltaT, SVFindResultBodyAtAzimuth& result,
                    bool computed = false) const;
    const ephemeris::EkPosition& position() const { return position_; }
    ephemeris::EkPlanet::StopRequest stopRequest() const {
        return [this] { return shouldStop(); };
    }

private:
    int body_;
    std::shared_ptr<SVObserver> observer_;
    platform::Date startDate_, endDate_;
    ephemeris::EkPosition position_;
    std::vector<double> dayStarts_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<FindOperationDelegate> delegate_;
    std::atomic<bool> hasDelegate_{false};
};

// The day-by-day search at an azimuth (true north, degrees): the crossing of the azimuth each day,
// at any elevation, checked in high precision, with a minute scan where the crossing misses it or
// lies below the horizon near the tropics.
class BodyAtAzimuthFindOperation : public FindOperation {
public:
    static std::shared_ptr<BodyAtAzimuthFindOperation> initByFindBody(int body, const SVObserver& observer,
                                                                      float azimuth, platform::Date start,
                                                                      platform::Date end);
    // Compared in double precision, as the single-precision constant 0.495.
    static constexpr double kAzimuthTolerance = static_cast<double>(0.495f);

    float azimuth() const { return azimuth_; }
    void setAzimuth(float a) { azimuth_ = a; }
    float azimuthError() const { return azimuthError_; }
    void setAzimuthError(float e) { azimuthError_ = e; }

protected:
    BodyAtAzimuthFindOperation(int body, const SVObserver& observer, float azimuth, platform::Date start,
                               platform::Date end)
        : FindOperation(body, observer, start, end), azimuth_(azimuth) {}
    std::shared_ptr<SVFindResultBodyAtAzimuth> searchDay(ephemeris::EkPlanet& body, double mjd,
                                                         double deltaT) override;

    float azimuth_;
    float azimuthError_ = 0.0f;
};

// The day-by-day search at an azimuth and an elevation, each within its error (an elevation error
// of 0 counts as 0.1 degree).
class BodyAtAzimuthElevationFindOperation : public BodyAtAzimuthFindOperation {
public:
    static std::shared_ptr<BodyAtAzimuthElevationFindOperation> initByFindBody(int body, const SVObserver& observer,
                                                                               float azimuth, platform::Date start,
                                                                               platform::Date end);
    float elevation() const { return elevation_; }
    void setElevation(float e) { elevation_ = e; }
    float elevationError() const { return elevationError_; }
    void setElevationError(float e) { elevationError_ = e; }

protected:
    using BodyAtAzimuthFindOperation::BodyAtAzimuthFindOperation;
    std::shared_ptr<SVFindResultBodyAtAzimuth> searchDay(ephemeris::EkPlanet& body, double mjd,
                                                         double deltaT) override;

private:
    float elevation_ = 0.0f;
    float elevationError_ = 0.0f;
};

}  // namespace skyvela
