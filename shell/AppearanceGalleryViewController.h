#pragma once
// A developer's screen that shows the application's bars and controls in their app-wide look:
// the navigation bar with its items, a bar outside a stack, a segmented control, sliders, a
// progress bar, a tab bar and a toolbar. Opened by class name (`skyvela --open
// AppearanceGalleryViewController`); the "...Alert" variant also puts up an alert over it, and
// "Present" shows a presented stack with its own bar.
#include <memory>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class AppearanceGalleryViewController : public DetailViewController {
public:
    static constexpr const char* kClassName = "AppearanceGalleryViewController";
    static constexpr const char* kAlertClassName = "AppearanceGalleryAlertViewController";
    static std::shared_ptr<AppearanceGalleryViewController> create(bool showsAlert = false) {
        return platform::makeShared<AppearanceGalleryViewController>(showsAlert);
    }

    platform::SegmentedControl* segmentedControl() const { return segments_.get(); }
    platform::Slider* slider() const { return slider_.get(); }
    platform::ProgressView* progressView() const { return progress_.get(); }
    platform::TabBar* tabBar() const { return tabBar_.get(); }
    platform::Toolbar* toolbar() const { return toolbar_.get(); }
    platform::NavigationBar* standaloneBar() const { return bar_.get(); }
    // Shows the alert the alert variant opens with.
    void showAlert();
    // Presents a small stack with its own navigation bar.
    void presentSheet();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    explicit AppearanceGalleryViewController(bool showsAlert) : showsAlert_(showsAlert) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool showsAlert_ = false, alertShown_ = false;
    std::shared_ptr<platform::NavigationBar> bar_;
    platform::NavigationItem barItem_;
    std::shared_ptr<platform::SegmentedControl> segments_;
    std::shared_ptr<platform::Slider> slider_, slider2_;
    std::shared_ptr<platform::ProgressView> progress_;
    std::shared_ptr<platform::TabBar> tabBar_;
    std::shared_ptr<platform::Toolbar> toolbar_;
};

}  // namespace skyvela
