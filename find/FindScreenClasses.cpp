#include "find/FindScreenClasses.h"

#include "core/astro/DateEphemeris.h"
#include "core/geo/SVObserver.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "find/ar/FindARViewController.h"
#include "find/elevation/BodyAtAzElViewController.h"
#include "find/elevation/ElevationInclinometerViewController.h"
#include "find/frame/FindMasterDetailManager.h"
#include "find/inputs/AzElInputViewController.h"
#include "find/inputs/AzimuthCompassViewController.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "find/screens/BodyAtAzViewController.h"
#include "info/screen/InfoPlace.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {

// The observer the planner stored, else the device's place, else a sample place. Its clock is
// made the working one as the planner keeps it (the planner's stored zone, else the place's own),
// so a screen opened by name shows the times the planner's find tools show.
std::shared_ptr<SVObserver> storedObserver() {
    std::shared_ptr<SVObserver> observer;
    std::optional<platform::TimeZone> zone;
    if (auto data = skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver))
        if ((observer = SVObserver::unarchive(*data))) zone = PlannerManager::storedTimeZone();
    if (!observer) {
        observer = std::make_shared<SVObserver>();
        if (const auto place = currentDevicePlace()) {
            observer->setCoordinate(place->coordinate);
            if (place->verticalAccuracy >= 0) observer->setAltitude(static_cast<float>(place->altitude));
        } else {
            observer->setCoordinate({46.0207, 7.7491});
            observer->setAltitude(1608);
        }
    }
    if (!zone) zone = TimeZoneEstimator::estimatedTimeZone(observer->coordinate());
    if (zone) Formatters::sharedInstance().setTimeZone(*zone);
    return observer;
}

// A results screen with a fixed search: a month of the body at 250 degrees from the stored place.
template <class Screen> std::shared_ptr<Screen> sampleResults(int body) {
    auto screen = Screen::create();
    screen->setTitle(platform::localizedString("ephemeris_find_results", "Ephemeris"));
    screen->setObserver(storedObserver());
    screen->setBody(body);
    screen->setAzimuth(body == 0 ? 225 : 120);
    const platform::Date start = DateEphemeris::dateWithStartDateTime(platform::Date::now());
    screen->setStartDate(start);
    screen->setEndDate(DateEphemeris::dateWithEndDateTime(start.dateByAddingTimeInterval(30 * 86400.0)));
    return screen;
}

}  // namespace

void registerFindScreenClasses() {
    DetailViewController::registerControllerClass(BodyAtAzViewController::kClassName, [] {
        const auto observer = storedObserver();  // and its clock
        auto screen = BodyAtAzViewController::create();
        // Opened by name without a planner place: the device's place, else the sample place.
        if (!skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver))
            screen->secondaryPinManager()->getObserver()->setCoordinate(observer->coordinate());
        screen->setTitle(platform::localizedString("find_menu_sun_azimuth", "Ephemeris"));
        return screen;
    });
    DetailViewController::registerControllerClass(BodyAtAzElViewController::kClassName, [] {
        const auto observer = storedObserver();  // and its clock
        auto screen = BodyAtAzElViewController::create();
        // Opened by name without a planner place: the device's place, else the sample place.
        if (!skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver))
            screen->secondaryPinManager()->getObserver()->setCoordinate(observer->coordinate());
        screen->setTitle(platform::localizedString("find_menu_sun_azimuth_elevation", "Ephemeris"));
        return screen;
    });
    DetailViewController::registerControllerClass(AzimuthCompassViewController::kClassName,
                                                  [] { return AzimuthCompassViewController::create(); });
    DetailViewController::registerControllerClass(AzElInputViewController::kClassName, [] {
        auto input = AzElInputViewController::initWithInputType(3, true);
        input->setValue(12.5f);
        input->setValueError(1);
        input->setPin2pinDistance(1500);
        return input;
    });
    DetailViewController::registerControllerClass(ElevationInclinometerViewController::kClassName, [] {
        auto inclinometer = ElevationInclinometerViewController::initWithBody(0);
        SVSector band;
        band.setStartAngle(0);
        band.setAngle(25);
        inclinometer->setVisibilitySector(band);
        inclinometer->setError(1);
        inclinometer->setPin2pinDistance(1500);
        return inclinometer;
    });
    DetailViewController::registerControllerClass(FindARViewController::kClassName, [] {
        platform::Location place;
        place.coordinate = storedObserver()->coordinate();
        auto ar = FindARViewController::initWithLocation(place, 0);
        ar->setBodyPosition({200, 10});
        ar->setTitle(platform::localizedString("augmented_reality", "Common"));
        // The bar the find screens give it when they present it: Cancel and Done.
        std::weak_ptr<FindARViewController> weak = ar;
        const auto close = [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock())
                if (auto* nav = s->navigationController()) nav->popViewController(true);
        };
        ar->navigationItem().setLeftBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, close));
        ar->navigationItem().setRightBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, close));
        return ar;
    });
    DetailViewController::registerControllerClass(BodyAtAzFindResultViewController::kClassName, [] {
        auto screen = sampleResults<BodyAtAzFindResultViewController>(0);
        screen->setPinsDistance(1000);
        return screen;
    });
    DetailViewController::registerControllerClass(BodyAtAzElFindResultViewController::kClassName, [] {
        auto screen = sampleResults<BodyAtAzElFindResultViewController>(0);
        screen->setAzimuth(250);
        screen->setAzimuthError(2);
        screen->setElevation(10);
        screen->setElevationError(2);
        return screen;
    });
    // The frame by name: a frame of its own, shown as its split view.
    DetailViewController::registerControllerClass(FindMenuViewController::kClassName, [] {
        static std::shared_ptr<FindMasterDetailManager> frame;
        frame = FindMasterDetailManager::create();
        frame->createMasterDetailController();
        return std::static_pointer_cast<platform::ViewController>(frame->splitViewController());
    });
    PlannerViewController::setFindToolsFactory([](std::weak_ptr<SVViewControllerDelegate> delegate) {
        auto frame = FindMasterDetailManager::create();
        frame->setDelegate(std::move(delegate));
        return std::static_pointer_cast<PlannerFindTools>(frame);
    });
}

}  // namespace skyvela
