#pragma once
// Runs a search over a list screen: on the first keystroke it hides the navigation bar, dims the
// screen under the search bar and slides in a cancel button; after a pause in typing it shows a
// results table (rows from the screen's own data source) over the dimmed area. The screen says
// whether a text needs a reload and may show a spinner while a slow search runs.
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/SVSearchBar.h"

namespace skyvela {

class SVTableView;
class SVSearchDisplayController;

class SVSearchDisplayControllerDelegate {
public:
    virtual ~SVSearchDisplayControllerDelegate() = default;
    virtual void searchDisplayControllerDidBeginSearch() {}
    virtual void searchDisplayControllerWillHideSearchResultsTableView(platform::TableView& table) {}
    // Not overriding this means the results table is never reloaded.
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) { return false; }
};

class SVSearchDisplayController : public SVSearchBarDelegate,
                                  public std::enable_shared_from_this<SVSearchDisplayController> {
public:
    static constexpr double kTypingPause = 0.4;

    static std::shared_ptr<SVSearchDisplayController> create(const std::shared_ptr<SVSearchBar>& bar,
                                                             const std::shared_ptr<platform::ViewController>& contents);
    ~SVSearchDisplayController() override;

    SVSearchBar* searchBar() const { return searchBar_.get(); }
    std::shared_ptr<SVTableView> searchResultsTableView() const { return tableView_; }
    platform::View* dimmingView() const { return dimmingView_.get(); }
    platform::Label* noResultsLabel() const { return noResultsLabel_.get(); }
    platform::ActivityIndicatorView* spinner() const { return spinner_.get(); }
    bool topInsetWhenShown() const { return topInsetWhenShown_; }

    void setDelegate(std::weak_ptr<SVSearchDisplayControllerDelegate> d) { delegate_ = std::move(d); }
    void setTableViewDataSource(std::weak_ptr<platform::TableViewDataSource> d) { dataSource_ = std::move(d); }
    void setTableViewDelegate(std::weak_ptr<platform::TableViewDelegate> d) { tableDelegate_ = std::move(d); }

    void setIsSearching(bool searching);
    void reloadTable();
    void hideSearchView();
    // The search does not outlive its screen: called as the screen goes (popped, covered by
    // another screen or dismissed), an open search closes as its Cancel closes it, so that the
    // navigation bar it hid comes back for the screens that follow.
    void screenWillDisappear();
    platform::Rect tableFrame() const;

    void searchBarTextDidBeginEditing(SVSearchBar& bar) override;
    void searchBarTextDidEndEditing(SVSearchBar& bar) override {}
    void searchBarTextDidChange(SVSearchBar& bar, const std::string& text) override;

    void updateSearch(const std::string& text);

private:
    SVSearchDisplayController(std::shared_ptr<SVSearchBar> bar, std::weak_ptr<platform::ViewController> contents)
        : searchBar_(std::move(bar)), viewController_(std::move(contents)) {}
    void start();
    platform::View* contentsView() const;
    platform::NavigationController* navigationController() const;
    bool tableShown() const;
    void backgroundTapped();
    void keyboardWillChangeFrame(const platform::Notification& n);

    std::shared_ptr<SVSearchBar> searchBar_;
    std::weak_ptr<platform::ViewController> viewController_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<platform::View> dimmingView_;
    std::shared_ptr<platform::Label> noResultsLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
    std::weak_ptr<SVSearchDisplayControllerDelegate> delegate_;
    std::weak_ptr<platform::TableViewDataSource> dataSource_;
    std::weak_ptr<platform::TableViewDelegate> tableDelegate_;
    bool topInsetWhenShown_ = false;
};

}  // namespace skyvela
