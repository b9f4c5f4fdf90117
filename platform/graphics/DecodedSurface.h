#pragma once
// Decoders shared by the pictures and their thumbnails (this library only).
#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::detail {

// Decodes a JPEG at 1/denominator (1, 2, 4 or 8; `fast` trades a little quality for speed) into
// an RGB24 surface; null when it does not decode or its surface would be too large. A damaged
// file leaves nothing behind.
cairo_surface_t* decodeJpegSurface(const std::vector<std::uint8_t>& data, int denominator, bool fast);

}  // namespace platform::detail
