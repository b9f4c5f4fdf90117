#include "photo/PhotoSettings.h"

#include <stdexcept>

namespace skyvela {

namespace {
std::shared_ptr<platform::UserDefaults>& installedDefaults() {
    static std::shared_ptr<platform::UserDefaults> defaults;
    return defaults;
}
}  // namespace

platform::UserDefaults& photoUserDefaults() {
    auto& defaults = installedDefaults();
    if (!defaults) throw std::logic_error("No settings store installed for the photo models");
    return *defaults;
}

void setPhotoUserDefaults(std::shared_ptr<platform::UserDefaults> defaults) {
    installedDefaults() = std::move(defaults);
}

}  // namespace skyvela
