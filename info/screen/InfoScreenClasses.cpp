#include "info/screen/InfoScreenClasses.h"

#include "info/LocationInfoQuboData.h"
#include "info/screen/InfoPlace.h"
#include "info/screen/LocationInfoQuboViewController.h"
#include "info/screen/MoonCalendarViewController.h"
#include "info/screen/MoonDistancesViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "info/screen/SunCalendarViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "info/screen/SunSeasonsViewController.h"
#include "ui/ScreenRegistration.h"

namespace skyvela {

void registerInfoScreenClasses() {
    registerScreen<LocationInfoQuboViewController>();
    registerScreen<SunInfoViewController>();
    registerScreen<MoonInfoViewController>();
    // The information screens' tabs on their own, at the place and by the clock the screens show
    // from the menu.
    DetailViewController::registerControllerClass(SunCalendarViewController::kClassName, [] {
        auto data = LocationInfoQuboData::create();
        data->setLocation(applyInfoPlace().location);
        return SunCalendarViewController::create(data);
    });
    DetailViewController::registerControllerClass(SunSeasonsViewController::kClassName, [] {
        applyInfoPlace();
        return SunSeasonsViewController::create();
    });
    DetailViewController::registerControllerClass(MoonCalendarViewController::kClassName,
                                                  [] { return MoonCalendarViewController::create(applyInfoPlace().location); });
    DetailViewController::registerControllerClass(MoonDistancesViewController::kClassName,
                                                  [] { return MoonDistancesViewController::create(applyInfoPlace().location); });
}

}  // namespace skyvela
