#pragma once
// The strip under the planner's map on which the user sets the planner's time: a window of one day
// (or 15 minutes zoomed) around the current instant, which always sits at the horizontal centre,
// with the day's light bands, hour marks and the sun and moon elevation curves. Dragging moves the
// time (a fast release keeps it moving with a decaying fling), a long press zooms, a tap on a side
// third jumps to the previous or next event, a tap on the middle third asks for the date picker
// and a double tap there jumps to now. Under the strip: date, time, zone, weekday or the jumped-to
// events, a busy indicator and a small clock.
//
// Times are seconds since 2001-01-01 00:00 UTC. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/astro/TimeIntervalEventSorter.h"
#include "core/geo/RGBAColor.h"
#include "meteors/MeteorDayInfoData.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class GestureRecognizer;
class Image;
class Label;
}  // namespace platform

namespace skyvela {

class ImpactGenerator;
class PlannerManager;
class PlannerTimeWheel;

class PlannerTimeWheelDelegate {
public:
    virtual ~PlannerTimeWheelDelegate() = default;
    // Every change of the wheel's time; refreshOnlyDate asks for date-dependent data only.
    virtual void plannerTimeWheelDidUpdateToDateRefreshOnlyDate(PlannerTimeWheel& wheel, platform::Date date,
                                                               bool refreshOnlyDate) = 0;
    // A tap on the middle third: the user wants to pick a date.
    virtual void plannerTimeWheelDidTapToChangeDate(PlannerTimeWheel& wheel, platform::Date date) = 0;
};

// One sample of the elevation curves.
struct ElevationWithTimeInterval {
    double timeInterval = 0;
    float sunElevation = 0;
    float moonElevation = 0;
};

class PlannerTimeWheel : public platform::View {
public:
    static constexpr double kDaySeconds = 86400;
    static constexpr double kZoomedSeconds = 900;
    static constexpr double kFlingVelocity = 500;
    static constexpr double kDateOnlyStep = 150;

    static std::shared_ptr<PlannerTimeWheel> create(platform::Rect frame = {});
    ~PlannerTimeWheel() override;

    std::shared_ptr<PlannerTimeWheelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlannerTimeWheelDelegate> d) { delegate_ = std::move(d); }

    // ---- Time ---------------------------------------------------------------------------------
    double currentTime() const { return currentTime_; }
    void setCurrentTime(double seconds);
    void jumpToTimeInterval(double seconds);
    void translateTimeIntervalByOffset(double points);
    double currentTimeInterval() const { return currentTimeInterval_; }
    platform::Date currentDate() const { return platform::Date(currentTimeInterval_); }
    double leftBounds() const { return leftBounds_; }
    double rightBounds() const { return rightBounds_; }
    float currentSecondsInBar() const { return currentSecondsInBar_; }
    float secondsPerPoint() const { return secondsPerPoint_; }
    float daysPerPoint() const { return daysPerPoint_; }
    bool zoomedIn() const { return zoomedIn_; }
    bool eventInsideWheel(double t) const { return t >= leftBounds_ && t <= rightBounds_; }
    void recalculateWheelValues(double secondsInBar);

    // ---- Inputs -------------------------------------------------------------------------------
    platform::LocationCoordinate2D currentPosition() const { return currentPosition_; }
    void setCurrentPosition(platform::LocationCoordinate2D c);
    const TimeIntervalEventSorter& eventSorter() const { return eventSorter_; }
    void setEventSorter(const TimeIntervalEventSorter& sorter);
    bool showSun() const { return showSun_; }
    bool showMoon() const { return showMoon_; }
    void setShowSun(bool v);
    void setShowMoon(bool v);
    // 1 only the sun shown, 2 only the moon, 0 otherwise.
    int currentVisibility() const;
    std::shared_ptr<PlannerManager> plannerManager() const { return plannerManager_.lock(); }
    void setPlannerManager(std::weak_ptr<PlannerManager> m) { plannerManager_ = std::move(m); }
    void setTimeZone(const platform::TimeZone& zone);
    // 2 error, 1 warning (zone fixed by hand), anything else normal.
    void setTimeZoneStatus(int status);
    int timeZoneStatus() const { return timeZoneStatus_; }

    // ---- Labels and layout --------------------------------------------------------------------
    void updateDateLabel();
    void recalculateMargins();
    void layoutSubviews() override;
    // The zone's text next to the time when it ends before the date's text (wheels wider than
    // 385 pt), otherwise left of the clock.
    void layoutTimeZoneLabel();
    const std::shared_ptr<platform::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& timeZoneLabel() const { return timeZoneLabel_; }
    const std::shared_ptr<platform::Label>& eventTextLabel() const { return eventTextLabel_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
    const std::array<std::shared_ptr<platform::Label>, 3>& rightScaleLabels() const { return rightScale_; }
    double marginLeft() const { return marginLeft_; }
    double marginRight() const { return marginRight_; }
    double topMarginY() const { return topMarginY_; }
    double bottomMarginY() const { return bottomMarginY_; }
    double wheelWidth() const { return wheelWidth_; }
    double wheelHeight() const { return wheelHeight_; }
    double eventLabelFontSize() const;
    double weekNameLabelFontSize() const;
    double timeZoneLabelFontSize() const;

    // ---- Gestures and animations --------------------------------------------------------------
    void handlePanFrom(platform::GestureRecognizer& recognizer);
    void handleLongPressFrom(platform::GestureRecognizer& recognizer);
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    // Side tap at x (wheel coordinates): jump to the nearest events before (left) or after.
    void handleTap(double x);
    void handleDoubleTap();
    void handleTapChangeDate();
    void toggleZoom();
    void startFlingWithVelocity(double velocity);
    // The fling's curve: 1 - (e^(-6x) - e^(-6)) / (1 - e^(-6)).
    static double flingCurve(double x);
    float layerOffset() const { return offset_; }
    float layerZoomOffset() const { return zoomOffset_; }

    // ---- Drawing (the wheel's picture) --------------------------------------------------------
    void calculateElevations();
    const std::vector<ElevationWithTimeInterval>& elevations() const { return elevations_; }
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    static RGBAColor colorForEventType(std::int32_t type);
    static bool isEventToDrawGradient(std::int32_t type);
    // The gradient for a colour pair (made and kept on first use).
    const platform::Gradient& gradientForStartColor(const RGBAColor& start, const RGBAColor& end);
    std::size_t gradientCacheSize() const { return gradientCache_.size(); }
    double clockWidth() const { return bounds().size.width > 1000 ? 22 : 16; }
    // Meteor graph samples (rates and radiant elevations, exactly -90 when unknown) across the
    // window; by default derived from the planner's selected shower.
    using MeteorGraphSource = std::function<std::vector<MeteorGraphInfoAtMjd>(const PlannerTimeWheel&)>;
    void setMeteorGraphSource(MeteorGraphSource s) { meteorGraphSource_ = std::move(s); }
    bool meteorGraphsOn() const;
    std::vector<MeteorGraphInfoAtMjd> meteorGraphSamples() const;

protected:
    explicit PlannerTimeWheel(platform::Rect frame);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> labelForDegree(const std::string& text);
    void report(bool refreshOnlyDate);
    double xForTime(double t) const { return marginLeft_ + (t - leftBounds_) / secondsPerPoint_; }
    double yForElevation(double e) const;
    void fillGradientCache();
    void drawBands(platform::GraphicsContext& ctx);
    void drawEventGradient(platform::GraphicsContext& ctx, const TimeIntervalEventWithType& first,
                           const TimeIntervalEventWithType& second);
    void drawLinearGradient(platform::GraphicsContext& ctx, const platform::Rect& r, const RGBAColor& start,
                            const RGBAColor& end, bool horizontal);
    void drawHourMarks(platform::GraphicsContext& ctx);
    void drawLineAtTimeInterval(platform::GraphicsContext& ctx, double t, const platform::Color& color, double width,
                                double height);
    void drawElevations(platform::GraphicsContext& ctx, bool sun, const platform::Color& color);
    // The height of the sun's or the moon's disc on the wheel's middle line (none without samples).
    std::optional<double> discYAtCentre(bool sun) const;
    void drawMeteorRate(platform::GraphicsContext& ctx, const std::vector<MeteorGraphInfoAtMjd>& samples);
    void drawMeteorShowerRadiantElevations(platform::GraphicsContext& ctx,
                                           const std::vector<MeteorGraphInfoAtMjd>& samples);
    void drawClock(platform::GraphicsContext& ctx);

    std::weak_ptr<PlannerTimeWheelDelegate> delegate_;
    std::weak_ptr<PlannerManager> plannerManager_;
    double currentTimeInterval_ = 0, leftBounds_ = 0, rightBounds_ = 0, currentTime_ = 0;
    float currentSecondsInBar_ = kDaySeconds, secondsPerPoint_ = 1, daysPerPoint_ = 1;
    bool zoomedIn_ = false;
    float previousTranslation_ = 0, lastAnimationOffset_ = 0;
    float offset_ = 0, zoomOffset_ = 0;  // the animated values of the fling and the zoom
    platform::LocationCoordinate2D currentPosition_{};
    TimeIntervalEventSorter eventSorter_;
    bool showSun_ = false, showMoon_ = false;
    bool timeIs24Hour_ = true;
    std::string amSymbol_ = "am", pmSymbol_ = "pm";
    double marginLeft_ = 18, marginRight_ = 18, topMarginY_ = 8, bottomMarginY_ = 34, wheelWidth_ = 1,
           wheelHeight_ = 1, timeMargin_ = 15;
    double pixelsPerMeteor_ = 1;
    bool showTimeZoneNextToDate_ = false, drawRightLine_ = false;
    std::string timeZoneOffsetText_;
    int timeZoneStatus_ = 0;
    std::shared_ptr<platform::Label> dateLabel_, timeLabel_, timeZoneLabel_, eventTextLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicator_;
    std::array<std::shared_ptr<platform::Label>, 3> leftScale_, rightScale_;
    std::unique_ptr<platform::DateFormatter> weekFormatter_;
    std::unique_ptr<ImpactGenerator> generator_;
    std::vector<ElevationWithTimeInterval> elevations_;
    // Keyed by both colours' RGBA components, so no two pairs can share an entry.
    std::map<std::array<double, 8>, platform::Gradient> gradientCache_;
    platform::Gradient meteorsGraphGradient_;
    std::shared_ptr<platform::Image> radiantImage_;
    MeteorGraphSource meteorGraphSource_;
    std::uint64_t changeDatePerform_ = 0;
};

}  // namespace skyvela
