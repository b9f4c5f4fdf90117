#pragma once
// The base model of an information page: the local calendar day that holds the current instant
// ([mjdStart, mjdEnd), UT), the delta T of that day, and the hooks in which subclasses compute
// their day data and their instant data. Moving the instant inside the day only refreshes the
// instant data; leaving the day rebuilds the day data.
//
// Order of use: create, calculateDayData once, then jumps, day steps, location and zone changes.
// Main thread only; "local" is the working time zone (CachedCalendar).
#include <memory>
#include <optional>

#include "info/LocationInfoQuboData.h"

namespace skyvela {

class LocationInfoQuboManager : public std::enable_shared_from_this<LocationInfoQuboManager> {
public:
    static std::shared_ptr<LocationInfoQuboManager> create(std::shared_ptr<LocationInfoQuboData> data);
    virtual ~LocationInfoQuboManager() = default;

    // Hooks.
    // Called once at creation when the record already has a place.
    virtual void initData() {}
    // New day window and delta T, then calculateRealTimeData. Subclasses call the base first.
    virtual void calculateDayData();
    virtual void calculateRealTimeData() {}
    // A tick of the page's clock while it follows real time: calculateRealTimeData, unless a
    // subclass has day data that the clock can leave behind (midnight, sunrise).
    virtual void followClock() { calculateRealTimeData(); }
    virtual void updateLocation(std::optional<platform::Location> location);
    virtual void timeZoneUpdated() { calculateDayData(); }
    // True when the instant left the day window (the day data were rebuilt).
    virtual bool jumpToMjdDate(double mjd);

    void advanceOneDay();
    void goBackOneDay();
    void goToToday() { jumpToMjdDate(-1.0); }

    // (end - start) / 144: the sampling step of the elevation graphs.
    static double mjdStepForMjdStart(double mjdStart, double mjdEnd) { return (mjdEnd - mjdStart) / 144.0; }
    double azimuthForTrueNorth(double azimuth) const;

    const std::shared_ptr<LocationInfoQuboData>& infoData() const { return infoData_; }
    platform::Date currentDate() const { return infoData_->currentDate(); }
    double currentMjdDate() const { return infoData_->currentMjdDate(); }
    bool isUpdatingInRealTime() const { return infoData_->isUpdatingInRealTime(); }
    const std::optional<platform::Location>& location() const { return infoData_->location(); }
    AzimuthManager& azimuthManager() { return infoData_->azimuthManager(); }
    double mjdStart() const { return mjdStart_; }
    double mjdEnd() const { return mjdEnd_; }
    double deltaT() const { return deltaT_; }

protected:
    explicit LocationInfoQuboManager(std::shared_ptr<LocationInfoQuboData> data);
    // Runs after construction: initData when a place is known.
    virtual void setUp();

    std::shared_ptr<LocationInfoQuboData> infoData_;
    double mjdStart_ = 0.0;
    double mjdEnd_ = 0.0;
    double deltaT_ = 0.0;
};

}  // namespace skyvela
