#include "core/geo/Formatters.h"

#include <mutex>

#include "core/astro/CachedCalendar.h"

namespace skyvela {

using platform::DateFormatter;

Formatters& Formatters::sharedInstance() {
    static Formatters* instance = nullptr;
    static std::once_flag once;
    std::call_once(once, [] { instance = new Formatters(); });
    return *instance;
}

Formatters::Formatters() {
    const auto locale = platform::Locale::currentLocale();
    shortTimeFormatter_.setLocale(locale);
    shortTimeFormatter_.setDateStyle(DateFormatter::Style::None);
    shortTimeFormatter_.setTimeStyle(DateFormatter::Style::Short);

    shortDateFormatter_.setLocale(locale);
    shortDateFormatter_.setDateStyle(DateFormatter::Style::Short);
    shortDateFormatter_.setTimeStyle(DateFormatter::Style::None);
    const std::string pattern = shortDateFormatter_.dateFormat();
    if (pattern == "dd/MM/y") shortDateFormatter_.setDateFormat("dd/MM/yy");
    else if (pattern == "MM/dd/y") shortDateFormatter_.setDateFormat("MM/dd/yy");

    shortDateTimeFormatter_.setDateStyle(DateFormatter::Style::Short);
    shortDateTimeFormatter_.setTimeStyle(DateFormatter::Style::Short);
}

void Formatters::setTimeZone(const platform::TimeZone& zone) {
    platform::TimeZone::setDefaultTimeZone(zone);
    CachedCalendar::setTimeZone(zone);
    shortTimeFormatter_.setTimeZone(zone);
    shortDateFormatter_.setTimeZone(zone);
    shortDateTimeFormatter_.setTimeZone(zone);
}

DateFormatter Formatters::RFC3339DateFormatter() {
    DateFormatter f;
    f.setLocale(platform::Locale("en_US_POSIX"));
    f.setDateFormat("yyyy'-'MM'-'dd'T'HH':'mm':'ss'Z'");
    f.setTimeZone(platform::TimeZone::gmt());
    return f;
}

DateFormatter Formatters::RFC3339DateFormatterWithSpecificTimeZone() {
    DateFormatter f;
    f.setLocale(platform::Locale("en_US_POSIX"));
    f.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZZZZZ");
    f.setTimeZone(platform::TimeZone::gmt());
    return f;
}

platform::NumberFormatter Formatters::enUSPosixNumberFormatter() {
    platform::NumberFormatter f;
    f.setLocale(platform::Locale("en_US_POSIX"));
    f.setMinimumIntegerDigits(1);
    f.setMaximumFractionDigits(20);
    f.setUsesGroupingSeparator(false);
    return f;
}

DateFormatter Formatters::dateFormatterWithMediumMonthAndNoYear() {
    DateFormatter f;
    f.setDateFormat(DateFormatter::dateFormatFromTemplate("dMMM", platform::Locale::currentLocale()));
    return f;
}

DateFormatter Formatters::dateTimeFormatterWithMediumMonthAndNoYear() {
    const auto locale = platform::Locale::currentLocale();
    const bool twelveHour = DateFormatter::dateFormatFromTemplate("j", locale).find('a') != std::string::npos;
    DateFormatter f;
    f.setDateFormat(DateFormatter::dateFormatFromTemplate(twelveHour ? "dMMMhmm" : "dMMMHmm", locale));
    return f;
}

}  // namespace skyvela
