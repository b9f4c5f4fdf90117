#include "calculators/night/SpotStarsLocationARViewController.h"

#include "ar/SpotStarsARViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace skyvela {

std::shared_ptr<BodyInfoARViewController> SpotStarsLocationARViewController::createARViewController() {
    return SpotStarsARViewController::create(quboData_->location(), std::nullopt, spotStarsModel_);
}

void SpotStarsLocationARViewController::viewDidLoad() {
    NightViewController::viewDidLoad();
    std::weak_ptr<SpotStarsLocationARViewController> weak = sharedAs<SpotStarsLocationARViewController>();
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doDone();
        }));
    setTitle(platform::localizedString("augmented_reality", "Common"));
}

void SpotStarsLocationARViewController::doDone() {
    // The settings sheet's Done closes the sheet; the bar's Done closes the finder.
    if (presentedViewController()) {
        NightViewController::doDone();
        return;
    }
    auto keep = sharedAs<SpotStarsLocationARViewController>();
    if (auto d = spotStarsDelegate_.lock()) d->viewControllerDidCloseWithDone(*this, true);
    platform::ViewController* presented = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    presented->dismissViewController(true);
}

}  // namespace skyvela
