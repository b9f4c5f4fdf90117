#include "platform/store/ManagedObjectModel.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

#include "platform/store/ManagedObject.h"

namespace platform {

namespace {

const char* typeName(AttributeType t) {
    switch (t) {
        case AttributeType::Integer16: return "Integer16";
        case AttributeType::Integer32: return "Integer32";
        case AttributeType::Integer64: return "Integer64";
        case AttributeType::Double: return "Double";
        case AttributeType::Float: return "Float";
        case AttributeType::Boolean: return "Boolean";
        case AttributeType::String: return "String";
        case AttributeType::Date: return "Date";
        case AttributeType::Binary: return "Binary";
        case AttributeType::UUID: return "UUID";
    }
    return "?";
}

}  // namespace

AttributeValue AttributeDescription::coerce(const AttributeValue& value) const {
    using K = AttributeValue::Kind;
    if (value.isNull()) return value;
    auto mismatch = [&]() -> AttributeValue {
        throw std::logic_error("Value " + value.description() + " does not fit attribute '" + name + "' of type " +
                               typeName(type));
    };
    switch (type) {
        case AttributeType::Integer16:
            if (!value.isNumber()) return mismatch();
            return AttributeValue(static_cast<long long>(static_cast<std::int16_t>(value.integerValue())));
        case AttributeType::Integer32:
            if (!value.isNumber()) return mismatch();
            return AttributeValue(static_cast<long long>(static_cast<std::int32_t>(value.integerValue())));
        case AttributeType::Integer64:
            if (!value.isNumber()) return mismatch();
            return AttributeValue(static_cast<long long>(value.integerValue()));
        case AttributeType::Double:
            if (!value.isNumber()) return mismatch();
            return AttributeValue(value.doubleValue());
        case AttributeType::Float:
            if (!value.isNumber()) return mismatch();
            return AttributeValue(static_cast<double>(static_cast<float>(value.doubleValue())));
        case AttributeType::Boolean:
            if (!value.isNumber()) return mismatch();
            return AttributeValue(value.boolValue());
        case AttributeType::String:
            if (value.kind() != K::String) return mismatch();
            return value;
        case AttributeType::Date:
            if (value.kind() != K::Date) return mismatch();
            return value;
        case AttributeType::Binary:
            if (value.kind() != K::Data) return mismatch();
            return value;
        case AttributeType::UUID:
            if (value.kind() == K::UUID) return value;
            if (value.kind() == K::String) {
                if (auto u = UUID::fromString(*value.stringValue())) return AttributeValue(*u);
            }
            return mismatch();
    }
    return mismatch();
}

const EntityDescription& EntityDescription::rootEntity() const {
    const EntityDescription* e = this;
    while (e->super_) e = e->super_;
    return *e;
}

bool EntityDescription::isKindOfEntity(const EntityDescription& other) const {
    for (const EntityDescription* e = this; e; e = e->super_)
        if (e == &other) return true;
    return false;
}

std::vector<const EntityDescription*> EntityDescription::selfAndDescendants() const {
    std::vector<const EntityDescription*> out{this};
    for (auto* s : subs_) {
        auto more = s->selfAndDescendants();
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

int EntityDescription::attributeIndex(const std::string& name) const {
    auto it = attributeIndex_.find(name);
    return it == attributeIndex_.end() ? -1 : it->second;
}
int EntityDescription::toOneIndex(const std::string& name) const {
    auto it = toOneIndex_.find(name);
    return it == toOneIndex_.end() ? -1 : it->second;
}
int EntityDescription::toManyIndex(const std::string& name) const {
    auto it = toManyIndex_.find(name);
    return it == toManyIndex_.end() ? -1 : it->second;
}

const AttributeDescription* EntityDescription::attributeNamed(const std::string& name) const {
    int i = attributeIndex(name);
    return i < 0 ? nullptr : allAttributes_[static_cast<std::size_t>(i)];
}

const RelationshipDescription* EntityDescription::relationshipNamed(const std::string& name) const {
    if (int i = toOneIndex(name); i >= 0) return allToOne_[static_cast<std::size_t>(i)];
    if (int i = toManyIndex(name); i >= 0) return allToMany_[static_cast<std::size_t>(i)];
    return nullptr;
}

std::string EntityDescription::tableName() const { return columnName(rootEntity().name_); }

std::string EntityDescription::columnName(const std::string& propertyName) {
    std::string s = "Z";
    for (char c : propertyName) s.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return s;
}

EntityDescription& EntityDescription::addAttribute(std::string name, AttributeType type, AttributeOptions options) {
    if (finalized_) throw std::logic_error("Entity '" + name_ + "' is already finalized");
    auto a = std::make_unique<AttributeDescription>();
    a->name = std::move(name);
    a->type = type;
    a->options = std::move(options);
    a->declaringEntity = this;
    a->options.defaultValue = a->coerce(a->options.defaultValue);
    ownAttributes_.push_back(std::move(a));
    return *this;
}

EntityDescription& EntityDescription::addToOne(std::string name, std::string destination, std::string inverse,
                                               DeleteRule rule) {
    if (finalized_) throw std::logic_error("Entity '" + name_ + "' is already finalized");
    auto r = std::make_unique<RelationshipDescription>();
    r->name = std::move(name);
    r->destinationName = std::move(destination);
    r->inverseName = std::move(inverse);
    r->toMany = false;
    r->deleteRule = rule;
    r->declaringEntity = this;
    ownRelationships_.push_back(std::move(r));
    return *this;
}

EntityDescription& EntityDescription::addToMany(std::string name, std::string destination, std::string inverse,
                                                DeleteRule rule) {
    addToOne(std::move(name), std::move(destination), std::move(inverse), rule);
    ownRelationships_.back()->toMany = true;
    return *this;
}

std::shared_ptr<ManagedObject> EntityDescription::makeObject() const {
    if (factory_) return factory_();
    for (const EntityDescription* e = super_; e; e = e->super_)
        if (e->factory_) return e->factory_();
    return std::make_shared<ManagedObject>();
}

KeyPathInfo resolveKeyPath(const EntityDescription& entity, const std::string& keyPath) {
    KeyPathInfo info;
    const EntityDescription* current = &entity;
    std::size_t start = 0;
    while (true) {
        std::size_t dot = keyPath.find('.', start);
        std::string key = keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        bool last = dot == std::string::npos;
        if (const AttributeDescription* a = current->attributeNamed(key); a && last) {
            info.attribute = a;
            return info;
        }
        int toOne = current->toOneIndex(key);
        if (toOne < 0)
            throw std::logic_error("Key path '" + keyPath + "' of entity '" + entity.name() + "': '" + key +
                                   "' is not an attribute or to-one relation of '" + current->name() + "'");
        const RelationshipDescription* r = current->toOneRelationships()[static_cast<std::size_t>(toOne)];
        if (last) {
            info.relationship = r;
            return info;
        }
        info.hops.push_back(r);
        current = r->destination;
        start = dot + 1;
    }
}

EntityDescription& ManagedObjectModel::addEntity(std::string name, std::string parent) {
    if (finalized_) throw std::logic_error("Model '" + name_ + "' is already finalized");
    if (name.empty() || byName_.count(name)) throw std::logic_error("Entity name '" + name + "' is empty or taken");
    if (!parent.empty() && !byName_.count(parent))
        throw std::logic_error("Parent entity '" + parent + "' of '" + name + "' must be declared first");
    entities_.push_back(std::unique_ptr<EntityDescription>(new EntityDescription(name, std::move(parent))));
    byName_[name] = entities_.back().get();
    return *entities_.back();
}

const EntityDescription* ManagedObjectModel::entityNamed(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

EntityDescription* ManagedObjectModel::mutableEntityNamed(const std::string& name) {
    if (finalized_) return nullptr;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void ManagedObjectModel::finalize() {
    if (finalized_) return;
    auto fail = [&](const std::string& why) { throw std::logic_error("Model '" + name_ + "': " + why); };

    // Parents are declared before their children, so one pass in declaration order suffices.
    for (auto& e : entities_) {
        if (!e->parentName_.empty()) {
            e->super_ = byName_.at(e->parentName_);
            byName_.at(e->parentName_)->subs_.push_back(e.get());
            e->allAttributes_ = e->super_->allAttributes_;
            e->allToOne_ = e->super_->allToOne_;
            e->allToMany_ = e->super_->allToMany_;
        }
        std::set<std::string> names;
        for (auto* a : e->allAttributes_) names.insert(a->name);
        for (auto* r : e->allToOne_) names.insert(r->name);
        for (auto* r : e->allToMany_) names.insert(r->name);
        auto checkName = [&](const std::string& n) {
            if (n.empty() || n[0] == '_' || !names.insert(n).second)
                fail("property '" + n + "' of '" + e->name_ + "' is empty, reserved or declared twice");
        };
        for (auto& a : e->ownAttributes_) {
            checkName(a->name);
            e->allAttributes_.push_back(a.get());
        }
        for (auto& r : e->ownRelationships_) {
            checkName(r->name);
            (r->toMany ? e->allToMany_ : e->allToOne_).push_back(r.get());
        }
        for (std::size_t i = 0; i < e->allAttributes_.size(); ++i)
            e->attributeIndex_[e->allAttributes_[i]->name] = static_cast<int>(i);
        for (std::size_t i = 0; i < e->allToOne_.size(); ++i)
            e->toOneIndex_[e->allToOne_[i]->name] = static_cast<int>(i);
        for (std::size_t i = 0; i < e->allToMany_.size(); ++i)
            e->toManyIndex_[e->allToMany_[i]->name] = static_cast<int>(i);
    }

    for (auto& e : entities_) {
        for (auto& r : e->ownRelationships_) {
            auto dest = byName_.find(r->destinationName);
            if (dest == byName_.end())
                fail("relation '" + r->name + "' of '" + e->name_ + "' names unknown entity '" + r->destinationName + "'");
            r->destination = dest->second;
            if (r->inverseName.empty()) {
                if (r->toMany) fail("to-many relation '" + r->name + "' of '" + e->name_ + "' needs a to-one inverse");
                continue;
            }
            const RelationshipDescription* inv = r->destination->relationshipNamed(r->inverseName);
            if (!inv) fail("inverse '" + r->inverseName + "' of '" + e->name_ + "." + r->name + "' does not exist");
            if (inv->inverseName != r->name || !e->isKindOfEntity(*byName_.at(inv->destinationName)))
                fail("inverse of '" + e->name_ + "." + r->name + "' does not point back");
            if (r->toMany && inv->toMany)
                fail("many-to-many relation '" + e->name_ + "." + r->name + "' is not supported");
            r->inverse = inv;
        }
    }

    // One table per root entity: the columns of all its sub-entities must not collide.
    for (auto& e : entities_) {
        if (e->super_) continue;
        std::set<std::string> columns{"Z_PK", "Z_ENT", "Z_OPT"};
        for (const EntityDescription* member : e->selfAndDescendants()) {
            for (auto& a : member->ownAttributes_)
                if (!columns.insert(EntityDescription::columnName(a->name)).second)
                    fail("column of '" + member->name_ + "." + a->name + "' collides in table " + e->tableName());
            for (auto& r : member->ownRelationships_)
                if (!r->toMany && !columns.insert(EntityDescription::columnName(r->name)).second)
                    fail("column of '" + member->name_ + "." + r->name + "' collides in table " + e->tableName());
        }
    }
    for (auto& e : entities_) e->finalized_ = true;
    finalized_ = true;
}

}  // namespace platform
