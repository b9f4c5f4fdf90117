#include "poi/PoiSeams.h"

#include <cstdint>

#include "core/geo/SkyvelaUserDefaults.h"
#include "poi/AbstractPoi.h"
#include "shell/CustomPoi.h"

namespace skyvela {

void updatePoiDataWithUserDefaults(CustomPoi& poi) {
    auto& d = skyvelaUserDefaults();
    if (d.objectForKey("pois_mapPOILat")) {
        poi.setLatitude(d.doubleForKey("pois_mapPOILat"));
        poi.setLongitude(d.doubleForKey("pois_mapPOILng"));
    } else {
        poi.setLatitude(-180.0);
        poi.setLongitude(-180.0);
    }
}

std::optional<std::vector<std::uint8_t>> kmzForPois(const std::vector<std::shared_ptr<AbstractPoi>>&, bool) {
    // The exchange format's writer joins with the import and export of points.
    return std::nullopt;
}

}  // namespace skyvela
