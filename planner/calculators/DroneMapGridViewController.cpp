/*
 * Fills a single-section table from a fixed list of grids built at construction, where the
 * position in the list is the row number. The chosen grid is kept in selectedGridType_, which
 * drives the check marks and the opening scroll position, and a tap replaces it before the
 * delegate hears of it.
 */
#include "planner/calculators/DroneMapGridViewController.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

// Row order is fixed here: golden_ratio is row 4, for instance. Rows 3 and 5 hold whichever
// variant was remembered when the picker was built.
DroneMapGridViewController::DroneMapGridViewController(GridType selected)
    : selectedGridType_(selected),
      gridTypes_{GridType::none,           GridType::thirds,          GridType::diagonal,      rememberedTriangle(),
                 GridType::golden_ratio,   rememberedGoldenSpiral(),  GridType::proportion_1_1, GridType::proportion_8_5_11,
                 GridType::proportion_4_5, GridType::proportion_5_7,  GridType::proportion_2_3, GridType::proportion_4_3,
                 GridType::proportion_16_9, GridType::proportion_16_10} {}

// The partner counts too because a family's one row may hold a different variant from the selected
// one.
bool DroneMapGridViewController::isChecked(GridType grid) const {
    return grid == selectedGridType_ || grid == nextVariant(selectedGridType_);
}

std::optional<int> DroneMapGridViewController::rowToScrollTo() const {
    for (GridType g : {selectedGridType_, nextVariant(selectedGridType_)}) {
        auto it = std::find(gridTypes_.begin(), gridTypes_.end(), g);
        if (it != gridTypes_.end()) return static_cast<int>(it - gridTypes_.begin());
    }
    return std::nullopt;
}

void DroneMapGridViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    setTitle(platform::localizedString("grid_selector_title", "Ephemeris"));
    tableView()->reloadData();
}

void DroneMapGridViewController::viewWillAppear(bool animated) {
    CheckmarkTableViewController::viewWillAppear(animated);
    // Only when the picker first comes on screen (not when a screen above it goes away).
    if (hasAppeared_) return;
    hasAppeared_ = true;
    std::weak_ptr<DroneMapGridViewController> weak = sharedAs<DroneMapGridViewController>();
    // Posted to a later turn of the main loop, by which time the picker may be gone, hence the
    // weak pointer.
    platform::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self || !self->tableView()) return;
        if (auto row = self->rowToScrollTo()) {
            // Layout comes first so that the table has its final size when the scroll offset is
            // worked out.
            self->view()->layoutIfNeeded();
            self->scrollToRow({0, *row}, false);
        }
    });
}

int DroneMapGridViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(gridTypes_.size());
}

std::shared_ptr<platform::TableViewCell> DroneMapGridViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    static const std::string kId = "cell";
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier(kId));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, kId);
    const GridType g = gridTypes_.at(static_cast<std::size_t>(path.row));
    cell->textLabel()->setText(localizedName(g));
    // Both cases are set because a reused cell keeps the accessory of its former row.
    cell->setAccessoryType(isChecked(g) ? platform::TableViewCellAccessoryType::Checkmark
                                        : platform::TableViewCellAccessoryType::None);
    return cell;
}

void DroneMapGridViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    // A row outside the list is ignored, leaving the selection as it was and the delegate
    // uncalled.
    if (path.row < 0 || path.row >= static_cast<int>(gridTypes_.size())) return;
    selectedGridType_ = gridTypes_[static_cast<std::size_t>(path.row)];
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(selectedGridType_));
}

}  // namespace skyvela
