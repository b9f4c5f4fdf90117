#include "map/screens/SheetMapViewController.h"

#include <cmath>
#include <limits>

#include "core/geo/LocationUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

SheetMapViewController::~SheetMapViewController() { platform::RunLoop::main().cancelPerforms(this); }

void SheetMapViewController::loadView() {
    MapWithPlanViewController::loadView();
    addMapView();
}

platform::CoordinateRegion SheetMapViewController::getMapBounds() {
    if (auto* sheet = dynamic_cast<SheetViewController*>(parentViewController())) {
        const SheetMapRegion r = sheet->mapRegion();
        if (platform::locationCoordinate2DIsValid(r.center) && r.latitudeDelta > 0 && r.longitudeDelta > 0)
            return {r.center, {r.latitudeDelta, r.longitudeDelta}};
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {{nan, nan}, {0, 0}};
}

std::string SheetMapViewController::pinSubtitle() {
    return pinView_ ? LocationUtils::latLonStringWithCoordinate(pinView_->getLocation()) : std::string();
}

void SheetMapViewController::updatePinTitle(bool editing) {
    if (!pinView_) return;
    if (editing) pinView_->setTitle(platform::localizedString("plan_pin_edit_title", "Common"));
    else updateLatLonAltLabel();
}

void SheetMapViewController::didTapOnMap() {
    MapWithPlanViewController::didTapOnMap();
    if (auto* sheet = parentViewController(); sheet && sheet->isViewLoaded())
        ViewSkyvela::findAndResignFirstResponder(*sheet->view());
}

void SheetMapViewController::viewDidLayoutSubviews() {
    MapWithPlanViewController::viewDidLayoutSubviews();
    refreshMap();
    std::weak_ptr<SheetMapViewController> weak = sharedAs<SheetMapViewController>();
    for (double delay : {kFirstRefreshDelay, kSecondRefreshDelay})
        platform::RunLoop::main().performAfterDelay(this, delay, [weak] {
            if (auto s = weak.lock()) s->refreshMap();
        });
}

void SheetMapViewController::viewWillDisappear(bool animated) {
    MapWithPlanViewController::viewWillDisappear(animated);
    saveMapState();
}

}  // namespace skyvela
