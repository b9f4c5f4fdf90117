#include "awards/AwardsPhoto.h"

#include <filesystem>

#include "awards/AwardsError.h"
#include "awards/AwardsImageAPI.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageThumbnail.h"

namespace skyvela {
namespace {

platform::Error validationError(long code, const char* key) {
    return awardsError(code, platform::localizedString(key, "Common"));
}

bool isJpeg(const platform::Data& bytes) { return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

}  // namespace

std::string AwardsPhoto::originalFilename() const { return std::filesystem::path(path).filename().string(); }

std::optional<platform::Data> AwardsPhoto::readData(std::uint64_t limit, platform::Error* error,
                                                    std::size_t spareCapacity) const {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        if (error) *error = awardsError(kAwardsErrorBackend, platform::localizedString("awards_photo_unreadable", "Common"));
        return std::nullopt;
    }
    if (size > limit) {
        if (error) *error = validationError(kAwardsErrorImageTooLarge, "awards_validate_image_too_large");
        return std::nullopt;
    }
    auto bytes = AwardsImageAPI::readFile(path, limit, spareCapacity);
    if (!bytes && error) *error = awardsError(kAwardsErrorBackend, platform::localizedString("awards_photo_unreadable", "Common"));
    return bytes;
}

std::optional<platform::Error> AwardsPhoto::validate(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return validationError(kAwardsErrorImageWrongType, "awards_validate_image_wrong_type");
    // The byte count first: a file over the limit is never read.
    if (size > kMaximumBytes) return validationError(kAwardsErrorImageTooLarge, "awards_validate_image_too_large");
    auto bytes = AwardsImageAPI::readFile(path, kMaximumBytes);
    if (!bytes || !isJpeg(*bytes)) return validationError(kAwardsErrorImageWrongType, "awards_validate_image_wrong_type");
    const auto pixels = platform::ImageThumbnail::pixelSizeFromHeader(*bytes);
    // A small decode proves that the picture can be read at all.
    if (!pixels || !platform::ImageThumbnail::thumbnail(*bytes, 64))
        return validationError(kAwardsErrorImageWrongType, "awards_validate_image_wrong_type");
    if (pixels->width < kMinimumSide && pixels->height < kMinimumSide)
        return validationError(kAwardsErrorImageTooSmall, "awards_validate_image_too_small");
    return std::nullopt;
}

void AwardsPhoto::validateAsset(const AwardsPhoto& photo, std::function<void(std::optional<platform::Error>)> completion) {
    const std::string path = photo.path;
    platform::OperationQueue::globalQueue().addOperation([path, completion] {
        auto result = validate(path);
        platform::RunLoop::main().post([completion, result] {
            if (completion) completion(result);
        });
    });
}

}  // namespace skyvela
