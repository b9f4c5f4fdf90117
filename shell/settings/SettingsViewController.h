#pragma once
// The settings list: sixteen rows, each a setting's name with its current value. Rows open the
// setting's choice screen (the services' addresses and keys among them), toggle a switch in
// place, delete the downloaded eclipse files, open the acknowledgements or show the version (five
// taps on it toggle the touch visualizer).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/TableView.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/DetailViewController.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableView.h"

namespace skyvela {

class SettingsViewController : public DetailViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public CheckmarkTableViewControllerDelegate {
public:
    static constexpr const char* kClassName = "SettingsViewController";
    enum Row {
        UnitsRow = 0, SyncRow, ApertureStopsRow, CameraModelRow, MapTypeRow, ElevationProviderRow, CoordSystemRow,
        UserLocationRow, AzimuthsNorthRow, AnalyticsRow, HeightARRow, CalendarRow, EclipseFilesRow, ServicesRow,
        AcknowledgementsRow, VersionRow, RowCount
    };

    static std::shared_ptr<SettingsViewController> create() { return platform::makeShared<SettingsViewController>(); }

    // The full name of a map type (the map layer names them); until one is installed the row shows
    // no value.
    static void setMapTypeNameFunction(std::function<std::string(std::int64_t)> f);

    SVTableView* tableView() const { return tableView_.get(); }
    int selectedUnits() const { return selectedUnits_; }
    int selectedStopType() const { return selectedStopType_; }
    std::int64_t mapType() const { return mapType_; }
    std::uint64_t coordSystem() const { return coordSystem_; }
    std::uint64_t azimuthNorth() const { return azimuthNorth_; }
    int elevationProviderServer() const { return elevationProviderServer_; }
    const std::optional<std::string>& calendarIdentifier() const { return calendarIdentifier_; }
    int lastSettingChanged() const { return lastSettingChanged_; }

    // --- Value texts ---------------------------------------------------------------------------
    std::string currentSyncState() const;
    std::string currentMapType() const;
    std::string currentElevationServerType() const;
    std::string currentCoordinateSystem() const;
    std::string currentAzimuthNorth() const;
    std::string currentGAIState() const;
    static std::string currentHeightARValue();
    std::string currentCalendarValue() const;
    static std::string currentEclipseFiles();
    static std::string currentAppVersion();
    // The system's file-style byte count ("Zero KB", "512 bytes", "3 KB", "1.2 MB", ...).
    static std::string byteCountText(std::uint64_t bytes);

    void reloadCalendarTitle();
    void deleteEclipseKmlFiles();
    void switchChanged(platform::Control& sender);
    void didTapOnAppVersionCell(platform::GestureRecognizer& recognizer);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return RowCount; }
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::TableView&, int) override { return ""; }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64;
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;

protected:
    SettingsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void readFields();
    std::string valueText(int row) const;
    std::shared_ptr<SVTableView> tableView_;
    int selectedUnits_ = 0;
    int selectedStopType_ = 0;
    std::int64_t mapType_ = 9;
    std::uint64_t coordSystem_ = 0;
    std::uint64_t azimuthNorth_ = 0;
    std::optional<std::string> calendarIdentifier_;
    std::optional<std::string> calendarTitle_;
    int elevationProviderServer_ = 0;
    int lastSettingChanged_ = 0;
};

}  // namespace skyvela
