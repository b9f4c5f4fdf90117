#include "extensions/widget/WidgetShared.h"

#include <cmath>

#include "core/astro/EphemerisTexts.h"
#include "core/astro/SearchEvent.h"
#include "extensions/widget/WidgetConfiguration.h"
#include "extensions/widget/WidgetEphemerisUtils.h"
#include "extensions/widget/WidgetPalette.h"

namespace skyvela {

using platform::Color;
using platform::HorizontalAlignment;
using platform::VerticalAlignment;
using platform::WidgetFamily;
using platform::WidgetViewPtr;

platform::LocationCoordinate2D placeholderLocation() { return {46.0207, 7.7491}; }
const char* placeholderPlaceName() { return "Zermatt"; }
const char* placeholderTimeZoneName() { return "Europe/Zurich"; }

WidgetAstrolib makePlaceholderAstrolib() {
    WidgetAstrolib a;
    a.setCurrentLocation(placeholderLocation());
    a.setCurrentTimeZone(platform::TimeZone::timeZoneWithName(placeholderTimeZoneName()));
    a.setFixedNow(widgetNow());
    return a;
}

std::string commonText(const std::string& key) { return texts::localized("Common", key); }
std::string ephemerisText(const std::string& key) { return texts::ephemeris(key); }

std::shared_ptr<platform::TextWidgetView> widgetText(const std::string& text, double size, const Color& color,
                                               double minimumScale, int lineLimit, double priority) {
    auto t = platform::TextWidgetView::create(text, size, color);
    t->minimumScaleFactor(minimumScale).lineLimit(lineLimit);
    t->layoutPriority(priority);
    return t;
}

WidgetViewPtr PostalAddressView(const LocationWidgetData& location) {
    auto row = platform::StackView::create(platform::StackView::Axis::horizontal);
    // A long name, or a place known only by its coordinates, takes a second line (and a smaller
    // size) rather than being cut where the zone and the glyph leave little room (a small widget).
    auto label = widgetText(location.address.value_or("--"), widgetFontSize, WidgetPalette::contentTertiary(),
                            widgetMinimumScaleFactor, 2);
    label->accentable();
    row->add(label);
    if (location.isCurrentLocation) {
        auto glyph = platform::ImageWidgetView::create("location.fill");
        glyph->resizable(true).tint(WidgetPalette::contentTertiary());
        glyph->fixedFrame(10, 10);
        row->add(glyph);
    }
    if (!location.zoneNote.empty()) {
        // The zone stays whole; the name gives way first.
        auto zone = widgetText(location.zoneNote, widgetFontSize, WidgetPalette::contentPrimary(), 1.0, 1, 2);
        zone->setAccessibilityIdentifier("zoneNote");
        row->add(zone);
    }
    return row;
}

std::string riseSetTimeText(double mjd, double mjdTomorrowAt0) {
    std::string text = widget::EphemerisUtils::mjdToString(mjd, false);
    if (mjd > mjdTomorrowAt0 && ephemeris::IsEventInstant(mjd)) text += " (+1)";
    return text;
}

WidgetViewPtr BodyRiseSetTimeView(bool isRise, double mjd, double mjdTomorrowAt0) {
    auto row = platform::StackView::create(platform::StackView::Axis::horizontal);
    row->add(platform::ImageWidgetView::create(isRise ? "bodyRise" : "bodySet"));
    row->add(widgetText(riseSetTimeText(mjd, mjdTomorrowAt0), widgetFontSize, WidgetPalette::contentPrimary(), 1.0, 1, 20));
    return row;
}

std::vector<WidgetViewPtr> RiseSetView(double mjdRise, double mjdSet, double mjdTomorrowAt0) {
    using ephemeris::kAlwaysAbove;
    using ephemeris::kAlwaysBelow;
    using ephemeris::kNoEvent;
    auto sentinel = [](const char* key) -> WidgetViewPtr {
        return widgetText(ephemerisText(key), widgetFontSize, WidgetPalette::contentPrimary(), widgetMinimumScaleFactor, 1);
    };
    if (mjdRise > 0 && mjdSet > 0) {
        if (mjdRise <= mjdSet)
            return {BodyRiseSetTimeView(true, mjdRise, mjdTomorrowAt0), BodyRiseSetTimeView(false, mjdSet, mjdTomorrowAt0)};
        return {BodyRiseSetTimeView(false, mjdSet, mjdTomorrowAt0), BodyRiseSetTimeView(true, mjdRise, mjdTomorrowAt0)};
    }
    if (mjdRise == kAlwaysAbove || mjdSet == kAlwaysAbove) return {sentinel("body_circumpolar")};
    if (mjdRise == kAlwaysBelow || mjdSet == kAlwaysBelow) return {sentinel("body_always_invisible")};
    if (mjdRise != kNoEvent) return {BodyRiseSetTimeView(true, mjdRise, mjdTomorrowAt0)};
    return {BodyRiseSetTimeView(false, mjdSet, mjdTomorrowAt0)};
}

namespace {

WidgetViewPtr locationMessage(WidgetFamily family, const char* key) {
    const double width = family == WidgetFamily::systemSmall ? 28 : family == WidgetFamily::systemMedium ? 36 : 44;
    auto icon = platform::ImageWidgetView::create("disabledLocationIcon");
    icon->resizable(true);
    icon->fixedFrame(width, NAN);
    icon->padding({0, 0, 2, 0});
    auto message = widgetText(commonText(key), 11, WidgetPalette::contentTertiary(), 9.0 / 11.0);
    message->multilineCenter();
    message->flexibleFrame(NAN, 164, NAN, NAN);
    auto stack = platform::VStack({platform::Spacer(), icon,
                                   platform::HStack({platform::Spacer(), message, platform::Spacer()}), platform::Spacer()});
    return stack;
}

}  // namespace

WidgetViewPtr LocationServicesDisabledView(WidgetFamily family) {
    auto v = locationMessage(family, "location_denied_error_message_ios");
    v->background(WidgetPalette::backgroundPrimary());
    widgetBackground(*v, WidgetPalette::widgetBackground());
    v->setAccessibilityIdentifier("LocationServicesDisabledView");
    return v;
}

WidgetViewPtr LocationTimeOutView(WidgetFamily family) {
    auto v = locationMessage(family, "location_timeout");
    v->setAccessibilityIdentifier("LocationTimeOutView");
    return v;
}

platform::WidgetView& widgetBackground(platform::WidgetView& view, const Color&) { return view; }

int locationFaceFor(const LocationWidgetData& data) {
    if (data.authorizationStatus == kAuthorizationDenied) return 1;
    if (data.withError) return 2;
    return 0;
}

WidgetViewPtr locationFaceOr(const LocationWidgetData& data, WidgetFamily family,
                             const std::function<WidgetViewPtr()>& content) {
    switch (locationFaceFor(data)) {
        case 1: return LocationServicesDisabledView(family);
        case 2: return LocationTimeOutView(family);
        default: return content();
    }
}

WidgetViewPtr widgetFrame(WidgetViewPtr content, bool isTinted, const std::optional<std::string>& url) {
    auto z = platform::ZStack({std::move(content)});
    z->flexibleFrame(0, platform::kWidgetInfinity, 0, platform::kWidgetInfinity, platform::WidgetAlignment::topLeading());
    z->padding();
    z->background(isTinted ? Color::clearColor() : WidgetPalette::backgroundPrimary());
    widgetBackground(*z, WidgetPalette::widgetBackground());
    if (url) z->link(*url);
    return z;
}

}  // namespace skyvela
