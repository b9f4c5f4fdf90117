#include "platform/ui/ImageDownloader.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageThumbnail.h"

namespace platform {
namespace {

std::shared_ptr<URLSession> defaultSession() {
    auto config = URLSessionConfiguration::defaultConfiguration();
    config.secureAddressesOnly = true;
    return URLSession::create(config);
}

std::size_t costOf(const Image& image) {
    return static_cast<std::size_t>(std::max(1, image.pixelWidth())) * static_cast<std::size_t>(std::max(1, image.pixelHeight())) * 4;
}

}  // namespace

ImageDownloader::ImageDownloader(std::size_t memoryCapacity, std::shared_ptr<URLSession> session)
    : session_(session ? std::move(session) : defaultSession()), capacity_(memoryCapacity) {}

ImageDownloader& ImageDownloader::sharedInstance() {
    static auto* downloader = new ImageDownloader();
    return *downloader;
}

std::shared_ptr<Image> ImageDownloader::decode(const Data& bytes, std::optional<Error>* error) {
    auto fail = [&](long code, const char* text) -> std::shared_ptr<Image> {
        if (error) *error = Error{kErrorDomain, code, text};
        return nullptr;
    };
    const auto size = ImageThumbnail::pixelSizeFromHeader(bytes);
    if (!size || size->width < 1 || size->height < 1) return fail(kNotAnImage, "The answer is not a picture.");
    if (size->width * size->height > static_cast<double>(kMaximumPixels))
        return fail(kTooManyPixels, "The picture has more pixels than allowed.");
    auto image = ImageThumbnail::imageFromData(bytes, 1, kMaximumPixels);
    if (!image) return fail(kNotAnImage, "The picture cannot be decoded.");
    return image;
}

std::shared_ptr<Image> ImageDownloader::cachedImage(const std::string& url) const {
    auto it = cache_.find(url);
    return it == cache_.end() ? nullptr : it->second.image;
}

void ImageDownloader::storeCachedImage(const std::string& url, std::shared_ptr<Image> image) {
    if (!image) return;
    if (auto it = cache_.find(url); it != cache_.end()) {
        cost_ -= it->second.cost;
        lru_.erase(it->second.position);
        cache_.erase(it);
    }
    const std::size_t cost = costOf(*image);
    if (cost > capacity_) return;
    lru_.push_front(url);
    cache_.emplace(url, Entry{std::move(image), cost, lru_.begin()});
    cost_ += cost;
    while (cost_ > capacity_ && !lru_.empty()) {
        auto it = cache_.find(lru_.back());
        cost_ -= it->second.cost;
        cache_.erase(it);
        lru_.pop_back();
    }
}

void ImageDownloader::removeAllCachedImages() {
    cache_.clear();
    lru_.clear();
    cost_ = 0;
}

std::shared_ptr<URLSessionDataTask> ImageDownloader::start(URLRequest request, Progress progress,
                                                           std::function<void(std::shared_ptr<Image>, std::optional<Error>)> done) {
    request.maximumResponseLength = kMaximumAnswerLength;
    const std::string url = request.url;
    std::weak_ptr<bool> alive = alive_;
    auto task = session_->dataTask(
        std::move(request),
        [this, alive, url, done](const Data& body, const std::optional<HTTPURLResponse>& response,
                                 const std::optional<Error>& error) {
            if (error || !response || response->statusCode < 200 || response->statusCode >= 300) {
                std::optional<Error> failure = error;
                if (!failure)
                    failure = Error{kErrorDomain, kNotAnImage,
                                    "The server answered with status " + std::to_string(response ? response->statusCode : 0) + "."};
                RunLoop::main().post([done, failure] { done(nullptr, failure); });
                return;
            }
            // Decoding may take a while: off the network thread and off the main loop.
            auto bytes = std::make_shared<Data>(body);
            OperationQueue::globalQueue().addOperation([this, alive, url, done, bytes] {
                std::optional<Error> failure;
                auto image = decode(*bytes, &failure);
                RunLoop::main().post([this, alive, url, done, image, failure] {
                    if (image && alive.lock()) storeCachedImage(url, image);
                    done(image, failure);
                });
            });
        },
        CompletionDelivery::SessionThread);
    if (progress)
        task->setDownloadProgressHandler([progress](std::int64_t received, std::int64_t expected) {
            RunLoop::main().post([progress, received, expected] { progress(received, expected); });
        });
    task->resume();
    return task;
}

void ImageDownloader::downloadImage(URLRequest request, Progress progress, Completion completion) {
    if (auto image = cachedImage(request.url)) {
        if (completion) RunLoop::main().post([completion, image] { completion(image, std::nullopt); });
        return;
    }
    start(std::move(request), std::move(progress), [completion](std::shared_ptr<Image> image, std::optional<Error> error) {
        if (completion) completion(image, error);
    });
}

void ImageDownloader::cancelImageLoad(const ImageView& view) {
    auto it = viewLoads_.find(&view);
    if (it == viewLoads_.end()) return;
    if (it->second.task) it->second.task->cancel();
    viewLoads_.erase(it);
}

void ImageDownloader::loadImage(const std::shared_ptr<ImageView>& view, URLRequest request, std::shared_ptr<Image> placeholder,
                                Progress progress, Completion completion) {
    if (!view) return;
    cancelImageLoad(*view);
    if (auto image = cachedImage(request.url)) {
        view->setImage(image);
        if (completion) completion(image, std::nullopt);
        return;
    }
    if (placeholder) view->setImage(placeholder);
    const std::uint64_t generation = ++nextGeneration_;
    const ImageView* key = view.get();
    std::weak_ptr<ImageView> weakView = view;
    std::weak_ptr<bool> alive = alive_;
    // Reports for a load that was replaced or cancelled are dropped.
    auto current = [this, alive, key, generation] {
        if (!alive.lock()) return false;
        auto it = viewLoads_.find(key);
        return it != viewLoads_.end() && it->second.generation == generation;
    };
    Progress viewProgress;
    if (progress)
        viewProgress = [current, progress](std::int64_t received, std::int64_t expected) {
            if (current()) progress(received, expected);
        };
    viewLoads_[key] = ViewLoad{generation, nullptr};
    auto task = start(std::move(request), viewProgress,
                      [this, current, key, weakView, completion](std::shared_ptr<Image> image, std::optional<Error> error) {
                          if (!current()) return;
                          viewLoads_.erase(key);
                          auto view = weakView.lock();
                          if (!view) return;
                          if (image) view->setImage(image);
                          if (completion) completion(image, error);
                      });
    if (auto it = viewLoads_.find(key); it != viewLoads_.end() && it->second.generation == generation) it->second.task = task;
}

}  // namespace platform
