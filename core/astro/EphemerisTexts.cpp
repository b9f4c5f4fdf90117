#include "core/astro/EphemerisTexts.h"

#include <optional>

#include "core/astro/CachedCalendar.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"

namespace skyvela::texts {

std::string localized(const char* table, const std::string& key) { return platform::localizedString(key, table); }

std::string format(const std::string& fmt, std::initializer_list<platform::FormatArgument> args) {
    return platform::StringFormatter::format(fmt, args).value_or(fmt);
}

namespace {

struct ThreadFormatter {
    std::string zoneName;
    std::string localeIdentifier;
    std::optional<platform::DateFormatter> formatter;
};

}  // namespace

const platform::DateFormatter& timeFormatter(bool withSeconds) {
    thread_local ThreadFormatter shortTime;
    thread_local ThreadFormatter mediumTime;
    ThreadFormatter& slot = withSeconds ? mediumTime : shortTime;
    const platform::TimeZone zone = CachedCalendar::timeZone();
    const platform::Locale locale = platform::Locale::currentLocale();
    if (!slot.formatter || slot.zoneName != zone.name() || slot.localeIdentifier != locale.localeIdentifier()) {
        platform::DateFormatter f;
        f.setLocale(locale);
        f.setTimeZone(zone);
        f.setDateStyle(platform::DateFormatter::Style::None);
        f.setTimeStyle(withSeconds ? platform::DateFormatter::Style::Medium : platform::DateFormatter::Style::Short);
        slot.formatter = std::move(f);
        slot.zoneName = zone.name();
        slot.localeIdentifier = locale.localeIdentifier();
    }
    return *slot.formatter;
}

}  // namespace skyvela::texts
