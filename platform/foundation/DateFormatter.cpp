#include "platform/foundation/DateFormatter.h"

#include <map>
#include <mutex>

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include "platform/foundation/IcuSupport.h"

namespace platform {
namespace {

using icu_support::toUnicode;
using icu_support::toUtf8;

icu::DateFormat::EStyle toIcuStyle(DateFormatter::Style s) {
    switch (s) {
        case DateFormatter::Style::Short: return icu::DateFormat::kShort;
        case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
        case DateFormatter::Style::Long: return icu::DateFormat::kLong;
        case DateFormatter::Style::Full: return icu::DateFormat::kFull;
        case DateFormatter::Style::None: break;
    }
    return icu::DateFormat::kNone;
}

// Pattern generators are costly to build: one per locale, made on first use and shared by all
// threads under a lock (ICU's generator is not safe for concurrent use).
class PatternGenerators {
public:
    std::string bestPattern(const std::string& templ, const Locale& locale) {
        std::lock_guard lock(mutex_);
        auto& gen = generators_[locale.localeIdentifier()];
        UErrorCode status = U_ZERO_ERROR;
        if (!gen) {
            gen.reset(icu::DateTimePatternGenerator::createInstance(
                icu::Locale(locale.localeIdentifier().c_str()), status));
            if (U_FAILURE(status)) {
                gen.reset();
                return {};
            }
        }
        const icu::UnicodeString pattern = gen->getBestPattern(toUnicode(templ), status);
        return U_FAILURE(status) ? std::string() : toUtf8(pattern);
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>> generators_;
};

PatternGenerators& patternGenerators() {
    static PatternGenerators* instance = new PatternGenerators;
    return *instance;
}

// The literal text that ends a pattern ("'Z'" gives "Z", "HH:mm 'Uhr'" gives " Uhr"): ICU accepts a
// text that stops before it, which strict reading must not.
icu::UnicodeString trailingLiteral(const icu::UnicodeString& pattern) {
    icu::UnicodeString literal;
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            if (i + 1 < pattern.length() && pattern.charAt(i + 1) == u'\'') {
                literal.append(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            literal.remove();  // a field: only what follows the last field counts
        } else {
            literal.append(c);
        }
    }
    return literal;
}

std::vector<std::string> toVector(const icu::UnicodeString* list, int32_t count, int32_t first) {
    std::vector<std::string> out;
    for (int32_t i = first; list && i < count; ++i) out.push_back(toUtf8(list[i]));
    return out;
}

}  // namespace

DateFormatter::DateFormatter() : locale_(Locale::currentLocale()), zone_(TimeZone::defaultTimeZone()) {}

DateFormatter::DateFormatter(const DateFormatter& other)
    : dateStyle_(other.dateStyle_),
      timeStyle_(other.timeStyle_),
      pattern_(other.pattern_),
      fixedPattern_(other.fixedPattern_),
      locale_(other.locale_),
      zone_(other.zone_),
      lenient_(other.lenient_),
      amSymbol_(other.amSymbol_),
      pmSymbol_(other.pmSymbol_) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        DateFormatter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

std::string DateFormatter::dateFormatFromTemplate(const std::string& templ, const Locale& locale) {
    if (templ.empty()) return {};
    return patternGenerators().bestPattern(templ, locale);
}

void DateFormatter::invalidate() { fmt_.reset(); }

void DateFormatter::setDateStyle(Style style) {
    dateStyle_ = style;
    fixedPattern_ = false;
    invalidate();
}

void DateFormatter::setTimeStyle(Style style) {
    timeStyle_ = style;
    fixedPattern_ = false;
    invalidate();
}

std::string DateFormatter::dateFormat() const {
    if (fixedPattern_) return pattern_;
    icu::UnicodeString pattern;
    icuFormat().toPattern(pattern);
    return toUtf8(pattern);
}

void DateFormatter::setDateFormat(const std::string& pattern) {
    pattern_ = pattern;
    fixedPattern_ = true;
    invalidate();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const std::string& templ) {
    setDateFormat(dateFormatFromTemplate(templ, locale_));
}

void DateFormatter::setLocale(const Locale& locale) {
    locale_ = locale;
    invalidate();
}

void DateFormatter::setTimeZone(const TimeZone& zone) {
    zone_ = zone;
    if (fmt_) fmt_->setTimeZone(zone.icuTimeZone());
}

void DateFormatter::setLenient(bool lenient) {
    lenient_ = lenient;
    invalidate();
}

void DateFormatter::setAMSymbol(const std::string& symbol) {
    amSymbol_ = symbol;
    invalidate();
}

void DateFormatter::setPMSymbol(const std::string& symbol) {
    pmSymbol_ = symbol;
    invalidate();
}

icu::SimpleDateFormat& DateFormatter::icuFormat() const {
    if (fmt_) return *fmt_;
    const icu::Locale loc(locale_.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::SimpleDateFormat> fmt;
    if (!fixedPattern_ && (dateStyle_ != Style::None || timeStyle_ != Style::None)) {
        std::unique_ptr<icu::DateFormat> styled(
            icu::DateFormat::createDateTimeInstance(toIcuStyle(dateStyle_), toIcuStyle(timeStyle_), loc));
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get())) {
            styled.release();
            fmt.reset(simple);
        }
    }
    if (!fmt) {
        fmt = std::make_unique<icu::SimpleDateFormat>(toUnicode(fixedPattern_ ? pattern_ : std::string()), loc, status);
        if (U_FAILURE(status)) {
            // A pattern ICU refuses (an unquoted letter that is no field) formats as empty text.
            status = U_ZERO_ERROR;
            fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), loc, status);
        }
    }
    status = U_ZERO_ERROR;
    // Always the Gregorian calendar, whatever calendar the locale prefers.
    fmt->adoptCalendar(new icu::GregorianCalendar(zone_.icuTimeZone().clone(), loc, status));
    fmt->setLenient(lenient_);
    if (!lenient_) {
        // Strict reading: every literal of the pattern must be there, in full.
        for (const UDateFormatBooleanAttribute attr :
             {UDAT_PARSE_ALLOW_WHITESPACE, UDAT_PARSE_ALLOW_NUMERIC, UDAT_PARSE_PARTIAL_LITERAL_MATCH,
              UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH}) {
            status = U_ZERO_ERROR;
            fmt->setBooleanAttribute(attr, false, status);
        }
    }
    if (amSymbol_ || pmSymbol_) {
        icu::DateFormatSymbols symbols(*fmt->getDateFormatSymbols());
        int32_t count = 0;
        const icu::UnicodeString* current = symbols.getAmPmStrings(count);
        icu::UnicodeString ampm[2] = {count > 0 ? current[0] : icu::UnicodeString(),
                                      count > 1 ? current[1] : icu::UnicodeString()};
        if (amSymbol_) ampm[0] = toUnicode(*amSymbol_);
        if (pmSymbol_) ampm[1] = toUnicode(*pmSymbol_);
        symbols.setAmPmStrings(ampm, 2);
        fmt->setDateFormatSymbols(symbols);
    }
    fmt_ = std::move(fmt);
    return *fmt_;
}

std::string DateFormatter::stringFromDate(Date date) const {
    icu::UnicodeString out;
    icuFormat().format(icu_support::toUDate(date), out);
    return toUtf8(out);
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    const icu::UnicodeString u = toUnicode(text);
    if (u.isEmpty()) return std::nullopt;
    icu::ParsePosition pos(0);
    const UDate d = icuFormat().parse(u, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
    if (!lenient_) {
        icu::UnicodeString pattern;
        icuFormat().toPattern(pattern);
        if (!u.endsWith(trailingLiteral(pattern))) return std::nullopt;
    }
    return icu_support::fromUDate(d);
}

std::string DateFormatter::amSymbol() const {
    int32_t count = 0;
    const icu::UnicodeString* s = icuFormat().getDateFormatSymbols()->getAmPmStrings(count);
    return count > 0 ? toUtf8(s[0]) : std::string();
}

std::string DateFormatter::pmSymbol() const {
    int32_t count = 0;
    const icu::UnicodeString* s = icuFormat().getDateFormatSymbols()->getAmPmStrings(count);
    return count > 1 ? toUtf8(s[1]) : std::string();
}

namespace {
using Ctx = icu::DateFormatSymbols::DtContextType;
using Width = icu::DateFormatSymbols::DtWidthType;

std::vector<std::string> weekdays(const icu::DateFormatSymbols& s, Ctx ctx, Width width) {
    int32_t count = 0;
    const icu::UnicodeString* list = s.getWeekdays(count, ctx, width);
    return toVector(list, count, 1);  // ICU leaves index 0 empty; Sunday is index 1
}

std::vector<std::string> months(const icu::DateFormatSymbols& s, Ctx ctx, Width width) {
    int32_t count = 0;
    const icu::UnicodeString* list = s.getMonths(count, ctx, width);
    return toVector(list, count, 0);
}
}  // namespace

#define SKYVELA_SYMBOLS(name, fn, ctx, width)                                                   \
    std::vector<std::string> DateFormatter::name() const {                                       \
        return fn(*icuFormat().getDateFormatSymbols(), icu::DateFormatSymbols::ctx,             \
                  icu::DateFormatSymbols::width);                                                \
    }
SKYVELA_SYMBOLS(weekdaySymbols, weekdays, FORMAT, WIDE)
SKYVELA_SYMBOLS(shortWeekdaySymbols, weekdays, FORMAT, ABBREVIATED)
SKYVELA_SYMBOLS(veryShortWeekdaySymbols, weekdays, FORMAT, NARROW)
SKYVELA_SYMBOLS(standaloneWeekdaySymbols, weekdays, STANDALONE, WIDE)
SKYVELA_SYMBOLS(shortStandaloneWeekdaySymbols, weekdays, STANDALONE, ABBREVIATED)
SKYVELA_SYMBOLS(veryShortStandaloneWeekdaySymbols, weekdays, STANDALONE, NARROW)
SKYVELA_SYMBOLS(monthSymbols, months, FORMAT, WIDE)
SKYVELA_SYMBOLS(shortMonthSymbols, months, FORMAT, ABBREVIATED)
SKYVELA_SYMBOLS(standaloneMonthSymbols, months, STANDALONE, WIDE)
SKYVELA_SYMBOLS(shortStandaloneMonthSymbols, months, STANDALONE, ABBREVIATED)
#undef SKYVELA_SYMBOLS

}  // namespace platform
