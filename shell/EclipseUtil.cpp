#include "shell/EclipseUtil.h"

#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseSolar.h"

namespace skyvela {

std::optional<platform::Date> EclipseUtil::getEclipseDate(const Eclipse& eclipse) {
    if (eclipse.isSolarEclipse()) {
        if (auto solar = eclipse.solarEclipse()) return solar->eclipseDate();
    } else if (auto lunar = eclipse.lunarEclipse()) {
        return lunar->eclipseDate();
    }
    return std::nullopt;
}

std::string EclipseUtil::getEclipseType(const Eclipse& eclipse) {
    if (eclipse.isSolarEclipse()) {
        if (auto solar = eclipse.solarEclipse()) return solar->eclipseLongTypeString();
    } else if (auto lunar = eclipse.lunarEclipse()) {
        return lunar->eclipseLongTypeString();
    }
    return {};
}

}  // namespace skyvela
