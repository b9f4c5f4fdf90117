#include "ui/VorlinkLabel.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/MainClock.h"
#include "platform/foundation/Trimmed.h"

namespace skyvela {

namespace {

// Compiled once; null when a pattern does not compile (that kind then finds nothing).
struct Patterns {
    std::unique_ptr<icu::RegexPattern> links, hashtags, mentions;
};

std::unique_ptr<icu::RegexPattern> compile(const char* utf8) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError pe;
    std::unique_ptr<icu::RegexPattern> p(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(utf8), UREGEX_CASE_INSENSITIVE, pe, status));
    return U_FAILURE(status) ? nullptr : std::move(p);
}

const Patterns& patterns() {
    static Patterns p;
    static std::once_flag once;
    std::call_once(once, [] {
        p.links = compile(R"((^|[\s.:;?\-\]<\(])((https?://|www.)[-\w;/?:@&=+$\|\_.!~*\|'()\[\]%#,☺]+[\w/#](\(\))?)(?=$|[\s',\|\(\).:;?\-\[\]>\)]))");
        p.hashtags = compile(R"((?:^|\s|$)#[a-z0-9_]*)");
        p.mentions = compile(R"((?:^|\s|$|[.])@([a-z0-9_.]+[a-z0-9_])*)");
    });
    return p;
}

std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

using platform::trimmed;

template <class F>
void eachMatch(const icu::RegexPattern* pattern, const icu::UnicodeString& text, F&& f) {
    if (!pattern) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(pattern->matcher(text, status));
    if (U_FAILURE(status)) return;
    while (m->find(status) && U_SUCCESS(status)) {
        const int32_t start = m->start(status), end = m->end(status);
        if (U_FAILURE(status)) return;
        f(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text.tempSubString(start, end - start));
        if (end == start && end >= text.length()) break;
    }
}

}  // namespace

std::map<VorlinkType, std::vector<VorlinkElementEntry>> VorlinkLabel::elementsInText(const std::string& text) {
    std::map<VorlinkType, std::vector<VorlinkElementEntry>> out{
        {VorlinkType::mention, {}}, {VorlinkType::hashtag, {}}, {VorlinkType::url, {}}};
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    const Patterns& p = patterns();
    eachMatch(p.links.get(), u, [&](std::size_t loc, std::size_t len, const icu::UnicodeString& m) {
        if (len > 2) out[VorlinkType::url].push_back({loc, len, {VorlinkType::url, trimmed(toUtf8(m))}});
    });
    auto tagged = [&](const icu::RegexPattern* pattern, VorlinkType type, char16_t sigil) {
        eachMatch(pattern, u, [&](std::size_t loc, std::size_t len, const icu::UnicodeString& m) {
            if (len < 3) return;
            icu::UnicodeString rest = m.tempSubString(1);
            if (rest.length() > 0 && rest.charAt(0) == sigil) rest = rest.tempSubString(1);
            out[type].push_back({loc, len, {type, toUtf8(rest)}});
        });
    };
    tagged(p.hashtags.get(), VorlinkType::hashtag, u'#');
    tagged(p.mentions.get(), VorlinkType::mention, u'@');
    return out;
}

bool VorlinkLabel::isValidURL(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (c <= 0x20 || c >= 0x7f) return false;
        if (std::string_view("\"<>\\^`{}").find(static_cast<char>(c)) != std::string_view::npos) return false;
    }
    const auto colon = text.find(':');
    const auto slash = text.find('/');
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        if (colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
        for (std::size_t i = 1; i < colon; ++i) {
            const char c = text[i];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
        }
    }
    return true;
}

VorlinkLabel::VorlinkLabel(platform::Rect frame) : platform::Label(frame) {
    setUserInteractionEnabled(true);
}

VorlinkLabel::~VorlinkLabel() { platform::main_clock::cancel(this); }

void VorlinkLabel::setText(const std::string& text) {
    platform::Label::setText(text);
    updateTextStorage(true);
}

void VorlinkLabel::setAttributedText(std::optional<platform::AttributedString> text) {
    platform::Label::setAttributedText(std::move(text));
    updateTextStorage(true);
}

void VorlinkLabel::setFont(const platform::Font& font) {
    platform::Label::setFont(font);
    updateTextStorage(false);
}

void VorlinkLabel::setTextColor(const platform::Color& color) {
    platform::Label::setTextColor(color);
    updateTextStorage(false);
}

void VorlinkLabel::setTextAlignment(platform::TextAlignment alignment) {
    platform::Label::setTextAlignment(alignment);
    updateTextStorage(false);
}

platform::Color VorlinkLabel::colorFor(VorlinkType type, bool selected) const {
    switch (type) {
        case VorlinkType::mention: return selected && mentionSelectedColor_ ? *mentionSelectedColor_ : mentionColor_;
        case VorlinkType::hashtag: return selected && hashtagSelectedColor_ ? *hashtagSelectedColor_ : hashtagColor_;
        case VorlinkType::url: return selected && urlSelectedColor_ ? *urlSelectedColor_ : urlColor_;
        case VorlinkType::none: break;
    }
    return textColor();
}

void VorlinkLabel::updateTextStorage(bool parseText) {
    platform::AttributedString styled =
        attributedText() ? *attributedText() : platform::AttributedString(text());
    if (styled.empty()) {
        storage_ = platform::AttributedString();
        setNeedsDisplay();
        return;
    }
    const std::string plain = styled.string();
    if (parseText) elements_ = elementsInText(plain);

    // The first run carries the label's font and colour; every element takes its kind's colour.
    platform::TextAttributes base = styled.attributesAt(0);
    base.font = font();
    base.foregroundColor = textColor();
    const std::size_t firstRun = styled.runs().empty() ? plain.size() : styled.runs().front().length;
    styled.addAttributes(base, 0, firstRun == 0 ? plain.size() : firstRun);
    for (const auto& [type, entries] : elements_) {
        platform::TextAttributes attrs = base;
        attrs.foregroundColor = colorFor(type, false);
        for (const auto& e : entries) {
            const std::size_t start = platform::Utf16::toUtf8Offset(plain, e.location);
            const std::size_t end = platform::Utf16::toUtf8Offset(plain, e.location + e.length);
            if (start < end && end <= plain.size()) styled.addAttributes(attrs, start, end - start);
        }
    }
    storage_ = std::move(styled);
    setNeedsDisplay();
}

platform::TextLayout VorlinkLabel::textLayoutFor(double width) const {
    platform::TextLayoutOptions options;
    options.width = width;
    options.lineBreakMode = platform::LineBreakMode::WordWrap;
    options.alignment = textAlignment();
    options.lineSpacing = lineSpacing_ ? *lineSpacing_ : 0;
    return platform::TextLayout(storage_, font(), textColor(), options, isDarkAppearance());
}

void VorlinkLabel::drawTextInRect(platform::GraphicsContext& ctx, const platform::Rect& r) {
    if (storage_.empty()) {
        heightCorrection_ = r.size.height / 2;
        return;
    }
    const platform::TextLayout layout = textLayoutFor(r.size.width);
    heightCorrection_ = (r.size.height - layout.size().height) / 2;
    const platform::Point origin{r.origin.x, r.origin.y + (heightCorrection_ > 0 ? heightCorrection_ : 0)};
    layout.draw(ctx, origin);
}

platform::Size VorlinkLabel::sizeThatFits(platform::Size size) const {
    if (storage_.empty()) return {0, 0};
    return textLayoutFor(size.width).size();
}

std::optional<VorlinkElementEntry> VorlinkLabel::elementAtLocation(platform::Point p) const {
    if (storage_.empty()) return std::nullopt;
    const platform::TextLayout layout = textLayoutFor(bounds().size.width);
    const platform::Point q{p.x, p.y - (heightCorrection_ > 0 ? heightCorrection_ : 0)};
    const platform::Size used = layout.size();
    if (q.x < 0 || q.y < 0 || q.x > std::max(used.width, bounds().size.width) || q.y > used.height) return std::nullopt;
    const auto byteIndex = layout.characterIndexAt(q);
    if (!byteIndex) return std::nullopt;
    const std::size_t index = platform::Utf16::toUtf16Offset(storage_.string(), *byteIndex);
    for (const auto& [type, entries] : elements_) {
        for (const auto& e : entries)
            if (e.location <= index && index <= e.location + e.length) return e;
    }
    return std::nullopt;
}

void VorlinkLabel::setHighlighted(bool on) {
    if (!selected_ || selected_->element.type == VorlinkType::none) {
        setNeedsDisplay();
        return;
    }
    const std::string& plain = storage_.string();
    platform::TextAttributes attrs = storage_.attributesAt(0);
    attrs.foregroundColor = colorFor(selected_->element.type, on);
    const std::size_t start = platform::Utf16::toUtf8Offset(plain, selected_->location);
    const std::size_t end = platform::Utf16::toUtf8Offset(plain, selected_->location + selected_->length);
    if (start < end && end <= plain.size()) storage_.addAttributes(attrs, start, end - start);
    setNeedsDisplay();
}

bool VorlinkLabel::onTouch(const platform::Touch& touch) {
    switch (touch.phase()) {
        case platform::TouchPhase::Began:
        case platform::TouchPhase::Moved: {
            auto element = elementAtLocation(touch.locationInView(this));
            if (element) {
                if (selected_ && selected_->location == element->location && selected_->length == element->length) return true;
                setHighlighted(false);
                selected_ = element;
                setHighlighted(true);
                return true;
            }
            setHighlighted(false);
            selected_.reset();
            return false;
        }
        case platform::TouchPhase::Ended:
        case platform::TouchPhase::Cancelled: {
            if (!selected_) return false;
            const VorlinkElement element = selected_->element;
            auto d = delegate();
            switch (element.type) {
                case VorlinkType::mention:
                    if (mentionTapHandler_) mentionTapHandler_(element.text);
                    else if (d) d->didTapText(element.text, VorlinkType::mention);
                    break;
                case VorlinkType::hashtag:
                    if (hashtagTapHandler_) hashtagTapHandler_(element.text);
                    else if (d) d->didTapText(element.text, VorlinkType::hashtag);
                    break;
                case VorlinkType::url:
                    if (urlTapHandler_ && isValidURL(element.text)) urlTapHandler_(element.text);
                    else if (d) d->didTapText(element.text, VorlinkType::url);
                    break;
                case VorlinkType::none: break;
            }
            auto self = sharedAs<VorlinkLabel>();
            platform::main_clock::after(this, kSelectionClearDelay, [self] {
                self->setHighlighted(false);
                self->selected_.reset();
            });
            return true;
        }
        default: return false;
    }
}

void VorlinkLabel::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return;
    if (!onTouch(*touches.front())) platform::Label::touchesBegan(touches, event);
}

void VorlinkLabel::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return;
    if (!onTouch(*touches.front())) platform::Label::touchesEnded(touches, event);
}

void VorlinkLabel::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return;
    if (!onTouch(*touches.front())) platform::Label::touchesCancelled(touches, event);
}

}  // namespace skyvela
