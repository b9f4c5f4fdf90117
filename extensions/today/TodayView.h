#pragma once
// The information panel: the place's address line, the sun block (sunrise and sunset, the light
// now and its next change with the time left, the golden-hour, blue-hour and astronomical
// intervals) and the moon block (moonrise and moonset, the phase picture and text), or one
// message without data. Laid out by hand from measured texts: compact (rows only) or expanded,
// one column or, on old wide panels, two. Taps on the sun and moon blocks go to the delegate.
#include <memory>
#include <optional>
#include <string>

#include "extensions/today/TodayUtils.h"
#include "extensions/today/TodayViewModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/UIMoonPhaseImageView.h"

namespace skyvela {

class TodayView : public platform::View {
public:
    static std::shared_ptr<TodayView> create(platform::Rect frame) { return makeShared<TodayView>(frame); }

    void updateData(std::shared_ptr<TodayViewModel> model);
    bool showExpanded() const { return showExpanded_; }
    void setShowExpanded(bool expanded);
    const platform::EdgeInsets& marginInsets() const { return marginInsets_; }
    void setMarginInsets(const platform::EdgeInsets& insets);
    void setControlsVisible(bool visible);
    void showMessage(const std::string& message);
    double contentHeight() const { return contentHeight_; }
    void setDelegate(std::weak_ptr<TodayViewDelegate> d) { delegate_ = std::move(d); }
    double verticalMargin() const { return verticalMargin_; }

    void layoutSubviews() override;
    void didTapOnSun();
    void didTapOnMoon();

    // Text rules (public for their tests).
    std::string stringForMjd(double mjd) const;
    // The time left until an MJD: "45min", "2h", "2h 5min".
    static std::string timeToMjd(double mjd, double mjdNow);
    static bool addEventWithMjd(double mjd);
    static bool supportsLandscape();
    static bool isIPhone6LandscapeWithiOS10();
    // The row font fitting: from `initialFontSize` down by 1 point, never below 2/3 of it (a row
    // that does not fit there is laid out at that size and cut).
    void layoutRiseSetData(platform::ImageView& firstArrow, platform::Label& firstLabel, platform::ImageView& secondArrow,
                           platform::Label& secondLabel, double topOffset, double initialFontSize);

    // The parts, for tests and the host.
    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<TodayViewContainer>& postalAddressContainer() const { return postalAddressContainer_; }
    const std::shared_ptr<TodayViewContainer>& sunContainer() const { return sunContainer_; }
    const std::shared_ptr<TodayViewContainer>& moonContainer() const { return moonContainer_; }
    const std::shared_ptr<platform::Label>& postalAddressLabel() const { return postalAddressLabel_; }
    const std::shared_ptr<platform::Label>& sunTitle() const { return sunTitle_; }
    const std::shared_ptr<platform::ImageView>& sunFirstEventArrow() const { return sunFirstEventArrow_; }
    const std::shared_ptr<platform::ImageView>& sunSecondEventArrow() const { return sunSecondEventArrow_; }
    const std::shared_ptr<platform::Label>& sunFirstEventLabel() const { return sunFirstEventLabel_; }
    const std::shared_ptr<platform::Label>& sunSecondEventLabel() const { return sunSecondEventLabel_; }
    const std::shared_ptr<platform::Label>& currentLightLabel() const { return currentLightLabel_; }
    const std::shared_ptr<platform::Label>& nextLightLabel() const { return nextLightLabel_; }
    const std::shared_ptr<platform::Label>& goldenHourLabel() const { return goldenHourLabel_; }
    const std::shared_ptr<platform::Label>& blueHourLabel() const { return blueHourLabel_; }
    const std::shared_ptr<platform::Label>& astronomicalTwilightLabel() const { return astronomicalTwilightLabel_; }
    const std::shared_ptr<platform::View>& goldenHourIcon() const { return goldenHourIcon_; }
    const std::shared_ptr<platform::Label>& moonFirstEventLabel() const { return moonFirstEventLabel_; }
    const std::shared_ptr<platform::Label>& moonPhaseLabel() const { return moonPhaseLabel_; }
    const std::shared_ptr<UIMoonPhaseImageView>& moonPhaseImage() const { return moonPhaseImage_; }

protected:
    explicit TodayView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

public:
    // The rise and set row for a body (the set first when the body is up at midnight).
    void updateBodyInfo(double rise, double set, platform::ImageView& firstArrow, platform::Label& firstLabel,
                        platform::ImageView& secondArrow, platform::Label& secondLabel);

private:
    double layoutPostalAddressInfo();
    double layoutSunInfo(double top, double columnWidth);
    double layoutMoonInfo(double top, double columnWidth);
    bool titlesHidden() const;

    std::shared_ptr<TodayViewModel> model_;
    double verticalMargin_ = 12;
    std::shared_ptr<platform::Label> messageLabel_;
    std::shared_ptr<TodayViewContainer> postalAddressContainer_;
    std::shared_ptr<platform::Label> postalAddressLabel_;
    std::shared_ptr<TodayViewContainer> sunContainer_;
    std::shared_ptr<platform::View> sunIcon_;
    std::shared_ptr<platform::Label> sunTitle_;
    std::shared_ptr<platform::ImageView> sunFirstEventArrow_, sunSecondEventArrow_;
    std::shared_ptr<platform::Label> sunFirstEventLabel_, sunSecondEventLabel_;
    std::shared_ptr<platform::Label> currentLightLabel_, nextLightLabel_;
    std::shared_ptr<platform::View> goldenHourIcon_, blueHourIcon_, astronomicalTwilightIcon_;
    std::shared_ptr<platform::Label> goldenHourLabel_, blueHourLabel_, astronomicalTwilightLabel_;
    std::shared_ptr<TodayViewContainer> moonContainer_;
    std::shared_ptr<UIMoonPhaseImageView> moonPhaseImage_;
    std::shared_ptr<platform::Label> moonTitle_;
    std::shared_ptr<platform::ImageView> moonFirstEventArrow_, moonSecondEventArrow_;
    std::shared_ptr<platform::Label> moonFirstEventLabel_, moonSecondEventLabel_;
    std::shared_ptr<platform::Label> moonPhaseLabel_;

    bool showExpanded_ = false;
    std::weak_ptr<TodayViewDelegate> delegate_;
    double contentHeight_ = 0;
    platform::EdgeInsets marginInsets_{0, 0, 0, 0};
};

}  // namespace skyvela
