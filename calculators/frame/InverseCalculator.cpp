#include "calculators/frame/InverseCalculator.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "ui/SVTabBar.h"
#include "ui/TopConfigButton.h"
#include "ui/UIColor.h"

namespace skyvela {

void InverseCalculator::setIsInverse(CameraCalculatorView& view) {
    if (auto* bar = view.tabBar(); bar && !bar->items().empty())
        bar->items().front()->titleLabel()->setText(platform::localizedString("tab_direct", "Calculators"));
}

KTCalculatorInputPadButton* InverseCalculator::targetButton(const CameraCalculatorView& view, long targetKey) {
    auto* pad = view.inputValuesPad();
    return pad ? pad->buttonWithTag(targetKey) : nullptr;
}

void InverseCalculator::onFreeVariableButton(CameraCalculatorView& view, std::function<void()> action) {
    if (auto* free = view.freeFieldButton())
        free->addAction(platform::ControlEvents::TouchUpInside, [action = std::move(action)](platform::Control&) { action(); });
}

std::shared_ptr<CalculatorTableCell> InverseCalculator::freeVariableCell(platform::TableView& tv, const std::string& name,
                                                                          const std::string& value) {
    auto cell = std::dynamic_pointer_cast<CalculatorTableCell>(tv.dequeueReusableCellWithIdentifier("freeVariableCell"));
    if (!cell) {
        cell = CalculatorTableCell::create(platform::TableViewCellStyle::Value1, "freeVariableCell");
        cell->textLabel()->setFont(platform::Font::boldSystemFont(15));
        cell->detailTextLabel()->setFont(platform::Font::boldSystemFont(15));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->setUserInteractionEnabled(false);
    }
    cell->textLabel()->setText(name);
    cell->detailTextLabel()->setText(value);
    return cell;
}

}  // namespace skyvela
