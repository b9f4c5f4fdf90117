#pragma once
// The object model: entities with typed attributes and relations, declared in code and then
// finished with finalize(), after which it is read-only and shared by stores and contexts.
//
//     auto model = std::make_shared<ManagedObjectModel>("Skyvela");
//     model->addEntity("CameraBrand").addAttribute("name", AttributeType::String)
//          .addToMany("cameras", "Camera", "brand");
//     model->addEntity("Camera").setClass<Camera>()
//          .addAttribute("cameraId", AttributeType::Integer32, {.optional = false, .indexed = true})
//          .addToOne("brand", "CameraBrand", "cameras");
//     model->finalize();
//
// A sub-entity (addEntity(name, parent)) inherits its parent's attributes and relations; a fetch
// of the parent also finds the sub-entities' objects. Every to-many relation has a to-one
// inverse (the store keeps the reference on the to-one side). Inconsistent declarations are
// programming errors and throw std::logic_error from finalize().
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/store/AttributeValue.h"

namespace platform {

class ManagedObject;
class EntityDescription;

enum class AttributeType { Integer16, Integer32, Integer64, Double, Float, Boolean, String, Date, Binary, UUID };

enum class DeleteRule {
    Nullify,  // the related objects lose their reference to the deleted one
    Cascade,  // the related objects are deleted too
};

struct AttributeOptions {
    bool optional = true;          // a save fails when a non-optional attribute has no value
    AttributeValue defaultValue = {};  // value of a new object (and of existing rows when added later)
    bool indexed = false;          // the store keeps an index on it
    // The values the attribute takes from outside (a peer's changes): a value for which it
    // answers false is refused. Nil always passes; none set: every value of the type passes.
    std::function<bool(const AttributeValue&)> validation = {};
};

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::String;
    AttributeOptions options;
    const EntityDescription* declaringEntity = nullptr;

    // Brings a value to this attribute's type (integers narrowed to their width, floats rounded to
    // single precision, bools to true/false). Throws std::logic_error when the kind cannot hold
    // such a value (a text for a number, say).
    AttributeValue coerce(const AttributeValue& value) const;
    // Whether the attribute's validation takes the value (nil always; any value without one).
    bool accepts(const AttributeValue& value) const {
        return value.isNull() || !options.validation || options.validation(value);
    }
};

struct RelationshipDescription {
    std::string name;
    std::string destinationName;
    std::string inverseName;  // empty: no inverse (only for to-one relations)
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    const EntityDescription* declaringEntity = nullptr;
    // Resolved by finalize():
    const EntityDescription* destination = nullptr;
    const RelationshipDescription* inverse = nullptr;
};

class EntityDescription {
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;

    const std::string& name() const { return name_; }
    const EntityDescription* superentity() const { return super_; }
    const std::vector<const EntityDescription*>& subentities() const { return subs_; }
    const EntityDescription& rootEntity() const;
    // True when this entity is `other` or one of its sub-entities.
    bool isKindOfEntity(const EntityDescription& other) const;
    // This entity and all its sub-entities, depth first.
    std::vector<const EntityDescription*> selfAndDescendants() const;

    // Attributes and relations including the inherited ones (inherited first); stable indices.
    const std::vector<const AttributeDescription*>& attributes() const { return allAttributes_; }
    const std::vector<const RelationshipDescription*>& toOneRelationships() const { return allToOne_; }
    const std::vector<const RelationshipDescription*>& toManyRelationships() const { return allToMany_; }

    // -1 when the entity has no such property.
    int attributeIndex(const std::string& name) const;
    int toOneIndex(const std::string& name) const;
    int toManyIndex(const std::string& name) const;
    const AttributeDescription* attributeNamed(const std::string& name) const;
    const RelationshipDescription* relationshipNamed(const std::string& name) const;

    // Storage names: the root entity's table, a column per attribute and per to-one relation.
    std::string tableName() const;
    static std::string columnName(const std::string& propertyName);

    // Builders (before the model is finalized).
    EntityDescription& addAttribute(std::string name, AttributeType type, AttributeOptions options = {});
    EntityDescription& addToOne(std::string name, std::string destination, std::string inverse = {},
                                DeleteRule rule = DeleteRule::Nullify);
    EntityDescription& addToMany(std::string name, std::string destination, std::string inverse,
                                 DeleteRule rule = DeleteRule::Nullify);
    template <class T>
    EntityDescription& setClass() {
        factory_ = [] { return std::static_pointer_cast<ManagedObject>(std::make_shared<T>()); };
        return *this;
    }
    EntityDescription& setFactory(Factory factory) {
        factory_ = std::move(factory);
        return *this;
    }
    // Makes an object of the entity's class (the plain ManagedObject when no class was set).
    std::shared_ptr<ManagedObject> makeObject() const;

private:
    friend class ManagedObjectModel;
    explicit EntityDescription(std::string name, std::string parent)
        : name_(std::move(name)), parentName_(std::move(parent)) {}

    std::string name_;
    std::string parentName_;
    const EntityDescription* super_ = nullptr;
    std::vector<const EntityDescription*> subs_;
    std::vector<std::unique_ptr<AttributeDescription>> ownAttributes_;
    std::vector<std::unique_ptr<RelationshipDescription>> ownRelationships_;
    std::vector<const AttributeDescription*> allAttributes_;
    std::vector<const RelationshipDescription*> allToOne_;
    std::vector<const RelationshipDescription*> allToMany_;
    std::unordered_map<std::string, int> attributeIndex_, toOneIndex_, toManyIndex_;
    Factory factory_;
    bool finalized_ = false;
};

// A key path such as "brand.name": the to-one relations walked, then the final attribute or
// to-one relation.
struct KeyPathInfo {
    std::vector<const RelationshipDescription*> hops;
    const AttributeDescription* attribute = nullptr;
    const RelationshipDescription* relationship = nullptr;
};
// Throws std::logic_error when a key is unknown or a step is a to-many relation.
KeyPathInfo resolveKeyPath(const EntityDescription& entity, const std::string& keyPath);

class ManagedObjectModel {
public:
    explicit ManagedObjectModel(std::string name) : name_(std::move(name)) {}
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    const std::string& name() const { return name_; }

    // Declares an entity; `parent` names an entity declared before it (or is empty).
    EntityDescription& addEntity(std::string name, std::string parent = {});
    // Checks and resolves every declaration; throws std::logic_error on an inconsistency.
    void finalize();
    bool isFinalized() const { return finalized_; }

    const EntityDescription* entityNamed(const std::string& name) const;
    // Mutable access before finalize(), e.g. to attach classes to a shared schema.
    EntityDescription* mutableEntityNamed(const std::string& name);
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return entities_; }

private:
    std::string name_;
    std::vector<std::unique_ptr<EntityDescription>> entities_;
    std::unordered_map<std::string, EntityDescription*> byName_;
    bool finalized_ = false;
};

}  // namespace platform
