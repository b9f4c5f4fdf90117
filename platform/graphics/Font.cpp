#include "platform/graphics/Font.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>

#include "platform/graphics/TextEngine.h"

// Fontconfig and the GLib type system keep process-wide caches that are never freed; they are not
// leaks of ours, so the leak checker of sanitizer builds is told to ignore them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:FcConfig\nleak:g_type_register\nleak:g_type_class_ref\n"
           "leak:pango_language_get_default\nleak:libharfbuzz.so\n";
}

namespace platform {

namespace text_engine {

PangoContext* context() {
    struct Holder {
        PangoFontMap* map = nullptr;
        PangoContext* ctx = nullptr;
        Holder() {
            map = pango_cairo_font_map_new();
            pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
            ctx = pango_font_map_create_context(map);
            cairo_font_options_t* fo = cairo_font_options_create();
            cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
            pango_cairo_context_set_font_options(ctx, fo);
            cairo_font_options_destroy(fo);
            pango_cairo_context_set_resolution(ctx, 72.0);
            pango_context_set_round_glyph_positions(ctx, FALSE);
            pango_context_set_base_dir(ctx, PANGO_DIRECTION_LTR);
        }
        ~Holder() {
            g_object_unref(ctx);
            g_object_unref(map);
        }
    };
    thread_local Holder holder;
    return holder.ctx;
}

}  // namespace text_engine

namespace {

PangoWeight pangoWeight(Font::Weight w) {
    switch (w) {
        case Font::Weight::UltraLight: return PANGO_WEIGHT_ULTRALIGHT;
        case Font::Weight::Thin: return PANGO_WEIGHT_THIN;
        case Font::Weight::Light: return PANGO_WEIGHT_LIGHT;
        case Font::Weight::Regular: return PANGO_WEIGHT_NORMAL;
        case Font::Weight::Medium: return PANGO_WEIGHT_MEDIUM;
        case Font::Weight::Semibold: return PANGO_WEIGHT_SEMIBOLD;
        case Font::Weight::Bold: return PANGO_WEIGHT_BOLD;
        case Font::Weight::Heavy: return PANGO_WEIGHT_HEAVY;
        case Font::Weight::Black: return PANGO_WEIGHT_ULTRAHEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

bool contains(const std::string& hay, const char* needle) {
    std::string h = hay, n = needle;
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
    return h.find(n) != std::string::npos;
}

}  // namespace

Font::Font() : Font(systemFamilyName(), kSystemFontSize, Weight::Regular, false) {}

Font::Font(std::string family, double size, Weight weight, bool italic) : d_(std::make_shared<Data>()) {
    d_->family = std::move(family);
    d_->size = size > 0 ? size : kSystemFontSize;
    d_->weight = weight;
    d_->italic = italic;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, d_->family.c_str());
    pango_font_description_set_absolute_size(desc, d_->size * PANGO_SCALE);
    pango_font_description_set_weight(desc, pangoWeight(weight));
    pango_font_description_set_style(desc, italic ? PANGO_STYLE_OBLIQUE : PANGO_STYLE_NORMAL);
    d_->desc.reset(desc, pango_font_description_free);
}

Font Font::systemFont(double size, Weight weight) { return Font(systemFamilyName(), size, weight, false); }
Font Font::italicSystemFont(double size) { return Font(systemFamilyName(), size, Weight::Regular, true); }
Font Font::monospacedSystemFont(double size, Weight weight) {
    return Font(monospacedFamilyName(), size, weight, false);
}

Font Font::named(const std::string& name, double size) {
    Weight w = Weight::Regular;
    if (contains(name, "ultralight")) w = Weight::UltraLight;
    else if (contains(name, "thin")) w = Weight::Thin;
    else if (contains(name, "light")) w = Weight::Light;
    else if (contains(name, "medium")) w = Weight::Medium;
    else if (contains(name, "semibold") || contains(name, "demibold")) w = Weight::Semibold;
    else if (contains(name, "heavy")) w = Weight::Heavy;
    else if (contains(name, "black")) w = Weight::Black;
    else if (contains(name, "bold")) w = Weight::Bold;
    bool italic = contains(name, "italic") || contains(name, "oblique");
    bool mono = contains(name, "courier") || contains(name, "menlo") || contains(name, "mono");
    return Font(mono ? monospacedFamilyName() : systemFamilyName(), size, w, italic);
}

Font Font::withSize(double size) const { return Font(d_->family, size, d_->weight, d_->italic); }
Font Font::withWeight(Weight w) const { return Font(d_->family, d_->size, w, d_->italic); }

void Font::loadMetrics() const {
    if (d_->ascent >= 0) return;
    PangoFontMetrics* m = pango_context_get_metrics(text_engine::context(), d_->desc.get(), nullptr);
    d_->ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
    d_->descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
    pango_font_metrics_unref(m);
}

double Font::ascender() const { loadMetrics(); return d_->ascent; }
double Font::descender() const { loadMetrics(); return -d_->descent; }
double Font::lineHeight() const { loadMetrics(); return d_->ascent + d_->descent; }

bool Font::operator==(const Font& o) const {
    return d_ == o.d_ || (d_->family == o.d_->family && d_->size == o.d_->size && d_->weight == o.d_->weight &&
                          d_->italic == o.d_->italic);
}

}  // namespace platform
