#pragma once
// The views every information page shares: the panel-coloured block base with its bottom rule,
// the top bar (date line, place line, day buttons, drag-to-move-time), the page view (top bar
// over one or two scroll columns) and the three-label paging header of calendars and tables.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/Location.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace skyvela {

class LocationInfoQuboManager;

// A block of an information page: panel background and a 1-point rule along its bottom edge.
class LocationInfoQuboSeparatorView : public platform::View {
public:
    static std::shared_ptr<LocationInfoQuboSeparatorView> create(platform::Rect frame = {}) {
        return platform::makeShared<LocationInfoQuboSeparatorView>(frame);
    }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit LocationInfoQuboSeparatorView(platform::Rect frame);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

// The round day button of the top bar with its chevron.
class LocationInfoQuboTopViewButton : public platform::Control {
public:
    static std::shared_ptr<LocationInfoQuboTopViewButton> create(bool isBackButton) {
        return platform::makeShared<LocationInfoQuboTopViewButton>(isBackButton);
    }
    bool isBackButton() const { return isBackButton_; }
    void setIsBackButton(bool b) { isBackButton_ = b; setNeedsDisplay(); }
    void setHighlighted(bool h) override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit LocationInfoQuboTopViewButton(bool isBackButton);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool isBackButton_ = false;
};

class LocationInfoQuboTopViewDelegate {
public:
    virtual ~LocationInfoQuboTopViewDelegate() = default;
    virtual void bodyInfoTopViewAdvanceOneDay() = 0;
    virtual void bodyInfoTopViewGoBackOneDay() = 0;
    virtual void bodyInfoTopViewGoToday() = 0;
    virtual void bodyInfoTopViewDidTap() = 0;
    // Minutes; negative moves time back.
    virtual void bodyInfoTopViewTranslateTimeByOffset(float minutes) = 0;
};

enum class InfoLayoutClass { BigPortrait, BigLandscape, PhonePortrait, PhoneLandscape };

class LocationInfoQuboTopView : public LocationInfoQuboSeparatorView {
public:
    static std::shared_ptr<LocationInfoQuboTopView> create(platform::Rect frame = {}) {
        return platform::makeShared<LocationInfoQuboTopView>(frame);
    }
    // "weekday, long date | short time" in the working zone.
    void updateDate(platform::Date date);
    // The placemark's title (" - " subtitle), else the coordinates, else "".
    void updateLocation(const std::optional<platform::Location>& location,
                        const std::optional<platform::Placemark>& placemark);
    static std::string locationText(const std::optional<platform::Location>& location,
                                    const std::optional<platform::Placemark>& placemark);
    void startSpinning();
    void stopSpinning();
    bool isSpinning() const;
    platform::TextAlignment alignmentForDateLabel() const;

    // Minutes moved by one pan callback at horizontal speed v (points per second).
    static float translationMinutesForVelocity(double v);

    const std::shared_ptr<platform::Label>& dateTimeLabel() const { return dateTimeLabel_; }
    const std::shared_ptr<platform::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<LocationInfoQuboTopViewButton>& backButton() const { return backButton_; }
    const std::shared_ptr<LocationInfoQuboTopViewButton>& forwardButton() const { return forwardButton_; }
    const std::shared_ptr<platform::View>& backgroundView() const { return backgroundView_; }
    std::shared_ptr<LocationInfoQuboTopViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LocationInfoQuboTopViewDelegate> d) { delegate_ = std::move(d); }

    void layoutSubviews() override;
    // Hooks of the pages' top bars.
    virtual void handleTap() {}
    virtual void handleDoubleTap() {}

protected:
    explicit LocationInfoQuboTopView(platform::Rect frame);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void handlePan(platform::GestureRecognizer& pan);

    std::shared_ptr<platform::Label> dateTimeLabel_, locationLabel_;
    std::shared_ptr<LocationInfoQuboTopViewButton> backButton_, forwardButton_;
    std::shared_ptr<platform::View> backgroundView_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicator_;
    std::weak_ptr<LocationInfoQuboTopViewDelegate> delegate_;
    // Where the last tap or double tap landed (in this view).
    platform::Point lastTapPoint_;
};

// The page: top bar over a scroll column (two side by side on a phone in landscape).
class LocationInfoQuboView : public platform::View {
public:
    static std::shared_ptr<LocationInfoQuboView> create(platform::Rect frame = {}) {
        return platform::makeShared<LocationInfoQuboView>(frame);
    }
    // The top bar's height for a layout class: 256, 192 or 118.
    static double topBarHeight(InfoLayoutClass layout);
    // Layout class of a window of that size.
    static InfoLayoutClass layoutClassForSize(platform::Size size);

    virtual std::shared_ptr<LocationInfoQuboTopView> makeTopView();
    const std::shared_ptr<LocationInfoQuboTopView>& topView() const { return topView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::ScrollView>& secondScrollView() const { return secondScrollView_; }
    const std::shared_ptr<platform::View>& separatorLine() const { return separatorLine_; }
    const std::shared_ptr<LocationInfoQuboManager>& infoManager() const { return infoManager_; }
    virtual void setInfoManager(std::shared_ptr<LocationInfoQuboManager> m) { infoManager_ = std::move(m); }
    void layoutSubviews() override;

protected:
    explicit LocationInfoQuboView(platform::Rect frame);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    std::shared_ptr<LocationInfoQuboTopView> topView_;
    std::shared_ptr<platform::ScrollView> scrollView_, secondScrollView_;
    std::shared_ptr<platform::View> separatorLine_;
    std::shared_ptr<LocationInfoQuboManager> infoManager_;
};

class LocationInfoQuboTabularDataHeaderViewProtocol {
public:
    virtual ~LocationInfoQuboTabularDataHeaderViewProtocol() = default;
    virtual void locationInfoQuboTabularDataHeaderViewGoBackOnePage() = 0;
    virtual void locationInfoQuboTabularDataHeaderViewAdvanceOnePage() = 0;
};

// "previous | current | next" over a paged table; the outer labels page.
class LocationInfoQuboTabularDataHeaderView : public platform::View {
public:
    static std::shared_ptr<LocationInfoQuboTabularDataHeaderView> create(platform::Rect frame = {}) {
        return platform::makeShared<LocationInfoQuboTabularDataHeaderView>(frame);
    }
    const std::shared_ptr<platform::Label>& previousDataLabel() const { return previous_; }
    const std::shared_ptr<platform::Label>& currentDataLabel() const { return current_; }
    const std::shared_ptr<platform::Label>& nextDataLabel() const { return next_; }
    double centerLabelWidthPercentage() const { return centerPercentage_; }
    // -1: three equal columns.
    void setCenterLabelWidthPercentage(double p) { centerPercentage_ = p; setNeedsLayout(); }
    void setDelegate(std::weak_ptr<LocationInfoQuboTabularDataHeaderViewProtocol> d) { delegate_ = std::move(d); }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit LocationInfoQuboTabularDataHeaderView(platform::Rect frame);
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    platform::Label* labelAt(platform::Point p) const;
    std::shared_ptr<platform::Label> previous_, current_, next_;
    double centerPercentage_ = -1;
    platform::Label* touched_ = nullptr;
    std::weak_ptr<LocationInfoQuboTabularDataHeaderViewProtocol> delegate_;
};

}  // namespace skyvela
