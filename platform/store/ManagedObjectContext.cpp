/*
 * Keeps a graph of managed objects in memory and moves it to and from a source, which is either a
 * parent context or a store coordinator. Objects are found through a registry of weak references,
 * filled from snapshots when first used, and collected in a change list when edited. Saving turns
 * that list into change records and passes them to the source's commit; a context is itself such a
 * source, so a child's save becomes unsaved changes in its parent. Change records carry indexes
 * into the entity's attribute and relationship lists, so both sides must use the same order. One
 * mutex guards the shared state and is taken again by nested calls on the same thread, so it has
 * to be re-entrant.
 */
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/foundation/RunLoop.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreError.h"

namespace platform {

using detail::ObjectChange;

// --- ObjectsChange ---------------------------------------------------------------------------

std::vector<std::string> ObjectsChange::entityNames() const {
    std::vector<std::string> names;
    // Names come out in order of first appearance, inserted before updated before deleted. Inserts
    // of A and B with an update of A give A, B.
    for (const auto* list : {&inserted, &updated, &deleted})
        for (const auto& o : *list)
            if (std::find(names.begin(), names.end(), o->entity().name()) == names.end()) names.push_back(o->entity().name());
    return names;
}

bool ObjectsChange::containsEntity(const std::string& entityName) const {
    for (const auto* list : {&inserted, &updated, &deleted})
        for (const auto& o : *list)
            if (o->entity().name() == entityName) return true;
    return false;
}

// --- Set-up ----------------------------------------------------------------------------------------

const ObjectsChange* ManagedObjectContext::objectsChange(const Notification& notification) {
    if (notification.name != kDidSaveNotification && notification.name != kObjectsDidChangeNotification) return nullptr;
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    // The result points into the notification, so it must not outlive it.
    return std::any_cast<ObjectsChange>(&notification.payload);
}

// The context has to be owned by a shared_ptr from the start, because prepareObject and
// schedulePendingChanges rely on weak_from_this.
std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type) {
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext(type));
}

ManagedObjectContext::~ManagedObjectContext() = default;

void ManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    std::lock_guard lock(mutex_);
    // This check and its counterpart in setParentContext keep the two kinds of source exclusive,
    // which is what lets source() pick one without ambiguity.
    if (parent_) throw std::logic_error("A context has either a coordinator or a parent context");
    coordinator_ = std::move(coordinator);
}

// Climbs the parent chain until some context holds a coordinator, and gives null when the topmost
// one has none.
std::shared_ptr<PersistentStoreCoordinator> ManagedObjectContext::persistentStoreCoordinator() const {
    if (coordinator_) return coordinator_;
    return parent_ ? parent_->persistentStoreCoordinator() : nullptr;
}

void ManagedObjectContext::setParentContext(std::shared_ptr<ManagedObjectContext> parent) {
    std::lock_guard lock(mutex_);
    if (coordinator_) throw std::logic_error("A context has either a coordinator or a parent context");
    // Walks up from the proposed parent. If B already has A as parent, giving A the parent B
    // visits B, then A, and throws. A cycle would make the climb in persistentStoreCoordinator
    // endless.
    for (auto p = parent; p; p = p->parent_)
        if (p.get() == this) throw std::logic_error("A context cannot be its own ancestor");
    parent_ = std::move(parent);
}

// The pointer is borrowed from parent_ or coordinator_ and is null when neither is set, so callers
// test it before reading.
detail::ObjectSource* ManagedObjectContext::source() const {
    if (parent_) return parent_.get();
    return coordinator_.get();
}

const ManagedObjectModel* ManagedObjectContext::model() const {
    auto c = persistentStoreCoordinator();
    return c ? &c->managedObjectModel() : nullptr;
}

std::uint64_t ManagedObjectContext::freshVersion() {
    // Context-local versions live far above the store's row versions.
    static std::atomic<std::uint64_t> next{std::uint64_t(1) << 40};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// --- Registration and loading ----------------------------------------------------------------------

std::shared_ptr<ManagedObject> ManagedObjectContext::registeredObject(const ManagedObjectID& id) const {
    // An entry can outlive its object, since the registry holds weak references; lock() then gives
    // null, the same answer as for an unknown identifier.
    auto it = registered_.find(id.identity());
    return it == registered_.end() ? nullptr : it->second.object.lock();
}

void ManagedObjectContext::registerObject(const std::shared_ptr<ManagedObject>& object) {
    registered_[object->id_.identity()] = Registered{object->id_.impl(), object};
    // Dead entries are swept only when the map outgrows the threshold, which is then set to twice
    // the survivors but at least 256. With 300 survivors the next sweep waits for more than 600
    // entries, with 100 for more than 256, so registration stays cheap on average.
    if (registered_.size() > sweepAt_) {
        for (auto it = registered_.begin(); it != registered_.end();)
            it = it->second.object.expired() ? registered_.erase(it) : std::next(it);
        sweepAt_ = std::max<std::size_t>(256, registered_.size() * 2);
    }
}

void ManagedObjectContext::unregisterObject(ManagedObject& object) { registered_.erase(object.id_.identity()); }

// Gives each array the length of the matching entity list, which is what makes indexed access
// elsewhere valid: values_[i] belongs to attributes()[i]. The link to the context is weak, so an
// object does not keep its context alive. Fault state is left to the caller.
void ManagedObjectContext::prepareObject(ManagedObject& o, const EntityDescription& entity, const ManagedObjectID& id) {
    o.entity_ = &entity;
    o.id_ = id;
    o.context_ = weak_from_this();
    o.values_.assign(entity.attributes().size(), AttributeValue());
    o.toOne_.assign(entity.toOneRelationships().size(), ManagedObjectID());
    o.changedAttributes_.assign(entity.attributes().size(), false);
    o.changedToOne_.assign(entity.toOneRelationships().size(), false);
    o.changedToMany_.assign(entity.toManyRelationships().size(), false);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const ManagedObjectID& id, const detail::Snapshot* snapshot) {
    // Keeps one live object per identifier in this context. A snapshot fills an existing object
    // only while it is a fault without changes, so a fetch does not overwrite loaded values or
    // unsaved edits.
    if (auto o = registeredObject(id)) {
        if (snapshot && o->fault_ && !o->hasChanges()) fillFromSnapshot(*o, *snapshot);
        return o;
    }
    // Without a snapshot the entity comes from the identifier, which must therefore have one, and
    // nothing is read from the source. Callers that need values call fulfillFault afterwards.
    const EntityDescription* entity = snapshot ? snapshot->entity : id.entity();
    auto o = entity->makeObject();
    prepareObject(*o, *entity, id);
    if (snapshot) fillFromSnapshot(*o, *snapshot);
    registerObject(o);
    return o;
}

void ManagedObjectContext::fillFromSnapshot(const ManagedObject& o, const detail::Snapshot& s) {
    // An array is copied only if its length fits the one prepared for the object's entity;
    // otherwise the prepared one stays and indexes remain in range.
    if (s.values.size() == o.values_.size()) o.values_ = s.values;
    if (s.toOne.size() == o.toOne_.size()) o.toOne_ = s.toOne;
    auto& m = const_cast<ManagedObject&>(o);
    // Both versions start equal. Later edits move version_ only, while baseVersion_ keeps naming
    // the state that the edits started from and is sent along by save.
    m.version_ = m.baseVersion_ = s.version;
    o.fault_ = false;
    o.vanished_ = false;
}

void ManagedObjectContext::loadObject(const ManagedObject& o) {
    detail::ObjectSource* src = source();
    Error error;
    std::optional<detail::Snapshot> s = src ? src->snapshotForID(o.id_, &error) : std::nullopt;
    if (s) {
        fillFromSnapshot(o, *s);
    } else if (error.domain.empty()) {
        o.fault_ = false;
        o.vanished_ = true;
    }
    // Otherwise the store could not be read (and has reported it): the object is not taken for
    // deleted and stays a fault, read again on its next use.
}

// The snapshot carries version_, which noteChanged renews on edits, so a child context reading
// from here gets a version that tells successive unsaved states apart.
detail::Snapshot ManagedObjectContext::snapshotOf(const ManagedObject& o) const {
    o.fulfillFault();
    return detail::Snapshot{o.entity_, o.values_, o.toOne_, o.version_};
}

// Does not ask the source whether the object exists. The result may turn out to be vanished once
// its values are read; existingObjectWithID is the variant that checks.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ManagedObjectID& id) {
    std::lock_guard lock(mutex_);
    if (!id || !id.entity()) return nullptr;
    return materialize(id, nullptr);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::existingObjectWithID(const ManagedObjectID& id, Error* error) {
    std::lock_guard lock(mutex_);
    auto notFound = [&]() -> std::shared_ptr<ManagedObject> {
        if (error) *error = storeError(kStoreErrorObjectNotFound, "The object does not exist in the store");
        return nullptr;
    };
    if (!id || !id.entity()) return notFound();
    // A registered object is judged by this context's own state, so one deleted here but not yet
    // saved counts as not found even though the source still has it.
    if (auto o = registeredObject(id)) {
        o->fulfillFault();
        if (o->deleted_ || o->vanished_) return notFound();
        return o;
    }
    detail::ObjectSource* src = source();
    Error readError;
    std::optional<detail::Snapshot> s = src ? src->snapshotForID(id, &readError) : std::nullopt;
    // A failed read is passed on with its own error, so that callers can tell it from an object
    // that is really absent.
    if (!s && !readError.domain.empty()) {
        if (error) *error = readError;
        return nullptr;
    }
    if (!s) return notFound();
    return materialize(id, &*s);
}

// --- Changes --------------------------------------------------------------------------------------

void ManagedObjectContext::noteChanged(ManagedObject& o) {
    o.version_ = freshVersion();
    auto self = o.shared_from_this();
    if (changedSet_.insert(&o).second) changed_.push_back(self);
    if (pendingSeen_.insert(&o).second) pending_.push_back(self);
    schedulePendingChanges();
}

// Marks the owner of a to-many relationship as changed when a member's reference moves. None of
// the owner's stored values change, because membership is worked out from the members. Deleted or
// vanished owners are skipped.
void ManagedObjectContext::noteTouched(const ManagedObjectID& id, const RelationshipDescription* toManyRelation) {
    auto o = materialize(id, nullptr);
    o->fulfillFault();
    if (o->deleted_ || o->vanished_) return;
    int k = o->entity_->toManyIndex(toManyRelation->name);
    if (k >= 0) o->changedToMany_[static_cast<std::size_t>(k)] = true;
    // A new object stays an insert; setting updated_ as well would give it two roles.
    if (!o->inserted_) o->updated_ = true;
    noteChanged(*o);
}

void ManagedObjectContext::schedulePendingChanges() {
    // The flag folds a burst of edits into one posted block. Contexts of other types post nothing
    // by themselves; their changes are reported when processPendingChanges is called, as save and
    // commit do.
    if (type_ != ConcurrencyType::MainQueue || pendingScheduled_) return;
    pendingScheduled_ = true;
    // The weak reference lets the context be destroyed while the block still waits in the run
    // loop, and the block then does nothing.
    std::weak_ptr<ManagedObjectContext> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->processPendingChanges();
    });
}

void ManagedObjectContext::processPendingChanges() {
    std::unique_lock lock(mutex_);
    // Cleared before the early return, because otherwise an empty pass would block later
    // scheduling.
    pendingScheduled_ = false;
    if (pending_.empty()) return;
    ObjectsChange change;
    for (auto& o : pending_) {
        // Each object is sorted by its state now, not by the edits that led here. One that was
        // inserted and edited is reported as inserted, one updated and then deleted as deleted,
        // and one inserted and deleted in between is not reported.
        if (o->inserted_ && o->deleted_) continue;
        if (o->inserted_) change.inserted.push_back(o);
        else if (o->deleted_) change.deleted.push_back(o);
        else if (o->updated_) change.updated.push_back(o);
    }
    pending_.clear();
    pendingSeen_.clear();
    // Observers run after this call has given up its hold on the mutex. A caller that holds it as
    // well, such as a block inside performBlockAndWait, keeps it during the post.
    lock.unlock();
    if (!change.empty()) postNotification(kObjectsDidChangeNotification, std::move(change));
}

void ManagedObjectContext::postNotification(const char* name, ObjectsChange changes) {
    Notification n;
    n.name = name;
    n.object = this;
    // The payload must be exactly an ObjectsChange, since objectsChange casts to that type.
    n.payload = std::move(changes);
    NotificationCenter::defaultCenter().post(n);
}

bool ManagedObjectContext::hasChanges() const {
    std::lock_guard lock(mutex_);
    return !changed_.empty();
}

// An object that was inserted and deleted before a save appears neither here nor in
// deletedObjects, because to the source it never existed.
std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertedObjects() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ManagedObject>> out;
    for (auto& o : changed_)
        if (o->inserted_ && !o->deleted_) out.push_back(o);
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::updatedObjects() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ManagedObject>> out;
    for (auto& o : changed_)
        if (o->isUpdated()) out.push_back(o);
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::deletedObjects() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ManagedObject>> out;
    for (auto& o : changed_)
        if (o->deleted_ && !o->inserted_) out.push_back(o);
    return out;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(const std::string& entityName) {
    std::lock_guard lock(mutex_);
    const ManagedObjectModel* m = model();
    if (!m) throw std::logic_error("A context without a store cannot insert objects");
    const EntityDescription* entity = m->entityNamed(entityName);
    if (!entity) throw std::logic_error("Unknown entity '" + entityName + "'");
    // The new identifier is given nothing but its entity here. Unsaved objects are told from saved
    // ones by a primary key of 0 when fetchLocked sorts.
    auto impl = std::make_shared<detail::ObjectIDImpl>();
    impl->entity = entity;
    auto o = entity->makeObject();
    prepareObject(*o, *entity, ManagedObjectID(impl));
    for (std::size_t i = 0; i < entity->attributes().size(); ++i) o->values_[i] = entity->attributes()[i]->options.defaultValue;
    // A new object has no row to read, so it must not be a fault; loading it would mark it as
    // vanished or replace its defaults.
    o->fault_ = false;
    o->inserted_ = true;
    registerObject(o);
    noteChanged(*o);
    // Called last, so that the hook sees default values, a registered object and a recorded
    // insert. It runs with the mutex held.
    o->awakeFromInsert();
    return o;
}

// Sets a reference and keeps the other side consistent. Equal old and new targets return early, so
// the objects are not marked as changed for nothing.
void ManagedObjectContext::setToOne(ManagedObject& object, std::size_t index, const ManagedObjectID& target) {
    object.fulfillFault();
    const ManagedObjectID old = object.toOne_[index];
    if ((!old && !target) || (old && target && old == target)) return;
    const RelationshipDescription* r = object.entity_->toOneRelationships()[index];
    // Sets one reference without looking at its inverse.
    auto assign = [this](ManagedObject& o, std::size_t i, const ManagedObjectID& id) {
        // The mark comes before the write, while the slot still holds the old target; save later
        // sends originalToOne_ next to the new target. The other places that change a reference
        // keep the same order.
        o.markToOneChanged(i);
        o.toOne_[i] = id;
        noteChanged(o);
    };
    if (const RelationshipDescription* inv = r->inverse) {
        if (inv->toMany) {
            // The to-many side follows from the references; its owners count as changed.
            if (old) noteTouched(old, inv);
            if (target) noteTouched(target, inv);
        } else {
            // One-to-one case. With A paired to B and C paired to D, setting A to D clears B's
            // reference to A, clears C's reference to D, points D at A, and the last line of the
            // method points A at D. Each reference is cleared only if it still names the expected
            // partner, so an unrelated pairing is left alone.
            if (old) {
                auto o = materialize(old, nullptr);
                o->fulfillFault();
                auto j = static_cast<std::size_t>(o->entity_->toOneIndex(inv->name));
                if (!o->deleted_ && o->toOne_[j] == object.id_) assign(*o, j, ManagedObjectID());
            }
            if (target) {
                auto t = materialize(target, nullptr);
                t->fulfillFault();
                auto j = static_cast<std::size_t>(t->entity_->toOneIndex(inv->name));
                if (const ManagedObjectID previous = t->toOne_[j]; previous && !(previous == object.id_)) {
                    auto p = materialize(previous, nullptr);
                    p->fulfillFault();
                    auto k = static_cast<std::size_t>(p->entity_->toOneIndex(r->name));
                    if (!p->deleted_ && p->toOne_[k] == target) assign(*p, k, ManagedObjectID());
                }
                assign(*t, j, object.id_);
            }
        }
    }
    assign(object, index, target);
}

// Membership is the source's answer corrected by the unsaved changes here. The relationship needs
// an inverse, because a member is recognised by its to-one reference back to the owner.
std::vector<ManagedObjectID> ManagedObjectContext::toManyMembers(const ManagedObjectID& owner,
                                                                 const RelationshipDescription& relation) {
    std::vector<ManagedObjectID> members;
    auto ownerObject = registeredObject(owner);
    // An owner not yet saved from here is unknown to the source, so its members come from the
    // changed objects alone.
    if (!(ownerObject && ownerObject->inserted_)) {
        // The source's list is cached per owner and relationship, and stays unaltered by local
        // edits. Corrections are made on the copy in members, so they can be worked out afresh at
        // each call.
        ToManyKey key{owner.identity(), &relation};
        auto it = toManyBase_.find(key);
        if (it == toManyBase_.end()) {
            std::vector<ManagedObjectID> base;
            if (detail::ObjectSource* src = source()) src->toManyIDs(owner, relation, base, nullptr);
            it = toManyBase_.emplace(key, std::move(base)).first;
        }
        members = it->second;
    }
    // This context's unsaved references decide membership of the objects they touch.
    const RelationshipDescription* inv = relation.inverse;
    // If the source lists 1 and 2, object 2 now points elsewhere and a new object 3 points here,
    // the result is 1, 3. Deleted objects count as non-members and drop out; unchanged ones keep
    // the source's answer.
    for (auto& o : changed_) {
        if (o->fault_ || !o->entity_->isKindOfEntity(*relation.destination)) continue;
        auto j = static_cast<std::size_t>(o->entity_->toOneIndex(inv->name));
        bool member = !o->deleted_ && o->toOne_[j] && o->toOne_[j] == owner;
        auto at = std::find(members.begin(), members.end(), o->id_);
        if (member && at == members.end()) members.push_back(o->id_);
        if (!member && at != members.end()) members.erase(at);
    }
    return members;
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object) return;
    std::lock_guard lock(mutex_);
    if (object->liveContext().get() != this) throw std::logic_error("The object belongs to another context");
    deleteObjectLocked(object);
}

void ManagedObjectContext::deleteObjectLocked(const std::shared_ptr<ManagedObject>& object) {
    if (object->deleted_) return;
    // The references are read below to find related objects, so the values must be loaded before
    // the object is marked as deleted.
    object->fulfillFault();
    // Set before any recursion so that cascades end. If A cascades to B and B back to A, the
    // second visit to A returns at once.
    object->deleted_ = true;
    noteChanged(*object);
    const EntityDescription& e = *object->entity_;
    for (auto* r : e.toManyRelationships()) {
        // toManyMembers returns its own list, so deletions and cleared references inside the loop
        // do not disturb the iteration.
        for (const ManagedObjectID& id : toManyMembers(object->id_, *r)) {
            auto member = materialize(id, nullptr);
            if (r->deleteRule == DeleteRule::Cascade) {
                deleteObjectLocked(member);
            } else {
                // Rules other than Cascade keep the member and clear its reference. The reference
                // is compared first, as an earlier step may already have changed it.
                member->fulfillFault();
                auto j = static_cast<std::size_t>(member->entity_->toOneIndex(r->inverse->name));
                if (!member->deleted_ && member->toOne_[j] == object->id_) {
                    member->markToOneChanged(j);
                    member->toOne_[j] = ManagedObjectID();
                    noteChanged(*member);
                }
            }
        }
    }
    for (std::size_t i = 0; i < e.toOneRelationships().size(); ++i) {
        const RelationshipDescription* r = e.toOneRelationships()[i];
        const ManagedObjectID target = object->toOne_[i];
        if (!target) continue;
        if (r->deleteRule == DeleteRule::Cascade) {
            deleteObjectLocked(materialize(target, nullptr));
        } else if (r->inverse && r->inverse->toMany) {
            noteTouched(target, r->inverse);
        } else if (r->inverse) {
            auto t = materialize(target, nullptr);
            t->fulfillFault();
            auto j = static_cast<std::size_t>(t->entity_->toOneIndex(r->inverse->name));
            if (!t->deleted_ && t->toOne_[j] == object->id_) {
                t->markToOneChanged(j);
                t->toOne_[j] = ManagedObjectID();
                noteChanged(*t);
            }
        }
    }
}

// --- Fetching ---------------------------------------------------------------------------------------

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::fetchLocked(const FetchRequest& request, Error* error) {
    // A missing store is reported through error, whereas an unknown entity or an unusable sort key
    // throws, being a mistake in the calling code.
    const ManagedObjectModel* m = model();
    detail::ObjectSource* src = source();
    if (!m || !src) {
        if (error) *error = storeError(kStoreErrorNoStore, "The context has no store");
        return {};
    }
    const EntityDescription* entity = m->entityNamed(request.entityName());
    if (!entity) throw std::logic_error("Fetch of unknown entity '" + request.entityName() + "'");
    if (!detail::checkPredicateDepth(request, error)) return {};
    if (request.predicate()) request.predicate()->validateForEntity(*entity);
    // Sort keys must end in an attribute because the in-memory sort below compares attribute
    // values.
    for (const SortDescriptor& d : request.sortDescriptors())
        if (!resolveKeyPath(*entity, d.key).attribute)
            throw std::logic_error("Sort key '" + d.key + "' does not end in an attribute");

    std::vector<detail::FetchedRow> rows;
    std::vector<std::shared_ptr<ManagedObject>> out;
    // With nothing unsaved the source can filter, sort and cut the result itself, and its row
    // order is kept.
    if (changed_.empty()) {
        if (!src->fetchRows(request, rows, error)) return {};
        out.reserve(rows.size());
        for (auto& row : rows) out.push_back(materialize(row.id, &row.snapshot));
        return out;
    }
    // Unsaved changes here: the parent's answer without limits, then this context's changed
    // objects tested in memory, sorted together.
    FetchRequest all = request;
    // The limits can only be applied after merging. With rows 1, 2, 3, a limit of 2 and row 1
    // deleted here, a limited source would give 1, 2 and leave only 2; the full answer gives 2, 3.
    all.setFetchLimit(0);
    all.setFetchOffset(0);
    if (!src->fetchRows(all, rows, error)) return {};
    for (auto& row : rows) {
        auto o = materialize(row.id, &row.snapshot);
        // The source judged changed objects by their old values, so its verdict on them is
        // dropped. The next loop tests them by their current values, which also keeps them from
        // appearing twice.
        if (!changedSet_.count(o.get())) out.push_back(std::move(o));
    }
    for (auto& o : changed_) {
        if (o->deleted_ || o->fault_) continue;
        // With subentities any descendant of the entity will do; without them the entity has to be
        // the very same one.
        if (request.includesSubentities() ? !o->entity_->isKindOfEntity(*entity) : o->entity_ != entity) continue;
        if (!request.predicate() || request.predicate()->evaluateWithObject(*o)) out.push_back(o);
    }
    const auto& sorts = request.sortDescriptors();
    std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
        for (const SortDescriptor& d : sorts) {
            // The first sort key that differs decides; a result of 0 moves on to the next key.
            int c = compareAttributeValues(a->valueForKeyPath(d.key), b->valueForKeyPath(d.key), d.caseInsensitive);
            if (c) return d.ascending ? c < 0 : c > 0;
        }
        // Saved objects by primary key, then new ones in insertion order.
        std::int64_t pa = a->id_.primaryKey(), pb = b->id_.primaryKey();
        // Two new objects both have key 0 and compare as equal, so the stable sort leaves them in
        // change order. Keys 5, 0, 3, 0 become 3, 5, 0, 0.
        if (pa && pb) return pa < pb;
        return pa != 0 && pb == 0;
    });
    // The offset is clamped, so one of 10 on 4 objects gives an empty list instead of running past
    // the end. A limit of 0 means no limit.
    std::size_t offset = std::min(request.fetchOffset(), out.size());
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    if (request.fetchLimit() && out.size() > request.fetchLimit()) out.resize(request.fetchLimit());
    return out;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObjectContext::executeFetchRequest(const FetchRequest& request, Error* error) {
    std::lock_guard lock(mutex_);
    return fetchLocked(request, error);
}

std::size_t ManagedObjectContext::countForFetchRequest(const FetchRequest& request, Error* error) {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    // Without unsaved changes the source counts and no objects are built. Otherwise the objects
    // are fetched and counted, so the request's limit and offset shape the number too.
    if (changed_.empty()) {
        detail::ObjectSource* src = source();
        if (!src) {
            if (error) *error = storeError(kStoreErrorNoStore, "The context has no store");
            return 0;
        }
        const ManagedObjectModel* m = model();
        const EntityDescription* entity = m->entityNamed(request.entityName());
        if (!entity) throw std::logic_error("Count of unknown entity '" + request.entityName() + "'");
        if (!detail::checkPredicateDepth(request, error)) return 0;
        if (request.predicate()) request.predicate()->validateForEntity(*entity);
        return src->countRows(request, n, error) ? n : 0;
    }
    // A local error is needed because an empty list alone does not tell a failure from no matches,
    // and the caller's pointer may be null.
    Error e;
    auto objects = fetchLocked(request, &e);
    if (!e.domain.empty()) {
        if (error) *error = e;
        return 0;
    }
    return objects.size();
}

// --- Saving, rolling back ------------------------------------------------------------------------------

void ManagedObjectContext::clearChanges(ManagedObject& o) {
    o.inserted_ = false;
    o.updated_ = false;
    std::fill(o.changedAttributes_.begin(), o.changedAttributes_.end(), false);
    std::fill(o.changedToOne_.begin(), o.changedToOne_.end(), false);
    std::fill(o.changedToMany_.begin(), o.changedToMany_.end(), false);
    o.originalsCaptured_ = false;
    o.originalValues_.clear();
    o.originalToOne_.clear();
}

// Cuts the object off from the context, so the identifier gets a new object if it is materialized
// again. The change lists are not touched here; callers take care of them.
void ManagedObjectContext::forgetObject(ManagedObject& o) {
    unregisterObject(o);
    o.context_.reset();
    o.inserted_ = false;
    o.updated_ = false;
}

bool ManagedObjectContext::save(Error* error) {
    // Pending changes are reported first, while the inserted and updated flags still say what
    // happened. After clearChanges those objects would fall into no list.
    processPendingChanges();
    std::unique_lock lock(mutex_);
    if (changed_.empty()) return true;
    detail::ObjectSource* src = source();
    if (!src) {
        if (error) *error = storeError(kStoreErrorNoStore, "The context has no store to save into");
        return false;
    }
    std::vector<ObjectChange> changes;
    std::vector<std::shared_ptr<ManagedObject>> objects;
    std::vector<std::shared_ptr<ManagedObject>> dropped;  // inserted and deleted before any save
    for (auto& o : changed_) {
        if (o->inserted_ && o->deleted_) {
            dropped.push_back(o);
            continue;
        }
        const EntityDescription& e = *o->entity_;
        ObjectChange c;
        c.id = o->id_;
        c.entity = &e;
        c.baseVersion = o->baseVersion_;
        // The values from before the edits let the source detect that its own state has moved on.
        // A deleted object without captured originals was not edited, so its current values serve.
        // An update marked only through a to-many relationship can have no originals and then
        // sends none.
        if (!o->inserted_ && (o->originalsCaptured_ || o->deleted_)) {
            c.hasBaseSnapshot = true;
            c.baseValues = o->originalsCaptured_ ? o->originalValues_ : o->values_;
            c.baseTargets = o->originalsCaptured_ ? o->originalToOne_ : o->toOne_;
        }
        if (o->deleted_) {
            c.kind = ObjectChange::Kind::Delete;
        } else {
            for (std::size_t i = 0; i < e.attributes().size(); ++i) {
                // A missing required value stops the save before anything is committed, and the
                // changes stay in place. Deleted objects are exempt, as their values are not
                // written.
                if (!e.attributes()[i]->options.optional && o->values_[i].isNull()) {
                    if (error)
                        *error = storeError(kStoreErrorMissingMandatoryValue,
                                            e.name() + "." + e.attributes()[i]->name + " is a required value.");
                    return false;
                }
            }
            c.kind = o->inserted_ ? ObjectChange::Kind::Insert : ObjectChange::Kind::Update;
            // An insert sends each value, an update only the changed ones with their originals.
            // The lists run in parallel: if only attribute 2 of three changed, attributes is {2},
            // with one entry each in values and originals.
            for (std::size_t i = 0; i < e.attributes().size(); ++i) {
                if (!o->inserted_ && !o->changedAttributes_[i]) continue;
                c.attributes.push_back(i);
                c.values.push_back(o->values_[i]);
                if (!o->inserted_) c.originals.push_back(o->originalValues_[i]);
            }
            for (std::size_t i = 0; i < e.toOneRelationships().size(); ++i) {
                if (!o->inserted_ && !o->changedToOne_[i]) continue;
                c.toOnes.push_back(i);
                c.targets.push_back(o->toOne_[i]);
                if (!o->inserted_) c.originalTargets.push_back(o->originalToOne_[i]);
            }
        }
        changes.push_back(std::move(c));
        objects.push_back(o);
    }
    detail::CommitResult result;
    // If the commit fails, the change lists and flags are as before, so the save can be tried
    // again. When only dropped objects were found there is nothing to commit.
    if (!changes.empty() && !src->commit(changes, mergePolicy_, result, error)) return false;

    ObjectsChange saved;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        ManagedObject& o = *objects[i];
        switch (changes[i].kind) {
            case ObjectChange::Kind::Insert: saved.inserted.push_back(objects[i]); break;
            case ObjectChange::Kind::Update: saved.updated.push_back(objects[i]); break;
            case ObjectChange::Kind::Delete: saved.deleted.push_back(objects[i]); break;
        }
        if (changes[i].kind == ObjectChange::Kind::Delete) {
            forgetObject(o);
            continue;
        }
        clearChanges(o);
        // Result entries match changes by position. The source's version becomes the new base, so
        // the next save starts from what has just been stored.
        o.version_ = o.baseVersion_ = result.versions[i];
        if (result.sourceWon[i]) {
            // Some properties kept the parent's values: read them back.
            if (auto s = src->snapshotForID(o.id_, nullptr)) fillFromSnapshot(o, *s);
        }
    }
    for (auto& o : dropped) forgetObject(*o);
    changed_.clear();
    changedSet_.clear();
    // The cached lists predate the commit, and the references that corrected them have just left
    // changed_. Keeping the cache would lose the saved memberships.
    toManyBase_.clear();
    lock.unlock();
    // Posted even with empty lists, when each changed object had been inserted and deleted since
    // the last save.
    postNotification(kDidSaveNotification, std::move(saved));
    return true;
}

// New objects are detached, others become faults, and no notification is posted. toManyBase_ may
// stay because it holds the source's answers, which local edits did not alter.
void ManagedObjectContext::rollback() {
    std::lock_guard lock(mutex_);
    for (auto& o : changed_) {
        if (o->inserted_) {
            forgetObject(*o);
            continue;
        }
        clearChanges(*o);
        o->deleted_ = false;
        o->fault_ = true;  // read again from the parent on next use
    }
    changed_.clear();
    changedSet_.clear();
    pending_.clear();
    pendingSeen_.clear();
}

// Detaches the live objects without deleting them and forgets both edits and cached reads. Holders
// keep their objects, but the context no longer knows them. No notification is posted.
void ManagedObjectContext::reset() {
    std::lock_guard lock(mutex_);
    for (auto& [key, entry] : registered_)
        if (auto o = entry.object.lock()) {
            o->context_.reset();
            o->inserted_ = o->updated_ = false;
        }
    registered_.clear();
    changed_.clear();
    changedSet_.clear();
    pending_.clear();
    pendingSeen_.clear();
    toManyBase_.clear();
}

void ManagedObjectContext::refreshObject(const std::shared_ptr<ManagedObject>& object, bool mergeChanges) {
    if (!object) return;
    std::lock_guard lock(mutex_);
    // An object not yet saved has nothing in the source to be refreshed from.
    if (object->liveContext().get() != this || object->inserted_) return;
    for (auto it = toManyBase_.begin(); it != toManyBase_.end();)
        it = it->first.owner == object->id_.identity() ? toManyBase_.erase(it) : std::next(it);
    if (!mergeChanges || !object->hasChanges()) {
        // The set and the vector are kept in step, so a successful erase from the set guarantees
        // that find succeeds and that erase gets a valid position.
        if (changedSet_.erase(object.get())) changed_.erase(std::find(changed_.begin(), changed_.end(), object));
        clearChanges(*object);
        object->deleted_ = false;
        object->fault_ = true;
        return;
    }
    detail::ObjectSource* src = source();
    auto s = src ? src->snapshotForID(object->id_, nullptr) : std::nullopt;
    if (!s) return;
    // Properties edited here keep their value, others take the source's. If the name was edited
    // here and the age changed in the source, the object ends up with the new name and the new
    // age.
    for (std::size_t i = 0; i < object->values_.size(); ++i)
        if (!object->changedAttributes_[i]) object->values_[i] = s->values[i];
    for (std::size_t i = 0; i < object->toOne_.size(); ++i)
        if (!object->changedToOne_[i]) object->toOne_[i] = s->toOne[i];
    // The next save then starts from the state just read, while the fresh version_ marks the
    // mixture as differing from it.
    object->baseVersion_ = s->version;
    object->version_ = freshVersion();
}

// Brings another context's saved changes into this one. The incoming objects belong to the sender,
// so they serve only to find identifiers; the notice lists this context's own objects.
void ManagedObjectContext::mergeChangesFromContextDidSave(const ObjectsChange& changes) {
    ObjectsChange notice;
    {
        std::lock_guard lock(mutex_);
        auto coordinator = persistentStoreCoordinator();
        if (!coordinator) return;
        // Identifiers of another coordinator are translated through their URI.
        auto local = [&](const std::shared_ptr<ManagedObject>& o) -> ManagedObjectID {
            auto id = coordinator->managedObjectIDForURIRepresentation(o->objectID().URIRepresentation());
            return id ? *id : ManagedObjectID();
        };
        for (auto& o : changes.inserted)
            if (auto id = local(o)) notice.inserted.push_back(materialize(id, nullptr));
        for (auto& o : changes.updated) {
            auto id = local(o);
            if (!id) continue;
            // Only registered objects need a refresh; others are read from the source when first
            // used. Merging keeps unsaved edits made here.
            if (auto mine = registeredObject(id)) {
                refreshObject(mine, true);
                notice.updated.push_back(mine);
            }
        }
        for (auto& o : changes.deleted) {
            auto id = local(o);
            if (!id) continue;
            if (auto mine = registeredObject(id)) {
                // A deletion saved elsewhere wins over unsaved edits here, so the object leaves
                // the change lists and is not sent by a later save.
                if (changedSet_.erase(mine.get())) changed_.erase(std::find(changed_.begin(), changed_.end(), mine));
                mine->deleted_ = true;
                forgetObject(*mine);
                notice.deleted.push_back(mine);
            }
        }
        // Any of the merged changes may have moved references, so all cached memberships are read
        // anew.
        toManyBase_.clear();
    }
    if (!notice.empty()) postNotification(kObjectsDidChangeNotification, std::move(notice));
}

// The block runs on the calling thread with the mutex held throughout, so several calls on the
// context form one unit for other threads. An exception from the block releases the lock and
// reaches the caller.
void ManagedObjectContext::performBlockAndWait(const std::function<void()>& block) {
    std::lock_guard lock(mutex_);
    block();
}

// --- As the parent of other contexts -------------------------------------------------------------------

std::optional<detail::Snapshot> ManagedObjectContext::snapshotForID(const ManagedObjectID& id, Error* error) {
    std::lock_guard lock(mutex_);
    if (auto o = registeredObject(id)) {
        o->fulfillFault();
        // A deletion not yet saved here already hides the object from child contexts. The result
        // is empty with no error set, which loadObject in the child takes as vanished.
        if (o->deleted_ || o->vanished_) return std::nullopt;
        if (!o->fault_) return snapshotOf(*o);
        // Still a fault: the parent could not be read; ask again for its error.
    }
    detail::ObjectSource* src = source();
    return src ? src->snapshotForID(id, error) : std::nullopt;
}

bool ManagedObjectContext::toManyIDs(const ManagedObjectID& owner, const RelationshipDescription& relation,
                                     std::vector<ManagedObjectID>& out, Error*) {
    std::lock_guard lock(mutex_);
    out = toManyMembers(owner, relation);
    return true;
}

bool ManagedObjectContext::fetchRows(const FetchRequest& request, std::vector<detail::FetchedRow>& out, Error* error) {
    std::lock_guard lock(mutex_);
    out.clear();
    if (changed_.empty()) {
        detail::ObjectSource* src = source();
        if (!src) {
            if (error) *error = storeError(kStoreErrorNoStore, "The context has no store");
            return false;
        }
        return src->fetchRows(request, out, error);
    }
    // A child must see this context's unsaved state, so the rows are built from the objects in
    // memory and not from the source's rows.
    Error e;
    auto objects = fetchLocked(request, &e);
    if (!e.domain.empty()) {
        if (error) *error = e;
        return false;
    }
    for (auto& o : objects) out.push_back(detail::FetchedRow{o->id_, snapshotOf(*o)});
    return true;
}

// The count of 0 is ambiguous, so success is judged by the error domain.
bool ManagedObjectContext::countRows(const FetchRequest& request, std::size_t& out, Error* error) {
    Error e;
    out = countForFetchRequest(request, &e);
    if (!e.domain.empty()) {
        if (error) *error = e;
        return false;
    }
    return true;
}

// Takes a child's changes into this context as unsaved edits; they go further up only when this
// context is saved. The first loop only loads and checks, so an error return comes before any
// change has been applied. The second loop applies them.
bool ManagedObjectContext::commit(const std::vector<ObjectChange>& changes, MergePolicy policy,
                                  detail::CommitResult& result, Error* error) {
    {
        std::lock_guard lock(mutex_);
        struct Target {
            std::shared_ptr<ManagedObject> object;
            bool conflict = false;
            bool gone = false;
        };
        std::vector<Target> targets(changes.size());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const ObjectChange& c = changes[i];
            if (c.kind == ObjectChange::Kind::Insert) continue;
            auto o = materialize(c.id, nullptr);
            o->fulfillFault();
            targets[i].object = o;
            // A child's deletion of something already gone needs no work under any policy. An
            // update of it fails under the Error policy and is otherwise given up.
            if (o->deleted_ || o->vanished_) {
                targets[i].gone = true;
                if (c.kind == ObjectChange::Kind::Update && policy == MergePolicy::Error) {
                    if (error)
                        *error = storeError(kStoreErrorMergeConflict,
                                            "Could not merge changes: a " + c.entity->name() + " was deleted");
                    return false;
                }
                continue;
            }
            // Conflict: the values the change started from are no longer this context's values.
            bool changedHere = false;
            if (c.hasBaseSnapshot) {
                for (std::size_t k = 0; k < o->values_.size() && !changedHere; ++k)
                    changedHere = !(o->values_[k] == c.baseValues[k] && o->values_[k].kind() == c.baseValues[k].kind());
                for (std::size_t k = 0; k < o->toOne_.size() && !changedHere; ++k)
                    changedHere = !((!o->toOne_[k] && !c.baseTargets[k]) ||
                                    (o->toOne_[k] && c.baseTargets[k] && o->toOne_[k] == c.baseTargets[k]));
            }
            if (changedHere) {
                if (policy == MergePolicy::Error) {
                    if (error)
                        *error = storeError(kStoreErrorMergeConflict,
                                            "Could not merge changes: a " + c.entity->name() + " changed since it was read");
                    return false;
                }
                targets[i].conflict = true;
            }
        }
        result.versions.assign(changes.size(), 0);
        result.sourceWon.assign(changes.size(), false);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const ObjectChange& c = changes[i];
            if (c.kind == ObjectChange::Kind::Insert) {
                auto o = c.entity->makeObject();
                // The object takes the child's identifier, so both contexts refer to the same
                // thing. It counts as inserted here too and is sent as an insert when this context
                // is saved.
                prepareObject(*o, *c.entity, c.id);
                for (std::size_t k = 0; k < c.attributes.size(); ++k) o->values_[c.attributes[k]] = c.values[k];
                for (std::size_t k = 0; k < c.toOnes.size(); ++k) o->toOne_[c.toOnes[k]] = c.targets[k];
                o->fault_ = false;
                o->inserted_ = true;
                registerObject(o);
                noteChanged(*o);
                result.versions[i] = o->version_;
                continue;
            }
            Target& t = targets[i];
            if (t.gone) {
                // For a lost update the child is told that its values were not taken and tries to
                // read the object back. The version stays 0.
                result.sourceWon[i] = c.kind == ObjectChange::Kind::Update;
                continue;
            }
            ManagedObject& o = *t.object;
            if (c.kind == ObjectChange::Kind::Delete) {
                if (o.inserted_) {
                    // Never saved further up: it simply goes away.
                    if (changedSet_.erase(&o)) changed_.erase(std::find(changed_.begin(), changed_.end(), t.object));
                    forgetObject(o);
                } else {
                    o.deleted_ = true;
                    noteChanged(o);
                }
                continue;
            }
            // Conflicts are settled per property. Say the child changed the name from A to B and
            // the age from 5 to 6, while the name here is already C and the age still 5: the name
            // stays C and sourceWon is set, but the age becomes 6. Under other policies that get
            // this far the child's values overwrite.
            const bool storeWins = t.conflict && policy == MergePolicy::MergeByPropertyStoreTrump;
            for (std::size_t k = 0; k < c.attributes.size(); ++k) {
                const std::size_t a = c.attributes[k];
                if (storeWins && !(o.values_[a] == c.originals[k] && o.values_[a].kind() == c.originals[k].kind())) {
                    result.sourceWon[i] = true;
                    continue;
                }
                o.markAttributeChanged(a);
                o.values_[a] = c.values[k];
            }
            for (std::size_t k = 0; k < c.toOnes.size(); ++k) {
                const std::size_t r = c.toOnes[k];
                const ManagedObjectID& now = o.toOne_[r];
                const ManagedObjectID& before = c.originalTargets[k];
                if (storeWins && !((!now && !before) || (now && before && now == before))) {
                    result.sourceWon[i] = true;
                    continue;
                }
                o.markToOneChanged(r);
                o.toOne_[r] = c.targets[k];
            }
            if (!o.inserted_) o.updated_ = true;
            noteChanged(o);
            // The child stores this number as its version and base version; it is the same one
            // that snapshotOf would hand out for the object now.
            result.versions[i] = o.version_;
        }
    }
    // Called after the lock's scope has closed, so that changes are reported at once even for
    // contexts that do not schedule it themselves.
    processPendingChanges();
    return true;
}

}  // namespace platform
