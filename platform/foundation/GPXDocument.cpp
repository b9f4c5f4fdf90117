#include "platform/foundation/GPXDocument.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <pugixml.hpp>

#include "platform/foundation/Utf8.h"

namespace platform {

namespace {

std::string_view localName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? std::string_view(colon + 1) : std::string_view(name);
}

std::optional<double> number(std::string_view text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.front()) && text.front()) text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()) && text.back()) text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::string> childText(const pugi::xml_node& node, std::string_view name) {
    for (const auto& c : node.children())
        if (c.type() == pugi::node_element && localName(c.name()) == name) {
            std::string text;
            for (const auto& t : c.children())
                if (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) text += t.value();
            return validUtf8(text);
        }
    return std::nullopt;
}

}  // namespace

std::optional<GPXDocument> GPXDocument::parse(std::string_view xml, Error* error) {
    const auto fail = [&](long code, std::string text) -> std::optional<GPXDocument> {
        if (error) *error = Error{kGPXErrorDomain, code, std::move(text)};
        return std::nullopt;
    };
    if (xml.size() > kMaxSize) return fail(1, "The GPX document is too large.");
    pugi::xml_document doc;
    const auto result =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!result) return fail(3, std::string("The GPX document is not XML: ") + result.description() + ".");
    for (const auto& node : doc.children())
        if (node.type() == pugi::node_doctype) return fail(2, "The GPX document declares a document type.");
    const auto root = doc.document_element();
    if (localName(root.name()) != "gpx") return fail(4, "The document is not GPX.");
    GPXDocument out;
    for (const auto& node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const auto kind = localName(node.name());
        if (kind == "rte") ++out.routes;
        if (kind == "trk") ++out.tracks;
        if (kind != "wpt") continue;
        const auto lat = number(node.attribute("lat").as_string());
        const auto lon = number(node.attribute("lon").as_string());
        if (!lat || !lon || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) {
            ++out.waypointsWithoutPosition;
            continue;
        }
        auto name = childText(node, "name"), comment = childText(node, "cmt");
        if (name) truncateUtf8(*name, kMaxNameCharacters);
        if (comment) truncateUtf8(*comment, kMaxNoteCharacters);
        out.waypoints.push_back({*lat, *lon, std::move(name), std::move(comment)});
    }
    return out;
}

}  // namespace platform
