#pragma once
// The date, time and zone choice of the information settings: follow the clock or a chosen
// instant, and an automatic or a named zone. It only edits its own values; its opener reads them
// when it closes with Done (Done pops it and reports YES, any other way out reports NO).
#include <memory>
#include <optional>

#include "platform/foundation/TimeZone.h"
#include "platform/ui/BarButtonItem.h"
#include "ui/DateTimeTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class LocationInfoQuboDateTimePicker : public DateTimeTableViewController {
public:
    static constexpr const char* kClassName = "LocationInfoQuboDateTimePicker";

    static std::shared_ptr<LocationInfoQuboDateTimePicker> create() {
        return platform::makeShared<LocationInfoQuboDateTimePicker>();
    }

    bool autoupdateDate() const { return autoupdateDate_; }
    void setAutoupdateDate(bool a) { autoupdateDate_ = a; }
    bool autodetectTimeZone() const { return autodetectTimeZone_; }
    void setAutodetectTimeZone(bool a) { autodetectTimeZone_ = a; }
    const platform::TimeZone& timeZone() const { return timeZone_; }
    void setTimeZone(platform::TimeZone z) { timeZone_ = std::move(z); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    bool doneButtonTapped() const { return doneButtonTapped_; }
    std::string timeZoneText() const;

    void doButtonAction(platform::BarButtonItem* sender);
    void showPickerForRow(int row);
    // The wheel's value joined with the part of `date` the wheel does not edit (seconds 0).
    void updateDateWithPickedValue(platform::Date picked);
    void autoupdateDateSwitchChanged(bool on);
    void autodetectTimeZoneSwitchChanged(bool on);

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv,
                                                                         const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void datePickerWithToolbarValueChanged(UIDatePickerWithToolbar& picker, platform::Date date) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

protected:
    LocationInfoQuboDateTimePicker() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::BarButtonItem> doneButton_;
    bool autoupdateDate_ = false;
    bool autodetectTimeZone_ = false;
    platform::TimeZone timeZone_ = platform::TimeZone::defaultTimeZone();
    bool doneButtonTapped_ = false;
    bool reported_ = false;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

}  // namespace skyvela
