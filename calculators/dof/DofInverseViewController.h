/*
 * Declares the view and controller of a calculator built on the classic depth-of-field pair,
 * adding a choice of solved variable and of the quantity shown on the last input button. The
 * controller creates the view, solves for the chosen variable and answers the input popovers, the
 * bar and the table of choices. Both classes hold their own copy of the two indexes, with the same
 * starting values, and nothing here links the copies. A change on the controller's side therefore
 * has to be passed on through the view's setters.
 */
#pragma once
// The inverse depth-of-field calculator: the user fixes one depth-of-field quantity (hyperfocal
// distance, its near limit, near or far limit, total depth of field) and two of focal length,
// aperture and subject distance; the screen solves the third, the free variable.
#include <cstdint>
#include <memory>

#include "calculators/dof/DofClassicViewController.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class DofInverseCalculatorView : public DofClassicCalculatorView {
public:
    static std::shared_ptr<DofInverseCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<DofInverseCalculatorView>(addCameraButton, addInverseFieldButton);
    }
    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    void setFreeVariableIndex(std::int64_t i) { freeVariableIndex_ = i; }
    std::int64_t activeLastFieldIndex() const { return activeLastFieldIndex_; }
    void setActiveLastFieldIndex(std::int64_t i) { activeLastFieldIndex_ = i; }

    void setIsInverse();
    std::string freeVariableName();
    void updateInputTabsWithDofModel(const Dof& model);
    void refreshInputValuesWithDofModel(const Dof& model) override;
    void updateLastButtonEnabled(KTCalculatorInputPadButton& button, const Dof& model) const;
    std::string stringValueForActiveLastButtonWithDofModel(const Dof& model);

protected:
    using DofClassicCalculatorView::DofClassicCalculatorView;
    // The inherited constructors stay protected, so this friendship is what lets create() build
    // the object through makeShared.
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::int64_t freeVariableIndex_ = 0;
    std::int64_t activeLastFieldIndex_ = 7;
};

class DofInverseViewController : public DofClassicViewController, public CheckmarkTableViewControllerDelegate {
public:
    static constexpr const char* kClassName = "DofInverseViewController";
    static std::shared_ptr<DofInverseViewController> create() { return platform::makeShared<DofInverseViewController>(); }

    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    std::int64_t activeLastFieldIndex() const { return activeLastFieldIndex_; }
    // The cast is unchecked: it relies on createCalculatorView() having supplied a
    // DofInverseCalculatorView. A null view stays null, so a call made before the view exists must
    // test for it.
    DofInverseCalculatorView* inverseView() const { return static_cast<DofInverseCalculatorView*>(cameraCalculatorView()); }

    void changeFreeVariable();
    // Solves the free variable for the target; false (after the no-result alert) when no
    // positive, finite value does it.
    bool calculateInverseData();
    bool calculateValuesForFocalLength();
    bool calculateValuesForAperture();
    bool calculateValuesForSubjectDistance();

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void reloadDataOnCameraChange() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    // The choice arrives type-erased, so the override has to cast it to exactly the type that was
    // stored; the pointer form of std::any_cast gives null for any other type.
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    // The count is the same for any section, so the cell method must be able to fill rows 0 to 7.
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 8; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;

    void loadView() override;
    void viewDidLoad() override;

protected:
    DofInverseViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool acceptResult(const std::optional<float>& result, const char* messageKey);
    // Starts equal to the view's own index; if only one of the two changes, the solved variable
    // and the displayed one drift apart.
    std::int64_t freeVariableIndex_ = 0;
    std::int64_t activeLastFieldIndex_ = 7;
};

}  // namespace skyvela
