#pragma once
// The Pango set-up shared by fonts and text layouts: one font map and measuring context per
// thread, 72 dpi, unhinted metrics and unrounded glyph positions (scale-independent layout).
#include <string>

typedef struct _PangoContext PangoContext;

namespace platform::text_engine {

PangoContext* context();

// Drawn where a family has no glyph (emoji in a name or a note): the colour emoji font of the
// set-up (fonts-noto-color-emoji). Every font lists it after its own family.
inline constexpr const char* kEmojiFallbackFamily = "Noto Color Emoji";
// "family,Noto Color Emoji": the family list a font asks fontconfig for.
inline std::string familyListWithFallback(const std::string& family) { return family + "," + kEmojiFallbackFamily; }

}  // namespace platform::text_engine
