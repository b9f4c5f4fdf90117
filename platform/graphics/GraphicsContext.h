#pragma once
// Drawing into a Cairo target in points: state (colours, line style, alpha, shadow, clip,
// transform) saved and restored as a stack, a current path built in place or from a Path,
// fills, strokes, gradients, images and text. A BitmapContext owns an image target at a scale
// (pixels per point) and hands out what was drawn as an Image.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"

typedef struct _cairo cairo_t;

namespace platform {

class LayerPicture;
class TextLayout;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode { Normal, Multiply, Screen, Overlay, Clear, Copy, SourceIn, DestinationOut, Difference };

struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;  // empty: evenly spaced from 0 to 1
};

class GraphicsContext {
public:
    // Draws into `cr` (not owned); `dark` selects the dark variant of dynamic colours.
    explicit GraphicsContext(cairo_t* cr, bool dark = false);
    virtual ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return cr_; }
    bool isDarkAppearance() const { return dark_; }
    void setDarkAppearance(bool dark) { dark_ = dark; }

    // State
    void saveGState();
    void restoreGState();
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    AffineTransform ctm() const;  // user space to device pixels
    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(double w);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    // Dash lengths on/off in points; an empty list draws solid lines.
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setShouldAntialias(bool on);
    // A blurred shadow under everything drawn until the state is restored or the shadow is
    // cleared; offset in points, blur radius in points.
    void setShadow(Size offset, double blur, const Color& color);
    void clearShadow();

    // Current path
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addCurveTo(Point end, Point c1, Point c2);
    void addQuadCurveTo(Point end, Point control);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addEllipseInRect(const Rect& r);
    void addPath(const Path& p);
    void closePath();
    bool isPathEmpty() const;
    // Virtual so a recording context can note each paint (tests).
    virtual void fillPath(bool evenOdd = false);
    virtual void strokePath();
    virtual void fillAndStrokePath();
    void clip(bool evenOdd = false);  // to the current path

    // Conveniences
    void fill(const Path& p, bool evenOdd = false);
    void stroke(const Path& p);  // uses p.lineWidth
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void strokeLine(Point a, Point b);
    void clipToRect(const Rect& r);
    void clipToPath(const Path& p, bool evenOdd = false);
    Rect clipBoundingBox() const;

    // Gradients fill the current clip. Linear from start to end; radial between two circles.
    void drawLinearGradient(const Gradient& g, Point start, Point end, bool extendBefore = true,
                            bool extendAfter = true);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, bool extendBefore = true, bool extendAfter = true);

    // Images: a template image is drawn in `tint` (the stroke colour when none is given).
    virtual void drawImage(const Image& image, const Rect& rect, std::optional<Color> tint = std::nullopt);
    // Fills `rect` with copies of the image at its own size from the rectangle's top left corner
    // (Image::drawTiled), in the image's own colours.
    virtual void drawTiledImage(const Image& image, const Rect& rect);

    // Runs `draw` with the shadow applied to what it draws (used by text and image drawing).
    // Draws what follows into a layer of its own, composited over the target (normal blend) when
    // the layer ends: blend modes such as Copy then act within the layer, not on what lies below.
    void beginTransparencyLayer();
    void endTransparencyLayer();
    // Ends the layer like endTransparencyLayer and keeps what it drew, so that an unchanged layer
    // can be painted again on a later frame without drawing it (paintLayerPicture).
    std::shared_ptr<LayerPicture> endTransparencyLayerKeeping();
    // Paints a kept layer as its end did; false (nothing painted) when the transform or the clip
    // differ from the ones it was drawn under, so the layer must be drawn afresh.
    bool paintLayerPicture(const LayerPicture& picture);
    // The same as beginTransparencyLayer, draw(*this), endTransparencyLayer (endTransparencyLayer-
    // Keeping when `keep`; the picture is returned, else null), faster on a large image target
    // under a rectangular clip: there the layer is drawn and laid over the target in horizontal
    // strips on several threads, with the same pixels as drawn in one piece. `draw` then runs once
    // per strip, on a context of its own that starts with this one's transform, colours, alpha,
    // line style and blend mode; it must only draw, and read nothing that another thread changes.
    // A kept picture drawn this way is painted again in strips too.
    std::shared_ptr<LayerPicture> drawTransparencyLayer(const std::function<void(GraphicsContext&)>& draw,
                                                        bool keep);
    // True for contexts that note each paint (tests): drawing kept from earlier frames must not
    // be reused on them, or the paints would go unnoted.
    virtual bool notesPaints() const { return false; }
    // Asked by TextLayout::draw before it draws `layout` with its box's top-left at `origin` (user
    // space): a context that checks what a frame shows notes the text here, and may leave it
    // undrawn (false) to see the pixels behind it. The base draws every text.
    virtual bool willDrawText(const TextLayout& layout, Point origin) { return true; }
    // Whose drawing goes on now (the renderer names the view it draws), for such a context.
    const void* drawingOwner() const { return owner_; }
    void setDrawingOwner(const void* owner) { owner_ = owner; }
    // Shadows with at most this blur (points) are drawn as the moved shape, without a blur.
    static constexpr double kHardShadowBlur = 1.0;
    template <class F> void withShadow(F&& draw) {
        if (!shadow_) { draw(); return; }
        beginShadowGroup();
        draw();
        endShadowGroup();
    }

    // Like withShadow, for drawing that stays inside `area` (user space): the shadow's group and
    // its blur cover that area, padded by the shadow's offset and blur, instead of the whole clip.
    template <class F> void withShadowInside(const Rect& area, F&& draw) {
        if (!shadow_) { draw(); return; }
        pushShadowArea(area);
        beginShadowGroup();
        draw();
        endShadowGroup();
        popShadowArea();
    }

    bool hasShadow() const { return shadow_.has_value(); }
    Color fillColor() const { return fill_; }
    Color strokeColor() const { return stroke_; }
    double alpha() const { return alpha_; }

protected:
    cairo_t* cr_;

private:
    struct Shadow { Size offset; double blur; Color color; };
    bool drawHardShadow(bool stroke, const Color& paint);
    struct State { Color fill, stroke; double alpha; std::optional<Shadow> shadow; };
    void setSource(const Color& c);
    void paintWithState(void (*op)(cairo_t*), bool preserve);
    void beginShadowGroup();
    void pushShadowArea(const Rect& area);
    void popShadowArea();
    void endShadowGroup();
    bool dark_;
    const void* owner_ = nullptr;
    Color fill_ = Color::blackColor(), stroke_ = Color::blackColor();
    double alpha_ = 1.0;
    std::optional<Shadow> shadow_;
    std::vector<State> stack_;
};

class BitmapContext : public GraphicsContext {
public:
    // A transparent (or opaque white) canvas of `size` points at `scale` pixels per point.
    static std::unique_ptr<BitmapContext> create(Size size, double scale = 1.0, bool opaque = false,
                                                 bool dark = false);
    // A transparent canvas for a whole frame that is handed out with takeImage: the pixels of an
    // earlier frame whose image nobody holds any more are cleared and drawn into again, instead
    // of a new full-size buffer each frame. `clear` false leaves an earlier frame's pixels for a
    // caller that paints every pixel opaquely anyway.
    static std::unique_ptr<BitmapContext> createForFrame(Size size, double scale, bool dark, bool clear = true);
    ~BitmapContext() override;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    // A snapshot of what was drawn so far.
    std::shared_ptr<Image> makeImage() const;
    // What was drawn as an Image sharing this context's pixels, without a copy: for a context
    // that draws nothing more (a finished frame).
    std::shared_ptr<Image> takeImage();
    bool writePng(const std::string& path) const;
    // Colour at a point (in points), unpremultiplied.
    Color colorAt(Point p) const;

private:
    BitmapContext(cairo_t* cr, Size size, double scale, bool dark);
    Size size_;
    double scale_;
};

}  // namespace platform
