#include "platform/graphics/ImageThumbnail.h"

#include <cairo.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/graphics/DecodedSurface.h"
#include "platform/graphics/Image.h"

namespace platform {
namespace {

bool isJpeg(const std::vector<std::uint8_t>& d) { return d.size() > 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }
bool isPng(const std::vector<std::uint8_t>& d) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return d.size() >= 24 && std::memcmp(d.data(), sig, 8) == 0;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegSilence(j_common_ptr, int) {}

}  // namespace

namespace detail {

// Rows go straight into the surface, so memory is the scaled picture only. The row buffer comes
// from the decoder's own pool: an error's jump out of the decoder frees it with the rest.
cairo_surface_t* decodeJpegSurface(const std::vector<std::uint8_t>& data, int denominator, bool fast) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    cairo_surface_t* volatile surface = nullptr;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denominator);
    if (fast) cinfo.dct_method = JDCT_IFAST;
    jpeg_start_decompress(&cinfo);
    const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
    if (w <= 0 || h <= 0 || w > ImageThumbnail::kMaxSurfaceSide || h > ImageThumbnail::kMaxSurfaceSide) {
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // A surface cairo refused has no pixels to write into.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&cinfo);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(w) * 3, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, row, 1);
        const unsigned char* in = row[0];
        auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            out[x] = 0xff000000u | (std::uint32_t(in[x * 3]) << 16) | (std::uint32_t(in[x * 3 + 1]) << 8) | in[x * 3 + 2];
    }
    cairo_surface_mark_dirty(surface);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return surface;
}

}  // namespace detail

namespace {

struct PngReader {
    const std::vector<std::uint8_t>* data;
    std::size_t offset = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<PngReader*>(png_get_io_ptr(png));
    if (r->offset + length > r->data->size()) png_error(png, "short PNG");
    std::memcpy(out, r->data->data() + r->offset, length);
    r->offset += length;
}

cairo_surface_t* decodePng(const std::vector<std::uint8_t>& data) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    cairo_surface_t* volatile surface = nullptr;
    // The pixel buffers live behind a pointer made before the jump point: an error's jump out of
    // the decoder cannot leave them behind (the holder frees them when this returns).
    struct Buffers {
        std::vector<std::uint8_t> pixels;
        std::vector<png_bytep> rows;
    };
    const auto buffers = std::make_unique<Buffers>();
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (surface) cairo_surface_destroy(surface);
        return nullptr;
    }
    PngReader reader{&data};
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const auto pw = png_get_image_width(png, info), ph = png_get_image_height(png, info);
    if (pw == 0 || ph == 0 || pw > static_cast<png_uint_32>(ImageThumbnail::kMaxSurfaceSide) ||
        ph > static_cast<png_uint_32>(ImageThumbnail::kMaxSurfaceSide) ||
        static_cast<double>(pw) * ph > static_cast<double>(ImageThumbnail::kMaxDecodedPixels))
        png_error(png, "picture over the pixel budget");
    const int w = static_cast<int>(pw), h = static_cast<int>(ph);
    std::vector<std::uint8_t>& pixels = buffers->pixels;
    std::vector<png_bytep>& rows = buffers->rows;
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    rows.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* dst = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * stride);
        const std::uint8_t* in = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = in[x * 4 + 3];
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            out[x] = (a << 24) | (pre(in[x * 4]) << 16) | (pre(in[x * 4 + 1]) << 8) | pre(in[x * 4 + 2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Draws `src` scaled to `scale` and turned by the EXIF orientation into a new surface.
cairo_surface_t* orientAndScale(cairo_surface_t* src, int orientation, double scale) {
    const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
    const bool swap = orientation >= 5 && orientation <= 8;
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    const int outW = swap ? sh : sw, outH = swap ? sw : sh;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_t* cr = cairo_create(out);
    cairo_matrix_t m;
    // Maps stored pixels (scaled) to upright ones.
    switch (orientation) {
        case 2: cairo_matrix_init(&m, -1, 0, 0, 1, sw, 0); break;
        case 3: cairo_matrix_init(&m, -1, 0, 0, -1, sw, sh); break;
        case 4: cairo_matrix_init(&m, 1, 0, 0, -1, 0, sh); break;
        case 5: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
        case 6: cairo_matrix_init(&m, 0, 1, -1, 0, sh, 0); break;
        case 7: cairo_matrix_init(&m, 0, -1, -1, 0, sh, sw); break;
        case 8: cairo_matrix_init(&m, 0, -1, 1, 0, 0, sw); break;
        default: cairo_matrix_init_identity(&m); break;
    }
    cairo_transform(cr, &m);
    cairo_scale(cr, static_cast<double>(sw) / w, static_cast<double>(sh) / h);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

std::shared_ptr<Image> fromSurfaceOwned(cairo_surface_t* s, double pointSize) {
    if (!s) return nullptr;
    const double longer = std::max(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    auto image = Image::fromSurface(s, pointSize > 0 ? longer / pointSize : 1);
    cairo_surface_destroy(s);
    return image;
}

}  // namespace

std::optional<Size> ImageThumbnail::pixelSizeFromHeader(const std::vector<std::uint8_t>& data) {
    if (isPng(data)) {
        auto be32 = [&](std::size_t at) {
            return (std::uint32_t(data[at]) << 24) | (std::uint32_t(data[at + 1]) << 16) |
                   (std::uint32_t(data[at + 2]) << 8) | data[at + 3];
        };
        if (std::memcmp(data.data() + 12, "IHDR", 4) != 0) return std::nullopt;
        return Size(be32(16), be32(20));
    }
    if (!isJpeg(data)) return std::nullopt;
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegSilence;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    const Size size(cinfo.image_width, cinfo.image_height);
    jpeg_destroy_decompress(&cinfo);
    return size;
}

int ImageThumbnail::exifOrientation(const std::vector<std::uint8_t>& data) {
    if (!isJpeg(data)) return 1;
    ExifData* exif = exif_data_new_from_data(data.data(), static_cast<unsigned int>(data.size()));
    if (!exif) return 1;
    int orientation = 1;
    if (ExifEntry* e = exif_data_get_entry(exif, EXIF_TAG_ORIENTATION)) {
        const int v = exif_get_short(e->data, exif_data_get_byte_order(exif));
        if (v >= 1 && v <= 8) orientation = v;
    }
    exif_data_unref(exif);
    return orientation;
}

int ImageThumbnail::jpegScaleDenominator(Size pixelSize, int maxPixelSize) {
    const double longer = std::max(pixelSize.width, pixelSize.height);
    int denominator = 1;
    for (int d : {2, 4, 8})
        if (std::ceil(longer / d) >= maxPixelSize) denominator = d;
    return denominator;
}

std::shared_ptr<Image> ImageThumbnail::uprightImage(const std::vector<std::uint8_t>& data) {
    const auto size = pixelSizeFromHeader(data);
    if (!size) return nullptr;
    return thumbnail(data, static_cast<int>(std::max(size->width, size->height)));
}

std::shared_ptr<Image> ImageThumbnail::thumbnail(const std::vector<std::uint8_t>& data, int maxPixelSize,
                                                 double pointSize) {
    const auto size = pixelSizeFromHeader(data);
    if (!size || maxPixelSize <= 0) return nullptr;
    // Within the pixel budget: a JPEG is decoded smaller until it fits (the decoder goes down to
    // 1/8); a PNG over it is refused (decodePng) before anything is unpacked.
    int denominator = jpegScaleDenominator(*size, maxPixelSize);
    const auto over = [&](int d) {
        const double w = std::ceil(size->width / d), h = std::ceil(size->height / d);
        return w > ImageThumbnail::kMaxSurfaceSide || h > ImageThumbnail::kMaxSurfaceSide || w * h > static_cast<double>(ImageThumbnail::kMaxDecodedPixels);
    };
    while (isJpeg(data) && denominator < 8 && over(denominator)) denominator *= 2;
    if (over(isJpeg(data) ? denominator : 1)) return nullptr;
    cairo_surface_t* decoded = isJpeg(data) ? detail::decodeJpegSurface(data, denominator, true) : decodePng(data);
    if (!decoded) return nullptr;
    const int w = cairo_image_surface_get_width(decoded), h = cairo_image_surface_get_height(decoded);
    const double scale = std::min(1.0, maxPixelSize / static_cast<double>(std::max(w, h)));
    cairo_surface_t* out = orientAndScale(decoded, exifOrientation(data), scale);
    cairo_surface_destroy(decoded);
    if (!out) return nullptr;
    return fromSurfaceOwned(out, pointSize);
}

std::shared_ptr<Image> ImageThumbnail::imageFromData(const std::vector<std::uint8_t>& data, double scale, std::int64_t maxPixels) {
    const bool png = isPng(data), jpeg = isJpeg(data);
    if (!png && !jpeg) return Image::fromData(data, scale);
    const auto size = pixelSizeFromHeader(data);
    if (!size) return nullptr;
    const auto fits = [&](int d) {
        const double w = std::ceil(size->width / d), h = std::ceil(size->height / d);
        return w >= 1 && h >= 1 && w <= kMaxSurfaceSide && h <= kMaxSurfaceSide && w * h <= static_cast<double>(maxPixels);
    };
    if (fits(1)) return Image::fromData(data, scale);
    if (png) return nullptr;
    for (int d : {2, 4, 8}) {
        if (!fits(d)) continue;
        cairo_surface_t* decoded = detail::decodeJpegSurface(data, d, true);
        if (!decoded) return nullptr;
        cairo_surface_t* argb = orientAndScale(decoded, 1, 1.0);
        cairo_surface_destroy(decoded);
        if (!argb) return nullptr;
        auto image = Image::fromSurface(argb, scale > 0 ? scale : 1);
        cairo_surface_destroy(argb);
        return image;
    }
    return nullptr;
}

std::optional<std::vector<std::uint8_t>> ImageThumbnail::readFile(const std::string& path, std::uint64_t maxFileBytes) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec || size > maxFileBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    return data;
}

std::shared_ptr<Image> ImageThumbnail::thumbnailOfFile(const std::string& path, int maxPixelSize, double pointSize,
                                                       std::uint64_t maxFileBytes) {
    const auto data = readFile(path, maxFileBytes);
    if (!data) return nullptr;
    return thumbnail(*data, maxPixelSize, pointSize);
}

}  // namespace platform
