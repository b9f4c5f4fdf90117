#include "find/frame/FindMenuViewController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

namespace {
const std::string* menuStringFor(const platform::PlistValue& row, const char* key) {
    const platform::PlistValue* v = row.valueForKey(key);
    return v ? v->stringValue() : nullptr;
}
bool hasChildren(const platform::PlistValue& row) {
    const platform::PlistValue* c = row.valueForKey("Children");
    return c && c->arrayValue() && !c->arrayValue()->empty();
}
}  // namespace

std::shared_ptr<FindMenuViewController> FindMenuViewController::create(std::optional<std::string> path) {
    auto menu = platform::makeShared<FindMenuViewController>();
    const std::string file = path.value_or(platform::Bundle::mainBundle().resourcePath() + "/plannerFind.plist");
    // A missing or unreadable file leaves the menu empty.
    auto plist = platform::PropertyListSerialization::propertyListWithContentsOfFile(file);
    const platform::PlistValue* rows = plist ? plist->valueForKey("Rows") : nullptr;
    if (rows && rows->arrayValue()) menu->currentMenuList_ = *rows->arrayValue();
    menu->setTitle(platform::localizedString("planner_tab_find", "Ephemeris"));
    return menu;
}

bool FindMenuViewController::bothPanesShown() const {
    // The split view that holds the menu knows: a phone held sideways still shows one pane.
    for (const platform::ViewController* v = parentViewController(); v; v = v->parentViewController())
        if (const auto* split = dynamic_cast<const platform::SplitViewController*>(v)) return !split->isCollapsed();
    return DevicePlatform::hasBigScreen();
}

const platform::PlistValue* FindMenuViewController::dictionaryForIndexPath(const platform::IndexPath& path) const {
    if (path.row < 0 || path.row >= static_cast<int>(currentMenuList_.size())) return nullptr;
    return &currentMenuList_[path.row];
}

const platform::PlistValue* FindMenuViewController::dictionaryForMenuTitle(const std::string& title) const {
    for (const auto& row : currentMenuList_)
        if (const auto* t = menuStringFor(row, "Title"); t && *t == title) return &row;
    return nullptr;
}

const platform::PlistValue* FindMenuViewController::firstLeafRow() const {
    for (const auto& row : currentMenuList_)
        if (!hasChildren(row)) return &row;
    return nullptr;
}

void FindMenuViewController::selectMenuItemWithTitle(const std::string& title) {
    for (std::size_t i = 0; i < currentMenuList_.size(); ++i) {
        if (const auto* t = menuStringFor(currentMenuList_[i], "Title"); t && *t == title) {
            selectedRow_ = platform::IndexPath{0, static_cast<int>(i)};
            if (tableView()) tableView()->selectRowAtIndexPath(selectedRow_, false, platform::TableViewScrollPosition::None);
            return;
        }
    }
}

void FindMenuViewController::selectMenu() {
    if (selectedRow_ && tableView())
        tableView()->selectRowAtIndexPath(selectedRow_, false, platform::TableViewScrollPosition::None);
}

void FindMenuViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    if (!autoDeselectRowOnAppear_) selectMenu();
}

int FindMenuViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(currentMenuList_.size());
}

std::shared_ptr<platform::TableViewCell> FindMenuViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "findMenu");
    if (const auto* row = dictionaryForIndexPath(path))
        if (const auto* t = menuStringFor(*row, "Title")) cell->textLabel()->setText(platform::localizedString(*t, "Ephemeris"));
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void FindMenuViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    const platform::PlistValue* row = dictionaryForIndexPath(path);
    if (!row) return;
    if (selectedRow_ && bothPanesShown() && *selectedRow_ == path) return;
    selectedRow_ = path;
    if (hasChildren(*row)) {
        auto sub = platform::makeShared<FindMenuViewController>();
        sub->currentLevel_ = currentLevel_ + 1;
        const auto* t = menuStringFor(*row, "Title");
        sub->currentTitle_ = t ? platform::localizedString(*t, "Ephemeris") : std::string();
        sub->setTitle(sub->currentTitle_);
        sub->currentMenuList_ = *row->valueForKey("Children")->arrayValue();
        if (const auto* type = menuStringFor(*row, "Type")) sub->currentMenuType_ = *type;
        sub->delegate_ = delegate_;
        sub->azimuthManager_ = azimuthManager_;
        if (auto* nav = navigationController()) nav->pushViewController(sub, true);
        return;
    }
    if (const auto* t = menuStringFor(*row, "Title")) {
        skyvelaUserDefaults().setObject(platform::PlistValue(*t), kDefaultMenuKey);
        skyvelaUserDefaults().synchronize();
    }
    if (auto d = delegate_.lock()) d->findMenuViewControllerDidSelectRow(*this, *row);
}

}  // namespace skyvela
