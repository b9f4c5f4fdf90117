#include "platform/store/ManagedObjectID.h"

#include "platform/store/ManagedObjectModel.h"

namespace platform {

const std::string& ManagedObjectID::storeUUID() const {
    static const std::string empty;
    if (isTemporaryID()) return empty;
    return impl_->storeUUID;
}

std::string ManagedObjectID::URIRepresentation() const {
    if (!impl_) return {};
    const std::string entityName = impl_->entity ? impl_->entity->name() : std::string();
    if (isTemporaryID()) return "skyvela-store:///" + entityName + "/t" + impl_->temporaryTag.uuidString();
    return "skyvela-store://" + impl_->storeUUID + "/" + entityName + "/p" + std::to_string(primaryKey());
}

bool ManagedObjectID::operator==(const ManagedObjectID& other) const {
    if (impl_ == other.impl_) return true;
    if (!impl_ || !other.impl_ || isTemporaryID() || other.isTemporaryID()) return false;
    return primaryKey() == other.primaryKey() && impl_->storeUUID == other.impl_->storeUUID &&
           impl_->entity->rootEntity().name() == other.impl_->entity->rootEntity().name();
}

}  // namespace platform
