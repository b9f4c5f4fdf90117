// The planner's AR tabs: the sun and moon camera view at the red pin and the planner's date, for
// the bodies whose layers are on, and the night sky (with the meteor showers when their layer
// shows); the eye height is asked for once first.
#include "ar/BodyInfoARViewController.h"
#include "ar/MeteorShowerARViewController.h"
#include "ar/NightARViewController.h"
#include "core/geo/SVObserver.h"
#include "map/layers/MapSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerMeteorShowerAdapter.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/PlannerViewController.h"

namespace skyvela {

// Runs in one or two passes. Without a configured eye height it only shows the height screen and
// returns; heightARViewControllerDidClose later calls it again, and that second pass builds the
// camera view.
void PlannerViewController::ARButtonTapped() {
    // Done ahead of the eye-height check, so the tab item is deselected on the early return as
    // well.
    if (plannerView_) plannerView_->deselectTabBarItem();
    if (!ARViewController::isHeightARConfigured()) {
        ARViewController::showConfigHeightARInViewController(
            *this, std::static_pointer_cast<HeightARViewControllerDelegate>(sharedAs<PlannerViewController>()));
        return;
    }
    platform::Location place;
    place.coordinate = plannerManager_->getObserver()->coordinate();
    place.horizontalAccuracy = 5;
    const auto& settings = plannerManager_->mapSettings();
    // Missing settings count as a hidden layer, here and for the moon.
    const bool sun = settings && settings->sunLayer()->isVisible();
    const bool moon = settings && settings->moonLayer()->isVisible();
    const platform::Date date = plannerManager_->currentDate();
    // Exactly one visible layer selects the single-body view: sun only passes 0, moon only passes
    // 1. When the two flags are equal, both bodies are shown, so hiding both layers, or having no
    // settings, gives the same view as showing both.
    std::shared_ptr<BodyInfoARViewController> ar =
        sun != moon ? BodyInfoARViewController::create(place, sun ? 0 : 1, date)
                    : BodyInfoARViewController::createWithBothBodies(place, date);
    ar->setTitle(platform::localizedString("augmented_reality", "Common"));
    // The Done handler holds the planner weakly, so the button does not keep it alive; once the
    // planner is gone, a tap does nothing.
    std::weak_ptr<PlannerViewController> weak = self();
    ar->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->dismissViewController(true);
        }));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

// Follows the same two passes as ARButtonTapped, but has to leave a note of which tab was tapped,
// because both share one close callback.
void PlannerViewController::nightARButtonTapped() {
    if (plannerView_) plannerView_->deselectTabBarItem();
    if (!ARViewController::isHeightARConfigured()) {
        // Without this flag the close callback would open the sun and moon view instead of the
        // night sky.
        nightARAfterEyeHeight_ = true;
        ARViewController::showConfigHeightARInViewController(
            *this, std::static_pointer_cast<HeightARViewControllerDelegate>(sharedAs<PlannerViewController>()));
        return;
    }
    platform::Location place;
    place.coordinate = plannerManager_->getObserver()->coordinate();
    place.horizontalAccuracy = 5;
    const platform::Date date = plannerManager_->currentDate();
    const auto& settings = plannerManager_->mapSettings();
    const bool meteors = settings && settings->meteorShowerLayer() && settings->meteorShowerLayer()->isVisible();
    std::shared_ptr<MeteorShowerManager> manager;
    // The manager stays null when the layer is hidden or when the planner's meteor source is not
    // this adapter type; either way the plain night sky opens below.
    if (meteors)
        if (auto adapter = std::dynamic_pointer_cast<MeteorShowerPlannerAdapter>(plannerManager_->meteorShowerManager()))
            manager = adapter->manager();
    std::shared_ptr<NightARViewController> ar;
    // The selection is set before the screen is created with this manager. If the planner has no
    // selected shower, or the manager does not know its id, the manager keeps whatever selection
    // it had.
    if (manager) {
        // The shower of the layer is the one whose path is drawn.
        if (const auto& shown = plannerManager_->selectedMeteorShower())
            if (auto shower = manager->meteorShowerWithId(shown->meteorId())) manager->setSelectedMeteorShower(shower);
        ar = MeteorShowerARViewController::create(place, date, manager);
    } else {
        ar = NightARViewController::create(place, date);
    }
    ar->setTitle(platform::localizedString("menu_qubos_night_ar", "Common"));
    std::weak_ptr<PlannerViewController> weak = self();
    ar->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->dismissViewController(true);
        }));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void PlannerViewController::heightARViewControllerDidClose(platform::ViewController&) {
    // Must come before the repeated tap, which tests this setting and would otherwise ask for the
    // height again.
    ARViewController::setHeightArConfigured(true);
    // The AR tab is chosen again a moment after the eye-height screen has gone.
    std::weak_ptr<PlannerViewController> weak = self();
    // The flag is copied for the delayed call and cleared at once, so it serves one close only.
    // After a night tap, night is true and the member is already false when the call runs.
    const bool night = nightARAfterEyeHeight_;
    nightARAfterEyeHeight_ = false;
    // The repeated tap reads the pin, date and layers afresh, so changes made during the wait
    // count. If the planner is destroyed first, the lock fails and nothing opens.
    platform::RunLoop::main().performAfterDelay(this, 1.0, [weak, night] {
        auto s = weak.lock();
        if (!s) return;
        if (night) s->nightARButtonTapped();
        else s->ARButtonTapped();
    });
}

}  // namespace skyvela
