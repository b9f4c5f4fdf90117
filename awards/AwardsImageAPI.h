#pragma once
// The addresses of a contest image (thumbnail, full picture, information file) under the index's
// bucket, and the loader of one image's information, which keeps a copy of every information file
// it fetched in the caches folder and never asks the network for it again.
//
// Image identifiers name files: only [A-Za-z0-9_-], 1 to 128 characters, are accepted anywhere.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "awards/AwardsImageData.h"
#include "platform/foundation/PropertyList.h"

namespace skyvela {

class AwardsImageAPI {
public:
    static constexpr std::size_t kMaximumIdentifierLength = 128;
    static constexpr std::size_t kMaximumInfoFileLength = 256 * 1024;

    using InfoCompletion = std::function<void(std::shared_ptr<AwardsImageData> record)>;

    static bool isValidImageId(const std::string& imageId);
    static std::string thumbnailUrlForImageId(const std::string& imageId, const std::string& bucketUrl);
    static std::string urlForImageId(const std::string& imageId, const std::string& bucketUrl);
    static std::string urlForDataFile(const std::string& imageId, const std::string& bucketUrl);
    // "<caches>/<identifier>.json"; empty for an identifier that is not valid.
    static std::string awardsImageLocalFilePath(const std::string& imageId);
    // One image's information: from its disk copy when there is one (no network), else downloaded
    // (through the shared URL cache) and kept on disk when it parses. Completes on the main loop
    // with a record, or with none when the downloaded file does not parse; not at all when the
    // download fails.
    static void loadImageInfo(const std::string& imageId, const std::string& bucketUrl, InfoCompletion completion);

    // Bytes of a file, none when missing or longer than `limit`; `spareCapacity` more bytes are
    // reserved behind them (for what the caller will wrap them in without copying them).
    static std::optional<platform::Data> readFile(const std::string& path, std::size_t limit, std::size_t spareCapacity = 0);
    // Writes through a temporary file renamed over the target.
    static bool writeFileAtomically(const std::string& path, const platform::Data& bytes);
};

}  // namespace skyvela
