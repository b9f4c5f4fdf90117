#include "info/screen/InfoScreenClasses.h"

#include "info/LocationInfoQuboData.h"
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
    // The information screens' tabs on their own, at the stored place.
    registerScreen<SunCalendarViewController>();
    registerScreen<SunSeasonsViewController>();
    DetailViewController::registerControllerClass(MoonCalendarViewController::kClassName,
                                                  [] { return MoonCalendarViewController::create(LocationInfoQuboData::create()->location()); });
    DetailViewController::registerControllerClass(MoonDistancesViewController::kClassName,
                                                  [] { return MoonDistancesViewController::create(LocationInfoQuboData::create()->location()); });
}

}  // namespace skyvela
