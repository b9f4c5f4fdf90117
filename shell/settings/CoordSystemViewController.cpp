#include "shell/settings/CoordSystemViewController.h"

#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"

namespace skyvela {

CoordSystemViewController::CoordSystemViewController(unsigned long coordSystem) : selectedCoordSystem_(coordSystem) {
    navigationItem().setTitle(platform::localizedString("settings_coord_system_field", "Common"));
    setPreferredContentSize({320, 384});
}

std::string CoordSystemViewController::stringForCoordSystem(unsigned long coordSystem) {
    const char* key = coordSystem == 0   ? "settings_coord_system_ddd"
                      : coordSystem == 1 ? "settings_coord_system_dmm"
                                         : "settings_coord_system_dms";
    return platform::localizedString(key, "Common");
}

std::vector<SettingsChoiceListViewController::Row> CoordSystemViewController::rows() {
    std::vector<Row> out;
    for (unsigned i = 0; i < 3; ++i)
        out.push_back({stringForCoordSystem(i), LocationUtils::latLonStringWithCoordinate(sampleCoord_, i)});
    return out;
}

void CoordSystemViewController::choose(int row) {
    selectedCoordSystem_ = static_cast<unsigned long>(row);
    skyvelaUserDefaults().setInteger(row, "global_coordinate_system");
    skyvelaUserDefaults().synchronize();
    report(static_cast<long>(row));
}

}  // namespace skyvela
