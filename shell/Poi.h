#pragma once
// A predefined point of interest (static store), numbered by `pid`.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class PoiCategory;

class Poi : public platform::ManagedObject {
public:
    static std::string entityName() { return "Poi"; }
    static platform::FetchRequest fetchRequest() { return platform::FetchRequest(entityName()); }
    static std::shared_ptr<Poi> poiWithId(std::int32_t pid, platform::ManagedObjectContext& context);

    std::int32_t pid() const { return static_cast<std::int32_t>(valueForKey("pid").integerValue()); }
    std::optional<std::string> name() const { return valueForKey("name").optionalString(); }
    std::optional<std::string> country() const { return valueForKey("country").optionalString(); }
    double latitude() const { return valueForKey("latitude").doubleValue(); }
    double longitude() const { return valueForKey("longitude").doubleValue(); }
    std::optional<std::string> link() const { return valueForKey("link").optionalString(); }
    std::optional<std::string> notes() const { return valueForKey("notes").optionalString(); }
    std::shared_ptr<PoiCategory> category() const;
};

}  // namespace skyvela
