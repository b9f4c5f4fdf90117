#pragma once
// Pictures from the web for image views: a memory cache of decoded pictures in front of the URL
// cache of its session, one load at a time per image view (a new load cancels the view's previous
// one, so a reused cell never shows an older picture), progress, and prefetching into the caches.
//
// Only https addresses, or plain http to this machine, are fetched. An answer may hold at most
// 32 MiB, and a picture at most 50 million pixels by its header, which is read before anything is
// decoded; pictures are decoded off the main loop. Results and progress arrive on the main loop.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLSession.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

namespace platform {

class ImageDownloader {
public:
    static constexpr std::size_t kMaximumAnswerLength = 32 * 1024 * 1024;
    static constexpr std::int64_t kMaximumPixels = 50'000'000;
    static constexpr const char* kErrorDomain = "ImageDownloaderErrorDomain";
    static constexpr long kNotAnImage = 1;     // no JPEG or PNG, or it does not decode
    static constexpr long kTooManyPixels = 2;  // over the pixel budget

    using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
    using Completion = std::function<void(std::shared_ptr<Image> image, const std::optional<Error>& error)>;

    // `memoryCapacity`: bytes of decoded pixels kept in memory.
    explicit ImageDownloader(std::size_t memoryCapacity = 48 * 1024 * 1024,
                             std::shared_ptr<URLSession> session = nullptr);
    static ImageDownloader& sharedInstance();

    // Loads the picture into the view (cancelling the view's previous load): the placeholder (when
    // given) at once, then the picture. A picture in the memory cache is set at once.
    void loadImage(const std::shared_ptr<ImageView>& view, URLRequest request, std::shared_ptr<Image> placeholder = nullptr,
                   Progress progress = nullptr, Completion completion = nullptr);
    void loadImage(const std::shared_ptr<ImageView>& view, const std::string& url) { loadImage(view, URLRequest(url)); }
    // Stops the view's load, if any; its completion is not called.
    void cancelImageLoad(const ImageView& view);
    // Loads a picture without a view (completion on the main loop).
    void downloadImage(URLRequest request, Progress progress, Completion completion);
    // Fetches a picture into the caches, without callbacks.
    void prefetch(URLRequest request) { downloadImage(std::move(request), nullptr, nullptr); }

    std::shared_ptr<Image> cachedImage(const std::string& url) const;
    void storeCachedImage(const std::string& url, std::shared_ptr<Image> image);
    void removeAllCachedImages();
    std::size_t memoryCacheCost() const { return cost_; }
    std::size_t loadsInFlight() const { return viewLoads_.size(); }

    // The picture in the bytes within the budget (any thread); the error when refused.
    static std::shared_ptr<Image> decode(const Data& bytes, std::optional<Error>* error = nullptr);

private:
    struct ViewLoad {
        std::uint64_t generation = 0;
        std::shared_ptr<URLSessionDataTask> task;
    };
    std::shared_ptr<URLSessionDataTask> start(URLRequest request, Progress progress,
                                              std::function<void(std::shared_ptr<Image>, std::optional<Error>)> done);

    std::shared_ptr<URLSession> session_;
    std::size_t capacity_;
    std::size_t cost_ = 0;
    std::list<std::string> lru_;  // most recent first
    struct Entry {
        std::shared_ptr<Image> image;
        std::size_t cost;
        std::list<std::string>::iterator position;
    };
    std::map<std::string, Entry> cache_;
    std::map<const ImageView*, ViewLoad> viewLoads_;
    std::uint64_t nextGeneration_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
