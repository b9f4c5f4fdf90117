#pragma once
// The consent to anonymous usage statistics and crash reports: one switch row and an explanation
// below it. The choice is applied when the screen goes away.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class AnalyticsSettingsView : public platform::View {
public:
    static std::shared_ptr<AnalyticsSettingsView> create(platform::Rect frame) {
        return platform::makeShared<AnalyticsSettingsView>(frame);
    }
    platform::Label* label() const { return label_.get(); }
    platform::ImageView* imageView() const { return imageView_.get(); }
    void layoutSubviews() override;

protected:
    explicit AnalyticsSettingsView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> label_;
    std::shared_ptr<platform::ImageView> imageView_;
};

class AnalyticsSettingsViewController : public SVTableViewController {
public:
    static std::shared_ptr<AnalyticsSettingsViewController> create() {
        return platform::makeShared<AnalyticsSettingsViewController>();
    }
    KTSwitch* switchView() const { return switchView_.get(); }
    // Whether usage statistics are shared: only once the consent question was answered yes (or
    // the switch here turned on).
    static bool isSharingUsageStatistics();
    AnalyticsSettingsView* explanationView() const { return explanation_.get(); }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;

protected:
    AnalyticsSettingsViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<KTSwitch> switchView_;
    bool shownOn_ = false;
    std::shared_ptr<AnalyticsSettingsView> explanation_;
};

}  // namespace skyvela
