#pragma once
// The base of the two results screens of the find tools: it runs one day-by-day search on its own
// queue the first time it is shown, moves a progress strip by one day per report, adds result
// rows, tells the user when nothing was found, sorts by column, hands a picked result's date to
// the opener and shares a screenshot. What is searched, which rows show, how a row looks and the
// no-data message are hooks of the subclasses.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "find/search/FindOperation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"
#include "ui/CustomMailActivity.h"
#include "ui/DetailViewController.h"
#include "ui/SVTabBar.h"

namespace platform {
class AlertController;
}

namespace skyvela {

class AzimuthManager;
class SVTableView;

using FindResults = std::vector<std::shared_ptr<SVFindResultBodyAtAzimuth>>;

class FindResultsView : public platform::View {
public:
    static std::shared_ptr<FindResultsView> create(platform::Rect frame) {
        return platform::makeShared<FindResultsView>(frame);
    }
    ~FindResultsView() override;
    const std::shared_ptr<platform::View>& progressViewBackground() const { return progressViewBackground_; }
    const std::shared_ptr<platform::ProgressView>& progressView() const { return progressView_; }
    const std::shared_ptr<SVTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    // Slides the strip away (0.3 s); the table then fills the space above the tab bar.
    void hideProgressView();

protected:
    explicit FindResultsView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::View> progressViewBackground_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<SVTabBar> tabBar_;
};

class FindResultsViewController : public DetailViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public FindOperationDelegate,
                                  public KTTabBarDelegate,
                                  public CustomMailActivityDelegate,
                                  public SVViewControllerDelegate {
public:
    ~FindResultsViewController() override;

    // ---- Hooks -----------------------------------------------------------------------------
    virtual std::shared_ptr<FindOperation> findOperation() { return nullptr; }
    virtual std::optional<std::string> noDataMessageForBody(int body) { return std::nullopt; }
    virtual const FindResults& resultsArray() const { return results_ ? *results_ : empty_; }
    virtual void sortTable() {}
    virtual void didTapAlertOkButton();

    // ---- Set by the opener -------------------------------------------------------------------
    void setStartDate(platform::Date d) { startDate_ = d; }
    void setEndDate(platform::Date d) { endDate_ = d; }
    platform::Date startDate() const { return startDate_; }
    platform::Date endDate() const { return endDate_; }
    void setObserver(std::shared_ptr<SVObserver> o) { observer_ = std::move(o); }
    const std::shared_ptr<SVObserver>& observer() const { return observer_; }
    void setBody(int b) { body_ = b; }
    int body() const { return body_; }
    void setAzimuthManager(std::weak_ptr<AzimuthManager> m) { azimuthManager_ = std::move(m); }
    std::shared_ptr<AzimuthManager> azimuthManager() const { return azimuthManager_.lock(); }

    // ---- State -------------------------------------------------------------------------------
    const std::shared_ptr<FindResultsView>& findResultsView() const { return findResultsView_; }
    bool hasResults() const { return results_.has_value(); }
    const FindResults& results() const { return results_ ? *results_ : empty_; }
    int count() const { return count_; }
    int currentStep() const { return currentStep_; }
    long currentColumnSorted() const { return currentColumnSorted_; }
    bool ascending() const { return ascending_; }
    bool cancelOperation() const { return cancelOperation_; }
    bool showAlert() const { return showAlert_; }
    const std::shared_ptr<platform::AlertController>& alert() const { return alert_; }
    platform::OperationQueue& operationQueue() { return *operationQueue_; }

    void cancelPendingOperations();
    bool isSearching() const { return operationQueue_->operationCount() > 0 || (results_ && currentStep_ < count_); }
    // Results carried over from an earlier screen: no search, no progress strip.
    void setResultsArray(FindResults results);
    void titleTapped(long columnTag);
    void doCancel();
    void showActionSheet();

    void didPerformeStepWithResult(FindOperation& operation,
                                   const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) override;
    void performMailActivity(CustomMailActivity& activity) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override {
        return nullptr;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

    // Number texts: 1 to 2 fraction digits unless given.
    static std::string formatted(double value, int minFraction = 1, int maxFraction = 2);

protected:
    FindResultsViewController();
    // Sorts `list` by the column tag: "elevation", "phase" or "date" keys, ties by date.
    static void sortResults(FindResults& list, const std::string& key, bool ascending);
    void appendRow();
    virtual void findResultsUnloadView();

    std::optional<FindResults> results_;
    long currentColumnSorted_ = 101;
    bool ascending_ = true;
    bool insertRowsWhileCalculating_ = true;

private:
    FindResults empty_;
    platform::Date startDate_, endDate_;
    std::shared_ptr<SVObserver> observer_;
    int body_ = 0;
    std::weak_ptr<AzimuthManager> azimuthManager_;
    std::shared_ptr<FindResultsView> findResultsView_;
    std::unique_ptr<platform::OperationQueue> operationQueue_;
    int count_ = 0, currentStep_ = 0;
    bool showAlert_ = true;
    bool cancelOperation_ = true;
    std::shared_ptr<platform::AlertController> alert_;
};

}  // namespace skyvela
