#pragma once
// Two screens side by side on a tablet: a primary column (320 points) and the secondary one.
// On a phone it collapses into one stack: the primary screen, with the secondary pushed onto
// it when the primary is a navigation controller (unless the delegate handles the collapse).
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

class SplitViewController;

enum class SplitViewDisplayMode { Automatic, AllVisible, PrimaryHidden };

class SplitViewControllerDelegate {
public:
    virtual ~SplitViewControllerDelegate() = default;
    // True when the delegate took care of the secondary screen (it is then not shown).
    virtual bool splitViewControllerCollapseSecondaryViewControllerOntoPrimaryViewController(
        SplitViewController& svc, ViewController& secondary, ViewController& primary) {
        return false;
    }
};

class SplitViewController : public ViewController {
public:
    static std::shared_ptr<SplitViewController> create() { return makeShared<SplitViewController>(); }
    static constexpr double kPrimaryColumnWidth = 320;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return vcs_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs);
    SplitViewDisplayMode preferredDisplayMode() const { return mode_; }
    void setPreferredDisplayMode(SplitViewDisplayMode m);
    // One pane only (a phone).
    bool isCollapsed() const;
    double primaryColumnWidth() const { return kPrimaryColumnWidth; }
    std::shared_ptr<SplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SplitViewControllerDelegate> d) { delegate_ = std::move(d); }
    // Shows a screen in the secondary pane (pushed on the primary stack when collapsed).
    void showDetailViewController(const std::shared_ptr<ViewController>& vc);

    void loadView() override;
    void viewDidLayoutSubviews() override;
    // The status bar lies over the primary column (or the one stack a phone shows): its screen
    // says how the bar is drawn.
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override {
        return vcs_.empty() ? nullptr : vcs_.front();
    }

protected:
    SplitViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    // Lays the panes in, the primary at this place among the subviews and the secondary above it.
    void install(std::size_t place = 0);
    std::vector<std::shared_ptr<ViewController>> vcs_;
    SplitViewDisplayMode mode_ = SplitViewDisplayMode::Automatic;
    std::weak_ptr<SplitViewControllerDelegate> delegate_;
    std::shared_ptr<View> divider_;
    bool collapsedSecondary_ = false;
};

}  // namespace platform
