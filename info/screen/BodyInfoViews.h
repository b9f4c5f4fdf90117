#pragma once
// The blocks of the sun and moon pages: the event strip (a vertical timeline of the day's main
// events with their subevents), the day's elevation graph, the numeric elevation block and the
// ringed body image of the top bar.
#include <memory>
#include <vector>

#include "core/astro/BodyInfoEvent.h"
#include "info/BodyInfoManager.h"
#include "info/screen/LocationInfoQuboViews.h"
#include "platform/graphics/Image.h"

namespace skyvela {

class LocationInfoQuboBlockProtocol;

// --- Event strip ---------------------------------------------------------------------------

class BodyInfoEventPathInternalView : public platform::View {
public:
    static std::shared_ptr<BodyInfoEventPathInternalView> create() {
        return platform::makeShared<BodyInfoEventPathInternalView>(platform::Rect{});
    }
    const std::vector<std::shared_ptr<BodyInfoEvent>>& events() const { return events_; }
    void setEvents(std::vector<std::shared_ptr<BodyInfoEvent>> e) { events_ = std::move(e); setNeedsDisplay(); }
    void setHighlightCurrentEvent(bool h) { highlight_ = h; setNeedsDisplay(); }
    void setDelegate(std::weak_ptr<LocationInfoQuboBlockProtocol> d) { delegate_ = std::move(d); }

    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    // Draws one main event with its subevents from y; returns the block's height.
    double drawEvent(BodyInfoEvent& event, double y, platform::GraphicsContext& ctx);
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    // Taps at a point of the view (what a single tap does).
    void tapAtPoint(platform::Point p);
    void jumpToMjd(double mjd);

protected:
    using platform::View::View;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void drawOne(BodyInfoEvent& event, double y, platform::GraphicsContext& ctx, double outer, double inner,
                 double titleSize, const platform::Color& titleColor, double subtitleSize, const platform::Color& subtitleColor);
    std::vector<std::shared_ptr<BodyInfoEvent>> events_;
    bool highlight_ = false;
    std::weak_ptr<LocationInfoQuboBlockProtocol> delegate_;
};

// Continues the strip's line below the drawn events.
class BodyInfoEventPathBackgroundView : public platform::View {
public:
    static std::shared_ptr<BodyInfoEventPathBackgroundView> create() {
        return platform::makeShared<BodyInfoEventPathBackgroundView>(platform::Rect{});
    }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    using platform::View::View;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class BodyInfoEventPathView : public LocationInfoQuboSeparatorView {
public:
    static constexpr double kTopMargin = 20, kMainBlock = 90, kSubBlock = 70;

    static std::shared_ptr<BodyInfoEventPathView> create() {
        return platform::makeShared<BodyInfoEventPathView>(platform::Rect{});
    }
    void setDelegate(std::weak_ptr<LocationInfoQuboBlockProtocol> d) { eventView_->setDelegate(std::move(d)); }
    void setHighlightCurrentEvent(bool h) { highlight_ = h; eventView_->setHighlightCurrentEvent(h); }
    bool highlightCurrentEvent() const { return highlight_; }
    void refreshEvents(std::vector<std::shared_ptr<BodyInfoEvent>> events);

    static double contentHeightForEvents(const std::vector<std::shared_ptr<BodyInfoEvent>>& events);
    double contentHeight() const { return contentHeightForEvents(eventView_->events()); }
    // Height of the blocks before the one holding the instant.
    double offsetYForMjd(double mjd) const;
    // Where a scroll view holding the strip at its top rests for the instant (offsets up to maxY,
    // `visible` points shown): at the top of the instant's block; at the strip's end on the top of
    // the block the edge would cut while the instant's block stays whole, else at the end.
    double restingOffsetForMjd(double mjd, double maxY, double visible) const;
    void scrollToMjd(double mjd);
    std::shared_ptr<BodyInfoEvent> getEventForMjd(double mjd) const;
    void adjustToContentHeight();
    platform::Rect frameForBackgroundView() const;
    void layoutSubviews() override;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<BodyInfoEventPathInternalView>& eventView() const { return eventView_; }
    const std::shared_ptr<BodyInfoEventPathBackgroundView>& backgroundView() const { return backgroundView_; }

protected:
    using LocationInfoQuboSeparatorView::LocationInfoQuboSeparatorView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<BodyInfoEventPathInternalView> eventView_;
    std::shared_ptr<BodyInfoEventPathBackgroundView> backgroundView_;
    bool highlight_ = false;
};

// --- Elevation graph -----------------------------------------------------------------------

class BodyInfoElevationGraph : public LocationInfoQuboSeparatorView {
public:
    static constexpr double kHeight = 123;
    static std::shared_ptr<BodyInfoElevationGraph> create() {
        return platform::makeShared<BodyInfoElevationGraph>(platform::Rect{});
    }
    void refreshElevations(std::vector<GraphElevation> samples);
    void updateSunElevation(double elevation, double mjd) { sunElevation_ = elevation; currentMjd_ = mjd; }
    void updateMoonElevation(double elevation, double mjd) { moonElevation_ = elevation; currentMjd_ = mjd; }
    void setDrawMoon(bool on);
    bool drawMoon() const { return drawMoon_; }
    double mjdStart() const { return mjdStart_; }
    double mjdEnd() const { return mjdEnd_; }
    double mjdStep() const { return (mjdEnd_ - mjdStart_) / 144.0; }
    double currentMjd() const { return currentMjd_; }
    const std::vector<GraphElevation>& elevations() const { return elevations_; }
    void setDelegate(std::weak_ptr<LocationInfoQuboBlockProtocol> d) { delegate_ = std::move(d); }

    // y of an elevation (degrees) in a graph of height h: ±90° leave 5 points at the edges.
    static double yForElevation(double elevation, double h) { return h / 2 - elevation * (h - 10) / 180; }
    // Minutes of a horizontal move of dx points over a graph w wide (the width is a day).
    static double minutesForMove(double dx, double w) { return w > 0 ? dx * 60 * 24 / w : 0; }

    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void layoutSubviews() override { setNeedsDisplay(); }

protected:
    using LocationInfoQuboSeparatorView::LocationInfoQuboSeparatorView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void handlePan(platform::GestureRecognizer& g);
    std::vector<GraphElevation> elevations_;
    double mjdStart_ = 0, mjdEnd_ = 0, currentMjd_ = 0, sunElevation_ = 0, moonElevation_ = 0;
    bool drawMoon_ = false;
    std::shared_ptr<platform::Image> sunImage_, moonImage_;
    platform::Point previousTouchPoint_;
    std::weak_ptr<LocationInfoQuboBlockProtocol> delegate_;
};

// --- Numeric elevation block (moon page) ---------------------------------------------------

class BodyInfoNumericElevationInfoView : public LocationInfoQuboSeparatorView {
public:
    static std::shared_ptr<BodyInfoNumericElevationInfoView> create() {
        return platform::makeShared<BodyInfoNumericElevationInfoView>(platform::Rect{});
    }
    void updateData(double sunAzimuth, double sunElevation, double moonAzimuth, double moonElevation);
    void layoutSubviews() override;
    // The bottom of the light-type text (the block's wanted height less its margin).
    double contentBottom() const;
    const std::shared_ptr<platform::Label>& lightTypeLabel() const { return lightType_; }
    const std::shared_ptr<platform::Label>& sunAzimuthLabel() const { return sunAzimuth_; }
    const std::shared_ptr<platform::Label>& moonElevationLabel() const { return moonElevation_; }
    // Word fit: 15 points down to 7 until every word fits the width.
    static double fittingWordFontSize(const std::string& text, double width);

protected:
    using LocationInfoQuboSeparatorView::LocationInfoQuboSeparatorView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void adjustLightLabelHeight();
    std::shared_ptr<platform::Label> sun_, moon_, azimuth_, elevation_, lightTitle_;
    std::shared_ptr<platform::Label> sunAzimuth_, sunElevation_, moonAzimuth_, moonElevation_, lightType_;
};

// --- Body image ----------------------------------------------------------------------------

class BodyInfoImageView : public platform::View {
public:
    static std::shared_ptr<BodyInfoImageView> create() { return platform::makeShared<BodyInfoImageView>(platform::Rect{}); }
    void setBodyColor(const platform::Color& c) { bodyColor_ = c; setNeedsDisplay(); }
    const platform::Color& bodyColor() const { return bodyColor_; }
    void setMoonPhaseImageView(std::shared_ptr<platform::View> v);
    const std::shared_ptr<platform::View>& moonPhaseImageView() const { return phaseView_; }
    void setHighLightBodyImage(bool h) { highlight_ = h; setNeedsDisplay(); }
    bool highLightBodyImage() const { return highlight_; }
    platform::Rect bodyViewRect() const;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    using platform::View::View;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    platform::Color bodyColor_ = platform::Color::whiteColor();
    std::shared_ptr<platform::View> phaseView_;
    bool highlight_ = false;
};

}  // namespace skyvela
