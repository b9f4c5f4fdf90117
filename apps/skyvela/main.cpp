// Skyvela: starts the application in a window of a device's shape, and/or renders a screen of it
// to a PNG file (see --help).
#include <iostream>
#include <string>
#include <vector>

#include "calculators/CalculatorScreenClasses.h"
#include "map/calculators/MapCalculatorClasses.h"
#include "map/screens/MapDemoViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/plans/PlanScreenClasses.h"
#include "shell/SkyvelaCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The map demo draws the planner's figures for its observer at the present moment.
    skyvela::MapDemoViewController::setOverlayModelFactory([](platform::LocationCoordinate2D observer) {
        auto model = skyvela::PlannerManager::create();
        model->createResources();
        if (const auto& settings = model->mapSettings()) settings->twilightsLayer()->setIsVisible(true);
        model->setCurrentPosition(observer, false);
        model->setCurrentDate(platform::Date::now());
        return std::static_pointer_cast<skyvela::MapManager>(model);
    });
    // The map tools: their demo host, and the active tool's entry in saved plans.
    skyvela::registerMapCalculatorClasses();
    skyvela::registerPlanScreenClasses();
    // The camera calculators and their tables.
    skyvela::registerCalculatorScreenClasses();
    return skyvela::runSkyvela(arguments, std::cout, std::cerr);
}
