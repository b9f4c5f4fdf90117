#pragma once
// Draws a view tree as a person would see it: each view's background, border and content
// (draw), its subviews in order, with alpha, transforms, clipping and corner radii, using the
// values running animations show at that moment.
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

class Renderer {
public:
    // Draws `view` (and its subviews) with its bounds' origin at the context's origin.
    static void render(View& view, GraphicsContext& ctx);
    // Draws `view` into a new image of its size at `scale` (the main screen's when 0).
    static std::shared_ptr<Image> renderToImage(View& view, double scale = 0);
    // Whether drawing `view` into a frame of its size at `scale` sets every pixel opaquely before
    // anything else is drawn there, so the frame needs no clearing first: a view on the line
    // drawn first (the view, then the first shown subview of views that draw nothing of their
    // own) fills the whole frame with an opaque background, or is opaque, and is shown without
    // transparency, a transform or rounded corners; the frame is whole pixels wide and high.
    static bool paintsWholeFrame(View& view, double scale);

private:
    // `presentation` is the view's at `now`, as its superview found it.
    static void renderTree(View& view, const View::Presentation& presentation, GraphicsContext& ctx, double now,
                           bool dark);
    // The part of its superview (in the superview's bounds) that `view`, or a view within it at
    // most `depth` levels down, covers with opaque pixels of its own, as far as it can tell.
    static std::optional<Rect> hiddenArea(const View& view, double now, int depth);
};

// Writes what `view` shows to a PNG file at the screen's scale; false when it cannot be written.
bool renderToPng(View& view, const std::string& path, double scale = 0);

}  // namespace platform
