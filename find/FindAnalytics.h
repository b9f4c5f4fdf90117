#pragma once
// The screen-view event the find screens log when their view loads.
#include <string>

#include "platform/services/Analytics.h"

namespace skyvela {

inline void logFindScreenView(const std::string& name) {
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(name)}});
}

}  // namespace skyvela
