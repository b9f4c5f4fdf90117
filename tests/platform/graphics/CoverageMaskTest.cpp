/*
 * Draws the same shapes with plain cairo and through the coverage functions, then compares the
 * pixels channel by channel. Shapes the mask accepts may differ from cairo by one level, while
 * shapes it refuses must keep their path, so that cairo can draw them to identical bytes. Further
 * tests cover path-preserving fills, the drawing context's shadows, several threads, and the
 * blending loop against pixman. The thread limit and the scratch state are reached without a
 * context, so they outlast a single drawing; the tests reset the limit and check that the scratch
 * is clear.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/CoverageMask.h"
#include "platform/graphics/GraphicsContext.h"

using namespace platform;

namespace {

constexpr int kW = 150, kH = 110;

// A background with transparent, translucent and opaque parts, so blending shows.
cairo_surface_t* makeTarget(cairo_format_t format) {
    // A new image surface starts out zeroed, so painting the gradient over it leaves exactly the
    // gradient's own alpha, from 0 at the top left to 1 at the bottom right.
    cairo_surface_t* s = cairo_image_surface_create(format, kW, kH);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, kW, kH);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.1, 0.6, 0.9, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.5, 0.9, 0.3, 0.2, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.8, 0.3, 1.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this releases only the local one.
    cairo_pattern_destroy(g);
    cairo_destroy(cr);
    return s;
}

// Largest difference of one channel between two images of the same size and format.
int maxDifference(cairo_surface_t* a, cairo_surface_t* b) {
    // Cairo may still hold pending drawing; the pixel data may be read directly only after a
    // flush.
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    // The top byte of an RGB24 pixel is unused and may hold anything, so only the lower 24 bits
    // are compared.
    const bool rgb = cairo_image_surface_get_format(a) == CAIRO_FORMAT_RGB24;
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    EXPECT_EQ(w, cairo_image_surface_get_width(b));
    EXPECT_EQ(h, cairo_image_surface_get_height(b));
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, not width, since cairo may pad them. The channels are turned
        // into int before subtracting, because an unsigned difference such as 3 - 5 would wrap.
        auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            for (int shift = 0; shift < (rgb ? 24 : 32); shift += 8)
                worst = std::max(worst, std::abs(int((ra[x] >> shift) & 0xff) - int((rb[x] >> shift) & 0xff)));
    }
    return worst;
}

bool sameBytes(cairo_surface_t* a, cairo_surface_t* b) { return maxDifference(a, b) == 0; }

enum class Kind { Stroke, Fill };
enum class Into { Image, Group };

struct Case {
    std::string name;
    Kind kind;
    // Runs after the source colour is set, so a case could replace it. It must leave a path behind
    // but not draw it.
    std::function<void(cairo_t*)> setUp;  // path, style, transform, clip
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    Into into = Into::Image;
};

// Draws a case with cairo itself or through the mask. Returns whether the mask was used.
bool render(cairo_surface_t* target, const Case& c, bool fast) {
    cairo_t* cr = cairo_create(target);
    bool used = false;
    // The clip makes the group's surface smaller than the target and places its origin elsewhere.
    // Drawing into it therefore shows whether the mask honours the surface's device offset.
    if (c.into == Into::Group) {
        cairo_rectangle(cr, 13, 7, 111, 93);
        cairo_clip(cr);
        cairo_push_group(cr);
        cairo_set_source_rgba(cr, 0.2, 0.2, 0.7, 0.4);
        cairo_paint(cr);
    }
    // Limits the transform, clip and dash set by the case to the shape itself; otherwise they
    // would also affect copying the group back below. The path is not part of the saved state.
    cairo_save(cr);
    // Translucent on purpose: the mask declines opaque colours, as the test of refused cases
    // shows.
    cairo_set_source_rgba(cr, 0.95, 0.55, 0.1, 0.5);
    c.setUp(cr);
    if (c.kind == Kind::Stroke) {
        if (fast) used = coverage::stroke(cr);
        else cairo_stroke(cr);
    } else {
        if (fast) used = coverage::fill(cr);
        else cairo_fill(cr);
    }
    // Both routes must empty the path, as cairo_stroke and cairo_fill do. A refusal by the mask
    // keeps it, so this check fails too when a shape is unexpectedly declined.
    cairo_path_t* left = cairo_copy_path(cr);
    EXPECT_EQ(left->num_data, 0) << c.name << ": the path is consumed";
    cairo_path_destroy(left);
    cairo_restore(cr);
    if (c.into == Into::Group) {  // the group's own pixels copied out, to compare them as drawn
        cairo_pop_group_to_source(cr);
        // SOURCE replaces the target's pixels instead of blending over them, so differences inside
        // the group are not hidden by the background. The clip from above still bounds the copy.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    return used;
}

// Starts with a move, so repeated calls add separate subpaths to one path. It leaves the subpath
// open; callers that want a join at the start close it themselves.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> pts) {
    bool first = true;
    for (auto [x, y] : pts) {
        if (first) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
        first = false;
    }
}

// Shapes the mask must accept. The order matters, because the group variants at the end pick their
// cases by index.
std::vector<Case> fastCases() {
    std::vector<Case> cases = {
        {"diagonal line", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 4);
             polyline(cr, {{3, 2}, {140, 105}});
         }},
        {"dashed round caps", Kind::Stroke, [](cairo_t* cr) {
             const double dash[] = {9, 5, 2, 5};
             // The offset of 3 starts inside the first dash of 9, so the line opens with 6 units
             // of ink, then a gap of 5.
             cairo_set_dash(cr, dash, 4, 3);
             cairo_set_line_width(cr, 5);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             polyline(cr, {{10, 90}, {70, 15}, {140, 95}});
         }},
        {"sharp miters within the limit", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 6);
             cairo_set_miter_limit(cr, 30);
             polyline(cr, {{10, 100}, {40, 10}, {55, 100}, {62, 8}, {140, 60}});
         }},
        {"sharp miters past the limit", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 6);
             // A miter is kept while 1 / sin(half the angle) stays within the limit. The corners
             // at (40,10) and (55,100) need about 4.2 and 8.3 and are cut off here, though the
             // limit of 30 above keeps them. The corner at (62,8) needs about 1.98 and just keeps
             // its point.
             cairo_set_miter_limit(cr, 2);
             polyline(cr, {{10, 100}, {40, 10}, {55, 100}, {62, 8}, {140, 60}});
         }},
        {"closed miter polygon", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 7);
             cairo_set_miter_limit(cr, 20);
             polyline(cr, {{75, 3}, {90, 90}, {20, 40}});
             // Closing gives the start point a miter join; an open path would have two caps there.
             cairo_close_path(cr);
         }},
        {"square caps and bevels", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 9);
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
             cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
             polyline(cr, {{20, 20}, {120, 30}, {30, 95}});
         }},
        {"butt caps, round joins, a dot", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 3);
             cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
             polyline(cr, {{5, 50}, {145, 52}, {140, 100}});
             cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
             // A move followed by a close is a subpath of no length, for which cairo draws a dot
             // with round caps.
             cairo_move_to(cr, 70, 80);
             cairo_close_path(cr);
         }},
        {"curves and arcs", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 3.5);
             cairo_move_to(cr, 5, 100);
             cairo_curve_to(cr, 40, -40, 110, 160, 145, 10);
             // Without a new subpath, the arc would be joined to the end of the curve by a
             // straight line.
             cairo_new_sub_path(cr);
             cairo_arc(cr, 75, 55, 45, 0.3, 5.5);
         }},
        {"a large circle", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 2);
             cairo_arc(cr, 75, 55, 70, 0, 2 * M_PI);
         }},
        {"concentric rings, stroked apart", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 3);
             // With a width of 3, the smallest step between radii, 50 to 44, still leaves 3 pixels
             // clear between the rings, so no two strokes overlap.
             for (double r : {50.0, 44.0, 37.5, 30.0, 9.0}) {
                 cairo_new_sub_path(cr);
                 cairo_arc(cr, 75, 55, r, 0, 2 * M_PI);
             }
         }},
        {"subpaths that cross, touch or nearly touch", Kind::Stroke, [](cairo_t* cr) {
             const double dash[] = {7, 3};
             cairo_set_dash(cr, dash, 2, 1);
             cairo_set_line_width(cr, 4);
             polyline(cr, {{10, 10}, {140, 100}});
             polyline(cr, {{10, 100}, {140, 10}});
             // At width 4 this line reaches down to y = 32, and the next one starts at 32.5 and 2
             // pixels further right: close, but not touching. The last pair, at 80 and 85.2,
             // leaves 1.2 pixels between its edges.
             polyline(cr, {{10, 30}, {60, 30}});
             polyline(cr, {{62, 34.5}, {120, 34.5}});
             polyline(cr, {{20, 80}, {100, 80}});
             polyline(cr, {{20, 85.2}, {100, 85.2}});
         }},
        {"rectangle clip", Kind::Stroke, [](cairo_t* cr) {
             // Two rectangles on whole pixels form a clip of more than one part, which the mask
             // must still handle. A circular clip or one at half pixels is refused in the next
             // test.
             cairo_rectangle(cr, 20, 15, 90, 60);
             cairo_rectangle(cr, 120, 80, 20, 20);
             cairo_clip(cr);
             cairo_set_line_width(cr, 8);
             polyline(cr, {{0, 0}, {150, 110}, {0, 110}, {150, 0}});
         }},
        {"rotated and scaled", Kind::Stroke, [](cairo_t* cr) {
             cairo_translate(cr, 75, 55);
             cairo_rotate(cr, 0.6);
             // The unequal scale also distorts the pen: a width of 2 becomes 6 pixels along one
             // axis and 3 along the other, before the rotation.
             cairo_scale(cr, 3, 1.5);
             cairo_set_line_width(cr, 2);
             cairo_set_miter_limit(cr, 10);
             polyline(cr, {{-20, -20}, {0, 15}, {20, -20}});
         }},
        {"3 px per point", Kind::Stroke, [](cairo_t* cr) {
             cairo_scale(cr, 3, 3);
             cairo_set_line_width(cr, 1.3);
             polyline(cr, {{1.2, 33.1}, {25.4, 2.7}, {48.9, 30.3}});
         }},
        {"partly and wholly off the target", Kind::Stroke, [](cairo_t* cr) {
             cairo_set_line_width(cr, 6);
             // This line crosses the whole target. The next passes above it, and the third starts
             // at x = 160, beyond the right edge at 150.
             polyline(cr, {{-50, 60}, {200, 40}});
             polyline(cr, {{-50, -40}, {300, -20}});
             polyline(cr, {{160, 10}, {400, 300}});
         }},
        {"wholly off the target", Kind::Stroke, [](cairo_t* cr) {
             // Nothing is visible, yet the mask must report the stroke as done and consume the
             // path, not hand it back to cairo.
             cairo_set_line_width(cr, 6);
             polyline(cr, {{-50, -40}, {300, -20}});
         }},
        {"winding fill", Kind::Fill, [](cairo_t* cr) {
             // A five-pointed star drawn in one go, whose edges wind twice around the middle. The
             // winding rule fills that middle.
             polyline(cr, {{75, 2}, {120, 105}, {5, 35}, {145, 35}, {30, 105}});
             cairo_close_path(cr);
         }},
        {"even-odd fill", Kind::Fill, [](cairo_t* cr) {
             cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
             polyline(cr, {{75, 2}, {120, 105}, {5, 35}, {145, 35}, {30, 105}});
             cairo_close_path(cr);
             // Under even-odd the star's middle is enclosed twice and stays empty. The circle lies
             // wholly within it and adds a third enclosure, so the disc is filled again.
             cairo_arc(cr, 75, 55, 15, 0, 2 * M_PI);
         }},
        {"fill of the whole width", Kind::Fill, [](cairo_t* cr) {
             // Spans x from 0.5 to 149.5 and ends at y = 104.5, so the first and last columns and
             // the bottom row are half covered.
             cairo_rectangle(cr, 0.5, 4, 149, 100.5);
         }},
        {"small fill without antialias", Kind::Fill, [](cairo_t* cr) {
             cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
             cairo_arc(cr, 40.3, 30.7, 9.2, 0, 2 * M_PI);
         }},
    };
    Case rgb = cases[0];
    rgb.name = "opaque target";
    rgb.format = CAIRO_FORMAT_RGB24;
    cases.push_back(rgb);
    // Indexes into the list above: dashes, miters within the limit, rings, the rectangle clip and
    // the winding fill. A case inserted earlier shifts them. The copy is taken by value, so it
    // survives when push_back moves the storage.
    for (int i : {1, 2, 9, 11, 16}) {
        Case g = cases[static_cast<size_t>(i)];
        g.name += " in a group";
        g.into = Into::Group;
        cases.push_back(g);
    }
    return cases;
}

}  // namespace

TEST(CoverageMask, MatchesCairoWithinOneLevelAndLeavesTheScratchEmpty) {
    for (const Case& c : fastCases()) {
        cairo_surface_t* plain = makeTarget(c.format);
        cairo_surface_t* fast = makeTarget(c.format);
        render(plain, c, false);
        EXPECT_TRUE(render(fast, c, true)) << c.name;
        EXPECT_LE(maxDifference(plain, fast), 1) << c.name;
        // Checked after each case, so anything left behind is reported under the shape that left
        // it.
        EXPECT_TRUE(coverage::scratchIsClear()) << c.name;
        cairo_surface_destroy(plain);
        cairo_surface_destroy(fast);
    }
}

TEST(CoverageMask, LeavesWhatItCannotDrawToCairo) {
    // The same line is accepted in the list above, so each refusal here comes from the colour,
    // operator or clip set around it.
    auto line = [](cairo_t* cr) {
        cairo_set_line_width(cr, 4);
        polyline(cr, {{3, 2}, {140, 105}});
    };
    const std::vector<std::pair<std::string, std::function<void(cairo_t*)>>> cases = {
        {"opaque colour", [&](cairo_t* cr) { cairo_set_source_rgb(cr, 0.3, 0.4, 0.5); line(cr); }},
        {"gradient", [&](cairo_t* cr) {
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 100, 0);
             cairo_pattern_add_color_stop_rgba(g, 0, 1, 0, 0, 0.5);
             cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 1, 0.5);
             cairo_set_source(cr, g);
             cairo_pattern_destroy(g);
             line(cr);
         }},
        {"copy blend", [&](cairo_t* cr) { cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); line(cr); }},
        {"path clip", [&](cairo_t* cr) {
             cairo_arc(cr, 75, 55, 40, 0, 2 * M_PI);
             cairo_clip(cr);
             line(cr);
         }},
        {"clip off the pixel grid", [&](cairo_t* cr) {
             cairo_rectangle(cr, 10.5, 10, 100, 80);
             cairo_clip(cr);
             line(cr);
         }},
        {"clip outside the target", [&](cairo_t* cr) {
             // Starts at x = 200 on a target 150 wide, so the clip is empty. This is declined,
             // unlike a shape that merely lies off the target.
             cairo_rectangle(cr, 200, 10, 100, 80);
             cairo_clip(cr);
             line(cr);
         }},
    };
    for (const auto& [name, setUp] : cases) {
        // Each case runs twice: once through the helper that falls back by itself, and once
        // calling the mask, checking the refusal and then stroking with cairo by hand.
        for (bool viaHelper : {false, true}) {
            cairo_surface_t* plain = makeTarget(CAIRO_FORMAT_ARGB32);
            cairo_surface_t* other = makeTarget(CAIRO_FORMAT_ARGB32);
            cairo_t* a = cairo_create(plain);
            cairo_set_source_rgba(a, 0.95, 0.55, 0.1, 0.5);
            setUp(a);
            cairo_stroke(a);
            cairo_destroy(a);
            cairo_t* b = cairo_create(other);
            // Set before setUp, so that the opaque colour and gradient cases can override it.
            cairo_set_source_rgba(b, 0.95, 0.55, 0.1, 0.5);
            setUp(b);
            if (viaHelper) {
                coverage::strokeOrCairo(b);
            } else {
                EXPECT_FALSE(coverage::stroke(b)) << name;
                // A refusal must leave the path whole, or the cairo_stroke that follows would draw
                // nothing.
                cairo_path_t* kept = cairo_copy_path(b);
                EXPECT_GT(kept->num_data, 0) << name << ": the path is kept";
                cairo_path_destroy(kept);
                cairo_stroke(b);
            }
            cairo_destroy(b);
            // Cairo does the drawing on both sides, so no tolerance is allowed. A difference would
            // mean that the mask touched the target before declining.
            EXPECT_TRUE(sameBytes(plain, other)) << name;
            cairo_surface_destroy(plain);
            cairo_surface_destroy(other);
        }
    }
    // A target that is not an image.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(rec);
    cairo_set_source_rgba(cr, 0.95, 0.55, 0.1, 0.5);
    line(cr);
    EXPECT_FALSE(coverage::stroke(cr));
    cairo_destroy(cr);
    cairo_surface_destroy(rec);
    EXPECT_TRUE(coverage::scratchIsClear());
}

TEST(CoverageMask, FillPreserveKeepsThePathForTheStroke) {
    cairo_surface_t* plain = makeTarget(CAIRO_FORMAT_ARGB32);
    cairo_surface_t* fast = makeTarget(CAIRO_FORMAT_ARGB32);
    for (cairo_surface_t* s : {plain, fast}) {
        cairo_t* cr = cairo_create(s);
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, 60, 50, 30, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0.1, 0.2, 0.9, 0.35);
        // The second argument keeps the path, like cairo_fill_preserve. If it were lost, the
        // stroke below would have nothing to draw and the outline would be missing from one image.
        if (s == fast) coverage::fillOrCairo(cr, true);
        else cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.65);
        if (s == fast) coverage::strokeOrCairo(cr);
        else cairo_stroke(cr);
        cairo_destroy(cr);
    }
    EXPECT_LE(maxDifference(plain, fast), 1);
    EXPECT_TRUE(coverage::scratchIsClear());
    cairo_surface_destroy(plain);
    cairo_surface_destroy(fast);
}

// The drawing context takes its translucent strokes, fills and hard shadows through the mask;
// the pixels match cairo's drawing of the same shapes.
TEST(CoverageMask, DrawingContextStrokesAndHardShadowsMatchCairo) {
    // 50 by 36 points at 3 pixels per point give the 150 by 108 pixels of the plain surface.
    auto ctx = BitmapContext::create({50, 36}, 3);
    // Borrowed from the context, which must outlive the comparison; only the plain surface is
    // destroyed at the end.
    cairo_surface_t* fast = cairo_get_target(ctx->cairo());
    cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 150, 108);
    cairo_t* cr = cairo_create(plain);
    cairo_scale(cr, 3, 3);

    ctx->setStrokeColor(Color(0.2, 0.4, 0.9, 0.8));
    ctx->setAlpha(0.6);
    ctx->setLineWidth(4);
    // Alpha and shadow stay set, so they apply to the line and to the ellipse after it.
    ctx->setShadow({1, 1.5}, 0.5, Color(0, 0, 0, 0.65));
    ctx->strokeLine({2, 3}, {47, 33});
    ctx->setFillColor(Color(0.9, 0.1, 0.1, 0.5));
    ctx->fillEllipse({10, 5, 20, 14});

    // The same by hand: shadow (moved, widened by half the blur), then the shape.
    cairo_set_line_width(cr, 4);
    cairo_save(cr);
    // The shift happens under the scale of 3, so the shadow moves by 3 and 4.5 pixels.
    cairo_translate(cr, 1, 1.5);
    // The blur of 0.5 adds 0.25 to the width of 4, which is 0.125 on each side.
    cairo_set_line_width(cr, 4.25);
    cairo_move_to(cr, 2, 3);
    cairo_line_to(cr, 47, 33);
    // The shadow's own alpha is multiplied by the colour's and the context's: 0.65 * 0.8 * 0.6 =
    // 0.312.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.65 * 0.8 * 0.6);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_move_to(cr, 2, 3);
    cairo_line_to(cr, 47, 33);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.9, 0.8 * 0.6);
    cairo_stroke(cr);
    const Path oval = Path::oval({10, 5, 20, 14});
    GraphicsContext by(cr);
    by.setFillColor(Color(0.9, 0.1, 0.1, 0.5));
    by.setAlpha(0.6);
    by.setShadow({1, 1.5}, 0.5, Color(0, 0, 0, 0.65));
    cairo_save(cr);
    cairo_translate(cr, 1, 1.5);
    // A filled shape has no width to enlarge, so an outline of 0.25 is stroked around it, again
    // reaching 0.125 outwards.
    cairo_set_line_width(cr, 0.25);
    by.addPath(oval);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.65 * 0.5 * 0.6);
    // Fill and outline are blended separately, so the inner half of the outline darkens the fill a
    // second time. Drawing both in one step would give different pixels along the edge.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
    by.addPath(oval);
    cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.5 * 0.6);
    cairo_fill(cr);
    cairo_destroy(cr);

    EXPECT_LE(maxDifference(plain, fast), 1);
    EXPECT_TRUE(coverage::scratchIsClear());
    cairo_surface_destroy(plain);
}

// Shapes with many edges are drawn in row bands on several threads: the same pixels as on one
// thread, and within a level of cairo's own drawing.
TEST(CoverageMask, BandsOnSeveralThreadsMatchOneThread) {
    constexpr int w = 700, h = 620;
    auto draw = [&](int mode) {  // 0: cairo, else the mask on at most `mode` threads
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, 0.2, 0.3, 0.8, 0.7);
        cairo_paint(cr);
        // Leaves out 3 rows at the top and 6 at the bottom, so the drawn rows do not begin at row
        // 0 or end with the image.
        cairo_rectangle(cr, 0, 3, w, h - 9);
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
        cairo_set_line_width(cr, 3);
        // Radii run from 300 down to 20.5 while the centre drifts one pixel per ring, so the rings
        // never touch each other. The diagonal added afterwards crosses them and must merge with
        // them, not blend twice.
        for (int i = 0; i < 14; ++i) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 350 + i, 310 - i, 300 - 21.5 * i, 0, 2 * M_PI);
        }
        cairo_move_to(cr, 5, 600);
        cairo_line_to(cr, 690, 15);
        coverage::setMaxThreads(mode);
        if (mode == 0) cairo_stroke(cr);
        else EXPECT_TRUE(coverage::stroke(cr));
        // The limit is not tied to this context, so it is put back to 0 before other drawing can
        // inherit it.
        coverage::setMaxThreads(0);
        cairo_destroy(cr);
        return s;
    };
    cairo_surface_t* plain = draw(0);
    cairo_surface_t* one = draw(1);
    cairo_surface_t* two = draw(2);  // as on a machine of two cores
    cairo_surface_t* four = draw(4);
    // The split into bands must not show at all, so the thread counts are compared exactly; the
    // one-level tolerance is only for cairo.
    EXPECT_TRUE(sameBytes(one, two));
    EXPECT_TRUE(sameBytes(one, four));
    EXPECT_LE(maxDifference(plain, four), 1);
    EXPECT_TRUE(coverage::scratchIsClear());
    for (cairo_surface_t* s : {plain, one, two, four}) cairo_surface_destroy(s);
}

// The blending loop gives pixman's bytes exactly, for any colour, coverage and pixel, including
// the odd columns before and after its groups of four.
TEST(CoverageMask, BlendingMatchesPixmanByteForByte) {
    // Pixman needs strides in multiples of four bytes, so the 23 mask bytes of a row are padded to
    // 24.
    constexpr int w = 23, h = 9, stride = w * 4, maskStride = 24;
    unsigned seed = 12345;
    // A fixed seed and a plain generator give the same pixels on each run, so a failure can be
    // repeated. The middle bits are used because the low bits of such a generator repeat quickly.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xff; };
    const std::uint32_t colours[] = {0x80402010u, 0x01010101u, 0xfeffe0c0u, 0xff7f3f1fu, 0x7f7f7f7fu, 0x00000000u};
    for (std::uint32_t colour : colours) {
        for (bool opaqueTarget : {false, true}) {
            std::vector<std::uint32_t> ours(w * h), theirs(w * h);
            std::vector<unsigned char> mask(maskStride * h);
            for (int i = 0; i < w * h; ++i) {
                // On the translucent target every fifth pixel is fully transparent. Channels are
                // scaled by alpha to stay premultiplied: 200 at alpha 128 becomes 100. On the
                // opaque target the top byte is filled with arbitrary values, since it carries no
                // meaning there.
                const std::uint32_t a = opaqueTarget ? next() : (i % 5 == 0 ? 0 : next());
                auto channel = [&] { return opaqueTarget ? next() : (a ? next() * a / 255 : 0); };
                ours[i] = theirs[i] = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
                const unsigned v = next();
                // Widens the two extremes, so that empty and full coverage come up often: 40
                // becomes 0, 230 becomes 255, and 100 stays 100.
                mask[(i / w) * maskStride + i % w] = static_cast<unsigned char>(v < 60 ? 0 : v > 200 ? 255 : v);
            }
            // Copied before blending, so the reference reads the original coverage whatever
            // happens to the first buffer.
            std::vector<unsigned char> maskCopy = mask;
            // The area runs from column 1 up to but not including 22, and from row 1 to the last
            // row. That matches the 21 by 8 pixels given to pixman below, and starts off a
            // multiple of four.
            coverage::blendThroughMask(reinterpret_cast<unsigned char*>(ours.data()), stride, mask.data(), maskStride, 1, 1, w - 1,
                                       h, colour);
            // Multiplying by 257 widens 8 bits to 16 without loss: 0x80 becomes 0x8080, and 0xff
            // becomes 0xffff.
            pixman_color_t c{static_cast<uint16_t>(((colour >> 16) & 0xff) * 257),
                             static_cast<uint16_t>(((colour >> 8) & 0xff) * 257),
                             static_cast<uint16_t>((colour & 0xff) * 257), static_cast<uint16_t>((colour >> 24) * 257)};
            pixman_image_t* src = pixman_image_create_solid_fill(&c);
            // These images work directly on the vectors' memory, so the vectors must outlive them
            // and the result lands in theirs.
            pixman_image_t* m = pixman_image_create_bits_no_clear(PIXMAN_a8, w, h,
                                                                  reinterpret_cast<uint32_t*>(maskCopy.data()), maskStride);
            pixman_image_t* dst = pixman_image_create_bits_no_clear(opaqueTarget ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w,
                                                                    h, theirs.data(), stride);
            pixman_image_composite32(PIXMAN_OP_OVER, src, m, dst, 0, 0, 1, 1, 1, 1, w - 2, h - 1);
            pixman_image_unref(src);
            pixman_image_unref(m);
            pixman_image_unref(dst);
            // Covers the whole image, so a write outside the blended area, in row 0 or the outer
            // columns, also fails.
            for (int i = 0; i < w * h; ++i) {
                const std::uint32_t mine = opaqueTarget ? ours[i] & 0xffffff : ours[i];
                const std::uint32_t reference = opaqueTarget ? theirs[i] & 0xffffff : theirs[i];
                ASSERT_EQ(mine, reference) << std::hex << "colour " << colour << " pixel " << std::dec << i;
            }
        }
    }
}
