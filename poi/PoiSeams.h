#pragma once
// Two small services of the shared records that the points screens use: the start position of a
// new user point (from "pois_mapPOILat"/"pois_mapPOILng") and the KMZ archive of points for the
// share entries. Kept in one place so they follow the records' own operations.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skyvela {

class AbstractPoi;
class CustomPoi;

// A new point's position: the stored "pois_mapPOILat" (and "pois_mapPOILng", 0 when missing) when
// present, else -180, -180 (no position yet).
void updatePoiDataWithUserDefaults(CustomPoi& poi);

// The KMZ archive of the points (with their photos when asked); none when it cannot be made.
std::optional<std::vector<std::uint8_t>> kmzForPois(const std::vector<std::shared_ptr<AbstractPoi>>& pois, bool addImages);

}  // namespace skyvela
