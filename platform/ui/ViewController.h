#pragma once
// A screen: owns a root view made on first use (loadView, then viewDidLoad), hears when it
// appears and disappears and when its view lays out, contains child controllers, and presents
// other controllers modally (full screen, sheets, popovers, alerts).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationController;
class TabBarController;

// What a screen shows in a tab bar.
struct TabBarItem {
    std::string title;
    std::shared_ptr<Image> image, selectedImage;
    long tag = 0;
    std::optional<std::string> badgeValue;
};
class PopoverPresentationController;
class Window;

enum class ModalPresentationStyle { None, Automatic, FullScreen, PageSheet, FormSheet, OverFullScreen, OverCurrentContext, Popover };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve };
enum class StatusBarStyle { Default, LightContent, DarkContent };

class ViewController;

// Hears when the user (not code) dismisses a presented screen: a tap outside a popover or a
// sheet swiped down. The screen may refuse.
class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    virtual bool presentationControllerShouldDismiss(ViewController& presented) { return true; }
    virtual void presentationControllerWillDismiss(ViewController& presented) {}
    virtual void presentationControllerDidDismiss(ViewController& presented) {}
};

// Handed to viewWillTransitionToSize: work to run alongside the size change and after it.
class TransitionCoordinator {
public:
    explicit TransitionCoordinator(double duration) : duration_(duration) {}
    double transitionDuration() const { return duration_; }
    void animateAlongsideTransition(std::function<void()> animation, std::function<void()> completion = {}) {
        if (animation) alongside_.push_back(std::move(animation));
        if (completion) completions_.push_back(std::move(completion));
    }
    // Run by the window.
    std::vector<std::function<void()>> alongside_, completions_;

private:
    double duration_;
};

class ViewController : public Responder {
public:
    static std::shared_ptr<ViewController> create() { return makeShared<ViewController>(); }
    ~ViewController() override;

    // --- View --------------------------------------------------------------------------------
    // The root view, made on first use.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> v);
    void loadViewIfNeeded() { view(); }
    // Makes the root view; the base makes a plain view of the screen's size.
    virtual void loadView();
    // Drops the root view (memory warning); it is made again on next use.
    void unloadView();

    // --- Life cycle --------------------------------------------------------------------------
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillTransitionToSize(Size size, TransitionCoordinator& coordinator);
    virtual void didReceiveMemoryWarning() {}
    // Appearance driven by containers; forwards to the children shown within (see below).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // Whether this container's appearing or disappearing reaches `child`, whose view lies within its
    // own: every such child here; a stack only its top screen.
    virtual bool forwardsAppearanceTo(const ViewController& child) const { return true; }
    // True between will- and did-disappear of a disappearing screen, and so on.
    bool isViewVisible() const { return appearance_ == Appearance::Appeared; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }

    // --- Identity ----------------------------------------------------------------------------
    const std::string& title() const { return title_; }
    virtual void setTitle(std::string t);
    NavigationItem& navigationItem() { return navigationItem_; }
    TabBarItem& tabBarItem() { return tabBarItem_; }
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size s) { preferredContentSize_ = s; }
    UserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UserInterfaceStyle s);
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    void setNeedsStatusBarAppearanceUpdate() {}
    // Screens the device may turn to (true: all).
    virtual bool supportsLandscape() const { return true; }

    // --- Containment -------------------------------------------------------------------------
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Adds a child (call willMoveToParent first is done for you); add its view yourself, then
    // call child->didMoveToParentViewController(this).
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // --- Presentation ------------------------------------------------------------------------
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
    // The popover's settings; made on first use (style Popover).
    PopoverPresentationController* popoverPresentationController();
    // Presents over this screen; does nothing (the completion is not called) when this screen
    // already presents another one or is not in a window.
    void presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                               std::function<void()> completion = {});
    // The delegate told of dismissals by the user.
    std::shared_ptr<AdaptivePresentationControllerDelegate> presentationControllerDelegate() const {
        return presentationDelegate_.lock();
    }
    void setPresentationControllerDelegate(std::weak_ptr<AdaptivePresentationControllerDelegate> d) {
        presentationDelegate_ = std::move(d);
    }
    // True: the user cannot dismiss it by swiping or tapping outside.
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool m) { modalInPresentation_ = m; }
    // A dismissal by the user: asks the delegate, then dismisses and reports. False when refused.
    bool dismissInteractively();
    // A popover's dismissal by a tap outside it (asking its delegate first). False when this is
    // no popover or it stays.
    bool dismissPopoverByTapOutside();
    // Dismisses what this screen presents, or this screen when it is presented.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }

    Responder* nextResponder() const override;
    Window* responderWindow() const override;
    // The window the root view is in.
    Window* window() const;

    // Internal
    void setParentInternal(ViewController* p) { parent_ = p; }
    void setPresentingInternal(ViewController* p) { presenting_ = p; }
    void setPresentedInternal(std::shared_ptr<ViewController> p) { presented_ = std::move(p); }
    void setMovingInternal(bool to, bool from) { movingToParent_ = to; movingFromParent_ = from; }
    void setBeingPresentedInternal(bool p, bool d) { beingPresented_ = p; beingDismissed_ = d; }
    std::shared_ptr<View> presentationContainerInternal() const { return container_.lock(); }
    void setPresentationContainerInternal(std::shared_ptr<View> c) { container_ = c; }
    ModalPresentationStyle effectivePresentationStyle() const;

protected:
    ViewController() = default;
    virtual void setUp() {}
    template <class T, class... Args> friend std::shared_ptr<T> makeShared(Args&&...);

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    TabBarItem tabBarItem_;
    Size preferredContentSize_;
    UserInterfaceStyle overrideStyle_ = UserInterfaceStyle::Unspecified;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::Automatic;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::shared_ptr<PopoverPresentationController> popover_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    std::weak_ptr<View> container_;
    std::weak_ptr<AdaptivePresentationControllerDelegate> presentationDelegate_;
    bool modalInPresentation_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool beingPresented_ = false, beingDismissed_ = false;
    bool movingToParent_ = false, movingFromParent_ = false;
    bool lastAnimated_ = false;
};

}  // namespace platform
