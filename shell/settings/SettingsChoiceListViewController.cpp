#include "shell/settings/SettingsChoiceListViewController.h"

#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

void SettingsChoiceListViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    if (!screenName_.empty())
        platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(screenName_)}});
}

int SettingsChoiceListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(rows().size());
}

std::shared_ptr<platform::TableViewCell> SettingsChoiceListViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    const auto all = rows();
    const auto style = subtitleCells() ? platform::TableViewCellStyle::Subtitle : platform::TableViewCellStyle::Default;
    auto cell = SVTableViewCell::create(style, "choice");
    if (path.row < 0 || path.row >= static_cast<int>(all.size())) return cell;
    cell->textLabel()->setText(all[path.row].title);
    if (subtitleCells()) cell->detailTextLabel()->setText(all[path.row].detail);
    cell->setAccessoryType(isCurrentRow(path.row) ? platform::TableViewCellAccessoryType::Checkmark
                                                  : platform::TableViewCellAccessoryType::None);
    return cell;
}

void SettingsChoiceListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&,
                                                                        const platform::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(rows().size())) return;
    choose(path.row);
    popWhenInNavigation();
}

void SettingsChoiceListViewController::report(const std::any& value) {
    if (auto d = delegate(); d && tableView()) d->tableViewDidSelectValue(*tableView(), value);
}

void SettingsChoiceListViewController::popWhenInNavigation() {
    if (auto* nav = navigationController(); nav && nav->topViewController().get() == this) nav->popViewController(true);
}

}  // namespace skyvela
