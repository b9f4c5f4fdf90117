#pragma once
// What the paged information tables (sun calendar months, season and moon distance years) share:
// a page is one table over a spinner, sortable by column, whose content is computed at once or
// off the main loop (InfoTableLoader); the screen is a header band with "previous | current |
// next" over three recycled pages in an endless horizontal scroller, with a bar button and a
// shake that go back to today, and a tapped column title that sorts the middle page.
#include <memory>

#include "info/InfoTableLoader.h"
#include "info/screen/LocationInfoQuboViews.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

class InfoTablePageView : public platform::View, public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    // True once the page's content has arrived.
    virtual bool hasContent() const = 0;
    bool isLoading() const { return loader_.isLoading(); }
    int currentColumnSorted() const { return currentColumnSorted_; }
    bool ascending() const { return ascending_; }
    void sortTable(int column, bool ascending);
    const std::shared_ptr<SVTableView>& tableView() const { return table_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& spinner() const { return spinner_; }

    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }

protected:
    using platform::View::View;
    void setUp() override;
    // The table's frame within the page; the spinner sits in the upper middle.
    void layoutTable(platform::Rect tableFrame);
    virtual void sortContent(int column, bool ascending) = 0;
    // A new content asked for: the order goes back to the first column, ascending.
    void resetSorting() {
        currentColumnSorted_ = 0;
        ascending_ = true;
    }
    // Runs the work at once, or off the main loop with the spinner turning meanwhile.
    void loadContent(InfoTableLoader::Work work, bool calculateDataInBackground);

    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;

private:
    InfoTableLoader loader_;
    int currentColumnSorted_ = 0;
    bool ascending_ = true;
};

class InfoPagedViewController : public platform::ViewController,
                                public UIInfiniteScrollViewDelegate,
                                public LocationInfoQuboTabularDataHeaderViewProtocol {
public:
    static constexpr double kHeaderBandHeight = 64;

    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<LocationInfoQuboTabularDataHeaderView>& headerView() const { return headerView_; }
    const std::shared_ptr<UIInfiniteScrollView>& infiniteScroll() const { return scroll_; }

    virtual void goToday() = 0;
    virtual void updateHeaderTitles() = 0;
    // The column titles' tap: toggles the order of the sorted column, else sorts by the tapped one.
    void titleTapped(int column);

    void viewDidAppear(bool animated) override;
    void didMoveToParentViewController(platform::ViewController* parent) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) override;

    void infiniteScrollDidChangePage(UIInfiniteScrollView&, platform::View&) override { updateHeaderTitles(); }
    void locationInfoQuboTabularDataHeaderViewGoBackOnePage() override { scroll_->goBackOnePage(); }
    void locationInfoQuboTabularDataHeaderViewAdvanceOnePage() override { scroll_->advanceOnePage(); }

protected:
    InfoPagedViewController() = default;
    // The root view with the header band on top (the band takes the column titles).
    std::shared_ptr<platform::View> makeRootWithHeaderBand();
    // The scroller over the three pages, under the band; the root becomes the view.
    void installPages(const std::shared_ptr<platform::View>& root, std::vector<std::shared_ptr<platform::View>> pages);
    // The "back to today" bar button and the title, on the parent when shown as a tab.
    void setUpNavigationItem(const char* todayKey, const char* titleKey);
    // Lays out the band and the pages across the view.
    void layoutBandAndPages();
    // One of the three pages (0: before, 1: shown, 2: after); none before the view loads.
    platform::View* pageViewAt(int index) const;

    std::shared_ptr<platform::View> band_;

private:
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::shared_ptr<LocationInfoQuboTabularDataHeaderView> headerView_;
    std::shared_ptr<UIInfiniteScrollView> scroll_;
};

}  // namespace skyvela
