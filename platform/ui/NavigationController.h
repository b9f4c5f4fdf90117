#pragma once
// A stack of screens under a navigation bar: push slides a screen in, pop slides it out, the
// bar shows the top screen's navigation item and a back button. Screens lie below the bar.
#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/ViewController.h"

namespace platform {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShow(NavigationController& nav, ViewController& vc, bool animated) {}
    virtual void navigationControllerDidShow(NavigationController& nav, ViewController& vc, bool animated) {}
};

class NavigationController : public ViewController {
public:
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root = nullptr) {
        return makeShared<NavigationController>(std::move(root));
    }
    static constexpr double kTransitionDuration = 0.35;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated = false);
    virtual void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated);
    virtual std::shared_ptr<ViewController> popViewController(bool animated);
    virtual std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* vc, bool animated);
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // A screen under the top one is not shown, even where its view still lies below the top's: the
    // stack's appearing (a presentation over it closing) reaches the top screen alone.
    bool forwardsAppearanceTo(const ViewController& child) const override { return !stack_.empty() && stack_.back().get() == &child; }
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    NavigationBar* navigationBar() const { return bar_.get(); }
    // Swiping from the left edge goes back one screen; disable it to keep screens in place.
    ScreenEdgePanGestureRecognizer* interactivePopGestureRecognizer() const { return edgePan_.get(); }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }
    // Frame the top screen's view gets.
    Rect contentFrame();

    void loadView() override;
    void viewDidLayoutSubviews() override;
    // With its bar showing, the bar's style decides the status bar (black bars: light content);
    // with the bar hidden, the top screen decides.
    StatusBarStyle preferredStatusBarStyle() const override;
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override;

protected:
    explicit NavigationController(std::shared_ptr<ViewController> root) : initialRoot_(std::move(root)) {}
    void setUp() override;

private:
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool animated, bool forward, std::vector<std::shared_ptr<ViewController>> removed);
    void updateBar();
    std::shared_ptr<ViewController> initialRoot_;
    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> edgePan_;
    bool barHidden_ = false;
    bool sliding_ = false;  // a push or a pop is sliding the top screen in
    std::weak_ptr<NavigationControllerDelegate> delegate_;
};

}  // namespace platform
