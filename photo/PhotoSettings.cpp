#include "photo/PhotoSettings.h"

#include "core/geo/SkyvelaUserDefaults.h"

namespace skyvela {

namespace {
std::shared_ptr<platform::UserDefaults>& installedDefaults() {
    static std::shared_ptr<platform::UserDefaults> defaults;
    return defaults;
}
}  // namespace

platform::UserDefaults& photoUserDefaults() {
    auto& defaults = installedDefaults();
    return defaults ? *defaults : skyvelaUserDefaults();
}

void setPhotoUserDefaults(std::shared_ptr<platform::UserDefaults> defaults) {
    installedDefaults() = std::move(defaults);
}

}  // namespace skyvela
