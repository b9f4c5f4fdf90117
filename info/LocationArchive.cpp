/*
 * Turns locations and placemarks into keyed archives and back. Two coder classes wrap a value and
 * write it under fixed class names and keys, and the decoding functions ask for the same names, so
 * both sides have to change together. A placemark nests its location through the same coder that
 * archives a location on its own. Decoding gives none when no unarchiver can be made for the
 * expected class.
 */
#include "info/LocationArchive.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skyvela {
namespace {

// Written by the coder and passed as the expected class on reading, both for a location on its own
// and for the one inside a placemark. With another value here, archives already stored would no
// longer match.
constexpr const char* kClassName = "CLLocation";

class LocationCoder : public platform::Coding {
public:
    explicit LocationCoder(const platform::Location& location) : location_(location) {}
    std::string classNameForCoder() const override { return kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        coder.encodeDouble(location_.coordinate.latitude, "kCLLocationCodingKeyCoordinateLatitude");
        coder.encodeDouble(location_.coordinate.longitude, "kCLLocationCodingKeyCoordinateLongitude");
        coder.encodeDouble(location_.altitude, "kCLLocationCodingKeyAltitude");
        coder.encodeDouble(location_.horizontalAccuracy, "kCLLocationCodingKeyHorizontalAccuracy");
        coder.encodeDouble(location_.verticalAccuracy, "kCLLocationCodingKeyVerticalAccuracy");
        coder.encodeDate(location_.timestamp, "kCLLocationCodingKeyTimestamp");
    }

private:
    platform::Location location_;
};

constexpr const char* kPlacemarkClassName = "CLPlacemark";

using PlacemarkField = std::optional<std::string> platform::Placemark::*;
// Pairs each archive key with the member that holds its text. Encoding and decoding both loop over
// this table, so a further optional string needs one new row and no other change here, while
// renaming a key cuts off the values stored under the old one.
constexpr std::pair<const char*, PlacemarkField> kPlacemarkFields[] = {
    {"name", &platform::Placemark::name},
    {"thoroughfare", &platform::Placemark::thoroughfare},
    {"subThoroughfare", &platform::Placemark::subThoroughfare},
    {"locality", &platform::Placemark::locality},
    {"subLocality", &platform::Placemark::subLocality},
    {"administrativeArea", &platform::Placemark::administrativeArea},
    {"subAdministrativeArea", &platform::Placemark::subAdministrativeArea},
    {"postalCode", &platform::Placemark::postalCode},
    {"isoCountryCode", &platform::Placemark::isoCountryCode},
    {"country", &platform::Placemark::country},
    {"inlandWater", &platform::Placemark::inlandWater},
    {"ocean", &platform::Placemark::ocean},
};

class PlacemarkCoder : public platform::Coding {
public:
    explicit PlacemarkCoder(const platform::Placemark& placemark) : placemark_(placemark) {}
    std::string classNameForCoder() const override { return kPlacemarkClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        for (const auto& [key, field] : kPlacemarkFields) {
            // The test is on presence, not on content: an unset field writes no key at all,
            // whereas a field set to an empty string is still written.
            if (const auto& value = placemark_.*field) coder.encodeString(*value, key);
        }
        // Written only when there is a location, which is why the reader asks containsValueForKey
        // before it decodes the nested object.
        if (placemark_.location) coder.encodeObject(LocationCoder(*placemark_.location), "location");
    }

private:
    platform::Placemark placemark_;
};

}  // namespace

platform::Data LocationArchive::archivedDataWithPlacemark(const platform::Placemark& placemark) {
    return platform::KeyedArchiver::archivedDataWithRootObject(PlacemarkCoder(placemark));
}

std::optional<platform::Placemark> LocationArchive::placemarkFromData(const platform::Data& data) {
    const auto coder = platform::KeyedUnarchiver::unarchiverForReadingFromData(data, nullptr, kPlacemarkClassName);
    if (!coder) return std::nullopt;
    platform::Placemark placemark;
    for (const auto& [key, field] : kPlacemarkFields) placemark.*field = coder->decodeStringForKey(key);
    if (coder->containsValueForKey("location")) {
        if (auto nested = coder->decodeObjectForKey("location", kClassName)) {
            // Only the coordinate is taken from the nested archive; altitude, accuracies and
            // timestamp keep the defaults of platform::Location.
            platform::Location location;
            location.coordinate.latitude = nested->decodeDoubleForKey("kCLLocationCodingKeyCoordinateLatitude");
            location.coordinate.longitude = nested->decodeDoubleForKey("kCLLocationCodingKeyCoordinateLongitude");
            // An invalid coordinate costs the placemark just its location, and the text fields are
            // still returned. In locationFromData the same check rejects the whole result.
            if (platform::locationCoordinate2DIsValid(location.coordinate)) placemark.location = location;
        }
    }
    return placemark;
}

platform::Data LocationArchive::archivedDataWithLocation(const platform::Location& location) {
    return platform::KeyedArchiver::archivedDataWithRootObject(LocationCoder(location));
}

std::optional<platform::Location> LocationArchive::locationFromData(const platform::Data& data) {
    const auto coder = platform::KeyedUnarchiver::unarchiverForReadingFromData(data, nullptr, kClassName);
    if (!coder) return std::nullopt;
    platform::Location location;
    location.coordinate.latitude = coder->decodeDoubleForKey("kCLLocationCodingKeyCoordinateLatitude");
    location.coordinate.longitude = coder->decodeDoubleForKey("kCLLocationCodingKeyCoordinateLongitude");
    location.altitude = coder->decodeDoubleForKey("kCLLocationCodingKeyAltitude");
    location.horizontalAccuracy = coder->decodeDoubleForKey("kCLLocationCodingKeyHorizontalAccuracy");
    location.verticalAccuracy = coder->decodeDoubleForKey("kCLLocationCodingKeyVerticalAccuracy");
    // Without a decoded date the timestamp keeps its default, and the location still counts as
    // readable.
    if (auto t = coder->decodeDateForKey("kCLLocationCodingKeyTimestamp")) location.timestamp = *t;
    // Numbers can decode well and still name no place: a latitude of 91, for example, lies beyond
    // the pole and gives none.
    if (!platform::locationCoordinate2DIsValid(location.coordinate)) return std::nullopt;
    return location;
}

}  // namespace skyvela
