#pragma once
// One line of editable text. Tapping it makes it the first responder (the keyboard shows);
// typed text arrives through insertText/deleteBackward; return ends editing when an action
// listens for EditingDidEndOnExit. Editing is reported to the delegate, as control events
// and as notifications (object: the field).
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"

namespace platform {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& f) { return true; }
    virtual void textFieldDidBeginEditing(TextField& f) {}
    virtual bool textFieldShouldEndEditing(TextField& f) { return true; }
    virtual void textFieldDidEndEditing(TextField& f) {}
    // The range is in UTF-16 units of the current text, as the phone platform counts.
    virtual bool textFieldShouldChangeCharacters(TextField& f, std::size_t location, std::size_t length,
                                                 const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& f) { return true; }
    virtual bool textFieldShouldReturn(TextField& f) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Done, Search, Send };

class TextField : public Control {
public:
    static std::shared_ptr<TextField> create(Rect frame = {}) { return makeShared<TextField>(frame); }

    static constexpr const char* kTextDidBeginEditingNotification = "TextFieldTextDidBeginEditing";
    static constexpr const char* kTextDidChangeNotification = "TextFieldTextDidChange";
    static constexpr const char* kTextDidEndEditingNotification = "TextFieldTextDidEndEditing";

    const std::string& text() const { return text_; }
    // Sets the text from code: no editing events, no notification.
    void setText(const std::string& t);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p) { placeholder_ = p; setNeedsDisplay(); }
    // The placeholder's colour: unless set, the system's placeholder text colour, which follows
    // the light or dark appearance the field is drawn in.
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& c) { placeholderColor_ = c; setNeedsDisplay(); }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; setNeedsDisplay(); }
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; setNeedsDisplay(); }
    TextBorderStyle borderStyle() const { return border_; }
    void setBorderStyle(TextBorderStyle b) { border_ = b; setNeedsDisplay(); }
    TextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m; setNeedsLayout(); }
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftMode_ = m; setNeedsLayout(); }
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightMode_ = m; setNeedsLayout(); }
    KeyboardType keyboardType() const { return keyboard_; }
    void setKeyboardType(KeyboardType k) { keyboard_ = k; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    // Return does nothing while the field is empty.
    bool enablesReturnKeyAutomatically() const { return returnNeedsText_; }
    void setEnablesReturnKeyAutomatically(bool on) { returnNeedsText_ = on; }
    // Only stored: typing comes from a real keyboard, which never corrects.
    bool autocorrectionEnabled() const { return autocorrection_; }
    void setAutocorrectionEnabled(bool on) { autocorrection_ = on; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; setNeedsDisplay(); }
    bool adjustsFontSizeToFitWidth() const { return adjusts_; }
    void setAdjustsFontSizeToFitWidth(bool a) { adjusts_ = a; setNeedsDisplay(); }
    double minimumFontSize() const { return minFontSize_; }
    void setMinimumFontSize(double s) { minFontSize_ = s; setNeedsDisplay(); }
    void setInputAccessoryView(std::shared_ptr<View> v) { accessory_ = std::move(v); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
    bool isEditing() const { return editing_; }
    // Empties the field whenever editing begins.
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    // Selects the whole text while editing: the next key replaces it. (The caret otherwise
    // stays at the end of the text.)
    void selectAll();
    bool isAllSelected() const { return allSelected_; }

    // Geometry hooks (override to move the parts).
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual void drawTextInRect(GraphicsContext& ctx, const Rect& rect);
    virtual void drawPlaceholderInRect(GraphicsContext& ctx, const Rect& rect);

    // Responder
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsTextInput() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }

    // The clear button (tapped by a finger or a test).
    void clearButtonTapped();
    bool isClearButtonShown() const;

    void layoutSubviews() override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    std::string debugDescription() const override;
    std::optional<Rect> rectForText(const std::string& t) const override {
        return !text_.empty() && t == text_ ? std::optional<Rect>(bounds()) : std::nullopt;
    }

protected:
    explicit TextField(Rect frame) : Control(frame) {}
    void setUp() override;
    // Posts a notification about this field on the default centre.
    void postNotification(const char* name);

private:
    bool showsFor(TextFieldViewMode m) const;
    bool replace(std::size_t byteStart, std::size_t byteLength, const std::string& with);
    std::string text_, placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::labelColor();
    Color placeholderColor_ = Color::placeholderTextColor();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle border_ = TextBorderStyle::None;
    TextFieldViewMode clearMode_ = TextFieldViewMode::Never, leftMode_ = TextFieldViewMode::Never,
                      rightMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_, rightView_, accessory_;
    std::shared_ptr<class Button> clearButton_;
    KeyboardType keyboard_ = KeyboardType::Default;
    bool returnNeedsText_ = false;
    bool autocorrection_ = true;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool secure_ = false, adjusts_ = false, editing_ = false, clearsOnBegin_ = false, allSelected_ = false;
    double minFontSize_ = 0;
    std::weak_ptr<TextFieldDelegate> delegate_;
};

}  // namespace platform
