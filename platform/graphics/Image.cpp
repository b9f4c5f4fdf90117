#include "platform/graphics/Image.h"
#include "platform/foundation/RegularFile.h"

#include "platform/graphics/DecodedSurface.h"
#include "platform/graphics/ImageThumbnail.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace platform {

namespace {

std::vector<std::string>& dirs() {
    static std::vector<std::string> d{std::string(SKYVELA_RESOURCE_DIR "/images")};
    return d;
}

std::mutex& cacheMutex() { static std::mutex m; return m; }
std::map<std::string, std::shared_ptr<Image>>& cache() {
    static std::map<std::string, std::shared_ptr<Image>> c;
    return c;
}

// A picture file: a regular file of at most 64 MB, read without waiting on anything else there.
bool readFile(const std::string& path, std::vector<std::uint8_t>& out) {
    const auto file = readRegularFile(path, 64u << 20);
    if (!file) return false;
    out.assign(file.bytes.begin(), file.bytes.end());
    return true;
}

bool fileExists(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

struct ReadCursor { const std::vector<std::uint8_t>* data; size_t pos; };

cairo_status_t readChunk(void* closure, unsigned char* buf, unsigned int len) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->pos + len > c->data->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(buf, c->data->data() + c->pos, len);
    c->pos += len;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeChunk(void* closure, const unsigned char* buf, unsigned int len) {
    auto* v = static_cast<std::vector<std::uint8_t>*>(closure);
    v->insert(v->end(), buf, buf + len);
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* toArgb(cairo_surface_t* s) {
    if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) return s;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(out);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

}  // namespace

void Image::setSearchDirectories(std::vector<std::string> d) {
    std::lock_guard<std::mutex> lock(cacheMutex());
    dirs() = std::move(d);
    cache().clear();
}

const std::vector<std::string>& Image::searchDirectories() { return dirs(); }

std::shared_ptr<Image> Image::named(const std::string& name) {
    std::lock_guard<std::mutex> lock(cacheMutex());
    auto it = cache().find(name);
    if (it != cache().end()) return it->second;
    std::shared_ptr<Image> img;
    bool hasExt = name.size() > 4 && name.find('.', name.size() - 5) != std::string::npos;
    for (const auto& dir : dirs()) {
        std::string base = dir + "/" + name;
        if (hasExt) {
            if (fileExists(base)) img = fromFile(base);
        } else {
            for (const char* suffix : {".svg", "@3x.png", "@2x.png", ".png", ".jpg", ".jpeg"}) {
                if (fileExists(base + suffix)) { img = fromFile(base + suffix); break; }
            }
        }
        if (img) break;
    }
    if (img) cache()[name] = img;
    return img;
}

std::shared_ptr<Image> Image::fromFile(const std::string& path, double scale) {
    std::vector<std::uint8_t> data;
    if (!readFile(path, data)) return nullptr;
    if (scale <= 0) {
        scale = 1;
        if (path.find("@2x.") != std::string::npos) scale = 2;
        if (path.find("@3x.") != std::string::npos) scale = 3;
    }
    return fromData(data, scale);
}

std::shared_ptr<Image> Image::fromData(const std::vector<std::uint8_t>& data, double scale) {
    constexpr std::int64_t maxPixels = ImageThumbnail::kMaxDecodedPixels;
    constexpr int kMaxSurfaceSide = ImageThumbnail::kMaxSurfaceSide;
    if (data.size() < 4) return nullptr;
    if (scale <= 0) scale = 1;
    static const unsigned char pngSig[4] = {0x89, 'P', 'N', 'G'};
    const auto fits = [&](double w, double h) {
        return w >= 1 && h >= 1 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide && w * h <= static_cast<double>(maxPixels);
    };
    cairo_surface_t* s = nullptr;
    if (std::memcmp(data.data(), pngSig, 4) == 0) {
        // The header first: a small file may unpack to gigabytes.
        const auto pixels = ImageThumbnail::pixelSizeFromHeader(data);
        if (!pixels || !fits(pixels->width, pixels->height)) return nullptr;
        ReadCursor cur{&data, 0};
        s = cairo_image_surface_create_from_png_stream(readChunk, &cur);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) { cairo_surface_destroy(s); return nullptr; }
    } else if (data[0] == 0xff && data[1] == 0xd8) {
        const auto pixels = ImageThumbnail::pixelSizeFromHeader(data);
        if (!pixels) return nullptr;
        // The smallest reduction the decoder offers that brings the picture within the budget.
        int denominator = 0;
        for (int d : {1, 2, 4, 8}) {
            if (fits(std::ceil(pixels->width / d), std::ceil(pixels->height / d))) {
                denominator = d;
                break;
            }
        }
        if (denominator == 0) return nullptr;
        s = detail::decodeJpegSurface(data, denominator, false);
        if (!s) return nullptr;
    } else {
        GError* err = nullptr;
        RsvgHandle* h = rsvg_handle_new_from_data(data.data(), data.size(), &err);
        if (!h) { if (err) g_error_free(err); return nullptr; }
        gdouble w = 0, hgt = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &hgt)) {
            RsvgRectangle ink, logical;
            if (rsvg_handle_get_geometry_for_element(h, nullptr, &ink, &logical, nullptr)) {
                w = logical.width; hgt = logical.height;
            }
        }
        if (w <= 0 || hgt <= 0) { g_object_unref(h); return nullptr; }
        auto img = std::shared_ptr<Image>(new Image());
        img->svg_.reset(h, [](RsvgHandle* p) { g_object_unref(p); });
        img->size_ = {w, hgt};
        img->scale_ = 1;
        return img;
    }
    s = toArgb(s);
    if (!s) return nullptr;
    auto img = fromSurface(s, scale);
    cairo_surface_destroy(s);
    return img;
}

std::shared_ptr<Image> Image::fromSurface(cairo_surface_t* surface, double scale) {
    auto img = std::shared_ptr<Image>(new Image());
    img->surface_ = cairo_surface_reference(surface);
    img->scale_ = scale;
    img->size_ = {cairo_image_surface_get_width(surface) / scale, cairo_image_surface_get_height(surface) / scale};
    return img;
}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

std::shared_ptr<Image> Image::copy() const {
    auto img = std::shared_ptr<Image>(new Image());
    if (surface_) img->surface_ = cairo_surface_reference(surface_);
    img->svg_ = svg_;
    img->size_ = size_;
    img->scale_ = scale_;
    img->mode_ = mode_;
    img->caps_ = caps_;
    return img;
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(const EdgeInsets& caps) const {
    auto img = copy();
    img->caps_ = caps;
    return img;
}

std::shared_ptr<Image> Image::emptyImage() { return std::shared_ptr<Image>(new Image()); }

std::shared_ptr<Image> Image::imageWithColor(const Color& color) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
    cairo_paint(cr);
    cairo_destroy(cr);
    auto img = fromSurface(s, 1);
    cairo_surface_destroy(s);
    return img;
}

std::shared_ptr<Image> Image::withRenderingMode(RenderingMode mode) const {
    auto img = copy();
    img->mode_ = mode;
    return img;
}

int Image::pixelWidth() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : static_cast<int>(std::ceil(size_.width));
}
int Image::pixelHeight() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : static_cast<int>(std::ceil(size_.height));
}

std::shared_ptr<Image> Image::rasterized(double scale) const {
    int w = std::max(1, static_cast<int>(std::ceil(size_.width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(size_.height * scale)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, scale, scale);
    draw(cr, {0, 0, size_.width, size_.height}, 1.0, nullptr);
    cairo_destroy(cr);
    auto img = fromSurface(s, scale);
    cairo_surface_destroy(s);
    img->mode_ = mode_;
    return img;
}

std::shared_ptr<Image> Image::withTintColor(const Color& tint) const {
    double sc = surface_ ? scale_ : 3.0;
    int w = std::max(1, static_cast<int>(std::ceil(size_.width * sc)));
    int h = std::max(1, static_cast<int>(std::ceil(size_.height * sc)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, sc, sc);
    draw(cr, {0, 0, size_.width, size_.height}, 1.0, &tint);
    cairo_destroy(cr);
    auto img = fromSurface(s, sc);
    cairo_surface_destroy(s);
    return img;
}

std::shared_ptr<Image> Image::cropped(const Rect& rect) const {
    auto src = surface_ ? copy() : rasterized(1);
    Rect r = rect.intersection({0, 0, size_.width, size_.height});
    if (r.isNull() || r.isEmpty()) return nullptr;
    int px = static_cast<int>(std::floor(r.x() * src->scale_)), py = static_cast<int>(std::floor(r.y() * src->scale_));
    int pw = std::max(1, static_cast<int>(std::round(r.width() * src->scale_)));
    int ph = std::max(1, static_cast<int>(std::round(r.height() * src->scale_)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_surface(cr, src->surface_, -px, -py);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto img = fromSurface(s, src->scale_);
    cairo_surface_destroy(s);
    img->mode_ = mode_;
    return img;
}

void Image::drawWhole(cairo_t* cr, const Rect& rect, double alpha, bool asMask) const {
    cairo_save(cr);
    cairo_translate(cr, rect.x(), rect.y());
    cairo_scale(cr, rect.width() / size_.width, rect.height() / size_.height);
    if (svg_) {
        RsvgRectangle vp{0, 0, size_.width, size_.height};
        if (alpha < 1 && !asMask) cairo_push_group(cr);
        rsvg_handle_render_document(svg_.get(), cr, &vp, nullptr);
        if (alpha < 1 && !asMask) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
    } else if (surface_) {
        cairo_scale(cr, 1.0 / scale_, 1.0 / scale_);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(surface_), cairo_image_surface_get_height(surface_));
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, asMask ? 1.0 : alpha);
    }
    cairo_restore(cr);
}

void Image::draw(cairo_t* cr, const Rect& rect, double alpha, const Color* tint) const {
    if (rect.isEmpty() || size_.width <= 0 || size_.height <= 0) return;
    bool asMask = tint != nullptr;
    cairo_save(cr);
    if (asMask) cairo_push_group(cr);
    if (!isResizable()) {
        drawWhole(cr, rect, alpha, asMask);
    } else {
        // Nine slices: each source band maps onto its band of `rect`. Caps wider than the target
        // shrink in proportion so that they never overlap.
        const double W = size_.width, H = size_.height;
        double l = std::min(caps_.left, W), r = std::min(caps_.right, W - l);
        double t = std::min(caps_.top, H), b = std::min(caps_.bottom, H - t);
        const double kx = std::min(1.0, rect.width() / std::max(1e-9, l + r));
        const double ky = std::min(1.0, rect.height() / std::max(1e-9, t + b));
        const double sx[4] = {0, l, W - r, W}, sy[4] = {0, t, H - b, H};
        const double dx[4] = {rect.x(), rect.x() + l * kx, rect.maxX() - r * kx, rect.maxX()};
        const double dy[4] = {rect.y(), rect.y() + t * ky, rect.maxY() - b * ky, rect.maxY()};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
                const double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
                if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
                const double fx = dw / sw, fy = dh / sh;
                cairo_save(cr);
                cairo_rectangle(cr, dx[i], dy[j], dw, dh);
                cairo_clip(cr);
                drawWhole(cr, {dx[i] - sx[i] * fx, dy[j] - sy[j] * fy, W * fx, H * fy}, alpha, asMask);
                cairo_restore(cr);
            }
        }
    }
    if (asMask) {
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source_rgba(cr, tint->red(), tint->green(), tint->blue(), tint->alpha() * alpha);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
    cairo_restore(cr);
}

void Image::drawTiled(cairo_t* cr, const Rect& rect, double alpha) const {
    if (rect.isEmpty() || size_.width <= 0 || size_.height <= 0) return;
    // The tile's pixels per point: the target's along its larger axis, so that it stays sharp.
    double ux = 1, uy = 0, vx = 0, vy = 1;
    cairo_user_to_device_distance(cr, &ux, &uy);
    cairo_user_to_device_distance(cr, &vx, &vy);
    const double scale = std::clamp(std::max(std::hypot(ux, uy), std::hypot(vx, vy)), 1.0, 8.0);
    const std::shared_ptr<Image> tile = rasterized(scale);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile->surface_);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Pattern space is the tile's pixels; one tile spans the image's size in points.
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, tile->pixelWidth() / size_.width, tile->pixelHeight() / size_.height);
    cairo_matrix_translate(&m, -rect.x(), -rect.y());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

std::vector<std::uint8_t> Image::pngData() const {
    std::vector<std::uint8_t> out;
    if (!surface_) return rasterized(1)->pngData();
    cairo_surface_write_to_png_stream(surface_, writeChunk, &out);
    return out;
}

namespace {

void appendPngBytes(png_structp png, png_bytep bytes, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), bytes, bytes + length);
}

// The surface as PNG bytes at zlib level 1 without row filters; empty for a format other than
// ARGB32 or RGB24, or when libpng fails.
std::vector<std::uint8_t> quickPng(cairo_surface_t* surface) {
    std::vector<std::uint8_t> out;
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return out;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (w <= 0 || h <= 0 || !data) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    const bool alpha = format == CAIRO_FORMAT_ARGB32;
    std::vector<png_byte> row(static_cast<std::size_t>(w) * (alpha ? 4 : 3));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, appendPngBytes, nullptr);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        png_byte* o = row.data();
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[x];
            unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (alpha) {
                const unsigned a = p >> 24;
                // Cairo keeps colours premultiplied by alpha; PNG stores them whole.
                if (a != 0 && a != 255) {
                    r = std::min(255u, (r * 255 + a / 2) / a);
                    g = std::min(255u, (g * 255 + a / 2) / a);
                    b = std::min(255u, (b * 255 + a / 2) / a);
                }
                *o++ = static_cast<png_byte>(r), *o++ = static_cast<png_byte>(g), *o++ = static_cast<png_byte>(b);
                *o++ = static_cast<png_byte>(a);
            } else {
                *o++ = static_cast<png_byte>(r), *o++ = static_cast<png_byte>(g), *o++ = static_cast<png_byte>(b);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

bool Image::writePng(const std::string& path) const {
    if (!surface_) return rasterized(1)->writePng(path);
    auto data = quickPng(surface_);
    if (data.empty()) data = pngData();
    if (data.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(f);
}

std::vector<std::uint8_t> Image::jpegData(double quality) const {
    if (!surface_) return rasterized(1)->jpegData(quality);
    cairo_surface_flush(surface_);
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(static_cast<int>(quality * 100), 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* in = reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(cinfo.next_scanline) * stride);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = in[x];
            unsigned a = p >> 24;
            // Composite over white, as a picture without transparency is expected.
            auto ch = [&](int shift) {
                unsigned c = (p >> shift) & 0xff;
                return static_cast<unsigned char>(std::min(255u, c + (255 - a)));
            };
            row[x * 3] = ch(16); row[x * 3 + 1] = ch(8); row[x * 3 + 2] = ch(0);
        }
        unsigned char* rp = row.data();
        jpeg_write_scanlines(&cinfo, &rp, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> out(buf, buf + size);
    std::free(buf);
    return out;
}

Color Image::colorAt(Point p) const {
    if (!surface_) return rasterized(1)->colorAt(p);
    int x = static_cast<int>(std::floor(p.x * scale_)), y = static_cast<int>(std::floor(p.y * scale_));
    int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
    if (x < 0 || y < 0 || x >= w || y >= h) return Color::clearColor();
    cairo_surface_flush(surface_);
    auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_) +
                                                        static_cast<size_t>(y) * cairo_image_surface_get_stride(surface_));
    std::uint32_t px = row[x];
    double a = (px >> 24) / 255.0;
    if (cairo_image_surface_get_format(surface_) != CAIRO_FORMAT_ARGB32) a = 1;
    if (a == 0) return Color::clearColor();
    auto ch = [&](int shift) { return ((px >> shift) & 0xff) / 255.0 / a; };
    return Color(std::min(1.0, ch(16)), std::min(1.0, ch(8)), std::min(1.0, ch(0)), a);
}

}  // namespace platform
