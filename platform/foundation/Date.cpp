#include "platform/foundation/Date.h"

#include <chrono>

namespace platform {

Date Date::now() {
    using namespace std::chrono;
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromTimeIntervalSince1970(unix);
}

}  // namespace platform
