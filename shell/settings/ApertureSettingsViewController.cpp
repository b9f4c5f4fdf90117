#include "shell/settings/ApertureSettingsViewController.h"

#include "photo/ApertureManager.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

ApertureSettingsViewController::ApertureSettingsViewController() {
    screenName_ = "Settings: aperture";
    navigationItem().setTitle(platform::localizedString("settings_aperture_stops_field", "Common"));
}

std::vector<SettingsChoiceListViewController::Row> ApertureSettingsViewController::rows() {
    return {{ApertureManager::apertureStopTypeToString(2), ""},
            {ApertureManager::apertureStopTypeToString(1), ""},
            {ApertureManager::apertureStopTypeToString(0), ""}};
}

}  // namespace skyvela
