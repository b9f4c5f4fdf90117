// The map screens by class name, with what they need from other parts of the application: the
// planner model for the plan map and the meteor calendar for the map-layers screen.
#include "shell/MapScreenClasses.h"

#include "core/geo/Formatters.h"
#include "core/geo/SVObserver.h"
#include "map/screens/MapLayerSettingsBodyViewController.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/PlanMapViewController.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseUtil.h"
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

// Hands the height typed on the object-height screen (in the unit shown) back in metres.
class ObjectHeightRelay : public ObjectHeightViewControllerDelegate {
public:
    ObjectHeightRelay(std::weak_ptr<ObjectHeightViewController> screen, std::function<void(float)> onHeight)
        : screen_(std::move(screen)), onHeight_(std::move(onHeight)) {}
    void didChangeObjectHeight(float height) override {
        const auto screen = screen_.lock();
        const bool feet = screen && screen->isImperial();
        if (onHeight_) onHeight_(feet ? height / ObjectHeightViewController::kFeetPerMetre : height);
    }

private:
    std::weak_ptr<ObjectHeightViewController> screen_;
    std::function<void(float)> onHeight_;
};

// Hands the eclipse picked in the list back by its name.
class EclipseChoiceRelay : public CheckmarkTableViewControllerDelegate {
public:
    explicit EclipseChoiceRelay(std::function<void(const std::string&)> onEclipse) : onEclipse_(std::move(onEclipse)) {}
    void tableViewDidSelectValue(platform::TableView&, const std::any& value) override {
        if (const auto* eclipse = std::any_cast<std::shared_ptr<Eclipse>>(&value); eclipse && *eclipse && onEclipse_)
            if (const auto name = (*eclipse)->name()) onEclipse_(*name);
    }

private:
    std::function<void(const std::string&)> onEclipse_;
};

}  // namespace

// "type - date" of an eclipse of the static store; none for a name the store does not hold.
std::optional<std::string> eclipseRowDescription(const std::string& name) {
    auto context = Database::sharedInstance().staticManagedObjectContext();
    const auto eclipse = context ? Eclipse::getEclipseWithName(name, *context) : nullptr;
    if (!eclipse) return std::nullopt;
    const auto date = EclipseUtil::getEclipseDate(*eclipse);
    return EclipseUtil::getEclipseType(*eclipse) + " - " +
           (date ? Formatters::sharedInstance().shortDateFormatter().stringFromDate(*date) : std::string());
}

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
    subScreens.objectHeight = [](float metres, std::function<void(float)> onHeight) {
        auto screen = ObjectHeightViewController::initWithObjectHeight(metres, true);
        auto relay = std::make_shared<ObjectHeightRelay>(screen, std::move(onHeight));
        screen->setDelegate(relay);
        return MapLayersSubScreens::Made{screen, relay};
    };
    subScreens.eclipseList = [](std::function<void(const std::string&)> onEclipse) {
        auto list = EclipseSelectorViewController::initWithMoc(Database::sharedInstance().staticManagedObjectContext());
        auto relay = std::make_shared<EclipseChoiceRelay>(std::move(onEclipse));
        list->setDelegate(relay);
        return MapLayersSubScreens::Made{list, relay};
    };
    subScreens.eclipseDescription = [](const std::string& name) { return eclipseRowDescription(name).value_or(std::string()); };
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
