#pragma once
// The meteor page's block of the night's light: sunrise and sunset, moonrise and moonset in time
// order, and the Milky Way core's visibility window with its icons turned by the band's angle.
#include <memory>

#include "info/screen/LocationInfoQuboViews.h"
#include "meteors/MeteorShowerManager.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace skyvela {

class SunMoonBlockView : public LocationInfoQuboSeparatorView {
public:
    static constexpr double kHeight = 96;
    static std::shared_ptr<SunMoonBlockView> create() { return platform::makeShared<SunMoonBlockView>(platform::Rect{}); }

    void updateData(const MeteorShowerManager& manager);
    // The day's sun and moon, and the night's Milky Way window (either may be none).
    void updateWithDay(const MeteorDayInfoData* day, const MeteorDayInfoData* night);
    void setGCMessageHidden(bool hidden);
    void layoutSubviews() override;
    // x' = offset + (x − offset) · k and w · k, with k = (width − offset) / (376 − offset).
    static platform::Rect proportional(platform::Rect designed, double offset, double width);

    const std::shared_ptr<platform::Label>& sunRiseLabel() const { return sunRise_; }
    const std::shared_ptr<platform::Label>& sunSetLabel() const { return sunSet_; }
    const std::shared_ptr<platform::Label>& moonRiseLabel() const { return moonRise_; }
    const std::shared_ptr<platform::Label>& moonSetLabel() const { return moonSet_; }
    const std::shared_ptr<platform::ImageView>& moonRiseArrow() const { return moonRiseArrow_; }
    const std::shared_ptr<platform::Label>& gcVisibilityStartLabel() const { return gcStart_; }
    const std::shared_ptr<platform::Label>& gcVisibilityEndLabel() const { return gcEnd_; }
    const std::shared_ptr<platform::Label>& gcNotVisibleMessageLabel() const { return gcMessage_; }

protected:
    using LocationInfoQuboSeparatorView::LocationInfoQuboSeparatorView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> sunTitle_, moonTitle_, gcTitle_;
    std::shared_ptr<platform::Label> sunRise_, sunSet_, moonRise_, moonSet_, gcStart_, gcEnd_, gcMessage_;
    std::shared_ptr<platform::ImageView> sunRiseArrow_, sunSetArrow_, moonRiseArrow_, moonSetArrow_, gcStartIcon_, gcEndIcon_;
    double gcStartAngle_ = 0, gcEndAngle_ = 0;
};

}  // namespace skyvela
