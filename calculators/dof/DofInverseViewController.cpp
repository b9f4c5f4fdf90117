#include "calculators/dof/DofInverseViewController.h"

#include <cmath>

#include "calculators/dof/DofHyperfocalInputViewController.h"
#include "calculators/frame/InverseCalculator.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"

namespace skyvela {

// ---- View ------------------------------------------------------------------------------------

void DofInverseCalculatorView::setIsInverse() { InverseCalculator::setIsInverse(*this); }

std::string DofInverseCalculatorView::freeVariableName() {
    const char* name = freeVariableIndex_ == 0 ? "focal_length" : (freeVariableIndex_ == 1 ? "aperture" : "subject_distance");
    return platform::localizedString(name, "Calculators");
}

void DofInverseCalculatorView::updateLastButtonEnabled(KTCalculatorInputPadButton& button, const Dof& model) const {
    const bool fixedFree = (model.isFixedAperture() && freeVariableIndex_ == 1) ||
                           (model.isFixedFocalLength() && freeVariableIndex_ == 0);
    button.setButtonEnabled(!fixedFree);
}

std::string DofInverseCalculatorView::stringValueForActiveLastButtonWithDofModel(const Dof& model) {
    switch (activeLastFieldIndex_) {
        case 3: return formatter().formatDistance(model.hyperfocal());
        case 4: return formatter().formatDistance(model.hyperfocalNearLimit());
        case 5: return formatter().formatDistance(model.dofNearLimit());
        case 6: return formatter().formatDistance(model.dofFarLimit());
        case 7: return formatter().formatDistance(model.depthOfField());
        case 8: return formatter().formatDistance(model.depthOfFieldInFront());
        default: return formatter().formatDistance(model.depthOfFieldBehind());
    }
}

void DofInverseCalculatorView::updateInputTabsWithDofModel(const Dof& model) {
    if (auto* free = freeFieldButton()) free->setValueText(freeVariableName());
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad || pad->buttons().size() < 3) return;
    const auto& buttons = pad->buttons();
    std::size_t slot = 0;
    for (std::int64_t key = 0; key < 3; ++key) {
        if (key == freeVariableIndex_ || (freeVariableIndex_ > 2 && key == 2)) continue;
        if (slot >= 2) break;
        auto& b = *buttons[slot++];
        b.setImage(platform::Image::named(imageNameForKey(key)));
        b.setTitleText(nameForKey(key));
        b.setTag(key);
        b.setButtonEnabled(key == 0 ? !model.isFixedFocalLength() : (key == 1 ? !model.isFixedAperture() : true));
    }
    auto& target = *buttons[2];
    target.setImage(platform::Image::named(imageNameForKey(activeLastFieldIndex_)));
    target.setTitleText(nameForKey(activeLastFieldIndex_));
    target.setTag(activeLastFieldIndex_);
    updateLastButtonEnabled(target, model);
    refreshInputValuesWithDofModel(model);
}

void DofInverseCalculatorView::refreshInputValuesWithDofModel(const Dof& model) {
    DofClassicCalculatorView::refreshInputValuesWithDofModel(model);
    if (auto* b = InverseCalculator::targetButton(*this, activeLastFieldIndex_)) {
        b->setValueText(stringValueForActiveLastButtonWithDofModel(model));
        updateLastButtonEnabled(*b, model);
    }
}

// ---- Controller ------------------------------------------------------------------------------

DofInverseViewController::DofInverseViewController() {
    setAddInverseFieldButton(true);
    freeVariableIndex_ = skyvelaUserDefaults().integerForKey("dof_freeVariable");
    activeLastFieldIndex_ = 7;
}

std::shared_ptr<CameraCalculatorView> DofInverseViewController::createCalculatorView() {
    return DofInverseCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void DofInverseViewController::loadView() {
    DofClassicViewController::loadView();
    auto* v = inverseView();
    v->setIsInverse();
    v->setFreeVariableIndex(freeVariableIndex_);
    v->setActiveLastFieldIndex(activeLastFieldIndex_);
    std::weak_ptr<DofInverseViewController> weak = sharedAs<DofInverseViewController>();
    InverseCalculator::onFreeVariableButton(*v, [weak] {
        if (auto self = weak.lock()) self->changeFreeVariable();
    });
}

void DofInverseViewController::viewDidLoad() {
    DofClassicViewController::viewDidLoad();
    platform::Analytics::shared().logEvent(
        "screen_view", {{"screen_name", platform::PlistValue(std::string(isAdvanced() ? "Advanced DoF inverse calculator"
                                                                                      : "Classic DoF inverse calculator"))}});
    inverseView()->updateInputTabsWithDofModel(*dofModel());
}

void DofInverseViewController::saveUserDefaults() {
    DofClassicViewController::saveUserDefaults();
    skyvelaUserDefaults().setInteger(freeVariableIndex_, "dof_freeVariable");
    skyvelaUserDefaults().synchronize();
}

std::shared_ptr<CalculatorInputValueViewController> DofInverseViewController::controllerForKey(std::int64_t key) {
    if (key < 3) return DofClassicViewController::controllerForKey(key);
    const Dof& m = *dofModel();
    if (m.isFixedAperture() && freeVariableIndex_ == 1) {
        showCantChangeAlert("calculator_cant_change_aperture");
        return nullptr;
    }
    if (m.isFixedFocalLength() && freeVariableIndex_ == 0) {
        showCantChangeAlert("calculator_cant_change_focal_length");
        return nullptr;
    }
    return DofHyperfocalInputViewController::create(dofModel(), activeLastFieldIndex_, freeVariableIndex_);
}

void DofInverseViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    if (auto* target = dynamic_cast<DofHyperfocalInputViewController*>(&popover)) {
        // The target value is already in the model; the popover is no new subject distance.
        activeLastFieldIndex_ = target->selectedKeyValue();
        inverseView()->setActiveLastFieldIndex(activeLastFieldIndex_);
        refreshModelWithViewController(nullptr);
    } else {
        refreshModelWithViewController(&popover);
    }
    inverseView()->updateInputTabsWithDofModel(*dofModel());
    calculateInverseData();
    dofModel()->calculateOrClearDOFValues();
    inverseView()->refreshInputValuesWithDofModel(*dofModel());
    inverseView()->refreshOutputValuesWithDofModel(*dofModel());
    removeCalculatorInputViewController();
}

void DofInverseViewController::reloadDataOnCameraChange() {
    DofClassicViewController::reloadDataOnCameraChange();
    calculateInverseData();
    dofModel()->calculateOrClearDOFValues();
    inverseView()->refreshInputValuesWithDofModel(*dofModel());
    inverseView()->refreshOutputValuesWithDofModel(*dofModel());
}

bool DofInverseViewController::acceptResult(const std::optional<float>& result, const char* messageKey) {
    if (result && std::isfinite(*result) && *result > 0) return true;
    showCalculatorMessage("calculator_no_result", messageKey);
    return false;
}

bool DofInverseViewController::calculateValuesForFocalLength() {
    if (activeLastFieldIndex_ == 0) return false;
    Dof& m = *dofModel();
    std::optional<float> r;
    switch (activeLastFieldIndex_) {
        case 3: r = m.calculateFocalLengthForHyperfocal(m.hyperfocal()); break;
        case 4: r = m.calculateFocalLengthForHyperfocalNearLimit(m.hyperfocalNearLimit()); break;
        case 5: r = m.calculateFocalLengthForDOFNearLimit(m.dofNearLimit()); break;
        case 6: r = m.calculateFocalLengthForDOFFarLimit(m.dofFarLimit()); break;
        default: r = m.calculateFocalLengthForDOF(m.inverseDepthOfField()); break;
    }
    if (!acceptResult(r, "dof_inverse_no_focal_length")) return false;
    m.setFocalLength(*r);
    return true;
}

bool DofInverseViewController::calculateValuesForAperture() {
    Dof& m = *dofModel();
    std::optional<float> r;
    switch (activeLastFieldIndex_) {
        case 3: r = m.calculateApertureForHyperfocal(m.hyperfocal()); break;
        case 4: r = m.calculateApertureForHyperfocalNearLimit(m.hyperfocalNearLimit()); break;
        case 5: r = m.calculateApertureForDOFNearLimit(m.dofNearLimit()); break;
        case 6: r = m.calculateApertureForDOFFarLimit(m.dofFarLimit()); break;
        default: r = m.calculateApertureForDOF(m.inverseDepthOfField()); break;
    }
    if (!acceptResult(r, "dof_inverse_no_aperture")) return false;
    m.setAperture(Aperture(*r, *r));
    return true;
}

bool DofInverseViewController::calculateValuesForSubjectDistance() {
    Dof& m = *dofModel();
    std::optional<float> r;
    switch (activeLastFieldIndex_) {
        case 5: r = m.calculateSubjectDistanceForDOFNearLimit(m.dofNearLimit()); break;
        case 6: r = m.calculateSubjectDistanceForDOFFarLimit(m.dofFarLimit()); break;
        default: r = m.calculateSubjectDistanceForDOF(m.inverseDepthOfField()); break;
    }
    if (!acceptResult(r, "dof_inverse_no_subject_distance")) return false;
    m.setSubjectDistance(*r);
    return true;
}

bool DofInverseViewController::calculateInverseData() {
    // A target that is no number (no result to start from: no usable camera) is not solved for.
    const Dof& m = *dofModel();
    float target = m.inverseDepthOfField();
    switch (activeLastFieldIndex_) {
        case 3: target = m.hyperfocal(); break;
        case 4: target = m.hyperfocalNearLimit(); break;
        case 5: target = m.dofNearLimit(); break;
        case 6: target = m.dofFarLimit(); break;
        default: break;
    }
    if (std::isnan(target)) return false;
    switch (freeVariableIndex_) {
        case 0: return calculateValuesForFocalLength();
        case 1: return calculateValuesForAperture();
        default: return calculateValuesForSubjectDistance();
    }
}

void DofInverseViewController::changeFreeVariable() {
    CalculatorFreeVariableSelectorViewController::pushOn(*this, freeVariableIndex_,
                                                         {platform::localizedString("focal_length", "Calculators"),
                                                          platform::localizedString("aperture", "Calculators"),
                                                          platform::localizedString("subject_distance", "Calculators")});
}

void DofInverseViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const long* index = std::any_cast<long>(&value);
    if (!index) return;
    freeVariableIndex_ = *index;
    if (freeVariableIndex_ == 2 && (activeLastFieldIndex_ == 3 || activeLastFieldIndex_ == 4)) activeLastFieldIndex_ = 7;
    auto* v = inverseView();
    v->setFreeVariableIndex(freeVariableIndex_);
    v->setActiveLastFieldIndex(activeLastFieldIndex_);
    v->updateInputTabsWithDofModel(*dofModel());
    v->refreshInputValuesWithDofModel(*dofModel());
    v->refreshOutputValuesWithDofModel(*dofModel());
}

std::shared_ptr<platform::TableViewCell> DofInverseViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (path.row > 0) return classicCellForRow(tv, path.row - 1);
    const Dof& m = *dofModel();
    std::string text;
    if (freeVariableIndex_ == 0) text = formatter().formatFocalLength(m.focalLength());
    else if (freeVariableIndex_ == 1) text = formatter().formatAperture(static_cast<float>(m.aperture().fstop()), 3);
    else text = formatter().formatDistance(m.subjectDistance());
    return InverseCalculator::freeVariableCell(tv, inverseView()->nameForKey(freeVariableIndex_ > 2 ? 2 : freeVariableIndex_),
                                               text);
}

void DofInverseViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (item.tag() == DofClassicCalculatorView::TabInverse) {
        saveUserDefaults();
        DetailViewController::toggleToController(
            DofClassicViewController::kClassName,
            platform::localizedString(isAdvanced() ? "menu_qubos_dof_advanced_title" : "menu_qubos_dof_classic_title", "Common"),
            tag());
        return;
    }
    if (item.tag() == DofClassicCalculatorView::TabAdvanced) {
        saveUserDefaults();
        const std::int64_t newTag = (tag() + 1) % 2;
        DetailViewController::toggleToController(
            kClassName,
            platform::localizedString(newTag == 1 ? "menu_qubos_dof_advanced_inverse_title" : "menu_qubos_dof_classic_inverse_title",
                                      "Common"),
            newTag);
        return;
    }
    DofClassicViewController::tabBarDidSelectItem(bar, item);
}

}  // namespace skyvela
