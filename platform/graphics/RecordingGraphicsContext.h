#pragma once
// A drawing context that paints into an image like any other and also notes every fill, stroke
// and image with the state it was painted with: colour, alpha, line width, dash, blend mode and
// the bounds of the path. For checks a pixel probe cannot make (an alpha, a dash length).
#include <memory>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

struct RecordedPaint {
    enum class Kind { Fill, Stroke, FillAndStroke, Image };
    Kind kind = Kind::Fill;
    Color color;         // fill colour for fills, stroke colour for strokes and images
    double alpha = 1;    // the context's alpha
    double lineWidth = 0;
    std::vector<double> dash;  // empty: solid
    BlendMode blendMode = BlendMode::Normal;
    Rect bounds;         // of the painted path (user space); the image's rectangle
    Point first, last;   // first and last point of the path (user space)
    int subpaths = 0;    // move-tos in the painted path
};

class RecordingGraphicsContext : public GraphicsContext {
public:
    static std::unique_ptr<RecordingGraphicsContext> create(Size size, bool dark = false);
    ~RecordingGraphicsContext() override;

    void fillPath(bool evenOdd = false) override;
    void strokePath() override;
    void fillAndStrokePath() override;
    void drawImage(const Image& image, const Rect& rect, std::optional<Color> tint = std::nullopt) override;
    void drawTiledImage(const Image& image, const Rect& rect) override;
    bool notesPaints() const override { return true; }

    const std::vector<RecordedPaint>& paints() const { return paints_; }
    void clear() { paints_.clear(); }

private:
    RecordingGraphicsContext(cairo_t* cr, bool dark);
    RecordedPaint note(RecordedPaint::Kind kind) const;
    std::vector<RecordedPaint> paints_;
};

}  // namespace platform
