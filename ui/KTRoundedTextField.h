#pragma once
// A rounded outline around a text field, used for names.
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "ui/KTTextField.h"

namespace skyvela {

class KTRoundedTextField : public platform::View {
public:
    // The inner field gets `innerFrame` and follows the box's width.
    static std::shared_ptr<KTRoundedTextField> create(platform::Rect frame, platform::Rect innerFrame);

    const std::shared_ptr<KTTextField>& textField() const { return textField_; }
    void setFont(const platform::Font& font) { textField_->setFont(font); }
    void setTextColor(const platform::Color& color) { textField_->setTextColor(color); }
    void setPlaceholder(const std::string& placeholder) { textField_->setPlaceholder(placeholder); }

    void setFrame(const platform::Rect& frame) override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    KTRoundedTextField(platform::Rect frame, platform::Rect innerFrame)
        : platform::View(frame), innerFrame_(innerFrame) {}
    void setUp() override;

private:
    platform::Rect innerFrame_;
    std::shared_ptr<KTTextField> textField_;
};

}  // namespace skyvela
