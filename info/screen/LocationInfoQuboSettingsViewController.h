#pragma once
// The small settings screen of an information screen: the place and the date, time and zone.
// It stores the zone choices, applies a manual zone at once and tells its delegate what changed.
#include <memory>
#include <optional>

#include "info/screen/LocationInfoQuboMainViewController.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sensors/Geocoder.h"
#include "ui/SVTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

// What the date-time picker hands back when it closes.
struct LocationInfoQuboDateTimeChoice {
    bool autoupdateDate = false;
    platform::Date date;
    bool autodetectTimeZone = false;
    platform::TimeZone timeZone = platform::TimeZone::gmt();
};

class LocationInfoQuboSettingsViewController : public SVTableViewController,
                                               public SVViewControllerDelegate,
                                               public BodyInfoPositionPickerViewControllerDelegate {
public:
    static constexpr const char* kCellId = "TextCellId";

    static std::shared_ptr<LocationInfoQuboSettingsViewController> create() {
        return platform::makeShared<LocationInfoQuboSettingsViewController>();
    }
    ~LocationInfoQuboSettingsViewController() override;

    const std::optional<platform::Location>& location() const { return location_; }
    // A move to another place looks its name up again.
    void setLocation(std::optional<platform::Location> location);
    // The clock time when no date is set.
    platform::Date currentDate() const;
    const std::optional<platform::Date>& storedDate() const { return currentDate_; }
    void setCurrentDate(std::optional<platform::Date> date) { currentDate_ = date; }
    void setDelegate(std::weak_ptr<LocationInfoQuboMainViewControllerProtocol> d) { delegate_ = std::move(d); }
    const std::optional<platform::Placemark>& placemark() const { return placemark_; }
    void reloadData();

    // The row texts.
    std::string locationDetailText() const;
    std::string dateDetailText() const;

    // The date-time picker closed (done or not) with these values.
    void dateTimePickerDidClose(bool done, const LocationInfoQuboDateTimeChoice& choice);
    // The position picker chose a place (none with autoUpdate: follow the device).
    void positionPickerDidUpdateLocation(const std::optional<platform::Location>& location, bool autoUpdate);

    void viewDidLoad() override;
    void didReceiveMemoryWarning() override;
    int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) override;
    void bodyInfoPositionPickerViewControllerDidUpdateLocation(LocationInfoQuboPositionPickerViewController&,
                                                              const std::optional<platform::Location>& location,
                                                              bool autoUpdate) override {
        positionPickerDidUpdateLocation(location, autoUpdate);
    }
    // Pushes the date, time and zone picker filled with this screen's values.
    void showDateTimePicker();
    void showPositionPicker();

protected:
    LocationInfoQuboSettingsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void reverseGeocode();
    std::optional<platform::Location> location_;
    std::optional<platform::Date> currentDate_;
    std::optional<platform::Placemark> placemark_;
    std::unique_ptr<platform::Geocoder> geocoder_;
    std::weak_ptr<LocationInfoQuboMainViewControllerProtocol> delegate_;
};

// Makes `zone` the working zone of the process: default zone, cached calendar and formatters.
void applyWorkingTimeZone(const platform::TimeZone& zone);

}  // namespace skyvela
