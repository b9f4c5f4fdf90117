#pragma once
// The date, time and zone choice of the information settings: follow the clock or a chosen
// instant, and an automatic or a named zone. It only edits its own values; its opener reads them
// when it closes with Done (Done pops it and reports YES, any other way out reports NO).
#include <memory>
#include <optional>

#include "platform/foundation/DateFormatter.h"
#include "ui/DateTimeRows.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/BarButtonItem.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableViewController.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/UIDatePickerWithToolbar.h"

namespace skyvela {

class LocationInfoQuboDateTimePicker : public SVTableViewController,
                                       public UIDatePickerWithToolbarDelegate,
                                       public CheckmarkTableViewControllerDelegate {
public:
    static constexpr const char* kClassName = "LocationInfoQuboDateTimePicker";
    static constexpr double kSlideDuration = 0.3;
    static constexpr long kTimeZoneLabelTag = DateTimeRows::kTimeZoneLabelTag;

    static std::shared_ptr<LocationInfoQuboDateTimePicker> create() {
        return platform::makeShared<LocationInfoQuboDateTimePicker>();
    }

    platform::Date date() const { return date_; }
    void setDate(platform::Date d) { date_ = d; }
    bool autoupdateDate() const { return autoupdateDate_; }
    void setAutoupdateDate(bool a) { autoupdateDate_ = a; }
    bool autodetectTimeZone() const { return autodetectTimeZone_; }
    void setAutodetectTimeZone(bool a) { autodetectTimeZone_ = a; }
    const platform::TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(platform::TimeZone z) { timeZone_ = std::move(z); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool doneButtonTapped() const { return doneButtonTapped_; }
    const std::shared_ptr<UIDatePickerWithToolbar>& datePickerWithToolbar() const { return rows_.picker(); }
    bool isPickerShown() const;
    std::string timeZoneText() const;

    void doButtonAction(platform::BarButtonItem* sender);
    void hidePicker();
    void showPickerForRow(int row);
    // The wheel's value joined with the part of `date` the wheel does not edit (seconds 0).
    void updateDateWithPickedValue(platform::Date picked);
    void autoupdateDateSwitchChanged(bool on);
    void autodetectTimeZoneSwitchChanged(bool on);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override { return section == 0 ? 3 : 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv,
                                                                         const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    bool customTableViewDidTouchBackground(SVTableView& table) override;
    void datePickerWithToolbarValueChanged(UIDatePickerWithToolbar& picker, platform::Date date) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

protected:
    LocationInfoQuboDateTimePicker() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::BarButtonItem> doneButton_;
    DateTimeRows rows_;
    std::optional<int> selectedRow_;
    platform::Date date_ = platform::Date::now();
    bool autoupdateDate_ = false;
    bool autodetectTimeZone_ = false;
    platform::TimeZone timeZone_ = platform::TimeZone::defaultTimeZone();
    bool doneButtonTapped_ = false;
    bool reported_ = false;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

}  // namespace skyvela
