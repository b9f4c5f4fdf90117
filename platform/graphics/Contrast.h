#pragma once
// How far apart two colours stand for the eye (relative luminance and contrast ratio, as
// readability guidelines reckon them), and colours made to stand far enough apart.
#include "platform/graphics/Color.h"

namespace platform {

// Relative luminance of a colour's components (alpha left aside): 0 for black, 1 for white.
double relativeLuminance(const Color& c);
// How far apart two colours' components stand: 1:1 (the same) to 21:1 (black and white).
double contrastRatio(const Color& a, const Color& b);
// `top` laid over the opaque `below`: the opaque colour the eye sees.
Color composited(const Color& top, const Color& below);
// `c` made darker or lighter (its hue and alpha kept), just as far as it takes to stand `ratio`
// apart from `other`: towards black beside a lighter colour, towards white beside a darker one,
// the other way where that way cannot reach it. `c` itself when it already does; where neither
// way reaches, black or white, whichever stands further apart.
Color withContrast(const Color& c, const Color& other, double ratio);
// The least alpha at which `c` laid over the opaque `below` stands `ratio` apart from it (1 when
// even opaque it does not).
double leastAlphaForContrast(const Color& c, const Color& below, double ratio);

}  // namespace platform
