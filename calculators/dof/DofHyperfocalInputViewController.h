#pragma once
// The target popover of the inverse depth-of-field calculator: a field selector (hyperfocal
// distance, its near limit, near limit, far limit, total depth of field; only the last three
// when the subject distance is solved) over a distance field. It reads and writes the chosen
// quantity directly in the calculator's model.
#include <cstdint>
#include <memory>
#include <vector>

#include "photo/Dof.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/TopConfigButton.h"

namespace skyvela {

class DofHyperfocalInputViewController : public DistanceInputViewController,
                                         public CheckmarkTableViewControllerDelegate {
public:
    static std::shared_ptr<DofHyperfocalInputViewController> create(std::shared_ptr<Dof> model, std::int64_t selectedKey,
                                                                     std::int64_t freeVariable) {
        return platform::makeShared<DofHyperfocalInputViewController>(std::move(model), selectedKey, freeVariable);
    }

    std::int64_t selectedKeyValue() const { return selectedKeyValue_; }
    void setSelectedKeyValue(std::int64_t key) { selectedKeyValue_ = key; }
    std::int64_t freeVariable() const { return freeVariable_; }
    const std::shared_ptr<Dof>& dofModel() const { return dofModel_; }
    TopConfigButton* fieldSelectorButton() const { return fieldSelectorButton_.get(); }

    std::int64_t keyForIndex(std::int64_t index) const { return index + (freeVariable_ == 2 ? 5 : 3); }
    std::int64_t indexForKey(std::int64_t key) const { return key - (freeVariable_ == 2 ? 5 : 3); }
    // The keys offered, in key order.
    std::vector<std::int64_t> offeredKeys() const;
    // The quantity chosen (its title is not shown).
    std::string fieldName() const override { return nameForKey(selectedKeyValue_); }
    static std::string nameForKey(std::int64_t key);

    float getDistanceValue() const override;
    // A distance that is not a positive number is ignored (a negative one would mean infinity).
    void setDistanceValue(float d) override;

    void changeField();
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override { return platform::PopoverArrowDirection::Right; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    DofHyperfocalInputViewController(std::shared_ptr<Dof> model, std::int64_t selectedKey, std::int64_t freeVariable);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<Dof> dofModel_;
    std::int64_t selectedKeyValue_;
    std::int64_t freeVariable_;
    std::shared_ptr<TopConfigButton> fieldSelectorButton_;
    std::shared_ptr<platform::View> fieldSelectorBackdrop_;
};

}  // namespace skyvela
