#pragma once
// A modal list of typical exposure values at ISO 100 by light condition, in sections, read from the
// shipped "exposureValues.plist". Picking a row hands a whole EV to the delegate.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewSectionHeader.h"

namespace skyvela {

class ExposureEVTableViewControllerDelegate {
public:
    virtual ~ExposureEVTableViewControllerDelegate() = default;
    virtual void didDismissController() = 0;
    virtual void exposureEVTableViewDidSelectEV(std::int32_t ev) = 0;
};

class ExposureEVTableViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    static constexpr const char* kClassName = "ExposureEVTableViewController";
    // The biggest table file read.
    static constexpr std::size_t kMaximumFileSize = 1 << 20;

    static std::shared_ptr<ExposureEVTableViewController> create();
    // From another file (tests).
    static std::shared_ptr<ExposureEVTableViewController> createWithContentsOfFile(const std::string& path);

    const platform::PlistArray& evValues() const { return evValues_; }
    std::shared_ptr<ExposureEVTableViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ExposureEVTableViewControllerDelegate> d) { delegate_ = std::move(d); }
    SVTableView* tableView() const { return tableView_.get(); }
    SVTableViewSectionHeader* tableHeader() const { return tableHeader_.get(); }

    // The whole EV a text shows: the average of its whole numbers, truncated toward zero; 0 without
    // any. A minus sign (also U+2212) belongs to a number only when no digit stands right before it,
    // so "12-14" is 12 and 14.
    static std::int32_t evFromText(const std::string& text);
    // The row's EV: its "EV100" key localized in "ExposureValues", read by evFromText.
    static std::int32_t getEVValue(const std::string& key);

    void doDone();
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 64; }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

protected:
    explicit ExposureEVTableViewController(const std::string& path);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    const platform::PlistArray* rowsOfSection(int section) const;
    platform::PlistArray evValues_;
    std::shared_ptr<SVTableViewSectionHeader> tableHeader_;
    // The header's title and its two column headings, laid between the safe area's sides.
    std::shared_ptr<platform::Label> headerTitle_;
    std::shared_ptr<platform::Label> conditionHeading_;
    std::shared_ptr<platform::Label> evHeading_;
    std::shared_ptr<SVTableView> tableView_;
    std::weak_ptr<ExposureEVTableViewControllerDelegate> delegate_;
};

}  // namespace skyvela
