/*
 * Lists the map types in three sections and carries a choice through to the settings store, the
 * delegate and the tile cache. typeAt is the one place that turns a table position into a type,
 * and both the cells and the selection go through it, so a row cannot show one type and select
 * another. A selection is stored before the delegate hears of it, because a delegate may read the
 * type from the store.
 */
#include "map/screens/MapTypeViewController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/tiles/OSMTileOverlay.h"
#include "map/tiles/TileImageCache.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewSectionHeader.h"

namespace skyvela {

const char* MapTypeViewController::sectionTitle(int section) {
    // Neutral words: the map identities are drawn by the application's own engine.
    switch (section) {
    case 0: return "Vector";
    case 1: return "Base";
    default: return "OpenStreetMap";
    }
}

MapType MapTypeViewController::typeAt(int section, int row) {
    // The sections hold 4, 3 and 3 rows, so they begin at 0, 4 and 7 in mapTypesOrder. Section 1,
    // row 2 gives index 6, which holds type 2; section 2, row 0 gives index 7, type 3. These
    // offsets, the row counts and the array must change together.
    int index = section == 0 ? row : section == 1 ? row + 4 : row + 7;
    // A position outside the list yields the first entry, type 6, rather than reading past the
    // array.
    if (index < 0 || index > 9) index = 0;
    return MapType(static_cast<MapType::Value>(mapTypesOrder[static_cast<std::size_t>(index)]));
}

void MapTypeViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    setTitle(platform::Bundle::mainBundle().localizedStringForKey("settings_map_type_field", "", "Common"));
    setPreferredContentSize({320, 384});
}

int MapTypeViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    return section == 0 ? 4 : 3;
}

std::shared_ptr<platform::TableViewCell> MapTypeViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
    MapType t = typeAt(path.section, path.row);
    cell->textLabel()->setText(MapTypeHelper::mapTypeToString(t, false));
    // A reused cell may still carry the checkmark of another row, so None has to be set
    // explicitly.
    cell->setAccessoryType(t.rawValue() == selected_.rawValue() ? platform::TableViewCellAccessoryType::Checkmark
                                                                : platform::TableViewCellAccessoryType::None);
    return cell;
}

std::shared_ptr<platform::View> MapTypeViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                      int section) {
    // Only SVTableView can supply this header; in any other table the section goes without one.
    auto* sv = dynamic_cast<SVTableView*>(&tv);
    if (!sv) return nullptr;
    auto header = sv->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(sectionTitle(section));
    return header;
}

std::optional<std::string> MapTypeViewController::missingSourceMessage(MapType type) {
    auto& d = skyvelaUserDefaults();
    const int raw = type.rawValue();
    // A template that was never stored and one stored empty count alike.
    const std::string tpl = d.stringForKey(tileTemplateKey(raw)).value_or("");
    const auto text = [](const char* key) { return platform::Bundle::mainBundle().localizedStringForKey(key, "", "Common"); };
    const auto withType = [&](std::string message) {
        const std::string n = std::to_string(raw);
        // The search resumes after the inserted number, so the loop advances past each replacement
        // and handles several placeholders. With type 1, "%ld" becomes "1".
        for (std::size_t i = message.find("%ld"); i != std::string::npos; i = message.find("%ld", i + n.size()))
            message.replace(i, 3, n);
        return message;
    };
    switch (type) {
    case MapType::appleSatellite: case MapType::appleHybrid: case MapType::googleSatellite: case MapType::googleHybrid:
        // Only these four types are reported for an empty template; the others pass, since an
        // empty template holds no key placeholder either.
        if (tpl.empty()) return withType(text("map_type_needs_imagery_message"));
        break;
    default:
        break;
    }
    // This applies to every type, including imagery whose template is set: a template that asks
    // for a key is of no use until one is stored.
    if (tpl.find("{apikey}") != std::string::npos && d.stringForKey(kUserDefaultsTileApiKey).value_or("").empty())
        return withType(text("map_type_needs_key_message"));
    return std::nullopt;
}

void MapTypeViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    MapType t = typeAt(path.section, path.row);
    selected_ = t;
    auto& d = skyvelaUserDefaults();
    d.setInteger(t.rawValue(), kUserDefaultsMapType);
    d.synchronize();
    // The number travels as a long, and std::any_cast must name exactly that type; asking for an
    // int would fail.
    if (auto del = delegate()) del->tableViewDidSelectValue(tv, std::any(static_cast<long>(t.rawValue())));
    TileImageCache::sharedImageCache().clearMemory();
    tv.reloadData();
    // A type that cannot show what it names says so, and where its source is set.
    if (const auto message = missingSourceMessage(t)) {
        const std::string title = platform::Bundle::mainBundle().localizedStringForKey("map_type_needs_source_title", "", "Common");
        platform::ViewController* host = navigationController();
        if (!host) host = this;
        MessageView::showMessageWithTitle(title, *message, host);
    }
    if (auto* nav = navigationController()) {
        // Pops only when the list was pushed onto another screen. As the root of its own
        // navigation controller it has nothing beneath it, and whoever presented it dismisses it.
        if (nav->viewControllers().size() > 1 && nav->topViewController().get() == this) nav->popViewController(true);
    }
}

}  // namespace skyvela
