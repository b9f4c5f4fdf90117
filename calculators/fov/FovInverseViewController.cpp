#include "calculators/fov/FovInverseViewController.h"

#include "ar/FovARViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/InverseCalculator.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/TopBandButton.h"

namespace skyvela {

// ---- Target popover --------------------------------------------------------------------------

std::string FovInverseInputValueViewController::nameForKey(std::int64_t key) {
    static const char* const names[] = {"fov_horizontal_aov", "fov_vertical_aov", "fov_diagonal_aov",
                                        "fov_horizontal_fov", "fov_vertical_fov"};
    return platform::localizedString(key >= 3 && key <= 7 ? names[key - 3] : "fov_diagonal_fov", "Calculators");
}

float FovInverseInputValueViewController::getValue() const {
    if (value_) return *value_;
    return getter_ ? getter_(selectedKeyValue_) : 0;
}

void FovInverseInputValueViewController::setValue(float v) {
    // A target that is not a positive number would read as infinity further on: it is ignored.
    if (CalculatorSettings::isPositive(v)) value_ = v;
}

void FovInverseInputValueViewController::viewDidLoad() {
    CalculatorInputValueViewController::viewDidLoad();
    fieldSelectorButton_ = TopConfigButton::create({0, 0, view()->bounds().width(), TopConfigButton::defaultHeight()});
    fieldSelectorButton_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    fieldSelectorButton_->setTitleText(platform::localizedString("field", "Calculators"));
    fieldSelectorButton_->setValueText(nameForKey(selectedKeyValue_));
    std::weak_ptr<FovInverseInputValueViewController> weak =
        std::static_pointer_cast<FovInverseInputValueViewController>(shared_from_this());
    fieldSelectorButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->changeField();
    });
    view()->addSubview(fieldSelectorButton_);
    angle_ = AngleInputViewController::create("", 0);
    distance_ = DistanceInputViewController::create("", 0);
    auto self = std::static_pointer_cast<CalculatorInputValueViewControllerDelegate>(
        std::static_pointer_cast<FovInverseInputValueViewController>(shared_from_this()));
    angle_->setDelegate(self);
    distance_->setDelegate(self);
}

void FovInverseInputValueViewController::viewWillAppear(bool animated) {
    CalculatorInputValueViewController::viewWillAppear(animated);
    if (auto* nav = navigationController(); nav && DevicePlatform::viewInsidePopoverView(*view())) nav->setNavigationBarHidden(true);
    resfreshInputText();
}

void FovInverseInputValueViewController::viewDidAppear(bool animated) {
    CalculatorInputValueViewController::viewDidAppear(animated);
    setPreferredContentSize(contentSize());
}

void FovInverseInputValueViewController::viewDidLayoutSubviews() {
    CalculatorInputValueViewController::viewDidLayoutSubviews();
    if (fieldSelectorButton_)
        placeTopBandButton(*fieldSelectorButton_, fieldSelectorBackdrop_,
                           {0, fieldSelectorButton_->frame().minY(), view()->bounds().width(), TopConfigButton::defaultHeight()});
}

void FovInverseInputValueViewController::viewWillDisappear(bool animated) {
    CalculatorInputValueViewController::viewWillDisappear(animated);
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false);
}

platform::Size FovInverseInputValueViewController::contentSize() {
    // In a popover the bar is hidden: the field selector, then the fields 20 pt below it.
    return {320, TopConfigButton::defaultHeight() + 20 + 42 + kRoomBelowSingleField};
}

void FovInverseInputValueViewController::resfreshInputText() {
    if (!isViewLoaded() || !angle_ || !distance_) return;
    const bool angle = selectedKeyValue_ >= 3 && selectedKeyValue_ <= 5;
    std::shared_ptr<CalculatorInputValueViewController> wanted = angle ? std::static_pointer_cast<CalculatorInputValueViewController>(angle_)
                                                                      : std::static_pointer_cast<CalculatorInputValueViewController>(distance_);
    std::shared_ptr<CalculatorInputValueViewController> other = angle ? std::static_pointer_cast<CalculatorInputValueViewController>(distance_)
                                                                     : std::static_pointer_cast<CalculatorInputValueViewController>(angle_);
    if (!wanted->parentViewController()) {
        if (other->parentViewController()) {
            other->view()->removeFromSuperview();
            other->removeFromParentViewController();
        }
        addChildViewController(wanted);
        const platform::Rect b = view()->bounds();
        const double top = fieldSelectorButton_->frame().maxY() - 20;
        wanted->view()->setFrame({0, top, b.width(), std::max(0.0, b.height() - top)});
        wanted->view()->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        view()->insertSubview(wanted->view(), 0);
        wanted->didMoveToParentViewController(this);
    }
    if (angle) {
        angle_->setAngle(getValue());
        if (angle_->angleField()) angle_->angleField()->valueField()->becomeFirstResponder();
    } else {
        distance_->setDistance(getValue());
        if (distance_->distanceField()) distance_->distanceField()->valueField()->becomeFirstResponder();
    }
}

void FovInverseInputValueViewController::updateValue() {
    CalculatorInputValueViewController::updateValue();
    if (distance_ && distance_->parentViewController()) {
        distance_->updateValue();
        setValue(distance_->distance());
    } else if (angle_) {
        angle_->updateValue();
        setValue(angle_->angle());
    }
}

void FovInverseInputValueViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& editor) {
    if (&editor == angle_.get()) setValue(angle_->angle());
    else if (&editor == distance_.get()) setValue(distance_->distance());
    if (auto d = delegate()) d->inputViewControllerWillCloseWithDone(*this);
}

void FovInverseInputValueViewController::changeField() {
    std::vector<std::string> names;
    for (std::int64_t k = freeVariable_ == 0 ? 3 : 6; k <= 8; ++k) names.push_back(nameForKey(k));
    auto selector = CalculatorFreeVariableSelectorViewController::create(indexForKey(selectedKeyValue_), names);
    selector->setDelegate(std::dynamic_pointer_cast<CheckmarkTableViewControllerDelegate>(shared_from_this()));
    setPreferredContentSize({contentSize().width, selector->tableHeight()});
    if (auto* nav = navigationController()) nav->pushViewController(selector, true);
}

void FovInverseInputValueViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const long* index = std::any_cast<long>(&value);
    if (!index) return;
    selectedKeyValue_ = keyForIndex(*index);
    value_.reset();
    if (fieldSelectorButton_) fieldSelectorButton_->setValueText(nameForKey(selectedKeyValue_));
    resfreshInputText();
}

// ---- View ------------------------------------------------------------------------------------

void FovInverseCalculatorView::setIsInverse() { InverseCalculator::setIsInverse(*this); }

std::string FovInverseCalculatorView::freeVariableName() {
    return platform::localizedString(freeVariableIndex_ == 1 ? "subject_distance" : "focal_length", "Calculators");
}

void FovInverseCalculatorView::updateLastButtonEnabled(KTCalculatorInputPadButton& button, const Fov& model) const {
    button.setButtonEnabled(!(model.isFixedFocalLength() && freeVariableIndex_ == 0));
}

std::string FovInverseCalculatorView::stringValueForActiveLastButtonWithFovModel(const Fov& model) {
    switch (activeLastFieldIndex_) {
        case 3: return formatter().formatAngle(model.horizontalAov());
        case 4: return formatter().formatAngle(model.verticalAov());
        case 5: return formatter().formatAngle(model.diagonalAov());
        case 6: return formatter().formatDistance(model.horizontalFov());
        case 7: return formatter().formatDistance(model.verticalFov());
        default: return formatter().formatDistance(model.diagonalFov());
    }
}

void FovInverseCalculatorView::updateInputTabsWithFovModel(const Fov& model) {
    if (auto* free = freeFieldButton()) free->setValueText(freeVariableName());
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad || pad->buttons().size() < 3) return;
    std::size_t slot = 0;
    for (std::int64_t key = 0; key < 3 && slot < 2; ++key) {
        if (key == freeVariableIndex_) continue;
        auto& b = *pad->buttons()[slot++];
        b.setImage(platform::Image::named(imageNameForKey(key)), key != KeyOrientation);
        b.setTitleText(nameForKey(key));
        b.setTag(key);
        b.setIconRotationAngle(0);
        b.setIconOffset({0, 0});
        b.setButtonEnabled(key == KeyFocalLength ? !model.isFixedFocalLength() : true);
    }
    auto& target = *pad->buttons()[2];
    target.setImage(platform::Image::named(imageNameForKey(activeLastFieldIndex_)), true);
    target.setTitleText(nameForKey(activeLastFieldIndex_));
    target.setTag(activeLastFieldIndex_);
    updateLastButtonEnabled(target, model);
    if (model.isPortrait()) {
        const bool vertical = activeLastFieldIndex_ == 4 || activeLastFieldIndex_ == 7;
        target.setIconRotationAngle(vertical ? 90 : -90);
        target.setIconOffset(vertical ? platform::Size{4, 0} : platform::Size{0, 0});
    } else {
        target.setIconRotationAngle(0);
        target.setIconOffset({0, 0});
    }
    refreshInputValuesWithFovModel(model);
}

void FovInverseCalculatorView::refreshInputValuesWithFovModel(const Fov& model) {
    FovCalculatorView::refreshInputValuesWithFovModel(model);
    if (auto* b = InverseCalculator::targetButton(*this, activeLastFieldIndex_)) {
        b->setValueText(stringValueForActiveLastButtonWithFovModel(model));
        updateLastButtonEnabled(*b, model);
    }
}

// ---- Controller ------------------------------------------------------------------------------

FovInverseViewController::FovInverseViewController() : FovViewController(nullptr) {
    setAddInverseFieldButton(true);
    const long free = skyvelaUserDefaults().integerForKey("fov_freeVariable");
    freeVariableIndex_ = free <= 0 ? 0 : 1;
    const long last = skyvelaUserDefaults().integerForKey("fov_lastInputVariable");
    activeLastFieldIndex_ = last != 0 ? std::clamp<long>(last, 3, 8) : (freeVariableIndex_ == 0 ? 3 : 6);
    if (freeVariableIndex_ == 1 && activeLastFieldIndex_ < 6) activeLastFieldIndex_ += 3;
}

std::shared_ptr<CameraCalculatorView> FovInverseViewController::createCalculatorView() {
    return FovInverseCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void FovInverseViewController::loadView() {
    FovViewController::loadView();
    auto* v = inverseView();
    v->setIsInverse();
    v->setFreeVariableIndex(freeVariableIndex_);
    v->setActiveLastFieldIndex(activeLastFieldIndex_);
    std::weak_ptr<FovInverseViewController> weak = sharedAs<FovInverseViewController>();
    InverseCalculator::onFreeVariableButton(*v, [weak] {
        if (auto self = weak.lock()) self->changeFreeVariable();
    });
}

void FovInverseViewController::viewDidLoad() {
    FovViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("FoV inverse calculator"))}});
    inverseView()->updateInputTabsWithFovModel(*fovModel());
}

void FovInverseViewController::saveUserDefaults() {
    FovViewController::saveUserDefaults();
    skyvelaUserDefaults().setInteger(freeVariableIndex_, "fov_freeVariable");
    skyvelaUserDefaults().setInteger(activeLastFieldIndex_, "fov_lastInputVariable");
    skyvelaUserDefaults().synchronize();
}

float FovInverseViewController::resultForKey(std::int64_t key) const {
    const Fov& m = *fovModel();
    switch (key) {
        case 3: return m.horizontalAov();
        case 4: return m.verticalAov();
        case 5: return m.diagonalAov();
        case 6: return m.horizontalFov();
        case 7: return m.verticalFov();
        default: return m.diagonalFov();
    }
}

std::shared_ptr<CalculatorInputValueViewController> FovInverseViewController::controllerForKey(std::int64_t key) {
    if (key < 3) return FovViewController::controllerForKey(key);
    if (fovModel()->isFixedFocalLength() && freeVariableIndex_ == 0) {
        showCantChangeAlert("calculator_cant_change_focal_length");
        return nullptr;
    }
    std::weak_ptr<FovInverseViewController> weak = std::dynamic_pointer_cast<FovInverseViewController>(shared_from_this());
    return FovInverseInputValueViewController::create(activeLastFieldIndex_, freeVariableIndex_, [weak](std::int64_t k) {
        auto self = weak.lock();
        return self ? self->resultForKey(k) : 0.0f;
    });
}

bool FovInverseViewController::calculateInverseData(float target) {
    if (activeLastFieldIndex_ == 0) return false;
    Fov& m = *fovModel();
    std::optional<float> r;
    if (freeVariableIndex_ != 0) {
        switch (activeLastFieldIndex_) {
            case 6: r = m.calculateSubjectDistanceForHorizontalFoV(target); break;
            case 7: r = m.calculateSubjectDistanceForVerticalFoV(target); break;
            default: r = m.calculateSubjectDistanceForDiagonalFoV(target); break;
        }
    } else {
        switch (activeLastFieldIndex_) {
            case 3: r = m.calculateFocalLengthForHorizontalAoV(target); break;
            case 4: r = m.calculateFocalLengthForVerticalAoV(target); break;
            case 5: r = m.calculateFocalLengthForDiagonalAoV(target); break;
            case 6: r = m.calculateFocalLengthForHorizontalFoV(target); break;
            case 7: r = m.calculateFocalLengthForVerticalFoV(target); break;
            default: r = m.calculateFocalLengthForDiagonalFoV(target); break;
        }
    }
    if (!r || !CalculatorSettings::isPositive(*r)) {
        showCalculatorMessage("calculator_no_result",
                              freeVariableIndex_ != 0 ? "dof_inverse_no_subject_distance" : "dof_inverse_no_focal_length");
        return false;
    }
    if (freeVariableIndex_ != 0) m.setSubjectDistance(*r);
    else m.setFocalLength(*r);
    return true;
}

void FovInverseViewController::afterChange(std::optional<float> target) {
    inverseView()->updateInputTabsWithFovModel(*fovModel());
    // Without a camera's sensor, or without a result to start from, there is nothing to solve (and
    // nothing to complain about).
    const float value = target.value_or(resultForKey(activeLastFieldIndex_));
    if (hasSensor() && fovModel()->sensorWidth() > 0 && fovModel()->sensorHeight() > 0 && !std::isnan(value))
        calculateInverseData(value);
    calculateResults();
    inverseView()->refreshInputValuesWithFovModel(*fovModel());
    inverseView()->refreshOutputValuesWithFovModel(*fovModel());
    removeCalculatorInputViewController();
}

void FovInverseViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    if (auto* target = dynamic_cast<FovInverseInputValueViewController*>(&popover)) {
        activeLastFieldIndex_ = target->selectedKeyValue();
        inverseView()->setActiveLastFieldIndex(activeLastFieldIndex_);
        afterChange(target->value());
        return;
    }
    // A setting changed: the target keeps the value of the last calculation.
    const float target = resultForKey(activeLastFieldIndex_);
    refreshModelWithViewController(&popover);
    afterChange(target);
}

void FovInverseViewController::applyChangeWithoutPopover() {
    afterChange(std::nullopt);
}

void FovInverseViewController::reloadDataOnCameraChange() {
    FovViewController::reloadDataOnCameraChange();
    afterChange(std::nullopt);
}

void FovInverseViewController::changeFreeVariable() {
    CalculatorFreeVariableSelectorViewController::pushOn(*this, freeVariableIndex_,
                                                         {platform::localizedString("focal_length", "Calculators"),
                                                          platform::localizedString("subject_distance", "Calculators")});
}

void FovInverseViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const long* index = std::any_cast<long>(&value);
    if (!index) return;
    freeVariableIndex_ = *index == 0 ? 0 : 1;
    if (freeVariableIndex_ == 1 && activeLastFieldIndex_ >= 3 && activeLastFieldIndex_ <= 5) activeLastFieldIndex_ += 3;
    auto* v = inverseView();
    v->setFreeVariableIndex(freeVariableIndex_);
    v->setActiveLastFieldIndex(activeLastFieldIndex_);
    v->updateInputTabsWithFovModel(*fovModel());
    v->refreshOutputValuesWithFovModel(*fovModel());
}

std::shared_ptr<platform::TableViewCell> FovInverseViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (path.row > 0) return directCellForRow(tv, path.row - 1);
    return InverseCalculator::freeVariableCell(tv, inverseView()->freeVariableName(),
                                               freeVariableIndex_ != 0 ? formatter().formatDistance(fovModel()->subjectDistance())
                                                                       : formatter().formatFocalLength(fovModel()->focalLength()));
}

void FovInverseViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (item.tag() == FovCalculatorView::TabInverse) {
        saveUserDefaults();
        DetailViewController::toggleToController(FovViewController::kClassName,
                                                 platform::localizedString("menu_qubos_fov_classic_title", "Common"), tag());
        return;
    }
    FovViewController::tabBarDidSelectItem(bar, item);
}

void FovInverseViewController::showAR() {
    if (!fovModel()) return;
    auto ar = FovARViewController::create(*fovModel());
    ar->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(ar);
    presentViewController(nav, true);
}

}  // namespace skyvela
