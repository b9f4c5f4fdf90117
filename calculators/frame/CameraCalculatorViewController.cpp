#include "calculators/frame/CameraCalculatorViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVPopoverBackgroundView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

// The pages' scroll view reports here; the calculators' results tables keep their own delegates.
class CameraCalculatorViewController::PagesScrollDelegate : public platform::ScrollViewDelegate {
public:
    explicit PagesScrollDelegate(std::weak_ptr<CameraCalculatorViewController> owner) : owner_(std::move(owner)) {}
    void scrollViewDidScroll(platform::ScrollView& sv) override {
        if (auto o = owner_.lock()) o->scrollViewDidScroll(sv);
    }
    void scrollViewWillBeginDragging(platform::ScrollView& sv) override {
        if (auto o = owner_.lock()) o->scrollViewWillBeginDragging(sv);
    }
    void scrollViewDidEndDecelerating(platform::ScrollView& sv) override {
        if (auto o = owner_.lock()) o->scrollViewDidEndDecelerating(sv);
    }

private:
    std::weak_ptr<CameraCalculatorViewController> owner_;
};

// Hears a screen of the bar swiped away (the screen presented weakly holds its delegate).
class CameraCalculatorViewController::BarScreenDismissal : public platform::AdaptivePresentationControllerDelegate {
public:
    explicit BarScreenDismissal(std::weak_ptr<CameraCalculatorViewController> owner) : owner_(std::move(owner)) {}
    void presentationControllerWillDismiss(platform::ViewController&) override {
        if (auto o = owner_.lock()) o->clearBarSelection();
    }

private:
    std::weak_ptr<CameraCalculatorViewController> owner_;
};

std::shared_ptr<CameraCalculatorView> CameraCalculatorViewController::createCalculatorView() {
    return CameraCalculatorView::create(addCameraButton_, addInverseFieldButton_);
}

std::optional<AbstractCamera> CameraCalculatorViewController::fetchCurrentCamera() const {
    return CalculatorSettings::currentCamera(managedObjectContexts());
}

void CameraCalculatorViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    const double barHeight = navigationController() ? platform::NavigationBar::kHeight : 0;
    auto root = platform::View::create({0, 0, app.width(), app.height() - barHeight});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    setView(root);

    cameraCalculatorView_ = createCalculatorView();
    cameraCalculatorView_->setFrame(root->bounds());
    cameraCalculatorView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->addSubview(cameraCalculatorView_);

    auto self = std::static_pointer_cast<CameraCalculatorViewController>(shared_from_this());
    if (addCameraButton_) {
        if (auto* camera = cameraCalculatorView_->cameraButton()) {
            std::weak_ptr<CameraCalculatorViewController> weak = self;
            camera->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& sender) {
                if (auto s = weak.lock()) s->doCameraChange(sender);
            });
        }
    }
    if (auto* pad = cameraCalculatorView_->inputValuesPad()) pad->setDelegate(self);
    cameraCalculatorView_->pageControl()->setDelegate(self);
    scrollDelegate_ = std::make_shared<PagesScrollDelegate>(self);
    cameraCalculatorView_->scrollView()->setDelegate(scrollDelegate_);
    if (auto* bar = cameraCalculatorView_->tabBar()) bar->setDelegate(self);
}

void CameraCalculatorViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    visualResultMaxWidth_ = DevicePlatform::hasBigScreen() ? 480 : 320;
    layoutViewsAnimated(false);
    if (!displayAllPagesAtOnce()) {
        auto* control = cameraCalculatorView_->pageControl();
        control->setCurrentPage(defaultUserPage());
        cameraCalculatorView_->layoutIfNeeded();
        changePageNoAnimation(control->currentPage());
    }
}

void CameraCalculatorViewController::viewWillLayoutSubviews() {
    DetailViewController::viewWillLayoutSubviews();
}

void CameraCalculatorViewController::viewDidDisappear(bool animated) {
    DetailViewController::viewDidDisappear(animated);
    saveUserDefaults();
}

void CameraCalculatorViewController::viewWillTransitionToSize(platform::Size size,
                                                              platform::TransitionCoordinator& coordinator) {
    DetailViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<CameraCalculatorViewController> weak =
        std::static_pointer_cast<CameraCalculatorViewController>(shared_from_this());
    coordinator.animateAlongsideTransition([weak] {
        auto self = weak.lock();
        if (!self || !self->cameraCalculatorView_) return;
        self->share_.followItem(self->cameraCalculatorView_->tabBar(), *self->view());
    });
}

void CameraCalculatorViewController::didReceiveMemoryWarning() {
    // The calculator keeps its view through a memory warning, even hidden under a screen it
    // opened: that screen (the camera list, a value's input) answers into the view as it closes.
    DetailViewController::didReceiveMemoryWarning();
}

bool CameraCalculatorViewController::displayAllPagesAtOnce() const {
    return cameraCalculatorView_ && cameraCalculatorView_->displayAllPagesAtOnce();
}

void CameraCalculatorViewController::changePageNoAnimation(std::int64_t page) {
    if (cameraCalculatorView_) cameraCalculatorView_->changePageNoAnimation(page);
}

// ---- Pages -----------------------------------------------------------------------------------

void CameraCalculatorViewController::scrollViewDidScroll(platform::ScrollView& sv) {
    if (pageControlUsed_ || !cameraCalculatorView_) return;
    const double width = sv.bounds().width();
    if (width <= 0) return;
    const double page = std::floor((sv.contentOffset().x - width / 2) / width) + 1;
    cameraCalculatorView_->pageControl()->setCurrentPage(static_cast<long>(page));
    saveCurrentPage();
}

void CameraCalculatorViewController::scrollViewWillBeginDragging(platform::ScrollView&) { pageControlUsed_ = false; }

void CameraCalculatorViewController::scrollViewDidEndDecelerating(platform::ScrollView&) { pageControlUsed_ = false; }

void CameraCalculatorViewController::pageControlPageDidChange(KTPageControl& control) {
    if (!cameraCalculatorView_) return;
    auto* sv = cameraCalculatorView_->scrollView();
    // Set first: the scrolling that follows must not feed back into the dots.
    pageControlUsed_ = true;
    sv->setContentOffset({static_cast<double>(control.currentPage()) * sv->bounds().width(), sv->contentOffset().y}, true);
}

// ---- Popovers --------------------------------------------------------------------------------

platform::Rect CameraCalculatorViewController::popoverRectForInputButton(const KTCalculatorInputPadButton& button) {
    const platform::View* pad = button.superview();
    const platform::Rect inView = view()->convertRectFrom(button.frame(), pad);
    const double padY = pad ? view()->convertRectFrom(pad->bounds(), pad).y() : inView.y();
    return {inView.x(), padY, inView.width(), inView.height()};
}

void CameraCalculatorViewController::inputPadHasSelectButton(KTCalculatorInputPad&, KTCalculatorInputPadButton& button) {
    auto popover = controllerForKey(button.tag());
    if (!popover) return;
    popover->setDelegate(std::static_pointer_cast<CameraCalculatorViewController>(shared_from_this()));
    auto nav = platform::NavigationController::create(popover);
    if (DevicePlatform::hasBigScreen()) {
        nav->setNavigationBarHidden(true);
        popoverControllerButton_ = button.sharedAs<KTCalculatorInputPadButton>();
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto* pop = nav->popoverPresentationController();
        pop->setSourceView(view());
        pop->setSourceRect(popoverRectForInputButton(button));
        pop->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        SVPopoverBackgroundView::installOn(*pop);
        pop->setPermittedArrowDirections(popover->arrowDirection());
        pop->setDelegate(std::static_pointer_cast<CameraCalculatorViewController>(shared_from_this()));
        nav->loadViewIfNeeded();
        nav->setPreferredContentSize(popover->contentSize());
    }
    presentViewController(nav, true);
}

bool CameraCalculatorViewController::popoverPresentationControllerShouldDismissPopover(platform::PopoverPresentationController& p) {
    // A tap outside counts as Done: the typed value is read and applied. Done dismisses the
    // popover itself, so the tap's own dismissal (which would report the value a second time) is
    // refused.
    auto* nav = dynamic_cast<platform::NavigationController*>(p.presentedViewController());
    if (!nav || nav->viewControllers().empty()) return true;
    auto input = std::dynamic_pointer_cast<CalculatorInputValueViewController>(nav->viewControllers().front());
    if (!input) return true;
    // A typed value the popover refuses is left as it was, as a swipe leaves it, and the popover
    // goes: Done alone keeps it open to name the range (else a tap outside, and Escape, which
    // takes the same way, would never leave it).
    if (input->outOfRangeMessage()) return true;
    input->updateValue();
    input->doDone();
    popoverControllerButton_.reset();
    return false;
}

void CameraCalculatorViewController::popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController&) {
    popoverControllerButton_.reset();
}

void CameraCalculatorViewController::removeCalculatorInputViewController() {
    if (childViewControllers().empty()) return;
    auto child = childViewControllers().front();
    if (child->isViewLoaded()) child->view()->removeFromSuperview();
    child->removeFromParentViewController();
}

// ---- Alerts and sharing ----------------------------------------------------------------------

void CameraCalculatorViewController::showCalculatorMessage(const std::string& titleKey, const std::string& messageKey) {
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    MessageView::showMessageWithTitle(titleKey.empty() ? std::string() : platform::localizedString(titleKey, "Calculators"),
                                      platform::localizedString(messageKey, "Calculators"), presenter);
}

void CameraCalculatorViewController::showCantChangeAlert(const std::string& messageKey) {
    showCalculatorMessage("calculator_cant_change_value", messageKey);
}

void CameraCalculatorViewController::showActionSheet() {
    share_.present(*this, cameraCalculatorView_ ? cameraCalculatorView_->tabBar() : nullptr);
}

void CameraCalculatorViewController::presentModally(const std::shared_ptr<platform::ViewController>& screen) {
    auto nav = platform::NavigationController::create(screen);
    if (!barScreenDismissal_)
        barScreenDismissal_ =
            std::make_shared<BarScreenDismissal>(std::static_pointer_cast<CameraCalculatorViewController>(shared_from_this()));
    nav->setPresentationControllerDelegate(barScreenDismissal_);
    presentViewController(nav, true);
}

void CameraCalculatorViewController::clearBarSelection() {
    if (auto* bar = cameraCalculatorView_ ? cameraCalculatorView_->tabBar() : nullptr) bar->setActiveItem(nullptr);
}

void CameraCalculatorViewController::useCameraButtonForFreeVariable(std::function<void()> action) {
    auto* button = cameraCalculatorView_ ? cameraCalculatorView_->cameraButton() : nullptr;
    if (!button) return;
    button->removeAllActions();
    button->addAction(platform::ControlEvents::TouchUpInside, [action = std::move(action)](platform::Control&) {
        if (action) action();
    });
}

}  // namespace skyvela
