#pragma once
// One read-only view over either kind of point of interest: a predefined `Poi` of the catalogue or
// a user's `CustomPoi`.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "shell/KDTreeProtocol.h"

namespace skyvela {

class CustomPoi;
class Poi;
class PoiCategory;

class AbstractPoi {
public:
    using Concrete = std::variant<std::shared_ptr<Poi>, std::shared_ptr<CustomPoi>>;

    explicit AbstractPoi(std::shared_ptr<Poi> poi) : concretPoi_(std::move(poi)) {}
    explicit AbstractPoi(std::shared_ptr<CustomPoi> poi) : concretPoi_(std::move(poi)) {}
    static std::shared_ptr<AbstractPoi> initWithPoi(std::shared_ptr<Poi> poi) { return std::make_shared<AbstractPoi>(std::move(poi)); }
    static std::shared_ptr<AbstractPoi> initWithPoi(std::shared_ptr<CustomPoi> poi) {
        return std::make_shared<AbstractPoi>(std::move(poi));
    }

    bool isUserDefined() const { return std::holds_alternative<std::shared_ptr<CustomPoi>>(concretPoi_); }
    // A predefined point's `pid`; a user point's store identifier.
    PoiIdentifier identifier() const;
    std::optional<std::string> name() const;
    std::optional<std::string> link() const;
    double latitude() const;
    double longitude() const;
    // A predefined point's stored category; a user point's in-memory one (empty unless set).
    std::shared_ptr<PoiCategory> category() const;

    const Concrete& concretPoi() const { return concretPoi_; }
    void setConcretPoi(Concrete poi) { concretPoi_ = std::move(poi); }
    // The wrapped object of one kind, or null.
    std::shared_ptr<Poi> predefinedPoi() const;
    std::shared_ptr<CustomPoi> customPoi() const;

private:
    Concrete concretPoi_;
};

}  // namespace skyvela
