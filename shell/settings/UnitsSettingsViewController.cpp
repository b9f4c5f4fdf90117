/*
 * Offers the two distance units by name and handles the pick. A row's index doubles as its unit
 * number: choosing row 1 stores 1, which isCurrentRow then matches, and passes 1 to report.
 */
#include "shell/settings/UnitsSettingsViewController.h"

#include "core/geo/DistanceUnitsManager.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

UnitsSettingsViewController::UnitsSettingsViewController() {
    screenName_ = "Settings: units";
    navigationItem().setTitle(platform::localizedString("settings_unit_field", "Common"));
}

std::vector<SettingsChoiceListViewController::Row> UnitsSettingsViewController::rows() {
    const auto& m = DistanceUnitsManager::sharedInstance();
    return {{m.distanceUnitToString(0), ""}, {m.distanceUnitToString(1), ""}};
}

void UnitsSettingsViewController::choose(int row) {
    selectedUnits_ = row;
    report(row);
}

}  // namespace skyvela
