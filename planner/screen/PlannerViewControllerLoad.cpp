// The planner screen's load and save items: the menus they open and the load menu's answers (a
// place found by name, typed coordinates, a photo's place and time, or a saved plan).
#include <cmath>

#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/PlannerViewController.h"
#include "planner/screen/plans/PlannerLoadViewController.h"
#include "planner/screen/plans/PlannerSaveViewController.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "shell/Planning.h"
#include "ui/SVTabBar.h"

namespace skyvela {

namespace {

// A region centred on a place whose north-south and east-west extents are both `metres`.
platform::CoordinateRegion regionWithDistance(platform::LocationCoordinate2D centre, double metres) {
    constexpr double kMetresPerDegree = 111320.0;
    const double latitudeDelta = metres / kMetresPerDegree;
    const double cosine = std::max(std::cos(centre.latitude * M_PI / 180.0), 1e-6);
    platform::CoordinateRegion region;
    region.center = centre;
    region.span = {latitudeDelta, std::min(360.0, latitudeDelta / cosine)};
    return region;
}

}  // namespace

void PlannerViewController::showLoadMenu(const std::shared_ptr<SVTabBarItem>& item) {
    auto menu = PlannerLoadViewController::create();
    menu->setDelegate(std::static_pointer_cast<PlannerLoadViewControllerDelegate>(self()));
    menu->setManagedObjectContexts(managedObjectContexts());
    std::optional<platform::Rect> anchor;
    if (plannerView_ && item) anchor = plannerView_->tabBar()->popoverRectForMenuItem(*item, *view());
    presentModally(menu, anchor, platform::PopoverArrowDirection::Down);
}

void PlannerViewController::showSaveMenu(const std::shared_ptr<SVTabBarItem>& item) {
    auto menu = PlannerSaveViewController::create();
    menu->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    menu->setManagedObjectContexts(managedObjectContexts());
    std::optional<platform::Rect> anchor;
    if (plannerView_ && item) anchor = plannerView_->tabBar()->popoverRectForMenuItem(*item, *view());
    presentModally(menu, anchor, platform::PopoverArrowDirection::Down);
    if (anchor && presentedViewController())
        menu->setSavePopoverController(presentedViewController()->popoverPresentationController());
}

void PlannerViewController::plannerLoadViewControllerDidCancel(PlannerLoadViewController&) {
    if (plannerView_) plannerView_->deselectTabBarItem();
}

void PlannerViewController::plannerLoadViewControllerDidSelectMapItem(PlannerLoadViewController&,
                                                                     const platform::MapItem& item) {
    // The load menu closes first; the place is taken once it has gone.
    platform::ViewController* host = presentedViewController() ? static_cast<platform::ViewController*>(this)
                                                                : navigationController();
    if (host && host->presentedViewController()) {
        std::weak_ptr<PlannerViewController> weak = self();
        host->dismissViewController(true, [weak, item] {
            if (auto s = weak.lock()) s->applySearchedPlace(item);
        });
        return;
    }
    applySearchedPlace(item);
}

void PlannerViewController::applySearchedPlace(const platform::MapItem& item) {
    if (mapView_) {
        if (item.region && item.region->radius > 0)
            mapView_->setRegion(regionWithDistance(item.coordinate, item.region->radius), true);
        else
            mapView_->setCenterCoordinate(item.coordinate);
    }
    setCurrentPosition(item.coordinate, true);
    if (plannerView_) plannerView_->deselectTabBarItem();
}

void PlannerViewController::plannerLoadViewControllerDidSelectCoordinate(PlannerLoadViewController&,
                                                                        platform::LocationCoordinate2D coordinate) {
    cancelLookups(false);
    if (mapView_) mapView_->setCenterCoordinate(coordinate);
    setCurrentPosition(coordinate, true);
    auto& defaults = skyvelaUserDefaults();
    defaults.setDouble(coordinate.latitude, "planner_mapLat");
    defaults.setDouble(coordinate.longitude, "planner_mapLng");
    defaults.synchronize();
    if (plannerView_) plannerView_->deselectTabBarItem();
}

void PlannerViewController::plannerLoadViewControllerDidSelectCoordinateAndDate(PlannerLoadViewController&,
                                                                               platform::LocationCoordinate2D coordinate,
                                                                               platform::Date date) {
    cancelLookups(false);
    if (mapView_) mapView_->setCenterCoordinate(coordinate);
    setCurrentPosition(coordinate, true);
    if (plannerView_) plannerView_->timeWheel()->jumpToTimeInterval(date.timeIntervalSinceReferenceDate());
    else plannerManager_->setCurrentDate(date, false);
    if (plannerView_) plannerView_->deselectTabBarItem();
}

void PlannerViewController::plannerLoadViewControllerDidSelectPlan(PlannerLoadViewController&,
                                                                  const std::shared_ptr<Planning>& plan) {
    if (plan) loadPlan(*plan);
    if (plannerView_) plannerView_->deselectTabBarItem();
}

}  // namespace skyvela
