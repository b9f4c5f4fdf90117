#pragma once
// What the text-field value popovers share: their boxes with units, the rule that lets a field end
// editing, and reading and writing the numbers.
#include <memory>
#include <string>

#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

struct InputFields {
    // A 42-point box at `frame` with 17-point type, the units text and a decimal keyboard.
    static std::shared_ptr<KTTextFieldWithUnits> makeField(const platform::Rect& frame, const std::string& units);
    // Empty text may end editing; other text only when it reads as a number.
    static bool textMayEndEditing(const std::string& text);
    // The field's number; empty or unreadable text counts as 0, a number beyond a double as infinite.
    static double number(const KTTextFieldWithUnits* field);
};

}  // namespace skyvela
