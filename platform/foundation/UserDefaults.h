#pragma once
// A settings suite: typed values by key, a registration domain for shipped defaults, shared by
// several processes through one file in the app-group container. Safe from any thread.
// A key neither written nor registered reads as absent: integer 0, float 0, bool false, object none.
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
    // The last failure of the store behind the suite (opening, reading or writing), if any.
    virtual std::optional<Error> lastError() const { return std::nullopt; }
};

}  // namespace platform
