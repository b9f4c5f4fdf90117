#include "platform/map/BaseMap.h"

#include <cairo.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"

namespace platform {

namespace {

struct Reader {
    const std::vector<std::uint8_t>& b;
    std::size_t i = 0;
    bool ok = true;
    std::uint8_t byte() {
        if (i >= b.size()) { ok = false; return 0; }
        return b[i++];
    }
    std::uint64_t varuint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t c = byte();
            if (!ok) return 0;
            v |= std::uint64_t(c & 0x7F) << shift;
            if (!(c & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    std::int64_t zigzag() {
        std::uint64_t v = varuint();
        return (v & 1) ? -std::int64_t(v >> 1) - 1 : std::int64_t(v >> 1);
    }
};

bool fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

std::shared_ptr<const BaseMap> BaseMap::fromBytes(const std::vector<std::uint8_t>& bytes, std::string* error) {
    Reader r{bytes};
    if (bytes.size() < 6 || bytes[0] != 'S' || bytes[1] != 'V' || bytes[2] != 'B' || bytes[3] != 'M') {
        fail(error, "not a base map file");
        return nullptr;
    }
    r.i = 4;
    if (r.byte() != 1) {
        fail(error, "unknown base map version");
        return nullptr;
    }
    auto map = std::shared_ptr<BaseMap>(new BaseMap());
    int layerCount = r.byte();
    // Each point takes at least two bytes: counts beyond that are malformed.
    const std::uint64_t limit = bytes.size();
    for (int l = 0; l < layerCount && r.ok; ++l) {
        Layer layer;
        std::uint8_t kind = r.byte();
        if (kind > 3) { fail(error, "unknown layer kind"); return nullptr; }
        layer.kind = static_cast<Kind>(kind);
        layer.level = r.byte();
        layer.closed = r.byte() != 0;
        std::uint64_t features = r.varuint();
        if (features > limit) { fail(error, "malformed base map"); return nullptr; }
        layer.partStart.push_back(0);
        std::int64_t qx = 0, qy = 0;
        for (std::uint64_t f = 0; f < features && r.ok; ++f) {
            Feature feature;
            feature.firstPart = static_cast<std::uint32_t>(layer.partStart.size() - 1);
            std::uint64_t parts = r.varuint();
            if (parts > limit) { fail(error, "malformed base map"); return nullptr; }
            double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
            for (std::uint64_t p = 0; p < parts && r.ok; ++p) {
                std::uint64_t n = r.varuint();
                if (n > limit) { fail(error, "malformed base map"); return nullptr; }
                qx = qy = 0;
                for (std::uint64_t k = 0; k < n && r.ok; ++k) {
                    qx += r.zigzag();
                    qy += r.zigzag();
                    MapPoint m = mapPointForCoordinate({qy / 100000.0, qx / 100000.0});
                    layer.points.push_back(m);
                    x0 = std::min(x0, m.x); x1 = std::max(x1, m.x);
                    y0 = std::min(y0, m.y); y1 = std::max(y1, m.y);
                }
                layer.partStart.push_back(static_cast<std::uint32_t>(layer.points.size()));
            }
            feature.partCount = static_cast<std::uint32_t>(parts);
            feature.bounds = {{x0, y0}, {x1 - x0, y1 - y0}};
            layer.features.push_back(feature);
        }
        map->layers_.push_back(std::move(layer));
    }
    if (!r.ok) {
        fail(error, "truncated base map");
        return nullptr;
    }
    return map;
}

std::shared_ptr<const BaseMap> BaseMap::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(error, "cannot open the base map file");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromBytes(bytes, error);
}

std::shared_ptr<const BaseMap> BaseMap::shared() {
    static std::once_flag once;
    static std::shared_ptr<const BaseMap> map;
    std::call_once(once, [] {
        auto path = Bundle::mainBundle().pathForResource("basemap", "svbm");
        if (!path) {
            path = std::string(SKYVELA_RESOURCE_DIR);
            path->append("/basemap.svbm");
        }
        map = load(*path);
    });
    return map;
}

std::size_t BaseMap::pointCount() const {
    std::size_t n = 0;
    for (auto& l : layers_) n += l.points.size();
    return n;
}

std::size_t BaseMap::memoryBytes() const {
    std::size_t n = sizeof(*this);
    for (auto& l : layers_)
        n += l.points.capacity() * sizeof(MapPoint) + l.partStart.capacity() * 4 + l.features.capacity() * sizeof(Feature);
    return n;
}

BaseMap::Palette BaseMap::palette(BaseMapStyle style, bool dark) {
    auto rgb = [](int r, int g, int b, double a = 1) { return Color(r / 255.0, g / 255.0, b / 255.0, a); };
    switch (style) {
    case BaseMapStyle::Satellite:
        return {rgb(16, 35, 66), rgb(58, 74, 48), rgb(20, 44, 78), rgb(16, 35, 66, 0), rgb(0, 0, 0, 0), 0, 0};
    case BaseMapStyle::Hybrid:
        return {rgb(16, 35, 66), rgb(58, 74, 48), rgb(20, 44, 78), rgb(230, 230, 200, 0.7), rgb(250, 230, 120, 0.9), 0.8,
                1.0};
    case BaseMapStyle::Terrain:
        if (dark) return {rgb(28, 42, 56), rgb(62, 60, 50), rgb(34, 52, 70), rgb(110, 130, 150), rgb(150, 120, 120), 0.8, 0.8};
        return {rgb(168, 204, 228), rgb(232, 224, 200), rgb(168, 204, 228), rgb(120, 150, 170), rgb(170, 120, 130), 0.8,
                0.8};
    case BaseMapStyle::Standard:
    default:
        if (dark) return {rgb(24, 32, 44), rgb(48, 52, 58), rgb(24, 32, 44), rgb(70, 84, 100), rgb(100, 100, 112, 0.8), 0.8, 0.7};
        return {rgb(170, 211, 223), rgb(242, 239, 233), rgb(170, 211, 223), rgb(140, 170, 185), rgb(170, 150, 170, 0.8), 0.8,
                0.7};
    }
}

namespace {

// Sutherland–Hodgman: the part of a closed ring inside the rect (map points).
void clipRing(const MapPoint* pts, std::size_t n, const MapRect& r, std::vector<MapPoint>& out,
              std::vector<MapPoint>& tmp) {
    out.assign(pts, pts + n);
    for (int edge = 0; edge < 4 && !out.empty(); ++edge) {
        tmp.clear();
        auto inside = [&](const MapPoint& p) {
            switch (edge) {
            case 0: return p.x >= r.minX();
            case 1: return p.x <= r.maxX();
            case 2: return p.y >= r.minY();
            default: return p.y <= r.maxY();
            }
        };
        auto cross = [&](const MapPoint& a, const MapPoint& b) {
            double t;
            switch (edge) {
            case 0: t = (r.minX() - a.x) / (b.x - a.x); break;
            case 1: t = (r.maxX() - a.x) / (b.x - a.x); break;
            case 2: t = (r.minY() - a.y) / (b.y - a.y); break;
            default: t = (r.maxY() - a.y) / (b.y - a.y); break;
            }
            return MapPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        std::size_t m = out.size();
        for (std::size_t i = 0; i < m; ++i) {
            const MapPoint& cur = out[i];
            const MapPoint& prev = out[(i + m - 1) % m];
            bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                if (!pi) tmp.push_back(cross(prev, cur));
                tmp.push_back(cur);
            } else if (pi) {
                tmp.push_back(cross(prev, cur));
            }
        }
        out.swap(tmp);
    }
}

int outcode(const MapPoint& p, const MapRect& r) {
    return (p.x < r.minX() ? 1 : 0) | (p.x > r.maxX() ? 2 : 0) | (p.y < r.minY() ? 4 : 0) | (p.y > r.maxY() ? 8 : 0);
}

}  // namespace

void BaseMap::drawLayer(GraphicsContext& ctx, const MapViewport& vp, const Layer& layer, double worldOffset,
                        const MapRect& visible) const {
    cairo_t* cr = ctx.cairo();
    const MapPoint c = vp.camera().center;
    // Segments shorter than about half a point add nothing on screen (a point while the map
    // moves and edges are drawn coarser).
    const double minStep = (cairo_get_antialias(cr) == CAIRO_ANTIALIAS_FAST ? 1.0 : 0.5) / vp.scale();
    // The visible rect (with a margin for line widths) in this world copy's coordinates.
    double margin = 4 / vp.scale();
    MapRect r{{visible.minX() - worldOffset - margin, visible.minY() - margin},
              {visible.size.width + 2 * margin, visible.size.height + 2 * margin}};
    thread_local std::vector<MapPoint> reduced, clipped, scratch;
    for (const Feature& f : layer.features) {
        const MapRect& b = f.bounds;
        if (b.minX() > r.maxX() || b.maxX() < r.minX() || b.minY() > r.maxY() || b.maxY() < r.minY()) continue;
        bool whole = b.minX() >= r.minX() && b.maxX() <= r.maxX() && b.minY() >= r.minY() && b.maxY() <= r.maxY();
        for (std::uint32_t p = f.firstPart; p < f.firstPart + f.partCount; ++p) {
            std::uint32_t a = layer.partStart[p], e = layer.partStart[p + 1];
            if (e - a < 2) continue;
            // Thin out points closer than half a point.
            reduced.clear();
            reduced.push_back(layer.points[a]);
            for (std::uint32_t k = a + 1; k < e; ++k) {
                const MapPoint& m = layer.points[k];
                const MapPoint& last = reduced.back();
                if (k + 1 < e && std::fabs(m.x - last.x) < minStep && std::fabs(m.y - last.y) < minStep) continue;
                reduced.push_back(m);
            }
            const std::vector<MapPoint>* pts = &reduced;
            if (layer.closed) {
                if (!whole) {
                    clipRing(reduced.data(), reduced.size(), r, clipped, scratch);
                    pts = &clipped;
                }
                if (pts->size() < 3) continue;
                for (std::size_t k = 0; k < pts->size(); ++k) {
                    const MapPoint& m = (*pts)[k];
                    Point s = vp.pointForOffset(m.x + worldOffset - c.x, m.y - c.y);
                    if (k == 0) cairo_move_to(cr, s.x, s.y);
                    else cairo_line_to(cr, s.x, s.y);
                }
                cairo_close_path(cr);
            } else {
                // Lines: segments wholly beyond one side of the view lift the pen.
                bool penDown = false;
                int prevCode = outcode(reduced[0], r);
                for (std::size_t k = 1; k < reduced.size(); ++k) {
                    int code = outcode(reduced[k], r);
                    if (code & prevCode) {
                        penDown = false;
                    } else {
                        if (!penDown) {
                            const MapPoint& m0 = reduced[k - 1];
                            Point s0 = vp.pointForOffset(m0.x + worldOffset - c.x, m0.y - c.y);
                            cairo_move_to(cr, s0.x, s0.y);
                            penDown = true;
                        }
                        const MapPoint& m = reduced[k];
                        Point s = vp.pointForOffset(m.x + worldOffset - c.x, m.y - c.y);
                        cairo_line_to(cr, s.x, s.y);
                    }
                    prevCode = code;
                }
            }
        }
    }
}

void BaseMap::draw(GraphicsContext& ctx, const MapViewport& vp, BaseMapStyle style, bool dark) const {
    Palette pal = palette(style, dark);
    cairo_t* cr = ctx.cairo();
    Size size = vp.size();
    ctx.saveGState();
    ctx.setFillColor(pal.water);
    ctx.fillRect({0, 0, size.width, size.height});
    int level = vp.camera().zoom >= kDetailedFromZoom ? 1 : 0;
    // Use the coarse level for a kind the file has no detailed data of.
    auto hasLevel = [&](Kind k, int lv) {
        for (auto& l : layers_)
            if (l.kind == k && l.level == lv) return true;
        return false;
    };
    MapRect visible = vp.visibleMapRect();
    // The copies of the world that the view shows.
    int firstCopy = static_cast<int>(std::floor((visible.minX() - 0) / kMapWorldSize));
    int lastCopy = static_cast<int>(std::floor(visible.maxX() / kMapWorldSize));
    if (lastCopy - firstCopy > 3) lastCopy = firstCopy + 3;
    const Kind order[] = {Kind::Land, Kind::Lake, Kind::Coastline, Kind::Border};
    for (Kind kind : order) {
        int lv = hasLevel(kind, level) ? level : 0;
        for (auto& layer : layers_) {
            if (layer.kind != kind || layer.level != lv) continue;
            cairo_new_path(cr);
            for (int copy = firstCopy; copy <= lastCopy; ++copy) drawLayer(ctx, vp, layer, copy * kMapWorldSize, visible);
            switch (kind) {
            case Kind::Land: ctx.setFillColor(pal.land); ctx.fillPath(true); break;
            case Kind::Lake: ctx.setFillColor(pal.lake); ctx.fillPath(); break;
            case Kind::Coastline:
                if (pal.coastlineWidth > 0) {
                    ctx.setStrokeColor(pal.coastline);
                    ctx.setLineWidth(pal.coastlineWidth);
                    ctx.setLineDash(0, {});
                    ctx.strokePath();
                }
                break;
            case Kind::Border:
                if (pal.borderWidth > 0) {
                    // Solid: dashes cost several times more to draw, on every frame of a move.
                    ctx.setStrokeColor(pal.border);
                    ctx.setLineWidth(pal.borderWidth);
                    ctx.strokePath();
                }
                break;
            }
            cairo_new_path(cr);
        }
    }
    ctx.restoreGState();
}

}  // namespace platform
