#pragma once
// The background of the application's popovers: a rounded grey panel with the arrow picture on
// the side the presentation chose, kept clear of the panel's rounded corners.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/PopoverBackgroundView.h"

namespace skyvela {

class SVPopoverBackgroundView : public platform::PopoverBackgroundView {
public:
    static std::shared_ptr<SVPopoverBackgroundView> create(platform::Rect frame = {});

    static constexpr double arrowBase() { return 34; }
    static constexpr double arrowHeight() { return 14; }
    static platform::EdgeInsets contentViewInsets() { return {1, 1, 1, 1}; }

    double arrowHeightOfBackground() const override { return arrowHeight(); }
    platform::EdgeInsets contentInsetsOfBackground() const override { return contentViewInsets(); }
    // Gives a popover this background.
    static void installOn(platform::PopoverPresentationController& popover);

    double arrowOffset() const { return arrowOffset_; }
    void setArrowOffset(double offset) override;
    unsigned arrowDirection() const { return arrowDirection_; }
    void setArrowDirection(unsigned direction) override;
    platform::ImageView* arrowImageView() const { return arrowImageView_.get(); }
    void setArrowImageView(std::shared_ptr<platform::ImageView> view);
    platform::View* background() const { return background_.get(); }

    // Where the arrow starts along a side of `length`: centred plus the offset, kept 12 points
    // from the near end and 46 from the far one.
    static double arrowPosition(double length, double offset);

    void layoutSubviews() override;

protected:
    explicit SVPopoverBackgroundView(platform::Rect frame) : platform::PopoverBackgroundView(frame) {}
    void setUp() override;

private:
    double arrowOffset_ = 0;
    unsigned arrowDirection_ = static_cast<unsigned>(platform::PopoverArrowDirection::Up);
    std::shared_ptr<platform::ImageView> arrowImageView_;
    std::shared_ptr<platform::View> background_;
    std::shared_ptr<platform::Image> topArrowImage_, bottomArrowImage_, leftArrowImage_, rightArrowImage_;
};

}  // namespace skyvela
