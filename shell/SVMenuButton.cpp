#include "shell/SVMenuButton.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/StringSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<SVMenuButton> SVMenuButton::createWithMenuItem(const platform::PlistValue& item) {
    auto button = SVMenuButton::create();
    auto text = [&](const char* key) -> const std::string* {
        const platform::PlistValue* v = item.valueForKey(key);
        return v ? v->stringValue() : nullptr;
    };
    if (const std::string* viewTitle = text("ViewTitle")) button->setViewTitle(platform::localizedString(*viewTitle, "Common"));
    if (const platform::PlistValue* tag = item.valueForKey("Tag")) button->setTag(static_cast<std::int32_t>(tag->integerValue()));
    if (const std::string* title = text("Title")) {
        button->identifier_ = *title;
        button->setTitle(platform::localizedString(*title, "Common"));
    }
    if (const std::string* controller = text("Controller")) button->setControllerClass(*controller);
    if (const std::string* image = text("Image"))
        if (auto icon = platform::Image::named(*image))
            button->setImage(icon->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
    if (const platform::PlistValue* url = item.valueForKey("Url")) button->setUrl(SVMenuButton::resolvedURL(*url));
    return button;
}
namespace {

std::string languageOf(const std::string& tag) {
    auto cut = tag.find_first_of("-_");
    return cut == std::string::npos ? tag : tag.substr(0, cut);
}

bool isGerman() { return platform::Bundle::mainBundle().preferredLocalization() == "de"; }

}  // namespace

std::vector<std::string> preferredLocalizationsFromArray(const std::vector<std::string>& available,
                                                         const std::vector<std::string>& preferences) {
    std::vector<std::string> out;
    auto add = [&](const std::string& l) {
        if (std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    };
    // The best-matching preference wins alone, as the platform's choice of a localization does.
    for (const auto& pref : preferences) {
        for (const auto& l : available)
            if (l == pref) add(l);
        for (const auto& l : available)
            if (languageOf(l) == languageOf(pref)) add(l);
        if (!out.empty()) return out;
    }
    if (out.empty() && !available.empty())
        out.push_back(std::find(available.begin(), available.end(), "en") != available.end() ? "en" : available.front());
    return out;
}

std::string SVMenuButton::resolvedURL(const platform::PlistValue& url, const std::vector<std::string>& localizations,
                                      const std::vector<std::string>& preferences) {
    if (const std::string* s = url.stringValue()) return *s;
    const platform::PlistDict* links = url.dictValue();
    if (!links) return {};
    for (const auto& l : preferredLocalizationsFromArray(localizations, preferences)) {
        auto it = links->find(l);
        if (it != links->end() && it->second.stringValue()) return *it->second.stringValue();
    }
    auto fallback = links->find("default");
    return fallback != links->end() && fallback->second.stringValue() ? *fallback->second.stringValue() : std::string();
}

std::string SVMenuButton::resolvedURL(const platform::PlistValue& url) {
    return resolvedURL(url, platform::Bundle::mainBundle().localizations(), platform::Locale::preferredLanguages());
}

void SVMenuButton::setUp() {
    Button::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    platform::Label* caption = titleLabel();
    caption->setFont(platform::Font::systemFont(15, platform::Font::Weight::Medium));
    caption->setTextAlignment(platform::TextAlignment::Center);
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setMinimumScaleFactor(kMinimumScaleFactor);
    caption->setLineBreakMode(platform::LineBreakMode::WordWrap);
    setTitleColor(platform::Color::whiteColor(), platform::ControlState::Normal);
    setTitleColor(uiColor(ColorConstants::skyvelaYellow()), platform::ControlState::Highlighted);
    imageView()->setContentMode(platform::ContentMode::Center);
    imageView()->setClipsToBounds(false);
    imageView()->setTintColor(platform::Color::whiteColor());
    setAdjustsImageWhenHighlighted(false);
}

void SVMenuButton::setHighlighted(bool highlighted) {
    Button::setHighlighted(highlighted);
    imageView()->setTintColor(highlighted ? uiColor(ColorConstants::skyvelaYellow()) : platform::Color::whiteColor());
}

void SVMenuButton::layoutSubviews() {
    Button::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    const bool german = isGerman();
    const double m = german ? 5 : 20;
    const double v = (H - kContentHeight) / 2;
    platform::Label* caption = titleLabel();
    caption->setNumberOfLines(german || StringSkyvela::wordCount(caption->text()) == 1 ? 1 : 2);
    caption->setFrame({(W - kContentWidth) / 2 + m, v + kContentHeight - 14.2 - 40, kContentWidth - 2 * m, 40});
    if (auto icon = imageView()->image()) {
        const platform::Size s = icon->size();
        imageView()->setFrame({(W - s.width) / 2, v + 20 + (70 - s.height) / 2, s.width, s.height});
    }
    imageView()->setTintColor(isHighlighted() ? uiColor(ColorConstants::skyvelaYellow()) : platform::Color::whiteColor());
}

void SVMenuButton::draw(platform::GraphicsContext& context, const platform::Rect& rect) {
    Button::draw(context, rect);
    context.setStrokeColor(uiColor(ColorConstants::menuBackgroundColor()));
    context.setLineWidth(2);
    context.strokeRect(bounds());
}

void SVMenuButton::initAnimation() {
    for (platform::View* part : {static_cast<platform::View*>(titleLabel()), static_cast<platform::View*>(imageView())}) {
        part->setTransform(platform::AffineTransform::scale(1.5, 1.5));
        part->setAlpha(0);
    }
}

void SVMenuButton::animateWithDuration(double duration, double delay) {
    platform::AnimationOptions options;
    options.curve = platform::AnimationCurve::EaseOut;
    options.allowUserInteraction = true;
    std::weak_ptr<SVMenuButton> weak = sharedAs<SVMenuButton>();
    platform::View::animate(duration, delay, options, [weak] {
        auto self = weak.lock();
        if (!self) return;
        for (platform::View* part : {static_cast<platform::View*>(self->titleLabel()),
                                     static_cast<platform::View*>(self->imageView())}) {
            part->setTransform(platform::AffineTransform::identity());
            part->setAlpha(1);
        }
    });
}

}  // namespace skyvela
