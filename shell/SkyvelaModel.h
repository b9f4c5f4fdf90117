#pragma once
// The two object models with the application's entity classes, made once and shared.
#include <memory>

#include "platform/store/ManagedObjectModel.h"

namespace skyvela {

// The user store's model "Skyvela".
std::shared_ptr<const platform::ManagedObjectModel> skyvelaManagedObjectModel();
// The static store's model "SkyvelaStatic".
std::shared_ptr<const platform::ManagedObjectModel> skyvelaStaticManagedObjectModel();

}  // namespace skyvela
