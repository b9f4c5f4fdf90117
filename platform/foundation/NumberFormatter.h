#pragma once
// Turns numbers into text and back in a locale's notation: decimal or percent style, integer and
// fraction digits, rounding mode (half up, half even, ...) and rounding increment, grouping.
//
// As on the phone platform, setNumberStyle() resets the digit and grouping settings to the style's
// own; settings made afterwards apply on top, in the order they were made, and survive a change of
// locale. A NumberFormatter is not thread-safe: one thread at a time. Shared instances belong to
// the main thread; other threads work on a copy (copying makes an independent formatter).
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/Locale.h"

U_NAMESPACE_BEGIN
class DecimalFormat;
U_NAMESPACE_END

namespace platform {

class NumberFormatter {
public:
    // None: whole numbers without grouping ("1235"); Decimal: the locale's decimal pattern, at
    // most 3 fraction digits, grouping on; Percent: the value times 100 with a percent sign.
    enum class Style { None, Decimal, Percent };
    enum class RoundingMode { Ceiling, Floor, Down, Up, HalfEven, HalfDown, HalfUp };

    // Style None, the current locale.
    NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;
    ~NumberFormatter();

    // The shortest text that reads back as the same double, with "." as decimal mark, no grouping
    // and no exponent ("0.1", "-12.5", "48.8566"): for URLs and machine formats, whatever the
    // locale. Not-a-number and infinities give "nan", "inf", "-inf".
    static std::string urlNumberString(double value);

    Style numberStyle() const { return style_; }
    void setNumberStyle(Style style);
    const Locale& locale() const { return locale_; }
    void setLocale(const Locale& locale);

    long minimumIntegerDigits() const;
    void setMinimumIntegerDigits(long n);
    long maximumIntegerDigits() const;
    void setMaximumIntegerDigits(long n);
    // Setting a minimum above the maximum raises the maximum, and the other way round.
    long minimumFractionDigits() const;
    void setMinimumFractionDigits(long n);
    long maximumFractionDigits() const;
    void setMaximumFractionDigits(long n);
    RoundingMode roundingMode() const;
    void setRoundingMode(RoundingMode mode);
    // 0 means none. An increment finer than the maximum fraction digits has no effect.
    double roundingIncrement() const;
    void setRoundingIncrement(double increment);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;

    std::string stringFromNumber(double value) const;
    std::string stringFromNumber(float value) const { return stringFromNumber(static_cast<double>(value)); }
    // Integers of any width, exactly.
    template <std::integral T>
    std::string stringFromNumber(T value) const {
        return integerText(static_cast<std::int64_t>(value));
    }
    // The whole text must be a number in this formatter's notation; none otherwise.
    std::optional<double> numberFromString(const std::string& text) const;

private:
    std::string integerText(std::int64_t value) const;
    icu::DecimalFormat& icuFormat() const;
    void apply(std::function<void(icu::DecimalFormat&)> step);

    Style style_ = Style::None;
    Locale locale_;
    std::vector<std::function<void(icu::DecimalFormat&)>> steps_;
    mutable std::unique_ptr<icu::DecimalFormat> fmt_;
};

}  // namespace platform
