#pragma once
// A modal list of suggested shooting intervals and event durations by kind of scene, read from the
// shipped "timelapseIntervals.plist". Picking a row hands its interval and duration to the delegate.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewSectionHeader.h"

namespace skyvela {

class TimelapseIntervalsTableViewControllerDelegate {
public:
    virtual ~TimelapseIntervalsTableViewControllerDelegate() = default;
    virtual void didDismissController() = 0;
    // The interval in seconds and the event's duration in hours.
    virtual void timelapseIntervalsTableDidSelectInterval(std::int64_t interval, float eventDurationHours) = 0;
};

class TimelapseIntervalsTableViewController : public platform::ViewController,
                                              public platform::TableViewDataSource,
                                              public platform::TableViewDelegate {
public:
    static constexpr const char* kClassName = "TimelapseIntervalsTableViewController";
    static constexpr std::size_t kMaximumFileSize = 1 << 20;

    static std::shared_ptr<TimelapseIntervalsTableViewController> create();
    static std::shared_ptr<TimelapseIntervalsTableViewController> createWithContentsOfFile(const std::string& path);

    // The rows shown: those of the file with an interval above 0 and a finite duration.
    const platform::PlistArray& intervalsValues() const { return intervalsValues_; }
    std::shared_ptr<TimelapseIntervalsTableViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TimelapseIntervalsTableViewControllerDelegate> d) { delegate_ = std::move(d); }
    SVTableView* tableView() const { return tableView_.get(); }
    double rowWidth() const;

    void doDone();
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(intervalsValues_.size()); }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 64; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

protected:
    explicit TimelapseIntervalsTableViewController(const std::string& path);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    double fontSize() const;
    platform::PlistArray intervalsValues_;
    std::shared_ptr<SVTableViewSectionHeader> tableHeader_;
    std::shared_ptr<SVTableView> tableView_;
    std::weak_ptr<TimelapseIntervalsTableViewControllerDelegate> delegate_;
};

}  // namespace skyvela
