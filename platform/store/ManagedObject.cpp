#include "platform/store/ManagedObject.h"

#include <mutex>
#include <stdexcept>

#include "platform/store/ManagedObjectContext.h"

namespace platform {

namespace {

[[noreturn]] void unknownKey(const EntityDescription& entity, const std::string& key, const char* what) {
    throw std::logic_error("Entity '" + entity.name() + "' has no " + what + " '" + key + "'");
}

}  // namespace

std::shared_ptr<ManagedObjectContext> ManagedObject::liveContext() const { return context_.lock(); }

void ManagedObject::fulfillFault() const {
    if (!fault_) return;
    if (auto ctx = liveContext()) {
        std::lock_guard lock(ctx->mutex_);
        if (fault_) ctx->loadObject(*this);
    } else {
        fault_ = false;
    }
}

AttributeValue ManagedObject::valueForKey(const std::string& key) const {
    int i = entity_->attributeIndex(key);
    if (i < 0) unknownKey(*entity_, key, "attribute");
    fulfillFault();
    return values_[static_cast<std::size_t>(i)];
}

void ManagedObject::setValue(const AttributeValue& value, const std::string& key) {
    int i = entity_->attributeIndex(key);
    if (i < 0) unknownKey(*entity_, key, "attribute");
    const auto index = static_cast<std::size_t>(i);
    AttributeValue coerced = entity_->attributes()[index]->coerce(value);
    auto ctx = liveContext();
    if (!ctx || deleted_) return;
    std::lock_guard lock(ctx->mutex_);
    fulfillFault();
    if (values_[index] == coerced && values_[index].kind() == coerced.kind()) return;
    markAttributeChanged(index);
    values_[index] = std::move(coerced);
    ctx->noteChanged(*this);
}

AttributeValue ManagedObject::valueForKeyPath(const std::string& keyPath) const {
    KeyPathInfo info = resolveKeyPath(*entity_, keyPath);
    if (!info.attribute) throw std::logic_error("Key path '" + keyPath + "' ends in a relation");
    std::shared_ptr<ManagedObject> hold;
    const ManagedObject* current = this;
    for (auto* hop : info.hops) {
        hold = current->relatedObject(hop->name);
        if (!hold) return {};
        current = hold.get();
    }
    return current->valueForKey(info.attribute->name);
}

ManagedObjectID ManagedObject::relatedObjectID(const std::string& key) const {
    int i = entity_->toOneIndex(key);
    if (i < 0) unknownKey(*entity_, key, "to-one relation");
    fulfillFault();
    return toOne_[static_cast<std::size_t>(i)];
}

std::shared_ptr<ManagedObject> ManagedObject::relatedObject(const std::string& key) const {
    ManagedObjectID id = relatedObjectID(key);
    auto ctx = liveContext();
    if (!id || !ctx) return nullptr;
    return ctx->objectWithID(id);
}

void ManagedObject::setRelatedObject(const std::shared_ptr<ManagedObject>& object, const std::string& key) {
    int i = entity_->toOneIndex(key);
    if (i < 0) unknownKey(*entity_, key, "to-one relation");
    const RelationshipDescription* r = entity_->toOneRelationships()[static_cast<std::size_t>(i)];
    if (object && !object->entity().isKindOfEntity(*r->destination))
        throw std::logic_error("Relation '" + key + "' of '" + entity_->name() + "' takes a " + r->destination->name() +
                               ", not a " + object->entity().name());
    auto ctx = liveContext();
    if (!ctx || deleted_) return;
    if (object && object->liveContext() != ctx)
        throw std::logic_error("Relation '" + key + "' joins objects of different contexts");
    std::lock_guard lock(ctx->mutex_);
    ctx->setToOne(*this, static_cast<std::size_t>(i), object ? object->objectID() : ManagedObjectID());
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjects(const std::string& key) const {
    int i = entity_->toManyIndex(key);
    if (i < 0) unknownKey(*entity_, key, "to-many relation");
    std::vector<std::shared_ptr<ManagedObject>> out;
    auto ctx = liveContext();
    if (!ctx) return out;
    std::lock_guard lock(ctx->mutex_);
    for (auto& id : ctx->toManyMembers(id_, *entity_->toManyRelationships()[static_cast<std::size_t>(i)]))
        out.push_back(ctx->objectWithID(id));
    return out;
}

std::size_t ManagedObject::relatedObjectCount(const std::string& key) const {
    int i = entity_->toManyIndex(key);
    if (i < 0) unknownKey(*entity_, key, "to-many relation");
    auto ctx = liveContext();
    if (!ctx) return 0;
    std::lock_guard lock(ctx->mutex_);
    return ctx->toManyMembers(id_, *entity_->toManyRelationships()[static_cast<std::size_t>(i)]).size();
}

void ManagedObject::addRelatedObject(const std::shared_ptr<ManagedObject>& object, const std::string& key) {
    int i = entity_->toManyIndex(key);
    if (i < 0) unknownKey(*entity_, key, "to-many relation");
    if (!object) return;
    object->setRelatedObject(shared_from_this(), entity_->toManyRelationships()[static_cast<std::size_t>(i)]->inverse->name);
}

void ManagedObject::removeRelatedObject(const std::shared_ptr<ManagedObject>& object, const std::string& key) {
    int i = entity_->toManyIndex(key);
    if (i < 0) unknownKey(*entity_, key, "to-many relation");
    if (!object) return;
    const std::string& inverse = entity_->toManyRelationships()[static_cast<std::size_t>(i)]->inverse->name;
    if (object->relatedObjectID(inverse) == id_) object->setRelatedObject(nullptr, inverse);
}

std::vector<std::string> ManagedObject::changedKeys() const {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < changedAttributes_.size(); ++i)
        if (changedAttributes_[i]) keys.push_back(entity_->attributes()[i]->name);
    for (std::size_t i = 0; i < changedToOne_.size(); ++i)
        if (changedToOne_[i]) keys.push_back(entity_->toOneRelationships()[i]->name);
    for (std::size_t i = 0; i < changedToMany_.size(); ++i)
        if (changedToMany_[i]) keys.push_back(entity_->toManyRelationships()[i]->name);
    return keys;
}

void ManagedObject::markAttributeChanged(std::size_t index) {
    if (!inserted_ && !originalsCaptured_) {
        originalValues_ = values_;
        originalToOne_ = toOne_;
        originalsCaptured_ = true;
    }
    changedAttributes_[index] = true;
    if (!inserted_) updated_ = true;
}

void ManagedObject::markToOneChanged(std::size_t index) {
    if (!inserted_ && !originalsCaptured_) {
        originalValues_ = values_;
        originalToOne_ = toOne_;
        originalsCaptured_ = true;
    }
    changedToOne_[index] = true;
    if (!inserted_) updated_ = true;
}

}  // namespace platform
