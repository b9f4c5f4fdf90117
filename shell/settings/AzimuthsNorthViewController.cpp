#include "shell/settings/AzimuthsNorthViewController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

AzimuthsNorthViewController::AzimuthsNorthViewController(unsigned long azimuthNorth)
    : selectedAzimuthNorth_(azimuthNorth) {
    navigationItem().setTitle(platform::localizedString("settings_azimuths_north", "Common"));
    setPreferredContentSize({320, 384});
}

std::string AzimuthsNorthViewController::stringForAzimuthNorth(unsigned long azimuthNorth) {
    return platform::localizedString(azimuthNorth == 1 ? "settings_azimuths_north_magnetic"
                                                       : "settings_azimuths_north_true",
                                     "Common");
}

void AzimuthsNorthViewController::choose(int row) {
    selectedAzimuthNorth_ = static_cast<unsigned long>(row);
    skyvelaUserDefaults().setInteger(row, "global_azimuths_north");
    skyvelaUserDefaults().synchronize();
    report(static_cast<long>(row));
}

}  // namespace skyvela
