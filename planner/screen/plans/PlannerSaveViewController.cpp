/*
 * Leads from the planner to one of two screens that do the saving: the plan list or the points
 * screen, each in its save mode. The menu stores no plan or point itself but hands its contexts,
 * delegate and popover on to the screen it pushes. For a point, the planner's map region and
 * observer travel through the user defaults, which are filled before the points screen is created.
 */
#include "planner/screen/plans/PlannerSaveViewController.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "planner/screen/plans/POIsScreen.h"
#include "planner/screen/plans/ProjectPlanningsViewController.h"
#include "shell/NotBuiltViewController.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

void PlannerSaveViewController::copyPlannerRegionForPois() {
    auto& d = skyvelaUserDefaults();
    for (const char* suffix : {"mapLat", "mapLng", "mapLatDelta", "mapLngDelta"})
        d.setDouble(d.doubleForKey(std::string("planner_") + suffix), std::string("pois_") + suffix);
    if (auto data = d.dataForKey(kUserDefaultsPlannerObserver))
        if (auto observer = SVObserver::unarchive(*data)) {
            d.setDouble(observer->coordinate().latitude, "pois_mapPOILat");
            d.setDouble(observer->coordinate().longitude, "pois_mapPOILng");
        }
    d.synchronize();
}

void PlannerSaveViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    setTitle(common("save_as"));
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    if (!DevicePlatform::hasBigScreen()) {
        // Weak for the same reason as any handler kept by the screen's own button: a strong
        // pointer would keep the menu alive through itself.
        std::weak_ptr<PlannerSaveViewController> weak = sharedAs<PlannerSaveViewController>();
        navigationItem().setLeftBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
                auto s = weak.lock();
                if (!s) return;
                // The delegate hears false, for closed without saving, before the dismissal
                // starts; s keeps the menu alive until both calls are done.
                if (auto d = s->delegate()) d->viewControllerDidCloseWithDone(*s, false);
                s->dismissViewController(true);
            }));
    }
}

void PlannerSaveViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    if (auto selected = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*selected, animated);
}

std::shared_ptr<platform::TableViewCell> PlannerSaveViewController::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                                                  const platform::IndexPath& path) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default);
    cell->textLabel()->setText(common(path.row == RowPlan ? "plan" : "poi"));
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void PlannerSaveViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    // Both choices are pushed, so without a navigation controller a tap does nothing and the user
    // defaults stay untouched.
    auto* nav = navigationController();
    if (!nav) return;
    if (path.row == RowPlan) {
        auto list = ProjectPlanningsViewController::createWithViewType(ProjectPlanningsViewController::Save);
        // The weak pointer itself is passed on, so the pushed list does not prolong the delegate's
        // life either.
        list->setDelegate(delegate_);
        list->setSavePopoverController(savePopoverController_);
        list->setManagedObjectContexts(contexts_);
        nav->pushViewController(list, true);
        return;
    }
    // The points screen, opened by its class name, saves the observer's place as a point (its mode 2).
    copyPlannerRegionForPois();
    auto pois = DetailViewController::controllerWithClassName(POIsScreen::kClassName);
    // A null cast means that no points screen came back; the placeholder then takes its place and
    // gets neither mode nor popover.
    if (auto* saver = dynamic_cast<POIsScreen*>(pois.get())) {
        saver->setViewControllerType(POIsScreen::SavePosition);
        saver->setSavePopoverController(savePopoverController_);
    } else {
        pois = NotBuiltViewController::create();
        pois->setTitle(common("poi"));
    }
    // Asked of whichever screen was settled on above, so a placeholder gets the contexts and
    // delegate only if it is a DetailViewController.
    if (auto* detail = dynamic_cast<DetailViewController*>(pois.get())) {
        detail->setManagedObjectContexts(contexts_);
        detail->setDelegate(delegate_);
    }
    nav->pushViewController(pois, true);
}

}  // namespace skyvela
