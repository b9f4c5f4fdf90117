#pragma once
// Texts of the event models (internal to the core): localized strings of the tables "Ephemeris"
// and "Common", checked formatting of resource formats, and this thread's time formatters.
#include <initializer_list>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormatter.h"

namespace skyvela::texts {

inline constexpr const char* kEphemerisTable = "Ephemeris";
inline constexpr const char* kCommonTable = "Common";

std::string localized(const char* table, const std::string& key);
inline std::string ephemeris(const std::string& key) { return localized(kEphemerisTable, key); }

// The format applied to the arguments; a format that does not fit them (a broken translation)
// gives the format text itself rather than garbage.
std::string format(const std::string& format, std::initializer_list<platform::FormatArgument> args);

// This thread's time formatter in the user's current locale and the working zone: short time
// style, or medium (with seconds). Made again when the locale or the zone has changed. Never
// restyled: each style has its own formatter.
const platform::DateFormatter& timeFormatter(bool withSeconds);

}  // namespace skyvela::texts
