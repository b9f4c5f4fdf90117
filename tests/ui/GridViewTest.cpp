#include <gtest/gtest.h>

#include <set>

#include "platform/graphics/Image.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/NumberedNames.h"
#include "ui/KTGridView.h"

using namespace skyvela;
using platform::Point;
using platform::Rect;

namespace {

// Two sections by default: a frozen 80-point column and a block of 60-point columns.
struct Table : KTGridViewDataSource, KTGridViewDelegate {
    std::optional<unsigned long> sections = 2;
    unsigned long rows = 20;
    std::vector<unsigned long> cols = {1, 40};
    std::vector<double> sectionWidths = {80, 310};
    std::set<std::pair<unsigned long, unsigned long>> withoutCell;  // (row, col) of section 1
    int cellAsks = 0;
    std::vector<std::string> log;
    std::optional<bool> allowSelect;
    std::vector<double> offsetsY;

    double widthForSection(unsigned long s) override { return sectionWidths[s]; }
    unsigned long numberOfRowsInGridView(KTGridView&) override { return rows; }
    unsigned long gridViewNumberOfColsInSection(KTGridView&, unsigned long s) override { return cols[s]; }
    double gridViewWidthForColAtIndexPath(KTGridView&, const KTGridIndexPath& p) override {
        return p.section == 0 ? 80 : 60;
    }
    std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& g, const KTGridIndexPath& p) override {
        ++cellAsks;
        if (p.section == 1 && withoutCell.count({p.row, p.col})) return nullptr;
        return labelCell(g, "cell", std::to_string(p.row) + ":" + std::to_string(p.col) + "/" + std::to_string(p.section));
    }
    std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& g, const KTGridIndexPath& p) override {
        auto cell = labelCell(g, "header", testsupport::numbered("H", p.col).append("/").append(std::to_string(p.section)));
        static_cast<KTGridViewLabelCell&>(*cell).setIsHeader(true);
        return cell;
    }
    std::optional<unsigned long> numberOfSectionsInGridView(KTGridView&) override { return sections; }

    static std::shared_ptr<KTGridViewCell> labelCell(KTGridView& g, const std::string& id, const std::string& text) {
        auto cell = std::dynamic_pointer_cast<KTGridViewLabelCell>(g.dequeueReusableCellWithIdentifier(id));
        if (!cell) cell = KTGridViewLabelCell::create(id);
        cell->textLabel()->setText(text);
        cell->setLineColor(platform::Color::rgb(60, 60, 60));
        return cell;
    }

    std::optional<bool> gridViewWillSelectCellAtIndexPath(KTGridView&, const KTGridIndexPath& p) override {
        log.push_back("willSelect " + p.description());
        return allowSelect;
    }
    void gridViewDidSelectCellAtIndexPath(KTGridView&, const KTGridIndexPath& p) override {
        log.push_back("didSelect " + p.description());
    }
    void gridViewDidDeselectCellAtIndexPath(KTGridView&, const KTGridIndexPath& p) override {
        log.push_back("didDeselect " + p.description());
    }
    void gridViewDidClickHeaderAtIndexPath(KTGridView&, const KTGridIndexPath& p) override {
        log.push_back("header " + p.description());
    }
    void gridViewScrollToOffsetY(KTGridView&, double y) override { offsetsY.push_back(y); }
};

struct Fixture {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<Table> table = std::make_shared<Table>();
    std::shared_ptr<KTGridView> grid = KTGridView::create({0, 100, 390, 500});
    void show() {
        grid->setDataSource(table);
        grid->setDelegate(table);
        w.show(grid);
        grid->reloadData();
        w.runUntilIdle();
    }
    // A point of a cell in window coordinates (no scrolling).
    Point at(unsigned long section, unsigned long col, unsigned long row) const {
        const double x = section == 0 ? 40 : 79 + 60 * col + 30;
        return {x, 100 + grid->headerHeight + 44 * row + 22};
    }
    KTGridIndexPath path(unsigned long col, unsigned long row, unsigned long section) const {
        return KTGridIndexPath::make(col, row, section);
    }
};

}  // namespace

TEST(GridIndexPath, HashSharedButNeverEqual) {
    const auto a = KTGridIndexPath::make(0, 1, 0), b = KTGridIndexPath::make(10000, 0, 0);
    EXPECT_EQ(a.hash(), 10000u);
    EXPECT_EQ(b.hash(), 10000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(KTGridIndexPath::make(3, 2, 1).description(), "KTGridIndexPath: section = 1, row = 2, col = 3");
}

TEST(GridView, SectionsPlacedSideBySideAndCountFollowsTheDataSource) {
    Fixture f;
    f.table->sections.reset();
    f.show();
    ASSERT_EQ(f.grid->sections().size(), 1u);  // no count: one section
    f.table->sections = 2;
    f.grid->reloadData();
    ASSERT_EQ(f.grid->sections().size(), 2u);
    EXPECT_EQ(f.grid->section(0)->frame(), Rect(0, 0, 80, 500));
    EXPECT_EQ(f.grid->section(1)->frame(), Rect(79, 0, 310, 500));  // neighbours overlap by a point
    EXPECT_EQ(f.grid->subviews().back().get(), f.grid->section(0));   // section 0 in front
    EXPECT_EQ(f.grid->section(1)->gridView()->frame(), Rect(0, 43, 310, 457));
    EXPECT_EQ(f.grid->section(1)->gridView()->contentSize(), platform::Size(2400, 880));
    EXPECT_EQ(f.grid->section(2), nullptr);
    f.table->sections = 1;
    f.grid->reloadData();
    EXPECT_EQ(f.grid->sections().size(), 1u);
    EXPECT_EQ(f.grid->section(1), nullptr);
    int sectionViews = 0;
    for (auto& v : f.grid->subviews()) sectionViews += dynamic_cast<KTGridViewSection*>(v.get()) != nullptr;
    EXPECT_EQ(sectionViews, 1);
}

// Across a phone held sideways the frozen column starts clear of the notch and the scrolling
// block ends clear of the far rounded corner.
TEST(GridView, SectionsKeepWithinTheSafeAreaOfAPhoneOnItsSide) {
    Fixture f;
    f.w.rotate(true);
    const double W = f.w.window().bounds().width();
    f.grid->setFrame({0, 100, W, 250});
    f.table->sectionWidths = {80, W - 80};
    f.show();
    const platform::EdgeInsets safe = f.grid->safeAreaInsets();
    ASSERT_GT(safe.left, 0);
    EXPECT_EQ(f.grid->section(0)->frame(), Rect(safe.left, 0, 80, 250));
    EXPECT_EQ(f.grid->section(1)->frame(), Rect(safe.left + 79, 0, W - safe.right - safe.left - 79, 250));
}

TEST(GridView, IndexPathsAreClamped) {
    Fixture f;
    f.show();
    auto* s = f.grid->section(1);
    struct Case {
        unsigned long col, row;
        KTGridIndexPath expected;
    } cases[] = {{5, 3, f.path(5, 3, 1)}, {99, 3, f.path(39, 3, 1)}, {5, 99, f.path(5, 19, 1)}, {99, 99, f.path(39, 19, 1)}};
    for (const Case& c : cases) EXPECT_EQ(s->indexPathForCol(c.col, c.row), c.expected) << c.col << "," << c.row;
    EXPECT_EQ(s->indexPathForColAtPoint({-5, -5}), f.path(0, 0, 1));
    EXPECT_EQ(s->indexPathForColAtPoint({125, 100}), f.path(2, 2, 1));
    EXPECT_EQ(s->indexPathForColAtPoint({1e6, 1e6}), f.path(39, 19, 1));
    EXPECT_EQ(f.grid->indexPathForColAtPoint({79 + 125, 44 + 100}), f.path(2, 2, 1));
    EXPECT_EQ(s->frameForCol(40, 0), Rect());
    EXPECT_EQ(s->frameForCol(2, 3), Rect(120, 132, 60, 44));
}

TEST(GridView, CellSelectionAndItsDelegateOrder) {
    Fixture f;
    f.show();
    f.w.tap(f.at(1, 1, 2));
    EXPECT_EQ(f.grid->selectedCellIndexPath(), f.path(1, 2, 1));
    EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(1, 2, 1))->selected());
    f.table->log.clear();
    f.w.tap(f.at(1, 1, 2));  // the selected cell again: nothing
    EXPECT_TRUE(f.table->log.empty());
    f.w.tap(f.at(0, 0, 3));
    EXPECT_EQ(f.table->log, (std::vector<std::string>{
                                "willSelect " + f.path(0, 3, 0).description(),
                                "didDeselect " + f.path(1, 2, 1).description(),
                                "didSelect " + f.path(0, 3, 0).description(),
                            }));
    EXPECT_FALSE(f.grid->cellForColAtIndexPath(f.path(1, 2, 1))->selected());
    // A refused will-select keeps the selection and says nothing more.
    f.table->allowSelect = false;
    f.table->log.clear();
    f.w.tap(f.at(1, 2, 4));
    EXPECT_EQ(f.table->log.size(), 1u);
    EXPECT_EQ(f.grid->selectedCellIndexPath(), f.path(0, 3, 0));
    // Header taps are reported apart and never select.
    f.table->log.clear();
    f.w.tap(Point{79 + 90, 120});
    EXPECT_EQ(f.table->log, std::vector<std::string>{"header " + f.path(1, 0, 1).description()});
    f.grid->deselectCellAtIndexPath(f.path(0, 3, 0));
    EXPECT_FALSE(f.grid->selectedCellIndexPath());
}

TEST(GridView, RowModeSelectsTheRowEverywhereAndNoneModeIsSilent) {
    Fixture f;
    f.grid->selectMode = KTGridViewSelectModeRow;
    f.show();
    f.w.tap(f.at(1, 2, 3));
    for (unsigned long col = 0; col < 4; ++col) EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(col, 3, 1))->selected()) << col;
    EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(0, 3, 0))->selected());
    EXPECT_FALSE(f.grid->cellForColAtIndexPath(f.path(0, 4, 0))->selected());
    EXPECT_FALSE(f.grid->headerForColAtIndexPath(f.path(2, 0, 1))->selected());
    f.w.renderToPng(testing::TempDir() + "grid_row_selected.png");

    f.grid->selectMode = KTGridViewSelectModeNone;
    f.table->log.clear();
    f.w.tap(f.at(1, 1, 1));
    f.w.tap(Point{79 + 90, 120});
    EXPECT_TRUE(f.table->log.empty());
    EXPECT_FALSE(f.grid->isIndexPathSelected(f.path(2, 3, 1)));
}

TEST(GridView, VerticalScrollMovesEverySectionHorizontalStaysOwn) {
    Fixture f;
    f.show();
    auto* s0 = f.grid->section(0);
    auto* s1 = f.grid->section(1);
    s1->gridView()->setContentOffset({120, 88});
    EXPECT_EQ(s0->gridView()->contentOffset(), Point(0, 88));
    EXPECT_EQ(s1->headerView()->contentOffset(), Point(120, 0));
    ASSERT_FALSE(f.table->offsetsY.empty());
    EXPECT_EQ(f.table->offsetsY.back(), 88);
    EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(0, 2, 0)));
    EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(2, 2, 1)));
    EXPECT_FALSE(f.grid->cellForColAtIndexPath(f.path(0, 0, 1)));  // scrolled out, queued
    s1->gridView()->setContentOffset({-30, 88});                    // bouncing past the left edge
    EXPECT_EQ(s1->headerView()->contentOffset(), Point(0, 0));
    // Queued cells come back for the next places; a reload empties the queues.
    EXPECT_TRUE(f.grid->dequeueReusableCellWithIdentifier("cell"));
    f.grid->reloadData();
    EXPECT_FALSE(f.grid->dequeueReusableCellWithIdentifier("cell"));
    EXPECT_FALSE(f.grid->dequeueReusableCellWithIdentifier("header"));
}

TEST(GridView, MissingCellIsAskedAgainAtTheNextRefresh) {
    Fixture f;
    f.table->withoutCell = {{1, 1}};
    f.show();
    EXPECT_FALSE(f.grid->cellForColAtIndexPath(f.path(1, 1, 1)));
    EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(2, 1, 1)));
    f.table->withoutCell.clear();
    const int before = f.table->cellAsks;
    f.grid->section(1)->refreshScrollView(*f.grid->section(1)->gridView());
    EXPECT_EQ(f.table->cellAsks, before + 1);
    EXPECT_TRUE(f.grid->cellForColAtIndexPath(f.path(1, 1, 1)));
}

TEST(GridView, EmptySectionsPlaceAndSelectNothing) {
    struct Case {
        unsigned long rows;
        std::vector<unsigned long> cols;
    } cases[] = {{0, {1, 40}}, {20, {0, 0}}, {0, {0, 0}}};
    for (const Case& c : cases) {
        Fixture f;
        f.table->rows = c.rows;
        f.table->cols = c.cols;
        f.show();
        EXPECT_FALSE(f.grid->section(1)->indexPathForCol(0, 0));
        EXPECT_FALSE(f.grid->indexPathForColAtPoint(f.at(1, 0, 0)));
        f.w.tap(f.at(1, 0, 0));
        f.w.tap(Point{100, 120});
        EXPECT_FALSE(f.grid->selectedCellIndexPath());
        EXPECT_TRUE(f.table->log.empty());
        EXPECT_EQ(f.table->cellAsks, 0);
    }
}

TEST(GridViewCells, SelectionColoursAndImageCell) {
    auto cell = KTGridViewLabelCell::create("c");
    cell->setFrame({0, 0, 100, 44});
    EXPECT_EQ(cell->textLabel()->frame(), Rect(8, 8, 84, 28));
    cell->setSelected(true);
    EXPECT_EQ(cell->backgroundColor(), cell->selectedBackgroundColor());
    EXPECT_TRUE(cell->textLabel()->font().weight() == platform::Font::Weight::Bold);
    cell->setNormalBackgroundColor(platform::Color::redColor());
    EXPECT_EQ(cell->backgroundColor(), cell->selectedBackgroundColor());  // applies when it becomes current
    cell->setSelected(false);
    EXPECT_EQ(cell->backgroundColor(), platform::Color::redColor());

    auto image = KTGridViewImageCell::create("i");
    EXPECT_EQ(image->imageIndex(), -1);
    image->setFrame({0, 0, 100, 80});
    image->layoutIfNeeded();
    EXPECT_EQ(image->imageView()->frame(), Rect(6, 6, 88, 68));
    EXPECT_TRUE(image->spinner()->isAnimating());
    EXPECT_DOUBLE_EQ(image->spinner()->frame().midX(), 50);
    image->setImage(platform::Image::named("findIcon"));
    EXPECT_FALSE(image->spinner()->isAnimating());
    image->setImage(nullptr);
    EXPECT_TRUE(image->spinner()->isAnimating());
}
