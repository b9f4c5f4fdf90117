#pragma once
// A label that finds @mentions, #hashtags and web links in its text, paints them in their own
// colours and makes them tappable: a tap goes to the handler set for its kind, else to the
// delegate. It lays the text out itself so that it knows which character lies under a finger.
// Element ranges are in UTF-16 units of the text, as the rest of the application counts them.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

namespace skyvela {

enum class VorlinkType { mention = 0, hashtag = 1, url = 2, none = 3 };

struct VorlinkElement {
    VorlinkType type = VorlinkType::none;
    std::string text;
    bool operator==(const VorlinkElement&) const = default;
};

// An element with the UTF-16 range of its whole match.
struct VorlinkElementEntry {
    std::size_t location = 0;
    std::size_t length = 0;
    VorlinkElement element;
    bool operator==(const VorlinkElementEntry&) const = default;
};

class VorlinkLabelDelegate {
public:
    virtual ~VorlinkLabelDelegate() = default;
    virtual void didTapText(const std::string& text, VorlinkType type) = 0;
};

class VorlinkLabel : public platform::Label, public platform::GestureRecognizerDelegate {
public:
    using TextHandler = std::function<void(const std::string&)>;
    static constexpr double kSelectionClearDelay = 0.25;

    static std::shared_ptr<VorlinkLabel> create(platform::Rect frame = {}) { return platform::makeShared<VorlinkLabel>(frame); }
    ~VorlinkLabel() override;

    // The element search on its own: every element of the three kinds, per kind in text order.
    static std::map<VorlinkType, std::vector<VorlinkElementEntry>> elementsInText(const std::string& text);

    std::shared_ptr<VorlinkLabelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<VorlinkLabelDelegate> d) { delegate_ = std::move(d); }

    // Setting the text searches it again; font, colours, alignment and spacing only restyle.
    void setText(const std::string& text);
    void setAttributedText(std::optional<platform::AttributedString> text);
    void setFont(const platform::Font& font);
    void setTextColor(const platform::Color& color);
    void setTextAlignment(platform::TextAlignment alignment);

    platform::Color mentionColor() const { return mentionColor_; }
    void setMentionColor(const platform::Color& c) { mentionColor_ = c; updateTextStorage(false); }
    std::optional<platform::Color> mentionSelectedColor() const { return mentionSelectedColor_; }
    void setMentionSelectedColor(std::optional<platform::Color> c) { mentionSelectedColor_ = c; updateTextStorage(false); }
    platform::Color hashtagColor() const { return hashtagColor_; }
    void setHashtagColor(const platform::Color& c) { hashtagColor_ = c; updateTextStorage(false); }
    std::optional<platform::Color> hashtagSelectedColor() const { return hashtagSelectedColor_; }
    void setHashtagSelectedColor(std::optional<platform::Color> c) { hashtagSelectedColor_ = c; updateTextStorage(false); }
    platform::Color URLColor() const { return urlColor_; }
    void setURLColor(const platform::Color& c) { urlColor_ = c; updateTextStorage(false); }
    std::optional<platform::Color> URLSelectedColor() const { return urlSelectedColor_; }
    void setURLSelectedColor(std::optional<platform::Color> c) { urlSelectedColor_ = c; updateTextStorage(false); }
    std::optional<float> lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(std::optional<float> s) { lineSpacing_ = s; updateTextStorage(false); }

    void handleMentionTap(TextHandler h) { mentionTapHandler_ = std::move(h); }
    void handleHashtagTap(TextHandler h) { hashtagTapHandler_ = std::move(h); }
    // Receives the link as a URL text (only links that form a valid URL).
    void handleURLTap(TextHandler h) { urlTapHandler_ = std::move(h); }

    const std::map<VorlinkType, std::vector<VorlinkElementEntry>>& vorlinkElements() const { return elements_; }
    const std::optional<VorlinkElementEntry>& selectedElement() const { return selected_; }
    double heightCorrection() const { return heightCorrection_; }
    const platform::AttributedString& textStorage() const { return storage_; }
    // The element under a point of the label's bounds, if any.
    std::optional<VorlinkElementEntry> elementAtLocation(platform::Point p) const;

    void drawTextInRect(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    platform::Size sizeThatFits(platform::Size size) const override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;

    bool gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer&, platform::GestureRecognizer&) override {
        return true;
    }
    bool gestureRecognizerShouldRequireFailureOf(platform::GestureRecognizer&, platform::GestureRecognizer&) override {
        return true;
    }
    // A link text the URL handler accepts: printable ASCII without blanks or quotes, and a scheme
    // (when there is one) that starts with a letter.
    static bool isValidURL(const std::string& text);

protected:
    explicit VorlinkLabel(platform::Rect frame);

private:
    void updateTextStorage(bool parseText);
    platform::TextLayout textLayoutFor(double width) const;
    bool onTouch(const platform::Touch& touch);
    void setHighlighted(bool on);
    platform::Color colorFor(VorlinkType type, bool selected) const;

    std::weak_ptr<VorlinkLabelDelegate> delegate_;
    platform::Color mentionColor_{0, 0, 1};
    std::optional<platform::Color> mentionSelectedColor_;
    platform::Color hashtagColor_{0, 0, 1};
    std::optional<platform::Color> hashtagSelectedColor_;
    platform::Color urlColor_{0, 0, 1};
    std::optional<platform::Color> urlSelectedColor_;
    std::optional<float> lineSpacing_;
    TextHandler mentionTapHandler_, hashtagTapHandler_, urlTapHandler_;
    std::optional<VorlinkElementEntry> selected_;
    double heightCorrection_ = 0;
    platform::AttributedString storage_;
    std::map<VorlinkType, std::vector<VorlinkElementEntry>> elements_{
        {VorlinkType::mention, {}}, {VorlinkType::hashtag, {}}, {VorlinkType::url, {}}};
};

}  // namespace skyvela
