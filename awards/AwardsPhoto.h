#pragma once
// The photo being submitted: a file the user picked from the pictures folder. Its bytes are read
// only when needed (checked, then sent), each time within the size the contest allows.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Geometry.h"

namespace skyvela {

struct AwardsPhoto {
    static constexpr std::uint64_t kMaximumBytes = 10485760;  // 10 MiB
    static constexpr double kMinimumSide = 2048;

    std::string path;

    // The file's own name ("IMG_0001.JPG").
    std::string originalFilename() const;
    // The bytes, none when the file cannot be read or is longer than `limit` (the error says which);
    // `spareCapacity` more bytes are reserved behind them.
    std::optional<platform::Data> readData(std::uint64_t limit, platform::Error* error = nullptr,
                                           std::size_t spareCapacity = 0) const;

    // The contest's checks, in order: more than 10 MiB (checked before reading) 201; not a JPEG
    // that decodes 202; both sides under 2048 pixels 200. None when the photo passes.
    static std::optional<platform::Error> validate(const std::string& path);
    // The same off the main loop; the completion runs on the main loop.
    static void validateAsset(const AwardsPhoto& photo, std::function<void(std::optional<platform::Error>)> completion);
};

}  // namespace skyvela
