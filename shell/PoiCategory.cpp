#include "shell/PoiCategory.h"

#include "platform/foundation/Bundle.h"
#include "shell/Poi.h"

namespace skyvela {

std::vector<std::shared_ptr<PoiCategory>> PoiCategory::poiCategoriesInManagedObjectContext(platform::ManagedObjectContext& context) {
    return context.fetch<PoiCategory>(platform::FetchRequest(entityName()));
}

std::shared_ptr<PoiCategory> PoiCategory::poiCategoryWithCid(std::int32_t cid, platform::ManagedObjectContext& context) {
    platform::FetchRequest request(entityName());
    request.setPredicate(platform::Predicate::comparison("cid", platform::ComparisonOperator::Equal, cid));
    request.setFetchLimit(1);
    auto found = context.fetch<PoiCategory>(request);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<Poi>> PoiCategory::pois() const { return relatedObjects<Poi>("pois"); }

std::string PoiCategory::localizedName() const { return platform::localizedString(name(), "PoiCategories"); }

}  // namespace skyvela
