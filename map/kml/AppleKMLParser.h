#pragma once
// Reads a KML file (the eclipse path files) into placemarks with styles and one Point,
// LineString or Polygon geometry each, and turns them into map content: overlays (polylines and
// polygons with holes, styled) and point markers. Only that subset of KML is read; the rest is
// skipped. The document is walked in order without recursion. A broken file keeps what was read
// before the fault and reports an error with the reason and the byte offset; files over 32 MiB
// and documents that declare entities are refused.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/MapMarkerInfo.h"
#include "platform/graphics/Color.h"
#include "platform/map/MapOverlay.h"

namespace platform { class MapEngineView; }

namespace skyvela {

struct KMLParseError {
    std::string reason;
    std::size_t offset = 0;
};

// aabbggrr: red is the lowest byte; unreadable text gives 0 (clear black).
platform::Color colorWithKMLString(const std::string& text);

class AppleKMLStyle {
public:
    std::optional<std::string> identifier;
    std::optional<platform::Color> strokeColor, fillColor;
    double strokeWidth = 0;
    void applyToOverlay(platform::MapOverlay& overlay) const;
};

class AppleKMLGeometry {
public:
    virtual ~AppleKMLGeometry() = default;
    std::optional<std::string> identifier;
};

class AppleKMLPoint : public AppleKMLGeometry {
public:
    platform::LocationCoordinate2D point{0, 0};
};

class AppleKMLLineString : public AppleKMLGeometry {
public:
    std::vector<platform::LocationCoordinate2D> points;
    std::size_t length() const { return points.size(); }
};

class AppleKMLPolygon : public AppleKMLGeometry {
public:
    std::string outerRing;
    std::vector<std::string> innerRings;
};

class AppleKMLPlacemark {
public:
    std::optional<std::string> identifier;
    std::shared_ptr<AppleKMLStyle> style;
    std::shared_ptr<AppleKMLGeometry> geometry;
    std::optional<std::string> name, placemarkDescription, styleUrl;

    // The map shape, made once: an overlay for a line or polygon, a marker for a point.
    std::shared_ptr<platform::MapOverlay> overlay();
    std::shared_ptr<MapAnnotation> point();
    AppleKMLPolygon* polygon() const { return dynamic_cast<AppleKMLPolygon*>(geometry.get()); }
    // The identity-1 shape, made anew: a line whose first and last longitudes are both ±180 loses
    // its last point.
    std::shared_ptr<platform::MapOverlay> sdkShape() const;

private:
    std::shared_ptr<platform::MapOverlay> makeOverlay(bool sdk) const;
    std::shared_ptr<platform::MapOverlay> overlay_;
    std::shared_ptr<MapAnnotation> point_;
    bool made_ = false;
};

class AppleKMLParser {
public:
    static constexpr std::size_t kMaxFileSize = 32u * 1024 * 1024;

    static std::shared_ptr<AppleKMLParser> initWithURL(const std::string& path);
    static std::shared_ptr<AppleKMLParser> initWithData(std::string xml);

    // Parses the whole document, then resolves style references. None when all went well.
    std::optional<KMLParseError> parseKML();

    const std::vector<std::shared_ptr<AppleKMLPlacemark>>& placemarks() const { return placemarks_; }
    const std::map<std::string, std::shared_ptr<AppleKMLStyle>>& styles() const { return styles_; }
    std::vector<std::shared_ptr<platform::MapOverlay>> overlays();
    std::vector<std::shared_ptr<MapAnnotation>> points();

    // Identity 1: puts fresh shapes of every line and polygon on the map (removing earlier ones).
    void addOverlay(platform::MapEngineView& map);
    void removeGoogleMapOverlay();

    // Longitude, latitude[, altitude] pieces separated by white space; malformed, non-finite and
    // out-of-range pairs are dropped.
    static std::vector<platform::LocationCoordinate2D> parseCoordinates(const std::string& text);

private:
    AppleKMLParser() = default;
    void assignStyles();
    std::string path_;
    std::optional<std::string> data_;
    std::map<std::string, std::shared_ptr<AppleKMLStyle>> styles_;
    std::vector<std::shared_ptr<AppleKMLPlacemark>> placemarks_;
    std::weak_ptr<platform::MapEngineView> sdkMap_;
    std::vector<std::shared_ptr<platform::MapOverlay>> sdkShapes_;
};

}  // namespace skyvela
