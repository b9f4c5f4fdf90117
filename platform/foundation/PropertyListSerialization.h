#pragma once
// Reads and writes property lists in the XML form:
//   <?xml version="1.0" encoding="UTF-8"?>
//   <plist version="1.0"><dict><key>name</key><string>value</string>...</dict></plist>
// with the elements dict, array, string, integer, real, true, false, date (ISO 8601, UTC) and
// data (base64). Failures are reported as an Error of kPropertyListErrorDomain whose description
// says what was wrong and where (line of the XML text); nothing throws.
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

inline constexpr const char* kPropertyListErrorDomain = "PropertyListErrorDomain";

class PropertyListSerialization {
public:
    enum ErrorCode : long {
        ReadCorrupt = 3840,   // not a property list, or a malformed one
        FileReadFailed = 260, // the file could not be read
        WriteInvalid = 3851,  // the value cannot be written (none values, unwritable text)
        FileWriteFailed = 512,
    };

    static std::optional<PlistValue> propertyListWithData(const Data& data, Error* error = nullptr);
    static std::optional<PlistValue> propertyListWithString(const std::string& xml, Error* error = nullptr);
    static std::optional<PlistValue> propertyListWithContentsOfFile(const std::string& path, Error* error = nullptr);

    // The XML text of a value. A value holding a none value anywhere, or a string with a character
    // XML cannot carry (control characters other than tab, line feed and carriage return), fails.
    static std::optional<std::string> xmlStringWithPropertyList(const PlistValue& value, Error* error = nullptr);
    static std::optional<Data> dataWithPropertyList(const PlistValue& value, Error* error = nullptr);
    // Writes through a temporary file renamed into place, so a reader never sees half a file.
    static bool writePropertyListToFile(const PlistValue& value, const std::string& path, Error* error = nullptr);
};

}  // namespace platform
