#include "awards/AwardsIndex.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cmath>
#include <filesystem>

#include "awards/AwardsImageAPI.h"
#include "awards/AwardsSettings.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLSession.h"

namespace skyvela {
namespace {

std::shared_ptr<platform::URLSession> indexSession() {
    static auto session = [] {
        auto config = platform::URLSessionConfiguration::ephemeralConfiguration();
        config.secureAddressesOnly = true;
        return platform::URLSession::create(config);
    }();
    return session;
}

std::optional<platform::Json> parse(const platform::Data& bytes) {
    auto json = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (json && !json->isObject()) return std::nullopt;
    return json;
}

}  // namespace

std::string AwardsIndex::indexURL() {
    const std::string base = AwardsSettings::storageBaseURL();
    return base.empty() ? std::string() : base + kIndexFileName;
}

std::string AwardsIndex::awardsIndexLocalFilePath() {
    return (std::filesystem::path(platform::ContainerPaths::cachesDirectory()) / kLocalFileName).string();
}

std::optional<platform::Json> AwardsIndex::loadIndexFileFormDisk() {
    auto bytes = AwardsImageAPI::readFile(awardsIndexLocalFilePath(), kMaximumIndexLength);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

bool AwardsIndex::saveFileOnDisk(const platform::Data& bytes, std::optional<platform::Date> modified) {
    const std::string path = awardsIndexLocalFilePath();
    if (!AwardsImageAPI::writeFileAtomically(path, bytes)) return false;
    if (modified) {
        const double t = modified->timeIntervalSince1970();
        timeval times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(std::floor(t));
        times[0].tv_usec = times[1].tv_usec = 0;
        utimes(path.c_str(), times);
    }
    return true;
}

std::optional<platform::Date> AwardsIndex::diskCopyDate() {
    struct stat st {};
    if (stat(awardsIndexLocalFilePath().c_str(), &st) != 0) return std::nullopt;
    return platform::Date::fromTimeIntervalSince1970(static_cast<double>(st.st_mtim.tv_sec));
}

std::optional<platform::Date> AwardsIndex::dateFromHTTPHeader(const std::string& text) {
    if (text.empty()) return std::nullopt;
    platform::DateFormatter formatter;
    formatter.setLocale(platform::Locale("en_US"));
    formatter.setTimeZone(platform::TimeZone::gmt());
    formatter.setDateFormat("EEE',' dd MMM yyyy HH':'mm':'ss 'GMT'");
    return formatter.dateFromString(text);
}

AwardsIndex::Content AwardsIndex::contentOfIndex(const std::optional<platform::Json>& json) {
    Content content;
    if (!json || !json->isObject()) return content;
    if (json->contains("bucketUrl")) {
        const std::string bucket = json->stringForKey("bucketUrl").value_or("");
        // Photos and their texts come only from a server reached safely.
        if (!AwardsSettings::isSafeServiceAddress(bucket)) return content;
        content.bucketUrl = bucket;
    }
    if (auto images = json->get("images"); images && images->isArray()) {
        for (const platform::Json& item : images->elements()) {
            if (content.images.size() >= kMaximumImages) break;
            auto id = item.string();
            if (id && AwardsImageAPI::isValidImageId(*id)) content.images.push_back(*id);
        }
    }
    return content;
}

void AwardsIndex::processJsonIndexFile(const std::optional<platform::Json>& json) {
    if (!json) {
        bucketUrl_.clear();
        images_.clear();
        held_ = false;
        return;
    }
    apply(contentOfIndex(json));
}

void AwardsIndex::apply(Content content) {
    bucketUrl_ = std::move(content.bucketUrl);
    images_ = std::move(content.images);
    held_ = true;
}

void AwardsIndex::hasUpdatedWebIndexWithCompletionHandler(
    std::function<void(bool, std::optional<platform::Error>)> completion) {
    const std::string url = indexURL();
    if (url.empty()) {
        platform::RunLoop::main().post([completion] { completion(false, std::nullopt); });
        return;
    }
    platform::URLRequest request(url, 60, platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.httpMethod = "HEAD";
    indexSession()
        ->dataTask(request,
                   [completion](const platform::Data&, const std::optional<platform::HTTPURLResponse>& response,
                                const std::optional<platform::Error>& error) {
                       if (error) {
                           completion(false, error);
                           return;
                       }
                       const auto modified = dateFromHTTPHeader(response->valueForHTTPHeaderField("Last-Modified"));
                       const auto disk = diskCopyDate();
                       completion(modified && disk && *modified > *disk, std::nullopt);
                   })
        ->resume();
}

void AwardsIndex::loadIndexFileFromWebWithCompletionHandler(std::function<void(std::optional<Content>)> completion) {
    const std::string url = indexURL();
    if (url.empty()) {
        platform::RunLoop::main().post([completion] { completion(std::nullopt); });
        return;
    }
    platform::URLRequest request(url, 60, platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.maximumResponseLength = kMaximumIndexLength;
    indexSession()
        ->dataTask(
            request,
            [completion](const platform::Data& body, const std::optional<platform::HTTPURLResponse>& response,
                         const std::optional<platform::Error>& error) {
                // Off the main loop: parsing and checking a large index, writing the copy.
                std::optional<Content> content;
                if (!error && response && response->statusCode >= 200 && response->statusCode < 300) {
                    if (auto json = parse(body)) {
                        content = contentOfIndex(json);
                        const auto modified = dateFromHTTPHeader(response->valueForHTTPHeaderField("Last-Modified"));
                        saveFileOnDisk(body, modified ? modified : std::optional<platform::Date>(platform::Date::now()));
                    }
                }
                platform::RunLoop::main().post([completion, content = std::move(content)]() mutable {
                    completion(std::move(content));
                });
            },
            platform::CompletionDelivery::SessionThread)
        ->resume();
}

void AwardsIndex::loadIndexFileWithCompletionHandler(std::function<void(bool)> completion) {
    std::weak_ptr<AwardsIndex> weak = weak_from_this();
    auto download = [weak, completion] {
        if (auto self = weak.lock())
            self->loadIndexFileFromWebWithCompletionHandler([weak, completion](std::optional<Content> content) {
                auto self = weak.lock();
                if (self && content) {
                    self->apply(std::move(*content));
                    completion(true);
                } else {
                    completion(false);
                }
            });
        else
            completion(false);
    };
    if (!held_) {
        download();
        return;
    }
    hasUpdatedWebIndexWithCompletionHandler([download, completion](bool updated, std::optional<platform::Error> error) {
        if (error || !updated) {
            completion(false);
            return;
        }
        download();
    });
}

}  // namespace skyvela
