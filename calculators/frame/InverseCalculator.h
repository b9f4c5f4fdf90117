#pragma once
// What the inverse calculators (depth of field, field of view) share around their calculator
// view: the tab back to the direct calculator, the target's button on the input pad, the row
// that shows the solved (free) variable and the button that changes it.
#include <functional>
#include <memory>
#include <string>

#include "calculators/frame/CalculatorTableCell.h"
#include "calculators/frame/CameraCalculatorView.h"
#include "platform/ui/TableView.h"
#include "ui/KTCalculatorInputPad.h"

namespace skyvela {

struct InverseCalculator {
    // The first tab of an inverse screen leads back to the direct calculator ("Direct").
    static void setIsInverse(CameraCalculatorView& view);
    // The pad button of the target (tagged with its key), or none.
    static KTCalculatorInputPadButton* targetButton(const CameraCalculatorView& view, long targetKey);
    // The free-variable button of the view runs `action`.
    static void onFreeVariableButton(CameraCalculatorView& view, std::function<void()> action);
    // The bold first row of the results: the free variable's name and its solved value.
    static std::shared_ptr<CalculatorTableCell> freeVariableCell(platform::TableView& tv, const std::string& name,
                                                                 const std::string& value);
};

}  // namespace skyvela
