#pragma once
// Whether a locale writes times on a 24-hour clock.
#include "platform/foundation/Locale.h"

namespace skyvela {

struct LocaleMisc {
    // True when the locale's short time of now shows neither its AM nor its PM symbol.
    static bool timeIs24HourFormat(const platform::Locale& locale);
};

}  // namespace skyvela
