#include "apps/skyvela/SkyvelaScreens.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ar/ARScreenClasses.h"
#include "ar/ARViewController.h"
#include "awards/AwardsScreenClasses.h"
#include "calculators/CalculatorScreenClasses.h"
#include "find/FindScreenClasses.h"
#include "info/screen/InfoScreenClasses.h"
#include "planner/calculators/MapCalculatorClasses.h"
#include "map/screens/MapDemoViewController.h"
#include "map/screens/MapLayersViewController.h"
#include "map/screens/MapScreenClasses.h"
#include "meteors/screen/MeteorScreenClasses.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "photo/inputs/PhotoInputClasses.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/heights/ObjectHeightViewController.h"
#include "planner/screen/PlannerScreenClasses.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/plans/PlanScreenClasses.h"
#include "poi/PoiScreenClasses.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseUtil.h"
#include "shell/ScreenClasses.h"
#include "ui/UiScreenClasses.h"

namespace skyvela {

namespace {

// Hands the meteor calendar's choice to the map-layers screen.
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

void registerSkyvelaScreens() {
    // Lowest layer first: a feature may replace a screen of a layer below it.
    registerUiScreenClasses();
    registerPhotoInputClasses();
    registerMapScreenClasses();
    registerInfoScreenClasses();
    registerMeteorScreenClasses();
    registerScreenClasses();
    registerPlannerScreenClasses();
    registerMapCalculatorClasses();
    registerPlanScreenClasses();
    registerARScreenClasses();
    registerCalculatorScreenClasses();
    registerFindScreenClasses();
    registerPoiScreenClasses();
    registerAwardsScreenClasses();
    // The planner offers its AR tab where the device has a compass and motion sensors.
    PlannerView::augmentedRealityAvailable() = [] { return ARViewController::isAvailableOnDevice(); };

    // The map demo draws the planner's figures for its observer at the present moment.
    MapDemoViewController::setOverlayModelFactory([](platform::LocationCoordinate2D observer) {
        auto model = PlannerManager::create();
        model->createResources();
        if (const auto& settings = model->mapSettings()) settings->twilightsLayer()->setIsVisible(true);
        model->setCurrentPosition(observer, false);
        model->setCurrentDate(platform::Date::now());
        return std::static_pointer_cast<MapManager>(model);
    });
    // The map-layers screen picks a meteor shower from the meteor calendar.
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
}

}  // namespace skyvela
