#pragma once
// The pixels a cairo context draws into, when they can be written directly: the current group
// target is an ARGB32 or RGB24 image at one pixel per device unit, placed at a whole-pixel device
// offset. Drawing that bypasses cairo (coverage masks, strips on other threads) starts from it.
#include <cairo.h>

#include <optional>

namespace platform {

struct ImageTarget {
    cairo_surface_t* surface = nullptr;
    cairo_format_t format = CAIRO_FORMAT_ARGB32;
    int offsetX = 0, offsetY = 0;  // device offset: device point (x, y) is pixel (x + offsetX, y + offsetY)
    int width = 0, height = 0;
};

std::optional<ImageTarget> imageTargetOf(cairo_t* cr);

}  // namespace platform
