#include "platform/foundation/KMLDocument.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <pugixml.hpp>

#include "platform/foundation/Utf8.h"

namespace platform {

namespace {

Error kmlError(long code, std::string text) { return Error{kKMLErrorDomain, code, std::move(text)}; }

constexpr const char* kEol = "\r\n";

std::string fixed(double v, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

// The text as XML 1.0 may carry it: characters XML forbids (controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF) are dropped, bytes that are no UTF-8 become U+FFFD. A
// control character written as a character reference would still make the document invalid.
std::string xmlText(const std::string& raw) {
    const std::string text = validUtf8(raw);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t len = utf8SequenceLength(text, i);
        // U+FFFE and U+FFFF are EF BF BE and EF BF BF.
        const bool nonCharacter = len == 3 && c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
        if (!nonCharacter) out.append(text, i, len);
        i += len;
    }
    return out;
}

bool isPlain(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::strchr(" \t\r\n.,+-/*!=()[]{}$%?_;:#@'\"", c) != nullptr && c != 0;
}

std::string escapedAttribute(const std::string& raw) {
    std::string out;
    for (const char c : xmlText(raw)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

void simpleElement(std::string& out, int depth, const char* tag, const std::optional<std::string>& text) {
    if (!text) return;
    const std::string body = KMLDocument::elementText(*text);
    if (body.empty()) return;
    out.append(static_cast<std::size_t>(depth), '\t');
    out += "<";
    out += tag;
    out += ">";
    out += body;
    out += "</";
    out += tag;
    out += ">";
    out += kEol;
}

void line(std::string& out, int depth, const std::string& text) {
    out.append(static_cast<std::size_t>(depth), '\t');
    out += text;
    out += kEol;
}

// --- Reading ---------------------------------------------------------------------------------------

std::string_view localName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

// Elements of the extension namespace ("gx:") are passed over.
bool isExtension(const pugi::xml_node& node) { return std::strncmp(node.name(), "gx:", 3) == 0; }

pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
    for (const auto& c : node.children())
        if (c.type() == pugi::node_element && !isExtension(c) && localName(c) == name) return c;
    return {};
}

// All of an element's text: a text may come in several pieces (CDATA sections split at "]]>").
std::string textOf(const pugi::xml_node& node) {
    std::string out;
    for (const auto& c : node.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return validUtf8(out);
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first tuple of a coordinates text: "lon,lat[,alt]", white space allowed around the commas
// and between tuples. None unless on the globe.
std::optional<KMLPoint> parsePoint(std::string_view text) {
    std::string compact;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!isSpace(c)) {
            compact += c;
            continue;
        }
        // White space next to a comma belongs to the tuple; other white space ends it.
        std::size_t j = i;
        while (j < text.size() && isSpace(text[j])) ++j;
        const bool afterComma = !compact.empty() && compact.back() == ',';
        const bool beforeComma = j < text.size() && text[j] == ',';
        if (!compact.empty() && !afterComma && !beforeComma) break;
        i = j - 1;
    }
    std::vector<double> values;
    std::string_view rest = compact;
    while (true) {
        const std::size_t comma = rest.find(',');
        std::string_view part = rest.substr(0, comma);
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        double v = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
        if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || !std::isfinite(v))
            return std::nullopt;
        values.push_back(v);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (values.size() < 2 || values.size() > 3) return std::nullopt;
    if (std::fabs(values[0]) > 180 || std::fabs(values[1]) > 90) return std::nullopt;
    return KMLPoint{values[0], values[1], values.size() == 3 ? std::optional<double>(values[2]) : std::nullopt};
}

void readPlacemark(const pugi::xml_node& node, KMLPlacemark& p) {
    // Names and descriptions are kept to the lengths every reader of outside text keeps.
    if (const auto n = child(node, "name")) {
        p.name = textOf(n);
        truncateUtf8(*p.name, kMaxNameCharacters);
    }
    if (const auto d = child(node, "description")) {
        p.description = textOf(d);
        truncateUtf8(*p.description, kMaxNoteCharacters);
    }
    if (const auto c = child(child(node, "Point"), "coordinates")) p.point = parsePoint(textOf(c));
    if (!child(node, "Point")) {
        // Tracks are often written in the extension namespace ("gx:Track"): any prefix counts here.
        for (const auto& c : node.children()) {
            if (c.type() != pugi::node_element) continue;
            const auto name = localName(c);
            if (name == "LineString" || name == "LinearRing" || name == "Polygon" || name == "MultiGeometry" ||
                name == "Track" || name == "MultiTrack") {
                p.pathOrTrack = true;
                break;
            }
        }
    }
    for (const auto& data : child(node, "ExtendedData").children()) {
        if (data.type() != pugi::node_element || isExtension(data) || localName(data) != "Data") continue;
        KMLPlacemark::DataElement e{validUtf8(data.attribute("name").as_string()), std::nullopt};
        if (const auto v = child(data, "value")) e.value = textOf(v);
        p.extendedData.push_back(std::move(e));
    }
}

}  // namespace

void KMLPlacemark::addExtendedDataWithName(const std::string& n, const std::optional<std::string>& value) {
    extendedData.push_back({n, value});
}

std::optional<std::string> KMLPlacemark::extendedDataValueForName(const std::string& n) const {
    for (const auto& e : extendedData)
        if (e.name == n) return e.value;
    return std::nullopt;
}

bool KMLPlacemark::hasExtendedDataWithName(const std::string& n) const {
    for (const auto& e : extendedData)
        if (e.name == n) return true;
    return false;
}

std::string KMLDocument::elementText(const std::string& raw) {
    const std::string text = xmlText(raw);
    bool plain = true;
    for (const char c : text) plain = plain && isPlain(static_cast<unsigned char>(c));
    if (plain) return text;
    // "]]>" cannot stand inside a section: the section ends after "]]" and a new one starts at ">".
    std::string out = "<![CDATA[";
    std::size_t at = 0;
    for (std::size_t end = text.find("]]>"); end != std::string::npos; end = text.find("]]>", at)) {
        out.append(text, at, end + 2 - at);
        out += "]]><![CDATA[";
        at = end + 2;
    }
    out.append(text, at, std::string::npos);
    out += "]]>";
    return out;
}

std::string KMLDocument::toXML() const {
    std::string out;
    line(out, 0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    line(out, 0, "<kml xmlns=\"http://www.opengis.net/kml/2.2\">");
    line(out, 1, "<Document>");
    simpleElement(out, 2, "name", name);
    for (const auto& p : placemarks) {
        line(out, 2, "<Placemark>");
        simpleElement(out, 3, "name", p.name);
        simpleElement(out, 3, "description", p.description);
        if (!p.extendedData.empty()) {
            line(out, 3, "<ExtendedData>");
            for (const auto& e : p.extendedData) {
                const std::string open = "<Data name=\"" + escapedAttribute(e.name) + "\"";
                const bool hasValue = e.value && !xmlText(*e.value).empty();
                if (!hasValue) {
                    line(out, 4, open + "/>");
                    continue;
                }
                line(out, 4, open + ">");
                simpleElement(out, 5, "value", e.value);
                line(out, 4, "</Data>");
            }
            line(out, 3, "</ExtendedData>");
        }
        if (p.point && std::isfinite(p.point->longitude) && std::isfinite(p.point->latitude)) {
            const auto& height = p.point->altitude;
            std::string coordinates = "<coordinates>" + fixed(p.point->longitude, 14) + "," + fixed(p.point->latitude, 14);
            if (height && std::isfinite(*height)) {
                coordinates += ',';
                coordinates += fixed(*height, 6);
            }
            coordinates += "</coordinates>";
            line(out, 3, "<Point>");
            line(out, 4, coordinates);
            line(out, 3, "</Point>");
        }
        line(out, 2, "</Placemark>");
    }
    line(out, 1, "</Document>");
    line(out, 0, "</kml>");
    return out;
}

std::optional<KMLDocument> KMLDocument::parse(std::string_view xml, Error* error) {
    const auto fail = [&](long code, std::string text) -> std::optional<KMLDocument> {
        if (error) *error = kmlError(code, std::move(text));
        return std::nullopt;
    };
    if (xml.size() > kMaxSize) return fail(1, "The KML document is too large.");
    pugi::xml_document doc;
    // The encoding comes from a byte order mark or the declaration (UTF-8, UTF-16, ISO-8859-1);
    // every text read is mended to valid UTF-8 on the way out.
    const auto result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!result) return fail(3, std::string("The KML document is not XML: ") + result.description() + " at byte " +
                                    std::to_string(result.offset) + ".");
    // No document type in the prolog: entity declarations are how XML bombs and outside
    // references come in. The parser tells a real declaration from the same letters in a
    // comment or a CDATA text.
    for (const auto& node : doc.children())
        if (node.type() == pugi::node_doctype) return fail(2, "The KML document declares a document type.");
    const auto root = doc.document_element();
    if (localName(root) != "kml") return fail(4, "The document is not KML.");
    KMLDocument out;
    if (const auto n = child(child(root, "Document"), "name")) {
        out.name = textOf(n);
        truncateUtf8(*out.name, kMaxNameCharacters);
    }
    // Depth first in document order, without recursion: a container's elements are pushed in
    // reverse, so they come off the stack in order, each folder's placemarks before its successors.
    std::vector<pugi::xml_node> stack;
    const auto pushChildren = [&stack](const pugi::xml_node& node) {
        for (auto c = node.last_child(); c; c = c.previous_sibling())
            if (c.type() == pugi::node_element && !isExtension(c)) stack.push_back(c);
    };
    pushChildren(root);
    while (!stack.empty()) {
        const auto node = stack.back();
        stack.pop_back();
        const auto name = localName(node);
        if (name == "Placemark") {
            KMLPlacemark p;
            readPlacemark(node, p);
            out.placemarks.push_back(std::move(p));
        } else if (name == "Document" || name == "Folder") {
            pushChildren(node);
        }
    }
    return out;
}

}  // namespace platform
