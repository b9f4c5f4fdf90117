#pragma once
// The time-lapse calculator: of the shooting interval, the clip length and the event duration the
// user sets two and the screen solves the third (the free variable) through the frame rate; it
// also shows how many photos that makes and the memory they take. The bar opens the intervals
// table, the countdown timer over the event duration, and sharing.
#include <any>
#include <cstdint>
#include <memory>

#include "calculators/frame/CameraCalculatorViewController.h"
#include "calculators/timelapse/TimelapseCalculatorView.h"
#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"
#include "photo/Timelapse.h"
#include "platform/ui/TableView.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class TimelapseCalculatorViewController : public CameraCalculatorViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public CheckmarkTableViewControllerDelegate,
                                          public TimelapseIntervalsTableViewControllerDelegate,
                                          public SVViewControllerDelegate {
public:
    static constexpr const char* kClassName = "TimelapseCalculatorViewController";
    static std::shared_ptr<TimelapseCalculatorViewController> create() {
        return platform::makeShared<TimelapseCalculatorViewController>();
    }

    const Timelapse& timelapseModel() const { return timelapseModel_; }
    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    std::int64_t lastButtonPushed() const { return lastButtonPushed_; }
    TimelapseCalculatorView* timelapseView() const { return static_cast<TimelapseCalculatorView*>(cameraCalculatorView()); }

    void refreshModelWithViewController(CalculatorInputValueViewController& popover);
    void calculateInverseData();
    void changeFreeVariable();
    // The text of a results row (0 the solved time, 1 the photos, 2 the memory).
    std::string resultTextForRow(int row);

    std::shared_ptr<CameraCalculatorView> createCalculatorView() override;
    void saveUserDefaults() override;
    std::shared_ptr<CalculatorInputValueViewController> controllerForKey(std::int64_t key) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

    void didDismissController() override;
    void timelapseIntervalsTableDidSelectInterval(std::int64_t interval, float eventDurationHours) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return CameraCalculatorView::kResultRowHeight;
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    using Key = TimelapseCalculatorView::Key;
    TimelapseCalculatorViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    Timelapse timelapseModel_;
    std::int64_t freeVariableIndex_ = TimelapseCalculatorView::KeyShootingInterval;
    std::int64_t lastButtonPushed_ = 0;
};

}  // namespace skyvela
