#pragma once
// The astronomy of the Today panels: the day's sun and moon values with the light of the moment
// (calculateData, the information panel) or tonight's window of the galactic centre with the next
// night that has one (calculateNightData, the night panel). It computes with the widgets' own
// model, in the zone of the device's place (TimeZoneEstimator), so the rules of which day a rise or
// set belongs to, of the next change of light and of the supermoon are the widgets' rules.
// Outputs an operation does not compute keep their values.
#include <memory>
#include <optional>
#include <string>

#include "core/astro/BodyInfoEvent.h"
#include "core/astro/MoonPhaseResult.h"
#include "extensions/widget/WidgetAstrolib.h"
#include "platform/foundation/Date.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

class TodayViewModel {
public:
    static std::shared_ptr<TodayViewModel> create() { return std::make_shared<TodayViewModel>(); }

    const std::optional<platform::LocationCoordinate2D>& currentLocation() const { return model_.currentLocation(); }
    void setCurrentLocation(const std::optional<platform::LocationCoordinate2D>& location) {
        model_.setCurrentLocation(location);
    }
    // The place's zone, in which the panel computes and shows its times; none: this machine's.
    const std::optional<platform::TimeZone>& timeZone() const { return model_.currentTimeZone(); }
    void setTimeZone(const std::optional<platform::TimeZone>& zone) { model_.setCurrentTimeZone(zone); }
    // The zone's short name when the panel's times would read otherwise on this machine.
    std::string zoneNote() const { return model_.zoneNote(); }
    // A time text of the panel with the zone's short name after it when the zone is noted (and
    // the MJD is an instant, not a sentinel).
    std::string withZoneNote(std::string text, double mjd) const;
    const std::optional<std::string>& postalAddress() const { return postalAddress_; }
    void setPostalAddress(std::optional<std::string> a) { postalAddress_ = std::move(a); }
    // The moment taken as now; none: the clock's.
    void setFixedNow(std::optional<platform::Date> now) { fixedNow_ = now; }

    void calculateData();
    void calculateNightData();

    double mjdTodayAt0() const { return model_.mjdTodayAt0(); }
    double mjdTomorrowAt0() const { return model_.mjdTomorrowAt0(); }
    double mjdSunRise() const { return model_.mjdSunRise(); }
    double mjdSunSet() const { return model_.mjdSunSet(); }
    const std::string& currentLightType() const { return model_.currentLightType(); }
    const std::shared_ptr<BodyInfoEvent>& nextEvent() const { return nextEvent_; }
    const std::optional<std::string>& goldenHourInterval() const { return model_.goldenHourInterval(); }
    const std::optional<std::string>& blueHourInterval() const { return model_.blueHourInterval(); }
    const std::optional<std::string>& astronomicalTwilightInterval() const { return model_.astronomicalTwilightInterval(); }
    double mjdMoonRise() const { return model_.mjdMoonRise(); }
    double mjdMoonSet() const { return model_.mjdMoonSet(); }
    const std::optional<std::string>& moonPhase() const { return model_.moonPhase(); }
    const std::optional<MoonPhaseResult>& moonPhaseData() const { return model_.moonPhaseData(); }
    double mjdGcVisibilityStart() const { return model_.mjdGcVisibilityStart(); }
    double mjdGcVisibilityEnd() const { return model_.mjdGcVisibilityEnd(); }
    double gcVisibilityStartAngle() const { return model_.gcVisibilityStartAngle(); }
    double gcVisibilityEndAngle() const { return model_.gcVisibilityEndAngle(); }
    const std::optional<platform::Date>& dateNextVisiblity() const { return model_.dateNextVisiblity(); }

    // Tests set outputs directly to drive the views.
    WidgetAstrolib& astrolib() { return model_; }
    void setNextEvent(std::shared_ptr<BodyInfoEvent> e) { nextEvent_ = std::move(e); }

private:
    void prepare();
    WidgetAstrolib model_;
    std::optional<std::string> postalAddress_;
    std::shared_ptr<BodyInfoEvent> nextEvent_;
    std::optional<platform::Date> fixedNow_;
};

}  // namespace skyvela
