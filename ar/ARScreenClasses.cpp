#include "ar/ARScreenClasses.h"

#include "ar/ARFocalLengthSelectorViewController.h"
#include "ar/BodyInfoARViewController.h"
#include "ar/HeightARViewController.h"
#include "info/LocationInfoQuboData.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/LocationSource.h"
#include "platform/sensors/VirtualSkyCamera.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {
std::optional<platform::Date>& launchDate() {
    static std::optional<platform::Date> d;
    return d;
}
}  // namespace

void setARLaunchDate(std::optional<platform::Date> date) { launchDate() = date; }
std::optional<platform::Date> arLaunchDate() { return launchDate(); }

void registerARScreenClasses() {
    // Both bodies at the information screens' stored place.
    DetailViewController::registerControllerClass(BodyInfoARViewController::kClassName, [] {
        std::optional<platform::Location> place = LocationInfoQuboData::create()->location();
        // Without a stored place, the device's fixed place (location.json) when there is one.
        if (!place)
            if (auto fixed = std::dynamic_pointer_cast<platform::FixedLocationSource>(platform::LocationSource::current()))
                place = fixed->fix();
        auto ar = BodyInfoARViewController::createWithBothBodies(place, arLaunchDate());
        ar->setTitle(platform::localizedString("augmented_reality", "Common"));
        return ar;
    });
    DetailViewController::registerControllerClass(ARFocalLengthSelectorViewController::kClassName, [] {
        std::vector<std::string> types;
        for (const auto& lens : platform::VirtualSkyCamera::availableLenses()) types.push_back(lens.deviceType);
        return ARFocalLengthSelectorViewController::create(types, "builtInWideAngleCamera");
    });
    DetailViewController::registerControllerClass(HeightARViewController::kClassName,
                                                  [] { return HeightARViewController::create(); });
}

}  // namespace skyvela
