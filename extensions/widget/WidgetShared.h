#pragma once
// What every widget shares: the text sizes, the placeholder place and its model, the place line,
// the rise and set rows, the two faces that replace a widget's content when no place can be had,
// and the rule for a widget's outermost background.
#include <optional>
#include <string>
#include <vector>

#include "extensions/widget/WidgetAstrolib.h"
#include "extensions/widget/WidgetData.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/widgets/WidgetView.h"

namespace skyvela {

inline constexpr double widgetSmallFontSize = 10.0;
inline constexpr double widgetFontSize = 12.0;
inline constexpr double widgetMinimumScaleFactor = widgetSmallFontSize / widgetFontSize;

// The placeholder place: Zermatt, in Europe/Zurich.
platform::LocationCoordinate2D placeholderLocation();
const char* placeholderPlaceName();
const char* placeholderTimeZoneName();
// A new model set to the placeholder place and its zone.
WidgetAstrolib makePlaceholderAstrolib();

// Localized texts of the widgets' tables (a missing entry shows its key).
std::string commonText(const std::string& key);
std::string ephemerisText(const std::string& key);

// A text as the widget views write them.
std::shared_ptr<platform::TextWidgetView> widgetText(const std::string& text, double size, const platform::Color& color,
                                               double minimumScale = 1.0, int lineLimit = 0, double priority = 0);

// The views of this file. `family` is the widget's.
// The place's name, the location glyph for the device's place, and the zone's short name when
// the times would read otherwise on this machine ("Zermatt · CET").
platform::WidgetViewPtr PostalAddressView(const LocationWidgetData& location);
// The rise and set rows of one day, to be put into the caller's stack.
std::vector<platform::WidgetViewPtr> RiseSetView(double mjdRise, double mjdSet, double mjdTomorrowAt0);
platform::WidgetViewPtr BodyRiseSetTimeView(bool isRise, double mjd, double mjdTomorrowAt0);
// The time text of an MJD and " (+1)" when it lies after the start of tomorrow.
std::string riseSetTimeText(double mjd, double mjdTomorrowAt0);
platform::WidgetViewPtr LocationServicesDisabledView(platform::WidgetFamily family);
platform::WidgetViewPtr LocationTimeOutView(platform::WidgetFamily family);
// The container background of this platform version is clear: the colour is not drawn.
platform::WidgetView& widgetBackground(platform::WidgetView& view, const platform::Color& color);

// Which face a place-based widget shows: 0 its content, 1 location denied, 2 time-out.
int locationFaceFor(const LocationWidgetData& data);
// The content, or the denied or time-out face in its place.
platform::WidgetViewPtr locationFaceOr(const LocationWidgetData& data, platform::WidgetFamily family,
                                       const std::function<platform::WidgetViewPtr()>& content);
// The outer frame every widget face gets: fills the widget, content top-left, default padding,
// the primary background unless tinted, the container background rule and the tap link.
platform::WidgetViewPtr widgetFrame(platform::WidgetViewPtr content, bool isTinted, const std::optional<std::string>& url);

}  // namespace skyvela
