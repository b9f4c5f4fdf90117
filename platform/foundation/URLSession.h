#pragma once
// HTTP(S) over libcurl. A session runs its exchanges on one network thread of its own (started on
// first use), answers from its URL cache as each request's cache policy allows, and stores
// cacheable answers there. Only http and https addresses are followed (redirects
// included, each checked before it is contacted), certificates are checked.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/URLCache.h"
#include "platform/foundation/URLSessionDataTask.h"

namespace platform {

struct URLSessionConfiguration {
    std::shared_ptr<URLCache> urlCache;  // none: no caching
    std::string userAgent = "Skyvela/1.0";
    // Additional header fields sent with every request (a request's own fields win).
    HTTPHeaders httpAdditionalHeaders;
    // Only https addresses, or plain http to this machine, are contacted: the request's own address
    // and every redirect's (for sessions that send credentials). Addresses with a user name or
    // password are refused by every session.
    bool secureAddressesOnly = false;

    // The shared URL cache of the process.
    static URLSessionConfiguration defaultConfiguration();
    // No cache.
    static URLSessionConfiguration ephemeralConfiguration();
};

class URLSession : public std::enable_shared_from_this<URLSession> {
public:
    static std::shared_ptr<URLSession> create(URLSessionConfiguration configuration);
    // The process's session (default configuration), never destroyed.
    static std::shared_ptr<URLSession> sharedSession();
    ~URLSession();

    const URLSessionConfiguration& configuration() const { return config_; }

    // A suspended task; call resume() on it.
    std::shared_ptr<URLSessionDataTask> dataTask(URLRequest request, URLSessionDataTask::Completion completion,
                                                 CompletionDelivery delivery = CompletionDelivery::MainRunLoop);
    std::shared_ptr<URLSessionDataTask> dataTask(const std::string& url, URLSessionDataTask::Completion completion,
                                                 CompletionDelivery delivery = CompletionDelivery::MainRunLoop);

    // Cancels every task and stops the network thread; the session takes no more tasks.
    // (Destroying the session does the same.)
    void invalidateAndCancel();

private:
    friend class URLSessionDataTask;
    struct Transfer;
    explicit URLSession(URLSessionConfiguration configuration) : config_(std::move(configuration)) {}
    void start(std::shared_ptr<URLSessionDataTask> task);
    void cancel(const std::shared_ptr<URLSessionDataTask>& task);
    void wake();
    void threadMain();
    // Starts one leg of an exchange on the network thread (adds it to `active`); the error when the
    // address is refused or the transfer cannot start.
    std::optional<Error> launch(std::unique_ptr<Transfer> t, std::map<void*, std::unique_ptr<Transfer>>& active);
    // Answers from the cache when the policy allows; returns true when the task is done.
    bool answerFromCache(const std::shared_ptr<URLSessionDataTask>& task);

    URLSessionConfiguration config_;
    std::mutex mutex_;
    std::deque<std::shared_ptr<URLSessionDataTask>> incoming_;
    std::vector<std::uint64_t> cancelled_;
    std::thread thread_;
    void* multi_ = nullptr;  // the curl multi handle, made with the thread
    bool stopping_ = false;
    bool invalidated_ = false;
    std::atomic<std::uint64_t> nextId_{0};
};

}  // namespace platform
