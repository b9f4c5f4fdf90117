#pragma once
// A date picker under a toolbar with a today button (left) and a done button (right). Screens
// add its view at their bottom edge, slide it in and out, set the done button's action and hear
// every change of the date through the delegate.
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class UIDatePickerWithToolbar;

// The day of `dayPart` at the hour and minute of `timePart` (seconds 0), in the calendar's zone:
// how a picked date or time joins the instant already held. The parts come from the instants
// themselves, never from shown texts (a two-digit year would move 2050 to 1950). None when the
// calendar cannot make the instant.
std::optional<platform::Date> joinDayAndTime(const platform::Calendar& calendar, platform::Date dayPart,
                                             platform::Date timePart);

class UIDatePickerWithToolbarDelegate {
public:
    virtual ~UIDatePickerWithToolbarDelegate() = default;
    virtual void datePickerWithToolbarValueChanged(UIDatePickerWithToolbar& picker, platform::Date date) {}
};

class UIDatePickerWithToolbar : public platform::ViewController {
public:
    static constexpr double kToolbarHeight = 44;
    static std::shared_ptr<UIDatePickerWithToolbar> create() { return platform::makeShared<UIDatePickerWithToolbar>(); }

    // The owner's size for the view: its width; the key window's bottom inset + the toolbar +
    // the picker's own height.
    platform::Size viewSize();
    void todayButtonAction();
    void dateDidChange();

    platform::DatePicker* datePicker() { view(); return datePicker_.get(); }
    platform::BarButtonItem* todayButton() { view(); return todayButton_.get(); }
    platform::BarButtonItem* doneButton() { view(); return doneButton_.get(); }
    platform::Toolbar* toolbar() { view(); return toolbar_.get(); }
    // How the date-time screens show the picker at the bottom of their view: for a date row an
    // inline calendar with "Today", for a time row wheels with "Now".
    void prepareForDateRow(bool dateRow);
    // Whether the picker's view is on screen (in some view).
    bool isShown();
    // Slides the picker up from `host`'s bottom edge showing `date`; when already shown it only
    // takes its place. Done runs `onDone`.
    void slideIn(platform::View& host, platform::Date date, std::function<void()> onDone);
    // Slides the picker down out of sight and removes it; `completion` runs once it is gone.
    void slideOut(std::function<void()> completion);
    static constexpr double kSlideDuration = 0.3;

    std::shared_ptr<UIDatePickerWithToolbarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIDatePickerWithToolbarDelegate> d) { delegate_ = std::move(d); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void didReceiveMemoryWarning() override;

protected:
    UIDatePickerWithToolbar() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::DatePicker> datePicker_;
    std::shared_ptr<platform::BarButtonItem> todayButton_, doneButton_;
    std::shared_ptr<platform::Toolbar> toolbar_;
    std::weak_ptr<UIDatePickerWithToolbarDelegate> delegate_;
};

}  // namespace skyvela
