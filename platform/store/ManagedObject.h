#pragma once
// A managed object: one record of an entity, living in one context. Attributes are read and
// written by key (typed subclasses wrap these in accessors); relations are followed by key and
// kept consistent in both directions. Objects are made by their context
// (ManagedObjectContext::insertNewObject, fetches, objectWithID), never directly by callers.
//
// An object fetched or looked up may be a fault: its values are read from the parent store on
// first access. Objects of a deleted or discarded insertion, or whose context is gone, keep the
// values they had and ignore writes.
#include <memory>
#include <string>
#include <vector>

#include "platform/store/AttributeValue.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform {

class ManagedObjectContext;

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    ManagedObject() = default;  // called through the entity's factory only
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *entity_; }
    const ManagedObjectID& objectID() const { return id_; }
    // The context the object lives in; none after it was deleted and saved or discarded.
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }

    // --- Attributes ---------------------------------------------------------------------------
    // Throws std::logic_error for a key that is not an attribute of the entity.
    AttributeValue valueForKey(const std::string& key) const;
    // The value is brought to the attribute's type (AttributeDescription::coerce).
    void setValue(const AttributeValue& value, const std::string& key);
    // Follows to-one relations ("brand.name"); nil when a step has no object.
    AttributeValue valueForKeyPath(const std::string& keyPath) const;

    // --- Relations ----------------------------------------------------------------------------
    std::shared_ptr<ManagedObject> relatedObject(const std::string& key) const;
    ManagedObjectID relatedObjectID(const std::string& key) const;
    // Sets a to-one relation (nullptr clears it); the inverse side follows.
    void setRelatedObject(const std::shared_ptr<ManagedObject>& object, const std::string& key);
    // The members of a to-many relation, in a stable order (saved objects by primary key first).
    std::vector<std::shared_ptr<ManagedObject>> relatedObjects(const std::string& key) const;
    std::size_t relatedObjectCount(const std::string& key) const;
    void addRelatedObject(const std::shared_ptr<ManagedObject>& object, const std::string& key);
    void removeRelatedObject(const std::shared_ptr<ManagedObject>& object, const std::string& key);

    template <class T>
    std::shared_ptr<T> relatedObject(const std::string& key) const {
        return std::dynamic_pointer_cast<T>(relatedObject(key));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> relatedObjects(const std::string& key) const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : relatedObjects(key))
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        return out;
    }

    // --- State --------------------------------------------------------------------------------
    bool isInserted() const { return inserted_; }
    bool isUpdated() const { return updated_ && !inserted_ && !deleted_; }
    bool isDeleted() const { return deleted_; }
    bool isFault() const { return fault_; }
    bool hasChanges() const { return inserted_ || updated_ || deleted_; }
    // Names of the attributes and relations changed since the last save.
    std::vector<std::string> changedKeys() const;

    // Called once when the object is inserted into a context (after the defaults are set).
    virtual void awakeFromInsert() {}

private:
    friend class ManagedObjectContext;

    void fulfillFault() const;
    std::shared_ptr<ManagedObjectContext> liveContext() const;
    void markAttributeChanged(std::size_t index);
    void markToOneChanged(std::size_t index);

    const EntityDescription* entity_ = nullptr;
    ManagedObjectID id_;
    std::weak_ptr<ManagedObjectContext> context_;

    mutable bool fault_ = true;
    mutable bool vanished_ = false;  // the fault could not be read: the object no longer exists
    mutable std::vector<AttributeValue> values_;
    mutable std::vector<ManagedObjectID> toOne_;
    std::uint64_t version_ = 0;      // the state this context hands to its children
    std::uint64_t baseVersion_ = 0;  // the parent's state these values came from

    bool inserted_ = false;
    bool updated_ = false;
    bool deleted_ = false;
    std::vector<bool> changedAttributes_;
    std::vector<bool> changedToOne_;
    std::vector<bool> changedToMany_;
    bool originalsCaptured_ = false;
    std::vector<AttributeValue> originalValues_;   // before the first change (for merge rules)
    std::vector<ManagedObjectID> originalToOne_;
};

}  // namespace platform
