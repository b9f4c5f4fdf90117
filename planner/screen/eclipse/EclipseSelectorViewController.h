#pragma once
// The list from which the planner's eclipse is chosen: every solar and lunar eclipse of the
// static store in four sortable columns (date, body, type, type seen from the red pin). The
// planner's current eclipse is highlighted and scrolled to the middle; a tap hands the eclipse
// to the delegate.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/store/ManagedObjectContext.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class Eclipse;
class EclipseTableHeaderView;
class EclipseTableViewCell;
class UITableViewColumnHeader;

class EclipseSelectorViewController : public CheckmarkTableViewController {
public:
    static constexpr const char* kClassName = "EclipseSelectorViewController";
    static std::shared_ptr<EclipseSelectorViewController> initWithMoc(
        std::shared_ptr<platform::ManagedObjectContext> moc);
    // With the application's static store.
    static std::shared_ptr<EclipseSelectorViewController> create();

    // The sort rank of an eclipse type code (smaller first when ascending): solar total 1,
    // hybrid 2, annular 3, partial 4, anything else 8; lunar total 1, partial 4, penumbral 5,
    // anything else 9.
    static std::int32_t rankForType(bool solar, std::int32_t typeCode);
    // The rank of the eclipse's own type (NO) or of its type at the red pin (YES).
    static std::int32_t valueForEclipseType(const Eclipse& eclipse, bool forRedPin);

    const std::vector<std::shared_ptr<Eclipse>>& eclipses() const { return eclipses_; }
    long currentColumnSorted() const { return currentColumnSorted_; }
    bool ascending() const { return ascending_; }
    EclipseTableHeaderView* headerView() const { return headerView_.get(); }
    const std::optional<std::string>& currentSelectedEclipseName() const { return currentSelectedEclipseName_; }

    void configureCell(EclipseTableViewCell& cell, const Eclipse& eclipse);
    int indexForSelectedCell() const;
    void titleTapped(UITableViewColumnHeader& header);
    void sortTable();

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override {
        return 32;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit EclipseSelectorViewController(std::shared_ptr<platform::ManagedObjectContext> moc)
        : moc_(std::move(moc)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void computeTypesAtRedPin();
    std::shared_ptr<platform::ManagedObjectContext> moc_;
    std::vector<std::shared_ptr<Eclipse>> eclipses_;
    long currentColumnSorted_ = 100;
    bool ascending_ = true;
    bool hasObserver_ = false;
    std::shared_ptr<EclipseTableHeaderView> headerView_;
    std::optional<std::string> currentSelectedEclipseName_;
    platform::DateFormatter dateFormatter_;
};

}  // namespace skyvela
