#pragma once
// What the settings' check-mark lists share: one section of rows (a title and an optional line
// below it), the check mark on the current choice only, and on a tap the subclass's choice
// (store, report) followed by a pop.
#include <memory>
#include <string>
#include <vector>

#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class SettingsChoiceListViewController : public CheckmarkTableViewController {
public:
    struct Row {
        std::string title;
        std::string detail;  // empty: a default-style row
    };

    // --- For subclasses --------------------------------------------------------------------------
    virtual std::vector<Row> rows() = 0;
    virtual bool isCurrentRow(int row) = 0;
    // Stores and reports the row's choice; the list pops itself afterwards.
    virtual void choose(int row) = 0;
    // Subtitle-style cells (a second line under the title).
    virtual bool subtitleCells() const { return false; }

    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    SettingsChoiceListViewController() = default;
    // Reports a value to the delegate, when there is one.
    void report(const std::any& value);
    void popWhenInNavigation();
    std::string screenName_;  // logged as "screen_view" when loaded; none when empty
};

}  // namespace skyvela
