#include "core/geo/WebServiceRequestOperation.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLCache.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/URLSession.h"

namespace skyvela {
namespace {

std::mutex handlersMutex;
WebServiceRequestOperation::LogHandler logHandler;
WebServiceRequestOperation::AnalyticsHandler analyticsHandler;
std::atomic<double> requestTimeout{WebServiceRequestOperation::kDefaultTimeout};

// The look-ups' own session, without a cache of its own: answers are kept in the process's URL
// cache under an address without credentials (see cacheKeyRequest), never with them. Its requests
// carry credentials, so it contacts only https addresses or this machine, redirects included.
const std::shared_ptr<platform::URLSession>& lookupSession() {
    static const auto session = [] {
        auto config = platform::URLSessionConfiguration::ephemeralConfiguration();
        config.secureAddressesOnly = true;
        return platform::URLSession::create(std::move(config));
    }();
    return session;
}

std::string settingString(const char* key) {
    return skyvelaUserDefaults().stringForKey(key).value_or(std::string());
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

}  // namespace

void WebServiceRequestOperation::setLogHandler(LogHandler handler) {
    std::lock_guard<std::mutex> lock(handlersMutex);
    logHandler = std::move(handler);
}

void WebServiceRequestOperation::setAnalyticsHandler(AnalyticsHandler handler) {
    std::lock_guard<std::mutex> lock(handlersMutex);
    analyticsHandler = std::move(handler);
}

void WebServiceRequestOperation::setRequestTimeout(double seconds) { requestTimeout = seconds; }

void WebServiceRequestOperation::logAnalyticsEvent(const std::string& event, const platform::PlistDict& parameters) {
    AnalyticsHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlersMutex);
        handler = analyticsHandler;
    }
    if (handler) handler(event, parameters);
}

WebServiceRequestOperation::WebServiceRequestOperation()
    : username_(settingString(kGeoNamesUsernameKey)), token_(settingString(kGeoNamesTokenKey)),
      apiKey_(settingString(kElevationApiKeyKey)) {}

std::string WebServiceRequestOperation::urlString() const {
    throw std::logic_error("You must override urlString in a subclass");
}

std::string WebServiceRequestOperation::getCheckDataKey() const {
    throw std::logic_error("You must override getCheckDataKey in a subclass");
}

bool WebServiceRequestOperation::processResponseWithResult(const platform::Json&) {
    throw std::logic_error("You must override processResponseWithResult: in a subclass");
}

bool WebServiceRequestOperation::isUsableServerAddress(const std::string& address) {
    // Credentials travel only over HTTPS, or to this machine, and never inside the address itself:
    // the address is judged as the parser that sends the request reads it.
    return platform::URL::serviceAddress(address).has_value();
}

std::string WebServiceRequestOperation::serverAddress(int serverType) {
    std::string setting = serverType == ElevationApi ? settingString(kElevationApiServerKey) : settingString(kGeoNamesServerKey);
    if (setting.empty()) setting = serverType == ElevationApi ? kDefaultElevationApiServer : kDefaultGeoNamesServer;
    if (!isUsableServerAddress(setting)) return {};
    std::string base = platform::URL::parse(setting)->hostAndPath();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::optional<platform::Error> WebServiceRequestOperation::coordinateError(const platform::LocationCoordinate2D& c) {
    if (std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90.0 &&
        std::fabs(c.longitude) <= 180.0)
        return std::nullopt;
    return platform::Error{kGeoLookupErrorDomain, kInvalidCoordinateErrorCode, "The coordinate is not a place on Earth."};
}

std::string WebServiceRequestOperation::percentEncoded(const std::string& value) { return platform::URL::percentEncoded(value); }

std::string WebServiceRequestOperation::coordinateText(double degrees) {
    if (!std::isfinite(degrees)) return {};
    // Room for the longest fixed text of any double: sign, every integer digit, point, 8 decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + 16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, degrees, std::chars_format::fixed, 8);
    if (r.ec != std::errc()) return {};
    return std::string(buffer, r.ptr);
}

void WebServiceRequestOperation::cancel() {
    platform::Operation::cancel();
    std::shared_ptr<platform::URLSessionDataTask> task;
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        task = task_;
    }
    if (task) task->cancel();
    std::lock_guard<std::mutex> lock(taskMutex_);
    taskEnded_.notify_all();
}

platform::URLRequest WebServiceRequestOperation::cacheKeyRequest(const std::string& url) const {
    const auto q = url.find('?');
    if (q == std::string::npos) return platform::URLRequest(url);
    std::string kept;
    std::size_t start = q + 1;
    while (start <= url.size()) {
        std::size_t end = url.find('&', start);
        if (end == std::string::npos) end = url.size();
        const std::string pair = url.substr(start, end - start);
        const std::string name = pair.substr(0, pair.find('='));
        if (name != "username" && name != "token" && name != "key") kept += (kept.empty() ? "" : "&") + pair;
        start = end + 1;
    }
    return platform::URLRequest(url.substr(0, q) + "?" + kept);
}

std::string WebServiceRequestOperation::redacted(std::string text) const {
    for (const std::string* secret : {&username_, &token_, &apiKey_}) {
        replaceAll(text, percentEncoded(*secret), "***");
        replaceAll(text, *secret, "***");
    }
    return text;
}

// Every log line is one line: whatever outside text it quotes, no control character reaches the log.
void WebServiceRequestOperation::log(const std::string& line) const {
    LogHandler handler;
    {
        std::lock_guard<std::mutex> lock(handlersMutex);
        handler = logHandler;
    }
    const std::string safe = platform::escapedForLog(redacted(line));
    if (handler) handler(safe);
    else std::fprintf(stderr, "%s\n", safe.c_str());
}

void WebServiceRequestOperation::main() {
    auto self = std::static_pointer_cast<WebServiceRequestOperation>(shared_from_this());
    // Nothing goes out for a coordinate that is no place (NaN, infinite, out of range).
    if (const auto invalid = inputError()) {
        deliverFailure(invalid);
        waitForDelivery();
        return;
    }
    const std::string url = urlString();
    if (url.empty()) {
        log("Connection failed! Error - no secure address is configured for the look-up service");
        deliverFailure(platform::Error{platform::URLError::kDomain, platform::URLError::kBadURL,
                                       "The look-up service has no secure address."});
        waitForDelivery();
        return;
    }
    platform::URLRequest request(url, requestTimeout.load(), platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.maximumResponseLength = kMaximumAnswerLength;
    const platform::URLRequest key = cacheKeyRequest(url);
    if (auto cache = platform::URLCache::shared()) {
        if (auto cached = cache->cachedResponseForRequest(key)) {
            handleBody(cached->data, key, cached->response, true);
            waitForDelivery();
            return;
        }
    }

    platform::RunLoop::main().post([self] { self->withDelegate([&](auto& d) { d.webServiceRequestOperationNetworkIsActive(*self, true); }); });
    auto task = lookupSession()->dataTask(
        request,
        [self, key, url](const platform::Data& body, const std::optional<platform::HTTPURLResponse>& response,
                         const std::optional<platform::Error>& error) {
            if (error) {
                if (!self->isCancelled())
                    self->log("Connection failed! Error - " + platform::escapedForLog(error->localizedDescription) + " " +
                              platform::URL::forLog(url));
                self->deliverFailure(error);
            } else {
                self->handleBody(body, key, response, false);
            }
        },
        platform::CompletionDelivery::SessionThread);
    {
        std::lock_guard<std::mutex> lock(taskMutex_);
        task_ = task;
    }
    task->resume();
    if (isCancelled()) task->cancel();
    waitForDelivery();
    std::lock_guard<std::mutex> lock(taskMutex_);
    task_.reset();
}

void WebServiceRequestOperation::deliverLocalAnswer(platform::Json result) {
    deliverAnswer(std::move(result), platform::URLRequest(std::string()), std::nullopt);
    waitForDelivery();
}

void WebServiceRequestOperation::waitForDelivery() {
    // Running until the report has been handed over on the main loop keeps the look-up within reach
    // of its queue's cancellation until then; a cancellation ends the wait at once.
    std::unique_lock<std::mutex> lock(taskMutex_);
    taskEnded_.wait(lock, [this] { return delivered_ || isCancelled(); });
}

void WebServiceRequestOperation::markDelivered() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    delivered_ = true;
    taskEnded_.notify_all();
}

WebServiceRequestOperation::Interpretation WebServiceRequestOperation::interpretAnswer(int serverType,
                                                                                   const std::string& checkKey,
                                                                                   std::string_view body) {
    Interpretation out;
    platform::Error parseError;
    auto json = platform::Json::parse(body, &parseError);
    if (!json) {
        out.error = parseError;
        return out;
    }
    if (serverType == ElevationApi) {
        if (json->stringForKey("status") == std::optional<std::string>("OK")) {
            const auto results = json->get("results");
            if (results && results->isArray() && results->size() > 0) out.answer = results->at(0);
        } else {
            out.logLine = "Google API Error: " + platform::escapedForLog(json->stringForKey("error_message").value_or(std::string()));
        }
        return out;
    }
    if (json->isObject() && json->contains(checkKey)) {
        out.answer = std::move(*json);
        return out;
    }
    if (const auto status = json->get("status")) {
        out.error = platform::Error{kGeoLookupErrorDomain, status->integerForKey("value").value_or(kUnknownLookupErrorCode),
                                    status->stringForKey("message").value_or("Geonames unkowin lookup error")};
        return out;
    }
    out.error = platform::Error{kGeoLookupErrorDomain, kUnknownLookupErrorCode, "Geonames unkowin lookup error"};
    return out;
}

void WebServiceRequestOperation::handleBody(const platform::Data& body, const platform::URLRequest& key,
                                            const std::optional<platform::HTTPURLResponse>& response, bool fromCache) {
    Interpretation result = interpretAnswer(
        serverType_, getCheckDataKey(), std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!result.logLine.empty()) log(result.logLine);
    if (!result.answer) {
        deliverFailure(result.error);
        return;
    }
    // A downloaded answer is kept in the URL cache once it has been used successfully, under the
    // address without credentials (the answer's own address holds them).
    std::optional<platform::CachedURLResponse> store;
    if (!fromCache && response) {
        store = platform::CachedURLResponse{*response, body, platform::Date::now()};
        store->response.url = key.url;
    }
    deliverAnswer(std::move(*result.answer), key, std::move(store));
}

void WebServiceRequestOperation::deliverAnswer(platform::Json result, const platform::URLRequest& key,
                                               std::optional<platform::CachedURLResponse> store) {
    auto self = std::static_pointer_cast<WebServiceRequestOperation>(shared_from_this());
    platform::RunLoop::main().post([self, result = std::move(result), key, store = std::move(store)] {
        self->withDelegate([&](auto& d) { d.webServiceRequestOperationNetworkIsActive(*self, false); });
        // An answer that arrives after the look-up was cancelled belongs to a place no longer asked about.
        if (!self->isCancelled() && self->processResponseWithResult(result)) {
            const auto& r = store ? store->response : platform::HTTPURLResponse{};
            if (store && r.statusCode >= 200 && r.statusCode < 300 && platform::URLCache::isCacheable(key, r)) {
                if (auto cache = platform::URLCache::shared()) cache->storeCachedResponse(*store, key);
            }
        }
        self->markDelivered();
    });
}

void WebServiceRequestOperation::deliverFailure(const std::optional<platform::Error>& error) {
    auto self = std::static_pointer_cast<WebServiceRequestOperation>(shared_from_this());
    platform::RunLoop::main().post([self, error] {
        self->withDelegate([&](auto& d) { d.webServiceRequestOperationNetworkIsActive(*self, false); });
        self->reportFailure(error);
        self->markDelivered();
    });
}

void WebServiceRequestOperation::reportFailure(const std::optional<platform::Error>& error) {
    if (isCancelled()) return;
    withDelegate([&](auto& d) { d.webServiceRequestOperationDidFailWithError(*this, error); });
}

}  // namespace skyvela
