#include "shell/Eclipse.h"

#include "platform/foundation/ContainerPaths.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseRecords.h"
#include "shell/EclipseSolar.h"

namespace skyvela {

std::shared_ptr<Eclipse> Eclipse::getEclipseWithName(const std::string& name, platform::ManagedObjectContext& context) {
    auto request = fetchRequest();
    request.setPredicate(platform::Predicate::predicateWithFormat("name = %@", {name}));
    request.setFetchLimit(1);
    auto found = context.fetch<Eclipse>(request);
    return found.empty() ? nullptr : found.front();
}

std::string Eclipse::parentAbsoluteResourceDirectory() {
    return platform::ContainerPaths::documentsDirectory() + "/eclipses";
}

std::shared_ptr<EclipseSolar> Eclipse::solarEclipse() const { return relatedObject<EclipseSolar>("solarEclipse"); }
std::shared_ptr<EclipseLunar> Eclipse::lunarEclipse() const { return relatedObject<EclipseLunar>("lunarEclipse"); }

std::int32_t Eclipse::eclipseTypeAsInt() const {
    const std::int64_t t = type();
    if (isSolarEclipse()) {
        switch (t) {
            case 0: return 3;
            case 1: return 4;
            case 2: return 2;
            case 3: return 1;
            default: return 0;
        }
    }
    switch (t) {
        case 0: return 3;
        case 1: return 2;
        case 2: return 1;
        default: return 0;
    }
}

std::string Eclipse::relativeResourceDirectory() const {
    return std::string("eclipses/") + (isSolarEclipse() ? "sun" : "moon") + "/";
}

std::string Eclipse::absoluteResourceDirectory() const {
    return platform::ContainerPaths::documentsDirectory() + "/" + relativeResourceDirectory();
}

std::string Eclipse::relativeKmzResourcePath() const {
    const std::string name = filename().value_or("");
    if (!EclipseRecords::isSafeOverlayFileName(name)) return {};
    return relativeResourceDirectory() + name + ".kml";
}

std::string Eclipse::absoluteKmzResourcePath() const {
    const std::string relative = relativeKmzResourcePath();
    if (relative.empty()) return {};
    return platform::ContainerPaths::documentsDirectory() + "/" + relative;
}

}  // namespace skyvela
