#pragma once
// The night panel's view: tonight's window of the galactic centre (from and to, each time with an
// icon turned to the band's angle then) or, in its place, one message: no place, or the date from
// which the core can be seen again. The whole panel is one tappable area.
#include <memory>
#include <string>

#include "extensions/today/TodayUtils.h"
#include "extensions/today/TodayViewModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace skyvela {

class TodayNightView : public platform::View {
public:
    static std::shared_ptr<TodayNightView> create(platform::Rect frame) { return makeShared<TodayNightView>(frame); }

    void updateData(std::shared_ptr<TodayViewModel> model);
    std::string stringForMjd(double mjd) const;
    void setControlsVisible(bool visible);
    double layoutGalacticCenterInfo();
    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

    void setDelegate(std::weak_ptr<TodayViewDelegate> d) { delegate_ = std::move(d); }
    double contentHeight() const { return contentHeight_; }
    const platform::EdgeInsets& marginInsets() const { return marginInsets_; }
    void setMarginInsets(const platform::EdgeInsets& insets) { marginInsets_ = insets; }

    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    const std::shared_ptr<platform::Label>& gcVisibilityStartLabel() const { return gcVisibilityStartLabel_; }
    const std::shared_ptr<platform::Label>& gcVisibilityEndLabel() const { return gcVisibilityEndLabel_; }
    // The eight views of the window's block.
    std::vector<std::shared_ptr<platform::View>> blockViews() const;

protected:
    explicit TodayNightView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<TodayViewModel> model_;
    std::shared_ptr<platform::Label> messageLabel_;
    std::shared_ptr<platform::ImageView> gcIcon_;
    std::shared_ptr<platform::Label> gcTitle_, gcFromLabel_;
    std::shared_ptr<platform::ImageView> gcVisibilityStartIcon_;
    std::shared_ptr<platform::Label> gcVisibilityStartLabel_, gcToLabel_;
    std::shared_ptr<platform::ImageView> gcVisibilityEndIcon_;
    std::shared_ptr<platform::Label> gcVisibilityEndLabel_;
    std::weak_ptr<TodayViewDelegate> delegate_;
    double contentHeight_ = 0;
    platform::EdgeInsets marginInsets_{0, 0, 0, 0};
};

}  // namespace skyvela
