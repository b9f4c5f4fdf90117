#pragma once
// The one error domain of the contest client: backend and transport failures, rejected photos.
#include <string>

#include "platform/foundation/Error.h"

namespace skyvela {

inline constexpr const char* AwardsErrorDomain = "SkyvelaAwardsErrorDomain";

enum AwardsErrorCode : long {
    kAwardsErrorBackend = 100,         // the backend or the connection to it
    kAwardsErrorNoAnswer = 101,        // the photo was sent whole, the answer did not come in time
    kAwardsErrorImageTooSmall = 200,   // both sides under the minimum
    kAwardsErrorImageTooLarge = 201,   // more bytes than allowed
    kAwardsErrorImageWrongType = 202,  // not a JPEG, or a JPEG that cannot be decoded
};

inline platform::Error awardsError(long code, std::string description) {
    return platform::Error{AwardsErrorDomain, code, std::move(description)};
}

}  // namespace skyvela
