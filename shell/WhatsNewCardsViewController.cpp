#include "shell/WhatsNewCardsViewController.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "shell/ApplicationSkyvela.h"

namespace skyvela {

bool WhatsNewCardsViewController::isFreshInstall() {
    return !skyvelaUserDefaults().objectForKey(kUserDefaultsAppVersion).has_value();
}

bool WhatsNewCardsViewController::showWhatsNewCards() { return showWhatsNewCards(ApplicationSkyvela::appVersion()); }

bool WhatsNewCardsViewController::showWhatsNewCards(const std::string& currentVersion) {
    auto& defaults = skyvelaUserDefaults();
    if (defaults.stringForKey(kUserDefaultsAppVersion) == currentVersion) return false;
    defaults.setObject(platform::PlistValue(currentVersion), kUserDefaultsAppVersion);
    defaults.synchronize();
    return true;
}

}  // namespace skyvela
