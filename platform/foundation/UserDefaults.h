#pragma once
// A settings suite: typed values by key, a registration domain for shipped defaults, shared by
// several processes through one file in the app-group container. Safe from any thread.
// A key neither written nor registered reads as absent: integer 0, float 0, bool false, object none.
// The file is the user's alone (0600; an older file open to others is closed on opening).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // Opens (creating if needed) the suite stored at `path`. Never returns null; a store that
    // cannot be opened keeps working in memory and reports through lastError().
    static std::shared_ptr<UserDefaults> openSuite(const std::string& path);

    virtual std::optional<PlistValue> objectForKey(const std::string& key) const = 0;
    virtual long integerForKey(const std::string& key) const = 0;
    virtual double doubleForKey(const std::string& key) const = 0;
    virtual float floatForKey(const std::string& key) const = 0;
    virtual bool boolForKey(const std::string& key) const = 0;
    virtual std::optional<std::string> stringForKey(const std::string& key) const = 0;
    virtual std::optional<Data> dataForKey(const std::string& key) const = 0;

    virtual void setObject(const PlistValue& value, const std::string& key) = 0;
    virtual void setInteger(long value, const std::string& key) = 0;
    virtual void setDouble(double value, const std::string& key) = 0;
    virtual void setFloat(float value, const std::string& key) = 0;
    virtual void setBool(bool value, const std::string& key) = 0;
    virtual void removeObjectForKey(const std::string& key) = 0;

    // Values read when a key was never written (not stored in the file).
    virtual void registerDefaults(const PlistDict& defaults) = 0;
    // Makes written values visible to other processes and picks up theirs. Returns false on failure.
    virtual bool synchronize() = 0;
    // Everything the suite holds: registered values overlaid with written ones.
    virtual PlistDict dictionaryRepresentation() const = 0;
    // The last failure of the store behind the suite (opening, reading or writing), or of a value
    // refused by a setter, if any.
    virtual std::optional<Error> lastError() const { return std::nullopt; }

    // Called when the store starts failing (it could not be opened, read or written; changes are
    // then kept in memory and written again by every later write and by synchronize()), once per
    // run of failures: after the store has worked again, a new failure calls it again. It runs on
    // the thread that met the failure, outside the suite's lock; a store failing when the handler is
    // set reports at once. Not called for a refused value.
    using FailureHandler = std::function<void(const Error& error)>;
    virtual void setFailureHandler(FailureHandler handler) { (void)handler; }
    // Whether written values wait in memory for a store that can take them.
    virtual bool hasUnsavedChanges() const { return false; }

    // The deepest nesting of arrays and dictionaries a value may have and still be read back. A
    // setter refuses a deeper value (the key keeps its value; lastError() says why).
    static constexpr int kMaximumDepth = 64;
    // The stored form of one value, as the suite writes it to its file and reads it back (a tag
    // byte, then the payload): none for a none value or one that could not be read back.
    static std::optional<Data> encodedValue(const PlistValue& value);
    // The value of stored bytes; none for bytes that are not exactly one well-formed value.
    static std::optional<PlistValue> decodedValue(const std::uint8_t* bytes, std::size_t size);
    enum ErrorCode : long { ValueNotStorable = 1 };
};

}  // namespace platform
