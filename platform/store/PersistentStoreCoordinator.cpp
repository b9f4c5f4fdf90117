/*
 * Keeps a graph of model objects in one SQLite database: a root entity and its sub-entities share
 * a table, and an object is a row with a primary key, an entity number and a version counter.
 * Opening a store checks the file, numbers the entities and brings tables and columns in line with
 * the model, leaving maps from entities to column positions that later reads and saves index into.
 * Fetches and counts become parameterised SQL; a save writes its changes in one transaction under
 * version checks. The coordinator's mutex must be held around store work, because the connection,
 * statement cache and identifier map are shared and have no locking of their own.
 */
#include "platform/store/PersistentStoreCoordinator.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <stdexcept>
#include <unordered_map>

#include "platform/store/ManagedObject.h"
#include "platform/store/StoreError.h"

namespace platform {

namespace {

const char* kScheme = "skyvela-store://";

// SQL text of an identifier from the model (never from a value).
std::string sqlName(const std::string& identifier) { return "\"" + identifier + "\""; }

// The declared type sets only SQLite's column affinity. TIMESTAMP has numeric affinity, so a date
// of exactly 100.0 seconds may be stored as the integer 100; Store::read asks for a double and
// gets 100.0 back. A type changed here reaches only columns created from then on, as opening a
// store leaves the declaration of an existing column alone.
const char* columnType(AttributeType t) {
    switch (t) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
        case AttributeType::Boolean: return "INTEGER";
        case AttributeType::Double:
        case AttributeType::Float: return "FLOAT";
        case AttributeType::String: return "VARCHAR";
        case AttributeType::Date: return "TIMESTAMP";
        case AttributeType::Binary:
        case AttributeType::UUID: return "BLOB";
    }
    return "BLOB";
}

// --- SQL functions shared with the in-memory rules ----------------------------------------------

void svMatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The arguments are operator, options, column value and pattern. A column value that is null
    // or not text gives 0 rather than NULL, so that "NOT sv_match(...)" is 1 for it; with NULL the
    // row would drop out of the negated condition as well.
    if (argc != 4 || sqlite3_value_type(argv[2]) != SQLITE_TEXT || sqlite3_value_type(argv[3]) != SQLITE_TEXT) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // The length comes from SQLite and not from a terminator, so a text with a zero byte inside is
    // compared whole.
    auto text = [](sqlite3_value* v) {
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)), static_cast<std::size_t>(sqlite3_value_bytes(v)));
    };
    auto op = static_cast<ComparisonOperator>(sqlite3_value_int(argv[0]));
    auto options = static_cast<unsigned>(sqlite3_value_int(argv[1]));
    // The pattern is the same for every row of a statement (a bound value): it is folded for the
    // first row and kept with the statement, so that a long typed search costs once, not once a
    // row (SQLite drops what is kept when the pattern changes or the statement is reset).
    struct FoldedPattern {
        // SQLite ties the kept data to the pattern argument alone. The options it was folded with
        // are therefore stored beside it and compared on the next row; a pattern folded under
        // other options must not be reused.
        unsigned options;
        std::string folded;
    };
    const auto* kept = static_cast<const FoldedPattern*>(sqlite3_get_auxdata(ctx, 3));
    const bool reuse = kept && kept->options == options;
    // Stays empty when the kept pattern is reused. The match below then refers to the kept string
    // directly, so a long pattern is neither folded nor copied again.
    const std::string folded = reuse ? std::string() : foldedString(text(argv[3]), options);
    const bool matches = foldedStringMatches(op, foldedString(text(argv[2]), options), reuse ? kept->folded : folded);
    // Kept only after its use: SQLite may drop it (and what it replaces) at once.
    if (!reuse)
        sqlite3_set_auxdata(ctx, 3, new FoldedPattern{options, folded}, [](void* p) { delete static_cast<FoldedPattern*>(p); });
    sqlite3_result_int(ctx, matches ? 1 : 0);
}

// SQLite hands over bytes with a length and no promise of a terminating zero, hence the explicit
// sizes. The sign of the result is the order, and it has to be consistent for all pairs of strings
// or ORDER BY gives an undefined order.
int svFoldCollation(void*, int n1, const void* s1, int n2, const void* s2) {
    return compareCaseInsensitive(std::string_view(static_cast<const char*>(s1), static_cast<std::size_t>(n1)),
                                  std::string_view(static_cast<const char*>(s2), static_cast<std::size_t>(n2)));
}

// The store error for an SQLite result: damage, a full disk and refused access have their own
// codes (the application tells the user what to do about each); the rest is kStoreErrorSQLite.
long storeErrorCode(int rc, int systemErrno) {
    // The low byte of an extended result is its primary code: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, SQLITE_IOERR. Without the mask the extended variants would all fall through to
    // the default.
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return kStoreErrorCorruptFile;
        case SQLITE_FULL: return kStoreErrorOutOfSpace;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return kStoreErrorNoPermission;
        // These two codes say only that the file system refused something; the system's errno
        // tells a missing permission from a full disk. An errno of 0, or one not listed here, ends
        // as the general code.
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
            if (systemErrno == EACCES || systemErrno == EPERM || systemErrno == EROFS) return kStoreErrorNoPermission;
            if (systemErrno == ENOSPC || systemErrno == EDQUOT) return kStoreErrorOutOfSpace;
            return kStoreErrorSQLite;
        default: return kStoreErrorSQLite;
    }
}

// Keeps a copy of a damaged store file (with its journal) beside it: "<file>.damaged", then
// "<file>.damaged-2", ... The copy opens as a database of its own. Nothing is copied when a copy
// of the same state (size and time) is already there. Returns the copy's path, or empty.
std::string keepCopyOfDamagedFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Size and time are read once, before any copying, and are what an earlier copy is measured
    // against. When either cannot be read, nothing is copied and the result is empty.
    const auto size = fs::file_size(path, ec);
    if (ec) return {};
    const auto time = fs::last_write_time(path, ec);
    if (ec) return {};
    // Gives -1 for a file that cannot be measured. A sidecar absent beside both the original and
    // the copy thus compares equal, while one present on a single side marks the copy as being of
    // another state.
    auto sizeOf = [](const std::string& file) -> long long {
        std::error_code e;
        auto n = fs::file_size(file, e);
        return e ? -1 : static_cast<long long>(n);
    };
    const char* sidecars[] = {"-wal", "-journal"};
    // The names tried are ".damaged", ".damaged-2" and so on up to ".damaged-20". When all of them
    // are taken by copies of other states the result is empty, which bounds the disk space that
    // repeated damage can use up.
    for (int n = 1; n <= 20; ++n) {
        const std::string copy = path + (n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n));
        // A name whose existence cannot be determined counts as taken: the comparison then fails
        // as well and the next number is tried, so nothing is written to a doubtful path.
        if (fs::exists(copy, ec) || ec) {
            std::error_code e1, e2;
            bool same = fs::file_size(copy, e1) == size && fs::last_write_time(copy, e2) == time && !e1 && !e2;
            for (const char* sidecar : sidecars) same = same && sizeOf(copy + sidecar) == sizeOf(path + sidecar);
            if (same) return copy;
            continue;
        }
        // The copy holds the user's data: readable by the user only, whatever the file's mode.
        constexpr auto kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
        bool copied = fs::copy_file(path, copy, ec) && !ec;
        if (copied) fs::permissions(copy, kOwnerOnly, ec);
        // The copy takes over the original's time, since the comparison above relies on it. With
        // the time of copying, the next run would not recognise this copy and would make another
        // one of the same state.
        if (copied) fs::last_write_time(copy, time, ec);
        for (const char* sidecar : sidecars)
            if (copied && fs::exists(path + sidecar, ec)) {
                // In WAL mode the latest transactions may be only in the "-wal" file. SQLite looks
                // for it under the database's name plus the suffix, so the sidecar is named after
                // the copy and not after the original.
                copied = fs::copy_file(path + sidecar, copy + sidecar, ec) && !ec;
                if (copied) fs::permissions(copy + sidecar, kOwnerOnly, ec);
            }
        if (copied) return copy;
        // A copy that could not be finished (a full disk) is ours to take away again.
        fs::remove(copy, ec);
        for (const char* sidecar : sidecars) fs::remove(copy + sidecar, ec);
        return {};
    }
    return {};
}

// One prepared statement of the store's cache, held while in use (the cache does not finalize a
// statement that is held) and reset for reuse when released.
class Stmt {
public:
    Stmt() = default;
    // The counter lives in the cache entry. Elements of an unordered_map do not move when it
    // grows, so the pointer stays valid until the entry is erased, and prepare does not erase an
    // entry whose count is above zero.
    Stmt(sqlite3_stmt* s, int* holds) : s_(s), holds_(holds) {
        if (holds_) ++*holds_;
    }
    // The hold passes over without being counted again: the emptied source has neither statement
    // nor counter, so its destructor resets nothing and lowers nothing.
    Stmt(Stmt&& other) noexcept : s_(other.s_), holds_(other.holds_) {
        other.s_ = nullptr;
        other.holds_ = nullptr;
    }
    // The reset ends the run and with it any read the statement keeps open; bindings can be
    // cleared only usefully after that. Clearing drops SQLite's pointers to bytes bound without a
    // copy, so a Stmt must be declared after the values bound to it and so be destroyed before
    // them.
    ~Stmt() {
        if (s_) {
            sqlite3_reset(s_);
            sqlite3_clear_bindings(s_);
        }
        if (holds_) --*holds_;
    }
    // A copy would reset the shared statement while the other holder may still be stepping through
    // its rows.
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& operator=(Stmt&&) = delete;
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    sqlite3_stmt* s_ = nullptr;
    int* holds_ = nullptr;
};

// Binds a value to a statement's parameter. A UUID goes in as its 16 bytes (the store's UUID
// columns) or as its text (the plain statements of a transaction, whose rows come back by their
// stored kind). `keepBytes`: the value outlives the statement's bindings (cleared when its Stmt
// goes), so SQLite reads the bytes where they are instead of copying them first.
enum class UuidBinding { Bytes, Text };

// Parameters count from 1. `keepBytes` matters only for the Data case; strings and UUIDs are
// copied at once. For a UUID bound as text this is needed, since the string it is taken from is a
// temporary that is gone after the call.
void bindAttributeValue(sqlite3_stmt* s, int index, const AttributeValue& v, UuidBinding uuid, bool keepBytes) {
    using K = AttributeValue::Kind;
    switch (v.kind()) {
        case K::Null: sqlite3_bind_null(s, index); break;
        case K::Integer:
        case K::Bool: sqlite3_bind_int64(s, index, v.integerValue()); break;
        case K::Real: sqlite3_bind_double(s, index, v.doubleValue()); break;
        case K::String:
            sqlite3_bind_text(s, index, v.stringValue()->data(), static_cast<int>(v.stringValue()->size()), SQLITE_TRANSIENT);
            break;
        case K::Date: sqlite3_bind_double(s, index, v.dateValue()->timeIntervalSinceReferenceDate()); break;
        case K::Data:
            sqlite3_bind_blob64(s, index, v.dataValue()->data(), v.dataValue()->size(), keepBytes ? SQLITE_STATIC : SQLITE_TRANSIENT);
            break;
        case K::UUID:
            if (uuid == UuidBinding::Bytes)
                sqlite3_bind_blob(s, index, v.uuidValue()->bytes().data(), 16, SQLITE_TRANSIENT);
            else
                sqlite3_bind_text(s, index, v.uuidValue()->uuidString().c_str(), -1, SQLITE_TRANSIENT);
            break;
    }
}

}  // namespace

// --- The open store ----------------------------------------------------------------------------------

struct PersistentStoreCoordinator::Store {
    // One table: a root entity and its sub-entities.
    struct Family {
        const EntityDescription* root = nullptr;
        std::string table;
        // EntityInfo stores positions in this list. In a row read through selectList the same
        // column sits three places further on, behind the key, entity number and version: position
        // 2 here is result column 5.
        std::vector<std::string> columns;  // after Z_PK, Z_ENT, Z_OPT
        std::string selectList;            // "t0.Z_PK, t0.Z_ENT, t0.Z_OPT, t0.\"ZA\", ..."
    };
    // Maps an entity's own numbering of its properties to the family's columns. With
    // attributeColumns {0, 3}, attribute 1 is columns[3] when a save builds its SQL, and result
    // column 6 when readRow reads it.
    struct EntityInfo {
        int id = 0;
        Family* family = nullptr;
        std::vector<int> attributeColumns;  // per attribute: index into family columns
        std::vector<int> toOneColumns;
    };
    // Sub-entities draw their keys from the root's sequence, so root and key together name one
    // row, whichever entity of the family it was reached through.
    struct IDKey {
        const EntityDescription* root;
        std::int64_t pk;
        bool operator==(const IDKey&) const = default;
    };
    struct IDKeyHash {
        std::size_t operator()(const IDKey& k) const { return std::hash<const void*>()(k.root) ^ std::hash<std::int64_t>()(k.pk); }
    };

    sqlite3* db = nullptr;
    std::string path;
    std::string uuid;
    bool readOnly = false;
    // Held by pointer so that a Family keeps its address while the vector grows; the EntityInfo
    // entries point at it.
    std::vector<std::unique_ptr<Family>> families;
    // Keyed by the address of the description, so a lookup needs a description that belongs to the
    // coordinator's own model. The at() calls throw std::out_of_range for one of another model,
    // even if the names are equal.
    std::unordered_map<const EntityDescription*, EntityInfo> entities;
    std::unordered_map<int, const EntityDescription*> entityById;
    // Prepared statements by SQL text, the most recently used first in `statementAges`; at most
    // kMaxCachedStatements of them (a statement in use is kept beyond that until it is let go).
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        // A list iterator stays valid while other texts are added, moved or erased, so a statement
        // that is used again goes to the front without a search through the list.
        std::list<std::string>::iterator age;
        int holds = 0;
    };
    std::unordered_map<std::string, CachedStatement> statements;
    std::list<std::string> statementAges;
    // Weak entries: as long as somebody holds an identifier, the same row yields the same shared
    // object, but the map itself keeps none alive. Expired entries stay until idFor sweeps them.
    std::unordered_map<IDKey, std::weak_ptr<detail::ObjectIDImpl>, IDKeyHash> ids;
    std::size_t sweepAt = 1024;
    // Set once a read or write met a damaged file; the store then refuses saves and is closed
    // without writing its log back into the file.
    bool damaged = false;
    std::string damagedCopy;
    // Set only once the store has been opened. Damage met during the opening itself reaches the
    // caller through the returned error and not through this handler.
    std::function<void(const Error&)> onDamage;

    // Statements go before the connection: sqlite3_close_v2 keeps a connection alive while
    // statements are left on it. No Stmt may be outstanding here, as its destructor would touch a
    // finalized statement.
    ~Store() {
        for (auto& [sql, s] : statements) sqlite3_finalize(s.statement);
        if (db && damaged) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (db) sqlite3_close_v2(db);
    }

    // The error of the last failed call on the database; damage is noted on the way.
    Error sqlError(const std::string& what) {
        // Code and message belong to the connection's latest failed call, so this has to run
        // before any other statement, a ROLLBACK included, replaces them.
        const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_CANTOPEN;
        Error e = storeError(storeErrorCode(rc, db ? sqlite3_system_errno(db) : 0),
                             what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
        if (e.code == kStoreErrorCorruptFile) noteDamage(e);
        return e;
    }

    // The first time damage shows: a copy of the file is kept beside it (a writable store's
    // file is never changed again by this store) and the owner is told.
    void noteDamage(Error& e) {
        // The copy and the call to the owner happen for the first damage only; later errors just
        // get the path of the copy added. The search in the description keeps the path from
        // appearing twice when an error that already names it comes through here again.
        const bool first = !damaged;
        if (first) {
            damaged = true;
            if (!readOnly) damagedCopy = keepCopyOfDamagedFile(path);
        }
        if (!damagedCopy.empty() && e.localizedDescription.find(damagedCopy) == std::string::npos)
            e.localizedDescription += " (a copy of the file is kept at \"" + damagedCopy + "\")";
        if (first && onDamage) onDamage(e);
    }

    // A cached prepared statement for `sql`, held until the Stmt goes; an empty one (with `error`
    // set) when it cannot be prepared. Past the cache's size the least recently used statement
    // that is not held is finalized.
    Stmt prepare(const std::string& sql, Error* error) {
        // Two live Stmts with the same SQL text share one sqlite3_stmt, and whichever goes first
        // resets it under the other. Code that steps through rows must therefore not run the same
        // text again until it has finished.
        auto it = statements.find(sql);
        if (it != statements.end()) {
            statementAges.splice(statementAges.begin(), statementAges, it->second.age);
            return Stmt(it->second.statement, &it->second.holds);
        }
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            if (error) *error = sqlError("Cannot prepare a statement");
            // The error is taken before this call. A failed prepare leaves a null statement, for
            // which finalize does nothing.
            sqlite3_finalize(s);
            return Stmt();
        }
        // The list and the map change together: a text in one without the other would either
        // escape eviction or leave an entry whose `age` points nowhere.
        statementAges.push_front(sql);
        auto& entry = statements[sql];
        entry.statement = s;
        entry.age = statementAges.begin();
        // Walks from the oldest text towards the newest. The new statement has no hold yet, so it
        // is spared by comparing its pointer. Erasing yields the neighbour on the older side, from
        // which the next step back reaches the next newer text. If all the others are held, the
        // loop ends with the cache over its size, and a later prepare of a new text tries again.
        for (auto age = statementAges.end(); statements.size() > PersistentStoreCoordinator::kMaxCachedStatements &&
                                             age != statementAges.begin();) {
            --age;
            auto old = statements.find(*age);
            if (old == statements.end() || old->second.holds > 0 || old->second.statement == s) continue;
            sqlite3_finalize(old->second.statement);
            statements.erase(old);
            age = statementAges.erase(age);
        }
        return Stmt(s, &entry.holds);
    }

    bool exec(const std::string& sql, Error* error) {
        Stmt s(prepare(sql, error));
        if (!s) return false;
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            if (error) *error = sqlError("Statement failed");
            return false;
        }
        return true;
    }

    // The store's columns: a UUID as its 16 bytes (see bindAttributeValue).
    static void bind(sqlite3_stmt* s, int index, const AttributeValue& v, bool keepBytes = false) {
        bindAttributeValue(s, index, v, UuidBinding::Bytes, keepBytes);
    }

    // The type comes from the model and not from the stored value. SQLite converts where the two
    // differ, so a date stored as an integer still arrives as a double.
    static AttributeValue read(sqlite3_stmt* s, int col, AttributeType type) {
        // Tested before any conversion: SQLite reads NULL as 0 or as no text, and a null attribute
        // would turn into a real value.
        if (sqlite3_column_type(s, col) == SQLITE_NULL) return {};
        switch (type) {
            case AttributeType::Integer16:
            case AttributeType::Integer32:
            case AttributeType::Integer64: return AttributeValue(static_cast<long long>(sqlite3_column_int64(s, col)));
            case AttributeType::Boolean: return AttributeValue(sqlite3_column_int64(s, col) != 0);
            case AttributeType::Double:
            case AttributeType::Float: return AttributeValue(sqlite3_column_double(s, col));
            case AttributeType::String: {
                const unsigned char* t = sqlite3_column_text(s, col);
                return AttributeValue(std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col))));
            }
            case AttributeType::Date: return AttributeValue(Date(sqlite3_column_double(s, col)));
            case AttributeType::Binary: {
                const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, col));
                return AttributeValue(Data(b, b + sqlite3_column_bytes(s, col)));
            }
            case AttributeType::UUID: {
                // Stored as its 16 bytes; read back through the text form.
                if (sqlite3_column_bytes(s, col) != 16) return {};
                const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, col));
                static const char* digits = "0123456789ABCDEF";
                std::string text;
                // Two hex digits per byte, high half first: 0x3F becomes "3F". The hyphens before
                // bytes 4, 6, 8 and 10 give the usual groups of 8-4-4-4-12 digits. A stored value
                // of any other length than 16 bytes has already been read as null.
                for (int i = 0; i < 16; ++i) {
                    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
                    text.push_back(digits[b[i] >> 4]);
                    text.push_back(digits[b[i] & 15]);
                }
                auto u = UUID::fromString(text);
                return u ? AttributeValue(*u) : AttributeValue();
            }
        }
        return {};
    }

    // Hands out one shared identity per row. A live identifier is returned as it stands, with the
    // entity it was first made with; `entity` is used only when a new one has to be made. The row
    // itself is not looked up, so an identifier is no proof that the row exists.
    ManagedObjectID idFor(const EntityDescription* entity, std::int64_t pk) {
        IDKey key{&entity->rootEntity(), pk};
        auto it = ids.find(key);
        if (it != ids.end())
            if (auto impl = it->second.lock()) return ManagedObjectID(impl);
        auto impl = std::make_shared<detail::ObjectIDImpl>();
        impl->entity = entity;
        impl->storeUUID = uuid;
        // Stored last and with release order, so that a thread which loads the key with acquire
        // order also sees the entity and the store's UUID set above.
        impl->primaryKey.store(pk, std::memory_order_release);
        ids[key] = impl;
        // Sweeping at a doubling threshold keeps the average cost per identifier small. If the
        // 1025th entry triggers a sweep and 900 are still alive, the next one comes after 1800
        // entries; if only 100 are alive, the threshold stays at 1024.
        if (ids.size() > sweepAt) {
            for (auto i = ids.begin(); i != ids.end();) i = i->second.expired() ? ids.erase(i) : std::next(i);
            sweepAt = std::max<std::size_t>(1024, ids.size() * 2);
        }
        return ManagedObjectID(impl);
    }

    // The store's primary key of an identifier: nothing for a temporary one or another store's.
    std::optional<std::int64_t> pkOf(const ManagedObjectID& id) const {
        // The UUID is compared because key 7 of another store names a different object there;
        // taking the bare number would reach an unrelated row.
        if (!id || id.isTemporaryID() || id.storeUUID() != uuid) return std::nullopt;
        return id.primaryKey();
    }

    // The entity a Z_ENT value names; none for anything else.
    const EntityDescription* entityOfColumn(sqlite3_stmt* s, int col) const {
        // The type is tested first because SQLite would convert a text such as "3x" to the number
        // 3. The range is tested on 64 bits before the cast, as a large number could otherwise
        // shrink to the number of a real entity.
        if (sqlite3_column_type(s, col) != SQLITE_INTEGER) return nullptr;
        const std::int64_t number = sqlite3_column_int64(s, col);
        if (number <= 0 || number > INT_MAX) return nullptr;
        auto e = entityById.find(static_cast<int>(number));
        return e == entityById.end() ? nullptr : e->second;
    }

    // Reads a row selected with Family::selectList (Z_PK, Z_ENT, Z_OPT first) into a snapshot.
    // Rows of an entity this model lacks, or of an entity kept in another table, are skipped.
    std::optional<detail::FetchedRow> readRow(sqlite3_stmt* s, const Family& family) {
        const EntityDescription* entity = entityOfColumn(s, 1);
        if (!entity) return std::nullopt;
        const EntityInfo& info = entities.at(entity);
        // The column positions in `info` are those of its own family's table. Applied to a row of
        // another table they would pick wrong columns, or ones beyond the end of the result.
        if (info.family != &family) return std::nullopt;
        detail::FetchedRow row;
        row.id = idFor(entity, sqlite3_column_int64(s, 0));
        row.snapshot.entity = entity;
        row.snapshot.version = static_cast<std::uint64_t>(sqlite3_column_int64(s, 2));
        // Values are filled in the entity's own property order, which is what the indices of a
        // change refer to, while the column of each is looked up. Both loops skip nothing, so
        // position i in the snapshot is always property i.
        const auto& attributes = entity->attributes();
        row.snapshot.values.reserve(attributes.size());
        for (std::size_t i = 0; i < attributes.size(); ++i)
            row.snapshot.values.push_back(read(s, 3 + info.attributeColumns[i], attributes[i]->type));
        const auto& toOnes = entity->toOneRelationships();
        row.snapshot.toOne.reserve(toOnes.size());
        for (std::size_t i = 0; i < toOnes.size(); ++i) {
            int col = 3 + info.toOneColumns[i];
            // The target's identifier is built from the foreign key alone, without reading the
            // target row. An empty identifier stands for a relation that is not set.
            if (sqlite3_column_type(s, col) == SQLITE_NULL) row.snapshot.toOne.emplace_back();
            else row.snapshot.toOne.push_back(idFor(toOnes[i]->destination, sqlite3_column_int64(s, col)));
        }
        return row;
    }

    // The row of a primary key into `out` (none when there is no such row); false with the
    // error when the file cannot be read.
    bool readByPK(const EntityDescription& entity, std::int64_t pk, std::optional<detail::FetchedRow>& out, Error* error) {
        // True with `out` empty means that there is no such row, or that readRow skipped it; false
        // is kept for a failed read. Callers need the difference: commit treats the first as a
        // deleted object and the second as a reason to abort.
        out.reset();
        const Family& f = *entities.at(&entity).family;
        Stmt s(prepare("SELECT " + f.selectList + " FROM " + sqlName(f.table) + " t0 WHERE t0.Z_PK = ?", error));
        if (!s) return false;
        sqlite3_bind_int64(s.get(), 1, pk);
        const int rc = sqlite3_step(s.get());
        if (rc == SQLITE_ROW) out = readRow(s.get(), f);
        else if (rc != SQLITE_DONE) {
            // Built even when the caller wants no error, because sqlError also notes damage to the
            // file.
            Error e = sqlError("Cannot read a " + entity.name());
            if (error) *error = std::move(e);
            return false;
        }
        return true;
    }

    std::vector<int> entityIdsFor(const EntityDescription& entity, bool withSubentities) const {
        std::vector<int> out;
        if (!withSubentities) out.push_back(entities.at(&entity).id);
        else
            for (auto* e : entity.selfAndDescendants()) out.push_back(entities.at(e).id);
        return out;
    }
};

// --- Query compilation -------------------------------------------------------------------------

namespace {

// Builds "FROM ... WHERE ..." of a fetch: joins for key paths, ? for every value.
class QueryBuilder {
public:
    // Call where and orderBy first, since both may add joins, then from, which puts the collected
    // joins into the text, and bindAll once the statement is prepared. A builder serves one
    // request: bindings and joins pile up and are not cleared.
    QueryBuilder(PersistentStoreCoordinator::Store& store, const EntityDescription& entity)
        : store_(store), entity_(entity), family_(*store.entities.at(&entity).family) {}

    // The order is that of the question marks in the finished SQL. Code that writes a "?" has to
    // append its value in the same order as the text is put together, or values end up at the
    // wrong parameters.
    std::vector<AttributeValue> bindings;

    std::string from() const { return " FROM " + sqlName(family_.table) + " t0" + joins_; }

    std::string where(const FetchRequest& request) {
        std::vector<std::string> parts;
        // The entity number is compared only where the table holds more than one entity. In a
        // family of a root with two sub-entities, a fetch of the root with sub-entities gives
        // "t0.Z_ENT IN (?,?,?)"; without them it gives one "?". These numbers are bound ahead of
        // the predicate's values, as their condition comes first.
        if (family_.root->subentities().size() || &entity_ != family_.root) {
            auto ids = store_.entityIdsFor(entity_, request.includesSubentities());
            std::string in = "t0.Z_ENT IN (";
            for (std::size_t i = 0; i < ids.size(); ++i) {
                in += i ? ",?" : "?";
                bindings.emplace_back(ids[i]);
            }
            parts.push_back(in + ")");
        }
        if (request.predicate()) parts.push_back(compile(*request.predicate()));
        if (parts.empty()) return {};
        std::string w = " WHERE " + parts[0];
        for (std::size_t i = 1; i < parts.size(); ++i) w += " AND " + parts[i];
        return w;
    }

    // Adds no parameters, so it may run after where without disturbing the bindings, but it may
    // add joins. The primary key at the end makes the order total: rows with equal sort keys keep
    // a fixed order, and pages cut by limit and offset neither repeat nor lose one while the data
    // stays the same.
    std::string orderBy(const FetchRequest& request) {
        std::string o = " ORDER BY ";
        for (const SortDescriptor& d : request.sortDescriptors()) {
            KeyPathInfo info = resolveKeyPath(entity_, d.key);
            if (!info.attribute) throw std::logic_error("Sort key '" + d.key + "' does not end in an attribute");
            o += column(info) + (d.caseInsensitive ? " COLLATE SV_FOLD" : "") + (d.ascending ? " ASC, " : " DESC, ");
        }
        return o + "t0.Z_PK ASC";
    }

    void bindAll(sqlite3_stmt* s) const {
        for (std::size_t i = 0; i < bindings.size(); ++i)
            PersistentStoreCoordinator::Store::bind(s, static_cast<int>(i + 1), bindings[i]);
    }

private:
    // The SQL column of a key path's last property, joining the to-one steps on the way.
    std::string column(const KeyPathInfo& info) {
        // Follows the path hop by hop from t0. For a path "folder.parent.name" in a fresh builder,
        // "folder." becomes t1 and "folder.parent." becomes t2, and the result is the name column
        // of t2. A later path that starts with "folder." finds t1 in the map and adds no second
        // join.
        std::string alias = "t0";
        const EntityDescription* current = &entity_;
        std::string path;
        for (auto* hop : info.hops) {
            std::string fk = alias + "." + sqlName(EntityDescription::columnName(hop->name));
            path += hop->name + ".";
            auto it = aliases_.find(path);
            if (it == aliases_.end()) {
                std::string next = "t" + std::to_string(aliases_.size() + 1);
                const auto& destFamily = *store_.entities.at(hop->destination).family;
                // A left join keeps the row when the relation is empty; its joined columns are
                // then null, which the compiled comparisons handle. The join is on the primary
                // key, so it finds at most one row and cannot multiply the rows of t0.
                joins_ += " LEFT JOIN " + sqlName(destFamily.table) + " " + next + " ON " + next + ".Z_PK = " + fk;
                it = aliases_.emplace(path, next).first;
            }
            alias = it->second;
            current = hop->destination;
        }
        (void)current;
        const std::string& name = info.attribute ? info.attribute->name : info.relationship->name;
        return alias + "." + sqlName(EntityDescription::columnName(name));
    }

    std::string compile(const Predicate& p) {
        using Kind = Predicate::Kind;
        // Each piece compiled here yields 0 or 1 and not NULL. This lets NOT, AND and OR work as
        // plain two-valued logic; one piece that could be NULL would make a row vanish from a
        // condition and from its negation alike.
        switch (p.kind()) {
            case Kind::True: return "1";
            case Kind::False: return "0";
            case Kind::Not: return "(NOT " + compile(*p.subpredicates()[0]) + ")";
            case Kind::And:
            case Kind::Or: {
                // An empty And holds for every row and an empty Or for none. They are handled here
                // because compileChain needs at least one term.
                if (p.subpredicates().empty()) return p.kind() == Kind::And ? "1" : "0";
                return compileChain(p);
            }
            case Kind::Comparison: break;
        }
        KeyPathInfo info = resolveKeyPath(entity_, p.keyPath());
        const std::string col = column(info);
        const ComparisonOperator op = p.comparisonOperator();
        const bool equal = op == ComparisonOperator::Equal;
        if (info.relationship) {
            if (p.operand().isNull()) return "(" + col + (equal ? " IS NULL)" : " IS NOT NULL)");
            // An identifier that is temporary or of another store has no key here and is bound as
            // -1. Stored keys are handed out from 1 upwards, so "equal" finds no row and "not
            // equal" finds all of them, those with an empty relation included.
            bindings.emplace_back(static_cast<long long>(store_.pkOf(p.operand().objectID()).value_or(-1)));
            return "(" + col + (equal ? " IS ?)" : " IS NOT ?)");
        }
        // The null tests below look at the coerced value and not at the operand as it was given.
        const AttributeValue value = info.attribute->coerce(p.operand().value());
        switch (op) {
            case ComparisonOperator::Equal:
            case ComparisonOperator::NotEqual:
                if (value.isNull()) return "(" + col + (equal ? " IS NULL)" : " IS NOT NULL)");
                // With options set, the comparison goes through sv_match instead of SQL equality.
                // Not-equal is the negation of Equal and has no operator of its own, so a null
                // column counts as different, just as it does with IS NOT below. The bindings
                // follow the function's arguments: operator, options, pattern.
                if (p.options()) {
                    bindings.emplace_back(static_cast<int>(ComparisonOperator::Equal));
                    bindings.emplace_back(static_cast<int>(p.options()));
                    bindings.push_back(value);
                    return equal ? "sv_match(?, ?, " + col + ", ?)" : "(NOT sv_match(?, ?, " + col + ", ?))";
                }
                bindings.push_back(value);
                // IS instead of =, because = gives NULL when the column is null. "NULL IS 5" is 0
                // and "NULL IS NOT 5" is 1.
                return "(" + col + (equal ? " IS ?)" : " IS NOT ?)");
            case ComparisonOperator::Contains:
            case ComparisonOperator::BeginsWith:
            case ComparisonOperator::EndsWith:
                if (value.isNull()) return "0";
                bindings.emplace_back(static_cast<int>(op));
                bindings.emplace_back(static_cast<int>(p.options()));
                bindings.push_back(value);
                return "sv_match(?, ?, " + col + ", ?)";
            default: break;
        }
        // Null has no place in an order, so a less-than or greater-than comparison with a null
        // operand holds for no row.
        if (value.isNull()) return "0";
        static const std::map<ComparisonOperator, const char*> ops = {{ComparisonOperator::Less, " < "},
                                                                      {ComparisonOperator::LessOrEqual, " <= "},
                                                                      {ComparisonOperator::Greater, " > "},
                                                                      {ComparisonOperator::GreaterOrEqual, " >= "}};
        bindings.push_back(value);
        // A null column makes the comparison NULL, which coalesce turns into 0: the row does not
        // match, and a surrounding NOT makes it match.
        return "coalesce(" + col + ops.at(op) + "?, 0)";
    }

    // "(a OR b OR ...)". SQLite's parser takes about 30 nested parentheses, and it parses a chain
    // into an expression as deep as the chain is long (at most 1000 levels). So the deepest term
    // goes last, where the chain adds one level to it, and a long chain of the other terms is
    // grouped into a few levels of short ones. (AND and OR give the same result in any order.)
    std::string compileChain(const Predicate& p) {
        const auto& subs = p.subpredicates();
        const char* op = p.kind() == Predicate::Kind::And ? " AND " : " OR ";
        // Starts at the first term and moves on only for a strictly deeper one, so the first of
        // several equally deep terms is chosen.
        std::size_t deepest = 0;
        for (std::size_t i = 1; i < subs.size(); ++i)
            if (subs[i]->depth() > subs[deepest]->depth()) deepest = i;
        std::vector<std::string> terms;
        terms.reserve(subs.size());
        // Compiling appends values to the bindings, so the terms have to be compiled in the order
        // in which they will stand in the text. The deepest one is left out here and compiled
        // last, where it is written.
        for (std::size_t i = 0; i < subs.size(); ++i)
            if (i != deepest) terms.push_back(compile(*subs[i]));
        constexpr std::size_t kLongChain = 64, kGroup = 16;
        // An example: 1000 subpredicates leave 999 terms beside the deepest. One pass makes 63
        // groups, 62 of 16 terms and one of 7, and 63 is no longer above 64, so the loop ends.
        // Groups take neighbouring terms and keep their order, so the question marks stay in step
        // with the bindings.
        while (terms.size() > kLongChain) {
            std::vector<std::string> groups;
            for (std::size_t i = 0; i < terms.size(); i += kGroup) {
                std::string g = "(";
                for (std::size_t k = i; k < std::min(terms.size(), i + kGroup); ++k) g += (k > i ? op : "") + terms[k];
                groups.push_back(g + ")");
            }
            terms = std::move(groups);
        }
        std::string s = "(";
        for (const std::string& t : terms) s += t + op;
        return s + compile(*subs[deepest]) + ")";
    }

    PersistentStoreCoordinator::Store& store_;
    const EntityDescription& entity_;
    const PersistentStoreCoordinator::Store::Family& family_;
    std::map<std::string, std::string> aliases_;
    std::string joins_;
};

}  // namespace

// --- Coordinator ---------------------------------------------------------------------------------

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::create(std::shared_ptr<const ManagedObjectModel> model) {
    // Later code relies on entity descriptions that no longer change, as their addresses serve as
    // keys; a null or unfinished model is a programming error and throws instead of filling an
    // Error.
    if (!model || !model->isFinalized()) throw std::logic_error("A store coordinator needs a finalized model");
    return std::shared_ptr<PersistentStoreCoordinator>(new PersistentStoreCoordinator(std::move(model)));
}

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)) {}

// Defined here, where Store is a complete type, because destroying the coordinator also destroys
// its store and so closes the connection.
PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

bool PersistentStoreCoordinator::hasStore() const {
    std::lock_guard lock(mutex_);
    return store_ != nullptr;
}

std::size_t PersistentStoreCoordinator::cachedStatementCount() const {
    std::lock_guard lock(mutex_);
    return store_ ? store_->statements.size() : 0;
}

std::string PersistentStoreCoordinator::storePath() const {
    std::lock_guard lock(mutex_);
    return store_ ? store_->path : std::string();
}

std::string PersistentStoreCoordinator::storeUUID() const {
    std::lock_guard lock(mutex_);
    return store_ ? store_->uuid : std::string();
}

bool PersistentStoreCoordinator::isReadOnly() const {
    std::lock_guard lock(mutex_);
    return store_ && store_->readOnly;
}

// May be set before or after a store is opened, since the store looks the handler up at the moment
// damage shows. It is then called in the middle of the operation that met the damage, with the
// coordinator's lock held.
void PersistentStoreCoordinator::setDamageHandler(std::function<void(const Error&)> handler) {
    std::lock_guard lock(mutex_);
    damageHandler_ = std::move(handler);
}

// The handler gets a running count, starting at 1 for each save, after each row written or
// deleted. It runs inside the open transaction, so rows it was told about can still be rolled
// back.
void PersistentStoreCoordinator::setRowWriteHandler(std::function<void(std::size_t)> handler) {
    std::lock_guard lock(mutex_);
    rowWriteHandler_ = std::move(handler);
}

// Builds the whole store in a local object and hands it to the coordinator only at the end. A
// failure on the way leaves the coordinator without a store, and the local object closes the
// connection as it goes.
bool PersistentStoreCoordinator::addSQLiteStore(const std::string& path, const StoreOptions& options, Error* error) {
    std::lock_guard lock(mutex_);
    auto fail = [&](Error e) {
        if (error) *error = std::move(e);
        return false;
    };
    if (store_) return fail(storeError(kStoreErrorSQLite, "The coordinator already has a store"));
    std::error_code ec;
    // Asked before the open so that an absent file gets its own code; SQLite would report it as a
    // file that cannot be opened, which storeErrorCode maps to a more general error.
    if (options.readOnly && !std::filesystem::exists(path, ec))
        return fail(storeError(kStoreErrorFileNotFound, "The store file \"" + path + "\" does not exist."));
    if (!options.readOnly) {
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    }

    auto s = std::make_unique<Store>();
    s->path = path;
    s->readOnly = options.readOnly;
    // NOMUTEX switches off SQLite's own serialisation of the connection. From here on the
    // coordinator's lock is what keeps two threads from using it at once.
    int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &s->db, flags, nullptr) != SQLITE_OK)
        return fail(s->sqlError("Cannot open the store \"" + path + "\""));
    // A lock held by another connection is waited for, up to 5000 ms, before a statement fails as
    // busy.
    sqlite3_busy_timeout(s->db, 5000);
    // Functions and collations belong to the connection and not to the file. They are registered
    // before any fetch is prepared, as QueryBuilder writes their names into its SQL. DETERMINISTIC
    // promises the same result for the same arguments, which holds because svMatch depends on
    // nothing else.
    sqlite3_create_function_v2(s->db, "sv_match", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, svMatch, nullptr,
                               nullptr, nullptr);
    sqlite3_create_collation_v2(s->db, "SV_FOLD", SQLITE_UTF8, nullptr, svFoldCollation, nullptr);

    Error e;
    auto incompatible = [&](const std::string& why) {
        return fail(storeError(kStoreErrorIncompatibleStore, "The store \"" + path + "\" cannot be used: " + why));
    };
    // A failed read of the bookkeeping: damage as damage, anything else as a file of another kind.
    auto unreadable = [&](const Error& why) {
        return why.code == kStoreErrorCorruptFile ? fail(why) : incompatible(why.localizedDescription);
    };
    // A file that is not a database fails here.
    bool empty = false;
    {
        // The inner block lets go of the statement before the journal mode is changed below, which
        // SQLite refuses while a read is still open.
        Stmt count(s->prepare("SELECT count(*) FROM sqlite_master", &e));
        if (!count) return unreadable(e);
        const int rc = sqlite3_step(count.get());
        if (rc != SQLITE_ROW) return unreadable(s->sqlError("Cannot read the store"));
        empty = sqlite3_column_int64(count.get(), 0) == 0;
    }
    // Damage anywhere in the file is found now, before anything is written, rather than later
    // taken for missing rows.
    if (options.checkIntegrity) {
        // The argument 1 stops the check at the first problem found. A sound file answers with the
        // single row "ok"; any other text becomes part of the error. For a writable store
        // noteDamage also makes the copy of the file at this point.
        Stmt check(s->prepare("PRAGMA quick_check(1)", &e));
        if (!check) return unreadable(e);
        const int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return unreadable(s->sqlError("Cannot check the store"));
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "no answer";
        for (char& c : result)
            if (static_cast<unsigned char>(c) < 0x20) c = ' ';  // one line in the log
        if (result != "ok") {
            Error damaged = storeError(kStoreErrorCorruptFile, "The store \"" + path + "\" is damaged: " + result);
            s->noteDamage(damaged);
            return fail(damaged);
        }
    }
    // The order counts: auto_vacuum can be switched on without a rebuild only while the database
    // has no tables, and neither the journal mode nor the synchronous setting can be changed
    // inside a transaction. So BEGIN IMMEDIATE comes last; it takes the write lock, and two
    // processes cannot both set up the same file.
    if (!options.readOnly) {
        // A new file keeps its pages' places, so that the room of a large deletion goes back to the
        // file system in short steps (compactStep); an older file is made so at its first compaction.
        if ((empty && !s->exec("PRAGMA auto_vacuum=INCREMENTAL", &e)) ||
            !s->exec(options.walJournal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", &e) ||
            !s->exec("PRAGMA synchronous=FULL", &e) || !s->exec("BEGIN IMMEDIATE", &e))
            return fail(e);
    }
    // The argument is evaluated before the call, so the error is read from the connection before
    // ROLLBACK can overwrite it. A failure after BEGIN has to leave through this function, or the
    // transaction would stay open. A read-only store has none to end.
    auto rollbackAnd = [&](bool result) {
        if (!options.readOnly) s->exec(result ? "COMMIT" : "ROLLBACK", nullptr);
        return result;
    };

    auto tableColumns = [&](const std::string& table, std::set<std::string>& out) -> bool {
        Stmt st(s->prepare("SELECT name FROM pragma_table_info(?)", &e));
        if (!st) return false;
        sqlite3_bind_text(st.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            if (const unsigned char* name = sqlite3_column_text(st.get(), 0)) out.insert(reinterpret_cast<const char*>(name));
        if (rc != SQLITE_DONE) {
            e = s->sqlError("Cannot read the columns of " + table);
            return false;
        }
        return true;
    };

    // Metadata: the store's UUID.
    std::set<std::string> metaColumns;
    if (!tableColumns("Z_METADATA", metaColumns)) return rollbackAnd(unreadable(e));
    // No columns means no metadata table: a writable database becomes a new store here, a
    // read-only one is refused. The read-only return needs no rollback, as no transaction was
    // begun for it.
    if (metaColumns.empty()) {
        if (options.readOnly) return incompatible("it has no store metadata");
        s->uuid = UUID().uuidString();
        if (!s->exec("CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_MODEL VARCHAR)", &e) ||
            !s->exec("CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER)", &e))
            return rollbackAnd(fail(e));
        Stmt ins(s->prepare("INSERT INTO Z_METADATA (Z_VERSION, Z_UUID, Z_MODEL) VALUES (1, ?, ?)", &e));
        if (!ins) return rollbackAnd(fail(e));
        sqlite3_bind_text(ins.get(), 1, s->uuid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins.get(), 2, model_->name().c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(ins.get()) != SQLITE_DONE) return rollbackAnd(fail(s->sqlError("Cannot write the metadata")));
    } else {
        // Uses the row with the lowest version number, should there be several.
        Stmt q(s->prepare("SELECT Z_UUID FROM Z_METADATA ORDER BY Z_VERSION LIMIT 1", &e));
        if (!q) return rollbackAnd(unreadable(e));
        const int rc = sqlite3_step(q.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rollbackAnd(unreadable(s->sqlError("Cannot read the metadata")));
        const bool text = rc == SQLITE_ROW && sqlite3_column_type(q.get(), 0) == SQLITE_TEXT;
        const unsigned char* uuid = text ? sqlite3_column_text(q.get(), 0) : nullptr;
        // An empty text is refused as well as an absent one. The UUID is what tells this store's
        // identifiers from another's, so every later key lookup depends on it.
        if (!uuid || !*uuid)
            return rollbackAnd(incompatible("its metadata has no UUID"));
        s->uuid = reinterpret_cast<const char*>(uuid);
    }

    // Entity numbers: kept from the file, new entities numbered after the existing ones.
    std::map<std::string, int> known;
    // The highest number in the file, including numbers of entities the model does not know. New
    // entities count on from there, so a number already used in some row's Z_ENT is not given a
    // second meaning: with 1, 2 and 7 in the file, the next is 8.
    int maxId = 0;
    {
        Stmt q(s->prepare("SELECT Z_ENT, Z_NAME FROM Z_PRIMARYKEY", &e));
        if (!q) return rollbackAnd(unreadable(e));
        std::set<int> numbers;
        int rc;
        while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
            // Every entity has one positive number and a name, each used once.
            // (Types first: reading a value as text converts it.)
            const bool typed = sqlite3_column_type(q.get(), 0) == SQLITE_INTEGER && sqlite3_column_type(q.get(), 1) == SQLITE_TEXT;
            const std::int64_t id = sqlite3_column_int64(q.get(), 0);
            const unsigned char* name = sqlite3_column_text(q.get(), 1);
            // The upper limit of half of INT_MAX leaves room to number new entities without
            // overflow, and the cast to int below keeps the value.
            if (!typed || id <= 0 || id >= INT_MAX / 2 || !name)
                return rollbackAnd(incompatible("its entity table has a row without a valid number or name"));
            if (!known.emplace(reinterpret_cast<const char*>(name), static_cast<int>(id)).second ||
                !numbers.insert(static_cast<int>(id)).second)
                return rollbackAnd(incompatible("its entity table lists an entity or a number twice"));
            maxId = std::max(maxId, static_cast<int>(id));
        }
        if (rc != SQLITE_DONE) return rollbackAnd(unreadable(s->sqlError("Cannot read the entity table")));
    }
    // Matches entities by name, so one that is renamed in the model is numbered as a new one, and
    // the number under the old name stays unused in the file.
    for (auto& entity : model_->entities()) {
        auto it = known.find(entity->name());
        int id;
        if (it != known.end()) {
            id = it->second;
        } else {
            if (options.readOnly) return rollbackAnd(incompatible("it has no entity " + entity->name()));
            id = ++maxId;
            // Looks up the number given earlier in this same loop. The model must therefore list a
            // superentity before its sub-entities; otherwise at() throws. An entity without a
            // superentity records 0, which is not a valid entity number.
            int superId = entity->superentity() ? s->entities.at(entity->superentity()).id : 0;
            Stmt ins(s->prepare("INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (?, ?, ?, 0)", &e));
            if (!ins) return rollbackAnd(fail(e));
            sqlite3_bind_int(ins.get(), 1, id);
            sqlite3_bind_text(ins.get(), 2, entity->name().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins.get(), 3, superId);
            if (sqlite3_step(ins.get()) != SQLITE_DONE) return rollbackAnd(fail(s->sqlError("Cannot number an entity")));
        }
        s->entities[entity.get()].id = id;
        s->entityById[id] = entity.get();
    }

    // Tables and columns: created or added when missing (writable), required (read-only).
    for (auto& entity : model_->entities()) {
        // A sub-entity has no table of its own; its columns are gathered when its root's turn
        // comes.
        if (entity->superentity()) continue;
        auto family = std::make_unique<Store::Family>();
        family->root = entity.get();
        family->table = entity->tableName();
        struct Col {
            std::string name;
            std::string type;
            AttributeValue defaultValue;
            std::vector<int> entityIds;  // entities that have the column
            bool indexed;
        };
        // Lists each column once, at the entity that declares it; inherited properties show up
        // again in sub-entities and are passed over by the declaringEntity test. `ids` covers the
        // declaring entity and those below it, which are the rows a new column's default applies
        // to.
        std::vector<Col> cols;
        for (const EntityDescription* member : entity->selfAndDescendants()) {
            std::vector<int> ids;
            for (auto* d : member->selfAndDescendants()) ids.push_back(s->entities.at(d).id);
            for (auto* a : member->attributes())
                if (a->declaringEntity == member)
                    cols.push_back({EntityDescription::columnName(a->name), columnType(a->type), a->options.defaultValue, ids,
                                    a->options.indexed});
            // To-one columns are always indexed, whatever the model says, because toManyIDs finds
            // the members of a relation by searching this column for the owner's key.
            for (auto* r : member->toOneRelationships())
                if (r->declaringEntity == member)
                    cols.push_back({EntityDescription::columnName(r->name), "INTEGER", {}, ids, true});
        }
        std::set<std::string> existing;
        if (!tableColumns(family->table, existing)) return rollbackAnd(unreadable(e));
        for (const char* bookkeeping : {"Z_PK", "Z_ENT", "Z_OPT"})
            if (!existing.empty() && !existing.count(bookkeeping))
                return rollbackAnd(incompatible("table " + family->table + " has no column " + bookkeeping));
        if (existing.empty()) {
            if (options.readOnly) return rollbackAnd(incompatible("it has no table " + family->table));
            std::string sql = "CREATE TABLE " + sqlName(family->table) + " (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, Z_OPT INTEGER";
            for (auto& c : cols) sql += ", " + sqlName(c.name) + " " + c.type;
            if (!s->exec(sql + ")", &e)) return rollbackAnd(fail(e));
            // The new table already has these columns, so they are noted as existing and the loop
            // below does not try to add them again.
            for (auto& c : cols) existing.insert(c.name);
            // Defaults are applied by the contexts to new objects; a new table has no rows yet.
        }
        for (auto& c : cols) {
            if (existing.count(c.name)) continue;
            if (options.readOnly) return rollbackAnd(incompatible("table " + family->table + " has no column " + c.name));
            if (!s->exec("ALTER TABLE " + sqlName(family->table) + " ADD COLUMN " + sqlName(c.name) + " " + c.type, &e))
                return rollbackAnd(fail(e));
            // A column added by ALTER TABLE is null in the rows already there. Without this step
            // old objects would show null where the model promises a default. Rows of entities in
            // the same table that lack the attribute are left untouched by the Z_ENT condition.
            if (!c.defaultValue.isNull()) {
                // Existing rows of the entities that have the attribute take its default.
                std::string sql = "UPDATE " + sqlName(family->table) + " SET " + sqlName(c.name) + " = ? WHERE Z_ENT IN (";
                for (std::size_t i = 0; i < c.entityIds.size(); ++i) sql += i ? ",?" : "?";
                Stmt up(s->prepare(sql + ")", &e));
                if (!up) return rollbackAnd(fail(e));
                // Parameter 1 is the default value; the entity numbers follow from parameter 2,
                // which is why their index is i + 2.
                Store::bind(up.get(), 1, c.defaultValue);
                for (std::size_t i = 0; i < c.entityIds.size(); ++i) sqlite3_bind_int(up.get(), static_cast<int>(i + 2), c.entityIds[i]);
                if (sqlite3_step(up.get()) != SQLITE_DONE) return rollbackAnd(fail(s->sqlError("Cannot fill a new column")));
            }
        }
        // Runs for tables that were already there too, so an attribute that is marked as indexed
        // later gets its index at the next writable opening. IF NOT EXISTS makes the repeat cost
        // nothing.
        if (!options.readOnly) {
            for (auto& c : cols)
                if (c.indexed &&
                    !s->exec("CREATE INDEX IF NOT EXISTS " + sqlName(family->table + "_" + c.name) + " ON " +
                                 sqlName(family->table) + " (" + sqlName(c.name) + ")",
                             &e))
                    return rollbackAnd(fail(e));
        }
        // Columns are named one by one in the model's order and not taken with "*". Positions
        // therefore do not depend on the order in the file, where columns added later stand at the
        // end, and columns unknown to the model are not read.
        family->selectList = "t0.Z_PK, t0.Z_ENT, t0.Z_OPT";
        std::map<std::string, int> index;
        for (auto& c : cols) {
            index[c.name] = static_cast<int>(family->columns.size());
            family->columns.push_back(c.name);
            family->selectList += ", t0." + sqlName(c.name);
        }
        // Each member gets its positions for inherited and own properties alike, looked up by
        // column name. After this loop commit and readRow work with numbers only.
        for (const EntityDescription* member : entity->selfAndDescendants()) {
            Store::EntityInfo& info = s->entities.at(member);
            info.family = family.get();
            for (auto* a : member->attributes()) info.attributeColumns.push_back(index.at(EntityDescription::columnName(a->name)));
            for (auto* r : member->toOneRelationships()) info.toOneColumns.push_back(index.at(EntityDescription::columnName(r->name)));
        }
        s->families.push_back(std::move(family));
    }
    if (!rollbackAnd(true)) return false;
    store_ = std::move(s);
    // Captures the coordinator, which owns the store and so outlives the callback. The handler is
    // looked up at each call and may be unset.
    store_->onDamage = [this](const Error& damage) {
        if (damageHandler_) damageHandler_(damage);
    };
    return true;
}

std::optional<ManagedObjectID> PersistentStoreCoordinator::managedObjectIDForURIRepresentation(const std::string& uri) {
    std::lock_guard lock(mutex_);
    // What follows the scheme has three parts: "ABC/Note/p42" gives the UUID "ABC", the entity
    // "Note" and key 42. Anything that deviates, a UUID of another store included, gives no
    // identifier and no error.
    if (!store_ || uri.rfind(kScheme, 0) != 0) return std::nullopt;
    std::string rest = uri.substr(std::string(kScheme).size());
    std::size_t slash1 = rest.find('/');
    if (slash1 == std::string::npos || rest.substr(0, slash1) != store_->uuid) return std::nullopt;
    std::size_t slash2 = rest.find('/', slash1 + 1);
    if (slash2 == std::string::npos) return std::nullopt;
    const EntityDescription* entity = model_->entityNamed(rest.substr(slash1 + 1, slash2 - slash1 - 1));
    std::string key = rest.substr(slash2 + 1);
    // A "p" and at most 18 digits. The largest such number stays below the 64-bit limit of about
    // 9.2e18, so stoll below cannot overflow and throw. The digit test that follows also rules out
    // signs, spaces and further slashes.
    if (!entity || key.size() < 2 || key.size() > 19 || key[0] != 'p') return std::nullopt;
    for (std::size_t i = 1; i < key.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return std::nullopt;
    std::int64_t pk = std::stoll(key.substr(1));
    if (pk <= 0) return std::nullopt;
    // The row is not looked up: a well-formed address of a deleted object still gives an
    // identifier, and snapshotForID then finds nothing.
    return store_->idFor(entity, pk);
}

std::optional<detail::Snapshot> PersistentStoreCoordinator::snapshotForID(const ManagedObjectID& id, Error* error) {
    std::lock_guard lock(mutex_);
    // No store, an identifier without an entity, a temporary one or one of another store all give
    // an empty result without touching `error`. Only a failed read fills it, so a caller that must
    // tell the two apart has to look at the error.
    if (!store_ || !id.entity()) return std::nullopt;
    auto pk = store_->pkOf(id);
    if (!pk || !store_->entities.count(id.entity())) return std::nullopt;
    std::optional<detail::FetchedRow> row;
    if (!store_->readByPK(*id.entity(), *pk, row, error) || !row) return std::nullopt;
    return std::move(row->snapshot);
}

bool PersistentStoreCoordinator::toManyIDs(const ManagedObjectID& owner, const RelationshipDescription& relation,
                                           std::vector<ManagedObjectID>& out, Error* error) {
    std::lock_guard lock(mutex_);
    out.clear();
    if (!store_) {
        if (error) *error = storeError(kStoreErrorNoStore, "There is no store");
        return false;
    }
    auto pk = store_->pkOf(owner);
    // An owner that is not saved in this store cannot have rows pointing at it, so the answer is
    // an empty list and success.
    if (!pk) return true;
    // The members are not stored with the owner. They are the rows of the destination's table
    // whose to-one column for the inverse relation holds the owner's key, so a relation read here
    // must have an inverse.
    const EntityDescription& dest = *relation.destination;
    const Store::Family& f = *store_->entities.at(&dest).family;
    std::string sql = "SELECT Z_PK, Z_ENT FROM " + sqlName(f.table) + " WHERE " +
                      sqlName(EntityDescription::columnName(relation.inverse->name)) + " = ?";
    auto ids = store_->entityIdsFor(dest, true);
    // A table with several entities is narrowed to the destination and its sub-entities. For a
    // table with just one, the list is emptied so that the binding loop below does not address
    // parameters the SQL does not have.
    if (f.root->subentities().size()) {
        sql += " AND Z_ENT IN (";
        for (std::size_t i = 0; i < ids.size(); ++i) sql += i ? ",?" : "?";
        sql += ")";
    } else {
        ids.clear();
    }
    Stmt s(store_->prepare(sql + " ORDER BY Z_PK", error));
    if (!s) return false;
    sqlite3_bind_int64(s.get(), 1, *pk);
    for (std::size_t i = 0; i < ids.size(); ++i) sqlite3_bind_int(s.get(), static_cast<int>(i + 2), ids[i]);
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        // Members of an entity the relation cannot hold (a malformed row) are left out.
        const EntityDescription* member = store_->entityOfColumn(s.get(), 1);
        if (member && member->isKindOfEntity(dest)) out.push_back(store_->idFor(member, sqlite3_column_int64(s.get(), 0)));
    }
    if (rc != SQLITE_DONE) {
        if (error) *error = store_->sqlError("Cannot read a relation");
        return false;
    }
    return true;
}

// Compiles the request, runs it and turns the rows into snapshots, all under the lock, so the
// result shows one state of the store. An unknown entity name is a programming error and throws,
// while a predicate that is too deep is reported through `error`.
bool PersistentStoreCoordinator::fetchRows(const FetchRequest& request, std::vector<detail::FetchedRow>& out, Error* error) {
    std::lock_guard lock(mutex_);
    out.clear();
    if (!store_) {
        if (error) *error = storeError(kStoreErrorNoStore, "There is no store");
        return false;
    }
    const EntityDescription* entity = model_->entityNamed(request.entityName());
    if (!entity) throw std::logic_error("Fetch of unknown entity '" + request.entityName() + "'");
    if (!detail::checkPredicateDepth(request, error)) return false;
    QueryBuilder q(*store_, *entity);
    // where and orderBy run before from() is called, as they collect the joins that from() writes.
    // Put into one expression with from(), their order of evaluation would no longer be plain to
    // see.
    std::string where = q.where(request);
    std::string order = q.orderBy(request);
    std::string sql = "SELECT " + store_->entities.at(entity).family->selectList + q.from() + where + order;
    // SQLite takes an offset only together with a limit, and a negative limit means none. A
    // request without a limit and with offset 20 becomes LIMIT -1 OFFSET 20. Both values are
    // appended last because their question marks stand at the end of the SQL.
    if (request.fetchLimit() || request.fetchOffset()) {
        sql += " LIMIT ? OFFSET ?";
        q.bindings.emplace_back(request.fetchLimit() ? static_cast<long long>(request.fetchLimit()) : -1LL);
        q.bindings.emplace_back(static_cast<long long>(request.fetchOffset()));
    }
    Stmt s(store_->prepare(sql, error));
    if (!s) return false;
    q.bindAll(s.get());
    int rc;
    const Store::Family& family = *store_->entities.at(entity).family;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        if (auto row = store_->readRow(s.get(), family)) out.push_back(std::move(*row));
    if (rc != SQLITE_DONE) {
        if (error) *error = store_->sqlError("Fetch failed");
        // Rows read before the failure are dropped, so a caller does not take part of a result for
        // all of it.
        out.clear();
        return false;
    }
    return true;
}

bool PersistentStoreCoordinator::countRows(const FetchRequest& request, std::size_t& out, Error* error) {
    std::lock_guard lock(mutex_);
    out = 0;
    if (!store_) {
        if (error) *error = storeError(kStoreErrorNoStore, "There is no store");
        return false;
    }
    const EntityDescription* entity = model_->entityNamed(request.entityName());
    if (!entity) throw std::logic_error("Count of unknown entity '" + request.entityName() + "'");
    if (!detail::checkPredicateDepth(request, error)) return false;
    QueryBuilder q(*store_, *entity);
    std::string where = q.where(request);
    // Counts over a subquery so that limit and offset apply to the rows and not to the single row
    // a count returns. With 50 matching rows, limit 20 and offset 40 the answer is 10, the number
    // of rows the fetch would select. The order makes no difference to a count and is left out.
    std::string sql = "SELECT COUNT(*) FROM (SELECT t0.Z_PK" + q.from() + where + " LIMIT ? OFFSET ?)";
    q.bindings.emplace_back(request.fetchLimit() ? static_cast<long long>(request.fetchLimit()) : -1LL);
    q.bindings.emplace_back(static_cast<long long>(request.fetchOffset()));
    Stmt s(store_->prepare(sql, error));
    if (!s) return false;
    q.bindAll(s.get());
    if (sqlite3_step(s.get()) != SQLITE_ROW) {
        if (error) *error = store_->sqlError("Count failed");
        return false;
    }
    out = static_cast<std::size_t>(sqlite3_column_int64(s.get(), 0));
    return true;
}

namespace {

// Lets a caller's own SQL run on the open connection, inside a transaction that somebody else
// began. It neither commits nor rolls back; performTransaction and commit do that. It refers to
// the coordinator and the store without owning them, so it must not be kept after the callback
// returns.
class SQLiteStoreTransaction final : public StoreTransaction {
public:
    SQLiteStoreTransaction(PersistentStoreCoordinator& owner, std::function<Stmt(const std::string&, Error*)> prepare,
                           std::function<Error(const std::string&)> sqlError)
        : owner_(owner), prepare_(std::move(prepare)), sqlError_(std::move(sqlError)) {}
    // Statements on the open store `st` (both save paths: performTransaction and a save's hook).
    SQLiteStoreTransaction(PersistentStoreCoordinator& owner, PersistentStoreCoordinator::Store& st)
        : SQLiteStoreTransaction(
              owner, [&st](const std::string& sql, Error* err) { return st.prepare(sql, err); },
              [&st](const std::string& what) { return st.sqlError(what); }) {}

    // Binds the values to parameters 1, 2 and so on, and runs the statement to its end. Result
    // rows are appended to `rows`, which is not cleared first; with a null `rows` they are stepped
    // over and dropped. Statements come from the store's cache, so SQL with question marks is
    // prepared once, while SQL with values written into it fills the cache with texts used once.
    bool execute(const std::string& sql, const std::vector<AttributeValue>& bindings, std::vector<Row>* rows,
                 Error* error) override {
        const Stmt held = prepare_(sql, error);
        sqlite3_stmt* raw = held.get();
        if (!raw) return false;
        sqlite3_reset(raw);
        sqlite3_clear_bindings(raw);
        for (std::size_t k = 0; k < bindings.size(); ++k)
            bindAttributeValue(raw, static_cast<int>(k + 1), bindings[k], UuidBinding::Text, false);
        int rc;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            if (!rows) continue;
            Row row;
            const int n = sqlite3_column_count(raw);
            for (int c = 0; c < n; ++c) row.push_back(readValue(raw, c));
            rows->push_back(std::move(row));
        }
        // The run ends here, before the error is looked at: a finished or failed statement does
        // not keep a read open while the transaction goes on.
        sqlite3_reset(raw);
        if (rc != SQLITE_DONE) {
            if (error) *error = sqlError_("Statement failed");
            return false;
        }
        return true;
    }

    std::optional<detail::Snapshot> snapshot(const ManagedObjectID& id, Error* error) override {
        return owner_.snapshotForID(id, error);
    }

private:
    // Goes by the stored kind, as free SQL has no model type to go by. A Boolean comes back as the
    // integer 0 or 1, a UUID column as 16 bytes of data, and a date as a real number, or as an
    // integer when it was a whole number of seconds.
    static AttributeValue readValue(sqlite3_stmt* s, int col) {
        switch (sqlite3_column_type(s, col)) {
            case SQLITE_INTEGER: return AttributeValue(static_cast<long long>(sqlite3_column_int64(s, col)));
            case SQLITE_FLOAT: return AttributeValue(sqlite3_column_double(s, col));
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(s, col);
                return AttributeValue(std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, col))));
            }
            case SQLITE_BLOB: {
                const auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, col));
                return AttributeValue(Data(b, b + sqlite3_column_bytes(s, col)));
            }
            default: return {};
        }
    }

    PersistentStoreCoordinator& owner_;
    std::function<Stmt(const std::string&, Error*)> prepare_;
    std::function<Error(const std::string&)> sqlError_;
};

}  // namespace

// The hook takes part in each later save: commit calls it after its own writes and before COMMIT,
// with the lock held, and its refusal undoes the save. An empty hook switches this off, along with
// the collecting of earlier snapshots.
void PersistentStoreCoordinator::setSaveHook(SaveHook hook) {
    std::lock_guard lock(mutex_);
    saveHook_ = std::move(hook);
}

// Runs `body` between BEGIN and COMMIT under the lock. A true result commits, a false one rolls
// back and passes on the error that `body` filled in. The row version checks of commit play no
// part here: what `body` writes is taken as it is.
bool PersistentStoreCoordinator::performTransaction(const std::function<bool(StoreTransaction&, Error*)>& body,
                                                    Error* error) {
    std::lock_guard lock(mutex_);
    auto fail = [&](Error e) {
        if (error) *error = std::move(e);
        return false;
    };
    if (!store_) return fail(storeError(kStoreErrorNoStore, "There is no store"));
    if (store_->readOnly)
        return fail(storeError(kStoreErrorNoPermission, "The store \"" + store_->path + "\" is read-only"));
    if (store_->damaged) return fail(storeError(kStoreErrorCorruptFile, "The store \"" + store_->path + "\" is damaged"));
    Store& st = *store_;
    Error e;
    if (!st.exec("BEGIN IMMEDIATE", &e)) return fail(e);
    SQLiteStoreTransaction tx(*this, st);
    Error why;
    if (!body(tx, &why)) {
        st.exec("ROLLBACK", nullptr);
        return fail(why);
    }
    // COMMIT itself can fail, for instance on a full disk, and may leave the transaction open. The
    // ROLLBACK then clears the way for the next BEGIN; its own result does not matter, since
    // SQLite may already have rolled back.
    if (!st.exec("COMMIT", &e)) {
        st.exec("ROLLBACK", nullptr);
        return fail(e);
    }
    return true;
}

// Each step takes the lock anew, so fetches and saves of other threads can come in between instead
// of waiting for the whole compaction.
bool PersistentStoreCoordinator::compact(Error* error) {
    bool done = false;
    while (!done)
        if (!compactStep(kCompactStepPages, done, error)) return false;
    return true;
}

// One step of the work: true with `done` false asks for another call, true with `done` true means
// there is nothing left. It must not run inside a transaction, where SQLite refuses VACUUM.
bool PersistentStoreCoordinator::compactStep(std::size_t pages, bool& done, Error* error) {
    std::lock_guard lock(mutex_);
    done = false;
    auto fail = [&](Error e) {
        if (error) *error = std::move(e);
        return false;
    };
    if (!store_) return fail(storeError(kStoreErrorNoStore, "There is no store"));
    if (store_->readOnly) return fail(storeError(kStoreErrorNoPermission, "The store \"" + store_->path + "\" is read-only"));
    if (store_->damaged) return fail(storeError(kStoreErrorCorruptFile, "The store \"" + store_->path + "\" is damaged"));
    const auto number = [&](const char* sql) -> std::optional<std::int64_t> {
        Stmt st(store_->prepare(sql, nullptr));
        if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
        return sqlite3_column_int64(st.get(), 0);
    };
    Error e;
    // 2 is SQLite's number for the incremental mode. A value that could not be read also differs
    // from 2 and leads to the rebuild. Setting the mode has no effect on a database with tables
    // until VACUUM rewrites it, hence the pair of statements in this order.
    if (number("PRAGMA auto_vacuum") != 2) {
        // A file made before it kept the pages' places: rebuilt whole once, and kept so from then on.
        if (!store_->exec("PRAGMA auto_vacuum=INCREMENTAL", &e) || !store_->exec("VACUUM", &e)) return fail(e);
    } else {
        // At least one page is asked for, because SQLite takes a count of 0 as "all free pages",
        // the long run these steps are meant to avoid.
        if (!store_->exec("PRAGMA incremental_vacuum(" + std::to_string(std::max<std::size_t>(pages, 1)) + ")", &e)) return fail(e);
        // Free pages are left, so the caller comes again. A count that cannot be read is taken as
        // 0, which ends the work and keeps compact from looping on it.
        if (number("PRAGMA freelist_count").value_or(0) > 0) return true;
    }
    // No free page left: the log goes back into the file, which is cut to its pages, and is emptied.
    store_->exec("PRAGMA wal_checkpoint(TRUNCATE)", nullptr);
    done = true;
    return true;
}

// Works in this order: give keys to the new objects, write each change after checking its version,
// store the key counters, call the hook, commit, and only then make the identifiers permanent.
// Until COMMIT succeeds, a failure rolls the database back and leaves the identifiers as they
// were; `result` is meaningful only when true is returned.
bool PersistentStoreCoordinator::commit(const std::vector<detail::ObjectChange>& changes, MergePolicy policy,
                                        detail::CommitResult& result, Error* error) {
    using Kind = detail::ObjectChange::Kind;
    std::lock_guard lock(mutex_);
    auto fail = [&](Error e) {
        if (error) *error = std::move(e);
        return false;
    };
    if (!store_) return fail(storeError(kStoreErrorNoStore, "There is no store to save into"));
    if (store_->readOnly)
        return fail(storeError(kStoreErrorNoPermission, "The store \"" + store_->path + "\" is read-only"));
    if (store_->damaged) {
        Error damaged = storeError(kStoreErrorCorruptFile, "The store \"" + store_->path + "\" is damaged; nothing is saved");
        store_->noteDamage(damaged);
        return fail(damaged);
    }
    Store& st = *store_;
    Error e;
    // IMMEDIATE takes the write lock at once. The versions read below therefore cannot be changed
    // by another connection between the check and the write, and the save does not fail half-way
    // for want of the lock.
    if (!st.exec("BEGIN IMMEDIATE", &e)) return fail(e);
    // The error is passed by value and so complete before ROLLBACK runs on the same connection.
    // After BEGIN, error exits go through here; a plain return would leave the transaction open
    // for the next caller.
    auto abort = [&](Error why) {
        st.exec("ROLLBACK", nullptr);
        return fail(std::move(why));
    };

    // Primary keys for the new objects, from each table's counter.
    std::map<const EntityDescription*, std::int64_t> maxPk;
    // Keys are given to all new objects before the first row is written, so two of them may point
    // at each other, and a change may refer to an object inserted later in the list.
    std::unordered_map<const detail::ObjectIDImpl*, std::int64_t> newPk;
    for (const auto& c : changes) {
        if (c.kind != Kind::Insert) continue;
        const EntityDescription* root = &c.entity->rootEntity();
        if (!maxPk.count(root)) {
            Stmt q(st.prepare("SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT = ?", &e));
            if (!q) return abort(e);
            sqlite3_bind_int(q.get(), 1, st.entities.at(root).id);
            const int rc = sqlite3_step(q.get());
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) return abort(st.sqlError("Cannot read primary keys"));
            // The counter is read once per root and then counted up in memory. With 41 stored, two
            // inserts in that family get 42 and 43, and 43 is written back near the end. Without a
            // counter row, counting starts from 0.
            maxPk[root] = rc == SQLITE_ROW ? sqlite3_column_int64(q.get(), 0) : 0;
            // Rejects a negative counter, which would give keys that identifiers do not accept,
            // and one so large that counting up could overflow.
            if (maxPk[root] < 0 || maxPk[root] > INT64_MAX / 2) return abort(storeError(kStoreErrorIncompatibleStore, "The store's primary keys are malformed"));
        }
        newPk[c.id.identity()] = ++maxPk[root];
    }
    // Turns a relation's target into a foreign key. No target gives null, a saved object its key,
    // and an object inserted by this same save the key it was just given. Anything else, such as
    // an unsaved object that is not part of the changes, gives false, and the save ends with a
    // dangling reference error.
    auto pkFor = [&](const ManagedObjectID& id, AttributeValue& out) -> bool {
        if (!id) {
            out = {};
            return true;
        }
        if (auto pk = st.pkOf(id)) {
            out = AttributeValue(static_cast<long long>(*pk));
            return true;
        }
        auto it = newPk.find(id.identity());
        if (it == newPk.end()) return false;
        out = AttributeValue(static_cast<long long>(it->second));
        return true;
    };
    auto dangling = [&](const detail::ObjectChange& c) {
        return storeError(kStoreErrorDanglingReference,
                          "A relation of " + c.entity->name() + " points at an object that is not saved");
    };

    // Both lists run parallel to `changes`. A version stays 0 for a deleted object and for one
    // that was already gone from the store.
    result.versions.assign(changes.size(), 0);
    result.sourceWon.assign(changes.size(), false);
    // Filled only when there is a hook to read it. An entry stays empty for an insert and for a
    // row that no longer exists.
    std::vector<std::optional<detail::Snapshot>> before(saveHook_ ? changes.size() : 0);
    std::size_t rows = 0;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& c = changes[i];
        const Store::EntityInfo& info = st.entities.at(c.entity);
        const std::string table = sqlName(info.family->table);
        if (c.kind == Kind::Insert) {
            // Columns, marks and values grow side by side, so parameter k + 1 belongs to the k-th
            // value. The version is written into the SQL as 1 and has to agree with the version
            // reported below.
            std::string cols = "Z_PK, Z_ENT, Z_OPT", marks = "?, ?, 1";
            std::vector<AttributeValue> values{AttributeValue(static_cast<long long>(newPk.at(c.id.identity()))),
                                               AttributeValue(info.id)};
            for (std::size_t k = 0; k < c.attributes.size(); ++k) {
                cols += ", " + sqlName(info.family->columns[static_cast<std::size_t>(info.attributeColumns[c.attributes[k]])]);
                marks += ", ?";
                values.push_back(c.values[k]);
            }
            for (std::size_t k = 0; k < c.toOnes.size(); ++k) {
                AttributeValue fk;
                if (!pkFor(c.targets[k], fk)) return abort(dangling(c));
                cols += ", " + sqlName(info.family->columns[static_cast<std::size_t>(info.toOneColumns[c.toOnes[k]])]);
                marks += ", ?";
                values.push_back(fk);
            }
            Stmt s(st.prepare("INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")", &e));
            if (!s) return abort(e);
            // The bytes are bound without a copy. This holds because `values` is declared before
            // the statement and is destroyed after it.
            for (std::size_t k = 0; k < values.size(); ++k) Store::bind(s.get(), static_cast<int>(k + 1), values[k], true);
            if (sqlite3_step(s.get()) != SQLITE_DONE) return abort(st.sqlError("Cannot insert a " + c.entity->name()));
            result.versions[i] = 1;
        } else {
            // An identifier without a key in this store leaves `current` empty and is treated like
            // a row that is gone.
            auto pk = st.pkOf(c.id);
            std::optional<detail::FetchedRow> current;
            if (pk && !st.readByPK(*c.entity, *pk, current, &e)) return abort(e);
            if (!current) {
                // Gone from the store: deleting it again is fine; changing it is a conflict.
                if (c.kind == Kind::Update && policy == MergePolicy::Error)
                    return abort(storeError(kStoreErrorMergeConflict,
                                            "Could not merge changes: a " + c.entity->name() + " was deleted from the store"));
                // The store's side won only if there was something to keep: an update of a
                // vanished row is dropped and marked, a deletion has reached its goal already.
                // Either way the row handler is not called.
                result.sourceWon[i] = c.kind == Kind::Update;
                continue;
            }
            if (saveHook_) before[i] = current->snapshot;
            // The row's version rises with each update, so a difference means that someone saved
            // in between: a change based on version 3 meets version 4. Under the Error policy this
            // ends the save, before it is even known whether the same properties were touched.
            const bool conflict = current->snapshot.version != c.baseVersion;
            if (conflict && policy == MergePolicy::Error)
                return abort(storeError(kStoreErrorMergeConflict,
                                        "Could not merge changes: a " + c.entity->name() + " changed since it was read"));
            if (c.kind == Kind::Delete) {
                // Under both merge policies a deletion goes ahead even when the row has changed
                // since it was read; sourceWon stays false for it.
                Stmt s(st.prepare("DELETE FROM " + table + " WHERE Z_PK = ?", &e));
                if (!s) return abort(e);
                sqlite3_bind_int64(s.get(), 1, *pk);
                if (sqlite3_step(s.get()) != SQLITE_DONE) return abort(st.sqlError("Cannot delete a " + c.entity->name()));
            } else {
                // Per-property comparison is needed only when the versions differ and the store is
                // to win. Otherwise all changed properties are written.
                const bool storeWins = conflict && policy == MergePolicy::MergeByPropertyStoreTrump;
                std::string set;
                std::vector<AttributeValue> values;
                for (std::size_t k = 0; k < c.attributes.size(); ++k) {
                    const AttributeValue& now = current->snapshot.values[c.attributes[k]];
                    // A property counts as changed in the store when its value or its kind differs
                    // from the original the change started from. With original "a" and new value
                    // "c", a store that holds "b" keeps "b" and the change is marked; a store that
                    // still holds "a" takes "c".
                    if (storeWins && !(now == c.originals[k] && now.kind() == c.originals[k].kind())) {
                        result.sourceWon[i] = true;
                        continue;
                    }
                    set += sqlName(info.family->columns[static_cast<std::size_t>(info.attributeColumns[c.attributes[k]])]) + " = ?, ";
                    values.push_back(c.values[k]);
                }
                for (std::size_t k = 0; k < c.toOnes.size(); ++k) {
                    const ManagedObjectID& now = current->snapshot.toOne[c.toOnes[k]];
                    // This `before` is the target the change started from and hides the list of
                    // snapshots of the same name. Two empty targets count as unchanged, and an
                    // empty one against a set one as changed.
                    const ManagedObjectID& before = c.originalTargets[k];
                    if (storeWins && !((!now && !before) || (now && before && now == before))) {
                        result.sourceWon[i] = true;
                        continue;
                    }
                    AttributeValue fk;
                    if (!pkFor(c.targets[k], fk)) return abort(dangling(c));
                    set += sqlName(info.family->columns[static_cast<std::size_t>(info.toOneColumns[c.toOnes[k]])]) + " = ?, ";
                    values.push_back(fk);
                }
                // Each entry in `set` ends with a comma, which Z_OPT completes. When the store
                // kept all the properties, `set` is empty and the statement still is valid SQL
                // that only raises the version. The version and key therefore take the two
                // parameters after the values.
                Stmt s(st.prepare("UPDATE " + table + " SET " + set + "Z_OPT = ? WHERE Z_PK = ?", &e));
                if (!s) return abort(e);
                for (std::size_t k = 0; k < values.size(); ++k) Store::bind(s.get(), static_cast<int>(k + 1), values[k], true);
                // Counts on from the version in the store and not from the one the change was
                // based on. After a merge of base 3 with stored 4 the row gets 5, so contexts that
                // hold 3 or 4 both notice the change.
                std::int64_t version = static_cast<std::int64_t>(current->snapshot.version) + 1;
                sqlite3_bind_int64(s.get(), static_cast<int>(values.size() + 1), version);
                sqlite3_bind_int64(s.get(), static_cast<int>(values.size() + 2), *pk);
                if (sqlite3_step(s.get()) != SQLITE_DONE) return abort(st.sqlError("Cannot update a " + c.entity->name()));
                result.versions[i] = static_cast<std::uint64_t>(version);
            }
        }
        if (rowWriteHandler_) rowWriteHandler_(++rows);
    }
    // Written in the same transaction as the rows, so keys and counter cannot come apart: after a
    // rollback the same numbers are given out again, and after a commit they are not reused, even
    // if the objects are deleted later.
    for (auto& [root, max] : maxPk) {
        Stmt s(st.prepare("UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENT = ?", &e));
        if (!s) return abort(e);
        sqlite3_bind_int64(s.get(), 1, max);
        sqlite3_bind_int(s.get(), 2, st.entities.at(root).id);
        if (sqlite3_step(s.get()) != SQLITE_DONE) return abort(st.sqlError("Cannot record primary keys"));
    }
    // Runs last, so the hook's statements see the rows and counters as they will be saved. New
    // objects still carry their temporary identifiers at this point, since those change only after
    // COMMIT.
    if (saveHook_) {
        SQLiteStoreTransaction tx(*this, st);
        Error why;
        if (!saveHook_(tx, changes, before, &why)) return abort(why);
    }
    if (!st.exec("COMMIT", &e)) return abort(e);

    // Saved: the new objects' identifiers become permanent, in every context that holds them.
    for (const auto& c : changes) {
        if (c.kind != Kind::Insert) continue;
        // The identifier's shared state is changed in place, which is how other holders see the
        // new key. The UUID is set before the key, and the key is stored with release order, so a
        // reader that acquires the key finds the matching UUID.
        auto& impl = *c.id.impl();
        impl.storeUUID = st.uuid;
        std::int64_t pk = newPk.at(c.id.identity());
        impl.primaryKey.store(pk, std::memory_order_release);
        // Enters the identifier under its new key, so that a later fetch of the row gets this same
        // object from idFor and not a second identity for it.
        st.ids[Store::IDKey{&c.entity->rootEntity(), pk}] = c.id.impl();
    }
    return true;
}

}  // namespace platform
