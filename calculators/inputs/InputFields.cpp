#include "calculators/inputs/InputFields.h"

#include "photo/inputs/InputNumbers.h"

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
    return InputNumbers::parse(field->valueField()->text()).value_or(0);
}

}  // namespace skyvela
