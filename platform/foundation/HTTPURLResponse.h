#pragma once
// The head of an HTTP answer: final address (after redirects), status code and header fields.
#include <string>

#include "platform/foundation/HTTPHeaders.h"

namespace platform {

struct HTTPURLResponse {
    std::string url;
    long statusCode = 0;
    HTTPHeaders headers;

    // The value of a header field, empty when absent.
    std::string valueForHTTPHeaderField(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

}  // namespace platform
