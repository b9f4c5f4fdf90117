#include "calculators/inputs/InputFields.h"

#include <cmath>

#include "photo/inputs/InputNumbers.h"
#include "platform/foundation/NumberFormatter.h"

namespace skyvela {

std::shared_ptr<KTTextFieldWithUnits> InputFields::makeField(const platform::Rect& frame, const std::string& units) {
    auto field = KTTextFieldWithUnits::create(frame);
    field->setFontSize(17);
    field->units()->setText(units);
    field->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    return field;
}

bool InputFields::textMayEndEditing(const std::string& text) {
    return text.empty() || InputNumbers::parse(text).has_value();
}

double InputFields::number(const KTTextFieldWithUnits* field) {
    if (!field) return 0;
    const std::string& text = field->valueField()->text();
    if (auto v = InputNumbers::parse(text)) return *v;
    // A number too large for a double is no 0: it stays infinite, out of every popover's range.
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    if (auto v = f.numberFromString(text); v && std::isinf(*v)) return *v;
    return 0;
}

}  // namespace skyvela
