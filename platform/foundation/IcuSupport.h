#pragma once
// Small conversions between our value types and ICU's, shared by the date, zone, locale and
// number classes of this folder. Internal to platform/foundation: other layers use the classes.
#include <string>
#include <string_view>

#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include "platform/foundation/Date.h"

namespace platform::icu_support {

inline icu::UnicodeString toUnicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

inline std::string toUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// ICU counts milliseconds since 1970; Date counts seconds since 2001.
inline UDate toUDate(Date d) { return d.timeIntervalSince1970() * 1000.0; }
inline Date fromUDate(UDate ms) { return Date::fromTimeIntervalSince1970(ms / 1000.0); }

}  // namespace platform::icu_support
