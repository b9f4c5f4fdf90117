#include "shell/CustomPoi.h"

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

std::vector<std::shared_ptr<CustomPoiImage>> CustomPoi::imageArray() const { return relatedObjects<CustomPoiImage>("images"); }
void CustomPoi::addNewImage(const std::shared_ptr<CustomPoiImage>& image) { addRelatedObject(image, "images"); }
void CustomPoi::removeImage(const std::shared_ptr<CustomPoiImage>& image) { removeRelatedObject(image, "images"); }

void CustomPoi::awakeFromInsert() { assignUniqueIdentifierIfMissing(*this); }

}  // namespace skyvela
