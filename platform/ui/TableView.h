#pragma once
// A vertical list of rows in sections, asked of its data source and tiled as it scrolls: only
// the visible rows have cells, and cells leaving the screen wait for reuse by identifier.
// Section headers float at the top in the plain style. Rows are selected by a tap.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tv) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tv, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& path) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& tv, int section) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& tv, int section) { return std::nullopt; }
    // Titles of the side index; none by default.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& tv) { return {}; }
    virtual int tableViewSectionForSectionIndexTitleAtIndex(TableView& tv, const std::string& title, int index) {
        return index;
    }
    // Swipe to delete: a row that can be edited shows a Delete button when swiped to the left;
    // tapping it commits the deletion (the data source removes the row). None by default.
    virtual bool tableViewCanEditRowAtIndexPath(TableView& tv, const IndexPath& path) { return false; }
    virtual void tableViewCommitDeleteForRowAtIndexPath(TableView& tv, const IndexPath& path) {}
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Row height; not implemented: the table's rowHeight.
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& tv, const IndexPath& path) {
        return std::nullopt;
    }
    // Header height; not implemented: sectionHeaderHeight when there is a title or a view, else 0.
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& tv, int section) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView& tv, int section) { return std::nullopt; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tv, int section) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tv, int section) { return nullptr; }
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tv, TableViewCell& cell, const IndexPath& path) {}
    virtual bool tableViewShouldHighlightRowAtIndexPath(TableView& tv, const IndexPath& path) { return true; }
    // The row to select instead (none: do not select); not implemented: the row itself.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& tv, const IndexPath& path) {
        return path;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tv, const IndexPath& path) {}
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView& tv, const IndexPath& path) {
        return path;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tv, const IndexPath& path) {}
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView& tv, const IndexPath& path) {}
};

class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain) {
        return makeShared<TableView>(frame, style);
    }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> d);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // The delegate hears table and scroll callbacks.
    void setTableDelegate(std::weak_ptr<TableViewDelegate> d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; reloadData(); }
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double h) { headerHeight_ = h; reloadData(); }
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double h) { footerHeight_ = h; reloadData(); }
    double sectionHeaderTopPadding() const { return headerTopPadding_; }
    void setSectionHeaderTopPadding(double p) { headerTopPadding_ = p; reloadData(); }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; setNeedsDisplay(); }
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c) { separatorColor_ = c; }
    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<View> v);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultiple_; }
    void setAllowsMultipleSelection(bool a) { allowsMultiple_ = a; }

    // Data
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void reloadSections(const std::set<int>& sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    int numberOfSections();
    int numberOfRowsInSection(int section);

    // Cells
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Registered makers let dequeue always answer.
    void registerCell(const std::string& identifier, std::function<std::shared_ptr<TableViewCell>()> make);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& path);
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);
    std::shared_ptr<View> headerViewForSection(int section) const;

    // Geometry (content coordinates)
    Rect rectForSection(int section);
    Rect rectForHeaderInSection(int section);
    Rect rectForFooterInSection(int section);
    Rect rectForRowAtIndexPath(const IndexPath& path);

    // Swipe to delete: the row whose Delete button shows, and the button; showDeleteButton opens
    // it as a swipe does (nothing for a row that cannot be edited), hideDeleteButton closes it.
    std::optional<IndexPath> rowShowingDeleteButton() const { return deleteRow_; }
    std::shared_ptr<View> deleteButton() const;
    void showDeleteButtonForRowAtIndexPath(const IndexPath& path);
    void hideDeleteButton();
    static constexpr double kDeleteButtonWidth = 80;
    static constexpr double kSwipeDistance = 30;

    // Scrolling and selection
    void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // From code: the delegate is not told.
    void selectRowAtIndexPath(std::optional<IndexPath> path, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& path, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {}
    void setUp() override;
    void contentOffsetDidChange() override { tile(); }

private:
    struct SectionGeometry {
        double top = 0, header = 0, footer = 0;
        std::vector<double> rowTops, rowHeights;
        double bottom() const;
    };
    void computeGeometry();
    void ensureGeometry();
    void tile();
    void userSelect(const IndexPath& path);
    std::shared_ptr<View> makeHeader(int section, bool footer);
    // Whether a section with this header title shows the title strip.
    bool showsHeaderTitle(const std::optional<std::string>& title) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44, headerHeight_ = 28, footerHeight_ = 0, headerTopPadding_ = 0;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::separatorColor();
    std::shared_ptr<View> tableHeader_, tableFooter_, backgroundView_;
    bool allowsSelection_ = true, allowsMultiple_ = false;
    bool geometryValid_ = false;
    int updates_ = 0;
    std::vector<SectionGeometry> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_, footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> makers_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> touchedRow_;
    std::optional<Point> touchStart_;
    std::optional<IndexPath> deleteRow_;
    std::shared_ptr<View> deleteButton_;
    bool tiling_ = false, reloading_ = false, reloadPending_ = false;
    bool deferReload();
    void runDeferredReload();
};

}  // namespace platform
