#pragma once
// A scratch pad of managed objects over a store coordinator or a parent context.
//
// A context keeps the objects it has handed out (one object per identifier), records their
// changes, and save() pushes those changes one level up: into the parent context (a child or
// scratch context), or into the store in one SQLite transaction (a context on a coordinator).
// rollback() forgets unsaved changes. Fetches see the context's unsaved changes.
//
// Notifications, posted on the default notification centre with the context as object and an
// ObjectsChange as payload (ManagedObjectContext::objectsChange reads it):
//   kObjectsDidChangeNotification  changes recorded since the last one (processPendingChanges;
//                                  a main-queue context also runs it from the main run loop)
//   kDidSaveNotification           after a successful save: what the save pushed
//
// Threads: a context and its objects are used from one thread at a time. performBlockAndWait
// runs a block with the context held, which is how other threads (and child contexts) use it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectSource.h"

namespace platform {

class PersistentStoreCoordinator;

enum class ConcurrencyType { MainQueue, PrivateQueue };

// Objects of one change notification.
struct ObjectsChange {
    std::vector<std::shared_ptr<ManagedObject>> inserted;
    std::vector<std::shared_ptr<ManagedObject>> updated;
    std::vector<std::shared_ptr<ManagedObject>> deleted;

    bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    // The distinct entities of the inserted, updated and deleted objects, in the order first met.
    std::vector<std::string> entityNames() const;
    // True when an object of exactly that entity (not a sub-entity) is among them.
    bool containsEntity(const std::string& entityName) const;
};

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext>,
                             public detail::ObjectSource {
public:
    static constexpr const char* kDidSaveNotification = "ManagedObjectContextDidSaveNotification";
    static constexpr const char* kObjectsDidChangeNotification = "ManagedObjectContextObjectsDidChangeNotification";
    // The changes a context notification carries; null for any other notification.
    static const ObjectsChange* objectsChange(const Notification& notification);

    static std::shared_ptr<ManagedObjectContext> create(ConcurrencyType type = ConcurrencyType::MainQueue);
    ~ManagedObjectContext() override;

    ConcurrencyType concurrencyType() const { return type_; }

    // Exactly one of the two: the store's coordinator, or a parent context.
    void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);
    // The context's own coordinator, or its parent's.
    std::shared_ptr<PersistentStoreCoordinator> persistentStoreCoordinator() const;
    void setParentContext(std::shared_ptr<ManagedObjectContext> parent);
    std::shared_ptr<ManagedObjectContext> parentContext() const { return parent_; }

    MergePolicy mergePolicy() const { return mergePolicy_; }
    void setMergePolicy(MergePolicy policy) { mergePolicy_ = policy; }

    // --- Objects --------------------------------------------------------------------------------
    // Throws std::logic_error for an entity the model does not have.
    std::shared_ptr<ManagedObject> insertNewObject(const std::string& entityName);
    template <class T>
    std::shared_ptr<T> insertNewObject() {
        return std::dynamic_pointer_cast<T>(insertNewObject(T::entityName()));
    }
    // Deletes the object (applying the delete rules of its relations) at the next save.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    std::vector<std::shared_ptr<ManagedObject>> executeFetchRequest(const FetchRequest& request, Error* error = nullptr);
    template <class T>
    std::vector<std::shared_ptr<T>> fetch(const FetchRequest& request, Error* error = nullptr) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& o : executeFetchRequest(request, error))
            if (auto t = std::dynamic_pointer_cast<T>(o)) out.push_back(std::move(t));
        return out;
    }
    // Number of objects the request would return; 0 with the error set on failure.
    std::size_t countForFetchRequest(const FetchRequest& request, Error* error = nullptr);

    // The object for an identifier, without checking that it exists (read lazily).
    std::shared_ptr<ManagedObject> objectWithID(const ManagedObjectID& id);
    // The object for an identifier, read now; none with kStoreErrorObjectNotFound when it does not exist.
    std::shared_ptr<ManagedObject> existingObjectWithID(const ManagedObjectID& id, Error* error = nullptr);

    // --- Changes --------------------------------------------------------------------------------
    bool hasChanges() const;
    std::vector<std::shared_ptr<ManagedObject>> insertedObjects() const;
    std::vector<std::shared_ptr<ManagedObject>> updatedObjects() const;
    std::vector<std::shared_ptr<ManagedObject>> deletedObjects() const;

    // Pushes the changes up one level; on failure nothing is pushed and the changes stay.
    bool save(Error* error = nullptr);
    // Forgets every unsaved change: inserted objects leave, changed and deleted ones return to
    // their saved values.
    void rollback();
    // Forgets every object and change.
    void reset();
    // Posts kObjectsDidChangeNotification for the changes recorded since the last one.
    void processPendingChanges();
    // Reads the object again from the parent; with mergeChanges its unsaved changes are kept on top.
    void refreshObject(const std::shared_ptr<ManagedObject>& object, bool mergeChanges);
    // Takes in what another context saved into the same store (refreshing and dropping objects).
    void mergeChangesFromContextDidSave(const ObjectsChange& changes);

    void performBlockAndWait(const std::function<void()>& block);

    // --- detail::ObjectSource (what child contexts read and save through) ---------------------
    std::optional<detail::Snapshot> snapshotForID(const ManagedObjectID& id, Error* error) override;
    bool toManyIDs(const ManagedObjectID& owner, const RelationshipDescription& relation,
                   std::vector<ManagedObjectID>& out, Error* error) override;
    bool fetchRows(const FetchRequest& request, std::vector<detail::FetchedRow>& out, Error* error) override;
    bool countRows(const FetchRequest& request, std::size_t& out, Error* error) override;
    bool commit(const std::vector<detail::ObjectChange>& changes, MergePolicy policy, detail::CommitResult& result,
                Error* error) override;

private:
    friend class ManagedObject;
    explicit ManagedObjectContext(ConcurrencyType type) : type_(type) {}

    struct Registered {
        std::shared_ptr<detail::ObjectIDImpl> pin;  // keeps the key's address unique while registered
        std::weak_ptr<ManagedObject> object;
    };
    struct ToManyKey {
        const detail::ObjectIDImpl* owner;
        const RelationshipDescription* relation;
        bool operator==(const ToManyKey&) const = default;
    };
    struct ToManyKeyHash {
        std::size_t operator()(const ToManyKey& k) const {
            return std::hash<const void*>()(k.owner) * 31 + std::hash<const void*>()(k.relation);
        }
    };

    detail::ObjectSource* source() const;
    const ManagedObjectModel* model() const;
    static std::uint64_t freshVersion();

    std::shared_ptr<ManagedObject> registeredObject(const ManagedObjectID& id) const;
    std::shared_ptr<ManagedObject> materialize(const ManagedObjectID& id, const detail::Snapshot* snapshot);
    void registerObject(const std::shared_ptr<ManagedObject>& object);
    void unregisterObject(ManagedObject& object);
    void prepareObject(ManagedObject& object, const EntityDescription& entity, const ManagedObjectID& id);
    void loadObject(const ManagedObject& object);
    void fillFromSnapshot(const ManagedObject& object, const detail::Snapshot& snapshot);
    void noteChanged(ManagedObject& object);
    void noteTouched(const ManagedObjectID& id, const RelationshipDescription* toManyRelation);
    void schedulePendingChanges();
    detail::Snapshot snapshotOf(const ManagedObject& object) const;
    std::vector<ManagedObjectID> toManyMembers(const ManagedObjectID& owner, const RelationshipDescription& relation);
    void setToOne(ManagedObject& object, std::size_t index, const ManagedObjectID& target);
    void deleteObjectLocked(const std::shared_ptr<ManagedObject>& object);
    std::vector<std::shared_ptr<ManagedObject>> fetchLocked(const FetchRequest& request, Error* error);
    void forgetObject(ManagedObject& object);
    void clearChanges(ManagedObject& object);
    void postNotification(const char* name, ObjectsChange changes);

    const ConcurrencyType type_;
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<ManagedObjectContext> parent_;
    MergePolicy mergePolicy_ = MergePolicy::Error;

    std::unordered_map<const detail::ObjectIDImpl*, Registered> registered_;
    std::size_t sweepAt_ = 256;
    // Objects with unsaved changes, strongly held, in the order first changed.
    std::vector<std::shared_ptr<ManagedObject>> changed_;
    std::unordered_set<const ManagedObject*> changedSet_;
    // Objects changed since the last kObjectsDidChangeNotification.
    std::vector<std::shared_ptr<ManagedObject>> pending_;
    std::unordered_set<const ManagedObject*> pendingSeen_;
    bool pendingScheduled_ = false;
    std::unordered_map<ToManyKey, std::vector<ManagedObjectID>, ToManyKeyHash> toManyBase_;
};

}  // namespace platform
