/*
 * Declares the controller for choosing a date span, which acts as data source and delegate for its
 * own table, wheel and date picker. An owner creates it with create(), sets both dates and a
 * delegate, and reads the dates back when the delegate is told of the close. Pointers to the views
 * are valid only between loading and a release on memory warning, whereas the dates and the preset
 * list last as long as the object.
 */
#pragma once
// A span of whole days: a start and an end row edited with a sliding date picker, and a wheel of
// preset lengths that moves the end. Done refuses a span that runs backwards or lasts more than
// five years; the accepted preset is remembered.
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "ui/DateRange.h"
#include "ui/SVTableView.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/UIDatePickerWithToolbar.h"

namespace skyvela {

// Holds an index into dateRanges_, not a length in days, so it depends on the order of that list.
inline constexpr const char* kUserDefaultsDateRangeDefaultRange = "date_range_defaultRange";  // integer

class RangeDateTimePickerController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public SVTableViewDelegate,
                                      public platform::PickerViewDataSource,
                                      public platform::PickerViewDelegate,
                                      public UIDatePickerWithToolbarDelegate {
public:
    static constexpr const char* kClassName = "RangeDateTimePickerController";
    // Index of the one-month entry in dateRanges_; it must follow that entry if the list is
    // reordered.
    static constexpr int kDefaultPresetRow = 4;
    // Used both for the check in doneButton and for the number put into its message, so the two
    // stay in step.
    static constexpr int kMaximumYears = 5;
    // Seconds, shared by the slide in and the slide out.
    static constexpr double kSlideDuration = 0.3;

    // The object must be owned by a shared_ptr, because viewDidLoad and the picker code obtain
    // shared and weak pointers to it through sharedAs. The protected constructor steers callers
    // here.
    static std::shared_ptr<RangeDateTimePickerController> create() {
        return platform::makeShared<RangeDateTimePickerController>();
    }

    platform::Date startDate() const { return startDate_; }
    void setStartDate(platform::Date d);
    platform::Date endDate() const { return endDate_; }
    void setEndDate(platform::Date d);
    const std::vector<DateRange>& dateRanges() const { return dateRanges_; }
    const platform::DateFormatter& dateFormatter() const { return dateFormatter_; }
    // Gives null once the delegate is gone or if none was set, so callers test the result.
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    // The view accessors give null before the view is loaded and after a memory warning has
    // released it.
    SVTableView* tableView() const { return tableView_.get(); }
    platform::PickerView* dateRangePickerView() const { return dateRangePickerView_.get(); }
    const std::shared_ptr<UIDatePickerWithToolbar>& datePickerWithToolbar() const { return datePickerWithToolbar_; }

    // The end the remembered preset gives (one month when none is remembered): 00:00 of the last day.
    platform::Date endDateFromStartDate(platform::Date start) const;
    void doneButton();
    // Starts the slide out and returns at once, with true in either case, even when no picker was
    // showing.
    bool hidePicker();
    void updateDate();
    // Stores no date itself: changes have already arrived through
    // datePickerWithToolbarValueChanged while the picker was in use.
    void datePickerDoneButton() { hidePicker(); }
    bool isPickerShown() const;
    // Turns the wheel as a finger would.
    void selectPresetRow(int row);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    // A fixed height for both rows, whatever their content.
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 64; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    bool customTableViewDidTouchBackground(SVTableView& table) override;
    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override { return static_cast<int>(dateRanges_.size()); }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView& pv, int row, int component) override;
    // The date passed in is not used; updateDate reads the picker itself, so this route and a tap
    // on the background store the same value.
    void datePickerWithToolbarValueChanged(UIDatePickerWithToolbar& picker, platform::Date date) override { updateDate(); }

protected:
    RangeDateTimePickerController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void refreshRow(int row);
    // Both are 0 until the setters run, so the owner has to supply a span before showing the
    // screen.
    platform::Date startDate_{0}, endDate_{0};
    std::vector<DateRange> dateRanges_;
    platform::DateFormatter dateFormatter_;
    // Weak, so an owner that holds this controller and is also its delegate forms no cycle.
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<platform::PickerView> dateRangePickerView_;
    // Created in viewDidLoad, later than the table and the wheel, which loadView makes.
    std::shared_ptr<UIDatePickerWithToolbar> datePickerWithToolbar_;
};

}  // namespace skyvela
