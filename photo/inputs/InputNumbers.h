#pragma once
// Numbers as the value popovers read and write them: the user's locale, decimal style, no
// grouping separators, rounding half up.
#include <optional>
#include <string>

namespace skyvela {

struct InputNumbers {
    // The text read as a number in the user's locale; none for empty or unreadable text.
    static std::optional<double> parse(const std::string& text);
    // True for a number the popovers' single-precision values can hold: finite as a float
    // ("1e39" and a 45-digit number are not).
    static bool fitsFloat(double value);
    // At most `fractionDigits` fraction digits (at least `minimumFractionDigits`), half up, no grouping.
    static std::string format(double value, int fractionDigits, int minimumFractionDigits = 0);
};

}  // namespace skyvela
