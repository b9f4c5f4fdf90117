#include "shell/CustomPoi.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "shell/CustomPoiImage.h"
#include "shell/PoiCategory.h"
#include "shell/UniqueIdentifier.h"

namespace skyvela {

std::vector<std::shared_ptr<CustomPoi>> CustomPoi::customPoisInManagedObjectContext(platform::ManagedObjectContext& context) {
    return context.fetch<CustomPoi>(fetchRequest());
}

void CustomPoi::setCategory(const std::shared_ptr<PoiCategory>& category) {
    category_ = category;
    if (category) setCid(category->cid());
}

std::vector<std::shared_ptr<CustomPoiImage>> CustomPoi::poiImages() const { return relatedObjects<CustomPoiImage>("images"); }
std::vector<std::shared_ptr<platform::ManagedObject>> CustomPoi::imageArray() const { return relatedObjects("images"); }
void CustomPoi::addNewImage(const std::shared_ptr<platform::ManagedObject>& image) { addRelatedObject(image, "images"); }
void CustomPoi::removeImage(const std::shared_ptr<platform::ManagedObject>& image) { removeRelatedObject(image, "images"); }

void CustomPoi::updatePoiDataWithUserDefaults() {
    auto& defaults = skyvelaUserDefaults();
    if (defaults.objectForKey("pois_mapPOILat")) {
        setLatitude(defaults.doubleForKey("pois_mapPOILat"));
        setLongitude(defaults.doubleForKey("pois_mapPOILng"));
    } else {
        setLatitude(-180.0);
        setLongitude(-180.0);
    }
}

void CustomPoi::awakeFromInsert() { assignUniqueIdentifierIfMissing(*this); }

}  // namespace skyvela
