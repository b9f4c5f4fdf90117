#pragma once
// A category of points of interest (static store), numbered by `cid` from 0 without gaps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class Poi;

class PoiCategory : public platform::ManagedObject {
public:
    static std::string entityName() { return "PoiCategory"; }
    // Every category (unsorted).
    static std::vector<std::shared_ptr<PoiCategory>> poiCategoriesInManagedObjectContext(platform::ManagedObjectContext& context);
    static std::shared_ptr<PoiCategory> poiCategoryWithCid(std::int32_t cid, platform::ManagedObjectContext& context);

    std::int32_t cid() const { return static_cast<std::int32_t>(valueForKey("cid").integerValue()); }
    std::string name() const { return valueForKey("name").optionalString().value_or(""); }
    std::vector<std::shared_ptr<Poi>> pois() const;

    // The text of `name` in the string table "PoiCategories" (the name itself when missing).
    std::string localizedName() const;
    // "poi_" followed by the name.
    std::string imageName() const { return "poi_" + name(); }
};

}  // namespace skyvela
