#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

CalculatorFreeVariableSelectorViewController::CalculatorFreeVariableSelectorViewController(std::int64_t selected,
                                                                                         std::vector<std::string> items)
    : fields_(std::move(items)), selectedField_(selected) {
    setTitle(platform::localizedString("inverse_freevariable_title", "Calculators"));
    navigationItem().setTitle(title());
}

std::shared_ptr<CalculatorFreeVariableSelectorViewController> CalculatorFreeVariableSelectorViewController::pushOn(
    platform::ViewController& host, std::int64_t selected, std::vector<std::string> items) {
    auto selector = create(selected, std::move(items));
    selector->setDelegate(host.sharedAs<CheckmarkTableViewControllerDelegate>());
    if (auto* nav = host.navigationController()) nav->pushViewController(selector, true);
    return selector;
}

void CalculatorFreeVariableSelectorViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
}

void CalculatorFreeVariableSelectorViewController::viewWillAppear(bool animated) {
    CheckmarkTableViewController::viewWillAppear(animated);
    if (selectedField_ >= 0 && selectedField_ < static_cast<std::int64_t>(fields_.size()))
        scrollToRow({0, static_cast<int>(selectedField_)}, false);
}

std::shared_ptr<platform::TableViewCell> CalculatorFreeVariableSelectorViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("textCellId"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "textCellId");
    const auto row = static_cast<std::size_t>(path.row);
    cell->textLabel()->setText(row < fields_.size() ? fields_[row] : std::string());
    cell->setAccessoryType(path.row == selectedField_ ? platform::TableViewCellAccessoryType::Checkmark
                                                      : platform::TableViewCellAccessoryType::None);
    return cell;
}

void CalculatorFreeVariableSelectorViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                                  const platform::IndexPath& path) {
    selectedField_ = path.row;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(static_cast<long>(path.row)));
    if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace skyvela
