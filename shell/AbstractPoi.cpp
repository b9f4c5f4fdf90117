#include "shell/AbstractPoi.h"

#include "shell/CustomPoi.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"

namespace skyvela {

std::shared_ptr<Poi> AbstractPoi::predefinedPoi() const {
    const auto* p = std::get_if<std::shared_ptr<Poi>>(&concretPoi_);
    return p ? *p : nullptr;
}

std::shared_ptr<CustomPoi> AbstractPoi::customPoi() const {
    const auto* p = std::get_if<std::shared_ptr<CustomPoi>>(&concretPoi_);
    return p ? *p : nullptr;
}

PoiIdentifier AbstractPoi::identifier() const {
    if (auto user = customPoi()) return user->objectID();
    if (auto poi = predefinedPoi()) return poi->pid();
    return platform::ManagedObjectID();
}

std::optional<std::string> AbstractPoi::name() const {
    if (auto user = customPoi()) return user->name();
    if (auto poi = predefinedPoi()) return poi->name();
    return std::nullopt;
}

std::optional<std::string> AbstractPoi::link() const {
    if (auto user = customPoi()) return user->link();
    if (auto poi = predefinedPoi()) return poi->link();
    return std::nullopt;
}

// A user point without a stored position reads as -180, -180: no position yet.
double AbstractPoi::latitude() const {
    if (auto user = customPoi()) return user->latitude().value_or(-180);
    if (auto poi = predefinedPoi()) return poi->latitude();
    return -180;
}

double AbstractPoi::longitude() const {
    if (auto user = customPoi()) return user->longitude().value_or(-180);
    if (auto poi = predefinedPoi()) return poi->longitude();
    return -180;
}

std::shared_ptr<PoiCategory> AbstractPoi::category() const {
    if (auto user = customPoi()) return user->category();
    if (auto poi = predefinedPoi()) return poi->category();
    return nullptr;
}

}  // namespace skyvela
