#include "platform/foundation/NumberFormatter.h"

#include <charconv>
#include <cmath>

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include "platform/foundation/IcuSupport.h"

namespace platform {
namespace {

using icu_support::toUnicode;
using icu_support::toUtf8;

icu::DecimalFormat::ERoundingMode toIcu(NumberFormatter::RoundingMode m) {
    using R = NumberFormatter::RoundingMode;
    switch (m) {
        case R::Ceiling: return icu::DecimalFormat::kRoundCeiling;
        case R::Floor: return icu::DecimalFormat::kRoundFloor;
        case R::Down: return icu::DecimalFormat::kRoundDown;
        case R::Up: return icu::DecimalFormat::kRoundUp;
        case R::HalfEven: return icu::DecimalFormat::kRoundHalfEven;
        case R::HalfDown: return icu::DecimalFormat::kRoundHalfDown;
        case R::HalfUp: return icu::DecimalFormat::kRoundHalfUp;
    }
    return icu::DecimalFormat::kRoundHalfEven;
}

NumberFormatter::RoundingMode fromIcu(icu::DecimalFormat::ERoundingMode m) {
    using R = NumberFormatter::RoundingMode;
    switch (m) {
        case icu::DecimalFormat::kRoundCeiling: return R::Ceiling;
        case icu::DecimalFormat::kRoundFloor: return R::Floor;
        case icu::DecimalFormat::kRoundDown: return R::Down;
        case icu::DecimalFormat::kRoundUp: return R::Up;
        case icu::DecimalFormat::kRoundHalfDown: return R::HalfDown;
        case icu::DecimalFormat::kRoundHalfUp: return R::HalfUp;
        default: return R::HalfEven;
    }
}

int32_t clampDigits(long n) { return static_cast<int32_t>(std::clamp(n, 0L, 340L)); }

}  // namespace

NumberFormatter::NumberFormatter() : locale_(Locale::currentLocale()) {}

NumberFormatter::NumberFormatter(const NumberFormatter& other)
    : style_(other.style_), locale_(other.locale_), steps_(other.steps_) {}

NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    if (this != &other) {
        NumberFormatter copy(other);
        *this = std::move(copy);
    }
    return *this;
}

NumberFormatter::NumberFormatter(NumberFormatter&&) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&&) noexcept = default;
NumberFormatter::~NumberFormatter() = default;

std::string NumberFormatter::urlNumberString(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

void NumberFormatter::setNumberStyle(Style style) {
    style_ = style;
    steps_.clear();
    fmt_.reset();
}

void NumberFormatter::setLocale(const Locale& locale) {
    locale_ = locale;
    fmt_.reset();
}

void NumberFormatter::apply(std::function<void(icu::DecimalFormat&)> step) {
    if (fmt_) step(*fmt_);
    steps_.push_back(std::move(step));
}

icu::DecimalFormat& NumberFormatter::icuFormat() const {
    if (fmt_) return *fmt_;
    const icu::Locale loc(locale_.localeIdentifier().c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> base(
        icu::NumberFormat::createInstance(loc, style_ == Style::Percent ? UNUM_PERCENT : UNUM_DECIMAL, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(base.get());
    if (U_FAILURE(status) || !decimal) {
        status = U_ZERO_ERROR;
        fmt_ = std::make_unique<icu::DecimalFormat>(icu::UnicodeString(u"#,##0.###"),
                                                    new icu::DecimalFormatSymbols(icu::Locale::getRoot(), status),
                                                    status);
    } else {
        base.release();
        fmt_.reset(decimal);
    }
    if (style_ == Style::None) {
        fmt_->setMaximumFractionDigits(0);
        fmt_->setGroupingUsed(false);
    }
    fmt_->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
    for (const auto& step : steps_) step(*fmt_);
    return *fmt_;
}

long NumberFormatter::minimumIntegerDigits() const { return icuFormat().getMinimumIntegerDigits(); }
long NumberFormatter::maximumIntegerDigits() const { return icuFormat().getMaximumIntegerDigits(); }
long NumberFormatter::minimumFractionDigits() const { return icuFormat().getMinimumFractionDigits(); }
long NumberFormatter::maximumFractionDigits() const { return icuFormat().getMaximumFractionDigits(); }

void NumberFormatter::setMinimumIntegerDigits(long n) {
    apply([v = clampDigits(n)](icu::DecimalFormat& f) { f.setMinimumIntegerDigits(v); });
}
void NumberFormatter::setMaximumIntegerDigits(long n) {
    apply([v = clampDigits(n)](icu::DecimalFormat& f) { f.setMaximumIntegerDigits(v); });
}
void NumberFormatter::setMinimumFractionDigits(long n) {
    apply([v = clampDigits(n)](icu::DecimalFormat& f) { f.setMinimumFractionDigits(v); });
}
void NumberFormatter::setMaximumFractionDigits(long n) {
    apply([v = clampDigits(n)](icu::DecimalFormat& f) { f.setMaximumFractionDigits(v); });
}

NumberFormatter::RoundingMode NumberFormatter::roundingMode() const { return fromIcu(icuFormat().getRoundingMode()); }
void NumberFormatter::setRoundingMode(RoundingMode mode) {
    apply([m = toIcu(mode)](icu::DecimalFormat& f) { f.setRoundingMode(m); });
}

double NumberFormatter::roundingIncrement() const { return icuFormat().getRoundingIncrement(); }
void NumberFormatter::setRoundingIncrement(double increment) {
    const double v = std::isfinite(increment) && increment > 0 ? increment : 0.0;
    apply([v](icu::DecimalFormat& f) { f.setRoundingIncrement(v); });
}

bool NumberFormatter::usesGroupingSeparator() const { return icuFormat().isGroupingUsed(); }
void NumberFormatter::setUsesGroupingSeparator(bool uses) {
    apply([uses](icu::DecimalFormat& f) { f.setGroupingUsed(uses); });
}

std::string NumberFormatter::decimalSeparator() const {
    return toUtf8(icuFormat().getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
}
std::string NumberFormatter::groupingSeparator() const {
    return toUtf8(
        icuFormat().getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
}

std::string NumberFormatter::stringFromNumber(double value) const {
    icu::UnicodeString out;
    icuFormat().format(value, out);
    return toUtf8(out);
}

std::string NumberFormatter::integerText(std::int64_t value) const {
    icu::UnicodeString out;
    icuFormat().format(static_cast<int64_t>(value), out);
    return toUtf8(out);
}

std::optional<double> NumberFormatter::numberFromString(const std::string& text) const {
    const icu::UnicodeString u = toUnicode(text);
    if (u.isEmpty()) return std::nullopt;
    icu::Formattable result;
    icu::ParsePosition pos(0);
    icuFormat().parse(u, result, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != u.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double v = result.getDouble(status);
    if (U_FAILURE(status)) return std::nullopt;
    return v;
}

}  // namespace platform
