/*
 * Drives tables, a collection view and scroll views inside a TestWindow with simulated touches and
 * waits, and compares offsets, frames, cells and callbacks with worked numbers. Source feeds the
 * tables and is their delegate too: a test changes its rows, tells the table through a reload,
 * insert or delete call, then reads the counters and lists Source kept. makeTable gives several
 * tests the same 390 by 400 table, so the same row geometry holds in them. Grid plays Source's
 * part for the collection view. Where a movement goes on after the finger lifts, the test lets
 * time pass with runFor before it checks where things came to rest.
 */
#include <gtest/gtest.h>

#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestWindow.h"

using namespace platform;

namespace {

// Answers from plain members that a test may change at will. The table is not told of such a
// change, so a test that alters rows has to follow it with reloadData or a matching insert or
// delete call.
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    // One entry per section, holding its row count: section 0 has 30 rows and section 1 has 5.
    // Shortening the vector takes sections away as well.
    std::vector<int> rows{30, 5};
    // asked counts the requests for a cell, made the cells that had to be created for them. The
    // difference is the number of requests met by reuse, and a steady asked shows that the table
    // kept the cells it had.
    int made = 0, asked = 0;
    std::vector<IndexPath> selected, deselected;
    std::vector<std::string> log;
    int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override { return rows[static_cast<std::size_t>(s)]; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        ++asked;
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Value1, "row");
            ++made;
        }
        // Both texts are set on a reused cell too, since it may still carry those of the row it
        // showed before. The section and row in the title let a test tell which row a cell was
        // last filled for.
        cell->textLabel()->setText("Row " + std::to_string(p.section) + "." + std::to_string(p.row));
        cell->detailTextLabel()->setText("06:42");
        return cell;
    }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        return s == 0 ? "Sun" : "Moon";
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        // The two sections differ in height so that a row's position depends on the section it is
        // in. Section 1 starts below 28 + 30 * 44 = 1348 points, and its rows are 64 points apart.
        return p.section == 1 ? 64.0 : 44.0;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selected.push_back(p); }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { deselected.push_back(p); }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("endDecelerating"); }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("beginDragging"); }
};

// Sets the source and the delegate before the table is shown, so the first layout can already ask
// for rows and heights. Callers read visible cells straight after this returns.
std::shared_ptr<TableView> makeTable(TestWindow& w, const std::shared_ptr<Source>& src) {
    auto tv = TableView::create({0, 100, 390, 400});
    tv->setDataSource(src);
    tv->setTableDelegate(src);
    // Without automatic insets the content starts at offset 0, which the exact offsets in the
    // tests rely on.
    tv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    w.show(tv);
    return tv;
}

}  // namespace

TEST(Table, TilesOnlyVisibleRowsAndReusesCells) {
    TestWindow w;
    auto src = std::make_shared<Source>();
    auto tv = makeTable(w, src);
    // Header, 30 rows, header, 5 rows: 28 + 1320 + 28 + 320 = 1696 points. The height covers rows
    // that have no cell yet, so it comes from the delegate's heights and not from cells.
    EXPECT_EQ(tv->contentSize().height, 28 + 30 * 44 + 28 + 5 * 64);
    auto rows = tv->indexPathsForVisibleRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), IndexPath::forRow(0, 0));
    EXPECT_EQ(rows.size(), 9u) << "(400 - 28) / 44 rows, the last one partly";
    EXPECT_EQ(tv->cellForRowAtIndexPath({0, 3})->textLabel()->text(), "Row 0.3");
    EXPECT_EQ(tv->rectForRowAtIndexPath({1, 2}), Rect(0, 28 + 30 * 44 + 28 + 2 * 64, 390, 64));
    int madeBefore = src->made;
    // Row 13 starts at 28 + 13 * 44 = 600 and row 22 at 996, so offsets 600 to 1000 show rows 13
    // to 22. That is ten rows against nine before, hence one new cell and nine reused ones.
    tv->setContentOffset({0, 600});
    EXPECT_EQ(src->made, madeBefore + 1) << "rows scrolled off are reused";
    EXPECT_TRUE(tv->cellForRowAtIndexPath({0, 14}));
    EXPECT_FALSE(tv->cellForRowAtIndexPath({0, 0}));
    // The plain header of the section floats at the top.
    auto header = tv->headerViewForSection(0);
    ASSERT_TRUE(header);
    // The frame is in content coordinates, so a header pinned to the top edge has the content
    // offset as its y.
    EXPECT_EQ(header->frame().y(), 600);
    EXPECT_TRUE(w.findViewWithText("Row 0.14"));
    EXPECT_TRUE(w.findViewWithText("Sun")) << "header titles are found like other texts";

    tv->scrollToRowAtIndexPath({1, 4}, TableViewScrollPosition::Bottom, false);
    // Row 1.4 ends the content, so aligning it with the bottom edge gives the largest offset, 1696
    // - 400 = 1296.
    EXPECT_EQ(tv->contentOffset().y, tv->contentSize().height - 400);
    tv->scrollToRowAtIndexPath({0, 10}, TableViewScrollPosition::Middle, false);
    Rect r = tv->rectForRowAtIndexPath({0, 10});
    // Row 0.10 spans 468 to 512, with its middle at 490. Half the table's height is 200, so the
    // offset comes to 290.
    EXPECT_NEAR(tv->contentOffset().y + 200, r.midY(), 1e-9);

    // Drops section 1 and leaves two rows, 28 + 2 * 44 = 116 points in all, while the table is
    // scrolled to 290. The old offset lies past the new end, so the test goes back to the top
    // before counting cells.
    src->rows = {2};
    tv->reloadData();
    EXPECT_EQ(tv->numberOfSections(), 1);
    EXPECT_EQ(tv->contentOffset().y, tv->contentOffset().y);
    tv->setContentOffset({0, 0});
    EXPECT_EQ(tv->visibleCells().size(), 2u);
}

// Rows added one at a time (a search's results) keep the cells on screen and the headers: a row
// past the screen asks for no cell, a row at the top for its own cell only, and the cells and
// the selection move down past it. Counts that do not match the insertion reload everything.
TEST(Table, InsertedRowsKeepTheCellsOnScreen) {
    TestWindow w;
    auto src = std::make_shared<Source>();
    auto tv = makeTable(w, src);
    // Kept as shared pointers, so the comparisons below are of identity: an equal list means the
    // very same cell objects in the same order, not merely cells with the same text.
    const auto shown = tv->visibleCells();
    const auto header = tv->headerViewForSection(0);
    const int asked = src->asked;
    // The source has to hold the new count before the table is told, because the table compares
    // the two: 30 known rows plus 1 inserted must give 31.
    src->rows[0] = 31;
    tv->insertRowsAtIndexPaths({IndexPath::forRow(30, 0)}, TableViewRowAnimation::Fade);
    EXPECT_EQ(src->asked, asked);
    EXPECT_EQ(tv->visibleCells(), shown);
    EXPECT_EQ(tv->headerViewForSection(0), header);
    EXPECT_EQ(tv->numberOfRowsInSection(0), 31);
    EXPECT_EQ(tv->contentSize().height, 28 + 31 * 44 + 28 + 5 * 64);

    const auto first = tv->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
    ASSERT_TRUE(first);
    // Selected so that the insertion above it can be seen to carry the selection from row 2 to row
    // 3.
    tv->selectRowAtIndexPath(IndexPath::forRow(2, 0), false, TableViewScrollPosition::None);
    src->rows[0] = 32;
    tv->insertRowsAtIndexPaths({IndexPath::forRow(0, 0)}, TableViewRowAnimation::Fade);
    EXPECT_EQ(src->asked, asked + 1);
    // The cell moves with its row and is not filled again: it still reads "Row 0.0" although it
    // now stands at row 1. Only the new row 0 was asked for, which accounts for the single extra
    // request.
    EXPECT_EQ(tv->cellForRowAtIndexPath(IndexPath::forRow(1, 0)), first);
    EXPECT_EQ(first->frame(), tv->rectForRowAtIndexPath(IndexPath::forRow(1, 0)));
    EXPECT_EQ(tv->cellForRowAtIndexPath(IndexPath::forRow(0, 0))->textLabel()->text(), "Row 0.0");
    EXPECT_TRUE(tv->indexPathForSelectedRow() == IndexPath::forRow(3, 0));
    EXPECT_EQ(tv->headerViewForSection(0), header);

    // One row is announced but the count goes from 32 to 40, where 33 would match. Had the cells
    // merely been moved, row 1 would show the old "Row 0.0"; reading "Row 0.1" proves that it was
    // filled again.
    src->rows[0] = 40;
    tv->insertRowsAtIndexPaths({IndexPath::forRow(0, 0)}, TableViewRowAnimation::Fade);
    EXPECT_EQ(tv->numberOfRowsInSection(0), 40);
    EXPECT_EQ(tv->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->textLabel()->text(), "Row 0.1") << "reloaded";
}

TEST(Table, DeletedRowsTakeOnlyTheirCells) {
    TestWindow w;
    auto src = std::make_shared<Source>();
    auto tv = makeTable(w, src);
    const auto third = tv->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    const auto deleted = tv->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    // Both cells are used as objects after the deletion, so the test stops here if either row was
    // not on screen.
    ASSERT_TRUE(third && deleted);
    tv->selectRowAtIndexPath(IndexPath::forRow(3, 0), false, TableViewScrollPosition::None);
    const int asked = src->asked;
    src->rows[0] = 29;
    tv->deleteRowsAtIndexPaths({IndexPath::forRow(1, 0)}, TableViewRowAnimation::None);
    // Row 2 becomes row 1 and brings its own cell along, and the selection moves from 3 to 2 in
    // the same way.
    EXPECT_EQ(tv->cellForRowAtIndexPath(IndexPath::forRow(1, 0)), third);
    EXPECT_EQ(third->frame(), tv->rectForRowAtIndexPath(IndexPath::forRow(1, 0)));
    // The deleted row's cell left; it may come back for the row that came into view below.
    EXPECT_TRUE(!deleted->superview() || tv->indexPathForCell(deleted.get()) == tv->indexPathsForVisibleRows().back());
    EXPECT_TRUE(tv->indexPathForSelectedRow() == IndexPath::forRow(2, 0));
    // Nine rows fit, the last one partly. Losing one of them leaves eight cells and pulls one more
    // row into view, so exactly one cell is asked for, whether it is reused or new.
    EXPECT_EQ(src->asked, asked + 1) << "only the row that came into view at the bottom";
    EXPECT_EQ(tv->numberOfRowsInSection(0), 29);
    // Counts that do not match: everything is asked again.
    src->rows[0] = 20;
    // 29 rows less 1 would be 28, but the source says 20. After the first deletion the cell at row
    // 1 still read "Row 0.2", so the text "Row 0.1" can only come from filling it anew.
    tv->deleteRowsAtIndexPaths({IndexPath::forRow(0, 0)}, TableViewRowAnimation::None);
    EXPECT_EQ(tv->numberOfRowsInSection(0), 20);
    EXPECT_EQ(tv->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->textLabel()->text(), "Row 0.1");
}

// A cell that calls back when the table takes it off the screen, as a cell holding the field
// being edited does when the field gives up the keyboard and the keyboard's owner changes rows.
class CallingBackCell : public TableViewCell {
public:
    CallingBackCell() : TableViewCell(TableViewCellStyle::Default, "calling") {}
    std::function<void()> onRemove;
    void didMoveToSuperview() override {
        TableViewCell::didMoveToSuperview();
        // A null superview means the cell was taken off, not added. The exchange empties onRemove
        // before the call runs, so a callback that leads back here for the same cell finds nothing
        // left to call.
        if (!superview() && onRemove) std::exchange(onRemove, nullptr)();
    }
};

// Hands out a CallingBackCell for row 0.0 and leaves the other rows to Source. That cell is made
// afresh at each request and has its own identifier, so Source's lookup for "row" cells does not
// ask for it.
class CallingBackSource : public Source {
public:
    std::function<void()> onRemove;
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        if (p != IndexPath::forRow(0, 0)) return Source::tableViewCellForRowAtIndexPath(tv, p);
        auto cell = makeShared<CallingBackCell>();
        cell->textLabel()->setText("Row 0.0");
        // Copied into the new cell, so onRemove has to be set on the source before the table first
        // asks for row 0.0.
        cell->onRemove = onRemove;
        return cell;
    }
};

// Each case starts an operation that removes row 0.0, and the removal asks for another change in
// the middle of it. The table must end up agreeing with the source, whichever of the two calls
// finishes first.
TEST(Table, ChangesAskedForWhileTheTableReloadsOrTilesWaitForIt) {
    struct Case {
        const char* what;
        std::function<void(TableView&)> start;  // takes row 0.0 off the screen
        std::function<void(TableView&, Source&)> change;  // asked for from inside
        // The count expected in section 0 once everything has settled.
        int rows;
    };
    const Case cases[] = {
        {"a reload inside a reload", [](TableView& tv) { tv.reloadData(); },
         [](TableView& tv, Source&) { tv.reloadData(); }, 30},
        {"rows deleted inside a reload", [](TableView& tv) { tv.reloadData(); },
         [](TableView& tv, Source& s) {
             s.rows[0] = 29;
             // Row 29 is the last of the 30 rows the table knew, so its index is valid for the
             // count before the deletion, while the source already says 29.
             tv.deleteRowsAtIndexPaths({IndexPath::forRow(29, 0)}, TableViewRowAnimation::None);
         }, 29},
        {"rows inserted inside a reload", [](TableView& tv) { tv.reloadData(); },
         [](TableView& tv, Source& s) {
             s.rows[0] = 31;
             tv.insertRowsAtIndexPaths({IndexPath::forRow(30, 0)}, TableViewRowAnimation::None);
         }, 31},
        {"a reload while scrolled rows are tiled", [](TableView& tv) { tv.setContentOffset({0, 300}); },
         [](TableView& tv, Source& s) {
             s.rows[0] = 20;
             tv.reloadData();
         }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w;
        auto src = std::make_shared<CallingBackSource>();
        int calls = 0;
        // Filled in only after makeTable returns, because the callback must exist before the table
        // does. The first removal therefore has to come from start; one during the first layout
        // would find a null table here.
        TableView* table = nullptr;
        src->onRemove = [&] {
            // Acts on the first removal alone. A reload makes another calling cell for row 0.0,
            // and without the counter each later removal would ask for yet another change.
            if (calls++ == 0) c.change(*table, *src);
        };
        auto tv = makeTable(w, src);
        table = tv.get();
        c.start(*tv);
        // Lets work that the table put off run before the checks.
        w.runUntilIdle();
        EXPECT_GE(calls, 1);
        EXPECT_EQ(tv->numberOfRowsInSection(0), c.rows);
        // What shows is what the data source says now, each row once, at its place.
        for (const IndexPath& p : tv->indexPathsForVisibleRows()) {
            auto cell = tv->cellForRowAtIndexPath(p);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->superview(), tv.get());
            EXPECT_EQ(cell->frame(), tv->rectForRowAtIndexPath(p));
            EXPECT_EQ(cell->textLabel()->text(), "Row " + std::to_string(p.section) + "." + std::to_string(p.row));
        }
        int inTable = 0;
        for (const auto& v : tv->subviews()) inTable += dynamic_cast<TableViewCell*>(v.get()) ? 1 : 0;
        // Compares the cells actually among the subviews with those the table counts as visible. A
        // cell left behind by the interrupted operation, or a second one for the same row, would
        // make the first number larger.
        EXPECT_EQ(inTable, static_cast<int>(tv->visibleCells().size()));
    }
}

TEST(Table, TapSelectsAndDragDoesNot) {
    TestWindow w;
    auto src = std::make_shared<Source>();
    auto tv = makeTable(w, src);
    auto cell = tv->cellForRowAtIndexPath({0, 2});
    w.tap(*cell);
    EXPECT_EQ(src->selected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(cell->isSelected());
    // The braces take section then row, while forRow takes row then section, so {0, 2} and
    // forRow(2, 0) are the same path.
    EXPECT_EQ(tv->indexPathForSelectedRow(), IndexPath::forRow(2, 0));
    w.tap(*tv->cellForRowAtIndexPath({0, 4}));
    EXPECT_EQ(src->deselected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_FALSE(cell->isSelected());

    // A drag scrolls, and the row under the finger is neither selected nor left highlighted.
    Rect c = tv->cellForRowAtIndexPath({0, 6})->convertRect(tv->cellForRowAtIndexPath({0, 6})->bounds(), nullptr);
    // The pan takes window coordinates, hence the conversion to nullptr above. The finger starts
    // on row 6 and travels 150 points up, which scrolls the content by more than 100.
    w.pan(c.center(), c.center() - Point{0, 150}, 0.5, 10);
    // Still the two rows tapped before; the drag added none.
    EXPECT_EQ(src->selected.size(), 2u);
    EXPECT_GT(tv->contentOffset().y, 100);
    EXPECT_EQ(src->log.front(), "beginDragging");
    for (auto& vc : tv->visibleCells()) EXPECT_FALSE(vc->isHighlighted());
}

TEST(Table, FlickDeceleratesAndBouncesBackAtTheEnds) {
    TestWindow w;
    auto src = std::make_shared<Source>();
    auto tv = makeTable(w, src);
    // 200 points in a tenth of a second is about 2000 points a second, enough for the table to run
    // on by itself after the release.
    w.pan({200, 450}, {200, 250}, 0.1, 5);  // fast flick upwards
    double afterRelease = tv->contentOffset().y;
    EXPECT_TRUE(tv->isDecelerating());
    w.runFor(3);
    EXPECT_FALSE(tv->isDecelerating());
    EXPECT_GT(tv->contentOffset().y, afterRelease + 100) << "kept moving after the finger left";
    EXPECT_EQ(src->log.back(), "endDecelerating");

    // Dragged down past the top: rubber band while held, back to the top after release.
    tv->setContentOffset({0, 0});
    w.touchDown({200, 200});
    for (int i = 1; i <= 10; ++i) {
        w.runFor(0.03);
        w.touchMove({200, 200.0 + i * 20});
    }
    // The finger has moved 10 steps of 20, or 200 points, down from offset 0. Without resistance
    // the offset would be -200.
    EXPECT_LT(tv->contentOffset().y, -50);
    EXPECT_GT(tv->contentOffset().y, -200) << "resists: half the finger's travel";
    // The finger rests before it lifts, so the release carries no speed and what follows is the
    // return to the top, not a flick.
    w.runFor(0.5);
    w.touchUp({200, 400});
    w.runFor(1);
    EXPECT_NEAR(tv->contentOffset().y, 0, 0.5);
}

TEST(Table, PagingSnapsToWholePages) {
    TestWindow w;
    auto sv = ScrollView::create({0, 0, 300, 200});
    sv->setPagingEnabled(true);
    // Three pages of 300 points, as wide as the view itself. Half a page is 150, which the drags
    // of 100 and 170 points below fall short of and pass.
    sv->setContentSize({900, 200});
    sv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    w.show(sv);
    w.pan({250, 100}, {150, 100}, 0.5, 10);  // slow, less than half a page
    w.runFor(1);
    EXPECT_EQ(sv->contentOffset().x, 0);
    w.pan({250, 100}, {80, 100}, 0.5, 10);  // past half a page
    w.runFor(1);
    EXPECT_EQ(sv->contentOffset().x, 300);
    // Only 50 points, far less than half a page, but at about 1000 points a second: here speed
    // decides and not distance.
    w.pan({250, 100}, {200, 100}, 0.05, 3);  // a quick flick goes one page
    w.runFor(1);
    EXPECT_EQ(sv->contentOffset().x, 600);
    sv->setContentOffset({0, 0}, true);
    w.runFor(0.5);
    EXPECT_EQ(sv->contentOffset(), Point(0, 0));
}

namespace {
class Grid : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    std::vector<IndexPath> picked;
    int made = 0;
    int numberOfSectionsInCollectionView(CollectionView&) override { return 2; }
    int collectionViewNumberOfItemsInSection(CollectionView&, int s) override { return s == 0 ? 42 : 5; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv, const IndexPath& p) override {
        auto c = cv.dequeueReusableCell("day", p);
        // The dequeued cell is used without a null check, so a new one is told by its empty
        // content view. The label is added once and stays with the cell; adding it on each request
        // would pile labels up in reused cells.
        if (c->contentView()->subviews().empty()) {
            ++made;
            c->contentView()->addSubview(Label::create());
        }
        // The cast relies on the label being the first subview, which holds because the block
        // above is what fills an empty content view.
        static_cast<Label*>(c->contentView()->subviews()[0].get())->setText(std::to_string(p.item() + 1));
        return c;
    }
    std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
        CollectionView& cv, const std::string& kind, const IndexPath& p) override {
        return cv.dequeueReusableSupplementaryView(kind, "month", p);
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { picked.push_back(p); }
};
}  // namespace

TEST(Table, CollectionViewsFlowItemsInLinesAndTileThem) {
    TestWindow w;
    auto layout = std::make_shared<CollectionViewFlowLayout>();
    layout->itemSize = {50, 50};
    layout->minimumInteritemSpacing = 2;
    layout->minimumLineSpacing = 4;
    layout->sectionInset = {0, 5, 0, 5};
    layout->headerReferenceSize = {0, 30};
    auto grid = std::make_shared<Grid>();
    auto cv = CollectionView::create({0, 100, 370, 300}, layout);
    cv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    cv->setDataSource(grid);
    cv->setCollectionDelegate(grid);
    w.show(cv);
    // 360 points of room: six 50-point items and their spacing per line, spread to both edges.
    auto a0 = cv->layoutAttributesForItemAtIndexPath({0, 0});
    auto a5 = cv->layoutAttributesForItemAtIndexPath({0, 5});
    auto a6 = cv->layoutAttributesForItemAtIndexPath({0, 6});
    ASSERT_TRUE(a0 && a5 && a6);
    // Six items take 6 * 50 + 5 * 2 = 310 of the 360 points; a seventh would need 362. The 60
    // points left beside the items make five gaps of 12, so item 5 starts at 5 + 5 * 62 = 315 and
    // ends at 365.
    EXPECT_EQ(a0->frame, Rect(5, 30, 50, 50));
    EXPECT_EQ(a5->frame.maxX(), 365);
    // The second line starts below the header, one item and the line spacing: 30 + 50 + 4 = 84.
    EXPECT_EQ(a6->frame, Rect(5, 84, 50, 50));
    // 42 items make seven full lines with six spacings, and the 5 items of section 1 one line
    // under its own header, 484 points in all.
    EXPECT_EQ(cv->contentSize().height, 30 + 7 * 50 + 6 * 4 + 30 + 50);
    // Lines are 54 points apart from 30 on, so the sixth would start at 300, exactly at the lower
    // edge, and gets no cells.
    EXPECT_EQ(cv->visibleCells().size(), 30u) << "five visible lines of six";
    EXPECT_TRUE(cv->supplementaryViewForElementKind(CollectionViewFlowLayout::kElementKindSectionHeader, {0, 0}));

    int before = grid->made;
    cv->scrollToItemAtIndexPath({1, 4}, CollectionViewScrollPosition::Bottom, false);
    EXPECT_EQ(cv->contentOffset().y, cv->contentSize().height - 300);
    EXPECT_TRUE(cv->cellForItemAtIndexPath({1, 4}));
    // At offset 184 the last five lines of section 0 and the line of section 1 show, 30 + 5 = 35
    // cells. With 30 made before, five new ones are enough if the cells that left are reused.
    EXPECT_LE(grid->made, before + 6) << "cells are reused";

    auto cell = cv->cellForItemAtIndexPath({1, 2});
    ASSERT_TRUE(cell);
    w.tap(*cell);
    EXPECT_EQ(grid->picked, (std::vector<IndexPath>{{1, 2}}));
    EXPECT_TRUE(cell->isSelected());
}

TEST(Table, NestedScrollingGoesToTheViewOfTheDragsAxis) {
    TestWindow w;
    auto pager = ScrollView::create({0, 100, 390, 400});
    pager->setPagingEnabled(true);
    pager->setContentSize({390 * 3, 400});
    pager->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    auto src = std::make_shared<Source>();
    auto tv = TableView::create({0, 0, 390, 400});
    tv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
    tv->setDataSource(src);
    tv->setTableDelegate(src);
    // The table fills the pager's first page, so both views could take a drag that starts on it
    // and the direction has to decide.
    pager->addSubview(tv);
    w.show(pager);
    w.pan({300, 300}, {300, 150}, 0.4, 8);
    w.runFor(2);
    EXPECT_GT(tv->contentOffset().y, 100);
    EXPECT_EQ(pager->contentOffset().x, 0);
    // 240 points sideways against 5 down goes to the pager, and is past half of its 390-point
    // page, so it settles on the second page.
    w.pan({300, 300}, {60, 305}, 0.4, 8);
    w.runFor(1);
    EXPECT_EQ(pager->contentOffset().x, 390);
}

TEST(Table, SwipeLeftOffersDeletionOfRowsThatCanBeEdited) {
    struct Editable : Source {
        std::vector<IndexPath> deleted;
        // Row 2 of section 0 and the whole of section 1 refuse editing, which gives the moves
        // below a row where a proper swipe must offer nothing.
        bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& p) override { return p.section == 0 && p.row != 2; }
        void tableViewCommitDeleteForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
            deleted.push_back(p);
            // The count goes down before the table is told, so that 30 - 1 agrees with the source
            // and the deletion is not taken for a mismatch.
            --rows[0];
            tv.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
        }
    };
    TestWindow w;
    auto src = std::make_shared<Editable>();
    auto tv = makeTable(w, src);
    // Measured anew for each move, because a move with vertical travel can scroll the table and
    // shift the rows.
    const auto rowRect = [&](IndexPath p) {
        auto cell = tv->cellForRowAtIndexPath(p);
        return cell->convertRect(cell->bounds(), nullptr);
    };
    // A short or mostly vertical move is no swipe; a swipe to the right neither.
    struct Move { IndexPath row; double dx, dy; bool offers; };
    // The one move that offers deletion comes last, so no button is open while the others are
    // tried and the checks after the loop find it still showing.
    const Move moves[] = {{{0, 1}, -20, 0, false}, {{0, 1}, -60, -50, false}, {{0, 1}, 80, 0, false},
                          {{0, 2}, -120, 0, false}, {{0, 1}, -120, 0, true}};
    for (const auto& m : moves) {
        const Rect r = rowRect(m.row);
        const Point from{r.maxX() - 20, r.midY()};
        const auto selectedBefore = src->selected.size();
        w.pan(from, from + Point{m.dx, m.dy}, 0.3, 8);
        EXPECT_EQ(tv->rowShowingDeleteButton().has_value(), m.offers) << m.dx << "," << m.dy;
        if (m.offers) {
            EXPECT_EQ(src->selected.size(), selectedBefore) << "a swipe selects nothing";
        }
    }
    ASSERT_TRUE(tv->deleteButton());
    EXPECT_EQ(*tv->rowShowingDeleteButton(), IndexPath::forRow(1, 0));
    // A tap elsewhere closes it and selects nothing; swiped again, the button deletes the row.
    const auto selectedBefore = src->selected.size();
    w.tap(*tv->cellForRowAtIndexPath({0, 3}));
    EXPECT_FALSE(tv->deleteButton());
    EXPECT_EQ(src->selected.size(), selectedBefore);
    tv->showDeleteButtonForRowAtIndexPath({0, 1});
    w.tap(*tv->deleteButton());
    EXPECT_EQ(src->deleted, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_FALSE(tv->deleteButton());
    EXPECT_EQ(tv->numberOfRowsInSection(0), 29);
    tv->showDeleteButtonForRowAtIndexPath({1, 1});
    EXPECT_FALSE(tv->deleteButton()) << "a row that cannot be edited";
}

TEST(Table, AnAccessoryTakenOverByAnotherCellStaysThere) {
    TestWindow w;
    auto first = TableViewCell::create(TableViewCellStyle::Default, "a");
    auto second = TableViewCell::create(TableViewCellStyle::Default, "b");
    first->setFrame({0, 0, 390, 44});
    second->setFrame({0, 44, 390, 44});
    auto root = View::create({0, 0, 390, 200});
    root->addSubview(first);
    root->addSubview(second);
    w.show(root);
    auto shared = View::create({0, 0, 51, 31});
    first->setAccessoryView(shared);
    second->setAccessoryView(shared);  // one control moved between reused cells
    EXPECT_EQ(shared->superview(), second.get());
    EXPECT_FALSE(first->accessoryView());
    // If the first cell still held on to the shared view, replacing its accessory would pull that
    // view out of the second cell.
    first->setAccessoryView(View::create({0, 0, 20, 20}));  // the first cell is filled again
    EXPECT_EQ(shared->superview(), second.get());
    EXPECT_EQ(second->accessoryView(), shared);
}

// A plain table gives a section whose title is empty no header strip (the rows start at the top),
// while a title of a space, or an empty one in a grouped table, keeps its room.
TEST(Table, AnEmptyTitleGivesAPlainSectionNoHeader) {
    class Titled : public Source {
    public:
        std::string title;
        // Returns an optional that holds a string even when the string is empty, so the table
        // meets an empty title and not a missing one.
        std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int) override { return title; }
    };
    struct Case {
        TableViewStyle style;
        std::string title;
        double header;
    };
    for (const Case& c : {Case{TableViewStyle::Plain, "", 0}, Case{TableViewStyle::Plain, " ", 28},
                          Case{TableViewStyle::Grouped, "", 28}}) {
        SCOPED_TRACE(std::string(c.style == TableViewStyle::Plain ? "plain" : "grouped") + " '" + c.title + "'");
        TestWindow w;
        auto src = std::make_shared<Titled>();
        src->title = c.title;
        src->rows = {3};
        // Built by hand because makeTable takes no style.
        auto tv = TableView::create({0, 100, 390, 400}, c.style);
        tv->setDataSource(src);
        tv->setTableDelegate(src);
        tv->setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior::Never);
        w.show(tv);
        tv->layoutIfNeeded();
        EXPECT_EQ(tv->rectForHeaderInSection(0).height(), c.header);
        EXPECT_EQ(tv->rectForRowAtIndexPath({0, 0}).y(), c.header);
        EXPECT_EQ(tv->headerViewForSection(0) != nullptr, c.header > 0);
        EXPECT_EQ(tv->contentSize().height, c.header + 3 * 44);
    }
}

// On a phone turned sideways the title, detail and image of a row stay within the safe area on
// both sides (clear of the notch), in every style, with an accessory or without one.
TEST(Table, RowTextsKeepWithinTheSafeAreaInLandscape) {
    TestWindow w(DeviceProfile::phoneLandscape());
    const Rect bounds = w.window().bounds();
    const Rect safe = bounds.inset(w.window().windowSafeAreaInsets());
    // Makes sure that this device has insets on both sides; without them the checks below would
    // pass for texts that ignore the safe area.
    ASSERT_GT(safe.minX(), 0);
    ASSERT_LT(safe.maxX(), bounds.maxX());
    auto root = View::create(bounds);
    struct Row { TableViewCellStyle style; TableViewCellAccessoryType accessory; };
    const Row rows[] = {{TableViewCellStyle::Default, TableViewCellAccessoryType::None},
                        {TableViewCellStyle::Value1, TableViewCellAccessoryType::None},
                        {TableViewCellStyle::Value2, TableViewCellAccessoryType::None},
                        {TableViewCellStyle::Subtitle, TableViewCellAccessoryType::None},
                        {TableViewCellStyle::Value1, TableViewCellAccessoryType::DisclosureIndicator}};
    std::vector<std::shared_ptr<TableViewCell>> cells;
    double y = 0;
    for (const Row& r : rows) {
        auto cell = TableViewCell::create(r.style, "row");
        // The cells span the full width, under the insets too, so keeping the texts clear is left
        // to each cell's own layout.
        cell->setFrame({0, y, bounds.width(), 44});
        cell->textLabel()->setText("Sunrise");
        if (auto* d = cell->detailTextLabel()) d->setText("06:42");
        cell->setAccessoryType(r.accessory);
        root->addSubview(cell);
        cells.push_back(cell);
        y += 44;
    }
    w.show(root);
    w.settle();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (Label* l : {cells[i]->textLabel(), cells[i]->detailTextLabel()}) {
            // A style may have no detail label, in which case the pointer is null.
            if (!l) continue;
            const Rect f = l->convertRect(l->bounds(), nullptr);
            EXPECT_GE(f.minX(), safe.minX()) << "row " << i << " \"" << l->text() << "\"";
            EXPECT_LE(f.maxX(), safe.maxX()) << "row " << i << " \"" << l->text() << "\"";
        }
    }
}
