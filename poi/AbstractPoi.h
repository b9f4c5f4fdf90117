#pragma once
// One read-only view over either kind of point: a predefined Poi of the static store or a user's
// CustomPoi. Its identifier tells the kinds apart: a number (the pid) for a predefined point, the
// store identifier for a user point.
#include <memory>
#include <optional>
#include <string>

#include "poi/PoiIdentifier.h"
#include "shell/CustomPoi.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"

namespace skyvela {

class AbstractPoi {
public:
    static std::shared_ptr<AbstractPoi> initWithPoi(std::shared_ptr<platform::ManagedObject> poi) {
        auto a = std::make_shared<AbstractPoi>();
        a->concretPoi_ = std::move(poi);
        return a;
    }

    const std::shared_ptr<platform::ManagedObject>& concretPoi() const { return concretPoi_; }
    void setConcretPoi(std::shared_ptr<platform::ManagedObject> poi) { concretPoi_ = std::move(poi); }
    std::shared_ptr<Poi> predefinedPoi() const { return std::dynamic_pointer_cast<Poi>(concretPoi_); }
    std::shared_ptr<CustomPoi> customPoi() const { return std::dynamic_pointer_cast<CustomPoi>(concretPoi_); }

    bool isUserDefined() const { return customPoi() != nullptr; }
    PoiIdentifier identifier() const {
        if (auto c = customPoi()) return c->objectID();
        if (auto p = predefinedPoi()) return static_cast<std::int64_t>(p->pid());
        return {};
    }
    std::optional<std::string> name() const {
        if (auto c = customPoi()) return c->name();
        if (auto p = predefinedPoi()) return p->name();
        return std::nullopt;
    }
    std::optional<std::string> link() const {
        if (auto c = customPoi()) return c->link();
        if (auto p = predefinedPoi()) return p->link();
        return std::nullopt;
    }
    double latitude() const {
        if (auto c = customPoi()) return c->latitude().value_or(-180);
        if (auto p = predefinedPoi()) return p->latitude();
        return -180;
    }
    double longitude() const {
        if (auto c = customPoi()) return c->longitude().value_or(-180);
        if (auto p = predefinedPoi()) return p->longitude();
        return -180;
    }
    // The stored relation of a predefined point; the in-memory category of a user point.
    std::shared_ptr<PoiCategory> category() const {
        if (auto c = customPoi()) return c->category();
        if (auto p = predefinedPoi()) return p->category();
        return nullptr;
    }

private:
    std::shared_ptr<platform::ManagedObject> concretPoi_;
};

}  // namespace skyvela
