#include "info/LocationArchive.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace skyvela {
namespace {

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

}  // namespace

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
    if (auto t = coder->decodeDateForKey("kCLLocationCodingKeyTimestamp")) location.timestamp = *t;
    if (!platform::locationCoordinate2DIsValid(location.coordinate)) return std::nullopt;
    return location;
}

}  // namespace skyvela
