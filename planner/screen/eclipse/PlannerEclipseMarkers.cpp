#include "planner/screen/eclipse/PlannerEclipseMarkers.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "ui/CommonText.h"
#include "ui/StringSkyvela.h"
#include "ui/WebViewController.h"

namespace skyvela {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& haystackLower, const char* needle) {
    return haystackLower.find(lower(needle)) != std::string::npos;
}

constexpr double kBadgeHeight = 30;
constexpr double kFontSize = 11;
constexpr double kMinFontSize = 9;

double badgeWidth(bool big) { return big ? 100 : 30; }

std::optional<long> tagValue(const std::any& tag) {
    if (auto* l = std::any_cast<long>(&tag)) return *l;
    if (auto* i = std::any_cast<int>(&tag)) return *i;
    if (auto* ll = std::any_cast<long long>(&tag)) return static_cast<long>(*ll);
    return std::nullopt;
}

}  // namespace

std::shared_ptr<MapMarkerInfo> PlannerEclipseMarkers::mapMarkerInfo(const std::string& name, bool solar) {
    const std::string n = lower(name);
    auto make = [](std::string id, std::string title, std::shared_ptr<platform::Image> image, long tag, bool tappable) {
        auto info = MapMarkerInfo::create(std::move(id), std::move(title), std::nullopt, std::move(image), std::any(tag));
        info->isTappable = tappable;
        return info;
    };
    if (contains(n, "Greatest Duration"))
        return make("gd", eph("eclipse_gd_point"), platform::Image::named("iconEclipseGD"), kTagGreatestDuration, true);
    if (contains(n, "Greatest Eclipse"))
        return make("ge", eph("eclipse_ge_point"), platform::Image::named("iconEclipseGE"),
                    solar ? kTagGreatestEclipseSolar : kTagGreatestEclipseLunar, true);
    struct Contact {
        const char* text;
        const char* id;
        long solarTag, lunarTag;
    };
    static constexpr std::array<Contact, 8> kContacts{{{"P1", "p1", 989, 994},
                                                        {"P2", "p2", 990, 990},
                                                        {"P3", "p3", 991, 991},
                                                        {"P4", "p4", 992, 999},
                                                        {"U1", "u1", 995, 995},
                                                        {"U2", "u2", 996, 996},
                                                        {"U3", "u3", 997, 997},
                                                        {"U4", "u4", 998, 998}}};
    for (const auto& c : kContacts)
        if (contains(n, c.text))
            return make(c.id, c.text, createMarkerImageFromText(c.text, false), solar ? c.solarTag : c.lunarTag, false);
    static constexpr std::array<std::pair<const char*, const char*>, 4> kVisibility{{
        {"Eclipse not visible", "eclipse_not_visible"},
        {"Eclipse visible", "eclipse_visible"},
        {"Eclipse at moonrise", "eclipse_at_moonrise"},
        {"Eclipse at moonset", "eclipse_at_moonset"},
    }};
    for (const auto& [text, key] : kVisibility) {
        if (contains(n, text)) {
            const std::string title = eph(key);
            return make(name, title, createMarkerImageFromText(title, true), 0, false);
        }
    }
    return make(name, name, platform::Image::named("Logo"), kTagGreatestDuration, true);
}

std::shared_ptr<platform::Image> PlannerEclipseMarkers::createMarkerImageFromText(const std::string& text) {
    return createMarkerImageFromText(text, true);
}

bool PlannerEclipseMarkers::textNeedsWrapping(const std::string& text, bool bigRect) {
    const double w = badgeWidth(bigRect);
    double size = kFontSize;
    double width = platform::measureText(text, platform::Font::systemFont(size)).width;
    while (width > w && size > kMinFontSize) {
        size -= 1;
        width = platform::measureText(text, platform::Font::systemFont(size)).width;
    }
    return width > w;
}

std::shared_ptr<platform::Image> PlannerEclipseMarkers::createMarkerImageFromText(const std::string& text,
                                                                                 bool bigRect) {
    const double w = badgeWidth(bigRect);
    const bool wrap = textNeedsWrapping(text, bigRect);
    auto ctx = platform::BitmapContext::create({w, kBadgeHeight}, platform::Screen::main().scale(), false);
    auto box = platform::Path::roundedRect(platform::Rect{0, 0, w, kBadgeHeight}.insetBy(1, 1), 15);
    ctx->setFillColor(platform::Color::rgb(0, 0, 0, 0.4));
    ctx->fill(box);
    StringSkyvela::drawInRect(text, *ctx, {5, 0, w - 10, kBadgeHeight}, platform::Font::systemFont(kFontSize),
                              platform::Color::whiteColor(), kMinFontSize / kFontSize,
                              wrap ? platform::LineBreakMode::WordWrap : platform::LineBreakMode::Clip,
                              platform::TextAlignment::Center);
    return ctx->makeImage();
}

std::optional<std::string> PlannerEclipseMarkers::articleURLForTag(const std::any& tag) {
    std::string site = skyvelaUserDefaults().stringForKey(kUserDefaultsEclipseArticleSite).value_or("");
    while (!site.empty() && site.back() == '/') site.pop_back();
    if (site.empty()) return std::nullopt;
    const long value = tagValue(tag).value_or(0);
    const char* fragment = (value == kTagGreatestEclipseLunar || value == kTagGreatestEclipseSolar) ? "ge" : "gd";
    const std::string language = platform::Bundle::mainBundle().preferredLocalization();
    const bool spanish = language == "es" || language == "ca";
    return site + (spanish ? "/es/articulos/eclipse-solar#" : "/articles/solar-eclipse#") + fragment;
}

bool PlannerEclipseMarkers::didTapOnMarkerWithTag(const std::any& tag, platform::ViewController* presenter) {
    auto url = articleURLForTag(tag);
    if (!url) return false;
    if (presenter) {
        presenter->presentViewController(WebViewController::initWithUrl(*url), true, nullptr);
        return true;
    }
    return platform::Application::shared().openURL(*url);
}

}  // namespace skyvela
