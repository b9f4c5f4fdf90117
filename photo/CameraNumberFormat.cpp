#include "photo/CameraNumberFormat.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <cmath>

namespace skyvela {

std::string formatCameraNumber(double value, const CameraNumberStyle& style) {
    using namespace icu::number;
    if (value == 0.0) value = 0.0;  // no "-0"
    const auto formatter = NumberFormatter::withLocale(icu::Locale::getDefault())
                               .precision(Precision::minMaxFraction(style.minFractionDigits, style.maxFractionDigits))
                               .roundingMode(style.halfEven ? UNUM_ROUND_HALFEVEN : UNUM_ROUND_HALFUP)
                               .integerWidth(IntegerWidth::zeroFillTo(style.minIntegerDigits))
                               .grouping(style.grouping ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    std::string out;
    if (U_FAILURE(status)) return out;
    text.toUTF8String(out);
    return out;
}

}  // namespace skyvela
