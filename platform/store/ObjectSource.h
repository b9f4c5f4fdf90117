#pragma once
// Internal: what a context reads from and saves into — its parent context or the store
// coordinator. Not for application code.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/store/AttributeValue.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectID.h"
#include "platform/store/StoreError.h"

namespace platform {

class EntityDescription;
struct RelationshipDescription;

enum class MergePolicy {
    Error,                       // a save that meets a newer version of an object fails
    MergeByPropertyObjectTrump,  // the saving context's changed properties win
    MergeByPropertyStoreTrump,   // properties changed on both sides keep the parent's value
};

namespace detail {

// One object's state as a source hands it out.
struct Snapshot {
    const EntityDescription* entity = nullptr;
    std::vector<AttributeValue> values;   // entity->attributes() order
    std::vector<ManagedObjectID> toOne;   // entity->toOneRelationships() order
    std::uint64_t version = 0;
};

struct FetchedRow {
    ManagedObjectID id;
    Snapshot snapshot;
};

struct ObjectChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Update;
    ManagedObjectID id;
    const EntityDescription* entity = nullptr;
    std::uint64_t baseVersion = 0;                // Update/Delete: the version the change started from
    std::vector<std::size_t> attributes;          // changed attribute indices (Insert: all)
    std::vector<AttributeValue> values;           // parallel to attributes
    std::vector<AttributeValue> originals;        // Update: the values before the change
    std::vector<std::size_t> toOnes;              // changed to-one indices (Insert: all)
    std::vector<ManagedObjectID> targets;         // parallel to toOnes
    std::vector<ManagedObjectID> originalTargets; // Update: the targets before the change
    // Update/Delete: every attribute and to-one target as the change found them (when known); a
    // parent context calls it a conflict when its own values differ from these.
    bool hasBaseSnapshot = false;
    std::vector<AttributeValue> baseValues;
    std::vector<ManagedObjectID> baseTargets;
};

struct CommitResult {
    std::vector<std::uint64_t> versions;  // per change: the object's new version at the source
    std::vector<bool> sourceWon;          // per change: some property kept the source's value
};

// Whether a fetch's predicate nests within Predicate::kMaxDepth; otherwise false, with
// kStoreErrorPredicateTooDeep. Every fetch path checks it, so the store and memory agree.
inline bool checkPredicateDepth(const FetchRequest& request, Error* error) {
    if (!request.predicate() || request.predicate()->depth() <= Predicate::kMaxDepth) return true;
    if (error)
        *error = storeError(kStoreErrorPredicateTooDeep, "The predicate of a fetch of " + request.entityName() + " nests " +
                                                             std::to_string(request.predicate()->depth()) +
                                                             " levels deep; at most " +
                                                             std::to_string(Predicate::kMaxDepth) + " are allowed");
    return false;
}

class ObjectSource {
public:
    virtual ~ObjectSource() = default;
    // The object's state; none when there is no such object, or (with `error`) when it cannot be read.
    virtual std::optional<Snapshot> snapshotForID(const ManagedObjectID& id, Error* error) = 0;
    virtual bool toManyIDs(const ManagedObjectID& owner, const RelationshipDescription& relation,
                           std::vector<ManagedObjectID>& out, Error* error) = 0;
    // Rows in request order (sort descriptors, then primary key), limit and offset applied.
    virtual bool fetchRows(const FetchRequest& request, std::vector<FetchedRow>& out, Error* error) = 0;
    virtual bool countRows(const FetchRequest& request, std::size_t& out, Error* error) = 0;
    // Applies every change or none.
    virtual bool commit(const std::vector<ObjectChange>& changes, MergePolicy policy, CommitResult& result,
                        Error* error) = 0;
};

}  // namespace detail
}  // namespace platform
