#include "platform/graphics/ImageTarget.h"

#include <cmath>

namespace platform {

std::optional<ImageTarget> imageTargetOf(cairo_t* cr) {
    ImageTarget t;
    t.surface = cairo_get_group_target(cr);
    if (!t.surface || cairo_surface_status(t.surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(t.surface) != CAIRO_SURFACE_TYPE_IMAGE || !cairo_image_surface_get_data(t.surface))
        return std::nullopt;
    t.format = cairo_image_surface_get_format(t.surface);
    if (t.format != CAIRO_FORMAT_ARGB32 && t.format != CAIRO_FORMAT_RGB24) return std::nullopt;
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(t.surface, &sx, &sy);
    cairo_surface_get_device_offset(t.surface, &ox, &oy);
    const auto whole = [](double v) { return std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= 1e6; };
    if (sx != 1 || sy != 1 || !whole(ox) || !whole(oy)) return std::nullopt;
    t.offsetX = static_cast<int>(ox);
    t.offsetY = static_cast<int>(oy);
    t.width = cairo_image_surface_get_width(t.surface);
    t.height = cairo_image_surface_get_height(t.surface);
    if (t.width <= 0 || t.height <= 0) return std::nullopt;
    return t;
}

}  // namespace platform
