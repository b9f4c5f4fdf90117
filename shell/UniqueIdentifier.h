#pragma once
// Every object of the user store carries a text `uniqueIdentifier`, its identity across the
// user's devices: a new UUID when the object is inserted without one.
#include "platform/foundation/UUID.h"
#include "platform/store/ManagedObject.h"

namespace skyvela {

inline void assignUniqueIdentifierIfMissing(platform::ManagedObject& object) {
    auto current = object.valueForKey("uniqueIdentifier").optionalString();
    if (!current || current->empty()) object.setValue(platform::UUID().uuidString(), "uniqueIdentifier");
}

}  // namespace skyvela
