#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewController.h"

using namespace skyvela;
using platform::IndexPath;
using platform::Rect;

namespace {

// Twenty-six sections of ten cities each, with a letter index.
class Cities : public SVTableViewController {
public:
    static std::shared_ptr<Cities> create(bool withIndex) {
        auto c = platform::makeShared<Cities>();
        c->withIndex_ = withIndex;
        return c;
    }
    std::vector<std::string> sectionIndexTitles() override {
        if (!withIndex_) return {};
        std::vector<std::string> titles;
        for (char c = 'A'; c <= 'Z'; ++c) titles.emplace_back(1, c);
        return titles;
    }
    int numberOfSectionsInTableView(platform::TableView&) override { return 26; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 10; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const IndexPath& path) override {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "city");
        cell->textLabel()->setText(std::string(1, char('A' + path.section)) + " city " + std::to_string(path.row));
        if (path.row == 0) cell->setAccessoryType(platform::TableViewCellAccessoryType::Checkmark);
        return cell;
    }
    int tableViewSectionForSectionIndexTitleAtIndex(platform::TableView&, const std::string& title, int index) override {
        jumps.push_back(title);
        return title == "A" ? -1 : index;
    }
    std::vector<std::string> jumps;

protected:
    Cities() = default;
    friend std::shared_ptr<Cities> platform::makeShared<Cities>();

private:
    bool withIndex_ = false;
};

class Bare : public SVTableViewController {
public:
    static std::shared_ptr<Bare> create() { return platform::makeShared<Bare>(); }

protected:
    Bare() = default;
    friend std::shared_ptr<Bare> platform::makeShared<Bare>();
};

}  // namespace

TEST(TableScreens, SubclassesMustAnswerRowsAndCells) {
    auto bare = Bare::create();
    auto table = SVTableView::create({0, 0, 300, 300});
    try {
        bare->tableViewNumberOfRowsInSection(*table, 0);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "You must override tableView:numberOfRowsInSection: in a subclass");
    }
    EXPECT_THROW(bare->tableViewCellForRowAtIndexPath(*table, {0, 0}), std::logic_error);
    EXPECT_EQ(bare->tableViewHeightForRowAtIndexPath(*table, {0, 3}), 64);
    EXPECT_FALSE(bare->indexView());
    bare->setTableIndexHidden(false);
    EXPECT_TRUE(bare->tableIndexHidden()) << "without an index the flag is always set";
}

TEST(TableScreens, TableAndIndexAreLaidOutBelowTheTopOffset) {
    platform::TestWindow window;
    auto list = Cities::create(true);
    list->setTopOffset(44);
    auto nav = platform::NavigationController::create(list);
    window.show(nav);
    const Rect root = list->view()->frame();
    EXPECT_EQ(list->tableView()->frame(), Rect(0, 44, root.size.width, root.size.height - 44));
    ASSERT_TRUE(list->indexView());
    // Off the home indicator: it ends 10 points above the safe area's bottom.
    const double safeBottom = list->view()->safeAreaInsets().bottom;
    EXPECT_GT(safeBottom, 0) << "a phone with a home indicator";
    EXPECT_EQ(list->indexView()->frame(), Rect(root.size.width - 50, 54, 40, root.size.height - 64 - safeBottom));
    EXPECT_EQ(list->view()->subviews().back().get(), list->indexView()) << "the index lies over the table";
    auto checked = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(checked && checked->accessoryView());
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}).origin.y, 64);
    // The check mark stands clear of the index, and takes the room back once the index hides.
    auto accessoryRight = [&] {
        checked->layoutIfNeeded();
        return checked->accessoryView()->convertRect(checked->accessoryView()->bounds(), list->view().get()).maxX();
    };
    EXPECT_LE(accessoryRight(), list->indexView()->frame().minX());

    list->setTableIndexHidden(true);
    window.runFor(0.3);
    EXPECT_EQ(list->indexView()->frame().origin.x, root.size.width);
    EXPECT_GT(accessoryRight(), root.size.width - 50);
    list->setTableIndexHidden(false);
    window.runFor(0.3);
    EXPECT_EQ(list->indexView()->frame().origin.x, root.size.width - 50);
    EXPECT_LE(accessoryRight(), list->indexView()->frame().minX());
}

TEST(TableScreens, IndexLabelsShareItsHeight) {
    auto index = SVTableViewIndex::create({0, 0, 40, 400}, {"A", "B", "C", "D"});
    index->layoutIfNeeded();
    const double h = platform::measureText("A", platform::Font::boldSystemFont(12)).height;
    const double gap = static_cast<float>((400 - 4 * h) / 6);
    ASSERT_EQ(index->indexLabels().size(), 4u);
    EXPECT_DOUBLE_EQ(index->indexLabels()[0]->frame().origin.y, gap);
    EXPECT_EQ(index->indexLabels()[2]->frame(), Rect(2, gap + 2 * (h + gap), 38, h + gap));
    EXPECT_EQ(index->cornerRadius(), 20);
    EXPECT_EQ(index->indexLabels()[3]->tag(), 3);
    EXPECT_DOUBLE_EQ(index->alpha(), 0.7);
}

TEST(TableScreens, FingerOnTheIndexJumpsToEachTitleOnce) {
    platform::TestWindow window;
    auto list = Cities::create(true);
    window.show(list);
    auto* index = list->indexView();
    const Rect a = index->indexLabels()[0]->convertRect(index->indexLabels()[0]->bounds(), nullptr);
    const Rect c = index->indexLabels()[2]->convertRect(index->indexLabels()[2]->bounds(), nullptr);
    const Rect e = index->indexLabels()[4]->convertRect(index->indexLabels()[4]->bounds(), nullptr);
    window.touchDown(c.center());
    EXPECT_TRUE(index->highlighted());
    window.touchMove({c.midX(), c.midY() + 1});
    window.touchMove(index->indexLabels()[3]->convertRect(index->indexLabels()[3]->bounds(), nullptr).center());
    window.touchMove(e.center());
    EXPECT_EQ(list->jumps, (std::vector<std::string>{"C", "D", "E"}));
    window.runFor(1);
    const platform::EdgeInsets insets = list->tableView()->adjustedContentInset();
    EXPECT_EQ(list->tableView()->contentOffset().y, list->tableView()->rectForSection(4).origin.y - insets.top)
        << "the section's first row at the top of the visible part";
    window.touchUp(e.center());
    EXPECT_FALSE(index->highlighted());
    window.tap(e.center());
    EXPECT_EQ(list->jumps.back(), "E") << "touching the same title again reports it again";
    EXPECT_EQ(list->jumps.size(), 4u);
    window.tap(a.center());
    window.runFor(1);
    EXPECT_EQ(list->tableView()->contentOffset().y, list->tableView()->minimumContentOffset().y) << "-1: the top";

    // About the middle, resting with a whole row at the top edge (none cut there); so too next to
    // the list's end, where it cannot go further down.
    auto* table = list->tableView();
    for (const IndexPath path : {IndexPath{10, 5}, IndexPath{25, 3}}) {
        SCOPED_TRACE(path.section);
        list->scrollToRow(path, false);
        const Rect row = table->rectForRowAtIndexPath(path);
        const double top = table->contentOffset().y + table->adjustedContentInset().top;
        const double visible = table->bounds().size.height - insets.top - insets.bottom;
        EXPECT_NEAR(row.midY() - table->contentOffset().y, insets.top + visible / 2, 64) << "about the middle";
        EXPECT_GE(row.minY(), top) << "shown whole";
        const auto first = table->indexPathForRowAtPoint({0, top});
        ASSERT_TRUE(first);
        EXPECT_NEAR(table->rectForRowAtIndexPath(*first).minY(), top, 0.5) << "no row cut at the top";
    }
    // The very last row is shown whole, at the bottom edge, though a row may then be cut at the top.
    list->scrollToRow({25, 9}, false);
    EXPECT_NEAR(table->contentOffset().y, table->maximumContentOffset().y, 0.5);
}
