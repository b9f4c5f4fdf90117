#include "ui/LocaleMisc.h"

#include "platform/foundation/DateFormatter.h"

namespace skyvela {

bool LocaleMisc::timeIs24HourFormat(const platform::Locale& locale) {
    platform::DateFormatter formatter;
    formatter.setLocale(locale);
    formatter.setDateStyle(platform::DateFormatter::Style::None);
    formatter.setTimeStyle(platform::DateFormatter::Style::Short);
    const std::string text = formatter.stringFromDate(platform::Date::now());
    const std::string am = formatter.amSymbol(), pm = formatter.pmSymbol();
    const bool hasAm = !am.empty() && text.find(am) != std::string::npos;
    const bool hasPm = !pm.empty() && text.find(pm) != std::string::npos;
    return !hasAm && !hasPm;
}

}  // namespace skyvela
