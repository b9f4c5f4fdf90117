#include "shell/settings/ServicesSettingsViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/WebServiceRequestOperation.h"
#include "map/tiles/OSMTileOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/Trimmed.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Utf8.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationBar.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// The longest value kept: addresses and keys are short; a longer paste is a mistake.
constexpr std::size_t kMaximumLength = 2048;

using Check = ServicesSettingsViewController::Check;

}  // namespace

const std::vector<ServicesSettingsViewController::Section>& ServicesSettingsViewController::sections() {
    using W = WebServiceRequestOperation;
    // The aerial map types (satellite and hybrid of both map families) share one imagery source.
    static const std::vector<Section> all = {
        {"settings_services_map",
         {{"settings_service_imagery_address",
           {"map_tiles_template_1", "map_tiles_template_2", "map_tiles_template_7", "map_tiles_template_9"},
           Check::TileTemplate, false, "settings_service_hint_template"},
          {"settings_service_imagery_notice",
           {"map_tiles_attribution_1", "map_tiles_attribution_2", "map_tiles_attribution_7", "map_tiles_attribution_9"},
           Check::Text, false, "settings_service_hint_notice"},
          {"settings_service_tile_key", {kUserDefaultsTileApiKey}, Check::Text, true, "settings_service_hint_key"}}},
        {"settings_services_lookups",
         {{"settings_service_geonames_server", {W::kGeoNamesServerKey}, Check::ServiceAddress, false,
           "settings_service_hint_geonames_server", W::kDefaultGeoNamesServer},
          {"settings_service_geonames_username", {W::kGeoNamesUsernameKey}, Check::Text, false,
           "settings_service_hint_geonames_username"},
          {"settings_service_geonames_token", {W::kGeoNamesTokenKey}, Check::Text, true, "settings_service_hint_key"},
          {"settings_service_elevation_server", {W::kElevationApiServerKey}, Check::ServiceAddress, false,
           "settings_service_hint_elevation_server", W::kDefaultElevationApiServer},
          {"settings_service_elevation_key", {W::kElevationApiKeyKey}, Check::Text, true, "settings_service_hint_key"}}},
        {"settings_services_contest",
         {{"settings_service_contest_backend", {"awards_backend_url"}, Check::ServiceAddress, false,
           "settings_service_hint_address"},
          {"settings_service_contest_storage", {"awards_storage_url"}, Check::ServiceAddress, false,
           "settings_service_hint_address"},
          {"settings_service_contest_website", {"awards_website_url"}, Check::ServiceAddress, false,
           "settings_service_hint_address"}}},
        {"settings_services_camera",
         {{"settings_service_webcam", {"ar_webcam_device"}, Check::WebcamDevice, false, "settings_service_hint_webcam"}}},
    };
    return all;
}

std::optional<std::string> ServicesSettingsViewController::problem(const Row& row, const std::string& raw) {
    const std::string value = platform::trimmed(raw);
    if (value.empty()) return std::nullopt;
    const bool oneLine = std::none_of(value.begin(), value.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (value.size() > kMaximumLength || !oneLine || !platform::isValidUtf8(value)) return common("settings_service_bad_text");
    switch (row.check) {
    case Check::Text:
        return std::nullopt;
    case Check::ServiceAddress:
        // As the look-ups and the contest read their addresses.
        if (platform::URL::serviceAddress(value)) return std::nullopt;
        return common("settings_service_bad_address");
    case Check::TileTemplate: {
        // As the map builds its tile source (a stand-in key: the key is a row of its own).
        platform::Error error;
        if (OSMTileOverlay::create(1, value, "", "key", 19, &error)) return std::nullopt;
        return common(error.code == OSMTileOverlay::kErrorKeyNeedsHttps ? "settings_service_bad_template_key"
                                                                         : "settings_service_bad_template");
    }
    case Check::WebcamDevice:
        if (platform::WebcamCamera::isVideoNodeName(value)) return std::nullopt;
        return common("settings_service_bad_webcam");
    }
    return std::nullopt;
}

std::optional<std::string> ServicesSettingsViewController::apply(const Row& row, const std::string& raw) {
    if (auto why = problem(row, raw)) return why;
    const std::string value = platform::trimmed(raw);
    auto& d = skyvelaUserDefaults();
    for (const char* key : row.keys) {
        if (value.empty()) d.removeObjectForKey(key);
        else d.setObject(platform::PlistValue(value), key);
    }
    d.synchronize();
    return std::nullopt;
}

std::string ServicesSettingsViewController::storedValue(const Row& row) {
    if (row.keys.empty()) return {};
    return platform::trimmed(skyvelaUserDefaults().stringForKey(row.keys.front()).value_or(""));
}

std::string ServicesSettingsViewController::shownValue(const Row& row) {
    const std::string value = storedValue(row);
    // An empty address leaves the service's own in use: the row names it as the default.
    if (value.empty() && row.defaultValue)
        return platform::StringFormatter::format(common("settings_service_default"), {std::string(row.defaultValue)})
            .value_or(row.defaultValue);
    if (value.empty()) return common("settings_service_not_set");
    return row.secret ? common("settings_service_secret_set") : value;
}

std::string ServicesSettingsViewController::rowPath(const char* nameKey) {
    return common("menu_academy_settings") + " › " + common("settings_services") + " › " + common(nameKey);
}

const ServicesSettingsViewController::Row* ServicesSettingsViewController::rowAt(const platform::IndexPath& path) {
    const auto& all = sections();
    if (path.section < 0 || path.section >= static_cast<int>(all.size())) return nullptr;
    const auto& rows = all[static_cast<std::size_t>(path.section)].rows;
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(path.row)];
}

// --- Screen -------------------------------------------------------------------------------------

void ServicesSettingsViewController::loadView() {
    platform::Size size = ScreenSkyvela::appFrame().size;
    if (navigationController()) size.height -= platform::NavigationBar::kHeight;
    auto root = platform::View::create({0, 0, size.width, size.height});
    tableView_ = SVTableView::create(root->bounds());
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto self = sharedAs<ServicesSettingsViewController>();
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(tableView_);
    setView(root);
}

void ServicesSettingsViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    if (title().empty()) setTitle(common("settings_services"));
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Services"))}});
}

int ServicesSettingsViewController::numberOfSectionsInTableView(platform::TableView&) {
    return static_cast<int>(sections().size());
}

int ServicesSettingsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    const auto& all = sections();
    return section >= 0 && section < static_cast<int>(all.size())
               ? static_cast<int>(all[static_cast<std::size_t>(section)].rows.size())
               : 0;
}

std::shared_ptr<platform::View> ServicesSettingsViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                              int section) {
    auto* table = dynamic_cast<SVTableView*>(&tv);
    const auto& all = sections();
    if (!table || section < 0 || section >= static_cast<int>(all.size())) return nullptr;
    auto header = table->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(common(all[static_cast<std::size_t>(section)].titleKey));
    return header;
}

std::shared_ptr<platform::TableViewCell> ServicesSettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "service");
    const Row* row = rowAt(path);
    if (!row) return cell;
    cell->textLabel()->setText(common(row->nameKey));
    cell->detailTextLabel()->setText(shownValue(*row));
    cell->detailTextLabel()->setFont(platform::Font::systemFont(15));
    cell->detailTextLabel()->setTextColor(storedValue(*row).empty() ? uiColor(ColorConstants::tableTextColor())
                                                                     : uiColor(ColorConstants::skyvelaYellow()));
    cell->detailTextLabel()->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void ServicesSettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                      const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, true);
    editRow(path);
}

void ServicesSettingsViewController::editRow(const platform::IndexPath& path) {
    const Row* row = rowAt(path);
    if (!row) return;
    auto alert = platform::AlertController::create(common(row->nameKey), common(row->hintKey));
    const bool secret = row->secret;
    const std::string current = storedValue(*row);
    alert->addTextField([secret, current](platform::TextField& field) {
        field.setText(current);
        field.setSecureTextEntry(secret);
        field.setAutocorrectionEnabled(false);
        field.setKeyboardType(platform::KeyboardType::URL);
    });
    std::weak_ptr<ServicesSettingsViewController> weak = sharedAs<ServicesSettingsViewController>();
    std::weak_ptr<platform::AlertController> weakAlert = alert;
    alert->addAction(platform::AlertAction::create(common("button_cancel"), platform::AlertActionStyle::Cancel));
    auto save = platform::AlertAction::create(common("save"), platform::AlertActionStyle::Default,
                                              [weak, weakAlert, row](platform::AlertAction&) {
        auto self = weak.lock();
        auto shown = weakAlert.lock();
        if (!self || !shown || shown->textFields().empty()) return;
        if (const auto why = apply(*row, shown->textFields().front()->text())) {
            MessageView::showMessageWithTitle(common("settings_service_not_saved"), *why, self.get());
            return;
        }
        if (self->tableView_) self->tableView_->reloadData();
    });
    alert->addAction(save);
    alert->setPreferredAction(save);
    presentViewController(alert, true);
}

}  // namespace skyvela
