#pragma once
// Turns dates into text and back, by locale styles (short, medium, long, full), by a fixed
// pattern ("yyyy-MM-dd'T'HH:mm:ssZZZZZ", Unicode date-field symbols) or by a template whose
// pattern the locale chooses ("dMMM" gives "MMM d" in en_US and "d MMM" in en_GB).
//
// Settings made after creation (style, pattern, locale, zone) apply to the next use, as on the
// phone platform: a style chosen after a pattern replaces it, and the other way round.
// A DateFormatter is not thread-safe: one thread at a time. Shared instances belong to the main
// thread; other threads work on a copy (copying makes an independent formatter).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace platform {

class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    // No styles, empty pattern, the current locale and the default time zone at creation.
    DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    // The locale's pattern for a template of field symbols ("dMMM", "j", "dMMMhmm"); empty when the
    // template holds no field.
    static std::string dateFormatFromTemplate(const std::string& templ, const Locale& locale);

    Style dateStyle() const { return dateStyle_; }
    Style timeStyle() const { return timeStyle_; }
    void setDateStyle(Style style);
    void setTimeStyle(Style style);
    // The pattern in use: the fixed one, or the one the locale gives for the styles.
    std::string dateFormat() const;
    void setDateFormat(const std::string& pattern);
    // setDateFormat(dateFormatFromTemplate(templ, locale())).
    void setLocalizedDateFormatFromTemplate(const std::string& templ);

    const Locale& locale() const { return locale_; }
    void setLocale(const Locale& locale);
    const TimeZone& timeZone() const { return zone_; }
    void setTimeZone(const TimeZone& zone);
    // Lenient parsing accepts loose text (missing separators, out-of-range fields); off by default.
    bool isLenient() const { return lenient_; }
    void setLenient(bool lenient);

    std::string stringFromDate(Date date) const;
    // The whole text must match; none otherwise.
    std::optional<Date> dateFromString(const std::string& text) const;

    std::string amSymbol() const;
    std::string pmSymbol() const;
    void setAMSymbol(const std::string& symbol);
    void setPMSymbol(const std::string& symbol);
    // Names in calendar order, Sunday first and January first.
    std::vector<std::string> weekdaySymbols() const;
    std::vector<std::string> shortWeekdaySymbols() const;
    std::vector<std::string> veryShortWeekdaySymbols() const;
    std::vector<std::string> standaloneWeekdaySymbols() const;
    std::vector<std::string> shortStandaloneWeekdaySymbols() const;
    std::vector<std::string> veryShortStandaloneWeekdaySymbols() const;
    std::vector<std::string> monthSymbols() const;
    std::vector<std::string> shortMonthSymbols() const;
    std::vector<std::string> standaloneMonthSymbols() const;
    std::vector<std::string> shortStandaloneMonthSymbols() const;

private:
    icu::SimpleDateFormat& icuFormat() const;
    void invalidate();

    Style dateStyle_ = Style::None;
    Style timeStyle_ = Style::None;
    std::string pattern_;
    bool fixedPattern_ = false;
    Locale locale_;
    TimeZone zone_;
    bool lenient_ = false;
    std::optional<std::string> amSymbol_;
    std::optional<std::string> pmSymbol_;
    mutable std::unique_ptr<icu::SimpleDateFormat> fmt_;
};

}  // namespace platform
