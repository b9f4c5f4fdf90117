#pragma once
// A text field in the application's dark style: its own clear button (shown only while the
// field is being edited and holds text) and its placeholder in the menu's text colour unless set.
#include <memory>

#include "platform/graphics/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace skyvela {

class KTTextField : public platform::TextField {
public:
    static std::shared_ptr<KTTextField> create(platform::Rect frame = {});
    ~KTTextField() override;

    // Empties the field and posts the text-did-change notification for it.
    void clearContent();
    platform::Button* clearButton() const { return clearButton_.get(); }

    platform::Rect rightViewRectForBounds(const platform::Rect& bounds) const override;
    void drawPlaceholderInRect(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layoutSubviews() override;

protected:
    explicit KTTextField(platform::Rect frame) : platform::TextField(frame) {}
    void setUp() override;

private:
    void textFieldTextChanged();
    void setClearButtonVisible(bool visible);
    std::shared_ptr<platform::Button> clearButton_;
    bool clearButtonVisible_ = false;
};

}  // namespace skyvela
