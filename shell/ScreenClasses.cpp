#include "shell/ScreenClasses.h"

#include "map/screens/MapDemoViewController.h"
#include "map/screens/MapTypeViewController.h"
#include "shell/NotBuiltViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerScreenClasses() {
    DetailViewController::registerControllerClass(NotBuiltViewController::kClassName,
                                                  [] { return NotBuiltViewController::create(); });
    DetailViewController::registerControllerClass(MapDemoViewController::kClassName,
                                                  [] { return MapDemoViewController::create(); });
    DetailViewController::registerControllerClass(MapTypeViewController::kClassName, [] {
        long raw = skyvelaUserDefaults().integerForKey(kUserDefaultsMapType);
        return MapTypeViewController::initWithMapType(MapType::fromRaw(raw).value_or(MapType::appleStandard));
    });
}

}  // namespace skyvela
