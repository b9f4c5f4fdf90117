#include "shell/settings/SettingsViewController.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/AbstractCamera.h"
#include "photo/ApertureManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/DatabaseSyncManaging.h"
#include "shell/Eclipse.h"
#include "shell/NotBuiltViewController.h"
#include "shell/TouchesOverlaySwitch.h"
#include "shell/settings/AnalyticsSettingsViewController.h"
#include "shell/settings/ApertureSettingsViewController.h"
#include "shell/settings/AzimuthsNorthViewController.h"
#include "shell/settings/CalendarSettingsViewController.h"
#include "shell/settings/CoordSystemViewController.h"
#include "shell/settings/MapElevationProviderSettingsViewController.h"
#include "shell/settings/ServicesSettingsViewController.h"
#include "shell/settings/UnitsSettingsViewController.h"
#include "shell/sync/DatabaseSyncManager.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewCell.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::function<std::string(std::int64_t)>& mapTypeNamer() {
    static std::function<std::string(std::int64_t)> f;
    return f;
}

constexpr const char* kNameKeys[SettingsViewController::RowCount] = {
    "settings_unit_field",        "settings_sync_field",        "settings_aperture_stops_field",
    "settings_camera_model_field", "settings_map_type_field",   "settings_elevation_provider",
    "settings_coord_system_field", "settings_show_user_location", "settings_azimuths_north",
    "settings_analytics_field",   "heightAR_settings_title",    "settings_calendar",
    "settings_delete_eclipse_files", "settings_services", "menu_academy_acknowledgements", "settings_version"};

std::optional<long> anyNumber(const std::any& v) {
    if (const auto* i = std::any_cast<int>(&v)) return *i;
    if (const auto* l = std::any_cast<long>(&v)) return *l;
    if (const auto* ll = std::any_cast<long long>(&v)) return static_cast<long>(*ll);
    if (const auto* u = std::any_cast<unsigned long>(&v)) return static_cast<long>(*u);
    return std::nullopt;
}

// A screen of another feature, by class name; the "not built yet" screen while it has none.
std::shared_ptr<platform::ViewController> screenNamed(const std::string& className, const std::string& title) {
    auto screen = DetailViewController::controllerWithClassName(className);
    if (!screen) screen = NotBuiltViewController::create();
    screen->setTitle(title);
    return screen;
}

}  // namespace

void SettingsViewController::setMapTypeNameFunction(std::function<std::string(std::int64_t)> f) {
    mapTypeNamer() = std::move(f);
}

void SettingsViewController::loadView() {
    platform::Size size = ScreenSkyvela::appFrame().size;
    if (navigationController()) size.height -= platform::NavigationBar::kHeight;
    auto root = platform::View::create({0, 0, size.width, size.height});
    tableView_ = SVTableView::create(root->bounds());
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto self = sharedAs<SettingsViewController>();
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(tableView_);
    setView(root);
    readFields();
}

void SettingsViewController::readFields() {
    auto& d = skyvelaUserDefaults();
    selectedUnits_ = DistanceUnitsManager::sharedInstance().currentUnits();
    selectedStopType_ = ApertureManager::sharedInstance().currentApertureStopType();
    mapType_ = d.objectForKey("global_mapType") ? static_cast<std::int32_t>(d.integerForKey("global_mapType")) : 9;
    coordSystem_ = static_cast<std::uint64_t>(d.integerForKey("global_coordinate_system"));
    azimuthNorth_ = static_cast<std::uint64_t>(d.integerForKey("global_azimuths_north"));
    calendarIdentifier_ = d.stringForKey("global_calendar_identifier");
    elevationProviderServer_ = static_cast<int>(d.integerForKey("global_elevations_provider"));
}

void SettingsViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Settings"))}});
    if (calendarIdentifier_) reloadCalendarTitle();
}

void SettingsViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    DistanceUnitsManager::sharedInstance().setCurrentUnits(selectedUnits_);
    ApertureManager::sharedInstance().setCurrentApertureStopType(selectedStopType_);
    if ((lastSettingChanged_ == SyncRow || lastSettingChanged_ == AnalyticsRow || lastSettingChanged_ == HeightARRow) &&
        tableView_)
        tableView_->reloadData();
}

void SettingsViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    if (!tableView_) return;
    if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
}

void SettingsViewController::reloadCalendarTitle() {
    // This system offers no calendar access: the stored calendar is not found and the row keeps
    // the default calendar's name; the stored key itself is left alone.
    if (tableView_) tableView_->reloadData();
}

// --- Value texts --------------------------------------------------------------------------------

std::string SettingsViewController::currentSyncState() const {
    return common(DatabaseSyncManager::sharedInstance().canSynchronize() ? "gai_track_enabled" : "gai_track_disabled");
}

std::string SettingsViewController::currentMapType() const {
    return mapTypeNamer() ? mapTypeNamer()(mapType_) : std::string();
}

std::string SettingsViewController::currentElevationServerType() const {
    return MapElevationProviderSettingsViewController::stringForServerType(elevationProviderServer_);
}

std::string SettingsViewController::currentCoordinateSystem() const {
    return CoordSystemViewController::stringForCoordSystem(coordSystem_);
}

std::string SettingsViewController::currentAzimuthNorth() const {
    return AzimuthsNorthViewController::stringForAzimuthNorth(azimuthNorth_);
}

std::string SettingsViewController::currentGAIState() const {
    // Before the consent question is answered nothing is shared: off.
    return common(AnalyticsSettingsViewController::isSharingUsageStatistics() ? "gai_track_enabled" : "gai_track_disabled");
}

std::string SettingsViewController::currentHeightARValue() {
    const float metres = skyvelaUserDefaults().floatForKey("global_device_height_AR");
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    if (DistanceUnitsManager::sharedInstance().currentUnits() == 0) {
        f.setMaximumFractionDigits(2);
        f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
        return f.stringFromNumber(metres) + " " + common("unit_abbr_m");
    }
    f.setMaximumFractionDigits(0);
    const float feet = metres * 3.28084f;
    if (!(feet > 0)) return "0'";
    long whole = static_cast<long>(std::trunc(feet));
    const float inches = (feet - static_cast<float>(whole)) * 12.0f;
    std::string inchText = f.stringFromNumber(inches);
    // Inches that round to a whole foot carry into the feet (5' 11.9" reads 6', not 5' 12").
    if (f.numberFromString(inchText).value_or(0) >= 12) {
        ++whole;
        inchText = "0";
    }
    if (whole != 0) {
        const std::string feetText = f.stringFromNumber(static_cast<double>(whole));
        if (inchText == "0") return feetText + "'";
        return feetText + "' " + inchText + "\"";
    }
    return inchText + "\"";
}

std::string SettingsViewController::currentCalendarValue() const {
    return calendarTitle_ ? *calendarTitle_ : common("settings_default_calendar");
}

std::string SettingsViewController::byteCountText(std::uint64_t bytes) {
    if (bytes == 0) return "Zero KB";
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    while (value >= 999.5 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    platform::NumberFormatter f;
    f.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    f.setMaximumFractionDigits(unit == 0 ? 0 : unit == 1 ? 1 : 2);
    f.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    return f.stringFromNumber(value) + " " + units[unit];
}

std::string SettingsViewController::currentEclipseFiles() {
    namespace fs = std::filesystem;
    std::error_code ec;
    long count = 0;
    std::uint64_t size = 0;
    const fs::path dir = Eclipse::parentAbsoluteResourceDirectory();
    if (fs::is_directory(dir, ec)) {
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec)) continue;
            ++count;
            const auto s = it->is_regular_file(ec) ? it->file_size(ec) : 0;
            if (!ec) size += s;
            ec.clear();
        }
    }
    std::string format = platform::localizedString("eclipse_file_count", "Ephemeris");
    if (count > 0) {
        format += " (%@)";
        return platform::StringFormatter::format(format, {static_cast<std::int64_t>(count), byteCountText(size)})
            .value_or(std::to_string(count));
    }
    return platform::StringFormatter::format(format, {static_cast<std::int64_t>(count)}).value_or("0");
}

std::string SettingsViewController::currentAppVersion() { return ApplicationSkyvela::appVersion(); }

std::string SettingsViewController::valueText(int row) const {
    switch (row) {
    case UnitsRow: return DistanceUnitsManager::sharedInstance().distanceUnitToString(selectedUnits_);
    case SyncRow: return currentSyncState();
    case ApertureStopsRow: return ApertureManager::apertureStopTypeToString(selectedStopType_);
    case CameraModelRow: return AbstractCamera::currentCameraModel().value_or("");
    case MapTypeRow: return currentMapType();
    case ElevationProviderRow: return currentElevationServerType();
    case CoordSystemRow: return currentCoordinateSystem();
    case AzimuthsNorthRow: return currentAzimuthNorth();
    case AnalyticsRow: return currentGAIState();
    case HeightARRow: return currentHeightARValue();
    case CalendarRow: return currentCalendarValue();
    case EclipseFilesRow: return currentEclipseFiles();
    case VersionRow: return currentAppVersion();
    default: return "";
    }
}

// --- Table --------------------------------------------------------------------------------------

std::shared_ptr<platform::TableViewCell> SettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    const int row = path.row;
    const std::string name = row >= 0 && row < RowCount ? common(kNameKeys[row]) : std::string();
    const platform::Color yellow = uiColor(ColorConstants::skyvelaYellow());
    if (row == UserLocationRow) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "switchCell");
        cell->textLabel()->setText(name);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        auto sw = KTSwitch::create();
        sw->setTag(row);
        sw->setOn(skyvelaUserDefaults().boolForKey("global_show_user_location_on_map"));
        sw->addTarget(sharedAs<SettingsViewController>(), &SettingsViewController::switchChanged,
                      platform::ControlEvents::ValueChanged);
        cell->setAccessoryView(sw);
        return cell;
    }
    if (row == AcknowledgementsRow || row == ServicesRow) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "ackCell");
        cell->textLabel()->setText(name);
        cell->setShowDisclosureIndicator(true);
        return cell;
    }
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "cell" + std::to_string(row));
    cell->textLabel()->setText(name);
    cell->detailTextLabel()->setText(valueText(row));
    cell->detailTextLabel()->setFont(platform::Font::systemFont(17));
    if (row == EclipseFilesRow) {
        cell->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
        cell->detailTextLabel()->setTextColor(platform::Color(1, 1, 1));
        return cell;
    }
    cell->detailTextLabel()->setTextColor(yellow);
    if (row == VersionRow) {
        cell->setSelectedBackgroundColor(cell->backgroundColor().value_or(platform::Color(0, 0, 0, 0)));
        auto taps = platform::TapGestureRecognizer::create();
        taps->setNumberOfTapsRequired(5);
        taps->addTarget(sharedAs<SettingsViewController>(), &SettingsViewController::didTapOnAppVersionCell);
        cell->addGestureRecognizer(taps);
        return cell;
    }
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void SettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    const int row = path.row;
    if (row == UserLocationRow || row == VersionRow) return;
    if (row == EclipseFilesRow) {
        deleteEclipseKmlFiles();
        return;
    }
    auto* nav = navigationController();
    if (!nav) return;
    auto self = sharedAs<SettingsViewController>();
    std::weak_ptr<CheckmarkTableViewControllerDelegate> delegate =
        std::static_pointer_cast<CheckmarkTableViewControllerDelegate>(self);
    const std::string title = common(kNameKeys[row]);
    std::shared_ptr<platform::ViewController> screen;
    switch (row) {
    case UnitsRow: {
        auto s = UnitsSettingsViewController::create();
        s->setDelegate(delegate);
        s->setSelectedUnits(selectedUnits_);
        screen = s;
        break;
    }
    case ApertureStopsRow: {
        auto s = ApertureSettingsViewController::create();
        s->setDelegate(delegate);
        s->setSelectedStopType(selectedStopType_);
        screen = s;
        break;
    }
    case CalendarRow: {
        auto s = CalendarSettingsViewController::create();
        s->setDelegate(delegate);
        screen = s;
        break;
    }
    case CoordSystemRow: {
        auto s = CoordSystemViewController::create(coordSystem_);
        s->setDelegate(delegate);
        screen = s;
        break;
    }
    case AzimuthsNorthRow: {
        auto s = AzimuthsNorthViewController::create(azimuthNorth_);
        s->setDelegate(delegate);
        screen = s;
        break;
    }
    case ElevationProviderRow: {
        auto s = MapElevationProviderSettingsViewController::create(elevationProviderServer_);
        s->setDelegate(delegate);
        screen = s;
        break;
    }
    case AnalyticsRow: screen = AnalyticsSettingsViewController::create(); break;
    case SyncRow: screen = screenNamed("SyncSettingsViewController", title); break;
    case CameraModelRow: screen = screenNamed("CameraSettingsViewController", title); break;
    case MapTypeRow: {
        // The map library's list, which tells its choice to a checkmark list's delegate.
        screen = screenNamed("MapTypeViewController", title);
        if (auto list = std::dynamic_pointer_cast<CheckmarkTableViewController>(screen)) list->setDelegate(delegate);
        break;
    }
    case HeightARRow: screen = screenNamed("HeightARViewController", title); break;
    case ServicesRow:
        screen = ServicesSettingsViewController::create();
        screen->setTitle(title);
        break;
    case AcknowledgementsRow:
        // By name: whichever screen the application shows its help pages with.
        screen = screenNamed("AcknowledgementsViewController", common("menu_academy_acknowledgements"));
        break;
    default: return;
    }
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen))
        if (!detail->managedObjectContexts()) detail->setManagedObjectContexts(managedObjectContexts());
    lastSettingChanged_ = row;
    nav->pushViewController(screen, true);
}

void SettingsViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const auto number = anyNumber(value);
    switch (lastSettingChanged_) {
    case UnitsRow: if (number) selectedUnits_ = static_cast<int>(*number); break;
    case ApertureStopsRow: if (number) selectedStopType_ = static_cast<int>(*number); break;
    case MapTypeRow: if (number) mapType_ = *number; break;
    case CoordSystemRow: if (number) coordSystem_ = static_cast<std::uint64_t>(*number); break;
    case AzimuthsNorthRow: if (number) azimuthNorth_ = static_cast<std::uint64_t>(*number); break;
    case ElevationProviderRow: if (number) elevationProviderServer_ = static_cast<std::int32_t>(*number); break;
    case CalendarRow: {
        const auto* id = std::any_cast<std::string>(&value);
        if (id) {
            if (calendarIdentifier_ != *id) {
                calendarIdentifier_ = *id;
                reloadCalendarTitle();
            }
        } else {
            calendarIdentifier_.reset();
            calendarTitle_.reset();
        }
        break;
    }
    default: break;
    }
    if (tableView_) tableView_->reloadData();
}

void SettingsViewController::deleteEclipseKmlFiles() {
    std::error_code ec;
    std::filesystem::remove_all(Eclipse::parentAbsoluteResourceDirectory(), ec);
    if (!tableView_) return;
    const platform::IndexPath path{0, EclipseFilesRow};
    tableView_->deselectRowAtIndexPath(path, true);
    tableView_->beginUpdates();
    tableView_->reloadRowsAtIndexPaths({path}, platform::TableViewRowAnimation::None);
    tableView_->endUpdates();
}

void SettingsViewController::switchChanged(platform::Control& sender) {
    auto& sw = static_cast<KTSwitch&>(sender);
    skyvelaUserDefaults().setBool(sw.isOn(), "global_show_user_location_on_map");
    skyvelaUserDefaults().synchronize();
}

void SettingsViewController::didTapOnAppVersionCell(platform::GestureRecognizer&) {
    auto& d = skyvelaUserDefaults();
    const bool wasOn = d.boolForKey("global_show_touches");
    d.setBool(!wasOn, "global_show_touches");
    d.synchronize();
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    if (wasOn) {
        MessageView::showMessageWithTitle(
            "Visual touches", "Visual touches disabled. Tap 5 times on the app version to enable it again.", presenter);
        TouchesOverlaySwitch::stop();
    } else {
        MessageView::showMessageWithTitle(
            "Visual touches", "Visual touches enabled. Tap 5 times on the app version to disable it.", presenter);
        TouchesOverlaySwitch::start();
    }
    if (tableView_)
        if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
}

}  // namespace skyvela
