#include "core/geo/LocationManagerSkyvela.h"

#include "platform/sensors/LocationManager.h"

namespace skyvela {

bool LocationManagerSkyvela::locationServicesEnabledOrAuthorized() {
    return platform::LocationManager::locationServicesEnabled() &&
           platform::LocationManager::authorizationStatus() != platform::AuthorizationStatus::Denied;
}

}  // namespace skyvela
