#include "platform/foundation/URLSession.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <strings.h>
#include <sys/socket.h>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLError.h"

namespace platform {
namespace {

std::once_flag curlOnce;

void setUpCurl() {
    std::call_once(curlOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// curl (and the TLS library under it) is set up when the program starts, on its first thread,
// before any worker runs. Set up lazily by the first session, on whichever thread made it, the TLS
// library kept that thread's state and registered its clean-up at exit after the program's own
// objects: a worker stopped by those objects' destructors then ended after that clean-up, and its
// state was never freed.
const bool curlSetUpAtStart = (setUpCurl(), true);

Error urlError(long code, std::string description) {
    return Error{URLError::kDomain, code, std::move(description)};
}

Error errorFromCurl(CURLcode rc, const char* detail) {
    std::string extra = (detail && *detail) ? std::string(" (") + detail + ")" : std::string();
    switch (rc) {
        case CURLE_OPERATION_TIMEDOUT:
            return urlError(URLError::kTimedOut, "The request timed out." + extra);
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return urlError(URLError::kCannotFindHost, "A server with the specified hostname could not be found." + extra);
        case CURLE_COULDNT_CONNECT:
            return urlError(URLError::kCannotConnectToHost, "Could not connect to the server." + extra);
        case CURLE_URL_MALFORMAT:
            return urlError(URLError::kBadURL, "bad URL" + extra);
        case CURLE_UNSUPPORTED_PROTOCOL:
            return urlError(URLError::kUnsupportedURL, "unsupported URL" + extra);
        case CURLE_TOO_MANY_REDIRECTS:
            return urlError(URLError::kHTTPTooManyRedirects, "too many HTTP redirects" + extra);
        case CURLE_PEER_FAILED_VERIFICATION:
            return urlError(URLError::kServerCertificateUntrusted,
                            "The certificate for this server is invalid." + extra);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return urlError(URLError::kSecureConnectionFailed,
                            "An SSL error has occurred and a secure connection to the server cannot be made." + extra);
        case CURLE_BAD_CONTENT_ENCODING:
            return urlError(URLError::kCannotDecodeContentData, "cannot decode raw data" + extra);
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return urlError(URLError::kNetworkConnectionLost, "The network connection was lost." + extra);
        default:
            return urlError(URLError::kUnknown, std::string("An unknown error occurred: ") + curl_easy_strerror(rc) + extra);
    }
}

Error cancelledError() { return urlError(URLError::kCancelled, "cancelled"); }

constexpr long kMaximumRedirects = 10;

// Why an address (the request's own or a redirect's) may not be contacted, if it may not.
std::optional<Error> addressRefusal(const std::string& address, bool secureAddressesOnly) {
    const auto url = URL::parse(address);
    if (!url) {
        if (!secureAddressesOnly) return std::nullopt;  // libcurl names what is wrong with it
        return urlError(URLError::kBadURL, "bad URL (" + URL::forLog(address) + ")");
    }
    if (url->hasCredentials())
        return urlError(URLError::kBadURL, "An address with a user name or password is refused (" + URL::forLog(address) + ").");
    if (secureAddressesOnly && !url->isSafeForCredentials())
        return urlError(URLError::kSecureConnectionRequired,
                        "The resource could not be loaded because a secure connection is required (" +
                            URL::forLog(address) + ").");
    return std::nullopt;
}

bool sameOrigin(const std::string& a, const std::string& b) {
    const auto x = URL::parse(a), y = URL::parse(b);
    return x && y && x->scheme() == y->scheme() && x->host() == y->host() && x->port() == y->port();
}

bool sendsBody(const std::string& method) { return method != "GET" && method != "HEAD"; }

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// URLSessionDataTask

void URLSessionDataTask::resume() {
    State expected = State::Suspended;
    if (!state_.compare_exchange_strong(expected, State::Running)) return;
    auto session = session_.lock();
    if (!session) {
        complete({}, std::nullopt, cancelledError());
        return;
    }
    session->start(shared_from_this());
}

void URLSessionDataTask::cancel() {
    if (state_.load() == State::Completed) return;
    auto session = session_.lock();
    if (!session) {
        complete({}, std::nullopt, cancelledError());
        return;
    }
    session->cancel(shared_from_this());
}

bool URLSessionDataTask::complete(Data body, std::optional<HTTPURLResponse> response, std::optional<Error> error) {
    State s = state_.load();
    do {
        if (s == State::Completed) return false;
    } while (!state_.compare_exchange_weak(s, State::Completed));
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (!completion) return true;
    if (delivery_ == CompletionDelivery::MainRunLoop) {
        RunLoop::main().post([completion = std::move(completion), body = std::move(body),
                              response = std::move(response), error = std::move(error)] {
            completion(body, response, error);
        });
    } else {
        completion(body, response, error);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// URLSession

URLSessionConfiguration URLSessionConfiguration::defaultConfiguration() {
    URLSessionConfiguration c;
    c.urlCache = URLCache::shared();
    return c;
}

URLSessionConfiguration URLSessionConfiguration::ephemeralConfiguration() { return URLSessionConfiguration{}; }

std::shared_ptr<URLSession> URLSession::create(URLSessionConfiguration configuration) {
    setUpCurl();
    return std::shared_ptr<URLSession>(new URLSession(std::move(configuration)));
}

std::shared_ptr<URLSession> URLSession::sharedSession() {
    static auto* session = new std::shared_ptr<URLSession>(create(URLSessionConfiguration::defaultConfiguration()));
    return *session;
}

URLSession::~URLSession() { invalidateAndCancel(); }

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(URLRequest request, URLSessionDataTask::Completion completion,
                                                         CompletionDelivery delivery) {
    return std::shared_ptr<URLSessionDataTask>(
        new URLSessionDataTask(weak_from_this(), std::move(request), std::move(completion), delivery, ++nextId_));
}

std::shared_ptr<URLSessionDataTask> URLSession::dataTask(const std::string& url,
                                                         URLSessionDataTask::Completion completion,
                                                         CompletionDelivery delivery) {
    return dataTask(URLRequest(url), std::move(completion), delivery);
}

void URLSession::wake() {
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void URLSession::start(std::shared_ptr<URLSessionDataTask> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (invalidated_) {
        task->complete({}, std::nullopt, cancelledError());
        return;
    }
    incoming_.push_back(std::move(task));
    if (!thread_.joinable()) {
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { threadMain(); });
    }
    wake();
}

void URLSession::cancel(const std::shared_ptr<URLSessionDataTask>& task) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!thread_.joinable()) {
        // Never started, or the session is gone: nothing runs on the network thread.
        task->complete({}, std::nullopt, cancelledError());
        return;
    }
    cancelled_.push_back(task->id_);
    incoming_.push_back(task);  // completes it on the network thread if it never got there
    wake();
}

void URLSession::invalidateAndCancel() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        invalidated_ = true;
        stopping_ = true;
        wake();
        thread.swap(thread_);
    }
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();  // the session's last owner let go inside one of its own completions
        else
            thread.join();
    }
}

bool URLSession::answerFromCache(const std::shared_ptr<URLSessionDataTask>& task) {
    const URLRequest& req = task->request_;
    if (req.httpMethod != "GET") return false;
    if (req.cachePolicy == URLRequestCachePolicy::ReloadIgnoringLocalCacheData) return false;
    std::optional<CachedURLResponse> cached;
    if (config_.urlCache) cached = config_.urlCache->cachedResponseForRequest(req);
    bool usable = cached && (req.cachePolicy != URLRequestCachePolicy::UseProtocolCachePolicy ||
                             URLCache::isFresh(*cached, Date::now()));
    if (usable) {
        task->complete(std::move(cached->data), std::move(cached->response), std::nullopt);
        return true;
    }
    if (req.cachePolicy == URLRequestCachePolicy::ReturnCacheDataDontLoad) {
        task->complete({}, std::nullopt,
                       urlError(URLError::kResourceUnavailable, "The requested resource is not in the cache."));
        return true;
    }
    return false;
}

struct URLSession::Transfer {
    std::shared_ptr<URLSessionDataTask> task;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // This leg of the exchange: the address, method and body after the redirects so far.
    std::string url;
    std::string method;
    // The body of this leg: the request's own (never copied: a large upload is held once), or none.
    const Data* requestBody = nullptr;
    HTTPHeaders requestHeaders;
    long redirects = 0;
    std::size_t limit = 0;  // body bytes allowed, 0: any
    bool tooLarge = false;
    Data body;
    HTTPURLResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    // Idle time-out: when a byte last moved either way.
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastMove = Clock::now();
    std::optional<Clock::time_point> bodySent;  // when the last byte of the request body went
    curl_off_t lastUp = -1, lastDown = -1;  // bytes seen at the last progress call
    curl_off_t reportedUp = -1, reportedDown = -1;
    Clock::time_point lastUpReport{}, lastDownReport{};

    static constexpr std::chrono::milliseconds kReportInterval{100};

    static int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
        auto* t = static_cast<Transfer*>(user);
        const auto now = Clock::now();
        if (ulnow != t->lastUp || dlnow != t->lastDown) t->lastMove = now;
        if (!t->bodySent && ultotal > 0 && ulnow >= ultotal) t->bodySent = now;
        t->lastUp = ulnow;
        t->lastDown = dlnow;
        auto& task = *t->task;
        if (task.uploadProgress_ && ultotal > 0 && ulnow != t->reportedUp &&
            (ulnow >= ultotal || now - t->lastUpReport >= kReportInterval)) {
            t->reportedUp = ulnow;
            t->lastUpReport = now;
            task.uploadProgress_(static_cast<std::int64_t>(ulnow), static_cast<std::int64_t>(ultotal));
        }
        if (task.downloadProgress_ && dlnow > 0 && dlnow != t->reportedDown &&
            ((dltotal > 0 && dlnow >= dltotal) || now - t->lastDownReport >= kReportInterval)) {
            t->reportedDown = dlnow;
            t->lastDownReport = now;
            task.downloadProgress_(static_cast<std::int64_t>(dlnow), static_cast<std::int64_t>(dltotal));
        }
        return 0;
    }

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onBody(char* ptr, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * n;
        t->lastMove = Clock::now();
        if (t->limit > 0 && (t->body.size() > t->limit || bytes > t->limit - t->body.size())) {
            t->tooLarge = true;
            return 0;  // stops the transfer (a write error)
        }
        t->body.insert(t->body.end(), reinterpret_cast<std::uint8_t*>(ptr), reinterpret_cast<std::uint8_t*>(ptr) + bytes);
        return bytes;
    }

    static size_t onHeader(char* ptr, size_t size, size_t n, void* user) {
        auto* t = static_cast<Transfer*>(user);
        t->lastMove = Clock::now();
        std::string line(ptr, size * n);
        if (line.rfind("HTTP/", 0) == 0) {
            t->response.headers.clear();  // a new answer (after a redirect or a 100 Continue)
        } else if (auto colon = line.find(':'); colon != std::string::npos) {
            std::string name = trim(line.substr(0, colon));
            std::string value = trim(line.substr(colon + 1));
            auto it = t->response.headers.find(name);
            if (it == t->response.headers.end())
                t->response.headers.emplace(name, value);
            else
                it->second += ", " + value;
        }
        return size * n;
    }
};

std::optional<Error> URLSession::launch(std::unique_ptr<Transfer> t, std::map<void*, std::unique_ptr<Transfer>>& active) {
    if (auto refusal = addressRefusal(t->url, config_.secureAddressesOnly)) return refusal;
    const URLRequest& req = t->task->request_;
    t->easy = curl_easy_init();
    if (!t->easy) return urlError(URLError::kUnknown, "could not start the request");
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, not by libcurl, so that every new address is checked first.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, config_.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    if (req.timeoutInterval > 0) {
        long ms = static_cast<long>(std::ceil(req.timeoutInterval * 1000.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    if (t->limit > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->limit));
    for (auto& [k, v] : t->requestHeaders) t->headers = curl_slist_append(t->headers, (k + ": " + v).c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    const bool hasBody = t->requestBody && !t->requestBody->empty();
    if (t->method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (t->method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (t->method == "POST")
            curl_easy_setopt(e, CURLOPT_POST, 1L);
        else
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->method.c_str());
        if (t->method == "POST" || hasBody) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(hasBody ? t->requestBody->size() : 0));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS,
                             hasBody ? reinterpret_cast<const char*>(t->requestBody->data()) : "");
        }
    }
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    if (req.idleTimeoutInterval > 0 && hasBody) {
        // Bytes count as moving when the line takes them: a deep socket buffer would swallow a
        // whole photo at once and leave the rest of a slow upload looking idle.
        curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, +[](void*, curl_socket_t fd, curlsocktype) -> int {
            int size = 64 * 1024;
            setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
            return CURL_SOCKOPT_OK;
        });
    }
    t->lastMove = Transfer::Clock::now();
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
        return urlError(URLError::kUnknown, "could not start the request");
    active.emplace(e, std::move(t));
    return std::nullopt;
}

void URLSession::threadMain() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<void*, std::unique_ptr<Transfer>> active;

    auto finish = [&](CURL* easy, CURLcode rc) {
        auto it = active.find(easy);
        if (it == active.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, easy);
        if (t->tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            t->task->complete({}, std::nullopt,
                              urlError(URLError::kDataLengthExceedsMaximum,
                                       "The answer is longer than the " + std::to_string(t->limit) +
                                           " bytes allowed for this request (" + URL::forLog(t->url) + ")."));
            return;
        }
        if (rc != CURLE_OK) {
            t->task->complete({}, std::nullopt, errorFromCurl(rc, t->errorBuffer));
            return;
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        char* location = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (isRedirectStatus(status) && location && *location) {
            if (t->redirects >= kMaximumRedirects) {
                t->task->complete({}, std::nullopt, urlError(URLError::kHTTPTooManyRedirects, "too many HTTP redirects"));
                return;
            }
            auto next = std::make_unique<Transfer>();
            next->task = t->task;
            next->url = location;
            next->redirects = t->redirects + 1;
            next->limit = t->limit;
            next->method = t->method;
            next->requestBody = t->requestBody;
            next->requestHeaders = t->requestHeaders;
            // A body goes to the origin it was meant for only: a POST is never sent on elsewhere,
            // not even as the GET a browser would make of it.
            if (sendsBody(t->method) && !sameOrigin(t->url, next->url)) {
                t->task->complete({}, std::nullopt,
                                  urlError(URLError::kRedirectToOtherOriginRefused,
                                           "A request with a body is not sent on to another server (" +
                                               URL::forLog(next->url) + ")."));
                return;
            }
            // As browsers do: a 303 turns into a GET, and so do a 301 and a 302 after a POST.
            if ((status == 303 && t->method != "HEAD") || ((status == 301 || status == 302) && t->method == "POST")) {
                next->method = "GET";
                next->requestBody = nullptr;
            }
            // Credentials of the request's own header fields stay with the origin they were meant for.
            if (!sameOrigin(t->url, next->url))
                for (const char* name : {"Authorization", "Proxy-Authorization", "Cookie"})
                    for (auto h = next->requestHeaders.begin(); h != next->requestHeaders.end();)
                        h = strcasecmp(h->first.c_str(), name) == 0 ? next->requestHeaders.erase(h) : std::next(h);
            auto task = t->task;
            t.reset();
            if (auto refused = launch(std::move(next), active)) task->complete({}, std::nullopt, std::move(refused));
            return;
        }
        t->response.statusCode = status;
        t->response.url = t->url;
        if (config_.urlCache && URLCache::isCacheable(t->task->request_, t->response))
            config_.urlCache->storeCachedResponse(CachedURLResponse{t->response, t->body, Date::now()},
                                                  t->task->request_);
        t->task->complete(std::move(t->body), std::move(t->response), std::nullopt);
    };

    for (;;) {
        std::deque<std::shared_ptr<URLSessionDataTask>> incoming;
        std::vector<std::uint64_t> cancelled;
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming.swap(incoming_);
            cancelled.swap(cancelled_);
            stopping = stopping_;
        }
        for (std::uint64_t id : cancelled) {
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->second->task->id_ != id) continue;
                curl_multi_remove_handle(multi, it->first);
                it->second->task->complete({}, std::nullopt, cancelledError());
                active.erase(it);
                break;
            }
        }
        for (auto& task : incoming) {
            if (task->state() == URLSessionDataTask::State::Completed) continue;
            if (stopping || std::find(cancelled.begin(), cancelled.end(), task->id_) != cancelled.end()) {
                task->complete({}, std::nullopt, cancelledError());
                continue;
            }
            if (task->state() != URLSessionDataTask::State::Running) continue;  // queued by a cancel only
            // Checked before the cache is asked, so a refused address gets no answer at all.
            if (auto refusal = addressRefusal(task->request_.url, config_.secureAddressesOnly)) {
                task->complete({}, std::nullopt, std::move(refusal));
                continue;
            }
            if (answerFromCache(task)) continue;

            auto t = std::make_unique<Transfer>();
            t->task = task;
            const URLRequest& req = task->request_;
            t->url = req.url;
            t->method = req.httpMethod;
            t->requestBody = &req.httpBody;
            t->requestHeaders = config_.httpAdditionalHeaders;
            for (auto& [k, v] : req.headers) t->requestHeaders[k] = v;
            t->limit = req.maximumResponseLength;
            if (auto refused = launch(std::move(t), active)) task->complete({}, std::nullopt, std::move(refused));
        }
        if (stopping) break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
        // Exchanges with an idle limit whose bytes stopped moving end as timed out.
        int pollMs = 1000;
        const auto now = Transfer::Clock::now();
        // So do uploads whose answer did not come in time once their body was sent.
        const auto milliseconds = [](double seconds) {
            return std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * 1000.0)));
        };
        for (auto it = active.begin(); it != active.end();) {
            const URLRequest& request = it->second->task->request_;
            const double idle = request.idleTimeoutInterval, answer = request.answerTimeoutInterval;
            bool late = false;
            // Once the body is sent, an answer limit holds alone: a server that takes its time
            // over a whole photo has its answer limit, not the idle limit, to give its answer.
            const bool awaitingAnswer = answer > 0 && it->second->bodySent;
            if (idle > 0 && !awaitingAnswer) {
                const auto limit = milliseconds(idle);
                if (now - it->second->lastMove >= limit) late = true;
                else pollMs = std::min<int>(pollMs, std::max<int>(10, static_cast<int>(limit.count() / 8)));
            }
            if (answer > 0 && it->second->bodySent) {
                const auto limit = milliseconds(answer);
                if (now - *it->second->bodySent >= limit) late = true;
                else pollMs = std::min<int>(pollMs, std::max<int>(10, static_cast<int>(limit.count() / 8)));
            }
            if (!late) {
                ++it;
                continue;
            }
            curl_multi_remove_handle(multi, it->first);
            it->second->task->complete({}, std::nullopt,
                                       urlError(URLError::kTimedOut, "The request timed out."));
            it = active.erase(it);
        }
        curl_multi_poll(multi, nullptr, 0, pollMs, nullptr);
    }

    for (auto& [easy, t] : active) {
        curl_multi_remove_handle(multi, easy);
        t->task->complete({}, std::nullopt, cancelledError());
    }
    active.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& task : incoming_) task->complete({}, std::nullopt, cancelledError());
    incoming_.clear();
    curl_multi_cleanup(multi);
    multi_ = nullptr;
}

}  // namespace platform
