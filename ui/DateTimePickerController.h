#pragma once
// The planner's date, time and time-zone screen: the date, the time and a row that takes the
// present instant; an automatic-time-zone switch and the fixed zone. A sliding picker edits the
// date or the time; closing reports Done or Cancel to the delegate. The fixed zone is stored for
// the planner only when the screen closes with Done.
#include <memory>
#include <optional>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/BarButtonItem.h"
#include "ui/DateTimeTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsPlannerAutoTimeZone = "planner_autotimezone";  // bool
inline constexpr const char* kUserDefaultsPlannerTimeZone = "planner_timezone";          // string

class DateTimePickerController : public DateTimeTableViewController {
public:
    static constexpr const char* kClassName = "DateTimePickerController";

    static std::shared_ptr<DateTimePickerController> create() { return platform::makeShared<DateTimePickerController>(); }

    bool autoDetectTimeZone() const { return autoDetectTimeZone_; }
    void setAutoDetectTimeZone(bool a) { autoDetectTimeZone_ = a; }
    const std::optional<platform::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<platform::TimeZone> z) { timeZone_ = std::move(z); }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }

    // Closes the screen: `sender` is the Done (right) or the Cancel (left) bar button.
    void doButtonAction(platform::BarButtonItem* sender);
    // Counts as Done (the planner's popover closed by a touch outside).
    void doDone();
    void updateDate();
    void switchChanged(platform::Control& control);
    void datePickerDoneButton();

    void viewDidLoad() override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv,
                                                                         const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void datePickerWithToolbarValueChanged(UIDatePickerWithToolbar& picker, platform::Date date) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

protected:
    DateTimePickerController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string timeZoneText() const;
    std::shared_ptr<platform::BarButtonItem> doneButton_, cancelButton_;
    bool autoDetectTimeZone_ = false;
    std::optional<platform::TimeZone> timeZone_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

}  // namespace skyvela
