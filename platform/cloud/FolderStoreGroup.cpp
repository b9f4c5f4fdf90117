#include "platform/cloud/FolderStoreGroup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/cloud/FolderWatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Utf8.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string sha256Hex(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

namespace {

constexpr std::uintmax_t kMaxSetSize = 512u << 20;
constexpr std::uintmax_t kMaxBlobSize = 256u << 20;

Error groupEngineError(long code, const std::string& text) { return Error{kSyncEngineErrorDomain, code, text}; }

// JSON text that never throws: a string that is not UTF-8 (from an older store, or from a reader
// that let it through) is written with U+FFFD in place of the bad bytes.
std::string dumpText(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

void postActivity(const char* name, SyncActivity activity, std::optional<double> progress = std::nullopt) {
    PlistDict info{{"activity", PlistValue(static_cast<long>(activity))}};
    if (progress) info["progress"] = PlistValue(*progress);
    NotificationCenter::defaultCenter().postNotificationName(name, nullptr, info);
}

}  // namespace

// (clock, peer): the later stamp wins a property. Not file-local: the group's import bookkeeping,
// which the header names, keeps them.
struct Stamp {
    std::int64_t clock = 0;
    std::string peer;
    bool operator<(const Stamp& o) const { return clock != o.clock ? clock < o.clock : peer < o.peer; }
    json toJson() const { return json::array({clock, peer}); }
    static std::optional<Stamp> fromJson(const json& j) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_string()) return std::nullopt;
        return Stamp{j[0].get<std::int64_t>(), j[1].get<std::string>()};
    }
};
using Stamps = std::map<std::string, Stamp>;

namespace {

json stampsToJson(const Stamps& s) {
    json out = json::object();
    for (const auto& [k, v] : s) out[k] = v.toJson();
    return out;
}
Stamps stampsFromJson(const json& j) {
    Stamps out;
    if (!j.is_object()) return out;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (auto s = Stamp::fromJson(it.value())) out[it.key()] = *s;
    return out;
}

bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

bool isHexHash(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); });
}

// Reads a regular file that is not a link, at most `limit` bytes.
template <class Bytes>
std::optional<Bytes> readPlain(const fs::path& path, std::uintmax_t limit) {
    // A FIFO or a device in the folder would block the open: never wait, check the type first.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes out(static_cast<std::size_t>(st.st_size), 0);
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != out.size()) return std::nullopt;
    return out;
}
std::optional<std::string> readPlainFile(const fs::path& path, std::uintmax_t limit) { return readPlain<std::string>(path, limit); }

// The first line of a regular file, read at most `limit` bytes deep; none when the file is no
// plain file or no line ends within the limit.
std::optional<std::string> readFirstLine(const fs::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st{};
    std::string out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        out.resize(limit);
        std::size_t done = 0;
        while (done < limit) {
            const ssize_t n = ::read(fd, out.data() + done, limit - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
            if (out.find('\n') < done) break;
        }
        out.resize(done);
    }
    ::close(fd);
    const auto newline = out.find('\n');
    if (newline == std::string::npos) return std::nullopt;
    out.resize(newline);
    return out;
}

// A set header is a few hundred bytes.
constexpr std::size_t kMaxHeaderLine = 4096;
// How far a peer's clock may run ahead of this store's: far more saves than anyone makes, far
// below the end of the clock's range, so that a save after a merge never overflows it.
constexpr std::int64_t kMaxClockLead = std::int64_t{1} << 40;
bool saneClock(std::int64_t clock, std::int64_t local) {
    return clock >= 0 && clock <= std::max<std::int64_t>(local, 0) + kMaxClockLead;
}
// A clock read from JSON: a signed number (an unsigned one beyond the signed range is none).
std::optional<std::int64_t> clockOf(const json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (j.is_number_integer()) return j.get<std::int64_t>();
    return std::nullopt;
}

// Writes under a temporary name in the same folder, then renames: readers see all or nothing.
bool writeAtomically(const fs::path& path, const std::string& bytes, const std::function<void()>& beforeRename = {}) {
    const fs::path temp = path.parent_path() / std::string(1, '.').append(path.filename().string()).append(".tmp");
    // The user's data: readable by the user only.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    const bool ok = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    std::error_code ec;
    if (!ok) {
        fs::remove(temp, ec);
        return false;
    }
    if (beforeRename) beforeRename();
    fs::rename(temp, path, ec);
    return !ec;
}

bool isLinkOrMissingDir(const fs::path& p) {
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    return ec || st.type() != fs::file_type::directory;
}

std::int64_t toInt(const AttributeValue& v) { return v.integerValue(); }
std::string toText(const AttributeValue& v) { return v.optionalString().value_or(""); }

// --- Bookkeeping tables -------------------------------------------------------------------------

bool createTables(StoreTransaction& tx, Error* e) {
    for (const char* sql : {
             "CREATE TABLE IF NOT EXISTS Z_SYNCMETA (KEY TEXT PRIMARY KEY, VALUE)",
             "CREATE TABLE IF NOT EXISTS Z_SYNCJOURNAL (SEQ INTEGER PRIMARY KEY AUTOINCREMENT, CLOCK INTEGER, BODY TEXT)",
             "CREATE TABLE IF NOT EXISTS Z_SYNCSTAMP (UID TEXT, ATTR TEXT, CLOCK INTEGER, PEER TEXT, PRIMARY KEY (UID, ATTR))",
             "CREATE TABLE IF NOT EXISTS Z_SYNCTOMB (UID TEXT PRIMARY KEY, BODY TEXT)",
             "CREATE TABLE IF NOT EXISTS Z_SYNCCURSOR (PEER TEXT PRIMARY KEY, SETNO INTEGER)",
             "CREATE TABLE IF NOT EXISTS Z_SYNCBLOB (HASH TEXT PRIMARY KEY, DATA BLOB)"})
        if (!tx.execute(sql, {}, nullptr, e)) return false;
    return true;
}

bool hasTables(StoreTransaction& tx, Error* e) {
    std::vector<StoreTransaction::Row> rows;
    if (!tx.execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'Z_SYNCMETA'", {}, &rows, e))
        return false;
    return !rows.empty() && toInt(rows[0][0]) > 0;
}

std::optional<AttributeValue> meta(StoreTransaction& tx, const std::string& key) {
    std::vector<StoreTransaction::Row> rows;
    if (!tx.execute("SELECT VALUE FROM Z_SYNCMETA WHERE KEY = ?", {AttributeValue(key)}, &rows, nullptr) || rows.empty())
        return std::nullopt;
    return rows[0][0];
}

bool setMeta(StoreTransaction& tx, const std::string& key, const AttributeValue& value, Error* e) {
    return tx.execute("INSERT OR REPLACE INTO Z_SYNCMETA (KEY, VALUE) VALUES (?, ?)", {AttributeValue(key), value}, nullptr, e);
}

Stamps loadStamps(StoreTransaction& tx, const std::string& uid) {
    Stamps out;
    std::vector<StoreTransaction::Row> rows;
    if (tx.execute("SELECT ATTR, CLOCK, PEER FROM Z_SYNCSTAMP WHERE UID = ?", {AttributeValue(uid)}, &rows, nullptr))
        for (auto& r : rows) out[toText(r[0])] = Stamp{toInt(r[1]), toText(r[2])};
    return out;
}

std::optional<json> loadTomb(StoreTransaction& tx, const std::string& uid) {
    std::vector<StoreTransaction::Row> rows;
    if (!tx.execute("SELECT BODY FROM Z_SYNCTOMB WHERE UID = ?", {AttributeValue(uid)}, &rows, nullptr) || rows.empty())
        return std::nullopt;
    auto j = json::parse(toText(rows[0][0]), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// The tomb of a deletion carried into a new membership: the earlier group's stamps mean nothing in
// the new one, and its photo bytes are not kept (the values say what the object was, so that an
// edit the deletion did not see can bring it back). Marked "away": the group's offers of that
// object, which every peer makes when it joins, do not undo it.
json carriedTomb(json tomb) {
    if (tomb.contains("v") && tomb["v"].is_object()) {
        json values = json::object();
        for (auto it = tomb["v"].begin(); it != tomb["v"].end(); ++it)
            if (!(it.value().is_object() && it.value().contains("b"))) values[it.key()] = it.value();
        tomb["v"] = std::move(values);
    }
    tomb["s"] = json::object();
    tomb["away"] = true;
    return tomb;
}

// --- Values ---------------------------------------------------------------------------------------

// An attribute's value as it travels; bytes become their hash (kept in Z_SYNCBLOB until exported).
json encodeValue(const AttributeDescription& a, const AttributeValue& v, std::map<std::string, const Data*>& blobs) {
    if (v.isNull()) return nullptr;
    switch (a.type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64: return v.integerValue();
        case AttributeType::Boolean: return v.boolValue();
        case AttributeType::Double:
        case AttributeType::Float: return v.doubleValue();
        case AttributeType::String: return toText(v);
        case AttributeType::Date: return json{{"d", v.dateValue() ? v.dateValue()->timeIntervalSinceReferenceDate() : 0.0}};
        case AttributeType::UUID: return json{{"id", v.uuidValue() ? v.uuidValue()->uuidString() : std::string()}};
        case AttributeType::Binary: {
            const Data* d = v.dataValue();
            if (!d) return nullptr;
            const std::string hash = sha256Hex(d->data(), d->size());
            blobs[hash] = d;
            return json{{"b", hash}, {"n", d->size()}};
        }
    }
    return nullptr;
}

bool storeBlobs(StoreTransaction& tx, const std::map<std::string, const Data*>& blobs, Error* e) {
    for (const auto& [hash, data] : blobs)
        if (!tx.execute("INSERT OR IGNORE INTO Z_SYNCBLOB (HASH, DATA) VALUES (?, ?)", {AttributeValue(hash), AttributeValue(*data)},
                        nullptr, e))
            return false;
    return true;
}

}  // namespace

// --- Set files ------------------------------------------------------------------------------------

struct FolderStoreGroup::PendingSet {
    std::string peer;
    std::int64_t number = 0;
    std::int64_t clock = 0;
    fs::path path;
};

// What an import's transaction writes besides the objects.
struct FolderStoreGroup::ImportBookkeeping {
    // The store's clock when the import began reading its state: any local save since then moved
    // it, and the import must be done again over what that save wrote.
    std::int64_t startClock = 0;
    bool raced = false;
    std::map<std::string, Stamps> stamps;           // uid -> its stamps now (replacing the stored ones)
    std::map<std::string, std::optional<json>> tombs;  // uid -> tomb body, or none to remove
    std::string peer;
    std::int64_t setNumber = 0;
    std::int64_t clock = 0;
    bool written = false;
    // Deletions this store journals for the peers (offers of objects it deleted while away).
    std::map<std::string, json> deletions;

    bool write(StoreTransaction& tx, Error* e) {
        if (toInt(meta(tx, "clock").value_or(AttributeValue(0))) != startClock) {
            raced = true;
            if (e) *e = groupEngineError(SyncEngineErrorBusy, "a local save came first");
            return false;
        }
        for (const auto& [uid, s] : stamps) {
            if (!tx.execute("DELETE FROM Z_SYNCSTAMP WHERE UID = ?", {AttributeValue(uid)}, nullptr, e)) return false;
            for (const auto& [attr, st] : s)
                if (!tx.execute("INSERT INTO Z_SYNCSTAMP (UID, ATTR, CLOCK, PEER) VALUES (?, ?, ?, ?)",
                                {AttributeValue(uid), AttributeValue(attr), AttributeValue(static_cast<long long>(st.clock)),
                                 AttributeValue(st.peer)},
                                nullptr, e))
                    return false;
        }
        for (const auto& [uid, body] : tombs) {
            const bool ok = body ? tx.execute("INSERT OR REPLACE INTO Z_SYNCTOMB (UID, BODY) VALUES (?, ?)",
                                              {AttributeValue(uid), AttributeValue(dumpText(*body))}, nullptr, e)
                                 : tx.execute("DELETE FROM Z_SYNCTOMB WHERE UID = ?", {AttributeValue(uid)}, nullptr, e);
            if (!ok) return false;
        }
        if (!tx.execute("INSERT OR REPLACE INTO Z_SYNCCURSOR (PEER, SETNO) VALUES (?, ?)",
                        {AttributeValue(peer), AttributeValue(static_cast<long long>(setNumber))}, nullptr, e))
            return false;
        std::int64_t now = std::max(startClock, clock);
        if (!deletions.empty()) {
            // Clocked after the set: the deletion comes after the offers it saw.
            ++now;
            json records = json::array();
            for (auto& [uid, record] : deletions) {
                record["c"] = now;
                records.push_back(record);
            }
            if (!tx.execute("INSERT INTO Z_SYNCJOURNAL (CLOCK, BODY) VALUES (?, ?)",
                            {AttributeValue(static_cast<long long>(now)), AttributeValue(dumpText(records))}, nullptr, e))
                return false;
        }
        if (!setMeta(tx, "clock", AttributeValue(static_cast<long long>(now)), e)) return false;
        written = true;
        return true;
    }
};

namespace {
// The import whose save runs on this thread, if any: its save is bookkeeping, not a change to
// journal. Per thread, since a save of the user's may run on the main loop meanwhile.
thread_local const void* importingGroup = nullptr;
thread_local void* importingBookkeeping = nullptr;
}  // namespace

std::shared_ptr<FolderStoreGroup> FolderStoreGroup::create(std::string identifier,
                                                           std::shared_ptr<PersistentStoreCoordinator> coordinator,
                                                           std::shared_ptr<FolderCloudFileStore> fileStore) {
    auto group = std::shared_ptr<FolderStoreGroup>(
        new FolderStoreGroup(std::move(identifier), std::move(coordinator), std::move(fileStore)));
    group->installSaveHook();
    return group;
}

FolderStoreGroup::FolderStoreGroup(std::string identifier, std::shared_ptr<PersistentStoreCoordinator> coordinator,
                                   std::shared_ptr<FolderCloudFileStore> fileStore)
    : identifier_(std::move(identifier)), coordinator_(std::move(coordinator)), fileStore_(std::move(fileStore)) {}

FolderStoreGroup::~FolderStoreGroup() { dismantle(); }

std::string FolderStoreGroup::groupPath() const { return fileStore_ ? fileStore_->groupPath(identifier_) : std::string(); }

std::string FolderStoreGroup::peerIdentifier() const { return peer_; }

void FolderStoreGroup::installSaveHook() {
    if (!coordinator_) return;
    // The hook holds the group weakly: once the group is going, the store journals on its own.
    std::weak_ptr<FolderStoreGroup> weak = weak_from_this();
    coordinator_->setSaveHook([weak](StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                                     const std::vector<std::optional<detail::Snapshot>>& before, Error* error) {
        auto self = weak.lock();
        // Nothing may leave the hook as an exception: the save would abort the application.
        try {
            return self ? self->journalSave(tx, changes, before, error) : journalChanges(tx, changes, before, error);
        } catch (const std::exception& e) {
            if (error) *error = groupEngineError(SyncEngineErrorBadFile, std::string("The change cannot be journaled: ") + e.what());
            return false;
        }
    });
}

void FolderStoreGroup::dismantle() {
    // The worker uses what is let go below: it stops at its next set and is waited for.
    cancelRequested_ = true;
    if (worker_) worker_->waitUntilAllOperationsAreFinished();
    watch_.reset();
    // The store stays a member (away, when the folder went) until it is detached on purpose: its
    // saves go on into the journal, so that a deletion made meanwhile reaches the group.
    if (coordinator_) keepJournal(*coordinator_);
    coordinator_.reset();
    fileStore_.reset();
}

// --- Journal --------------------------------------------------------------------------------------

bool FolderStoreGroup::journalSave(StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                                   const std::vector<std::optional<detail::Snapshot>>& before, Error* error) {
    if (importingGroup == this) {
        if (!static_cast<ImportBookkeeping*>(importingBookkeeping)->write(tx, error)) return false;
        crashPoint("mid-import");
        return true;
    }
    return journalChanges(tx, changes, before, error);
}

void FolderStoreGroup::keepJournal(PersistentStoreCoordinator& coordinator) {
    coordinator.setSaveHook([](StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                               const std::vector<std::optional<detail::Snapshot>>& before, Error* error) {
        // Nothing may leave the hook as an exception: the save would abort the application.
        try {
            return journalChanges(tx, changes, before, error);
        } catch (const std::exception& e) {
            if (error) *error = groupEngineError(SyncEngineErrorBadFile, std::string("The change cannot be journaled: ") + e.what());
            return false;
        }
    });
}

bool FolderStoreGroup::journalChanges(StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                                      const std::vector<std::optional<detail::Snapshot>>& before, Error* error) {
    using Kind = detail::ObjectChange::Kind;
    if (!hasTables(tx, error)) return true;
    // Attached, or away (the folder went while attached): a membership journals its changes, so
    // that what is done while the folder is away reaches the group when it is back.
    const auto membership = toInt(meta(tx, "attached").value_or(AttributeValue(0)));
    if (membership != kMembershipAttached && membership != kMembershipAway) return true;
    const std::string self = toText(meta(tx, "peer").value_or(AttributeValue("")));
    const std::int64_t clock = toInt(meta(tx, "clock").value_or(AttributeValue(0))) + 1;

    auto uidIndex = [](const EntityDescription* e) { return e ? e->attributeIndex(kUniqueIdentifierKey) : -1; };
    // Identifiers of the objects this save inserts, for relations that point at them.
    std::map<const void*, std::string> newUids;
    for (const auto& c : changes) {
        const int u = uidIndex(c.entity);
        if (c.kind != Kind::Insert || u < 0) continue;
        for (std::size_t k = 0; k < c.attributes.size(); ++k)
            if (static_cast<int>(c.attributes[k]) == u) newUids[c.id.identity()] = toText(c.values[k]);
    }
    auto targetUid = [&](const ManagedObjectID& id) -> json {
        if (!id) return nullptr;
        auto it = newUids.find(id.identity());
        if (it != newUids.end()) return json{{"r", it->second}};
        auto snap = tx.snapshot(id, nullptr);
        if (!snap || !snap->entity) return nullptr;
        const int u = uidIndex(snap->entity);
        if (u < 0) return nullptr;
        const std::string uid = toText(snap->values[static_cast<std::size_t>(u)]);
        return uid.empty() ? json(nullptr) : json{{"r", uid}};
    };

    json records = json::array();
    std::map<std::string, const Data*> blobs;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& c = changes[i];
        const int u = uidIndex(c.entity);
        if (u < 0) continue;
        std::string uid;
        if (c.kind == Kind::Insert) {
            uid = newUids[c.id.identity()];
        } else {
            if (i >= before.size() || !before[i]) continue;
            uid = toText(before[i]->values[static_cast<std::size_t>(u)]);
        }
        if (uid.empty()) continue;
        json record{{"e", c.entity->name()}, {"u", uid}, {"c", clock}};
        if (c.kind == Kind::Delete) {
            const Stamps seen = loadStamps(tx, uid);
            json values = json::object();
            const auto& attrs = c.entity->attributes();
            for (std::size_t k = 0; k < attrs.size(); ++k)
                if (static_cast<int>(k) != u) values[attrs[k]->name] = encodeValue(*attrs[k], before[i]->values[k], blobs);
            const auto& rels = c.entity->toOneRelationships();
            for (std::size_t k = 0; k < rels.size(); ++k) values[rels[k]->name] = targetUid(before[i]->toOne[k]);
            const json tomb{{"e", c.entity->name()}, {"v", values}, {"s", stampsToJson(seen)}};
            if (!tx.execute("INSERT OR REPLACE INTO Z_SYNCTOMB (UID, BODY) VALUES (?, ?)",
                            {AttributeValue(uid), AttributeValue(dumpText(tomb))}, nullptr, error) ||
                !tx.execute("DELETE FROM Z_SYNCSTAMP WHERE UID = ?", {AttributeValue(uid)}, nullptr, error))
                return false;
            record["k"] = "d";
            record["s"] = stampsToJson(seen);
        } else {
            json values = json::object();
            const auto& attrs = c.entity->attributes();
            for (std::size_t k = 0; k < c.attributes.size(); ++k)
                if (static_cast<int>(c.attributes[k]) != u)
                    values[attrs[c.attributes[k]]->name] = encodeValue(*attrs[c.attributes[k]], c.values[k], blobs);
            const auto& rels = c.entity->toOneRelationships();
            for (std::size_t k = 0; k < c.toOnes.size(); ++k) values[rels[c.toOnes[k]]->name] = targetUid(c.targets[k]);
            if (values.empty() && c.kind == Kind::Update) continue;
            for (auto it = values.begin(); it != values.end(); ++it)
                if (!tx.execute("INSERT OR REPLACE INTO Z_SYNCSTAMP (UID, ATTR, CLOCK, PEER) VALUES (?, ?, ?, ?)",
                                {AttributeValue(uid), AttributeValue(it.key()), AttributeValue(static_cast<long long>(clock)),
                                 AttributeValue(self)},
                                nullptr, error))
                    return false;
            if (c.kind == Kind::Insert &&
                !tx.execute("DELETE FROM Z_SYNCTOMB WHERE UID = ?", {AttributeValue(uid)}, nullptr, error))
                return false;
            record["k"] = c.kind == Kind::Insert ? "i" : "u";
            record["v"] = std::move(values);
        }
        records.push_back(std::move(record));
    }
    if (records.empty()) return true;
    return storeBlobs(tx, blobs, error) &&
           tx.execute("INSERT INTO Z_SYNCJOURNAL (CLOCK, BODY) VALUES (?, ?)",
                      {AttributeValue(static_cast<long long>(clock)), AttributeValue(dumpText(records))}, nullptr, error) &&
           setMeta(tx, "clock", AttributeValue(static_cast<long long>(clock)), error);
}

// --- Attach and detach ----------------------------------------------------------------------------

std::optional<Error> FolderStoreGroup::attachNow(std::string& peerOut, std::string& groupOut) {
    if (!fileStore_ || !coordinator_) return groupEngineError(SyncEngineErrorNoAccount, "No sync folder");
    if (auto error = fileStore_->prepareGroup(identifier_)) return error;
    const auto group = fileStore_->groupIdentity(identifier_);
    if (!group) return groupEngineError(SyncEngineErrorBadFile, "The group marker cannot be read");
    const fs::path root = groupPath();
    if (isLinkOrMissingDir(root)) return groupEngineError(SyncEngineErrorBadFile, "The group folder is not a plain folder");

    // Root entities that carry an identity, each after the entities its objects point at, so that
    // a peer meets every object before the objects that name it.
    std::vector<const EntityDescription*> order;
    {
        std::vector<const EntityDescription*> left;
        for (const auto& entity : coordinator_->managedObjectModel().entities())
            if (!entity->superentity() && entity->attributeIndex(kUniqueIdentifierKey) >= 0) left.push_back(entity.get());
        while (!left.empty()) {
            auto ready = std::find_if(left.begin(), left.end(), [&](const EntityDescription* e) {
                for (const auto* sub : e->selfAndDescendants())
                    for (const auto* r : sub->toOneRelationships()) {
                        const EntityDescription* target = &r->destination->rootEntity();
                        if (target != e && std::find(left.begin(), left.end(), target) != left.end()) return false;
                    }
                return true;
            });
            if (ready == left.end()) ready = left.begin();  // a cycle: any order
            order.push_back(*ready);
            left.erase(ready);
        }
    }
    std::string peer, groupId = *group;
    Error error;
    const bool ok = coordinator_->performTransaction(
        [&](StoreTransaction& tx, Error* e) {
            if (!createTables(tx, e)) return false;
            peer = toText(meta(tx, "peer").value_or(AttributeValue("")));
            const auto membership = toInt(meta(tx, "attached").value_or(AttributeValue(0)));
            if (!peer.empty() && (membership == kMembershipAttached || membership == kMembershipAway) &&
                toText(meta(tx, "group").value_or(AttributeValue(""))) == groupId)
                // Attached before, or the folder is back: the same peer, its tombstones and cursors,
                // and the journal holds what the group has not seen.
                return setMeta(tx, "attached", AttributeValue(kMembershipAttached), e);
            // A new membership: a new peer name (its own folder and numbering), nothing of an
            // earlier group kept, and every local object offered to the group. Only the deletions
            // made while the folder was away, which no group has seen, stay deletions: the group
            // found instead may hold those objects, offered by peers that joined it. Those carried
            // into an earlier membership are carried on (that group may have been one made on the
            // empty mount point, which no peer ever saw).
            std::vector<std::pair<std::string, json>> carried;
            if (!peer.empty() && (membership == kMembershipAttached || membership == kMembershipAway)) {
                std::vector<StoreTransaction::Row> rows;
                if (!tx.execute("SELECT BODY FROM Z_SYNCJOURNAL ORDER BY SEQ", {}, &rows, e)) return false;
                std::set<std::string> deleted;
                for (const auto& row : rows) {
                    const auto part = json::parse(toText(row[0]), nullptr, false);
                    if (!part.is_array()) continue;
                    for (const auto& rec : part)
                        if (rec.is_object() && rec.value("k", "") == "d" && rec.contains("u") && rec["u"].is_string())
                            deleted.insert(rec["u"].get<std::string>());
                }
                rows.clear();
                if (!tx.execute("SELECT UID, BODY FROM Z_SYNCTOMB", {}, &rows, e)) return false;
                for (const auto& row : rows) {
                    const auto tomb = json::parse(toText(row[1]), nullptr, false);
                    if (tomb.is_object() && tomb.value("away", false)) deleted.insert(toText(row[0]));
                }
                for (const auto& uid : deleted) {
                    auto tomb = loadTomb(tx, uid);
                    if (!tomb) continue;
                    carried.emplace_back(uid, carriedTomb(std::move(*tomb)));
                }
            }
            peer = UUID().uuidString();
            for (const char* sql : {"DELETE FROM Z_SYNCJOURNAL", "DELETE FROM Z_SYNCSTAMP", "DELETE FROM Z_SYNCTOMB",
                                    "DELETE FROM Z_SYNCCURSOR", "DELETE FROM Z_SYNCBLOB"})
                if (!tx.execute(sql, {}, nullptr, e)) return false;
            for (const auto& [uid, tomb] : carried)
                if (!tx.execute("INSERT INTO Z_SYNCTOMB (UID, BODY) VALUES (?, ?)", {AttributeValue(uid), AttributeValue(dumpText(tomb))},
                                nullptr, e))
                    return false;
            const std::int64_t clock = toInt(meta(tx, "clock").value_or(AttributeValue(0))) + 1;
            // One journal row per object; photos go to the blob table one at a time, and each
            // object is let go once written.
            auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
            context->setPersistentStoreCoordinator(coordinator_);
            constexpr std::size_t kPage = 4;
            for (const EntityDescription* entity : order) {
              for (std::size_t offset = 0;; offset += kPage) {
                FetchRequest request(entity->name());
                request.setFetchLimit(kPage);
                request.setFetchOffset(offset);
                const auto page = context->executeFetchRequest(request, e);
                if (page.empty()) break;
                for (const auto& object : page) {
                    const std::string uid = toText(object->valueForKey(kUniqueIdentifierKey));
                    if (uid.empty()) continue;
                    json values = json::object();
                    std::map<std::string, const Data*> blobs;
                    std::vector<AttributeValue> keep;  // the values the blob map points into
                    keep.reserve(object->entity().attributes().size());
                    for (const auto* a : object->entity().attributes()) {
                        if (a->name == kUniqueIdentifierKey) continue;
                        keep.push_back(object->valueForKey(a->name));
                        values[a->name] = encodeValue(*a, keep.back(), blobs);
                    }
                    for (const auto* r : object->entity().toOneRelationships()) {
                        auto target = object->relatedObject(r->name);
                        const std::string t = target ? toText(target->valueForKey(kUniqueIdentifierKey)) : std::string();
                        values[r->name] = t.empty() ? json(nullptr) : json{{"r", t}};
                    }
                    for (auto it = values.begin(); it != values.end(); ++it)
                        if (!tx.execute("INSERT INTO Z_SYNCSTAMP (UID, ATTR, CLOCK, PEER) VALUES (?, ?, ?, ?)",
                                        {AttributeValue(uid), AttributeValue(it.key()),
                                         AttributeValue(static_cast<long long>(clock)), AttributeValue(peer)},
                                        nullptr, e))
                            return false;
                    const json record = json::array(
                        {{{"e", object->entity().name()}, {"u", uid}, {"c", clock}, {"k", "i"}, {"v", values}}});
                    if (!storeBlobs(tx, blobs, e) ||
                        !tx.execute("INSERT INTO Z_SYNCJOURNAL (CLOCK, BODY) VALUES (?, ?)",
                                    {AttributeValue(static_cast<long long>(clock)), AttributeValue(dumpText(record))}, nullptr, e))
                        return false;
                }
                context->reset();  // a page at a time in memory
              }
            }
            return setMeta(tx, "peer", AttributeValue(peer), e) &&
                   setMeta(tx, "group", AttributeValue(groupId), e) &&
                   setMeta(tx, "attached", AttributeValue(kMembershipAttached), e) &&
                   setMeta(tx, "setno", AttributeValue(0), e) &&
                   setMeta(tx, "clock", AttributeValue(static_cast<long long>(clock)), e);
        },
        &error);
    if (!ok) return groupEngineError(SyncEngineErrorBadFile, "The store cannot be attached: " + error.localizedDescription);
    std::error_code ec;
    // Folders this store makes are the user's only (0700); folders that are there stay as they are.
    // This store's own folder comes with its first set: an attach alone leaves nothing behind.
    for (const fs::path& folder : {root / "peers", root / "blobs"}) {
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ec = std::error_code(errno, std::generic_category());
    }
    if (ec) return groupEngineError(SyncEngineErrorNoAccount, "The group folder cannot be written: " + ec.message());
    peerOut = peer;
    groupOut = groupId;
    return std::nullopt;
}

std::optional<Error> FolderStoreGroup::checkGroup() {
    if (!fileStore_ || !coordinator_) return groupEngineError(SyncEngineErrorNoAccount, "No sync folder");
    if (fileStore_->accountStatus() != CloudAccountStatus::Available)
        return groupEngineError(SyncEngineErrorNoAccount, "The sync folder cannot be used");
    const auto group = fileStore_->groupIdentity(identifier_);
    if (!group || *group != groupId_ || isLinkOrMissingDir(fs::path(groupPath()) / "peers"))
        return groupEngineError(SyncEngineErrorCloudDataDisappeared, "The group's folder is gone");
    return std::nullopt;
}

void FolderStoreGroup::forceDetach(const Error& error) {
    attached_ = false;
    watch_.reset();
    // The folder is away (an unmounted disk), not left: the membership stays, so that a deletion
    // made meanwhile is not undone by the group's older sets at the next attach.
    if (coordinator_)
        coordinator_->performTransaction([](StoreTransaction& tx, Error* e) {
            return createTables(tx, e) && setMeta(tx, "attached", AttributeValue(kMembershipAway), e);
        });
    if (auto d = delegate_.lock()) d->storeGroupDidForceDetachWithError(error);
}

// --- Export ---------------------------------------------------------------------------------------

std::optional<Error> FolderStoreGroup::exportChanges() {
    // A set holds whole saves, and is closed after this many photo bytes or changes, so that a
    // reader never holds more than about that much at once.
    constexpr std::int64_t kSetBlobBytes = 12 << 20;
    constexpr std::size_t kSetRecords = 4000;
    if (!coordinator_ || peer_.empty()) return groupEngineError(SyncEngineErrorNotAttached, "The store is not attached");
    const fs::path root = groupPath();
    const fs::path folder = root / "peers" / peer_;
    if (isLinkOrMissingDir(root) || isLinkOrMissingDir(root / "peers"))
        return groupEngineError(SyncEngineErrorCloudDataDisappeared, "The group's folder is gone");
    for (;;) {
        std::int64_t number = 0, through = 0, clock = 0, blobBytes = 0;
        json body = json::array();
        std::set<std::string> hashes;
        Error error;
        bool ok = coordinator_->performTransaction(
            [&](StoreTransaction& tx, Error* e) {
                number = toInt(meta(tx, "setno").value_or(AttributeValue(0))) + 1;
                std::vector<StoreTransaction::Row> rows;
                if (!tx.execute("SELECT SEQ, CLOCK, BODY FROM Z_SYNCJOURNAL ORDER BY SEQ LIMIT 1000", {}, &rows, e)) return false;
                for (auto& r : rows) {
                    if (through && (blobBytes >= kSetBlobBytes || body.size() >= kSetRecords)) break;
                    through = toInt(r[0]);
                    clock = std::max(clock, toInt(r[1]));
                    auto part = json::parse(toText(r[2]), nullptr, false);
                    if (!part.is_array()) continue;
                    for (auto& rec : part) {
                        if (rec.contains("v") && rec["v"].is_object())
                            for (auto& v : rec["v"])
                                if (v.is_object() && v.contains("b") && v["b"].is_string() &&
                                    hashes.insert(v["b"].get<std::string>()).second)
                                    blobBytes += v.value("n", std::int64_t{0});
                        body.push_back(std::move(rec));
                    }
                }
                return true;
            },
            &error);
        if (!ok) return groupEngineError(SyncEngineErrorBadFile, "The journal cannot be read: " + error.localizedDescription);
        if (through == 0) return std::nullopt;
        // This store's folder, made with its first set (the user's only).
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return groupEngineError(SyncEngineErrorNoAccount, "The group folder cannot be written: " + std::string(std::strerror(errno)));
        if (isLinkOrMissingDir(folder)) return groupEngineError(SyncEngineErrorBadFile, "This store's folder in the group is not a plain folder");

        char name[32];
        std::snprintf(name, sizeof name, "%010lld.set", static_cast<long long>(number));
        const fs::path path = folder / name;
        std::int64_t marked = through;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(path, ec))) {
            // Written before the journal could be marked (the process stopped in between): what
            // it holds went out already.
            auto text = readPlainFile(path, kMaxSetSize);
            const auto header = text ? json::parse(text->substr(0, text->find('\n')), nullptr, false) : json();
            if (!header.is_object() || !header.contains("through") || !header["through"].is_number_integer())
                return groupEngineError(SyncEngineErrorBadFile, "A set of this store in the group cannot be read");
            marked = header["through"].get<std::int64_t>();
        } else {
            // Photos first, one at a time: a set never names bytes that are not there yet.
            for (const auto& hash : hashes) {
                const fs::path blob = root / "blobs" / hash;
                if (fs::exists(fs::symlink_status(blob, ec))) continue;
                std::optional<Data> data;
                coordinator_->performTransaction([&](StoreTransaction& tx, Error* e) {
                    std::vector<StoreTransaction::Row> b;
                    if (!tx.execute("SELECT DATA FROM Z_SYNCBLOB WHERE HASH = ?", {AttributeValue(hash)}, &b, e)) return false;
                    if (!b.empty() && b[0][0].dataValue()) data = *b[0][0].dataValue();
                    else if (!b.empty() && b[0][0].isNull()) data = Data{};
                    return true;
                });
                if (!data) continue;  // bytes gone: a reader waits for them
                if (!writeAtomically(blob, std::string(data->begin(), data->end())))
                    return groupEngineError(SyncEngineErrorNoAccount, "A photo cannot be written to the sync folder");
            }
            const std::string payload = dumpText(body);
            const json header{{"schema", kSchemaVersion}, {"peer", peer_},       {"set", number},
                              {"clock", clock},           {"through", through}, {"size", payload.size()},
                              {"sha256", sha256Hex(payload.data(), payload.size())}};
            if (!writeAtomically(path, dumpText(header) + "\n" + payload, [this] { crashPoint("mid-export"); }))
                return groupEngineError(SyncEngineErrorNoAccount, "A change set cannot be written to the sync folder");
            crashPoint("after-rename");
        }
        ok = coordinator_->performTransaction(
            [&](StoreTransaction& tx, Error* e) {
                if (!tx.execute("DELETE FROM Z_SYNCJOURNAL WHERE SEQ <= ?", {AttributeValue(static_cast<long long>(marked))},
                                nullptr, e))
                    return false;
                for (const auto& hash : hashes)
                    if (!tx.execute("DELETE FROM Z_SYNCBLOB WHERE HASH = ?", {AttributeValue(hash)}, nullptr, e)) return false;
                return setMeta(tx, "setno", AttributeValue(static_cast<long long>(number)), e);
            },
            &error);
        if (!ok) return groupEngineError(SyncEngineErrorBadFile, "The journal cannot be marked: " + error.localizedDescription);
    }
}

// --- Import ---------------------------------------------------------------------------------------

namespace {
std::optional<std::pair<std::int64_t, std::int64_t>> fileVersion(const fs::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return std::make_pair(static_cast<std::int64_t>(st.st_size),
                          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
}
}  // namespace

bool FolderStoreGroup::knownBad(const fs::path& path) const {
    const auto it = badSets_.find(path.string());
    return it != badSets_.end() && fileVersion(path) == std::optional(it->second);
}

void FolderStoreGroup::rememberBad(const fs::path& path) {
    if (const auto v = fileVersion(path)) badSets_[path.string()] = *v;
}

std::vector<FolderStoreGroup::PendingSet> FolderStoreGroup::pendingSets() {
    std::vector<PendingSet> out;
    const fs::path peers = fs::path(groupPath()) / "peers";
    if (!coordinator_ || isLinkOrMissingDir(peers)) return out;
    std::map<std::string, std::int64_t> cursors;
    std::int64_t localClock = 0;
    coordinator_->performTransaction([&](StoreTransaction& tx, Error* e) {
        std::vector<StoreTransaction::Row> rows;
        if (!tx.execute("SELECT PEER, SETNO FROM Z_SYNCCURSOR", {}, &rows, e)) return false;
        for (auto& r : rows) cursors[toText(r[0])] = toInt(r[1]);
        localClock = toInt(meta(tx, "clock").value_or(AttributeValue(0)));
        return true;
    });
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(peers, ec)) {
        const std::string peer = entry.path().filename().string();
        if (peer == peer_ || !plainName(peer) || isLinkOrMissingDir(entry.path())) continue;
        for (std::int64_t n = cursors[peer] + 1;; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%010lld.set", static_cast<long long>(n));
            const fs::path path = entry.path() / name;
            if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) break;
            // A set found bad before and unchanged since is not read again.
            if (knownBad(path)) {
                ++skipped_;
                report_.push_back("Change set " + path.filename().string() + " of " + peer +
                                  " is refused until its file changes; it and the later sets of that peer wait");
                break;
            }
            // Only the header is needed to order the sets.
            const auto line = readFirstLine(path, kMaxHeaderLine);
            const auto header = line ? json::parse(*line, nullptr, false) : json();
            const auto clock = header.is_object() && header.contains("clock") ? clockOf(header["clock"]) : std::nullopt;
            if (!clock || !saneClock(*clock, localClock)) {
                rememberBad(path);
                ++skipped_;
                report_.push_back("Change set " + path.filename().string() + " of " + peer +
                                  (line ? " has no valid clock" : " cannot be read") + "; it and the later sets of that peer wait");
                break;
            }
            out.push_back({peer, n, *clock, path});
        }
    }
    std::sort(out.begin(), out.end(), [](const PendingSet& a, const PendingSet& b) {
        return std::tie(a.clock, a.peer, a.number) < std::tie(b.clock, b.peer, b.number);
    });
    return out;
}

std::optional<Error> FolderStoreGroup::applySet(const PendingSet& set, bool& applied, ObjectsChange& savedOut,
                                                bool& raced) {
    applied = false;
    raced = false;
    auto bad = [&](const std::string& why) {
        ++skipped_;
        return groupEngineError(SyncEngineErrorBadFile, "Change set " + set.path.filename().string() + " of " + set.peer + ": " + why);
    };
    // A set that is itself broken stays so until its file changes: it is not read again until then.
    auto broken = [&](const std::string& why) {
        rememberBad(set.path);
        return bad(why);
    };
    const auto text = readPlainFile(set.path, kMaxSetSize);
    if (!text) return broken("cannot be read");
    const auto newline = text->find('\n');
    if (newline == std::string::npos) return broken("truncated");
    const auto header = json::parse(text->substr(0, newline), nullptr, false);
    const std::string payload = text->substr(newline + 1);
    if (!header.is_object() || !header.contains("schema") || !header["schema"].is_number_integer() ||
        !header.contains("peer") || !header["peer"].is_string() || !header.contains("set") ||
        !header["set"].is_number_integer() || !header.contains("size") || !header["size"].is_number_unsigned() ||
        !header.contains("sha256") || !header["sha256"].is_string())
        return broken("no valid header");
    if (header["schema"].get<long>() > kSchemaVersion) return broken("made by a newer version");
    if (header["peer"].get<std::string>() != set.peer || header["set"].get<std::int64_t>() != set.number)
        return broken("does not belong where it lies");
    if (header["size"].get<std::size_t>() != payload.size() || header["sha256"].get<std::string>() != sha256Hex(payload.data(), payload.size()))
        return broken("truncated or damaged");
    const auto body = json::parse(payload, nullptr, false);
    if (!body.is_array()) return broken("no valid body");

    const ManagedObjectModel& model = coordinator_->managedObjectModel();
    const fs::path root = groupPath();
    ImportBookkeeping bk;
    coordinator_->performTransaction([&](StoreTransaction& tx, Error*) {
        bk.startClock = toInt(meta(tx, "clock").value_or(AttributeValue(0)));
        return true;
    });
    bk.peer = set.peer;
    bk.setNumber = set.number;
    bk.clock = set.clock;
    std::map<std::string, std::optional<json>> tombCache;
    std::map<std::string, Stamps> stampCache;
    std::map<std::string, Data> localBlobs;  // bytes this store still holds (of its own deletions)
    auto readState = [&](const std::string& uid) {
        if (stampCache.count(uid)) return;
        coordinator_->performTransaction([&](StoreTransaction& tx, Error*) {
            stampCache[uid] = loadStamps(tx, uid);
            tombCache[uid] = loadTomb(tx, uid);
            return true;
        });
    };

    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator_);
    context->setMergePolicy(MergePolicy::MergeByPropertyObjectTrump);
    std::map<std::string, std::shared_ptr<ManagedObject>> found;
    auto find = [&](const EntityDescription& entity, const std::string& uid) -> std::shared_ptr<ManagedObject> {
        auto it = found.find(uid);
        if (it != found.end()) return it->second;
        FetchRequest request(entity.rootEntity().name());
        request.setPredicate(Predicate::comparison(kUniqueIdentifierKey, ComparisonOperator::Equal, PredicateOperand(uid)));
        request.setFetchLimit(1);
        auto objects = context->executeFetchRequest(request);
        auto object = objects.empty() ? nullptr : objects.front();
        found[uid] = object;
        return object;
    };
    std::string missingBlob;  // a photo the set names that is not in the folder (yet)
    auto decode = [&](const AttributeDescription& a, const json& v, AttributeValue& out) -> bool {
        if (v.is_null()) return out = AttributeValue(), true;
        switch (a.type) {
            case AttributeType::Integer16:
            case AttributeType::Integer32:
            case AttributeType::Integer64:
                if (!v.is_number_integer()) return false;
                out = a.coerce(AttributeValue(static_cast<long long>(v.get<std::int64_t>())));
                return true;
            case AttributeType::Boolean:
                if (!v.is_boolean()) return false;
                out = AttributeValue(v.get<bool>());
                return true;
            case AttributeType::Double:
            case AttributeType::Float:
                if (!v.is_number()) return false;
                out = a.coerce(AttributeValue(v.get<double>()));
                return true;
            case AttributeType::String: {
                if (!v.is_string()) return false;
                // A peer's texts are kept to the lengths every other reader keeps.
                std::string text = v.get<std::string>();
                truncateUtf8(text, a.name == "name" ? kMaxNameCharacters : kMaxNoteCharacters);
                out = AttributeValue(std::move(text));
                return true;
            }
            case AttributeType::Date: {
                if (!v.is_object() || !v.contains("d") || !v["d"].is_number()) return false;
                // The range a date read from a file or a link may have.
                const double d = v["d"].get<double>();
                if (!Date::isInCalendarRange(d)) return false;
                out = AttributeValue(Date(d));
                return true;
            }
            case AttributeType::UUID: {
                if (!v.is_object() || !v.contains("id") || !v["id"].is_string()) return false;
                auto u = UUID::fromString(v["id"].get<std::string>());
                out = u ? AttributeValue(*u) : AttributeValue();
                return true;
            }
            case AttributeType::Binary: {
                if (!v.is_object() || !v.contains("b") || !v["b"].is_string()) return false;
                const std::string hash = v["b"].get<std::string>();
                if (!isHexHash(hash)) return false;
                auto local = localBlobs.find(hash);
                if (local != localBlobs.end()) return out = AttributeValue(local->second), true;
                auto bytes = readPlain<Data>(root / "blobs" / hash, kMaxBlobSize);
                if (!bytes || sha256Hex(bytes->data(), bytes->size()) != hash) {
                    // Not (yet) there, or not whole yet: the set waits for the photo.
                    missingBlob = hash;
                    return false;
                }
                out = AttributeValue(std::move(*bytes));
                return true;
            }
        }
        return false;
    };
    struct Link {
        std::shared_ptr<ManagedObject> object;
        const RelationshipDescription* relation;
        std::string target;
    };
    std::vector<Link> links;
    // What of the set was left out, for the merge's report: a value this store does not take is
    // dropped (as if that change had not been made: the property keeps its value and its stamp),
    // and the rest of the set still applies.
    std::vector<std::string> leftOut;
    const auto leaveOut = [&](const std::string& what) {
        if (std::find(leftOut.begin(), leftOut.end(), what) == leftOut.end()) leftOut.push_back(what);
    };
    // False when the set must wait (a photo it names has not arrived); `wins` says whether the
    // change of a property beats what the store holds, `took` hears of each property changed.
    auto applyValues = [&](const std::shared_ptr<ManagedObject>& object, const json& values,
                           const std::function<bool(const std::string&)>& wins, const std::function<void(const std::string&)>& took) {
        const EntityDescription& entity = object->entity();
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!wins(it.key())) continue;
            if (const auto* a = entity.attributeNamed(it.key())) {
                if (a->name == kUniqueIdentifierKey) continue;
                AttributeValue value;
                missingBlob.clear();
                if (!decode(*a, it.value(), value)) {
                    if (!missingBlob.empty()) return false;
                    leaveOut("a value of " + entity.name() + "." + a->name + " that cannot be read");
                    continue;
                }
                // A value the model refuses (out of its range) is left out; the property keeps what it had.
                if (!a->accepts(value)) {
                    leaveOut("a value of " + entity.name() + "." + a->name + " out of its range");
                    continue;
                }
                object->setValue(value, a->name);
                took(a->name);
            } else if (const auto* r = entity.relationshipNamed(it.key()); r && !r->toMany) {
                const json& v = it.value();
                if (!v.is_null() && !(v.is_object() && v.contains("r") && v["r"].is_string())) {
                    leaveOut("a relation of " + entity.name() + " that cannot be read");
                    continue;
                }
                links.push_back({object, r, v.is_null() ? std::string() : v["r"].get<std::string>()});
                took(r->name);
            }
        }
        return true;
    };
    const auto waitForPhoto = [&] {
        ++skipped_;
        return groupEngineError(SyncEngineErrorBadFile, "Change set " + set.path.filename().string() + " of " + set.peer +
                                                              " waits for a photo that is not in the folder yet (blobs/" +
                                                              missingBlob + ")");
    };

    const Stamp none{0, ""};
    for (const auto& record : body) {
        // A change this store cannot read is left out; the others apply.
        if (!record.is_object() || !record.contains("e") || !record["e"].is_string() || !record.contains("u") ||
            !record["u"].is_string() || !record.contains("k") || !record["k"].is_string() || !record.contains("c") ||
            !record["c"].is_number_integer()) {
            leaveOut("a change that cannot be read");
            continue;
        }
        const EntityDescription* entity = model.entityNamed(record["e"].get<std::string>());
        const std::string uid = record["u"].get<std::string>();
        const std::string kind = record["k"].get<std::string>();
        if (!entity || entity->attributeIndex(kUniqueIdentifierKey) < 0 || uid.empty()) {
            leaveOut("a change of an unknown kind of object");
            continue;
        }
        // No change is newer than its set: a stamp beyond the set's clock would win every later edit.
        const auto recordClock = clockOf(record["c"]);
        if (!recordClock || *recordClock < 0 || *recordClock > set.clock) return broken("a change carries a clock beyond its set's");
        const Stamp stamp{*recordClock, set.peer};
        readState(uid);
        Stamps& local = stampCache[uid];
        std::optional<json>& tomb = tombCache[uid];
        auto object = find(*entity, uid);

        if (kind == "d") {
            const Stamps seen = stampsFromJson(record.value("s", json::object()));
            if (std::any_of(seen.begin(), seen.end(), [&](const auto& kv) { return kv.second.clock < 0 || kv.second.clock > set.clock; }))
                return broken("a deletion carries a clock beyond its set's");
            if (object) {
                // An edit the deleting peer had not seen keeps the object.
                const bool unseenEdit = std::any_of(local.begin(), local.end(), [&](const auto& kv) {
                    auto s = seen.find(kv.first);
                    return s == seen.end() || s->second < kv.second;
                });
                if (unseenEdit) continue;
                std::map<std::string, const Data*> blobs;
                json values = json::object();
                for (const auto* a : object->entity().attributes())
                    if (a->name != kUniqueIdentifierKey) values[a->name] = encodeValue(*a, object->valueForKey(a->name), blobs);
                for (const auto* r : object->entity().toOneRelationships()) {
                    auto t = object->relatedObject(r->name);
                    const std::string tu = t ? toText(t->valueForKey(kUniqueIdentifierKey)) : std::string();
                    values[r->name] = tu.empty() ? json(nullptr) : json{{"r", tu}};
                }
                tomb = json{{"e", object->entity().name()}, {"v", values}, {"s", stampsToJson(local)}};
                context->deleteObject(object);
                found[uid] = nullptr;
                local.clear();
            } else if (!tomb) {
                tomb = json{{"e", entity->name()}, {"v", json::object()}, {"s", stampsToJson(seen)}};
            }
            bk.stamps[uid] = local;
            bk.tombs[uid] = tomb;
            continue;
        }
        if (kind != "i" && kind != "u") {
            leaveOut("a change of an unknown kind");
            continue;
        }
        const json values = record.value("v", json::object());
        if (!values.is_object()) {
            leaveOut("a change that cannot be read");
            continue;
        }
        if (!object && tomb && kind == "i" && tomb->value("away", false)) {
            // An object this store deleted while the folder was away, offered by a peer of the
            // group it came back to: the deletion stands, having seen the offer, and goes to the
            // peers so that they let it go too.
            Stamps seen = stampsFromJson(tomb->value("s", json::object()));
            for (auto it = values.begin(); it != values.end(); ++it)
                if (auto s = seen.find(it.key()); s == seen.end() || s->second < stamp) seen[it.key()] = stamp;
            (*tomb)["s"] = stampsToJson(seen);
            bk.stamps[uid] = {};
            bk.tombs[uid] = tomb;
            bk.deletions[uid] = json{{"e", (*tomb).value("e", entity->name())}, {"u", uid}, {"k", "d"}, {"s", stampsToJson(seen)}};
            continue;
        }
        if (!object && tomb) {
            const Stamps tombStamps = stampsFromJson((*tomb).value("s", json::object()));
            bool unseen = false;
            for (auto it = values.begin(); it != values.end() && !unseen; ++it) {
                auto s = tombStamps.find(it.key());
                unseen = s == tombStamps.end() || s->second < stamp;
            }
            if (!unseen) continue;  // the delete saw this edit
            // The edit beats the delete: the object comes back as this store last knew it.
            const EntityDescription* was = model.entityNamed((*tomb).value("e", entity->name()));
            object = context->insertNewObject((was ? was : entity)->name());
            object->setValue(uid, kUniqueIdentifierKey);
            if (!applyValues(object, (*tomb).value("v", json::object()), [](const std::string&) { return true; },
                             [](const std::string&) {}))
                return waitForPhoto();
            local = tombStamps;
            tomb.reset();
            bk.deletions.erase(uid);
            found[uid] = object;
        } else if (!object) {
            object = context->insertNewObject(entity->name());
            object->setValue(uid, kUniqueIdentifierKey);
            found[uid] = object;
        }
        if (!applyValues(
                object, values,
                [&](const std::string& key) {
                    auto s = local.find(key);
                    return s == local.end() || s->second < stamp;
                },
                [&](const std::string& key) { local[key] = stamp; }))
            return waitForPhoto();
        bk.stamps[uid] = local;
        bk.tombs[uid] = tomb;
    }
    // Relations, once every object of the set exists.
    for (const auto& link : links) {
        if (link.object->isDeleted()) continue;
        if (link.target.empty()) {
            link.object->setRelatedObject(nullptr, link.relation->name);
            continue;
        }
        auto target = find(*link.relation->destination, link.target);
        if (!target) {
            readState(link.target);
            if (!tombCache[link.target]) {
                // Named but not known yet (its set has not arrived): the whole set waits.
                ++skipped_;
                return groupEngineError(SyncEngineErrorBadFile, "Change set " + set.path.filename().string() + " of " + set.peer +
                                                                      " waits for an object it names that has not arrived");
            }
            if (link.relation->inverse && link.relation->inverse->deleteRule == DeleteRule::Cascade) {
                // A part of an object that was deleted goes with it.
                const std::string uid = toText(link.object->valueForKey(kUniqueIdentifierKey));
                bk.tombs[uid] = json{{"e", link.object->entity().name()}, {"v", json::object()}, {"s", stampsToJson(stampCache[uid])}};
                bk.stamps[uid] = {};
                context->deleteObject(link.object);
                continue;
            }
        }
        link.object->setRelatedObject(target, link.relation->name);
    }

    ObjectsChange saved;
    auto token = NotificationCenter::defaultCenter().addObserver(
        this, ManagedObjectContext::kDidSaveNotification,
        [&saved](const Notification& n) {
            if (auto c = ManagedObjectContext::objectsChange(n)) saved = *c;
        },
        context.get());
    crashPoint("before-import-save");
    Error error;
    importingGroup = this;
    importingBookkeeping = &bk;
    const bool ok = !context->hasChanges() || context->save(&error);
    importingGroup = nullptr;
    importingBookkeeping = nullptr;
    NotificationCenter::defaultCenter().removeObserver(token);
    raced = bk.raced;
    if (!ok) return groupEngineError(SyncEngineErrorBadFile, "A change set cannot be saved: " + error.localizedDescription);
    if (!bk.written &&
        !coordinator_->performTransaction([&](StoreTransaction& tx, Error* e) { return bk.write(tx, e); }, &error)) {
        raced = bk.raced;
        return groupEngineError(SyncEngineErrorBadFile, "A change set cannot be recorded: " + error.localizedDescription);
    }
    applied = true;
    ++applied_;
    savedOut = std::move(saved);
    if (!leftOut.empty()) {
        std::string what;
        for (const auto& w : leftOut) what += (what.empty() ? "" : ", ") + w;
        report_.push_back("Change set " + set.path.filename().string() + " of " + set.peer + " was applied without " + what);
    }
    return std::nullopt;
}

std::optional<Error> FolderStoreGroup::applySetRetrying(const PendingSet& set, bool& applied, ObjectsChange& saved) {
    // A local save between reading the store's state and saving the set: read again. After a few
    // tries (the user saving all the time) the set waits for the next merge.
    constexpr int kTries = 4;
    std::optional<Error> error;
    for (int i = 0; i < kTries; ++i) {
        bool raced = false;
        error = applySet(set, applied, saved, raced);
        if (!raced) break;
    }
    return error;
}

std::optional<Error> FolderStoreGroup::importChanges(const std::function<bool()>& shouldStop) {
    if (auto error = checkGroup()) return error;
    report_.clear();
    std::set<std::string> stopped;
    for (const auto& set : pendingSets()) {
        if (shouldStop && shouldStop()) return groupEngineError(SyncEngineErrorCancelled, "Cancelled");
        if (stopped.count(set.peer)) continue;
        bool applied = false;
        ObjectsChange saved;
        applyReporting(set, applied, saved);
        if (!applied) stopped.insert(set.peer);  // later sets of that peer wait for this one
        if (!saved.empty())
            if (auto d = delegate_.lock()) d->storeGroupDidSaveMergeChanges(saved);
    }
    return takeReport();
}

void FolderStoreGroup::applyReporting(const PendingSet& set, bool& applied, ObjectsChange& saved) {
    if (auto e = applySetRetrying(set, applied, saved)) {
        std::fprintf(stderr, "%s\n", e->localizedDescription.c_str());
        if (!applied) report_.push_back(e->localizedDescription + "; it and the later sets of that peer wait");
    }
}

std::optional<Error> FolderStoreGroup::takeReport() {
    if (report_.empty()) return std::nullopt;
    // A merge that left something out never reads as one that took everything: the stores differ.
    std::string text;
    constexpr std::size_t kShown = 3;
    for (std::size_t i = 0; i < std::min(report_.size(), kShown); ++i) text += (i ? ".\n" : "") + report_[i];
    if (report_.size() > kShown) text += ".\n…and " + std::to_string(report_.size() - kShown) + " more";
    text += ".";
    report_.clear();
    return groupEngineError(SyncEngineErrorBadFile, text);
}

// --- Operations -----------------------------------------------------------------------------------

void FolderStoreGroup::onWorker(std::function<std::function<void()>()> work) {
    if (!worker_) {
        worker_ = std::make_unique<OperationQueue>("FolderStoreGroup");
        worker_->setMaxConcurrentOperationCount(1);
    }
    ++pendingWork_;
    std::weak_ptr<FolderStoreGroup> weak = weak_from_this();
    worker_->addOperation([weak, work = std::move(work)] {
        auto finale = work();
        // The operation's last act: what follows runs on the main loop.
        RunLoop::main().post([weak, finale = std::move(finale)] {
            if (auto self = weak.lock()) self->retireWorker();
            if (finale) finale();
        });
    });
}

void FolderStoreGroup::retireWorker() {
    // The operation that posted this is returning: joining its thread takes no time.
    if (pendingWork_ > 0 && --pendingWork_ == 0) worker_.reset();
}

void FolderStoreGroup::finish(SyncActivity activity, std::function<void()> done) {
    RunLoop::main().post([activity, done = std::move(done)] {
        postActivity(kSyncActivityWillEndNotification, activity);
        done();
    });
}

void FolderStoreGroup::attachPersistentStore(SyncCompletion completion) {
    if (attaching_ || merging_) {
        if (completion) completion(groupEngineError(SyncEngineErrorBusy, "Busy"));
        return;
    }
    attaching_ = true;
    cancelRequested_ = false;
    postActivity(kSyncActivityDidBeginNotification, SyncActivity::Attaching);
    std::weak_ptr<FolderStoreGroup> weak = weak_from_this();
    // The worker uses `this` plainly: dismantle (and so the destructor) waits for it.
    onWorker([this, weak, completion]() -> std::function<void()> {
        std::string peer, groupId;
        auto error = attachNow(peer, groupId);
        return [weak, error, completion, peer, groupId] {
            finish(SyncActivity::Attaching, [weak, error, completion, peer, groupId] {
                if (auto s = weak.lock()) {
                    s->attaching_ = false;
                    if (!error) {
                        s->peer_ = peer;
                        s->groupId_ = groupId;
                        s->attached_ = true;
                        s->startWatching();
                    }
                }
                if (completion) completion(error);
            });
        };
    });
}

void FolderStoreGroup::merge(SyncCompletion completion) {
    if (attaching_ || merging_) {
        if (completion) completion(groupEngineError(SyncEngineErrorBusy, "Busy"));
        return;
    }
    if (!attached_) {
        if (completion) completion(groupEngineError(SyncEngineErrorNotAttached, "The store is not attached"));
        return;
    }
    merging_ = true;
    cancelRequested_ = false;
    skipped_ = 0;
    postActivity(kSyncActivityDidBeginNotification, SyncActivity::Merging);
    std::weak_ptr<FolderStoreGroup> weak = weak_from_this();
    auto end = [weak, completion](std::optional<Error> error) {
        auto self = weak.lock();
        if (!self) return;
        self->finish(SyncActivity::Merging, [weak, error, completion] {
            auto s = weak.lock();
            if (s) {
                s->merging_ = false;
                if (error && error->code == SyncEngineErrorCloudDataDisappeared) s->forceDetach(*error);
                // Watching from the first merge that found the folder whole.
                if (!error && s->attached_ && (!s->watch_ || !s->watch_->isWatching())) s->startWatching();
            }
            if (completion) completion(error);
        });
    };
    // Reading the folder, checking and applying the sets: off the main loop. Progress and each
    // set's saved changes reach the main loop as they come; a cancel is heard between sets.
    onWorker([this, weak, end]() -> std::function<void()> {
        report_.clear();
        std::optional<Error> error = checkGroup();
        if (!error) error = exportChanges();
        if (!error) {
            const auto sets = pendingSets();
            std::set<std::string> stopped;
            for (std::size_t i = 0; i < sets.size(); ++i) {
                if (cancelRequested_) {
                    error = groupEngineError(SyncEngineErrorCancelled, "The merge was cancelled");
                    break;
                }
                const auto& set = sets[i];
                ObjectsChange saved;
                if (!stopped.count(set.peer)) {
                    bool applied = false;
                    applyReporting(set, applied, saved);
                    if (!applied) stopped.insert(set.peer);
                }
                const double progress = static_cast<double>(i + 1) / static_cast<double>(sets.size());
                RunLoop::main().post([weak, saved = std::move(saved), progress] {
                    auto s = weak.lock();
                    if (s && !saved.empty())
                        if (auto d = s->delegate_.lock()) d->storeGroupDidSaveMergeChanges(saved);
                    postActivity(kSyncActivityDidMakeProgressNotification, SyncActivity::Merging, progress);
                });
            }
            if (!error) error = takeReport();
        }
        report_.clear();
        return [end, error] { end(error); };
    });
}

void FolderStoreGroup::cancelMerge(SyncCompletion completion) {
    if (merging_) cancelRequested_ = true;
    if (completion) RunLoop::main().post([completion] { completion(std::nullopt); });
}

void FolderStoreGroup::processPendingChanges(SyncCompletion completion) {
    if (!attached_ || merging_ || attaching_) {
        if (completion) RunLoop::main().post([completion] { completion(std::nullopt); });
        return;
    }
    // Writing the sets goes to the worker, after anything it has to do first.
    onWorker([this, completion]() -> std::function<void()> {
        auto error = exportChanges();
        return [completion, error] {
            if (completion) completion(error);
        };
    });
}

void FolderStoreGroup::detachPersistentStore(SyncCompletion completion) {
    // Folder work under way stops at its next set and is waited for: nothing is written for a
    // membership that has ended.
    cancelRequested_ = true;
    if (worker_) worker_->waitUntilAllOperationsAreFinished();
    attached_ = false;
    watch_.reset();
    postActivity(kSyncActivityDidBeginNotification, SyncActivity::Detaching);
    if (coordinator_)
        coordinator_->performTransaction(
            [](StoreTransaction& tx, Error* e) {
                return createTables(tx, e) && setMeta(tx, "attached", AttributeValue(kMembershipNone), e);
            });
    finish(SyncActivity::Detaching, [completion] {
        if (completion) completion(std::nullopt);
    });
}

void FolderStoreGroup::startWatching() {
    if (peer_.empty() || groupPath().empty()) return;
    watch_ = std::make_unique<FolderWatch>((fs::path(groupPath()) / "peers").string(), peer_);
    if (!watchThread_) return;
    std::weak_ptr<FolderStoreGroup> weak = weak_from_this();
    watch_->startThread([weak] {
        if (auto self = weak.lock()) self->pollFolderWatch();
    });
}

bool FolderStoreGroup::pollFolderWatch() {
    if (!watch_ || !watch_->drain()) return false;
    if (auto d = delegate_.lock()) d->storeGroupDidReceiveRemoteChanges();
    return true;
}

}  // namespace platform
