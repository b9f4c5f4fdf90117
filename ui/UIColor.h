#pragma once
// The palette's colours (core/geo) as drawing colours of the interface layer, keeping the
// dark-style variant of a dynamic colour.
#include "core/geo/RGBAColor.h"
#include "platform/graphics/Color.h"

namespace skyvela {

inline platform::Color uiColor(const RGBAColor& c) {
    const platform::Color light(c.red, c.green, c.blue, c.alpha);
    if (!c.dark) return light;
    const auto& d = *c.dark;
    return platform::Color::dynamic(light, platform::Color(d[0], d[1], d[2], d[3]));
}

}  // namespace skyvela
