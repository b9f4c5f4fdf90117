#include "shell/EclipseUtil.h"

#include "core/geo/Formatters.h"
#include "shell/Database.h"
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

std::optional<std::string> eclipseRowDescription(const std::string& name) {
    auto context = Database::sharedInstance().staticManagedObjectContext();
    const auto eclipse = context ? Eclipse::getEclipseWithName(name, *context) : nullptr;
    if (!eclipse) return std::nullopt;
    const auto date = EclipseUtil::getEclipseDate(*eclipse);
    return EclipseUtil::getEclipseType(*eclipse) + " - " +
           (date ? Formatters::sharedInstance().shortDateFormatter().stringFromDate(*date) : std::string());
}

}  // namespace skyvela
