#include "platform/foundation/KMLDocument.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <sstream>

#include <pugixml.hpp>

#include "platform/foundation/Utf8.h"

namespace platform {

namespace {

Error kmlError(long code, std::string text) { return Error{kKMLErrorDomain, code, std::move(text)}; }

std::string formatCoordinate(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// "lon,lat[,alt]" with finite numbers; none otherwise.
std::optional<KMLPoint> parsePoint(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::vector<double> values;
    std::size_t pos = 0;
    while (true) {
        const std::size_t comma = text.find(',', pos);
        std::string_view part = text.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        double v = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), v);
        if (part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size() || !std::isfinite(v))
            return std::nullopt;
        values.push_back(v);
        if (comma == std::string_view::npos) break;
        pos = comma + 1;
    }
    if (values.size() < 2 || values.size() > 3) return std::nullopt;
    return KMLPoint{values[0], values[1], values.size() == 3 ? values[2] : 0.0};
}

void readPlacemark(const pugi::xml_node& node, KMLPlacemark& p) {
    if (const auto n = node.child("name")) p.name = n.text().as_string();
    if (const auto d = node.child("description")) p.description = d.text().as_string();
    if (const auto c = node.child("Point").child("coordinates")) p.point = parsePoint(c.text().as_string());
    for (const auto& data : node.child("ExtendedData").children("Data")) {
        KMLPlacemark::DataElement e{data.attribute("name").as_string(), std::nullopt};
        if (const auto v = data.child("value")) e.value = v.text().as_string();
        p.extendedData.push_back(std::move(e));
    }
}

// The text as XML 1.0 may carry it: characters XML forbids (controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF) are dropped, bytes that are no UTF-8 become U+FFFD. A
// control character written as a character reference would still make the document invalid.
std::string xmlText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = 0;
        std::uint32_t cp = 0, min = 0;
        if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F, min = 0x80;
        else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F, min = 0x800;
        else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07, min = 0x10000;
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!ok) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (cp != 0xFFFE && cp != 0xFFFF) out.append(text, i, len);
        i += len;
    }
    return out;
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

std::string KMLDocument::toXML() const {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto kml = doc.append_child("kml");
    kml.append_attribute("xmlns") = "http://www.opengis.net/kml/2.2";
    auto document = kml.append_child("Document");
    if (name) document.append_child("name").text().set(xmlText(*name).c_str());
    for (const auto& p : placemarks) {
        auto pm = document.append_child("Placemark");
        if (p.name) pm.append_child("name").text().set(xmlText(*p.name).c_str());
        if (p.description) pm.append_child("description").text().set(xmlText(*p.description).c_str());
        if (!p.extendedData.empty()) {
            auto ext = pm.append_child("ExtendedData");
            for (const auto& e : p.extendedData) {
                auto data = ext.append_child("Data");
                data.append_attribute("name") = xmlText(e.name).c_str();
                if (e.value) data.append_child("value").text().set(xmlText(*e.value).c_str());
            }
        }
        if (p.point && std::isfinite(p.point->longitude) && std::isfinite(p.point->latitude) &&
            std::isfinite(p.point->altitude)) {
            const std::string text = formatCoordinate(p.point->longitude) + "," + formatCoordinate(p.point->latitude) +
                                     "," + formatCoordinate(p.point->altitude);
            pm.append_child("Point").append_child("coordinates").text().set(text.c_str());
        }
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

std::optional<KMLDocument> KMLDocument::parse(std::string_view xml, Error* error) {
    const auto fail = [&](long code, std::string text) -> std::optional<KMLDocument> {
        if (error) *error = kmlError(code, std::move(text));
        return std::nullopt;
    };
    if (xml.size() > kMaxSize) return fail(1, "The KML document is too large.");
    // Text that is not UTF-8 is mended here (U+FFFD), so that no name or value further on holds
    // bytes the store, the sync journal or a writer cannot take.
    std::string mended;
    if (!isValidUtf8(xml)) {
        mended = validUtf8(xml);
        xml = mended;
    }
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!result) return fail(3, std::string("The KML document is not XML: ") + result.description() + " at byte " +
                                    std::to_string(result.offset) + ".");
    // No document type: entity declarations are how XML bombs and outside references come in. The
    // parser tells a real declaration from the same letters in a comment or a text.
    for (const auto& node : doc.children())
        if (node.type() == pugi::node_doctype) return fail(2, "The KML document declares a document type.");
    const auto root = doc.document_element();
    if (std::string_view(root.name()) != "kml") return fail(4, "The document is not KML.");
    KMLDocument out;
    if (const auto n = root.child("Document").child("name")) out.name = n.text().as_string();
    // Walk without recursion: a container's own placemarks, then those of its folders.
    std::vector<pugi::xml_node> stack{root};
    while (!stack.empty()) {
        const auto node = stack.back();
        stack.pop_back();
        std::vector<pugi::xml_node> children;
        for (const auto& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "Placemark") {
                KMLPlacemark p;
                readPlacemark(child, p);
                out.placemarks.push_back(std::move(p));
            } else if (std::string_view(child.name()) == "Document" || std::string_view(child.name()) == "Folder") {
                children.push_back(child);
            }
        }
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

}  // namespace platform
