#pragma once
// A small KML document model for exchanging points with their own data: placemarks with a name,
// a description, one Point (longitude, latitude, altitude) and ExtendedData Data elements, written
// and read back over pugixml. Reading refuses what is not such a document (bad XML, another root,
// DOCTYPE/entities, oversize input) with an Error; parts a placemark lacks stay empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

inline constexpr const char* kKMLErrorDomain = "KMLDocument";

struct KMLPoint {
    double longitude = 0;
    double latitude = 0;
    double altitude = 0;
};

class KMLPlacemark {
public:
    struct DataElement {
        std::string name;
        std::optional<std::string> value;  // none: an element without a value
    };

    std::optional<std::string> name;
    std::optional<std::string> description;
    // None when the placemark has no Point, or its coordinates do not read as finite numbers.
    std::optional<KMLPoint> point;
    std::vector<DataElement> extendedData;

    // Appends a Data element (creating the ExtendedData when there is none).
    void addExtendedDataWithName(const std::string& name, const std::optional<std::string>& value);
    // The value of the first Data element of that name; none when there is none or it has no value.
    std::optional<std::string> extendedDataValueForName(const std::string& name) const;
    bool hasExtendedDataWithName(const std::string& name) const;
};

class KMLDocument {
public:
    static constexpr std::size_t kMaxSize = 32u * 1024 * 1024;

    std::optional<std::string> name;
    std::vector<KMLPlacemark> placemarks;

    // UTF-8 KML 2.2 text.
    std::string toXML() const;
    // The placemarks of a KML text (in a Document or Folder, at any depth).
    static std::optional<KMLDocument> parse(std::string_view xml, Error* error = nullptr);
};

}  // namespace platform
