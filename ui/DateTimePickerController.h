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
#include "ui/CheckmarkTableViewController.h"
#include "ui/DateTimeRows.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewController.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/UIDatePickerWithToolbar.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsPlannerAutoTimeZone = "planner_autotimezone";  // bool
inline constexpr const char* kUserDefaultsPlannerTimeZone = "planner_timezone";          // string

class DateTimePickerController : public SVTableViewController,
                                 public UIDatePickerWithToolbarDelegate,
                                 public CheckmarkTableViewControllerDelegate {
public:
    static constexpr const char* kClassName = "DateTimePickerController";
    static constexpr double kSlideDuration = 0.3;
    static constexpr long kTimeZoneLabelTag = DateTimeRows::kTimeZoneLabelTag;

    static std::shared_ptr<DateTimePickerController> create() { return platform::makeShared<DateTimePickerController>(); }

    platform::Date date() const { return date_; }
    void setDate(platform::Date d) { date_ = d; }
    bool autoDetectTimeZone() const { return autoDetectTimeZone_; }
    void setAutoDetectTimeZone(bool a) { autoDetectTimeZone_ = a; }
    const std::optional<platform::TimeZone>& timeZone() const { return timeZone_; }
    void setTimeZone(std::optional<platform::TimeZone> z) { timeZone_ = std::move(z); }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<UIDatePickerWithToolbar>& datePickerWithToolbar() const { return rows_.picker(); }
    const platform::DateFormatter& dateFormatter() const { return rows_.dateFormatter(); }
    const platform::DateFormatter& timeFormatter() const { return rows_.timeFormatter(); }

    // Closes the screen: `sender` is the Done (right) or the Cancel (left) bar button.
    void doButtonAction(platform::BarButtonItem* sender);
    // Counts as Done (the planner's popover closed by a touch outside).
    void doDone();
    void hidePicker();
    void updateDate();
    void switchChanged(platform::Control& control);
    void datePickerDoneButton();
    bool isPickerShown() const;

    void viewDidLoad() override;
    int numberOfSectionsInTableView(platform::TableView& tv) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return section == 0 ? 3 : 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv,
                                                                         const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    bool customTableViewDidTouchBackground(SVTableView& table) override;
    void datePickerWithToolbarValueChanged(UIDatePickerWithToolbar& picker, platform::Date date) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

protected:
    DateTimePickerController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string timeZoneText() const;
    void showPickerForRow(int row);
    std::shared_ptr<platform::BarButtonItem> doneButton_, cancelButton_;
    DateTimeRows rows_;
    platform::Date date_ = platform::Date::now();
    bool autoDetectTimeZone_ = false;
    std::optional<platform::TimeZone> timeZone_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::optional<int> selectedDateRow_;
};

}  // namespace skyvela
