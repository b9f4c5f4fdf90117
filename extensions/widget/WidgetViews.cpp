#include "extensions/widget/WidgetViews.h"

#include <cmath>

#include "extensions/widget/WidgetEphemerisUtils.h"
#include "extensions/widget/WidgetKinds.h"
#include "extensions/widget/WidgetPalette.h"
#include "extensions/widget/WidgetShared.h"
#include "platform/foundation/DateFormatter.h"
#include "core/astro/EphemerisTexts.h"

namespace skyvela {

using platform::Color;
using platform::HorizontalAlignment;
using platform::ImageWidgetView;
using platform::ShapeView;
using platform::StackView;
using platform::VerticalAlignment;
using platform::WidgetAlignment;
using platform::WidgetFamily;
using platform::WidgetViewPtr;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kContainerCorner = 12;  // the inner panels follow the widget's rounded corners
constexpr double kLargeTopSpace = 16;      // below the address of the large sun widget
constexpr double kLargeDividerSpace = 8;   // at least, on each side of its divider

std::shared_ptr<StackView> vstack(HorizontalAlignment a = HorizontalAlignment::leading, double spacing = kNaN) {
    return StackView::create(StackView::Axis::vertical, {a, VerticalAlignment::center}, spacing);
}
std::shared_ptr<StackView> hstack(VerticalAlignment a = VerticalAlignment::center, double spacing = kNaN) {
    return StackView::create(StackView::Axis::horizontal, {HorizontalAlignment::center, a}, spacing);
}

[[maybe_unused]] Color panelColor(bool isTinted) {
    return isTinted ? WidgetPalette::backgroundSecondary().withAlpha(0.05) : WidgetPalette::backgroundSecondary();
}
// withAlpha on a named colour keeps both appearances.
Color dimmed(const Color& named, double alpha) {
    return Color::dynamic(named.resolved(false).withAlpha(alpha), named.resolved(true).withAlpha(alpha));
}

// A panel behind `content` that follows the widget's corners.
WidgetViewPtr containerPanel(WidgetViewPtr content, bool isTinted) {
    auto back = ShapeView::create(ShapeView::Kind::containerRelative,
                                  isTinted ? dimmed(WidgetPalette::backgroundSecondary(), 0.05)
                                           : WidgetPalette::backgroundSecondary(),
                                  kContainerCorner);
    content->background(back);
    return content;
}

// The rise and set box of the medium layouts.
WidgetViewPtr riseSetBox(double rise, double set, double tomorrow, bool isTinted) {
    auto rows = vstack();
    for (auto& r : RiseSetView(rise, set, tomorrow)) rows->add(r);
    auto box = hstack(VerticalAlignment::center, 10);
    box->add(rows);
    box->padding(8);
    box->background(isTinted ? dimmed(WidgetPalette::backgroundSecondary(), 0.05) : WidgetPalette::backgroundSecondary(), 18);
    box->clipRoundedRect(18);
    return box;
}

// --- Sun ---------------------------------------------------------------------------------------

WidgetViewPtr SunIconView(double size, Color sunColor, bool isTinted) {
    auto back = ShapeView::create(ShapeView::Kind::circle, sunColor);
    back->fixedFrame(size, size, WidgetAlignment::leading());
    auto glow = ShapeView::create(ShapeView::Kind::circle, sunColor);
    glow->blur(7);
    glow->fixedFrame(size, size, WidgetAlignment::leading());
    glow->opacity(0.4);
    auto z = platform::ZStack({back, glow});
    if (isTinted) z->accentable();
    z->setAccessibilityIdentifier("SunIconView");
    return z;
}

WidgetViewPtr LightTypeIconView(Color fill, bool isTinted) {
    auto ring = ShapeView::create(ShapeView::Kind::circle, Color::clearColor());
    ring->stroke(WidgetPalette::borderPrimary(), 1);
    ring->fixedFrame(18, 18);
    auto dot = ShapeView::create(ShapeView::Kind::circle, fill);
    dot->fixedFrame(10, 10);
    auto z = platform::ZStack({ring, dot});
    if (isTinted) z->accentable();
    return z;
}

WidgetViewPtr LightTypeView(const std::string& title, Color fill, const std::string& interval, bool isTinted) {
    auto icon = LightTypeIconView(fill, isTinted);
    icon->padding({0, 8, 0, 0});
    auto t = widgetText(title, widgetFontSize, WidgetPalette::contentTertiary(), widgetMinimumScaleFactor, 1, 1);
    t->padding({0, 2, 0, 0});
    if (isTinted) t->accentable();
    auto i = widgetText(interval, widgetFontSize, WidgetPalette::contentPrimary(), widgetMinimumScaleFactor, 1, 1);
    auto row = hstack();
    row->add({icon, t, i});
    return row;
}

WidgetViewPtr SunInfoViewSmall(const SunLightWidgetData& data, bool isTinted) {
    auto v = vstack();
    v->add(PostalAddressView(data.locationData));
    v->add(platform::Spacer());
    auto light = hstack();
    light->add(SunIconView(31, widget::EphemerisUtils::colorForSunElevation(data.sunElevation), isTinted));
    light->add(widgetText(data.lightType, 10, WidgetPalette::contentPrimary(), 0.9, 1));
    v->add(light);
    auto rows = vstack();
    for (auto& r : RiseSetView(data.mjdRise, data.mjdSet, data.mjdTomorrowAt0)) rows->add(r);
    rows->padding(6);
    v->add(containerPanel(rows, isTinted));
    return v;
}

WidgetViewPtr SunInfoViewLarge(const SunLightWidgetData& sun, const MoonWidgetData& moon,
                               const GalacticCenterWidgetData& gc, bool isTinted) {
    // The spacers alone part the blocks: with the Milky Way's window at night the moon block has
    // three rows more, and the default spacing between the nine parts would push the last of them
    // past the widget's edge.
    auto v = vstack(HorizontalAlignment::leading, 0);
    v->add(PostalAddressView(sun.locationData));
    v->add(platform::Spacer(kLargeTopSpace));
    auto sunBlock = SunInfoViewMedium(sun, WidgetFamily::systemLarge, isTinted);
    sunBlock->link("skyvela://sun");
    v->add(sunBlock);
    v->add(platform::Spacer(kLargeDividerSpace));
    auto divider = ShapeView::create(ShapeView::Kind::rectangle, WidgetPalette::borderPrimary());
    divider->flexibleFrame(0, platform::kWidgetInfinity, 1, 1);
    if (isTinted) {
        divider->accentable();
        divider->opacity(0.05);
    }
    v->add(divider);
    v->add(platform::Spacer(kLargeDividerSpace));
    auto moonBlock = MoonInfoViewMedium(moon, gc, WidgetFamily::systemLarge, isTinted);
    moonBlock->link("skyvela://moon");
    v->add(moonBlock);
    v->add(platform::Spacer());
    return v;
}

// --- Moon --------------------------------------------------------------------------------------

WidgetViewPtr MoonIconView(const MoonWidgetData& d, double side, bool isTinted) {
    auto picture = ImageWidgetView::create("moon");
    picture->resizable();
    picture->desaturatedWhenAccented();
    picture->fixedFrame(side, side);
    picture->clipCircle();
    const float phase = d.moonPhase;
    const bool waning = d.isMoonWaning;
    auto shadow = ShapeView::createPath(
        [phase, waning](platform::Size s) { return moonShadowPath(s.width, s.height, phase, waning); },
        moonShadowColor(d.sunElevation, isTinted));
    shadow->fixedFrame(side, side);
    shadow->rotation(static_cast<double>(d.zenithAngle) + M_PI);
    if (isTinted) shadow->accentable();
    auto z = platform::ZStack({picture, shadow});
    z->fixedFrame(side, side);
    z->setAccessibilityIdentifier("MoonIconView");
    return z;
}

WidgetViewPtr MoonInfoViewSmall(const MoonWidgetData& data, bool isTinted) {
    auto v = vstack();
    v->add(PostalAddressView(data.locationData));
    v->add(platform::Spacer());
    auto row = hstack();
    row->add(MoonIconView(data, 30, isTinted));
    // "Waning gibbous (60.7%)" is wider than what the icon leaves: the phase goes on two lines.
    row->add(widgetText(data.moonPhaseString, 10, WidgetPalette::contentPrimary(), 0.9, 2));
    v->add(row);
    auto rows = vstack();
    for (auto& r : RiseSetView(data.mjdRise, data.mjdSet, data.mjdTomorrowAt0)) rows->add(r);
    rows->padding(6);
    v->add(containerPanel(rows, isTinted));
    return v;
}

// --- Milky Way ---------------------------------------------------------------------------------

WidgetViewPtr GCRiseSetTimeView(bool isBegin, double mjd, double tomorrow, double angle, WidgetFamily family,
                                bool isTinted) {
    const bool small = family == WidgetFamily::systemSmall;
    auto icon = ImageWidgetView::create("gcIcon");
    icon->desaturatedWhenAccented();
    icon->rotation(angle);
    icon->padding({0, small ? 0.0 : 4.0, 0, 0});
    icon->clipCircle();
    const char* key = small ? (isBegin ? "gc_visibility_from" : "gc_visibility_to")
                            : (isBegin ? "gc_visible_from" : "gc_visible_to");
    auto title = widgetText(ephemerisText(key), widgetFontSize, WidgetPalette::contentTertiary(), widgetMinimumScaleFactor, 1, 1);
    auto time = widgetText(riseSetTimeText(mjd, tomorrow), widgetFontSize, WidgetPalette::contentPrimary(),
                           widgetMinimumScaleFactor, 1, 1);
    auto row = hstack();
    row->add(icon);
    if (small) {
        auto texts = vstack();
        texts->add({title, time});
        texts->padding({2, 0, 0, 0});
        row->add(texts);
    } else {
        title->padding({0, -2, 0, 0});
        row->add({title, time});
    }
    auto outer = hstack(VerticalAlignment::top);
    outer->add(row);
    return outer;
}

WidgetViewPtr MoonlessHoursView(const std::string& interval, bool isTinted, const std::string& title) {
    auto icon = ImageWidgetView::create("moonlessIcon");
    icon->resizable();
    icon->desaturatedWhenAccented();
    icon->fixedFrame(18, 18);
    icon->padding({0, 8, 0, 0});
    auto t = widgetText(title, widgetFontSize, WidgetPalette::contentTertiary(), widgetMinimumScaleFactor, 1, 1);
    t->padding({0, 2, 0, 0});
    if (isTinted) t->accentable();
    auto i = widgetText(interval, widgetFontSize, WidgetPalette::contentPrimary(), widgetMinimumScaleFactor, 1, 1);
    auto row = hstack();
    row->add({icon, t, i});
    return row;
}

void addGCVisibility(StackView& into, const GalacticCenterWidgetData& d, WidgetFamily family, bool isTinted) {
    if (d.mjdVisibilityFrom != -4.0) {
        auto from = GCRiseSetTimeView(true, d.mjdVisibilityFrom, d.mjdTomorrowAt0, d.visibilityFromAngle, family, isTinted);
        from->padding({family == WidgetFamily::systemLarge ? 6.0 : 0.0, 0, 0, 0});
        into.add(from);
        into.add(GCRiseSetTimeView(false, d.mjdVisibilityTo, d.mjdTomorrowAt0, d.visibilityToAngle, family, isTinted));
    } else {
        into.add(widgetText(ephemerisText("body_always_invisible"), widgetFontSize, WidgetPalette::contentPrimary(),
                            widgetMinimumScaleFactor, 1));
    }
    if (family == WidgetFamily::systemLarge) {
        auto m = MoonlessHoursView(moonlessHoursText(d.moonlessHours), isTinted, ephemerisText("night_with_no_moon"));
        m->padding({2, 0, 0, 0});
        into.add(m);
    }
}

WidgetViewPtr GalacticCenterNotVisibleUntilView(platform::Date date, WidgetFamily family) {
    auto text = widgetText(notVisibleUntilText(date), widgetFontSize, WidgetPalette::contentTertiary(),
                           widgetMinimumScaleFactor, 4, 1);
    auto icon = ImageWidgetView::create("gcNotVisibleUntilIcon");
    if (family == WidgetFamily::systemSmall) {
        text->multilineCenter();
        auto v = vstack(HorizontalAlignment::center);
        v->add({platform::Spacer(), icon, text, platform::Spacer()});
        return v;
    }
    auto h = hstack();
    h->add({icon, text});
    return h;
}

WidgetViewPtr GalacticCenterInfoViewSmall(const GalacticCenterWidgetData& d, bool isTinted) {
    auto v = vstack();
    v->add(PostalAddressView(d.locationData));
    v->add(platform::Spacer());
    if (d.dateNextVisibility) {
        v->add(GalacticCenterNotVisibleUntilView(*d.dateNextVisibility, WidgetFamily::systemSmall));
        return v;
    }
    v->add(widgetText(ephemerisText("gc_visible"), 12, WidgetPalette::contentTertiary(), 0.75));
    auto rows = vstack();
    addGCVisibility(*rows, d, WidgetFamily::systemSmall, isTinted);
    rows->padding(6);
    auto panel = platform::ZStack({containerPanel(rows, isTinted)}, WidgetAlignment::leading());
    v->add(panel);
    return v;
}

// --- Plans -------------------------------------------------------------------------------------

WidgetViewPtr PlanView(const std::optional<std::string>& name, const std::string& dateString, const std::string& url,
                       bool isTinted) {
    auto bar = ShapeView::create(ShapeView::Kind::roundedRectangle, WidgetPalette::widgetYellowColor(), 2);
    bar->flexibleFrame(4, 4, 0, platform::kWidgetInfinity);
    if (isTinted) bar->accentable();
    auto texts = vstack();
    texts->add(widgetText(name.value_or("--"), 11, WidgetPalette::contentPrimary(), 9.0 / 11.0, 1));
    texts->add(widgetText(dateString, 11, WidgetPalette::contentTertiary(), 9.0 / 11.0, 1));
    auto row = hstack();
    row->add({bar, texts});
    row->flexibleFrame(kNaN, kNaN, kNaN, 34);
    row->link(url);
    row->background(isTinted ? Color::clearColor() : WidgetPalette::backgroundPrimary());
    widgetBackground(*row, WidgetPalette::widgetBackground());
    return row;
}

WidgetViewPtr PlansListView(const std::vector<PlanItem>& plans, std::size_t from, std::size_t to, bool isTinted) {
    platform::DateFormatter formatter;
    formatter.setDateStyle(platform::DateFormatter::Style::Short);
    formatter.setTimeStyle(platform::DateFormatter::Style::Short);
    auto column = vstack();
    for (std::size_t i = from; i < to && i < plans.size(); ++i) {
        const PlanItem& item = plans[i];
        formatter.setTimeZone(item.timeZone.value_or(platform::TimeZone::systemTimeZone()));
        std::string date = item.date ? formatter.stringFromDate(*item.date) : std::string("--");
        // A plan's time is in its own zone: named when this machine's zone would read it otherwise.
        if (item.date && item.timeZone)
            if (const std::string note = WidgetAstrolib::zoneNoteFor(*item.timeZone, *item.date); !note.empty()) date += " " + note;
        column->add(PlanView(item.name, date, planLink(item), isTinted));
    }
    column->flexibleFrame(0, platform::kWidgetInfinity, kNaN, kNaN, WidgetAlignment::topLeading());
    return column;
}

WidgetViewPtr themed(WidgetViewPtr view, ThemeStyleEnum theme) {
    if (theme == ThemeStyleEnum::themeLight) view->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Light);
    if (theme == ThemeStyleEnum::themeDark) view->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    return view;
}

}  // namespace

// --- Sun (public) --------------------------------------------------------------------------------

WidgetViewPtr SunInfoViewMedium(const SunLightWidgetData& data, WidgetFamily family, bool isTinted) {
    const bool large = family == WidgetFamily::systemLarge;
    auto v = vstack();
    if (!large) {
        auto address = PostalAddressView(data.locationData);
        address->padding({0, 0, 10, 0});
        v->add(address);
    }
    auto left = vstack(HorizontalAlignment::center);
    left->add(SunIconView(57, widget::EphemerisUtils::colorForSunElevation(data.sunElevation), isTinted));
    auto light = widgetText(data.lightType, 10, WidgetPalette::contentPrimary(), 0.8);
    light->multilineCenter();
    left->add(light);
    left->flexibleFrame(64, 64, kNaN, kNaN);
    auto right = vstack(HorizontalAlignment::leading, 8);
    right->add(riseSetBox(data.mjdRise, data.mjdSet, data.mjdTomorrowAt0, isTinted));
    auto golden = LightTypeView(ephemerisText("twilight_golden_hour"),
                                isTinted ? Color::white(1, 1.0) : WidgetPalette::goldenHourColor(), data.goldenHourInterval,
                                isTinted);
    golden->padding({large ? 6.0 : 0.0, 0, 0, 0});
    right->add(golden);
    right->add(LightTypeView(ephemerisText("twilight_blue_hour"),
                             isTinted ? Color::white(1, 0.6) : WidgetPalette::blueHourColor(), data.blueHourInterval, isTinted));
    if (large)
        right->add(LightTypeView(ephemerisText("twilight_astronomical"),
                                 isTinted ? Color::white(1, 0.2) : WidgetPalette::astronomicalTwilightColor(),
                                 data.astronomicalTwilightInterval, isTinted));
    right->add(platform::Spacer());
    right->padding({5, 0, 0, 0});
    auto columns = hstack(VerticalAlignment::top);
    columns->add({left, right});
    v->add(columns);
    return v;
}

WidgetViewPtr SunLightWidgetView(const SunLightWidgetData& data, const std::optional<MoonWidgetData>& moonData,
                                 const std::optional<GalacticCenterWidgetData>& gcData, WidgetFamily family, bool isTinted) {
    auto content = locationFaceOr(data.locationData, family, [&]() -> WidgetViewPtr {
        if (family == WidgetFamily::systemSmall) return SunInfoViewSmall(data, isTinted);
        if (family == WidgetFamily::systemMedium) return SunInfoViewMedium(data, family, isTinted);
        if (moonData && gcData) return SunInfoViewLarge(data, *moonData, *gcData, isTinted);
        return SunInfoViewMedium(data, family, isTinted);
    });
    return widgetFrame(content, isTinted, std::string("skyvela://sun"));
}

// --- Moon (public) -------------------------------------------------------------------------------

WidgetViewPtr MoonInfoViewMedium(const MoonWidgetData& moonData, const std::optional<GalacticCenterWidgetData>& gcData,
                                 WidgetFamily family, bool isTinted) {
    auto v = vstack();
    if (family != WidgetFamily::systemLarge) {
        auto address = PostalAddressView(moonData.locationData);
        address->padding({0, 0, 10, 0});
        v->add(address);
    }
    auto left = vstack(HorizontalAlignment::center);
    left->add(MoonIconView(moonData, 57, isTinted));
    auto phase = widgetText(moonData.moonPhaseString, 10, WidgetPalette::contentPrimary(), 0.8);
    phase->multilineCenter();
    left->add(phase);
    left->flexibleFrame(64, 64, kNaN, kNaN);
    auto right = vstack();
    right->add(riseSetBox(moonData.mjdRise, moonData.mjdSet, moonData.mjdTomorrowAt0, isTinted));
    if (gcData) right->add(GalacticCenterInfoView(*gcData, family, isTinted));
    right->padding({5, 0, 0, 0});
    auto columns = hstack(VerticalAlignment::top);
    columns->add({left, right});
    v->add(columns);
    return v;
}

WidgetViewPtr MoonWidgetView(const MoonWidgetData& data, const std::optional<GalacticCenterWidgetData>& gcData,
                             WidgetFamily family, bool isTinted) {
    auto content = locationFaceOr(data.locationData, family, [&]() -> WidgetViewPtr {
        if (family == WidgetFamily::systemSmall) return MoonInfoViewSmall(data, isTinted);
        return MoonInfoViewMedium(data, gcData, family, isTinted);
    });
    return widgetFrame(content, isTinted, std::string("skyvela://moon"));
}

platform::Path moonShadowPath(double w, double h, float p, bool isMoonWaning) {
    platform::Path path;
    if (!(p < 1.0f)) return path;
    const double r = std::min(w, h) / 2, cx = w / 2, cy = h / 2;
    const double f = isMoonWaning ? -1.0 : 1.0;
    path.moveTo({cx, cy + r});
    for (int d = 90; d <= 269; ++d) {
        const double a = d * M_PI / 180;
        const float full = static_cast<float>(std::fabs(2 * r * std::cos(a)));
        const float half = full * 0.5f;
        const float t = half - (1.0f - p) * full;
        path.lineTo({cx + f * std::min(half, t), cy + r * std::sin(a)});
    }
    for (int d = 270; d <= 449; ++d) {
        const double a = d * M_PI / 180;
        path.lineTo({cx + f * r * std::cos(a), cy + r * std::sin(a)});
    }
    return path;
}

float moonShadowBrightness(float e) {
    if (e > 4) return 1.0f;
    if (e < -4) return 0.0f;
    return (e - 4.0f) * 0.125f + 1.0f;
}

Color moonShadowColor(float e, bool isTinted) {
    if (isTinted) return Color::blackColor();
    const auto hsba = WidgetPalette::hsbaComponents(WidgetPalette::widgetLightBlueColor());
    return Color::hsb(hsba[0], hsba[1], hsba[2] * moonShadowBrightness(e), hsba[3]);
}

// --- Milky Way (public) ------------------------------------------------------------------------

WidgetViewPtr GalacticCenterInfoView(const GalacticCenterWidgetData& d, WidgetFamily family, bool isTinted) {
    if (family == WidgetFamily::systemSmall) return GalacticCenterInfoViewSmall(d, isTinted);
    auto v = vstack(HorizontalAlignment::leading, 8);
    if (d.dateNextVisibility) {
        v->add(GalacticCenterNotVisibleUntilView(*d.dateNextVisibility, family));
        return v;
    }
    auto rows = vstack(HorizontalAlignment::leading, 0);
    addGCVisibility(*rows, d, family, isTinted);
    v->add(platform::ZStack({rows}, WidgetAlignment::leading()));
    return v;
}

WidgetViewPtr GalacticCenterWidgetView(const GalacticCenterWidgetData& data, WidgetFamily family, bool isTinted) {
    auto content = locationFaceOr(data.locationData, family,
                                  [&]() -> WidgetViewPtr { return GalacticCenterInfoView(data, family, isTinted); });
    return widgetFrame(content, isTinted, std::nullopt);
}

std::string moonlessHoursText(float h) {
    if (!std::isfinite(h) || h < 0) h = 0;
    int hours = static_cast<int>(std::trunc(h));
    int minutes = static_cast<int>(std::round((h - static_cast<float>(hours)) * 60.0f));
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    const std::string hu = commonText("unit_abbr_hour"), mu = commonText("unit_abbr_minute");
    if (hours == 0 && minutes == 0) return "0" + hu;
    if (hours == 0) return std::to_string(minutes) + mu;
    if (minutes == 0) return std::to_string(hours) + hu;
    return std::to_string(hours) + hu + " " + std::to_string(minutes) + mu;
}

std::string notVisibleUntilText(platform::Date date) {
    platform::DateFormatter f;
    f.setDateStyle(platform::DateFormatter::Style::Short);
    f.setTimeStyle(platform::DateFormatter::Style::None);
    const std::string s = f.stringFromDate(date);
    f.setDateFormat("EEEE");
    const std::string w = f.stringFromDate(date);
    return texts::format(ephemerisText("gc_not_visible_until"), {w, s});
}

// --- Plans (public) ----------------------------------------------------------------------------

std::string planLink(const PlanItem& item) {
    if (item.objectId) return "skyvela://plan?id=" + *item.objectId;
    return "skyvela://plans";
}

WidgetViewPtr PlansWidgetView(const std::vector<PlanItem>& plans, WidgetFamily family, bool isTinted) {
    auto v = vstack();
    auto title = widgetText(commonText("appwidget_plans"), widgetFontSize, WidgetPalette::contentTertiary(), 1.0, 1);
    title->padding({0, 0, 24, 0});
    if (isTinted) title->accentable();
    v->add(title);
    if (plans.empty()) {
        v->add(platform::Spacer());
        v->add(widgetText(commonText("plan_no_scheduled"), 12, WidgetPalette::contentTertiary()));
    } else if (family == WidgetFamily::systemSmall) {
        v->add(PlansListView(plans, 0, 2, isTinted));
    } else {
        auto copy = plans;
        v->add(platform::GeometryReaderView::create([copy, isTinted](platform::Size size) -> WidgetViewPtr {
            auto left = PlansListView(copy, 0, 2, isTinted);
            left->fixedFrame(size.width * 0.5, kNaN);
            auto right = PlansListView(copy, 2, 4, isTinted);
            right->fixedFrame(size.width * 0.5, kNaN);
            auto columns = hstack(VerticalAlignment::top);
            columns->add({left, right});
            return columns;
        }));
    }
    return widgetFrame(v, isTinted, std::string("skyvela://plans"));
}

// --- Entry ---------------------------------------------------------------------------------------

WidgetViewPtr widgetEntryView(const std::string& kind, const WidgetEntry& entry, WidgetFamily family, bool isTinted) {
    WidgetViewPtr view;
    if ((kind == kSunWidgetKind || kind == kSkyvelaWidgetKind) && entry.sun)
        view = SunLightWidgetView(*entry.sun, entry.moon, entry.galacticCenter, family, isTinted);
    else if (kind == kMoonWidgetKind && entry.moon)
        view = MoonWidgetView(*entry.moon, entry.galacticCenter, family, isTinted);
    else if (kind == kGalacticCenterWidgetKind && entry.galacticCenter)
        view = GalacticCenterWidgetView(*entry.galacticCenter, family, isTinted);
    else if (kind == kPlansWidgetKind)
        view = PlansWidgetView(entry.plans.value_or(std::vector<PlanItem>{}), family, isTinted);
    else
        view = widgetFrame(platform::VStack({}), isTinted, std::nullopt);
    return themed(view, entry.theme);
}

}  // namespace skyvela
