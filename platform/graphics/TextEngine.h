#pragma once
// The Pango set-up shared by fonts and text layouts: one font map and measuring context per
// thread, 72 dpi, unhinted metrics and unrounded glyph positions (scale-independent layout).
typedef struct _PangoContext PangoContext;

namespace platform::text_engine {

PangoContext* context();

}  // namespace platform::text_engine
