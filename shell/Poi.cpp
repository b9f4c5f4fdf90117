#include "shell/Poi.h"

#include "shell/PoiCategory.h"

namespace skyvela {

std::shared_ptr<Poi> Poi::poiWithId(std::int32_t pid, platform::ManagedObjectContext& context) {
    auto request = fetchRequest();
    request.setPredicate(platform::Predicate::comparison("pid", platform::ComparisonOperator::Equal, pid));
    request.setFetchLimit(1);
    auto found = context.fetch<Poi>(request);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<PoiCategory> Poi::category() const { return relatedObject<PoiCategory>("category"); }

}  // namespace skyvela
