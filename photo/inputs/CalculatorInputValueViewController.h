#pragma once
// The base of the value-input popovers: a small screen in which the user enters one value and
// which tells its delegate when it closes with Done (or is swiped away). The base owns the
// navigation buttons, the closing paths (the value is always read before the delegate is told),
// and the default size and arrow direction; subclasses own their controls and their updateValue.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class CalculatorInputValueViewController;

class CalculatorInputValueViewControllerDelegate {
public:
    virtual ~CalculatorInputValueViewControllerDelegate() = default;
    // The popover closes with its value read; the delegate reads the subclass's value properties.
    virtual void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& inputViewController) {}
};

class CalculatorInputValueViewController : public platform::ViewController,
                                           public platform::AdaptivePresentationControllerDelegate {
public:
    static std::shared_ptr<CalculatorInputValueViewController> create(const std::string& title);
    ~CalculatorInputValueViewController() override;

    std::shared_ptr<CalculatorInputValueViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CalculatorInputValueViewControllerDelegate> d) { delegate_ = std::move(d); }

    // --- For subclasses --------------------------------------------------------------------------
    // Reads the edited text into the value (subclasses call the base first); the base does nothing.
    virtual void updateValue() {}
    // A typed value outside what the popover takes (out of its range, not a number it can hold):
    // the message that says so, naming the field and its range. Done then keeps the popover open
    // with the message; a swipe closes it with the value as it was. None: the value is taken.
    virtual std::optional<std::string> outOfRangeMessage() { return std::nullopt; }
    // "<field> lies between <minimum> and <maximum>.", the field named by fieldName().
    std::string rangeMessage(const std::string& minimum, const std::string& maximum) const;
    // The name of the value the popover takes: its title.
    virtual std::string fieldName() const { return title(); }
    // The preferred popover size: the single-text-box size once the view is laid out.
    virtual platform::Size contentSize();
    // The room a single row of fields keeps below itself in a popover.
    static constexpr double kRoomBelowSingleField = 24;
    virtual platform::PopoverArrowDirection arrowDirection() { return platform::PopoverArrowDirection::Up; }
    // Releases what the view held before the view is dropped on a memory warning.
    virtual void calculatorInputValueUnloadView() {}

    // 320 wide; 122 high, less the navigation bar's height while that bar is hidden.
    platform::Size sizeForSingleTextBox();

    // --- Closing ---------------------------------------------------------------------------------
    void doDone();
    void doCancel();
    // Ends editing, then dismisses the presented navigation controller, or pops this popover when
    // it was pushed onto another one.
    void dismissView();

    // Wraps the popover in a navigation controller and shows it from `presenter`: as a popover
    // anchored to `anchor` on a big screen, modally with its bar elsewhere.
    static std::shared_ptr<platform::NavigationController> presentFrom(
        platform::ViewController& presenter, const std::shared_ptr<CalculatorInputValueViewController>& popover,
        const std::shared_ptr<platform::View>& anchor);

    // --- View controller -------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    // A touch on the background that no control took does nothing (an interactive dismissal is
    // the quick way out).
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override {}

    // The user taps outside the popover or swipes the sheet down: the value is read and reported;
    // the presentation removes the screen itself.
    void presentationControllerWillDismiss(platform::ViewController& presented) override;

protected:
    explicit CalculatorInputValueViewController(std::string title);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // The navigation bar's height while this popover sits in a navigation controller, else 0.
    double navigationBarHeight() const;
    void installNavigationButtons();

private:
    std::weak_ptr<CalculatorInputValueViewControllerDelegate> delegate_;
};

}  // namespace skyvela
