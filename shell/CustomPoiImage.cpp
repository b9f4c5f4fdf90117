#include "shell/CustomPoiImage.h"

#include "shell/CustomPoi.h"

namespace skyvela {

std::shared_ptr<CustomPoi> CustomPoiImage::poi() const { return relatedObject<CustomPoi>("poi"); }
void CustomPoiImage::setPoi(const std::shared_ptr<CustomPoi>& poi) { setRelatedObject(poi, "poi"); }

}  // namespace skyvela
