#pragma once
// A horizontal paging scroll view over an endless sequence (months, years) with three page
// views: the middle one is on screen; when the user pages, the page that fell off one end moves
// to the other end and the delegate fills it with the next or previous content.
#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"

namespace skyvela {

class UIInfiniteScrollView;

class UIInfiniteScrollViewDelegate {
public:
    virtual ~UIInfiniteScrollViewDelegate() = default;
    // `page` is now in the middle.
    virtual void infiniteScrollDidChangePage(UIInfiniteScrollView& view, platform::View& page) = 0;
    // `page` now precedes `beforePage`: fill it with the content before that page.
    virtual void infiniteScrollInsertedPageBeforePage(UIInfiniteScrollView& view, platform::View& page,
                                                      platform::View& beforePage) = 0;
    // `page` now follows `afterPage`: fill it with the content after that page.
    virtual void infiniteScrollInsertedPageAfterPage(UIInfiniteScrollView& view, platform::View& page,
                                                     platform::View& afterPage) = 0;
};

class UIInfiniteScrollView : public platform::ScrollView, public platform::ScrollViewDelegate {
public:
    static constexpr double kPageChangeDuration = 0.2;
    static constexpr double kMinimumShift = 50;

    static std::shared_ptr<UIInfiniteScrollView> create(platform::Rect frame,
                                                        std::vector<std::shared_ptr<platform::View>> threePages);

    const std::vector<std::shared_ptr<platform::View>>& pages() const { return pages_; }
    // Replaces the list only.
    void setPages(std::vector<std::shared_ptr<platform::View>> pages) { pages_ = std::move(pages); }
    const std::vector<std::shared_ptr<platform::View>>& verticalSeparators() const { return verticalSeparators_; }
    std::shared_ptr<UIInfiniteScrollViewDelegate> infiniteDelegate() const { return infiniteDelegate_.lock(); }
    void setInfiniteDelegate(std::weak_ptr<UIInfiniteScrollViewDelegate> d) { infiniteDelegate_ = std::move(d); }
    bool isAnimating() const { return isAnimating_; }

    void advanceOnePage();
    void goBackOnePage();

    // The left and right insets a view's content keeps clear of (the notch and the rounded
    // corners in landscape): the view's own safe-area insets, and inside a page of an endless
    // scroller at least the scroller's, since a page laid out off screen has none of its own.
    static platform::EdgeInsets sideInsetsForPageContent(const platform::View& view);

    void layoutSubviews() override;
    void scrollViewDidScroll(platform::ScrollView& sv) override;
    void scrollViewWillBeginDragging(platform::ScrollView& sv) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& sv, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& sv) override;

protected:
    UIInfiniteScrollView(platform::Rect frame, std::vector<std::shared_ptr<platform::View>> pages)
        : platform::ScrollView(frame), initialPages_(std::move(pages)) {}
    void setUp() override;

private:
    void installPages(std::vector<std::shared_ptr<platform::View>> pages);
    void shiftLeft();
    void shiftRight();
    void resetPageOrigins();
    void settle();
    void pageChanged();

    std::vector<std::shared_ptr<platform::View>> initialPages_;
    std::vector<std::shared_ptr<platform::View>> pages_;
    std::vector<std::shared_ptr<platform::View>> verticalSeparators_;
    std::weak_ptr<UIInfiniteScrollViewDelegate> infiniteDelegate_;
    double startOffset_ = 0;
    double lastOffset_ = 0;
    bool hasShiftedPage_ = false;
    bool avoidLayout_ = false;
    bool isAnimating_ = false;
};

}  // namespace skyvela
