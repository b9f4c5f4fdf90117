#pragma once
// Several lines of text, scrolling when longer than the view; editable (the keyboard's text
// goes in at the end, Return starts a new line) or read-only.
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ScrollView.h"

namespace platform {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& tv) { return true; }
    virtual void textViewDidBeginEditing(TextView& tv) {}
    virtual bool textViewShouldEndEditing(TextView& tv) { return true; }
    virtual void textViewDidEndEditing(TextView& tv) {}
    // The range is in UTF-16 units of the current text.
    virtual bool textViewShouldChangeTextInRangeReplacementText(TextView& tv, std::size_t location, std::size_t length,
                                                                const std::string& text) {
        return true;
    }
    virtual void textViewDidChange(TextView& tv) {}
    // A tap on a link: true lets the system open its target (the default).
    virtual bool textViewShouldInteractWithURL(TextView& tv, const std::string& url) { return true; }
};

class TextView : public ScrollView {
public:
    static std::shared_ptr<TextView> create(Rect frame = {}) { return makeShared<TextView>(frame); }

    static constexpr const char* kTextDidBeginEditingNotification = "TextViewTextDidBeginEditing";
    static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChange";
    static constexpr const char* kTextDidEndEditingNotification = "TextViewTextDidEndEditing";

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; relayout(); }
    Color textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; relayout(); }
    bool isEditable() const { return editable_; }
    void setEditable(bool e);
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& e) { inset_ = e; relayout(); }
    std::shared_ptr<TextViewDelegate> textViewDelegate() const { return textDelegate_.lock(); }
    void setTextViewDelegate(std::weak_ptr<TextViewDelegate> d);
    void setInputAccessoryView(std::shared_ptr<View> v) { accessory_ = std::move(v); }
    std::shared_ptr<View> inputAccessoryView() const override { return accessory_; }
    bool isEditing() const { return editing_; }

    // Links and mail addresses found in the text while it is not being edited: drawn underlined
    // in the tint colour; a tap on one opens it through Application::openURL (mail as mailto:).
    enum DataDetector : unsigned { DetectNone = 0, DetectLinks = 1, DetectMail = 2, DetectAll = 3 };
    unsigned dataDetectorTypes() const { return detectors_; }
    void setDataDetectorTypes(unsigned types) { detectors_ = types; setNeedsDisplay(); }
    struct DetectedLink {
        std::size_t start = 0, length = 0;  // UTF-8 bytes of the text
        std::string url;
    };
    std::vector<DetectedLink> detectedLinks() const;
    // Links placed by the owner over parts of the text, with targets of its own (any text): drawn
    // in the tint colour without underline, reported to the delegate when tapped.
    const std::vector<DetectedLink>& links() const { return links_; }
    void setLinks(std::vector<DetectedLink> links) { links_ = std::move(links); setNeedsDisplay(); }
    static std::vector<DetectedLink> detectLinks(const std::string& text, unsigned types);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsTextInput() const override { return editable_; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }

    void draw(GraphicsContext& ctx, const Rect& rect) override;
    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    Size sizeThatFits(Size size) const override;

protected:
    explicit TextView(Rect frame) : ScrollView(frame) {}
    void setUp() override;

private:
    void relayout();
    bool replace(std::size_t start, std::size_t length, const std::string& with);
    std::string text_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::labelColor();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true, editing_ = false;
    unsigned detectors_ = DetectNone;
    std::vector<DetectedLink> links_;
    EdgeInsets inset_{8, 5, 8, 5};
    std::weak_ptr<TextViewDelegate> textDelegate_;
    std::shared_ptr<View> accessory_;
};

}  // namespace platform
