#pragma once
// Pictures from files the user picked: the pixel size read from the header alone, the EXIF
// orientation, the picture turned upright, and a thumbnail no larger than a given pixel size.
// A JPEG thumbnail is decoded already scaled down (never whole); a PNG is read through libpng.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class Image;

struct ImageThumbnail {
    // Pixel budget for pictures from outside (photos, web pictures): a few tens of megapixels. No
    // side may pass kMaxSurfaceSide, the largest surface cairo makes.
    static constexpr std::int64_t kMaxDecodedPixels = 40'000'000;
    static constexpr int kMaxSurfaceSide = 32767;
    // Byte budget for a picture file: a photo of the pixel budget takes far less; a longer file is
    // not read at all.
    static constexpr std::uint64_t kMaxFileBytes = 64ull * 1024 * 1024;
    // The bytes of a picture file; none when it is no regular file or longer than `maxFileBytes`
    // (its size is checked before anything is read).
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path,
                                                             std::uint64_t maxFileBytes = kMaxFileBytes);
    // Image::fromData within a pixel budget read from the header before anything is decoded: a
    // picture over `maxPixels` is refused, except a JPEG, which is decoded scaled down (1/2, 1/4
    // or 1/8) until it fits. Image::fromData uses kMaxDecodedPixels.
    static std::shared_ptr<Image> imageFromData(const std::vector<std::uint8_t>& data, double scale, std::int64_t maxPixels);
    // Width and height in pixels as stored (before orientation); none when the bytes are not a
    // JPEG or PNG header.
    static std::optional<Size> pixelSizeFromHeader(const std::vector<std::uint8_t>& data);
    // The EXIF orientation (1 to 8); 1 when there is none.
    static int exifOrientation(const std::vector<std::uint8_t>& data);
    // The whole picture, turned upright by its EXIF orientation, scale 1.
    static std::shared_ptr<Image> uprightImage(const std::vector<std::uint8_t>& data);
    // The picture upright, its longer side at most `maxPixelSize` pixels (never enlarged); scale 1,
    // or, with a point size, the scale that makes its longer side that many points.
    static std::shared_ptr<Image> thumbnail(const std::vector<std::uint8_t>& data, int maxPixelSize,
                                            double pointSize = 0);
    // The same from a file within the byte budget (none for a longer file, never read).
    static std::shared_ptr<Image> thumbnailOfFile(const std::string& path, int maxPixelSize, double pointSize = 0,
                                                  std::uint64_t maxFileBytes = kMaxFileBytes);
    // The JPEG scale 1/n the decoder takes for a thumbnail: the smallest decode still at least
    // `maxPixelSize` on its longer side (n is 1, 2, 4 or 8).
    static int jpegScaleDenominator(Size pixelSize, int maxPixelSize);
};

}  // namespace platform
