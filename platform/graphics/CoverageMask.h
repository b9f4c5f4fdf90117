#pragma once
// Translucent solid strokes and fills through a coverage mask.
//
// Cairo composites a translucent solid colour onto an image one pixel row at a time, which makes
// long strokes across a large target slow. Here the shape is drawn opaque into a reusable A8
// scratch image of this thread (the same transform, line style, tolerance, antialiasing and
// clip), and the colour is then blended through that mask, only over tight rectangles around the
// path, rounded as pixman rounds it; the same rectangles are cleared again so the scratch stays
// empty.
// The result matches cairo's own drawing to within one level per channel.
#include <cstdint>

typedef struct _cairo cairo_t;

namespace platform::coverage {

// Like cairo_stroke: strokes the current path of `cr` with its current source and clears the
// path. False, with nothing drawn and the path kept, where this way does not apply: a source
// other than a translucent solid colour, a blend other than normal, a target other than an
// ARGB32/RGB24 image, or a clip that is not a set of pixel rectangles.
bool stroke(cairo_t* cr);

// Like cairo_fill (cairo_fill_preserve when `preserve`), under the same conditions as stroke.
bool fill(cairo_t* cr, bool preserve = false);

// Strokes or fills the current path, through the mask where it applies and with cairo otherwise.
void strokeOrCairo(cairo_t* cr);
void fillOrCairo(cairo_t* cr, bool preserve = false);

// Blends a premultiplied ARGB colour through an A8 mask over the 32-bit pixels of the rectangle
// [x0, x1) x [y0, y1), rounded exactly as pixman's OVER of a solid colour through a mask.
void blendThroughMask(unsigned char* pixels, int stride, unsigned char* mask, int maskStride, int x0, int y0, int x1,
                      int y1, std::uint32_t colour);

// Shapes that are slow to rasterise are drawn in row bands on up to this many threads (0: as
// many as suit the machine, at most four); the pixels are the same either way.
void setMaxThreads(int n);

// True when this thread's scratch mask is all zero (it must be between drawings).
bool scratchIsClear();

}  // namespace platform::coverage
