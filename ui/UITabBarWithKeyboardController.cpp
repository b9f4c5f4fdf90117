#include "ui/UITabBarWithKeyboardController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

UITabBarWithKeyboardController::~UITabBarWithKeyboardController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void UITabBarWithKeyboardController::viewDidLoad() {
    platform::TabBarController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::blackColor());
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<UITabBarWithKeyboardController> weak = sharedAs<UITabBarWithKeyboardController>();
    center.addObserver(this, platform::Window::kKeyboardWillShowNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillShow();
    });
    center.addObserver(this, platform::Window::kKeyboardDidHideNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->keyboardDidHide();
    });
    if (platform::ViewController* parent = parentViewController()) {
        if (platform::NavigationController* nav = parent->navigationController()) {
            nav->navigationItem().setLeftBarButtonItem(
                platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel));
            nav->navigationItem().setRightBarButtonItem(
                platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done));
        }
    }
}

void UITabBarWithKeyboardController::setInputAccessoryViewToTextFieldsOfViewController(
    platform::ViewController& viewController) {
    auto bar = tabBarShared();
    ViewSkyvela::iterateViewHierarchyWithBlock(*viewController.view(), [&bar](platform::View& v) {
        if (auto* field = dynamic_cast<platform::TextField*>(&v)) field->setInputAccessoryView(bar);
    });
}

void UITabBarWithKeyboardController::keyboardDidHide() {
    if (!isViewLoaded()) return;
    auto bar = tabBarShared();
    const platform::Size size = view()->frame().size;
    const double height = static_cast<float>(bar->frame().size.height);
    bar->setFrame({0, size.height - height, size.width, height});
    view()->addSubview(bar);
}

void UITabBarWithKeyboardController::didReceiveMemoryWarning() {
    platform::TabBarController::didReceiveMemoryWarning();
    if (!isViewLoaded() || !view()->window()) {
        uiTableBarWithKeyboardUnloadView();
        unloadView();
    }
}

}  // namespace skyvela
