#include <gtest/gtest.h>

#include "platform/ui/TestWindow.h"
#include "ui/KTPageControl.h"
#include "ui/UIInfiniteScrollView.h"

using namespace skyvela;
using platform::Rect;

namespace {

class PageRecorder : public KTPageControlDelegate {
public:
    int changes = 0;
    void pageControlPageDidChange(KTPageControl&) override { ++changes; }
};

// Pages carry a number; the delegate numbers moved pages from their neighbour.
class Months : public UIInfiniteScrollViewDelegate {
public:
    std::vector<std::string> log;
    void infiniteScrollDidChangePage(UIInfiniteScrollView&, platform::View& page) override {
        log.push_back("middle " + std::to_string(page.tag()));
    }
    void infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView&, platform::View& page,
                                              platform::View& before) override {
        page.setTag(before.tag() - 1);
        log.push_back("before " + std::to_string(page.tag()));
    }
    void infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView&, platform::View& page,
                                             platform::View& after) override {
        page.setTag(after.tag() + 1);
        log.push_back("after " + std::to_string(page.tag()));
    }
};

std::shared_ptr<UIInfiniteScrollView> makeScroll(Months& months) {
    std::vector<std::shared_ptr<platform::View>> pages;
    for (int i = 0; i < 3; ++i) {
        auto page = platform::View::create();
        page->setTag(i - 1);
        pages.push_back(page);
    }
    return UIInfiniteScrollView::create({0, 100, 300, 200}, pages);
}

}  // namespace

TEST(Paging, DotsRowAndTouches) {
    auto control = KTPageControl::create({0, 0, 100, 20});
    EXPECT_EQ(control->currentPage(), -1) << "no pages";
    EXPECT_TRUE(control->dotRects().empty());
    control->setNumberOfPages(5);
    control->setCurrentPage(2);
    auto dots = control->dotRects();
    ASSERT_EQ(dots.size(), 5u);
    EXPECT_EQ(dots[0], Rect(18, 8, 4, 4));
    EXPECT_EQ(dots[1], Rect(33, 8, 4, 4));
    EXPECT_EQ(dots[2], Rect(48 - 2, 6, 8, 8)) << "the current page is the larger dot";
    control->setCurrentPage(9);
    EXPECT_EQ(control->currentPage(), 4);
    control->setCurrentPage(-3);
    EXPECT_EQ(control->currentPage(), 0);
    control->setNumberOfPages(-2);
    EXPECT_EQ(control->numberOfPages(), 0);
    control->setContentAlignment(KTPageControl::kAlignmentLeft);
    control->setNumberOfPages(2);
    EXPECT_EQ(control->dotRects()[1], Rect(15, 8, 4, 4));

    platform::TestWindow window;
    auto pager = KTPageControl::create({0, 100, 100, 20});
    auto recorder = std::make_shared<PageRecorder>();
    pager->setDelegate(recorder);
    pager->setNumberOfPages(5);
    window.show(pager);
    // Touch row 8 + 16 + 28 = 52 wide around x = 50.
    window.tap({40, 110});
    EXPECT_EQ(pager->currentPage(), 0) << "nothing before the first page";
    window.tap({50, 110});
    EXPECT_EQ(recorder->changes, 0) << "the centre does nothing";
    window.tap({70, 110});
    EXPECT_EQ(pager->currentPage(), 1);
    window.tap({80, 110});
    EXPECT_EQ(pager->currentPage(), 1) << "beyond the touch row";
    window.tap({30, 110});
    EXPECT_EQ(pager->currentPage(), 0);
    EXPECT_EQ(recorder->changes, 2);
    pager->setCurrentPage(4);
    window.tap({70, 110});
    EXPECT_EQ(pager->currentPage(), 4);
    EXPECT_EQ(recorder->changes, 2);
}

TEST(Paging, InfiniteScrollLaysOutThreePagesAroundTheMiddle) {
    Months months;
    auto scroll = makeScroll(months);
    platform::TestWindow window;
    window.show(scroll);
    EXPECT_EQ(scroll->contentOffset(), platform::Point(300, 0));
    EXPECT_EQ(scroll->contentSize(), platform::Size(900, 200));
    ASSERT_EQ(scroll->pages().size(), 3u);
    EXPECT_EQ(scroll->pages()[1]->frame(), Rect(300, 0, 301, 200)) << "each page a point wider than a step";
    ASSERT_EQ(scroll->verticalSeparators().size(), 4u);
    EXPECT_EQ(scroll->verticalSeparators()[0]->frame(), Rect(-1, 0, 1, 200));
    EXPECT_EQ(scroll->verticalSeparators()[3]->frame(), Rect(899, 0, 1, 200));
}

TEST(Paging, DraggingShiftsOncePastHalfAPageAndUndoesComingBack) {
    auto delegate = std::make_shared<Months>();
    Months& months = *delegate;
    auto scroll = makeScroll(months);
    scroll->setInfiniteDelegate(delegate);
    platform::TestWindow window;
    window.show(scroll);
    window.touchDown({250, 200});
    for (double x = 240; x >= 215; x -= 5) window.touchMove({x, 200});
    EXPECT_TRUE(months.log.empty()) << "under 50 points nothing moves";
    for (double x = 200; x >= 70; x -= 10) window.touchMove({x, 200});
    EXPECT_EQ(months.log, (std::vector<std::string>{"after 2", "middle 1"}));
    for (double x = 80; x <= 150; x += 10) window.touchMove({x, 200});
    EXPECT_EQ(months.log, (std::vector<std::string>{"after 2", "middle 1", "before -1", "middle 0"}))
        << "back under half a page the shift is undone";
    window.touchUp({150, 200});
    window.runFor(1);
    EXPECT_EQ(scroll->contentOffset(), platform::Point(300, 0));
    EXPECT_EQ(scroll->pages()[1]->tag(), 0);
}

TEST(Paging, OnePageForwardByDraggingAndByButton) {
    auto delegate = std::make_shared<Months>();
    Months& months = *delegate;
    auto scroll = makeScroll(months);
    scroll->setInfiniteDelegate(delegate);
    platform::TestWindow window;
    window.show(scroll);
    window.pan({280, 200}, {20, 200}, 1.0, 26);
    window.runFor(1);
    EXPECT_EQ(months.log, (std::vector<std::string>{"after 2", "middle 1"}));
    EXPECT_EQ(scroll->pages()[1]->tag(), 1) << "the page that came in is in the middle";
    EXPECT_EQ(scroll->pages()[2]->tag(), 2) << "the former first page, refilled";
    EXPECT_EQ(scroll->contentOffset(), platform::Point(300, 0));
    EXPECT_EQ(scroll->pages()[1]->frame(), Rect(300, 0, 301, 200));

    months.log.clear();
    scroll->advanceOnePage();
    EXPECT_TRUE(scroll->isAnimating());
    window.runFor(0.3);
    EXPECT_FALSE(scroll->isAnimating());
    EXPECT_EQ(months.log, (std::vector<std::string>{"after 3", "middle 2"}));
    EXPECT_EQ(scroll->contentOffset(), platform::Point(300, 0));
    scroll->goBackOnePage();
    window.runFor(0.3);
    EXPECT_EQ(scroll->pages()[1]->tag(), 1);
    EXPECT_EQ(scroll->contentOffset(), platform::Point(300, 0));
}
