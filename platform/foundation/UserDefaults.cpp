// The settings suite over SQLite. Every setter is written through at once in its own
// transaction (WAL journal, busy time-out), and every getter reads the file, so several
// processes sharing one suite see each other's values and never overwrite keys they did not set.
#include "platform/foundation/UserDefaults.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>

#include "platform/foundation/ContainerPaths.h"

namespace platform {
namespace {

constexpr const char* kDomain = "UserDefaultsErrorDomain";

// ---- Private value encoding: one tag byte, then the payload (little-endian). ----------------
enum Tag : std::uint8_t { TNone, TBool, TInt, TReal, TString, TData, TDate, TArray, TDict };

// Shifting fixes the byte order whatever the host's: 0x0102 is stored as 02 01 followed by six
// zero bytes.
void putU64(Data& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putU32(Data& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Stores the bit pattern rather than a text form, so the same double comes back exactly.
void putDouble(Data& out, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    putU64(out, bits);
}
// The length goes first, in 32 bits. The cast would cut a longer one, so callers run storable() on
// the value before encoding it.
void putBytes(Data& out, const void* p, std::size_t n) {
    putU32(out, static_cast<std::uint32_t>(n));
    auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Whether `v` can be written and read back: nested no deeper than the reader goes, and no string,
// data or collection too long for its 32-bit length.
bool storable(const PlistValue& v, int depth) {
    using T = PlistValue::Type;
    constexpr std::size_t kMaxLength = std::numeric_limits<std::uint32_t>::max();
    // The outermost value has depth 0, so a number inside 64 nested arrays sits at depth 64 and
    // passes, while one more array around it fails. DefaultsReader::value stops at the same depth;
    // the two limits must stay equal.
    if (depth > UserDefaults::kMaximumDepth) return false;
    switch (v.type()) {
        case T::String: return v.stringValue()->size() <= kMaxLength;
        case T::Data: return v.dataValue()->size() <= kMaxLength;
        case T::Array:
            if (v.arrayValue()->size() > kMaxLength) return false;
            for (const auto& e : *v.arrayValue())
                if (!storable(e, depth + 1)) return false;
            return true;
        case T::Dict:
            if (v.dictValue()->size() > kMaxLength) return false;
            for (const auto& [k, e] : *v.dictValue())
                if (k.size() > kMaxLength || !storable(e, depth + 1)) return false;
            return true;
        default: return true;
    }
}

// Appends the tag and payload, recursing into collections. It checks nothing itself: the value
// must have passed storable(). The text "ab" becomes tag 4, the length 2 0 0 0 and the two
// characters. Tags are positions in the Tag enum and end up in files, so reordering the enum would
// change the meaning of stored values.
void encode(const PlistValue& v, Data& out) {
    using T = PlistValue::Type;
    switch (v.type()) {
        case T::None: out.push_back(TNone); break;
        case T::Bool: out.push_back(TBool); out.push_back(v.boolValue() ? 1 : 0); break;
        // The unsigned cast keeps the bits of a negative number, and the reader casts them back:
        // -1 is stored as eight FF bytes.
        case T::Integer: out.push_back(TInt); putU64(out, static_cast<std::uint64_t>(v.integerValue())); break;
        case T::Real: out.push_back(TReal); putDouble(out, v.doubleValue()); break;
        case T::String: out.push_back(TString); putBytes(out, v.stringValue()->data(), v.stringValue()->size()); break;
        case T::Data: out.push_back(TData); putBytes(out, v.dataValue()->data(), v.dataValue()->size()); break;
        case T::Date: out.push_back(TDate); putDouble(out, v.dateValue()->timeIntervalSinceReferenceDate()); break;
        case T::Array:
            out.push_back(TArray);
            putU32(out, static_cast<std::uint32_t>(v.arrayValue()->size()));
            for (const auto& e : *v.arrayValue()) encode(e, out);
            break;
        case T::Dict:
            out.push_back(TDict);
            putU32(out, static_cast<std::uint32_t>(v.dictValue()->size()));
            for (const auto& [k, e] : *v.dictValue()) {
                putBytes(out, k.data(), k.size());
                encode(e, out);
            }
            break;
    }
}

// A cursor over encoded bytes. The first failure clears ok for good, and from then on need()
// refuses everything, so reads return zero or empty values and the caller tests ok once at the
// end.
struct DefaultsReader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    bool ok = true;

    bool need(std::size_t n) {
        // Compares with the bytes left instead of advancing p first, so p never passes end,
        // however large a damaged length is.
        if (ok && static_cast<std::size_t>(end - p) >= n) return true;
        ok = false;
        return false;
    }
    std::uint64_t u64() {
        if (!need(8)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
        p += 8;
        return v;
    }
    std::uint32_t u32() {
        if (!need(4)) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
        p += 4;
        return v;
    }
    double real() {
        std::uint64_t bits = u64();
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    std::string bytes() {
        std::uint32_t n = u32();
        // The length is checked against the remaining bytes before the string is built, so a
        // damaged one can't cause a huge allocation.
        if (!need(n)) return {};
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
    // Reads one value starting at its tag. The depth limit also bounds the recursion when the
    // bytes are damaged.
    PlistValue value(int depth) {
        if (depth > UserDefaults::kMaximumDepth || !need(1)) {
            ok = false;
            return {};
        }
        switch (*p++) {
            case TNone: return {};
            case TBool: return need(1) ? PlistValue(*p++ != 0) : PlistValue();
            case TInt: return PlistValue(static_cast<long long>(u64()));
            case TReal: return PlistValue(real());
            case TString: return PlistValue(bytes());
            case TData: {
                std::string s = bytes();
                return PlistValue(Data(s.begin(), s.end()));
            }
            case TDate: {
                const double seconds = real();
                if (!std::isfinite(seconds)) {  // no stored date is NaN or infinite: damaged bytes
                    ok = false;
                    return PlistValue();
                }
                return PlistValue(Date(seconds));
            }
            case TArray: {
                std::uint32_t n = u32();
                PlistArray a;
                // The count comes from the bytes and may be wrong, so nothing is reserved from it.
                // Each element needs at least its tag byte, hence the loop ends soon after the
                // data runs out.
                for (std::uint32_t i = 0; i < n && ok; ++i) a.push_back(value(depth + 1));
                return PlistValue(std::move(a));
            }
            case TDict: {
                std::uint32_t n = u32();
                PlistDict d;
                for (std::uint32_t i = 0; i < n && ok; ++i) {
                    std::string k = bytes();
                    // If a key occurs twice, the later value replaces the earlier one.
                    d[k] = value(depth + 1);
                }
                return PlistValue(std::move(d));
            }
            default:
                ok = false;
                return {};
        }
    }
};

std::optional<PlistValue> decode(const void* blob, int size) {
    if (!blob || size <= 0) return std::nullopt;
    auto* b = static_cast<const std::uint8_t*>(blob);
    DefaultsReader r{b, b + size};
    PlistValue v = r.value(0);
    // Exactly one value must fill the whole blob: 1 1 decodes to true, but 1 1 0 is rejected for
    // its leftover byte. A stored none counts as no value too.
    if (!r.ok || r.p != r.end || v.isNone()) return std::nullopt;
    return v;
}

// ---- The suite -------------------------------------------------------------------------------
class SqliteUserDefaults final : public UserDefaults {
public:
    explicit SqliteUserDefaults(std::string path) : path_(std::move(path)) {
        std::lock_guard<std::mutex> lock(mutex_);
        openLocked();
    }
    ~SqliteUserDefaults() override {
        std::lock_guard<std::mutex> lock(mutex_);
        closeLocked();
    }

    // Looks the key up under the lock but calls the handler after releasing it. lastError() takes
    // the same non-recursive mutex, so calling it inside the block would deadlock, as would a
    // handler that uses the suite. A report is due only after lastError_ was set, and that is
    // never cleared, so the dereference holds. The other methods that report follow the same
    // pattern.
    std::optional<PlistValue> objectForKey(const std::string& key) const override {
        FailureHandler report;
        std::optional<PlistValue> value;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            value = lookupLocked(key);
            report = takeReportLocked();
        }
        if (report) report(*lastError());
        return value;
    }
    // Going through objectForKey makes registered defaults count here as well; 0 is returned only
    // when neither layer has the key or the value itself converts to 0.
    long integerForKey(const std::string& key) const override {
        auto v = objectForKey(key);
        return v ? static_cast<long>(v->integerValue()) : 0;
    }
    double doubleForKey(const std::string& key) const override {
        auto v = objectForKey(key);
        return v ? v->doubleValue() : 0.0;
    }
    float floatForKey(const std::string& key) const override { return static_cast<float>(doubleForKey(key)); }
    bool boolForKey(const std::string& key) const override {
        auto v = objectForKey(key);
        return v ? v->boolValue() : false;
    }
    std::optional<std::string> stringForKey(const std::string& key) const override {
        auto v = objectForKey(key);
        if (!v) return std::nullopt;
        if (auto* s = v->stringValue()) return *s;
        // Numbers read as their text, as the platform's string getter gives them.
        if (v->type() == PlistValue::Type::Integer) return std::to_string(v->integerValue());
        if (v->type() == PlistValue::Type::Real) {
            char buf[32];
            // 17 significant digits are enough to get the same double back, at the price of texts
            // such as 0.10000000000000001 for 0.1. The longest result, with sign and exponent, is
            // 24 characters and fits the buffer.
            std::snprintf(buf, sizeof buf, "%.17g", v->doubleValue());
            return std::string(buf);
        }
        return std::nullopt;
    }
    std::optional<Data> dataForKey(const std::string& key) const override {
        auto v = objectForKey(key);
        if (v && v->dataValue()) return *v->dataValue();
        return std::nullopt;
    }

    void setObject(const PlistValue& value, const std::string& key) override {
        // A none value can't be stored, since decode() treats it as absent, so setting it means
        // removing the key.
        if (value.isNone()) {
            removeObjectForKey(key);
            return;
        }
        if (!storable(value, 0)) {
            // Saving it would succeed and read back as nothing: refuse it, keep the old value.
            std::lock_guard<std::mutex> lock(mutex_);
            lastError_ = Error{kDomain, ValueNotStorable,
                               "The value for \"" + key + "\" cannot be saved: it is nested deeper than " +
                                   std::to_string(kMaximumDepth) + " levels or too long."};
            // The store itself did not fail, so failing_ stays as it is and no handler is called.
            // The flag makes the next synchronize() return false.
            refusedSinceSync_ = true;
            return;
        }
        FailureHandler report;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A failed write needs no handling here: writeLocked keeps the value in pending_, and
            // getters find it there.
            writeLocked(key, &value);
            report = takeReportLocked();
        }
        if (report) report(*lastError());
    }
    void setInteger(long value, const std::string& key) override { setObject(PlistValue(value), key); }
    void setDouble(double value, const std::string& key) override { setObject(PlistValue(value), key); }
    void setFloat(float value, const std::string& key) override { setObject(PlistValue(value), key); }
    void setBool(bool value, const std::string& key) override { setObject(PlistValue(value), key); }
    void removeObjectForKey(const std::string& key) override {
        FailureHandler report;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            writeLocked(key, nullptr);
            report = takeReportLocked();
        }
        if (report) report(*lastError());
    }

    void registerDefaults(const PlistDict& defaults) override {
        std::lock_guard<std::mutex> lock(mutex_);
        // Merges into earlier registrations: a repeated key takes the new value, other keys stay.
        // Nothing is written to the file.
        for (const auto& [k, v] : defaults) registered_[k] = v;
    }

    bool synchronize() override {
        FailureHandler report;
        bool ok;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // False when the store can't be opened or when a waiting change failed again.
            ok = retryLocked();
            // A value refused since the last call was not saved: this save did not save everything.
            if (refusedSinceSync_) ok = false;
            refusedSinceSync_ = false;
            report = takeReportLocked();
        }
        if (report) report(*lastError());
        return ok;
    }

    void setFailureHandler(FailureHandler handler) override {
        FailureHandler report;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failureHandler_ = std::move(handler);
            if (failing_) reportDue_ = true;  // failing already (the store did not open): told at once
            report = takeReportLocked();
        }
        if (report) report(*lastError());
    }

    // Refused values are not counted, as they never enter pending_.
    bool hasUnsavedChanges() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return !pending_.empty();
    }

    PlistDict dictionaryRepresentation() const override {
        FailureHandler report;
        PlistDict all;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            all = dictionaryLocked();
            report = takeReportLocked();
        }
        if (report) report(*lastError());
        return all;
    }

    // Builds the result in layers, registered values first, then the file's rows, then the changes
    // still in memory. The order decides which value wins and matches what lookupLocked gives for
    // a single key.
    PlistDict dictionaryLocked() const {
        PlistDict all = registered_;
        if (db_) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db_, "SELECT key, value FROM defaults", -1, &st, nullptr) == SQLITE_OK) {
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                    // A row that can't be decoded is skipped, which leaves the registered value,
                    // if any, in place.
                    if (auto v = decode(sqlite3_column_blob(st, 1), sqlite3_column_bytes(st, 1)); v && k) all[k] = *v;
                }
                if (rc != SQLITE_DONE) noteLocked("reading the settings failed");
            }
            sqlite3_finalize(st);
        }
        // A waiting removal must hide the row the file still has. The key then falls back to its
        // registered value, or disappears if it has none.
        for (const auto& [k, v] : pending_) {
            if (v)
                all[k] = *v;
            else if (!registered_.count(k))
                all.erase(k);
            else
                all[k] = registered_.at(k);
        }
        return all;
    }

    std::optional<Error> lastError() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastError_;
    }

private:
    // Takes the message from the connection, so it has to be called before another SQLite call
    // replaces the error and before closeLocked() sets db_ to null.
    void noteLocked(const std::string& what) const {
        std::string detail = db_ ? sqlite3_errmsg(db_) : "not open";
        lastError_ = Error{kDomain, db_ ? sqlite3_errcode(db_) : SQLITE_CANTOPEN, what + ": " + detail + " (" + path_ + ")"};
        // Only the first failure of a run makes a report due. If three writes fail in a row, the
        // handler hears of one, while lastError_ holds the latest.
        if (!failing_) {
            failing_ = true;
            reportDue_ = true;
        }
    }

    // The handler to call (outside the lock) when a run of failures has just begun.
    FailureHandler takeReportLocked() const {
        if (!reportDue_) return {};
        // Cleared even when no handler is set. setFailureHandler makes the report due again if the
        // store is still failing by then.
        reportDue_ = false;
        return failureHandler_;
    }

    // Opens the store when it is not open, then writes what waits in memory. True when nothing
    // waits any more.
    bool retryLocked() {
        followFileLocked();
        if (!db_) openLocked();
        if (!db_) return false;
        // The map is emptied before the loop because writeLocked puts each change that fails again
        // back into pending_, which must not be the map being walked. Passing false for retryFirst
        // keeps writeLocked from calling back into this method.
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& [key, value] : pending) writeLocked(key, value ? &*value : nullptr, false);
        // With nothing waiting, an open store is enough to end the run of failures, so one that
        // began with a failed read ends here too.
        if (pending_.empty()) failing_ = false;
        return pending_.empty();
    }

    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has some. Finalizing null does nothing, so this also works after a partial opening or
    // when already closed.
    void closeLocked() {
        sqlite3_finalize(select_);
        sqlite3_finalize(upsert_);
        sqlite3_finalize(remove_);
        select_ = upsert_ = remove_ = nullptr;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }

    void openLocked() {
        // The settings hold credentials: the file is the user's alone, made so before SQLite opens it.
        ContainerPaths::preparePrivateFile(path_);
        if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            // Noted before closing, while the connection still has its message. SQLite usually
            // hands out a connection even when opening fails, and it has to be closed as well.
            noteLocked("opening the settings failed");
            closeLocked();
            return;
        }
        // Set before the statements below, which may need a lock another process holds. A call can
        // wait up to ten seconds, and the suite's mutex is held meanwhile.
        sqlite3_busy_timeout(db_, 10000);
        // Several processes may create the file at the same moment: the busy handler and the
        // IF NOT EXISTS make that harmless.
        const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
                               "CREATE TABLE IF NOT EXISTS defaults(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)"};
        for (const char* sql : setup) {
            if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                noteLocked("preparing the settings failed");
                closeLocked();
                return;
            }
        }
        // Prepared once and reused for as long as the connection lives. Any failure closes
        // everything again, so after this method a non-null db_ means that all three statements
        // exist; lookupLocked and writeLocked rely on it.
        if (sqlite3_prepare_v2(db_, "SELECT value FROM defaults WHERE key = ?", -1, &select_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO defaults(key, value) VALUES (?, ?)", -1, &upsert_,
                               nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, "DELETE FROM defaults WHERE key = ?", -1, &remove_, nullptr) != SQLITE_OK) {
            noteLocked("preparing the settings failed");
            closeLocked();
            return;
        }
        struct stat st{};
        // Device and inode identify the file itself, so followFileLocked can notice another file
        // at the same path.
        if (stat(path_.c_str(), &st) == 0) file_ = {st.st_dev, st.st_ino};
    }

    // The file under the open connection was removed (or replaced): writes would go to a file no
    // one reads again and be lost at exit. The values of a removed file are carried into a new one
    // at the same path; a replaced file is simply reopened (it is what the other programs now use).
    void followFileLocked() {
        if (!db_) return;
        struct stat st{};
        const bool gone = stat(path_.c_str(), &st) != 0;
        // Only ENOENT shows that the file is gone. After any other error, such as a denied
        // directory, the current connection is kept.
        if (gone && errno != ENOENT) return;
        if (!gone && std::pair{st.st_dev, st.st_ino} == file_) return;
        std::vector<std::pair<std::string, std::string>> rows;
        // A removed file stays readable through the open connection, so its rows can be collected,
        // but only before closeLocked(). They are copied as raw bytes, without decoding.
        if (gone) {
            sqlite3_stmt* all = nullptr;
            if (sqlite3_prepare_v2(db_, "SELECT key, value FROM defaults", -1, &all, nullptr) == SQLITE_OK) {
                while (sqlite3_step(all) == SQLITE_ROW) {
                    auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
                    auto* v = static_cast<const char*>(sqlite3_column_blob(all, 1));
                    // The length is given explicitly because an encoded value may contain zero
                    // bytes.
                    if (k && v) rows.emplace_back(k, std::string(v, static_cast<std::size_t>(sqlite3_column_bytes(all, 1))));
                }
            }
            sqlite3_finalize(all);
        }
        closeLocked();
        openLocked();
        for (const auto& row : rows) {
            const auto& key = row.first;
            const auto& blob = row.second;
            if (pending_.count(key)) continue;  // a newer change waits already
            // If reopening failed, db_ is null and the statement is not touched; the row then
            // counts as unwritten.
            const bool written = db_ && [&] {
                sqlite3_reset(upsert_);
                sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_blob(upsert_, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
                const int rc = sqlite3_step(upsert_);
                sqlite3_reset(upsert_);
                sqlite3_clear_bindings(upsert_);
                return rc == SQLITE_DONE;
            }();
            if (written) continue;
            // A row the new file did not take joins the waiting changes, so getters still see it
            // and a later retry writes it.
            if (auto v = decode(blob.data(), static_cast<int>(blob.size()))) pending_[key] = std::move(*v);
        }
    }

    std::optional<PlistValue> lookupLocked(const std::string& key) const {
        // Waiting changes are newer than the file and are consulted first. A waiting removal goes
        // straight to the registered value, since the file may still hold the old one.
        if (auto it = pending_.find(key); it != pending_.end()) {
            if (it->second) return it->second;
            return registeredLocked(key);
        }
        if (db_) {
            sqlite3_reset(select_);
            sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            int rc = sqlite3_step(select_);
            std::optional<PlistValue> v;
            // decode() copies what it needs, as the column's memory is no longer valid after the
            // reset below. A damaged value is treated like a missing one and falls through to the
            // registered default.
            if (rc == SQLITE_ROW) v = decode(sqlite3_column_blob(select_, 0), sqlite3_column_bytes(select_, 0));
            else if (rc != SQLITE_DONE) noteLocked("reading a setting failed");
            // A statement left on its row would keep its read transaction open, and with it an old
            // view of the file.
            sqlite3_reset(select_);
            sqlite3_clear_bindings(select_);
            if (v) return v;
        }
        return registeredLocked(key);
    }

    std::optional<PlistValue> registeredLocked(const std::string& key) const {
        auto it = registered_.find(key);
        if (it == registered_.end()) return std::nullopt;
        return it->second;
    }

    // Writes one key (value null: removes it) in its own transaction. On failure the value is
    // kept in memory, read back from there, and written again by the next write and by synchronize().
    void writeLocked(const std::string& key, const PlistValue* value, bool retryFirst = true) {
        // Earlier changes still in memory go first, so a store that works again gets them all.
        if (retryFirst) {
            followFileLocked();
            if (!db_ || !pending_.empty()) {
                // This call replaces whatever waits for the same key, so the older change is
                // dropped before the retry instead of being written first.
                pending_.erase(key);
                retryLocked();
            }
        }
        // Tested only now, because the retry above may have opened the store or lost it.
        if (db_) {
            // Both statements take the key as parameter 1; only the upsert has a second one.
            sqlite3_stmt* st = value ? upsert_ : remove_;
            Data blob;
            if (value) encode(*value, blob);
            sqlite3_reset(st);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (value) sqlite3_bind_blob(st, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
            // Outside an explicit transaction, SQLite commits a single statement by itself.
            // Deleting a key that isn't there also ends with SQLITE_DONE.
            int rc = sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            if (rc == SQLITE_DONE) {
                pending_.erase(key);
                // One successful write doesn't end the run of failures while other changes still
                // wait.
                if (pending_.empty()) failing_ = false;
                return;
            }
            noteLocked("writing a setting failed");
        }
        // An empty optional records a removal, which differs from having no entry: without one,
        // lookups would go on to the file and find the old value.
        pending_[key] = value ? std::optional<PlistValue>(*value) : std::nullopt;
    }

    const std::string path_;
    // Guards the members below. Methods ending in Locked expect it to be held and must not call
    // the public ones, which lock it again. It is mutable, like the failure state, because const
    // getters lock it and may note failures.
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    PlistDict registered_;
    // Writes not yet in the file (the file could not be written): value, or none for a removal.
    std::map<std::string, std::optional<PlistValue>> pending_;
    mutable std::optional<Error> lastError_;
    FailureHandler failureHandler_;
    std::pair<dev_t, ino_t> file_{};  // the file the connection opened
    mutable bool failing_ = false;    // the store failed and has not worked since
    bool refusedSinceSync_ = false;   // a value was refused (not storable) since the last synchronize
    mutable bool reportDue_ = false;  // a run of failures began and was not reported yet
};

}  // namespace

std::optional<Data> UserDefaults::encodedValue(const PlistValue& value) {
    // Checked before encoding because encode() would cut an oversized length without notice.
    if (value.isNone() || !storable(value, 0)) return std::nullopt;
    Data out;
    encode(value, out);
    return out;
}

std::optional<PlistValue> UserDefaults::decodedValue(const std::uint8_t* bytes, std::size_t size) {
    // decode() takes an int, which a larger size would not fit. Null or empty input is left to
    // decode(), which returns none.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    return decode(bytes, static_cast<int>(size));
}

std::shared_ptr<UserDefaults> UserDefaults::openSuite(const std::string& path) {
    // A failed opening does not throw; the suite is returned all the same and tries to open the
    // store again on later writes.
    return std::make_shared<SqliteUserDefaults>(path);
}

}  // namespace platform
