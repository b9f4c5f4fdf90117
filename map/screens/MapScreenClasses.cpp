/*
 * Gives DetailViewController a maker for each map screen, so that it can open one knowing only its
 * class name. The makers run when a screen is wanted, not at registration, so each works from the
 * settings of that moment or from new ones.
 */
#include "map/screens/MapScreenClasses.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "map/layers/MapTypeKey.h"
#include "map/screens/MapDemoViewController.h"
#include "map/screens/MapLayerSettingsBodyViewController.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/MapTypeViewController.h"
#include "map/screens/PlanMapViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerMapScreenClasses() {
    DetailViewController::registerControllerClass(MapDemoViewController::kClassName,
                                                  [] { return MapDemoViewController::create(); });
    DetailViewController::registerControllerClass(MapTypeViewController::kClassName, [] {
        long raw = skyvelaUserDefaults().integerForKey(kUserDefaultsMapType);
        // A stored number that is no known map type falls back to the standard map.
        return MapTypeViewController::initWithMapType(MapType::fromRaw(raw).value_or(MapType::appleStandard));
    });
    DetailViewController::registerControllerClass(PlanMapViewController::kClassName,
                                                  [] { return PlanMapViewController::create(); });
    DetailViewController::registerControllerClass(MapLayersViewController::kClassName, [] {
        // Opened by name there is no planner to copy from: the screen starts from new settings,
        // and no delegate is set here to receive them.
        auto copy = std::make_shared<MapSettings>()->makeCopy();
        return MapLayersViewController::initWithMapSettings(copy);
    });
    DetailViewController::registerControllerClass(MapLayerSettingsBodyViewController::kClassName, [] {
        MapSettings settings;
        return MapLayerSettingsBodyViewController::initWithLayer(settings.makeCopy()->sunLayer(), true);
    });
}

}  // namespace skyvela
