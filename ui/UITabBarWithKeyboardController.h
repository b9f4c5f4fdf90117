#pragma once
// A tab bar controller whose bar rides on top of the keyboard while text is entered in its
// screens' fields, and goes back to the bottom when the keyboard has gone.
#include <memory>

#include "platform/ui/TabBarController.h"

namespace skyvela {

class UITabBarWithKeyboardController : public platform::TabBarController {
public:
    static std::shared_ptr<UITabBarWithKeyboardController> create() {
        return platform::makeShared<UITabBarWithKeyboardController>();
    }
    ~UITabBarWithKeyboardController() override;

    // Makes the tab bar the input accessory view of every text field in the controller's view.
    void setInputAccessoryViewToTextFieldsOfViewController(platform::ViewController& viewController);
    void keyboardWillShow() {}
    void keyboardDidHide();
    // Called before the view is released on a memory warning; empty here.
    virtual void uiTableBarWithKeyboardUnloadView() {}

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;

protected:
    UITabBarWithKeyboardController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

}  // namespace skyvela
