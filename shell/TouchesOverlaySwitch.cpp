#include "shell/TouchesOverlaySwitch.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "shell/TouchesOverlay.h"

namespace skyvela {

void TouchesOverlaySwitch::start() {
    if (skyvelaUserDefaults().boolForKey(kUserDefaultsShowTouches)) TouchesOverlay::start();
}

void TouchesOverlaySwitch::stop() { TouchesOverlay::stop(); }

}  // namespace skyvela
