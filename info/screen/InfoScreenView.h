#pragma once
// The "screen_view" analytics event of the information screens, with the screen's name. The
// analytics service keeps it on the device and drops it unless the user allowed collection.
#include <string>

#include "platform/services/Analytics.h"

namespace skyvela {

inline void logInfoScreenView(const std::string& screenName) {
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(screenName)}});
}

}  // namespace skyvela
