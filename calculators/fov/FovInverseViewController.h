#pragma once
// The inverse field-of-view calculator: the focal length or the subject distance that gives a
// wanted angle of view or field of view. Its target popover chooses the quantity (a field
// selector) over an angle or a distance editor.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "calculators/fov/FovViewController.h"
#include "photo/inputs/AngleInputViewController.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/TopConfigButton.h"

namespace skyvela {

class FovInverseInputValueViewController : public CalculatorInputValueViewController,
                                           public CalculatorInputValueViewControllerDelegate,
                                           public CheckmarkTableViewControllerDelegate {
public:
    using Getter = std::function<float(std::int64_t key)>;
    static std::shared_ptr<FovInverseInputValueViewController> create(std::int64_t key, std::int64_t freeVariable, Getter getter) {
        return platform::makeShared<FovInverseInputValueViewController>(key, freeVariable, std::move(getter));
    }
    std::int64_t selectedKeyValue() const { return selectedKeyValue_; }
    void setSelectedKeyValue(std::int64_t k) { selectedKeyValue_ = k; }
    // The value typed for the selected key (none until a positive one is typed).
    std::optional<float> value() const { return value_; }
    float getValue() const;
    void setValue(float v);
    std::int64_t keyForIndex(std::int64_t i) const { return i + (freeVariable_ == 0 ? 3 : 6); }
    std::int64_t indexForKey(std::int64_t k) const { return k - (freeVariable_ == 0 ? 3 : 6); }
    static std::string nameForKey(std::int64_t key);
    TopConfigButton* fieldSelectorButton() const { return fieldSelectorButton_.get(); }
    AngleInputViewController* angleEditor() const { return angle_.get(); }
    DistanceInputViewController* distanceEditor() const { return distance_.get(); }

    void resfreshInputText();
    void changeField();
    void updateValue() override;
    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override { return platform::PopoverArrowDirection::Right; }
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& editor) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    FovInverseInputValueViewController(std::int64_t key, std::int64_t freeVariable, Getter getter)
        : CalculatorInputValueViewController(""), selectedKeyValue_(key), freeVariable_(freeVariable), getter_(std::move(getter)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::int64_t selectedKeyValue_;
    std::int64_t freeVariable_;
    Getter getter_;
    std::optional<float> value_;
    std::shared_ptr<TopConfigButton> fieldSelectorButton_;
    std::shared_ptr<platform::View> fieldSelectorBackdrop_;
    std::shared_ptr<AngleInputViewController> angle_;
    std::shared_ptr<DistanceInputViewController> distance_;
};

class FovInverseCalculatorView : public FovCalculatorView {
public:
    static std::shared_ptr<FovInverseCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<FovInverseCalculatorView>(addCameraButton, addInverseFieldButton, false);
    }
    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    void setFreeVariableIndex(std::int64_t i) { freeVariableIndex_ = i; }
    std::int64_t activeLastFieldIndex() const { return activeLastFieldIndex_; }
    void setActiveLastFieldIndex(std::int64_t i) { activeLastFieldIndex_ = i; }
    void setIsInverse();
    std::string freeVariableName();
    void updateInputTabsWithFovModel(const Fov& model);
    void refreshInputValuesWithFovModel(const Fov& model) override;
    std::string stringValueForActiveLastButtonWithFovModel(const Fov& model);
    void updateLastButtonEnabled(KTCalculatorInputPadButton& button, const Fov& model) const;

protected:
    using FovCalculatorView::FovCalculatorView;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::int64_t freeVariableIndex_ = 0;
    std::int64_t activeLastFieldIndex_ = 3;
};

class FovInverseViewController : public FovViewController, public CheckmarkTableViewControllerDelegate {
public:
    static constexpr const char* kClassName = "FovInverseViewController";
    static std::shared_ptr<FovInverseViewController> create() { return platform::makeShared<FovInverseViewController>(); }

    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    std::int64_t activeLastFieldIndex() const { return activeLastFieldIndex_; }
    FovInverseCalculatorView* inverseView() const { return static_cast<FovInverseCalculatorView*>(cameraCalculatorView()); }
    // The model's value of a result key.
    float resultForKey(std::int64_t key) const;
    // Solves for a target value of the target key; false (after the no-result alert) when no
    // positive, finite value does it.
    bool calculateInverseData(float target);
    void changeFreeVariable();

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void applyChangeWithoutPopover() override;
    void reloadDataOnCameraChange() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;
    void showAR() override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 7; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    void loadView() override;
    void viewDidLoad() override;

protected:
    FovInverseViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void afterChange(std::optional<float> target);
    std::int64_t freeVariableIndex_ = 0;
    std::int64_t activeLastFieldIndex_ = 3;
};

}  // namespace skyvela
