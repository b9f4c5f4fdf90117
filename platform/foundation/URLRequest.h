#pragma once
// An HTTP request: address, method, header fields, body, time-out and cache policy.
#include <cstddef>
#include <string>

#include "platform/foundation/HTTPHeaders.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,         // a fresh cached answer is used, else the network
    ReloadIgnoringLocalCacheData,   // always the network (the answer is still stored)
    ReturnCacheDataElseLoad,        // any cached answer, however old, else the network
    ReturnCacheDataDontLoad,        // only a cached answer; none gives an error
};

struct URLRequest {
    std::string url;
    std::string httpMethod = "GET";
    HTTPHeaders headers;
    Data httpBody;
    // Seconds for the whole exchange; a request still running after it fails as timed out. 0: no
    // limit for the whole exchange.
    double timeoutInterval = 60.0;
    // Seconds without a byte moving either way (connecting included) after which the request fails
    // as timed out; 0: no such limit. A long upload on a slow line that keeps moving survives it.
    // With an answer limit as well, it holds only until the whole body is sent.
    double idleTimeoutInterval = 0;
    // Seconds for the answer once the whole request body is sent (bytes trickling in do not extend
    // it); 0: no such limit.
    double answerTimeoutInterval = 0;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    // The most body bytes read from the answer (after decoding); a longer answer stops there and
    // fails with URLError::kDataLengthExceedsMaximum. 0: no limit.
    std::size_t maximumResponseLength = 0;

    URLRequest() = default;
    explicit URLRequest(std::string u, double timeout = 60.0,
                        URLRequestCachePolicy policy = URLRequestCachePolicy::UseProtocolCachePolicy)
        : url(std::move(u)), timeoutInterval(timeout), cachePolicy(policy) {}
};

}  // namespace platform
