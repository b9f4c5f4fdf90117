#include "shell/settings/MapElevationProviderSettingsViewController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"

namespace skyvela {

MapElevationProviderSettingsViewController::MapElevationProviderSettingsViewController(int serverType)
    : selectedServerType_(serverType) {
    navigationItem().setTitle(platform::localizedString("settings_elevation_provider", "Common"));
    setPreferredContentSize({320, 128});
}

void MapElevationProviderSettingsViewController::choose(int row) {
    selectedServerType_ = row;
    skyvelaUserDefaults().setInteger(row, "global_elevations_provider");
    skyvelaUserDefaults().synchronize();
    platform::Analytics::shared().setUserProperty(std::string(row == 1 ? "Google" : "GeoNames"), "elevation_provider");
    report(static_cast<long>(row));
}

}  // namespace skyvela
