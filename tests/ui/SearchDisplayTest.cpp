#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTTextField.h"
#include "ui/SVSearchDisplayController.h"
#include "ui/SVTableView.h"

using namespace skyvela;
using platform::Rect;

namespace {

// A list screen with a search bar at its top; it answers the results table itself.
class SearchScreen : public platform::ViewController,
                     public platform::TableViewDataSource,
                     public SVSearchDisplayControllerDelegate {
public:
    static std::shared_ptr<SearchScreen> create() { return platform::makeShared<SearchScreen>(); }

    std::shared_ptr<SVSearchBar> bar;
    std::shared_ptr<SVSearchDisplayController> display;
    int rows = 0;
    std::vector<std::string> reloads;
    int began = 0, willHide = 0;

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        bar = SVSearchBar::create({0, 0, view()->bounds().width(), 56});
        bar->setPlaceholderText("Search places");
        view()->addSubview(bar);
        display = SVSearchDisplayController::create(bar, sharedAs<SearchScreen>());
        display->setDelegate(sharedAs<SearchScreen>());
        display->setTableViewDataSource(sharedAs<SearchScreen>());
    }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return rows; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath& p) override {
        auto cell = platform::TableViewCell::create();
        cell->textLabel()->setText("Result " + std::to_string(p.row));
        return cell;
    }
    void searchDisplayControllerDidBeginSearch() override { ++began; }
    void searchDisplayControllerWillHideSearchResultsTableView(platform::TableView&) override { ++willHide; }
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) override {
        reloads.push_back(text);
        return true;
    }
};

struct Fixture {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<SearchScreen> screen = SearchScreen::create();
    std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::create(screen);
    Fixture() {
        w.show(nav);
        w.settle();
    }
    void beginTyping() {
        w.tap(*screen->bar->textField());
        w.settle();
    }
    platform::View* dimming() { return screen->display->dimmingView(); }
    bool resultsShown() {
        auto t = screen->display->searchResultsTableView();
        return t && t->superview() && t->superview() == dimming();
    }
};

}  // namespace

TEST(SearchDisplay, OpeningDimsHidesTheBarAndNeverStacks) {
    Fixture f;
    f.beginTyping();
    ASSERT_TRUE(f.dimming());
    EXPECT_TRUE(f.nav->isNavigationBarHidden());
    EXPECT_DOUBLE_EQ(f.dimming()->backgroundColor().value_or(platform::Color()).alpha(), 0.8);  // dimmed by its colour
    ASSERT_TRUE(f.screen->bar->cancelButton());
    EXPECT_EQ(f.screen->began, 1);
    // A second begin-editing while open adds nothing.
    auto* firstDim = f.dimming();
    f.screen->display->searchBarTextDidBeginEditing(*f.screen->bar);
    int dims = 0;
    for (auto& v : f.screen->view()->subviews()) dims += v.get() == firstDim;
    EXPECT_EQ(dims, 1);
    EXPECT_EQ(f.screen->began, 1);
    int cancels = 0;
    for (auto& v : f.screen->bar->subviews()) cancels += dynamic_cast<platform::Button*>(v.get()) != nullptr;
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(f.dimming()->frame().height(), f.w.window().keyboardFrame().y() - f.screen->view()->convertRect({}, nullptr).y());
}

TEST(SearchDisplay, QuickTypingReloadsOnceAfterThePauseAndClearingRemovesAtOnce) {
    Fixture f;
    f.screen->rows = 3;
    f.beginTyping();
    for (const char* k : {"Z", "e", "r", "m", "a"}) {
        f.w.typeText(k);
        f.w.runFor(0.1);
    }
    EXPECT_TRUE(f.screen->reloads.empty());
    EXPECT_FALSE(f.resultsShown());
    f.w.runFor(0.31);
    ASSERT_EQ(f.screen->reloads, std::vector<std::string>{"Zerma"});
    EXPECT_TRUE(f.resultsShown());
    EXPECT_TRUE(f.w.findViewWithText("Result 2"));
    EXPECT_TRUE(f.screen->display->noResultsLabel()->isHidden());
    EXPECT_EQ(f.screen->display->searchResultsTableView()->frame(), f.screen->display->tableFrame());

    // A tap on the dimmed area while results show does nothing.
    f.w.tap(platform::Point{195, 700});
    EXPECT_TRUE(f.dimming());

    f.w.deleteBackward(5);
    EXPECT_FALSE(f.resultsShown());
    EXPECT_EQ(f.screen->reloads.size(), 1u);
    // Without results the dimmed area closes the search.
    f.w.tap(platform::Point{195, 300});
    f.w.settle();
    EXPECT_FALSE(f.dimming());
    EXPECT_FALSE(f.screen->bar->cancelButton());
    EXPECT_FALSE(f.nav->isNavigationBarHidden());
    EXPECT_FALSE(f.screen->display->searchResultsTableView());
    EXPECT_EQ(f.screen->willHide, 1);
}

// The results list is opaque over a list of another colour: what the screen shows under the
// search never shows through the results or the space below them.
TEST(SearchDisplay, ResultsListIsOpaque) {
    Fixture f;
    f.screen->view()->setBackgroundColor(platform::Color(1, 0, 0, 1));
    f.screen->rows = 2;
    f.beginTyping();
    f.w.typeText("Zermatt");
    f.w.runFor(0.5);
    ASSERT_TRUE(f.resultsShown());
    auto table = f.screen->display->searchResultsTableView();
    const platform::Color expected = table->backgroundColor().value_or(platform::Color());
    ASSERT_EQ(expected.alpha(), 1.0);
    for (const platform::View* v = table.get(); v; v = v->superview()) EXPECT_EQ(v->alpha(), 1.0);
    // Below the rows, above the keyboard: the list's own colour, nothing of the red under it.
    const double y = table->convertRect({0, 0, 10, 10}, nullptr).y() + 2 * 44 + 40;
    ASSERT_LT(y, f.w.window().keyboardFrame().y());
    const platform::Color seen = f.w.colorAt({195, y});
    EXPECT_NEAR(seen.red(), expected.red(), 0.02);
    EXPECT_NEAR(seen.green(), expected.green(), 0.02);
    EXPECT_NEAR(seen.blue(), expected.blue(), 0.02);
}

TEST(SearchDisplay, NoResultsLabelFollowsRowsAndSpinner) {
    Fixture f;
    f.beginTyping();
    f.w.typeText("x");
    f.w.runFor(0.5);
    auto* label = f.screen->display->noResultsLabel();
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), platform::localizedString("no_results", "Common"));
    f.screen->display->setIsSearching(true);
    f.screen->display->reloadTable();
    EXPECT_TRUE(label->isHidden());
    ASSERT_TRUE(f.screen->display->spinner());
    EXPECT_EQ(f.screen->display->spinner()->superview(), f.screen->display->searchResultsTableView().get());
    EXPECT_EQ(f.screen->display->spinner()->frame().y(), 20);
    f.screen->display->setIsSearching(false);
    f.screen->display->reloadTable();
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(f.screen->display->spinner()->isHidden());
    f.w.renderToPng(testing::TempDir() + "search_none.png");
}

TEST(SearchDisplay, CancelClosesAndBarHeightOnlyGrowsUnderATopInset) {
    Fixture f;
    const double before = f.screen->bar->frame().height();
    f.beginTyping();
    const bool inset = f.screen->view()->safeAreaInsets().top != 0;
    EXPECT_EQ(f.screen->display->topInsetWhenShown(), inset);
    EXPECT_DOUBLE_EQ(f.screen->bar->frame().height(),
                     before + (inset ? platform::Screen::main().statusBarHeight() : 0));
    ASSERT_TRUE(f.w.tapText(platform::localizedString("button_cancel", "Common")));
    f.w.settle();
    EXPECT_DOUBLE_EQ(f.screen->bar->frame().height(), before);
    EXPECT_FALSE(f.dimming());
    EXPECT_FALSE(f.screen->bar->textField()->isFirstResponder());
    EXPECT_EQ(f.screen->bar->textField()->text(), "");
}
