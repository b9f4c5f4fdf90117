#include "photo/inputs/CalculatorInputValueViewController.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

std::shared_ptr<CalculatorInputValueViewController> CalculatorInputValueViewController::create(const std::string& title) {
    return platform::makeShared<CalculatorInputValueViewController>(title);
}

CalculatorInputValueViewController::CalculatorInputValueViewController(std::string title) {
    setTitle(title);
    navigationItem().setTitle(std::move(title));
}

CalculatorInputValueViewController::~CalculatorInputValueViewController() = default;

double CalculatorInputValueViewController::navigationBarHeight() const {
    return navigationController() ? platform::NavigationBar::kHeight : 0;
}

void CalculatorInputValueViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    auto root = platform::View::create({0, 0, app.width(), app.height() - navigationBarHeight()});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
}

void CalculatorInputValueViewController::installNavigationButtons() {
    auto weak = std::weak_ptr<CalculatorInputValueViewController>(
        std::static_pointer_cast<CalculatorInputValueViewController>(shared_from_this()));
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    auto* nav = navigationController();
    const bool alone = !nav || nav->viewControllers().size() < 2 ||
                       nav->viewControllers().front().get() == this;
    if (alone) {
        navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
            platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
                if (auto self = weak.lock()) self->doCancel();
            }));
    } else {
        navigationItem().setLeftBarButtonItem(nullptr);
    }
}

void CalculatorInputValueViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    installNavigationButtons();
}

void CalculatorInputValueViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Whether this popover was pushed onto another one is known for sure only now.
    installNavigationButtons();
}

void CalculatorInputValueViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (auto* nav = navigationController())
        nav->setPresentationControllerDelegate(
            std::static_pointer_cast<CalculatorInputValueViewController>(shared_from_this()));
}

void CalculatorInputValueViewController::doDone() {
    if (auto refusal = outOfRangeMessage()) {
        MessageView::showMessageWithTitle("", *refusal, this);
        return;
    }
    updateValue();
    if (auto d = delegate()) d->inputViewControllerWillCloseWithDone(*this);
    dismissView();
}

void CalculatorInputValueViewController::doCancel() { dismissView(); }

std::string CalculatorInputValueViewController::rangeMessage(const std::string& minimum, const std::string& maximum) const {
    const std::string format = platform::localizedString("calculator_value_out_of_range", "Calculators");
    return platform::StringFormatter::format(format, {fieldName(), minimum, maximum}).value_or(format);
}

void CalculatorInputValueViewController::dismissView() {
    if (isViewLoaded()) ViewSkyvela::findAndResignFirstResponder(*view());
    auto* nav = navigationController();
    if (!nav) {
        if (presentingViewController()) dismissViewController(true);
        return;
    }
    if (nav->viewControllers().size() < 2) {
        nav->dismissViewController(true);
    } else {
        nav->popViewController(true);
    }
}

void CalculatorInputValueViewController::presentationControllerWillDismiss(platform::ViewController&) {
    // Only the popover on top speaks for the navigation controller being swiped away.
    if (auto* nav = navigationController(); nav && nav->topViewController().get() != this) return;
    updateValue();
    if (isViewLoaded()) ViewSkyvela::findAndResignFirstResponder(*view());
    if (auto d = delegate()) d->inputViewControllerWillCloseWithDone(*this);
}

platform::Size CalculatorInputValueViewController::sizeForSingleTextBox() {
    // The fields stand 40 pt below the bar and are 42 pt high.
    auto* nav = navigationController();
    const bool barShown = nav && !nav->isNavigationBarHidden();
    return {320, 40 + 42 + kRoomBelowSingleField + (barShown ? platform::NavigationBar::kHeight : 0)};
}

platform::Size CalculatorInputValueViewController::contentSize() {
    view()->layoutIfNeeded();
    return sizeForSingleTextBox();
}

void CalculatorInputValueViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (isViewLoaded() && view()->window()) return;
    calculatorInputValueUnloadView();
    if (isViewLoaded()) unloadView();
}

std::shared_ptr<platform::NavigationController> CalculatorInputValueViewController::presentFrom(
    platform::ViewController& presenter, const std::shared_ptr<CalculatorInputValueViewController>& popover,
    const std::shared_ptr<platform::View>& anchor) {
    auto nav = platform::NavigationController::create(popover);
    if (DevicePlatform::hasBigScreen() && anchor) {
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto* pop = nav->popoverPresentationController();
        pop->setSourceView(anchor);
        pop->setSourceRect(anchor->bounds());
        pop->setPermittedArrowDirections(popover->arrowDirection());
        pop->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        nav->loadViewIfNeeded();
        nav->setPreferredContentSize(popover->contentSize());
    } else {
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::FormSheet);
    }
    presenter.presentViewController(nav, true);
    return nav;
}

}  // namespace skyvela
