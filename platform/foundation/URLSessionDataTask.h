#pragma once
// One HTTP exchange of a URLSession. Made suspended; resume() starts it; its completion runs
// exactly once: with the answer (any status code, 404 included), or with an error (transport
// failure, time-out, or cancellation).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URLRequest.h"

namespace platform {

class URLSession;

// Where a task's completion runs.
enum class CompletionDelivery {
    SessionThread,  // on the session's network thread, off the main loop (keep it short)
    MainRunLoop,    // posted to RunLoop::main()
};

class URLSessionDataTask : public std::enable_shared_from_this<URLSessionDataTask> {
public:
    // (body, response head or none, error or none). Exactly one of response and error is set.
    using Completion = std::function<void(const Data& body, const std::optional<HTTPURLResponse>& response,
                                          const std::optional<Error>& error)>;
    enum class State { Suspended, Running, Completed };

    const URLRequest& originalRequest() const { return request_; }
    std::uint64_t taskIdentifier() const { return id_; }
    State state() const { return state_.load(); }

    // Progress of the body sent (bytes sent, bytes to send) and of the answer read (bytes read,
    // bytes announced, 0 when unknown), reported on the session's network thread. Reports are
    // throttled (a few per second at most), but the last one of a finished body is always given.
    // Set before resume().
    using ProgressHandler = std::function<void(std::int64_t done, std::int64_t expected)>;
    void setUploadProgressHandler(ProgressHandler handler) { uploadProgress_ = std::move(handler); }
    void setDownloadProgressHandler(ProgressHandler handler) { downloadProgress_ = std::move(handler); }

    void resume();
    // Stops the exchange; the completion receives the cancellation error (URLError::kCancelled)
    // unless it already ran.
    void cancel();

private:
    friend class URLSession;
    URLSessionDataTask(std::weak_ptr<URLSession> session, URLRequest request, Completion completion,
                       CompletionDelivery delivery, std::uint64_t id)
        : session_(std::move(session)), request_(std::move(request)), completion_(std::move(completion)),
          delivery_(delivery), id_(id) {}
    // Delivers the outcome unless it was delivered already. Returns false when it was.
    bool complete(Data body, std::optional<HTTPURLResponse> response, std::optional<Error> error);

    std::weak_ptr<URLSession> session_;  // the session's owner keeps it; a task does not
    const URLRequest request_;
    Completion completion_;
    const CompletionDelivery delivery_;
    const std::uint64_t id_;
    std::atomic<State> state_{State::Suspended};
    ProgressHandler uploadProgress_, downloadProgress_;
};

}  // namespace platform
