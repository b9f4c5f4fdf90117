#include "calculators/CalculatorScreenClasses.h"

#include "calculators/dof/DofCalculateCoCViewController.h"
#include "calculators/dof/DofClassicViewController.h"
#include "calculators/dof/DofHyperfocalInputViewController.h"
#include "calculators/dof/DofInverseViewController.h"
#include "calculators/fov/FovInverseViewController.h"
#include "calculators/fov/FovViewController.h"
#include "calculators/fov/SubjectDistanceCalculatorViewController.h"
#include "calculators/inputs/CalculatorFreeVariableSelectorViewController.h"
#include "calculators/match/EquivalentFocalLengthViewController.h"
#include "calculators/tables/DofTableViewController.h"
#include "calculators/tables/DofTableVisualViewController.h"
#include "calculators/tables/HyperfocalTableViewController.h"
#include "map/calculators/CalculatorScreens.h"
#include "photo/ApertureManager.h"
#include "platform/foundation/Bundle.h"
#include "ui/DetailViewController.h"

namespace skyvela {

namespace {

template <class Screen>
void registerCalculator() {
    DetailViewController::registerControllerClass(Screen::kClassName, [] { return Screen::create(); });
}

// A model to show the popups and popovers with when they are opened by name.
std::shared_ptr<Dof> sampleDof() {
    auto dof = std::make_shared<Dof>(0.05f, ApertureManager::sharedInstance().apertureForStop(8), 5.0f, 1.0f, 1.0f,
                                     0.030046f);
    return dof;
}

}  // namespace

void registerCalculatorScreenClasses() {
    registerCalculator<DofClassicViewController>();
    registerCalculator<DofInverseViewController>();
    registerCalculator<FovViewController>();
    registerCalculator<FovInverseViewController>();
    DetailViewController::registerControllerClass("FovInverseInputValueViewController", [] {
        return FovInverseInputValueViewController::create(3, 0, [](std::int64_t) { return 39.6f; });
    });
    registerCalculator<SubjectDistanceCalculatorViewController>();
    registerCalculator<HyperfocalTableViewController>();
    registerCalculator<EquivalentFocalLengthViewController>();
    DetailViewController::registerControllerClass(DofCalculateCoCViewController::kClassName, [] {
        auto screen = DofCalculateCoCViewController::create();
        screen->setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
        return screen;
    });
    DetailViewController::registerControllerClass("DofEyeSightViewController", [] { return DofEyeSightViewController::create(0); });
    DetailViewController::registerControllerClass("DofViewingDistanceViewController",
                                                  [] { return DofViewingDistanceViewController::create(0.254f); });
    DetailViewController::registerControllerClass("DofMaxPrintSizeViewController",
                                                  [] { return DofMaxPrintSizeViewController::create(0.254f, 0.2032f); });
    registerCalculator<DofTableViewController>();
    DetailViewController::registerControllerClass(DofTableVisualViewController::kClassName,
                                                  [] { return DofTableVisualViewController::create(sampleDof()); });
    DetailViewController::registerControllerClass("DofHyperfocalInputViewController",
                                                  [] { return DofHyperfocalInputViewController::create(sampleDof(), 7, 1); });
    DetailViewController::registerControllerClass(CalculatorFreeVariableSelectorViewController::kClassName, [] {
        return CalculatorFreeVariableSelectorViewController::create(
            0, {platform::localizedString("focal_length", "Calculators"), platform::localizedString("aperture", "Calculators"),
                platform::localizedString("subject_distance", "Calculators")});
    });

    // The map tools' results buttons open these on the tools' own models.
    setFovResultsScreenMaker([](const std::shared_ptr<Fov>& fov) -> std::shared_ptr<platform::ViewController> {
        auto screen = FovViewController::initForPlannerWithFov(fov);
        screen->setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
        return screen;
    });
    setDofResultsScreenMaker([](const std::shared_ptr<Dof>& dof) -> std::shared_ptr<platform::ViewController> {
        auto popup = DofTableVisualViewController::create(dof);
        popup->setPreferredContentSize(popup->contentSize());
        return popup;
    });
}

}  // namespace skyvela
