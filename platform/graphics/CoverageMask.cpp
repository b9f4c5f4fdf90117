#include "platform/graphics/CoverageMask.h"

#include "platform/graphics/ImageTarget.h"
#include "platform/graphics/ParallelStrips.h"

#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace platform::coverage {

namespace {

constexpr int kBandRows = 16;
// Pixels around the path's geometry for antialiased edges and rounding.
constexpr double kEdgeMargin = 2.0;
// Fills whose marked rows are wider than this on average go to cairo.
constexpr long kWideFillRowPixels = 256;
// A rectangle's fixed cost in pixels: neighbouring bands are blended as one rectangle unless
// that covers more than this many extra pixels.
constexpr long kRectCost = 2048;
// Marked spans (edges times bands of rows) worth a band of rows drawn on its own.
constexpr size_t kSpansPerThread = 200;
// Flattening tolerance (pixels) for measuring where curves go.
constexpr double kMeasureTolerance = 1.0;

struct PixelRect {
    int x0, y0, x1, y1;  // half-open
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersect(const PixelRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// A range of columns in one band of rows.
struct Span {
    int band;
    double x0, x1;
};

// This thread's A8 scratch mask, all zero between drawings, at least as large as the targets
// drawn so far.
struct Scratch {
    std::vector<unsigned char> mask;
    int width = 0, height = 0, stride = 0;
    std::vector<Span> spans;
    std::vector<PixelRect> rects;
    bool ensure(int w, int h) {
        if (w <= width && h <= height) return true;
        const int nw = std::max(w, width), nh = std::max(h, height);
        const int st = cairo_format_stride_for_width(CAIRO_FORMAT_A8, nw);
        if (st <= 0) return false;
        mask.assign(static_cast<size_t>(st) * static_cast<size_t>(nh), 0);
        width = nw;
        height = nh;
        stride = st;
        return true;
    }
};
thread_local Scratch scratch;

std::atomic<int> maxThreads{0};

struct Target {
    cairo_surface_t* surface;
    int width, height, offsetX, offsetY;
    std::vector<PixelRect> clip;  // in the target's pixels, inside it
    PixelRect clipBounds;
};

// The target and clip when the fast way applies, otherwise false.
bool prepareTarget(cairo_t* cr, Target& t, std::uint32_t& colour) {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER) return false;
    cairo_pattern_t* source = cairo_get_source(cr);
    double r, g, b, a;
    if (cairo_pattern_get_type(source) != CAIRO_PATTERN_TYPE_SOLID ||
        cairo_pattern_get_rgba(source, &r, &g, &b, &a) != CAIRO_STATUS_SUCCESS)
        return false;
    if (!(a > 0) || a >= 1) return false;  // opaque colours are fast already; clear ones draw nothing
    const auto image = imageTargetOf(cr);
    if (!image) return false;
    t.surface = image->surface;
    t.offsetX = image->offsetX;
    t.offsetY = image->offsetY;
    t.width = image->width;
    t.height = image->height;
    const double ox = t.offsetX, oy = t.offsetY;

    // The clip in device space; a clip that is not a set of pixel rectangles is not listed.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool ok = list->status == CAIRO_STATUS_SUCCESS;
    const PixelRect bounds{0, 0, t.width, t.height};
    t.clip.clear();
    t.clipBounds = {t.width, t.height, 0, 0};
    for (int i = 0; ok && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& c = list->rectangles[i];
        const double x0 = c.x + ox, y0 = c.y + oy, x1 = x0 + c.width, y1 = y0 + c.height;
        if (x0 != std::floor(x0) || y0 != std::floor(y0) || x1 != std::floor(x1) || y1 != std::floor(y1)) {
            ok = false;
            break;
        }
        auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e7, 1e7)); };
        PixelRect p = PixelRect{clampInt(x0), clampInt(y0), clampInt(x1), clampInt(y1)}.intersect(bounds);
        if (p.empty()) continue;
        t.clip.push_back(p);
        t.clipBounds = {std::min(t.clipBounds.x0, p.x0), std::min(t.clipBounds.y0, p.y0),
                        std::max(t.clipBounds.x1, p.x1), std::max(t.clipBounds.y1, p.y1)};
    }
    cairo_rectangle_list_destroy(list);
    if (!ok || t.clip.empty()) return false;  // an empty clip is cairo's to skip

    // Premultiplied ARGB, converted the way cairo hands a colour to pixman (16 bits a channel)
    // and pixman takes it to 8 bits.
    auto to8 = [](double v) { return std::uint32_t(static_cast<std::uint16_t>(v * (65536.0 - 1e-5)) >> 8); };
    colour = to8(a) << 24 | to8(r * a) << 16 | to8(g * a) << 8 | to8(b * a);
    return true;
}

// The pixels a shape may touch, per band of rows: column ranges around each segment (its points
// within `radius`) and boxes around single points.
class Bands {
public:
    Bands(std::vector<Span>& spans, int height) : spans_(spans), height_(height) {
        count_ = (height + kBandRows - 1) / kBandRows;
        spans_.clear();
    }

    void box(double x, double y, double radius) {
        const double y0 = y - radius, y1 = y + radius;
        if (!(y1 >= 0) || !(y0 < height_)) return;
        for (int i = firstBand(y0), last = lastBand(y1); i <= last; ++i) add(i, x - radius, x + radius);
    }

    void segment(double ax, double ay, double bx, double by, double radius) {
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        const double top = ay - radius, bottom = by + radius;
        if (!(bottom >= 0) || !(top < height_)) return;
        const int first = firstBand(top), last = lastBand(bottom);
        if (!(by - ay > 1e-9)) {  // level: one x range for the rows it covers
            for (int i = first; i <= last; ++i) add(i, std::min(ax, bx) - radius, std::max(ax, bx) + radius);
            return;
        }
        const double slope = (bx - ax) / (by - ay);
        for (int i = first; i <= last; ++i) {
            // The part of the segment within `radius` rows of this band.
            const double y0 = std::clamp(double(i) * kBandRows - radius, ay, by);
            const double y1 = std::clamp(double(i + 1) * kBandRows + radius, ay, by);
            const double x0 = ax + (y0 - ay) * slope, x1 = ax + (y1 - ay) * slope;
            add(i, std::min(x0, x1) - radius, std::max(x0, x1) + radius);
        }
    }

    int count() const { return count_; }

private:
    int firstBand(double y) const { return std::max(0, static_cast<int>(std::floor(std::max(y, -1.0) / kBandRows))); }
    int lastBand(double y) const {
        return std::min(count_ - 1, static_cast<int>(std::floor(std::min(y, double(height_)) / kBandRows)));
    }
    void add(int band, double x0, double x1) {
        // Neighbouring segments of a path mostly meet in the same band: one span for them.
        if (!spans_.empty()) {
            Span& last = spans_.back();
            if (last.band == band && x0 <= last.x1 && x1 >= last.x0) {
                last.x0 = std::min(last.x0, x0);
                last.x1 = std::max(last.x1, x1);
                return;
            }
        }
        spans_.push_back({band, x0, x1});
    }
    std::vector<Span>& spans_;
    int count_ = 0, height_ = 0;
};

struct Style {
    bool stroke;
    double halfWidth = 0;   // device pixels, along the widest direction of the transform
    double segmentRadius = 0;
    double miterLimit = 1;  // 0 for joins other than miter
    bool similarity = true;  // the transform keeps angles
};

// The extent of the drawing from the flattened path in device pixels (offset applied).
void markPath(const cairo_path_t* path, const Style& style, int offsetX, int offsetY, Bands& bands) {
    const double margin = style.segmentRadius;
    const double hw = style.halfWidth;
    struct Pt { double x, y; };
    std::vector<Pt> pts;  // the current subpath
    auto flush = [&](bool closed) {
        const size_t n = pts.size();
        if (n == 0) return;
        for (size_t i = 0; i + 1 < n; ++i) bands.segment(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, margin);
        if (n == 1) bands.box(pts[0].x, pts[0].y, margin);
        if (closed && n > 1) bands.segment(pts[n - 1].x, pts[n - 1].y, pts[0].x, pts[0].y, margin);
        if (style.stroke && style.miterLimit > 1) {
            // A miter reaches out from its corner by half the width over the sine of half the
            // corner's angle, unless that passes the limit (then the join is bevelled).
            for (size_t i = 0; i < n; ++i) {
                double reach = style.miterLimit;
                const bool inner = i > 0 && i + 1 < n;
                if (style.similarity && inner) {
                    const double ux = pts[i].x - pts[i - 1].x, uy = pts[i].y - pts[i - 1].y;
                    const double vx = pts[i + 1].x - pts[i].x, vy = pts[i + 1].y - pts[i].y;
                    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
                    if (lu > 1e-6 && lv > 1e-6) {
                        const double s2 = (1 + (ux * vx + uy * vy) / (lu * lv)) / 2;
                        if (s2 > 1e-12) reach = std::min(reach, 1 / std::sqrt(s2) * 1.001);
                    }
                }
                bands.box(pts[i].x, pts[i].y, hw * reach + (margin - hw));
            }
        }
        pts.clear();
    };
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* d = &path->data[i];
        switch (d->header.type) {
            case CAIRO_PATH_MOVE_TO:
                flush(false);
                pts.push_back({d[1].point.x + offsetX, d[1].point.y + offsetY});
                break;
            case CAIRO_PATH_LINE_TO: pts.push_back({d[1].point.x + offsetX, d[1].point.y + offsetY}); break;
            case CAIRO_PATH_CURVE_TO:  // not met: paths with curves are measured flattened
                for (int k = 1; k <= 3; ++k) pts.push_back({d[k].point.x + offsetX, d[k].point.y + offsetY});
                break;
            case CAIRO_PATH_CLOSE_PATH: {
                const Pt start = pts.empty() ? Pt{0, 0} : pts.front();
                flush(true);
                pts.push_back(start);  // drawing goes on from the subpath's start
                break;
            }
        }
    }
    flush(false);
}

bool hasCurves(const cairo_path_t* path) {
    for (int i = 0; i < path->num_data; i += path->data[i].header.length)
        if (path->data[i].header.type == CAIRO_PATH_CURVE_TO) return true;
    return false;
}

// The largest factor by which the transform stretches a length.
double maxStretch(const cairo_matrix_t& m) {
    const double t = m.xx * m.xx + m.yx * m.yx + m.xy * m.xy + m.yy * m.yy;
    const double det = m.xx * m.yy - m.xy * m.yx;
    return std::sqrt(std::max(0.0, (t + std::sqrt(std::max(0.0, t * t - 4 * det * det))) / 2));
}

bool isSimilarity(const cairo_matrix_t& m) {
    const double scale = std::max({std::fabs(m.xx), std::fabs(m.yx), std::fabs(m.xy), std::fabs(m.yy)});
    const double eps = 1e-9 * std::max(1.0, scale);
    return (std::fabs(m.xx - m.yy) <= eps && std::fabs(m.yx + m.xy) <= eps) ||
           (std::fabs(m.xx + m.yy) <= eps && std::fabs(m.yx - m.xy) <= eps);
}

// Tight rectangles around the marked spans: in each band the spans joined where the gap between
// them costs less than a rectangle of its own (a fill's spans mark only its edges: all of them
// are joined, the inside lies between), and each such range joined with the one above it where
// that adds few pixels.
void tightRects(std::vector<Span>& spans, bool edgesOnly, const PixelRect& clip, std::vector<PixelRect>& rects) {
    rects.clear();
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.band != b.band ? a.band < b.band : a.x0 < b.x0; });
    struct Open {
        PixelRect rect;
        long area;  // of the bands' own ranges in it
        bool continued;
    };
    std::vector<Open> open, next;
    auto close = [&](std::vector<Open>& list) {
        for (const Open& o : list)
            if (!o.continued) rects.push_back(o.rect);
        list.clear();
    };
    int openBand = -2;
    const double gap = edgesOnly ? 1e300 : double(kRectCost) / kBandRows;
    for (size_t i = 0; i < spans.size();) {
        const int band = spans[i].band;
        if (band != openBand + 1) close(open);
        next.clear();
        while (i < spans.size() && spans[i].band == band) {
            double x0 = spans[i].x0, x1 = spans[i].x1;
            for (++i; i < spans.size() && spans[i].band == band && spans[i].x0 <= x1 + gap; ++i)
                x1 = std::max(x1, spans[i].x1);
            PixelRect r{static_cast<int>(std::floor(std::clamp(x0, -1.0, 1e7))), band * kBandRows,
                        static_cast<int>(std::ceil(std::clamp(x1, -1.0, 1e7))) + 1, (band + 1) * kBandRows};
            r = r.intersect(clip);
            if (r.empty()) continue;
            const long area = long(r.x1 - r.x0) * (r.y1 - r.y0);
            bool joined = false;
            for (Open& o : open) {
                if (o.continued || o.rect.x0 >= r.x1 || r.x0 >= o.rect.x1 || o.rect.y1 != r.y0) continue;
                const PixelRect j{std::min(o.rect.x0, r.x0), o.rect.y0, std::max(o.rect.x1, r.x1), r.y1};
                if (long(j.x1 - j.x0) * (j.y1 - j.y0) > o.area + area + kRectCost) continue;
                o.continued = true;
                next.push_back({j, o.area + area, false});
                joined = true;
                break;
            }
            if (!joined) next.push_back({r, area, false});
        }
        close(open);
        std::swap(open, next);
        openBand = band;
    }
    close(open);
}

// One drawing through the mask: what every band needs, read-only while the bands are drawn.
struct Job {
    bool stroke;
    const cairo_path_t* path;  // device space
    cairo_matrix_t placed;     // user space to the target's pixels
    int offsetX, offsetY;
    double tolerance;
    cairo_antialias_t antialias;
    cairo_fill_rule_t fillRule;
    double lineWidth, miterLimit, dashPhase = 0;
    cairo_line_cap_t cap;
    cairo_line_join_t join;
    std::vector<double> dash;
    const Target* target;
    std::uint32_t colour;
    const std::vector<PixelRect>* rects;
    unsigned char* mask;
    int maskWidth, maskHeight, maskStride;
};

// (colour IN mask) OVER target for one rectangle, rounded as pixman rounds it (the same bytes as
// its over_n_8_8888); with `clear`, the mask bytes read are zeroed on the way.
inline std::uint32_t mul8(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

inline std::uint32_t blendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t m) {
    const std::uint32_t a = 255 - mul8(s >> 24, m);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min(255u, mul8((s >> shift) & 0xff, m) + mul8((d >> shift) & 0xff, a)) << shift;
    return out;
}

void blendRect(unsigned char* target, int targetStride, unsigned char* mask, int maskStride, const PixelRect& r,
               std::uint32_t colour, bool clear) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c0080 = _mm_set1_epi16(0x80), c0101 = _mm_set1_epi16(0x101), c00ff = _mm_set1_epi16(0xff);
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    auto mul = [&](__m128i a, __m128i b) {
        return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(a, b), c0080), c0101);
    };
#endif
    for (int y = r.y0; y < r.y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<size_t>(y) * targetStride);
        unsigned char* m = mask + static_cast<size_t>(y) * maskStride;
        int x = r.x0;
#if defined(__SSE2__)
        for (; x + 4 <= r.x1; x += 4) {
            std::uint32_t m4;
            std::memcpy(&m4, m + x, 4);
            if (!m4) continue;
            if (clear) std::memset(m + x, 0, 4);
            __m128i mm = _mm_cvtsi32_si128(static_cast<int>(m4));
            mm = _mm_unpacklo_epi8(mm, mm);
            mm = _mm_unpacklo_epi16(mm, mm);
            const __m128i mlo = _mm_unpacklo_epi8(mm, zero), mhi = _mm_unpackhi_epi8(mm, zero);
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
            dlo = _mm_adds_epu8(mul(s, mlo), mul(dlo, _mm_xor_si128(mul(sa, mlo), c00ff)));
            dhi = _mm_adds_epu8(mul(s, mhi), mul(dhi, _mm_xor_si128(mul(sa, mhi), c00ff)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(dlo, dhi));
        }
#endif
        for (; x < r.x1; ++x) {
            if (!m[x]) continue;
            row[x] = blendPixel(row[x], colour, m[x]);
            if (clear) m[x] = 0;
        }
    }
}

// Draws the rows [y0, y1) of a job: the shape opaque into the mask (the target's pixels are
// the mask's pixels), the colour through it onto the target over the job's rectangles, and
// those rectangles of the mask cleared again.
void renderRows(const Job& job, int y0, int y1) {
    if (y1 <= y0) return;
    const Target& t = *job.target;
    // The mask's rows [y0, y1) over the target's width.
    cairo_surface_t* view = cairo_image_surface_create_for_data(job.mask + static_cast<size_t>(y0) * job.maskStride,
                                                                CAIRO_FORMAT_A8, t.width, y1 - y0, job.maskStride);
    cairo_t* m = cairo_create(view);
    bool visible = false, whole = false;
    for (const PixelRect& c : t.clip) {
        const PixelRect p = c.intersect({c.x0, y0, c.x1, y1});
        if (p.empty()) continue;
        cairo_rectangle(m, p.x0, p.y0 - y0, p.x1 - p.x0, p.y1 - p.y0);
        visible = true;
        whole = p.x0 == 0 && p.x1 == t.width && p.y0 == y0 && p.y1 == y1;
    }
    if (visible) {
        if (whole) cairo_new_path(m);  // a clip of the whole view clips nothing
        else cairo_clip(m);
        cairo_translate(m, job.offsetX, job.offsetY - y0);
        cairo_append_path(m, job.path);
        cairo_matrix_t placed = job.placed;
        placed.y0 -= y0;
        cairo_set_matrix(m, &placed);
        cairo_set_tolerance(m, job.tolerance);
        cairo_set_antialias(m, job.antialias);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        if (job.stroke) {
            cairo_set_line_width(m, job.lineWidth);
            cairo_set_line_cap(m, job.cap);
            cairo_set_line_join(m, job.join);
            cairo_set_miter_limit(m, job.miterLimit);
            if (!job.dash.empty()) cairo_set_dash(m, job.dash.data(), static_cast<int>(job.dash.size()), job.dashPhase);
            cairo_stroke(m);
        } else {
            cairo_set_fill_rule(m, job.fillRule);
            cairo_fill(m);
        }
    }
    cairo_destroy(m);
    cairo_surface_finish(view);
    cairo_surface_destroy(view);
    if (!visible) return;

    unsigned char* target = cairo_image_surface_get_data(t.surface);
    const int targetStride = cairo_image_surface_get_stride(t.surface);
    for (const PixelRect& whole : *job.rects) {
        const PixelRect r = whole.intersect({whole.x0, y0, whole.x1, y1});
        if (r.empty()) continue;
        bool cleared = false;
        for (const PixelRect& c : t.clip) {
            const PixelRect p = r.intersect(c);
            if (p.empty()) continue;
            cleared = p.x0 == r.x0 && p.x1 == r.x1 && p.y0 == r.y0 && p.y1 == r.y1;
            blendRect(target, targetStride, job.mask, job.maskStride, p, job.colour, cleared);
        }
        // Rectangles may overlap: what one blends and clears, a later one finds empty.
        if (!cleared)
            for (int y = r.y0; y < r.y1; ++y)
                std::memset(job.mask + static_cast<size_t>(y) * job.maskStride + r.x0, 0,
                            static_cast<size_t>(r.x1 - r.x0));
    }
}

bool draw(cairo_t* cr, bool stroke, bool preserve) {
    Target t;
    std::uint32_t colour;
    if (!prepareTarget(cr, t, colour)) return false;
    if (!scratch.ensure(t.width, t.height)) return false;
    cairo_surface_flush(t.surface);

    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // The path in device space, exactly as cairo holds it.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_path_t* flat = nullptr;
    const double tolerance = cairo_get_tolerance(cr);
    // Curves are measured on a coarser flattening than they are drawn with; the margin takes
    // both flattenings' distance from the curve.
    const double measureTolerance = std::max(tolerance, kMeasureTolerance);
    if (path->status == CAIRO_STATUS_SUCCESS && hasCurves(path)) {
        cairo_set_tolerance(cr, measureTolerance);
        flat = cairo_copy_path_flat(cr);
    }
    cairo_restore(cr);
    if (path->status != CAIRO_STATUS_SUCCESS || (flat && flat->status != CAIRO_STATUS_SUCCESS)) {
        cairo_path_destroy(path);
        if (flat) cairo_path_destroy(flat);
        return false;
    }

    Style style;
    style.stroke = stroke;
    if (stroke) {
        style.halfWidth = cairo_get_line_width(cr) / 2 * maxStretch(ctm);
        const double cap = cairo_get_line_cap(cr) == CAIRO_LINE_CAP_SQUARE ? std::sqrt(2.0) : 1.0;
        style.segmentRadius = style.halfWidth * cap + tolerance + measureTolerance + kEdgeMargin;
        style.miterLimit = cairo_get_line_join(cr) == CAIRO_LINE_JOIN_MITER ? std::max(1.0, cairo_get_miter_limit(cr)) : 0;
        style.similarity = isSimilarity(ctm);
    } else {
        style.segmentRadius = tolerance + measureTolerance + kEdgeMargin;
    }

    Bands bands(scratch.spans, t.height);
    markPath(flat ? flat : path, style, t.offsetX, t.offsetY, bands);
    if (flat) cairo_path_destroy(flat);

    std::vector<PixelRect>& rects = scratch.rects;
    tightRects(scratch.spans, !stroke, t.clipBounds, rects);
    if (rects.empty()) {  // nothing of it lands on the target
        cairo_path_destroy(path);
        if (!preserve) cairo_new_path(cr);
        return true;
    }
    if (!stroke) {
        // Wide fills (a dimmed frame, a large sector) blend long runs per row, which cairo does
        // as fast without the mask's extra pass: the mask pays where rows hold few pixels.
        long area = 0, rows = 0;
        for (const PixelRect& r : rects) {
            area += static_cast<long>(r.x1 - r.x0) * (r.y1 - r.y0);
            rows += r.y1 - r.y0;
        }
        if (rows > 0 && area > kWideFillRowPixels * rows) {
            cairo_path_destroy(path);
            return false;
        }
    }

    Job job;
    job.stroke = stroke;
    job.path = path;
    job.placed = ctm;
    job.placed.x0 += t.offsetX;
    job.placed.y0 += t.offsetY;
    job.offsetX = t.offsetX;
    job.offsetY = t.offsetY;
    job.tolerance = tolerance;
    job.antialias = cairo_get_antialias(cr);
    job.fillRule = cairo_get_fill_rule(cr);
    job.lineWidth = cairo_get_line_width(cr);
    job.cap = cairo_get_line_cap(cr);
    job.join = cairo_get_line_join(cr);
    job.miterLimit = cairo_get_miter_limit(cr);
    job.dash.resize(static_cast<size_t>(cairo_get_dash_count(cr)));
    if (!job.dash.empty()) cairo_get_dash(cr, job.dash.data(), &job.dashPhase);
    job.target = &t;
    job.colour = colour;
    job.rects = &rects;
    job.mask = scratch.mask.data();
    job.maskWidth = scratch.width;
    job.maskHeight = scratch.height;
    job.maskStride = scratch.stride;

    // Shapes with many edges, slow to rasterise, are drawn in row bands on several threads; a
    // band's pixels come out the same as when the shape is drawn whole. The marked spans (about
    // one per edge and band of rows) measure the rasteriser's work. Three bands a thread, so
    // that a thread kept waiting by a busy machine holds up little: the others take its share.
    int top = t.height, bottom = 0;
    for (const PixelRect& r : rects) {
        top = std::min(top, r.y0);
        bottom = std::max(bottom, r.y1);
    }
    const int limit = maxThreads.load(std::memory_order_relaxed);
    const int threads = limit > 0 ? std::min(limit, stripWorkerCount() + 1) : stripWorkerCount() + 1;
    const int parts = threads <= 1 ? 1
                                   : std::clamp(static_cast<int>(scratch.spans.size() / kSpansPerThread), 1,
                                                std::min(3 * threads, std::max(1, (bottom - top) / kBandRows)));
    auto part = [&](int i) {
        renderRows(job, top + static_cast<int>(long(bottom - top) * i / parts),
                   top + static_cast<int>(long(bottom - top) * (i + 1) / parts));
    };
    if (parts > 1) runParts(parts, part);
    else part(0);
    cairo_path_destroy(path);

    PixelRect dirty{t.width, t.height, 0, 0};
    for (const PixelRect& r : rects)
        for (const PixelRect& c : t.clip) {
            const PixelRect p = r.intersect(c);
            if (!p.empty())
                dirty = {std::min(dirty.x0, p.x0), std::min(dirty.y0, p.y0), std::max(dirty.x1, p.x1),
                         std::max(dirty.y1, p.y1)};
        }
    if (!dirty.empty())
        cairo_surface_mark_dirty_rectangle(t.surface, dirty.x0 - t.offsetX, dirty.y0 - t.offsetY, dirty.x1 - dirty.x0,
                                           dirty.y1 - dirty.y0);
    if (!preserve) cairo_new_path(cr);
    return true;
}

}  // namespace

bool stroke(cairo_t* cr) { return draw(cr, true, false); }

bool fill(cairo_t* cr, bool preserve) { return draw(cr, false, preserve); }

void strokeOrCairo(cairo_t* cr) {
    if (!stroke(cr)) cairo_stroke(cr);
}

void fillOrCairo(cairo_t* cr, bool preserve) {
    if (fill(cr, preserve)) return;
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
}

void blendThroughMask(unsigned char* pixels, int stride, unsigned char* mask, int maskStride, int x0, int y0, int x1,
                      int y1, std::uint32_t colour) {
    blendRect(pixels, stride, mask, maskStride, {x0, y0, x1, y1}, colour, false);
}

void setMaxThreads(int n) { maxThreads.store(std::max(0, n), std::memory_order_relaxed); }

bool scratchIsClear() {
    return std::all_of(scratch.mask.begin(), scratch.mask.end(), [](unsigned char v) { return v == 0; });
}

}  // namespace platform::coverage
