// The map screens by class name, with what they need from other parts of the application: the
// planner model for the plan map and the meteor calendar for the map-layers screen.
#include "shell/MapScreenClasses.h"

#include "core/geo/SVObserver.h"
#include "map/screens/MapLayerSettingsBodyViewController.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/PlanMapViewController.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "planner/model/PlannerManager.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {

// Hands the calendar's choice to the map-layers screen.
class MeteorChoiceRelay : public MeteorShowerCalendarViewControllerDelegate {
public:
    explicit MeteorChoiceRelay(std::function<void(long, const std::string&, std::int32_t)> onShower)
        : onShower_(std::move(onShower)) {}
    void viewControllerDidSelectMeteorShower(MeteorShowerCalendarViewController&, const MeteorShowerPtr& shower,
                                             std::int64_t year) override {
        if (shower && onShower_) onShower_(static_cast<long>(shower->meteorId), shower->name, static_cast<std::int32_t>(year));
    }

private:
    std::function<void(long, const std::string&, std::int32_t)> onShower_;
};

}  // namespace

void registerMapScreenClasses() {
    PlanMapViewController::setModelFactory(
        [](platform::LocationCoordinate2D fallback, std::weak_ptr<PlannerManagerDelegate> delegate) {
            auto model = PlannerManager::create();
            model->createResources();
            model->setDelegate(std::move(delegate));
            const SVObserver stored;
            const auto c = stored.coordinate();
            const bool hasStored = !(c.latitude == 0 && c.longitude == 0);
            model->setCurrentPosition(hasStored ? c : fallback, false);
            model->setCurrentDate(platform::Date::now());
            return std::static_pointer_cast<MapManager>(model);
        });
    MapLayersSubScreens subScreens;
    subScreens.meteorCalendar = [](std::function<void(long, const std::string&, std::int32_t)> onShower) {
        auto calendar = MeteorShowerCalendarViewController::create();
        auto relay = std::make_shared<MeteorChoiceRelay>(std::move(onShower));
        calendar->setCalendarDelegate(relay);
        return MapLayersSubScreens::Made{calendar, relay};
    };
    MapLayersViewController::setSubScreens(std::move(subScreens));

    DetailViewController::registerControllerClass(PlanMapViewController::kClassName,
                                                  [] { return PlanMapViewController::create(); });
    DetailViewController::registerControllerClass(MapLayersViewController::kClassName, [] {
        auto copy = std::make_shared<MapSettings>()->makeCopy();
        return MapLayersViewController::initWithMapSettings(copy);
    });
    DetailViewController::registerControllerClass(MapLayerSettingsBodyViewController::kClassName, [] {
        MapSettings settings;
        return MapLayerSettingsBodyViewController::initWithLayer(settings.makeCopy()->sunLayer(), true);
    });
}

}  // namespace skyvela
