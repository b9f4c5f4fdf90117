#pragma once
// A web look-up (terrain elevation or time zone) as an operation on the asking screen's queue. It
// builds its request from the subclass's address, answers from the process's URL cache when it
// can, downloads otherwise (10 s time-out), decodes the JSON answer, tells success from failure and
// reports to its delegate on the main run loop. The operation stays running on its queue until its
// report has been handed over on the main loop (or it is cancelled), so that cancelling the queue's
// operations reaches a look-up whose download or answer is still under way. (So the main loop must
// not block waiting for the queue without cancelling it first.)
//
// Service addresses and credentials are settings of the user's configuration; the code holds no
// credential; an address with a user name or password is refused, and plain http is allowed only to
// this machine, redirects included. Values put into a query are percent-encoded. Answers longer
// than kMaximumAnswerLength or nested deeper than the JSON reader allows are failures. Logs name the
// host and path only, never the query, never contain a credential, and quote outside text with its
// control characters escaped. A look-up cancelled before its answer is handled
// reports nothing but the end of network activity. A malformed or mistyped answer is a failure.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/geo/WebServiceRequestOperationDelegate.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URLCache.h"
#include "platform/foundation/URLRequest.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace platform {
class URLSessionDataTask;
}

namespace skyvela {

inline constexpr const char* kGeoLookupErrorDomain = "GeoLookupErrorDomain";

class WebServiceRequestOperation : public platform::Operation {
public:
    // Settings: credentials (default empty) and service addresses (scheme, host and optional port;
    // plain http is accepted for loopback hosts only).
    static constexpr const char* kGeoNamesUsernameKey = "global_geonames_username";
    static constexpr const char* kGeoNamesTokenKey = "global_geonames_token";
    static constexpr const char* kElevationApiKeyKey = "global_elevation_api_key";
    static constexpr const char* kGeoNamesServerKey = "global_geonames_server";
    static constexpr const char* kElevationApiServerKey = "global_elevation_api_server";
    static constexpr const char* kDefaultGeoNamesServer = "https://secure.geonames.org";
    static constexpr const char* kDefaultElevationApiServer = "https://maps.googleapis.com";
    static constexpr double kDefaultTimeout = 10.0;
    // The GeoNames failure without a reason.
    static constexpr long kUnknownLookupErrorCode = 15;
    // A coordinate that is no place on Earth (not finite, or beyond ±90° / ±180°): refused before
    // any request.
    static constexpr long kInvalidCoordinateErrorCode = 1000;
    // The longest answer read (bytes); a longer one fails with URLError::kDataLengthExceedsMaximum.
    static constexpr std::size_t kMaximumAnswerLength = 1u << 20;

    enum ServerType : int { GeoNames = 0, ElevationApi = 1 };

    using LogHandler = std::function<void(const std::string& line)>;
    using AnalyticsHandler = std::function<void(const std::string& event, const platform::PlistDict& parameters)>;
    // Where log lines go (standard error when none is set).
    static void setLogHandler(LogHandler handler);
    // Where analytics events go (dropped when none is set: the analytics layer installs one).
    static void setAnalyticsHandler(AnalyticsHandler handler);
    // The request time-out in seconds (10 unless changed).
    static void setRequestTimeout(double seconds);
    // Whether a service address setting can be used: https (plain http to this machine only),
    // without user name, password, query or fragment. An unusable one leaves the service unused.
    static bool isUsableServerAddress(const std::string& address);

    std::weak_ptr<WebServiceRequestOperationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebServiceRequestOperationDelegate> d) { delegate_ = std::move(d); }
    const std::string& username() const { return username_; }
    const std::string& token() const { return token_; }
    int serverType() const { return serverType_; }

    // Also stops a download under way.
    void cancel() override;

    // --- Supplied by each look-up (the base raises "You must override %@ in a subclass") -------
    // The full address of the request.
    virtual std::string urlString() const;
    // The JSON key whose presence marks a GeoNames success.
    virtual std::string getCheckDataKey() const;
    // Turns the decoded answer into a report (main run loop). Returns false when the answer could
    // not be used and a failure was reported instead.
    virtual bool processResponseWithResult(const platform::Json& result);

    // What a body says, before any report: the answer for processResponseWithResult, or a failure
    // (with its error when it has one), and a line to log. Works on raw bytes of any kind.
    struct Interpretation {
        std::optional<platform::Json> answer;
        std::optional<platform::Error> error;
        std::string logLine;
    };
    static Interpretation interpretAnswer(int serverType, const std::string& checkKey, std::string_view body);

protected:
    // Reads the GeoNames user name and token (and the elevation API key) from the settings.
    WebServiceRequestOperation();
    void main() override;

    // Helpers for the subclasses.
    static std::string serverAddress(int serverType);
    static std::string percentEncoded(const std::string& value);
    static std::string coordinateText(double degrees);  // 8 decimals, "." always; empty when not finite
    // The error for a coordinate that is no place on Earth, none for a good one.
    static std::optional<platform::Error> coordinateError(const platform::LocationCoordinate2D& coordinate);
    // Why the look-up cannot be asked at all (checked before any request), none when it can.
    virtual std::optional<platform::Error> inputError() const { return std::nullopt; }
    static void logAnalyticsEvent(const std::string& event, const platform::PlistDict& parameters);
    // Reports a failure on the calling (main) thread unless cancelled. A look-up that knows an
    // answer of its own for a failed service may give that instead.
    virtual void reportFailure(const std::optional<platform::Error>& error);
    // For a look-up answered without a request (from main()): hands the answer to
    // processResponseWithResult on the main run loop, as a service answer would be, and waits.
    void deliverLocalAnswer(platform::Json result);
    template <class F>
    void withDelegate(F f) {
        if (auto d = delegate_.lock()) f(*d);
    }

    std::string username_;
    std::string token_;
    std::string apiKey_;
    int serverType_ = GeoNames;

private:
    void handleBody(const platform::Data& body, const platform::URLRequest& cacheKey,
                    const std::optional<platform::HTTPURLResponse>& response, bool fromCache);
    void deliverAnswer(platform::Json result, const platform::URLRequest& cacheKey,
                       std::optional<platform::CachedURLResponse> store);
    void deliverFailure(const std::optional<platform::Error>& error);
    // The request without credentials: the key under which answers are kept in the URL cache.
    platform::URLRequest cacheKeyRequest(const std::string& url) const;
    void waitForDelivery();
    void markDelivered();
    void log(const std::string& line) const;
    std::string redacted(std::string text) const;

    std::weak_ptr<WebServiceRequestOperationDelegate> delegate_;
    std::mutex taskMutex_;
    std::condition_variable taskEnded_;
    std::shared_ptr<platform::URLSessionDataTask> task_;
    bool delivered_ = false;
};

}  // namespace skyvela
