#pragma once
// The maker of preset cameras (static store).
#include <optional>
#include <string>
#include <vector>

#include "platform/store/ManagedObject.h"

namespace skyvela {

class Camera;

class CameraBrand : public platform::ManagedObject {
public:
    static std::string entityName() { return "CameraBrand"; }
    std::optional<std::string> name() const { return valueForKey("name").optionalString(); }
    std::vector<std::shared_ptr<Camera>> cameras() const;
};

}  // namespace skyvela
