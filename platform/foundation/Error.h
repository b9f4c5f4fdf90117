#pragma once
// An error as the application reports it: a domain, a numeric code and a text for the user.
#include <string>

namespace platform {

struct Error {
    std::string domain;
    long code = 0;
    std::string localizedDescription;

    bool operator==(const Error&) const = default;
};

}  // namespace platform
