#pragma once
// The composition-grid picker of the drone tool: one row per grid family (the triangle and the
// spiral shown in their remembered variant), the grid in use and its partner variant checked.
// A pick reports the row's GridType (in the std::any) to the delegate, which closes the picker.
#include <vector>

#include "planner/calculators/CompositionGridType.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class DroneMapGridViewController : public CheckmarkTableViewController {
public:
    static std::shared_ptr<DroneMapGridViewController> create(GridType selectedGridType) {
        return platform::makeShared<DroneMapGridViewController>(selectedGridType);
    }

    GridType selectedGridType() const { return selectedGridType_; }
    const std::vector<GridType>& gridTypes() const { return gridTypes_; }
    // Whether the row of `grid` carries the check mark.
    bool isChecked(GridType grid) const;
    // The row to scroll to when the picker opens: the selected grid's, else its partner's.
    std::optional<int> rowToScrollTo() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit DroneMapGridViewController(GridType selectedGridType);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    GridType selectedGridType_;
    std::vector<GridType> gridTypes_;
    bool hasAppeared_ = false;
};

}  // namespace skyvela
