#include "planner/calculators/PlannerCalculatorManager.h"

#include <map>

#include "map/MapView.h"
#include "planner/calculators/MapCalculatorFactories.h"
#include "shell/Planning.h"

namespace skyvela {

namespace {
std::map<long, PlannerCalculatorManager::Factory>& registeredFactories() {
    static std::map<long, PlannerCalculatorManager::Factory> factories;
    return factories;
}
}  // namespace

std::shared_ptr<PlannerCalculatorManager> PlannerCalculatorManager::initWithPlannerView(
    std::weak_ptr<PlannerCalculatorHost> plannerView, std::shared_ptr<MapView> mapView,
    std::shared_ptr<PlannerManagerSwiftStub> plannerManager,
    std::shared_ptr<const SVManagedObjectContexts> managedObjectContexts) {
    std::shared_ptr<PlannerCalculatorManager> manager(new PlannerCalculatorManager());
    manager->plannerView_ = std::move(plannerView);
    manager->mapView_ = std::move(mapView);
    manager->plannerManager_ = std::move(plannerManager);
    manager->contexts_ = std::move(managedObjectContexts);
    return manager;
}

void PlannerCalculatorManager::registerCalculatorFactory(MapCalculatorType type, Factory factory) {
    if (factory)
        registeredFactories()[static_cast<long>(type)] = std::move(factory);
    else
        registeredFactories().erase(static_cast<long>(type));
}

void PlannerCalculatorManager::removeCurrent() {
    if (auto view = plannerView()) view->removeCurrentCalculator();
    currentCalculator_.reset();
    if (mapView_) mapView_->setCanTiltMap(false);
}

void PlannerCalculatorManager::updateCurrentCalculatorWithCalculatorType(long type,
                                                                         const std::optional<platform::Json>& settings) {
    if (currentCalculator_ && static_cast<long>(currentCalculator_->type()) != type) removeCurrent();
    currentCalculator_ = makeCalculator(type, settings);
    installTool();
}

void PlannerCalculatorManager::installTool() {
    if (currentCalculator_) currentCalculator_->setDelegate(delegate_);
    if (auto view = plannerView()) view->addCalculatorViews(currentCalculator_);
    if (currentCalculator_ && mapView_) mapView_->setCanTiltMap(currentCalculator_->canTiltMap());
}

std::shared_ptr<MapCalculator> PlannerCalculatorManager::makeCalculator(long type,
                                                                        const std::optional<platform::Json>& settings) {
    if (currentCalculator_ && static_cast<long>(currentCalculator_->type()) == type) {
        currentCalculator_->reload(settings);
        return currentCalculator_;
    }
    if (type < 1 || type > 4) return nullptr;
    std::shared_ptr<MapCalculator> tool;
    if (const auto it = registeredFactories().find(type); it != registeredFactories().end())
        tool = it->second(*this, settings);
    else
        tool = makeBuiltInCalculator(static_cast<MapCalculatorType>(type), *this, settings);
    if (tool && type == static_cast<long>(MapCalculatorType::Drone)) {
        const auto view = plannerView();
        if (view && tool->mapCalculatorView()) tool->mapCalculatorView()->setIsMapExpanded(view->isMapExpanded());
    }
    return tool;
}

void PlannerCalculatorManager::mapDidMove(MapView* mapView) {
    if (currentCalculator_) currentCalculator_->mapDidMove(mapView);
}
void PlannerCalculatorManager::didMoveRedPin(MapPinView& pin) {
    if (currentCalculator_) currentCalculator_->didMoveRedPin(pin);
}
void PlannerCalculatorManager::didMoveBlackPin(MapPinView& pin) {
    if (currentCalculator_) currentCalculator_->didMoveBlackPin(pin);
}
void PlannerCalculatorManager::didRemoveBlackPin() {
    if (currentCalculator_) currentCalculator_->didRemoveBlackPin();
}
void PlannerCalculatorManager::saveDefaults() {
    if (currentCalculator_) currentCalculator_->saveDefaults();
}

std::optional<platform::Json> PlannerCalculatorManager::toJson() {
    if (!currentCalculator_) return std::nullopt;
    const auto type = currentCalculator_->type();
    if (type == MapCalculatorType::SunMoonSize || type == MapCalculatorType::None) return std::nullopt;
    auto entry = platform::Json::object();
    entry.set("type", static_cast<long>(type));
    entry.set("settings", currentCalculator_->toJson());
    auto json = platform::Json::object();
    json.set("calculator", entry);
    return json;
}

void PlannerCalculatorManager::loadFromJson(const std::optional<platform::Json>& calculator) {
    removeCurrent();
    if (!calculator || !calculator->isObject()) return;
    const auto type = calculator->integerForKey("type");
    if (!type || *type < 0 || *type > 4) return;
    std::optional<platform::Json> settings;
    if (auto s = calculator->get("settings"); s && s->isObject()) settings = std::move(s);
    updateCurrentCalculatorWithCalculatorType(static_cast<long>(*type), settings);
}

void PlannerCalculatorManager::registerAsPlanCalculatorProvider(
    std::function<std::shared_ptr<const SVManagedObjectContexts>()> contexts) {
    Planning::setCalculatorJsonProvider([contexts](long toolType) -> std::optional<platform::Json> {
        auto manager = initWithPlannerView({}, nullptr, nullptr, contexts ? contexts() : nullptr);
        manager->updateCurrentCalculatorWithCalculatorType(toolType, std::nullopt);
        const auto json = manager->toJson();
        if (!json) return std::nullopt;
        return json->get("calculator");
    });
}

}  // namespace skyvela
