#pragma once
// An immutable picture: a bitmap (PNG, JPEG, or drawn into a bitmap context) at a scale, or a
// vector image (SVG, drawn sharp at any size). Sizes are in points. A template image is drawn
// as a mask in a tint colour (its own colours ignored), as icons are.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _RsvgHandle RsvgHandle;

namespace platform {

class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    // An image that ships with the application, by name with or without extension ("gear",
    // "gear.svg", "photo.jpg"), looked up in the image directories: first .svg, then @3x/@2x/1x
    // .png, then .jpg. Loaded once and shared. Null when there is no such image.
    static std::shared_ptr<Image> named(const std::string& name);
    static void setSearchDirectories(std::vector<std::string> dirs);
    static const std::vector<std::string>& searchDirectories();

    // From a file or from bytes in PNG, JPEG or SVG; null when the data cannot be read. A PNG
    // file named "x@2x.png" has scale 2 unless a scale is given.
    static std::shared_ptr<Image> fromFile(const std::string& path, double scale = 0);
    static std::shared_ptr<Image> fromData(const std::vector<std::uint8_t>& data, double scale = 1);
    // Takes a reference to an ARGB32 surface holding `scale` pixels per point.
    static std::shared_ptr<Image> fromSurface(cairo_surface_t* surface, double scale);

    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isVector() const { return svg_ != nullptr; }
    RenderingMode renderingMode() const { return mode_; }
    bool isTemplate() const { return mode_ == RenderingMode::AlwaysTemplate; }

    std::shared_ptr<Image> withRenderingMode(RenderingMode mode) const;
    // A bitmap copy whose opaque parts take the colour (kept alpha); original rendering mode.
    std::shared_ptr<Image> withTintColor(const Color& tint) const;
    // A bitmap copy at the given scale (vector images are rasterised).
    std::shared_ptr<Image> rasterized(double scale) const;
    // Part of a bitmap image, rect in points.
    std::shared_ptr<Image> cropped(const Rect& rect) const;
    // A copy that stretches only its middle when drawn at another size: the caps (points from
    // each edge) keep their size, the edges stretch along their length, the centre both ways.
    std::shared_ptr<Image> resizableImageWithCapInsets(const EdgeInsets& caps) const;
    const EdgeInsets& capInsets() const { return caps_; }
    bool isResizable() const { return caps_.top > 0 || caps_.left > 0 || caps_.bottom > 0 || caps_.right > 0; }
    // An image of no size that draws nothing (the plain "no picture here").
    static std::shared_ptr<Image> emptyImage();
    // A 1 by 1 point image of one colour.
    static std::shared_ptr<Image> imageWithColor(const Color& color);

    // Draws into `cr` filling `rect`; a template image (or any image when `tint` is given as a
    // mask colour) is drawn in the tint.
    void draw(cairo_t* cr, const Rect& rect, double alpha = 1.0, const Color* tint = nullptr) const;
    // Fills `rect` with copies of the image at its own size, side by side from the rectangle's
    // top left corner, as drawn in its own colours. The image is drawn once, at the target's
    // pixels per point, and repeated from there: a small tile over a large area costs one draw.
    void drawTiled(cairo_t* cr, const Rect& rect, double alpha = 1.0) const;

    std::vector<std::uint8_t> pngData() const;
    // quality in 0…1
    std::vector<std::uint8_t> jpegData(double quality) const;
    // A PNG file to look at (a screen or widget written with --png): compressed quickly rather
    // than small (about a tenth of the time for a tenth more bytes).
    bool writePng(const std::string& path) const;

    // The colour (unpremultiplied) at a point of a bitmap image; clear outside it.
    Color colorAt(Point p) const;
    // Pixel size of the bitmap (vector images: the size at scale 1).
    int pixelWidth() const;
    int pixelHeight() const;

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

private:
    Image() = default;
    std::shared_ptr<Image> copy() const;
    void drawWhole(cairo_t* cr, const Rect& rect, double alpha, bool asMask) const;
    cairo_surface_t* surface_ = nullptr;  // ARGB32, owned reference
    std::shared_ptr<RsvgHandle> svg_;
    Size size_;
    double scale_ = 1;
    RenderingMode mode_ = RenderingMode::Automatic;
    EdgeInsets caps_;
};

}  // namespace platform
