#pragma once
// The base of the list screens: an SVTableView below an optional top offset, an optional
// letter index at the right, rows 64 points high. Subclasses answer the row count and the cells
// (the base raises a programming error), and may give index titles with the section each one
// jumps to (-1: the top of the table).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewIndex.h"

namespace skyvela {

class SVTableViewController : public platform::ViewController,
                              public platform::TableViewDataSource,
                              public platform::TableViewDelegate,
                              public SVTableViewDelegate,
                              public SVTableViewIndexDelegate {
public:
    static constexpr double kRowHeight = 64;
    static constexpr double kAppearDelayBeforeTouches = 0.5;

    ~SVTableViewController() override;

    SVTableView* tableView() const { return tableView_.get(); }
    std::shared_ptr<SVTableView> tableViewShared() const { return tableView_; }
    double topOffset() const { return topOffset_; }
    void setTopOffset(double offset) { topOffset_ = offset; }
    const std::vector<std::string>& tableIndexes() const { return tableIndexes_; }
    SVTableViewIndex* indexView() const { return indexView_.get(); }
    bool tableIndexHidden() const { return tableIndexHidden_; }
    void setTableIndexHidden(bool hidden);
    double tableIndexWidth() const { return 40; }
    double indexViewOriginX();

    // Scrolls so that the row stands about the middle of the table, a whole row at its top.
    void scrollToRow(const platform::IndexPath& path, bool animated);
    void layoutViews();
    // Builds the letter index again from sectionIndexTitles (the titles changed after the view
    // was loaded, e.g. the list's data arrived later).
    void reloadSectionIndex();

    // --- For subclasses --------------------------------------------------------------------
    virtual std::vector<std::string> sectionIndexTitles() { return {}; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv,
                                                           const platform::IndexPath& path) override;

    // --- View controller ---------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    void tableViewIndexDidSelectIndexTitle(const std::string& title, long index) override;

protected:
    SVTableViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void dropViews();
    std::shared_ptr<SVTableView> tableView_;
    double topOffset_ = 0;
    std::vector<std::string> tableIndexes_;
    std::shared_ptr<SVTableViewIndex> indexView_;
    bool tableIndexHidden_ = false;
};

}  // namespace skyvela
