#pragma once
// The full-width button at the top of the camera calculator screens: a caption, a value in
// yellow (usually the camera model) and a disclosure arrow. The owner ties the press to its
// own action.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace skyvela {

class TopConfigButton : public platform::Button {
public:
    static std::shared_ptr<TopConfigButton> create(platform::Rect frame = {});
    // 61 points on big screens, 50 on phones.
    static double defaultHeight();

    // The caption is the button's own titleLabel().
    platform::Label* cameraLabel() const { return camera_.get(); }
    void setTitleText(const std::string& text);
    void setValueText(const std::string& text);
    const std::string& valueText() const { return camera_->text(); }
    // Greys the value and hides the arrow; the button stays touchable.
    void setButtonEnabled(bool enabled);
    bool buttonEnabled() const { return buttonEnabled_; }
    bool drawLeftLine() const { return drawLeftLine_; }
    void setDrawLeftLine(bool on);
    platform::ImageView* disclosureImageView() const { return disclosure_.get(); }
    void setDisclosureImageView(std::shared_ptr<platform::ImageView> view);

    void setHighlighted(bool h) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit TopConfigButton(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::Label> camera_;
    std::shared_ptr<platform::ImageView> disclosure_;
    bool drawLeftLine_ = false;
    bool buttonEnabled_ = true;
};

}  // namespace skyvela
