#pragma once
// The store behind the contexts: one SQLite file holding the objects of one model.
//
// Layout: one table per root entity, "Z" + upper-case name (ZCAMERA), with Z_PK (primary key),
// Z_ENT (the entity of the row), Z_OPT (version) and one column per attribute and to-one
// relation, "Z" + upper-case name (ZNAME, ZBRAND holding the related row's Z_PK). Z_METADATA
// holds the store's UUID, Z_PRIMARYKEY the entity numbers and the last primary keys.
//
// Opening a writable store creates what is missing: a new file, new entities' tables, new
// attributes' columns (filled with their defaults) — existing data is kept. A read-only store is
// never created or changed: a missing file, table or column is an error.
//
// Damage: opening checks the whole file first (SQLite's quick check); a damaged file, or one
// that is not a database, fails with kStoreErrorCorruptFile, and so does any later read or write
// that meets damage. Malformed bookkeeping (entity numbers, names, columns) fails with
// kStoreErrorIncompatibleStore. A damaged writable file is never written again by the store; a
// copy of it is kept beside it ("<file>.damaged", then "<file>.damaged-2", ...).
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/ObjectSource.h"

namespace platform {

// Statements on the store's file inside one of its transactions, for bookkeeping tables that a
// layer above keeps beside the objects' tables (names not starting with "Z" + an entity name).
class StoreTransaction {
public:
    using Row = std::vector<AttributeValue>;
    virtual ~StoreTransaction() = default;
    // One statement with "?" bindings; result rows (values by their stored kind: integer, real,
    // text, bytes or nothing) are appended to `rows` when given.
    virtual bool execute(const std::string& sql, const std::vector<AttributeValue>& bindings, std::vector<Row>* rows,
                         Error* error) = 0;
    // An object's state as the transaction sees it (its own writes included).
    virtual std::optional<detail::Snapshot> snapshot(const ManagedObjectID& id, Error* error) = 0;
};

struct StoreOptions {
    bool readOnly = false;
    bool walJournal = true;  // write-ahead log (readers in other processes do not block writers)
    bool checkIntegrity = true;  // check the whole file for damage when it opens
};

class PersistentStoreCoordinator : public detail::ObjectSource,
                                   public std::enable_shared_from_this<PersistentStoreCoordinator> {
public:
    static std::shared_ptr<PersistentStoreCoordinator> create(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator() override;

    const ManagedObjectModel& managedObjectModel() const { return *model_; }
    std::shared_ptr<const ManagedObjectModel> managedObjectModelPtr() const { return model_; }

    // Opens (or, when writable, creates and migrates) the store at `path`. One store per
    // coordinator. On failure the coordinator stays without a store and reports the error.
    bool addSQLiteStore(const std::string& path, const StoreOptions& options = {}, Error* error = nullptr);
    bool hasStore() const;
    std::string storePath() const;
    std::string storeUUID() const;
    bool isReadOnly() const;
    // The store keeps its prepared statements for reuse, the most recently used up to this many
    // (fetches whose predicates differ in shape each have a statement of their own).
    static constexpr std::size_t kMaxCachedStatements = 128;
    std::size_t cachedStatementCount() const;

    // The identifier for a URI of this store; none for another store, an unknown entity, a
    // temporary identifier or anything malformed.
    std::optional<ManagedObjectID> managedObjectIDForURIRepresentation(const std::string& uri);

    // Called once, the first time a read or write of the open store meets damage; from then on
    // the store refuses saves (reads that still work go on).
    void setDamageHandler(std::function<void(const Error&)> handler);

    // Called inside every save's transaction after its rows are written, before the commit, with
    // the changes and, per change, the row as the save found it (none for an insert). Returning
    // false (with the error) rolls the whole save back.
    using SaveHook = std::function<bool(StoreTransaction&, const std::vector<detail::ObjectChange>& changes,
                                        const std::vector<std::optional<detail::Snapshot>>& before, Error* error)>;
    void setSaveHook(SaveHook hook);
    // Runs `body` in one transaction of the store: committed when it returns true, else rolled back.
    bool performTransaction(const std::function<bool(StoreTransaction&, Error*)>& body, Error* error = nullptr);

    // Gives the file's free pages back to the file system (after a large deletion), in one go;
    // false with the error when it could not be done (the store stays as it was).
    bool compact(Error* error = nullptr);
    // One step of that: at most `pages` free pages go (moved out of the file's end, which is cut),
    // `done` once none is left (the log then written back and emptied). A file made before its
    // pages' places were kept is rebuilt whole once instead (a long step, needing room for a copy
    // of the live data), and goes in steps from then on.
    bool compactStep(std::size_t pages, bool& done, Error* error = nullptr);
    static constexpr std::size_t kCompactStepPages = 2048;

    // Test hook: called inside a save's transaction after each row written.
    void setRowWriteHandler(std::function<void(std::size_t rowsWritten)> handler);

    // --- detail::ObjectSource -------------------------------------------------------------------
    std::optional<detail::Snapshot> snapshotForID(const ManagedObjectID& id, Error* error) override;
    bool toManyIDs(const ManagedObjectID& owner, const RelationshipDescription& relation,
                   std::vector<ManagedObjectID>& out, Error* error) override;
    bool fetchRows(const FetchRequest& request, std::vector<detail::FetchedRow>& out, Error* error) override;
    bool countRows(const FetchRequest& request, std::size_t& out, Error* error) override;
    bool commit(const std::vector<detail::ObjectChange>& changes, MergePolicy policy, detail::CommitResult& result,
                Error* error) override;

    struct Store;  // the open SQLite file (internal)

private:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);

    std::shared_ptr<const ManagedObjectModel> model_;
    mutable std::recursive_mutex mutex_;
    std::unique_ptr<Store> store_;
    std::function<void(std::size_t)> rowWriteHandler_;
    SaveHook saveHook_;
    std::function<void(const Error&)> damageHandler_;
};

}  // namespace platform
