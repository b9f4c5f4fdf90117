#pragma once
// A small KML document model for exchanging points with their own data: placemarks with a name,
// a description, one Point (longitude, latitude, altitude) and ExtendedData Data elements.
//
// Writing lays the document out one element a line (CR LF, a tab per level); a text with any
// character beyond a plain set is a CDATA section (a "]]>" inside splits the section), characters
// XML 1.0 forbids are dropped and bytes that are no UTF-8 become U+FFFD. Coordinates are written
// "%.14f,%.14f,%f" whatever the locale, or "%.14f,%.14f" for a point without a (finite) height.
//
// Reading takes the root placemark or every placemark of the Document/Folder tree, depth first,
// by local element names (any prefix; KML 2.0 to 2.2; gx: elements are passed over), in UTF-8 or
// UTF-16 with a byte order mark or in declared ISO-8859-1; every text read is valid UTF-8. It
// refuses what is not such a document (bad XML, another root, a DOCTYPE in the prolog, oversize
// input) with an Error; parts a placemark lacks stay empty. A Point whose coordinates are missing,
// not numbers or off the globe is no Point.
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
    std::optional<double> altitude;  // none: the coordinates have no height
};

class KMLPlacemark {
public:
    struct DataElement {
        std::string name;
        std::optional<std::string> value;  // none: an element without a value
    };

    std::optional<std::string> name;
    std::optional<std::string> description;
    // None when the placemark has no Point, or its coordinates do not read as a longitude within
    // [-180, 180] and a latitude within [-90, 90].
    std::optional<KMLPoint> point;
    // The placemark draws a path, a shape or a track (LineString, LinearRing, Polygon,
    // MultiGeometry, Track or MultiTrack) instead of a single Point.
    bool pathOrTrack = false;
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
    // One text as the writer puts it between tags (plain, or CDATA sections).
    static std::string elementText(const std::string& text);
    // The placemarks of a KML text (in a Document or Folder, at any depth).
    static std::optional<KMLDocument> parse(std::string_view xml, Error* error = nullptr);
};

}  // namespace platform
