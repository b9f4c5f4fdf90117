#pragma once
// Draws a view tree as a person would see it: each view's background, border and content
// (draw), its subviews in order, with alpha, transforms, clipping and corner radii, using the
// values running animations show at that moment.
#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

class Window;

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

    // The pixels of a host's frame that a draw wrote: columns [x0, x1), rows [y0, y1).
    struct FramePixels {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    // Draws `window` into a host's xRGB `frame` (the window at `scale`), then `over` on top (the
    // host's status bar). Where the frame holds the window's last draw (`kept`) and all that
    // changed since are the boxes that views drawing their own pixels asked for, only those boxes
    // are drawn, with what lies over them; else the whole window, on black unless a view paints
    // every pixel. Returns what was drawn as one box; `boxes`, when given, gets the boxes drawn
    // (to send the desktop only those). The window no longer needs a redraw afterwards.
    static FramePixels drawWindowFrame(Window& window, cairo_surface_t* frame, double scale, bool kept,
                                       const std::function<void(GraphicsContext&)>& over = {},
                                       std::vector<FramePixels>* boxes = nullptr);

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
