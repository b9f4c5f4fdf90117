#pragma once
// The client of the contest's backend: logs in with the contest account to get a session token,
// then uploads one photo with the submitter's fields as a multipart form, reporting the bytes
// sent and the outcome to its delegate on the main loop. The submission form makes one client per
// attempt and drops it when the attempt ends.
//
// Requests go to the backend base (setting "awards_backend_url", https or plain http to this
// machine only) followed by "awards-backend/api/v1/api.php?request=<method>". A request that
// carries the log-in or the photo is never sent anywhere else: no redirect of a POST to another
// origin is followed. Errors are AwardsErrorDomain code 100; a cancelled request reports the
// platform's cancel error (-999) unchanged, so callers can stay silent.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URLSession.h"

namespace skyvela {

class AwardsAPIDelegate {
public:
    virtual ~AwardsAPIDelegate() = default;
    virtual void awardsAPIUploadProgress(float fraction, std::int64_t totalBytesSend,
                                         std::int64_t totalBytesExpectedToSend) = 0;
    virtual void awardsAPIUploadCompleteWithError(const std::optional<platform::Error>& error) = 0;
};

// Text fields of a request in the order they are sent.
using AwardsFields = std::vector<std::pair<std::string, std::string>>;

class AwardsAPI : public std::enable_shared_from_this<AwardsAPI> {
public:
    static constexpr const char* kRequestPath = "awards-backend/api/v1/api.php?request=%@";
    static constexpr double kLoginTimeout = 60;
    // An upload fails when no byte moved for this long; a slow line that keeps moving is fine.
    static constexpr double kUploadIdleTimeout = 60;
    // Once the photo is sent, the answer must be complete within this long (the idle limit no
    // longer holds then). When it passes, the upload fails with kAwardsErrorNoAnswer: the photo
    // may have arrived. (The backend offers no way to ask whether it did.)
    static constexpr double kUploadAnswerTimeout = 120;
    static constexpr const char* kNoAnswerDescription =
        "The contest server did not answer once it had the whole photo: the photo may have arrived.";
    static constexpr std::size_t kMaximumAnswerLength = 64 * 1024;
    static constexpr std::size_t kMaximumTokenLength = 4096;
    static constexpr std::size_t kMaximumServerErrorLength = 300;

    using LoginCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    static std::shared_ptr<AwardsAPI> create() { return std::shared_ptr<AwardsAPI>(new AwardsAPI()); }
    ~AwardsAPI();

    void loginWithCompletionBlock(LoginCompletion completion);
    // Uploads the photo as file `filename` with the fields (a "token" field goes first, with the
    // token of the last log-in, unless the fields carry one).
    void uploadImage(const platform::Data& image, const std::string& filename, const AwardsFields& fields);
    // The same, the body made in the photo's own buffer: with `multipartSpareBytes` reserved
    // behind the photo, the upload holds the photo once.
    void uploadImage(platform::Data&& image, const std::string& filename, const AwardsFields& fields);
    // Bytes a multipart body adds around a file sent with these fields (and a log-in token).
    static std::size_t multipartSpareBytes(const AwardsFields& fields, const std::string& filename);
    // Cancels the request in flight, whichever it is.
    void cancelUpload();

    const std::string& token() const { return token_; }
    void setToken(std::string t) { token_ = std::move(t); }
    std::shared_ptr<AwardsAPIDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AwardsAPIDelegate> d) { delegate_ = std::move(d); }
    bool isUploading() const { return uploading_; }
    bool hasRequestInFlight() const { return currentTask_ != nullptr; }
    // Tests shorten the upload's idle limit.
    void setUploadIdleTimeout(double seconds) { uploadIdleTimeout_ = seconds; }
    void setUploadAnswerTimeout(double seconds) { uploadAnswerTimeout_ = seconds; }

    // --- The wire forms --------------------------------------------------------------------------
    // The endpoint of a method for a base ending in "/".
    static std::string endpointURL(const std::string& base, const std::string& method);
    // "name=value" pairs joined by "&", every byte but A-Z a-z 0-9 - . _ ~ percent-encoded.
    static std::string formBody(const AwardsFields& fields);
    // 27 hyphens and 29 random digits, made afresh for each request.
    static std::string makeBoundary();
    // A fresh boundary (from `make`) that occurs in none of the parts.
    static std::string boundaryFor(const AwardsFields& fields, const std::string& filename, const platform::Data& file,
                                   const std::function<std::string()>& make = makeBoundary);
    static platform::Data multipartBody(const std::string& boundary, const AwardsFields& fields,
                                        const std::string& filename, const platform::Data& file);
    // The same body made in the file's buffer (no copy of the file when its capacity allows).
    static platform::Data multipartBody(const std::string& boundary, const AwardsFields& fields,
                                        const std::string& filename, platform::Data&& file);
    // The file name as sent (raw UTF-8 in the part's quoted "filename", as browsers send it): the
    // name's last part with its letters of any script, digits and spaces; quotes, backslashes,
    // control and reserved characters become "_", leading dots and spaces go; at most
    // kMaximumFileNameBytes with its extension kept; a name with no stem left (".jpg", "...")
    // is "photo" with its extension.
    static constexpr std::size_t kMaximumFileNameBytes = 200;
    static std::string safeFileName(const std::string& name);
    // A server's own words as shown to the user: control characters dropped, at most 300
    // characters.
    static std::string displayableServerText(const std::string& text);
    // The server's answers: its body as JSON (none, with the error shown, when it is not), then
    // what a log-in's answer means (none and the session token, or the error shown) and what an
    // upload's does (none: the photo was taken).
    static std::optional<platform::Json> parseAnswer(const std::string& body, std::optional<platform::Error>& error);
    static std::optional<platform::Error> readLoginAnswer(const platform::Json& json, long status, std::string& token);
    static std::optional<platform::Error> readUploadAnswer(const platform::Json& json, long status);

private:
    AwardsAPI() = default;
    using Answer = std::function<void(const std::optional<platform::Error>& error, const std::optional<platform::Json>& json,
                                      long status)>;
    // `file` (when given) is taken: the multipart body is made in its buffer.
    void request(const std::string& method, const AwardsFields& fields, platform::Data* file,
                 const std::string& filename, Answer answer);
    static std::string multipartHead(const std::string& boundary, const AwardsFields& fields,
                                     const std::string& filename);

    std::string token_;
    std::weak_ptr<AwardsAPIDelegate> delegate_;
    std::shared_ptr<platform::URLSession> session_;
    std::shared_ptr<platform::URLSessionDataTask> currentTask_;
    bool uploading_ = false;
    double uploadIdleTimeout_ = kUploadIdleTimeout;
    double uploadAnswerTimeout_ = kUploadAnswerTimeout;
};

}  // namespace skyvela
