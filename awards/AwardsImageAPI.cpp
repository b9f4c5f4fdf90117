#include "awards/AwardsImageAPI.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/UUID.h"

namespace skyvela {

bool AwardsImageAPI::isValidImageId(const std::string& imageId) {
    if (imageId.empty() || imageId.size() > kMaximumIdentifierLength) return false;
    for (unsigned char c : imageId)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}

std::string AwardsImageAPI::thumbnailUrlForImageId(const std::string& imageId, const std::string& bucketUrl) {
    return bucketUrl + "images/" + imageId + "_thumbnail.jpg";
}

std::string AwardsImageAPI::urlForImageId(const std::string& imageId, const std::string& bucketUrl) {
    return bucketUrl + "images/" + imageId + ".jpg";
}

std::string AwardsImageAPI::urlForDataFile(const std::string& imageId, const std::string& bucketUrl) {
    return bucketUrl + "json/" + imageId + ".json";
}

std::string AwardsImageAPI::awardsImageLocalFilePath(const std::string& imageId) {
    if (!isValidImageId(imageId)) return {};
    return (std::filesystem::path(platform::ContainerPaths::cachesDirectory()) / (imageId + ".json")).string();
}

std::optional<platform::Data> AwardsImageAPI::readFile(const std::string& path, std::size_t limit, std::size_t spareCapacity) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    platform::Data bytes;
    bytes.reserve(size + spareCapacity);
    bytes.resize(size);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

bool AwardsImageAPI::writeFileAtomically(const std::string& path, const platform::Data& bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    const fs::path temporary =
        target.parent_path() / std::string(1, '.').append(target.filename().string()).append(".").append(platform::UUID().uuidString());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

void AwardsImageAPI::loadImageInfo(const std::string& imageId, const std::string& bucketUrl, InfoCompletion completion) {
    if (!isValidImageId(imageId)) return;
    platform::OperationQueue::globalQueue().addOperation([imageId, bucketUrl, completion] {
        const std::string path = awardsImageLocalFilePath(imageId);
        if (auto bytes = readFile(path, kMaximumInfoFileLength)) {
            auto json = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
            platform::RunLoop::main().post([json, imageId, completion] {
                if (completion) completion(AwardsImageData::fromJsonObject(json, imageId));
            });
            return;
        }
        const std::string address = urlForDataFile(imageId, bucketUrl);
        const auto url = platform::URL::parse(address);
        if (!url || !url->isSafeForCredentials()) return;
        static auto session = [] {
            auto config = platform::URLSessionConfiguration::defaultConfiguration();
            config.secureAddressesOnly = true;
            return platform::URLSession::create(config);
        }();
        platform::URLRequest request(address);
        request.maximumResponseLength = kMaximumInfoFileLength;
        auto task = session->dataTask(
            request,
            [path, imageId, completion](const platform::Data& body, const std::optional<platform::HTTPURLResponse>& response,
                                        const std::optional<platform::Error>& error) {
                if (error || !response || response->statusCode < 200 || response->statusCode >= 300) return;
                auto json = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
                if (json && json->isObject()) writeFileAtomically(path, body);
                platform::RunLoop::main().post([json, imageId, completion] {
                    if (!completion) return;
                    completion(json && json->isObject() ? AwardsImageData::fromJsonObject(json, imageId) : nullptr);
                });
            },
            platform::CompletionDelivery::SessionThread);
        task->resume();
    });
}

}  // namespace skyvela
