#include "map/kml/AppleKMLParser.h"
#include "platform/foundation/RegularFile.h"

#include <pugixml.hpp>

#include "platform/foundation/Utf8.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/map/MapEngineView.h"

namespace skyvela {

platform::Color colorWithKMLString(const std::string& text) {
    std::string t;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) t += c;
    unsigned long v = 0;
    if (!t.empty()) {
        char* end = nullptr;
        v = std::strtoul(t.c_str(), &end, 16);
        if (end == t.c_str()) v = 0;
    }
    v &= 0xFFFFFFFFul;
    return platform::Color((v & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, ((v >> 16) & 0xFF) / 255.0,
                           ((v >> 24) & 0xFF) / 255.0);
}

void AppleKMLStyle::applyToOverlay(platform::MapOverlay& o) const {
    o.style.strokeColor = strokeColor;
    o.style.fillColor = fillColor;
    o.style.lineWidth = strokeWidth;
}

std::vector<platform::LocationCoordinate2D> AppleKMLParser::parseCoordinates(const std::string& text) {
    std::vector<platform::LocationCoordinate2D> out;
    out.reserve(10);
    std::size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::size_t start = i;
        while (i < n && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i == start) break;
        std::string piece = text.substr(start, i - start);
        for (char& c : piece)
            if (c == ',') c = ' ';
        const char* p = piece.c_str();
        char* end = nullptr;
        double lon = std::strtod(p, &end);
        if (end == p) continue;
        const char* q = end;
        double lat = std::strtod(q, &end);
        if (end == q) continue;
        // Not-a-number and infinities fail the range test like any other bad value.
        if (!std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90 || lon < -180 || lon > 180) continue;
        out.push_back({lat, lon});
    }
    return out;
}

std::shared_ptr<platform::MapOverlay> AppleKMLPlacemark::makeOverlay(bool sdk) const {
    std::shared_ptr<platform::MapOverlay> o;
    if (auto* line = dynamic_cast<AppleKMLLineString*>(geometry.get())) {
        auto pts = line->points;
        if (sdk && !pts.empty() && std::fabs(pts.front().longitude) == 180 && std::fabs(pts.back().longitude) == 180)
            pts.pop_back();
        o = platform::MapPolyline::create(std::move(pts));
    } else if (auto* poly = dynamic_cast<AppleKMLPolygon*>(geometry.get())) {
        std::vector<std::vector<platform::LocationCoordinate2D>> holes;
        for (auto& r : poly->innerRings) holes.push_back(AppleKMLParser::parseCoordinates(r));
        o = platform::MapPolygon::create(AppleKMLParser::parseCoordinates(poly->outerRing), std::move(holes));
    }
    if (o) {
        o->title = name.value_or("");
        if (style) style->applyToOverlay(*o);
    }
    return o;
}

std::shared_ptr<platform::MapOverlay> AppleKMLPlacemark::overlay() {
    if (!made_) {
        made_ = true;
        overlay_ = makeOverlay(false);
        if (auto* p = dynamic_cast<AppleKMLPoint*>(geometry.get())) {
            point_ = MapAnnotation::initWithCoordinate(p->point);
            point_->title = name;
        }
    }
    return overlay_;
}

std::shared_ptr<MapAnnotation> AppleKMLPlacemark::point() {
    overlay();
    return point_;
}

std::shared_ptr<platform::MapOverlay> AppleKMLPlacemark::sdkShape() const { return makeOverlay(true); }

std::shared_ptr<AppleKMLParser> AppleKMLParser::initWithURL(const std::string& path) {
    auto p = std::shared_ptr<AppleKMLParser>(new AppleKMLParser());
    p->path_ = path;
    return p;
}

std::shared_ptr<AppleKMLParser> AppleKMLParser::initWithData(std::string xml) {
    auto p = std::shared_ptr<AppleKMLParser>(new AppleKMLParser());
    p->data_ = std::move(xml);
    return p;
}

namespace {

std::string lower(const char* s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string textOf(const pugi::xml_node& n) {
    std::string t;
    for (auto c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata) t += c.value();
    return t;
}

std::optional<std::string> idOf(const pugi::xml_node& n) {
    auto a = n.attribute("id");
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// The reader's state while walking the tree (the flags of the element table).
struct Walker {
    std::map<std::string, std::shared_ptr<AppleKMLStyle>>& styles;
    std::vector<std::shared_ptr<AppleKMLPlacemark>>& placemarks;
    std::shared_ptr<AppleKMLPlacemark> placemark{};
    std::shared_ptr<AppleKMLStyle> sharedStyle{};
    bool inStyle = false, inLineStyle = false, inPolyStyle = false, inGeometry = false, inMultiGeometry = false;
    bool inOuter = false, inInner = false, inLinearRing = false;
    std::string ringText{};
    bool skipStyle = false;  // a shared style without an id

    AppleKMLStyle* currentStyle() {
        if (placemark && placemark->style) return placemark->style.get();
        return sharedStyle.get();
    }

    void start(const pugi::xml_node& n, const std::string& name) {
        if (name == "style") {
            if (placemark) {
                placemark->style = std::make_shared<AppleKMLStyle>();
                placemark->style->identifier = idOf(n);
                inStyle = true;
            } else if (auto id = idOf(n)) {
                sharedStyle = std::make_shared<AppleKMLStyle>();
                sharedStyle->identifier = id;
            } else {
                skipStyle = true;
            }
        } else if (name == "linestyle") {
            inLineStyle = true;
        } else if (name == "polystyle") {
            inPolyStyle = true;
        } else if (name == "placemark") {
            placemark = std::make_shared<AppleKMLPlacemark>();
            placemark->identifier = idOf(n);
        } else if (name == "multigeometry") {
            inMultiGeometry = true;
        } else if (name == "point" || name == "linestring" || name == "polygon") {
            if (placemark && !inMultiGeometry) {
                std::shared_ptr<AppleKMLGeometry> g;
                if (name == "point") g = std::make_shared<AppleKMLPoint>();
                else if (name == "linestring") g = std::make_shared<AppleKMLLineString>();
                else g = std::make_shared<AppleKMLPolygon>();
                g->identifier = idOf(n);
                placemark->geometry = g;
                inGeometry = true;
            }
        } else if (name == "outerboundaryis") {
            inOuter = true;
            ringText.clear();
        } else if (name == "innerboundaryis") {
            inInner = true;
            ringText.clear();
        } else if (name == "linearring") {
            inLinearRing = true;
        }
    }

    void end(const pugi::xml_node& n, const std::string& name) {
        if (name == "style") {
            if (placemark && inStyle) {
                inStyle = false;
            } else if (sharedStyle) {
                styles[*sharedStyle->identifier] = sharedStyle;
                sharedStyle.reset();
            }
            skipStyle = false;
        } else if (name == "linestyle") {
            inLineStyle = false;
        } else if (name == "polystyle") {
            inPolyStyle = false;
        } else if (name == "color") {
            if (AppleKMLStyle* s = currentStyle(); s && !skipStyle) {
                if (inLineStyle) s->strokeColor = colorWithKMLString(textOf(n));
                else if (inPolyStyle) s->fillColor = colorWithKMLString(textOf(n));
            }
        } else if (name == "width") {
            if (AppleKMLStyle* s = currentStyle(); s && !skipStyle) {
                std::string t = textOf(n);
                double w = std::strtod(t.c_str(), nullptr);
                s->strokeWidth = std::isfinite(w) && w >= 0 ? w : 0;
            }
        } else if (name == "placemark") {
            if (placemark) placemarks.push_back(placemark);
            placemark.reset();
            inStyle = inGeometry = inMultiGeometry = false;
        } else if (name == "name" || name == "description" || name == "styleurl") {
            if (placemark && !inStyle && !inGeometry) {
                std::string t = textOf(n);
                if (name == "name") placemark->name = t;
                else if (name == "description") placemark->placemarkDescription = t;
                else placemark->styleUrl = t;
            }
        } else if (name == "point" || name == "linestring" || name == "polygon") {
            inGeometry = false;
        } else if (name == "multigeometry") {
            inMultiGeometry = false;
        } else if (name == "coordinates") {
            if (!placemark || !inGeometry || !placemark->geometry) return;
            std::string t = textOf(n);
            if (auto* p = dynamic_cast<AppleKMLPoint*>(placemark->geometry.get())) {
                auto c = AppleKMLParser::parseCoordinates(t);
                if (c.size() == 1) p->point = c[0];
            } else if (auto* l = dynamic_cast<AppleKMLLineString*>(placemark->geometry.get())) {
                l->points = AppleKMLParser::parseCoordinates(t);
            } else if (inLinearRing) {
                ringText += t;
            }
        } else if (name == "outerboundaryis") {
            if (placemark && inGeometry)
                if (auto* p = placemark->polygon()) p->outerRing = ringText;
            ringText.clear();
            inOuter = false;
        } else if (name == "innerboundaryis") {
            if (placemark && inGeometry)
                if (auto* p = placemark->polygon()) p->innerRings.push_back(ringText);
            ringText.clear();
            inInner = false;
        } else if (name == "linearring") {
            inLinearRing = false;
        }
    }
};

}  // namespace

std::optional<KMLParseError> AppleKMLParser::parseKML() {
    std::string xml;
    if (data_) {
        xml = *data_;
    } else {
        // A regular file only, read without waiting on a pipe or a device put in its place.
        auto file = platform::readRegularFile(path_, kMaxFileSize);
        if (file.problem == platform::RegularFileRead::Problem::TooLarge) return KMLParseError{"the file is larger than 32 MiB", 0};
        if (file.problem == platform::RegularFileRead::Problem::NotRegular) return KMLParseError{"it is not a regular file", 0};
        if (!file) return KMLParseError{"the file cannot be read", 0};
        xml = std::move(file.bytes);
    }
    if (xml.size() > kMaxFileSize) return KMLParseError{"the file is larger than 32 MiB", 0};
    std::optional<KMLParseError> error;
    // Names and descriptions reach labels and the store: bytes that are not UTF-8 become U+FFFD.
    platform::makeValidUtf8(xml);
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype);
    if (!r) error = KMLParseError{r.description(), static_cast<std::size_t>(r.offset)};
    // Entities are never expanded; a document that declares any is refused (the same letters in a
    // comment or a text are no declaration).
    for (const auto& node : doc.children()) {
        if (node.type() == pugi::node_doctype && std::string_view(node.value()).find("<!ENTITY") != std::string_view::npos)
            return KMLParseError{"entity declarations are not allowed", static_cast<std::size_t>(node.offset_debug())};
    }
    // Document order, without recursion: down to the first child, else along to the next
    // sibling, else up (ending each element on the way).
    Walker w{styles_, placemarks_};
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            w.start(n, lower(n.name()));
            if (pugi::xml_node c = n.first_child()) {
                n = c;
                continue;
            }
            w.end(n, lower(n.name()));
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (!n || n == doc) { n = pugi::xml_node(); break; }
            if (n.type() == pugi::node_element) w.end(n, lower(n.name()));
        }
        if (n) n = n.next_sibling();
    }
    assignStyles();
    return error;
}

void AppleKMLParser::assignStyles() {
    for (auto& p : placemarks_) {
        if (p->style || !p->styleUrl || p->styleUrl->empty() || (*p->styleUrl)[0] != '#') continue;
        auto it = styles_.find(p->styleUrl->substr(1));
        if (it != styles_.end()) p->style = it->second;
    }
}

std::vector<std::shared_ptr<platform::MapOverlay>> AppleKMLParser::overlays() {
    std::vector<std::shared_ptr<platform::MapOverlay>> out;
    for (auto& p : placemarks_)
        if (auto o = p->overlay()) out.push_back(o);
    return out;
}

std::vector<std::shared_ptr<MapAnnotation>> AppleKMLParser::points() {
    std::vector<std::shared_ptr<MapAnnotation>> out;
    for (auto& p : placemarks_)
        if (auto o = p->point()) out.push_back(o);
    return out;
}

void AppleKMLParser::addOverlay(platform::MapEngineView& map) {
    removeGoogleMapOverlay();
    for (auto& p : placemarks_) {
        if (auto s = p->sdkShape()) {
            map.addOverlay(s);
            sdkShapes_.push_back(s);
        }
    }
    sdkMap_ = std::static_pointer_cast<platform::MapEngineView>(map.shared_from_this());
}

void AppleKMLParser::removeGoogleMapOverlay() {
    if (auto m = sdkMap_.lock())
        for (auto& s : sdkShapes_) m->removeOverlay(s.get());
    sdkShapes_.clear();
    sdkMap_.reset();
}

}  // namespace skyvela
