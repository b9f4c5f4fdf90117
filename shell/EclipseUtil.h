#pragma once
// The date and the type text of an eclipse of either kind, from its solar or lunar record.
#include <optional>
#include <string>

#include "platform/foundation/Date.h"

namespace skyvela {

class Eclipse;

class EclipseUtil {
public:
    // `eclipseDate` of the eclipse's solar or lunar record (by `isSolarEclipse`); none when the
    // record is missing.
    static std::optional<platform::Date> getEclipseDate(const Eclipse& eclipse);
    // `eclipseLongTypeString` of the same record; empty when the record is missing.
    static std::string getEclipseType(const Eclipse& eclipse);
};

// The map-layers screen's eclipse row text: "type - date" of the eclipse of the static store with
// that name; none when the store holds no such eclipse.
std::optional<std::string> eclipseRowDescription(const std::string& name);

}  // namespace skyvela
