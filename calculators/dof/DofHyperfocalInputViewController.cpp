#include "calculators/dof/DofHyperfocalInputViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/TopBandButton.h"

namespace skyvela {

DofHyperfocalInputViewController::DofHyperfocalInputViewController(std::shared_ptr<Dof> model, std::int64_t selectedKey,
                                                                   std::int64_t freeVariable)
    : DistanceInputViewController("", 0, false),
      dofModel_(std::move(model)),
      selectedKeyValue_(selectedKey),
      freeVariable_(freeVariable) {}

std::vector<std::int64_t> DofHyperfocalInputViewController::offeredKeys() const {
    if (freeVariable_ == 2) return {5, 6, 7};
    return {3, 4, 5, 6, 7};
}

std::string DofHyperfocalInputViewController::nameForKey(std::int64_t key) {
    const char* name = "dof_total_dof";
    switch (key) {
        case 3: name = "dof_hyperfocal_distance"; break;
        case 4: name = "dof_hyperfocal_near_limit"; break;
        case 5: name = "dof_near_limit"; break;
        case 6: name = "dof_far_limit"; break;
        default: break;
    }
    return platform::localizedString(name, "Calculators");
}

float DofHyperfocalInputViewController::getDistanceValue() const {
    if (!dofModel_) return 0;
    switch (selectedKeyValue_) {
        case 3: return dofModel_->hyperfocal();
        case 4: return dofModel_->hyperfocalNearLimit();
        case 5: return dofModel_->dofNearLimit();
        case 6: return dofModel_->dofFarLimit();
        default: return dofModel_->depthOfField();
    }
}

void DofHyperfocalInputViewController::setDistanceValue(float d) {
    DistanceInputViewController::setDistanceValue(d);
    if (!dofModel_ || !CalculatorSettings::isUsableLength(d)) return;
    switch (selectedKeyValue_) {
        case 3: dofModel_->setHyperfocal(d); break;
        case 4: dofModel_->setHyperfocal(2 * d); break;
        case 5: dofModel_->setDofNearLimit(d); break;
        case 6: dofModel_->setDofFarLimit(d); break;
        default: dofModel_->setInverseDepthOfField(d); break;
    }
}

void DofHyperfocalInputViewController::viewDidLoad() {
    DistanceInputViewController::viewDidLoad();
    const double h = TopConfigButton::defaultHeight();
    fieldSelectorButton_ = TopConfigButton::create({0, 0, view()->bounds().width(), h});
    fieldSelectorButton_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    fieldSelectorButton_->setTitleText(platform::localizedString("field", "Calculators"));
    fieldSelectorButton_->setValueText(nameForKey(selectedKeyValue_));
    std::weak_ptr<DofHyperfocalInputViewController> weak =
        std::static_pointer_cast<DofHyperfocalInputViewController>(shared_from_this());
    fieldSelectorButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->changeField();
    });
    view()->addSubview(fieldSelectorButton_);
    // The distance fields move to 20 points below the selector.
    for (auto* field : {static_cast<platform::View*>(distanceField()), static_cast<platform::View*>(secondField())}) {
        if (!field) continue;
        platform::Rect f = field->frame();
        f.origin.y = h + 20;
        field->setFrame(f);
    }
}

void DofHyperfocalInputViewController::viewWillAppear(bool animated) {
    DistanceInputViewController::viewWillAppear(animated);
    if (auto* nav = navigationController(); nav && DevicePlatform::viewInsidePopoverView(*view()))
        nav->setNavigationBarHidden(true);
}

void DofHyperfocalInputViewController::viewDidAppear(bool animated) {
    DistanceInputViewController::viewDidAppear(animated);
    setPreferredContentSize(contentSize());
}

void DofHyperfocalInputViewController::viewDidLayoutSubviews() {
    CalculatorInputValueViewController::viewDidLayoutSubviews();
    if (fieldSelectorButton_)
        placeTopBandButton(*fieldSelectorButton_, fieldSelectorBackdrop_,
                           {0, fieldSelectorButton_->frame().minY(), view()->bounds().width(), TopConfigButton::defaultHeight()});
}

void DofHyperfocalInputViewController::viewWillDisappear(bool animated) {
    DistanceInputViewController::viewWillDisappear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false);
}

platform::Size DofHyperfocalInputViewController::contentSize() {
    // In a popover the bar is hidden: the field selector, then the fields 20 pt below it.
    return {320, TopConfigButton::defaultHeight() + 20 + 42 + kRoomBelowSingleField};
}

void DofHyperfocalInputViewController::changeField() {
    std::vector<std::string> names;
    for (auto key : offeredKeys()) names.push_back(nameForKey(key));
    auto selector = CalculatorFreeVariableSelectorViewController::create(indexForKey(selectedKeyValue_), names);
    selector->setDelegate(std::dynamic_pointer_cast<CheckmarkTableViewControllerDelegate>(shared_from_this()));
    setPreferredContentSize({contentSize().width, selector->tableHeight()});
    if (auto* nav = navigationController()) nav->pushViewController(selector, true);
}

void DofHyperfocalInputViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const long* index = std::any_cast<long>(&value);
    if (!index) return;
    selectedKeyValue_ = keyForIndex(*index);
    if (fieldSelectorButton_) fieldSelectorButton_->setValueText(nameForKey(selectedKeyValue_));
    refreshDistanceText();
}

}  // namespace skyvela
