#include "ar/ARScreenClasses.h"

#include "ar/ARFocalLengthSelectorViewController.h"
#include "ar/BodyInfoARViewController.h"
#include "ar/DofARViewController.h"
#include "ar/FovARViewController.h"
#include "ar/HeightARViewController.h"
#include "ar/InfoCameraViewsAR.h"
#include "ar/MeteorShowerARViewController.h"
#include "ar/NightARViewController.h"
#include "ar/SpotStarsARViewController.h"
#include "info/LocationInfoQuboData.h"
#include "info/screen/InfoPlace.h"
#include "meteors/MeteorShowerCache.h"
#include "photo/ApertureManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/LocationSource.h"
#include "platform/sensors/CameraDevices.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {
std::optional<platform::Date>& launchDate() {
    static std::optional<platform::Date> d;
    return d;
}
}  // namespace

void setARLaunchDate(std::optional<platform::Date> date) { launchDate() = date; }

std::shared_ptr<SpotStarsModel> sampleSpotStarsModel() {
    auto model = std::make_shared<SpotStarsModel>();
    model->setFocalLength(0.024f);
    model->setAperture(ApertureManager::sharedInstance().apertureForStop(2.8f));
    model->setSensorSize(SensorSize(36, 24));
    model->setMegaPixels(24);
    model->setCropFactor(1);
    return model;
}
std::optional<platform::Date> arLaunchDate() { return launchDate(); }

// The information screens' place (the device's when they follow it or know no other) with its
// clock made the working one, as their container makes it from the menu.
static std::optional<platform::Location> storedPlace() { return applyInfoPlace().location; }

// The night views opened by name need a place to show a sky: 46° N, 8° E without a stored one.
static std::optional<platform::Location> storedPlaceOrAlps() {
    if (auto place = storedPlace()) return place;
    platform::Location l;
    l.coordinate = {46, 8};
    l.horizontalAccuracy = 10;
    return l;
}

void registerARScreenClasses() {
    registerInfoCameraViews();
    // Both bodies at the information screens' stored place.
    DetailViewController::registerControllerClass(BodyInfoARViewController::kClassName, [] {
        auto ar = BodyInfoARViewController::createWithBothBodies(storedPlace(), arLaunchDate());
        ar->setTitle(platform::localizedString("augmented_reality", "Common"));
        return ar;
    });
    DetailViewController::registerControllerClass(ARFocalLengthSelectorViewController::kClassName, [] {
        std::vector<std::string> types;
        for (const auto& lens : platform::CameraDevices::availableLenses()) types.push_back(lens.deviceType);
        return ARFocalLengthSelectorViewController::create(types, "builtInWideAngleCamera");
    });
    DetailViewController::registerControllerClass(NightARViewController::kClassName, [] {
        auto ar = NightARViewController::create(storedPlaceOrAlps(), arLaunchDate());
        ar->setTitle(platform::localizedString("menu_qubos_night_ar", "Common"));
        return ar;
    });
    // The finder alone (its frame opens it with the calculator's model).
    DetailViewController::registerControllerClass(SpotStarsARViewController::kClassName, [] {
        auto ar = SpotStarsARViewController::create(storedPlaceOrAlps(), arLaunchDate(), sampleSpotStarsModel());
        ar->setTitle(platform::localizedString("menu_qubos_night_ar", "Common"));
        return ar;
    });
    // The meteor showers of the night at the stored place, the Perseids
    // selected when they are active, else the first active shower.
    DetailViewController::registerControllerClass(MeteorShowerARViewController::kClassName, [] {
        const std::optional<platform::Location> place = storedPlaceOrAlps();
        const platform::Date date = arLaunchDate().value_or(platform::Date::now());
        auto data = std::make_shared<LocationInfoQuboData>();
        data->setLocation(place);
        data->setCurrentDate(date);
        auto manager = MeteorShowerManager::create(data, MeteorShowerCache::create(place, std::string("ar")));
        manager->calculateDayData();
        manager->calculateMeteorShowerDayData();
        manager->calculateRealTimeData();
        const auto active = manager->activeShowers();
        MeteorShowerPtr selected = active.empty() ? nullptr : active.front();
        for (const auto& shower : active)
            if (shower->imoCode == "PER") selected = shower;
        manager->setSelectedMeteorShower(selected);
        auto ar = MeteorShowerARViewController::create(place, arLaunchDate(), manager);
        ar->setTitle(platform::localizedString("menu_qubos_night_ar", "Common"));
        return ar;
    });
    // Opened by name (the calculators open them with their own values): a 50 mm lens at f/8
    // focused at 5 m on a full-frame sensor (circle of confusion 0.03 mm).
    const auto sampleDof = [] { return Dof(0.05f, Aperture(8, 8), 5, 1, 1, 0.03f); };
    DetailViewController::registerControllerClass(DofARViewController::kClassName,
                                                  [sampleDof] { return DofARViewController::create(sampleDof(), 0); });
    DetailViewController::registerControllerClass("DofARViewController.hyperfocal", [sampleDof] {
        Dof dof = sampleDof();
        dof.setSubjectDistance(dof.hyperfocal());
        dof.setDofNearLimit(dof.hyperfocalNearLimit());
        dof.setDofFarLimit(-1);
        return DofARViewController::create(dof, 1);
    });
    DetailViewController::registerControllerClass("DofARViewController.distance",
                                                  [] { return DofARViewController::createWithDistance(8); });
    DetailViewController::registerControllerClass(FovARViewController::kClassName,
                                                  [] { return FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 5)); });
    DetailViewController::registerControllerClass(HeightARViewController::kClassName,
                                                  [] { return HeightARViewController::create(); });
}

}  // namespace skyvela
