/*
 * Shows one eclipse and one meteor shower on the planner screen and keeps model, info panel, time
 * wheel and map in step. A panel button either hides its visible layer or opens a list, whose
 * choice comes back through the Bridge to showEclipseInfo or showMeteorShowerInfo. For an eclipse
 * the path loader then works separately and hands over a file through the same Bridge, which is
 * parsed and drawn. The parsed path is kept in kmlParser_, where null means that no path is held
 * for drawing. Visibility itself lives in the planner model's map settings, not here.
 */
#include "planner/screen/PlannerEclipseLayersController.h"

#include <cstdio>

#include "core/astro/DateEphemeris.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/MapView.h"
#include "map/kml/AppleKMLParser.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "planner/model/PlannerManager.h"
#include "planner/screen/PlannerView.h"
#include "planner/screen/PlannerViewController.h"
#include "planner/screen/eclipse/EclipseSelectorViewController.h"
#include "planner/screen/eclipse/PlannerEclipseMarkers.h"
#include "planner/screen/eclipse/PlannerEclipsePathLoader.h"
#include "planner/screen/panel/PlannerInfoPanel.h"
#include "planner/screen/wheel/PlannerTimeWheel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "map/planner/MapRendererView.h"

namespace skyvela {

namespace {

// Presents a list in its own navigation controller with a Cancel button that closes it.
void presentWithCancelButton(platform::ViewController& presenter, const std::shared_ptr<platform::ViewController>& list) {
    auto nav = platform::NavigationController::create(list);
    // The navigation controller holds the list, whose Cancel button holds the handler. A strong
    // pointer captured there would close that ring and keep all of them alive after dismissal.
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    list->navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weakNav](platform::BarButtonItem&) {
            if (auto n = weakNav.lock())
                if (auto* presenting = n->presentingViewController()) presenting->dismissViewController(true);
        }));
    presenter.presentViewController(nav, true);
}

}  // namespace

// The layers' answers to the eclipse list, the meteor calendar and the path loader; it outlives
// neither the layers nor their screen.
struct PlannerEclipseLayersController::Bridge : CheckmarkTableViewControllerDelegate,
                                                PlannerEclipsePathLoaderDelegate,
                                                MeteorShowerCalendarViewControllerDelegate {
    // Set by the layers' constructor and cleared by their destructor. The delegate methods test it
    // first, because a shared pointer can keep the bridge alive longer than the layers. The two
    // helpers below do not test it, so call them while it is set.
    PlannerEclipseLayersController* owner = nullptr;

    PlannerViewController& controller() const { return owner->controller_; }
    // Prefers the navigation controller and falls back to the planner screen. Presenting and
    // dismissing both go through this method, so a list is closed by the controller that opened
    // it.
    platform::ViewController* presenter() const {
        auto* nav = controller().navigationController();
        return nav ? static_cast<platform::ViewController*>(nav) : &controller();
    }

    void tableViewDidSelectValue(platform::TableView&, const std::any& value) override {
        if (!owner) return;
        // The pointer form of any_cast gives null for another type instead of throwing. The list
        // is then still closed, but the shown eclipse does not change.
        auto eclipse = std::any_cast<std::shared_ptr<Eclipse>>(&value);
        presenter()->dismissViewController(true);
        if (eclipse && *eclipse) owner->showEclipseInfo(*eclipse, true);
    }

    std::optional<double> eclipsePathLoaderCurrentEclipseMjd() override {
        if (!owner) return std::nullopt;
        const auto& e = controller().plannerModel()->currentEclipse();
        // No value means that there is no current eclipse or that the layers are gone.
        return e ? std::optional<double>(e->mjd()) : std::nullopt;
    }
    bool eclipsePathLoaderEclipseLayerVisible() override {
        if (!owner) return false;
        const auto& s = controller().plannerModel()->mapSettings();
        return s && s->isEclipseVisible();
    }
    void eclipsePathLoaderShowEclipseKmzFile(const std::string& path) override {
        if (owner) owner->showEclipseKmzFile(path);
    }
    // A chosen shower closes the presented calendar.
    void viewControllerDidSelectMeteorShower(MeteorShowerCalendarViewController&, const MeteorShowerPtr& shower,
                                             std::int64_t year) override {
        if (!owner) return;
        presenter()->dismissViewController(true);
        // A null shower closes the calendar and leaves the present meteor layer as it was.
        if (shower) owner->showMeteorShowerInfo(static_cast<long>(shower->meteorId), shower->name, static_cast<long>(year), true);
    }
    platform::ViewController* eclipsePathLoaderAlertPresenter() override { return owner ? presenter() : nullptr; }
    std::shared_ptr<platform::View> eclipsePathLoaderOverlayHost() override {
        // The loaded test comes first, so a screen without a loaded view offers no host for the
        // loader's overlay.
        return owner && controller().isViewLoaded() ? controller().view() : nullptr;
    }
};

void PlannerEclipseLayersController::install() {
    // Registers a function and builds nothing yet. Each call of that function makes a separate
    // layers object, bound to the controller it is given.
    PlannerViewController::setEclipseLayersFactory(
        [](PlannerViewController& c) { return std::make_unique<PlannerEclipseLayersController>(c); });
}

PlannerEclipseLayersController::PlannerEclipseLayersController(PlannerViewController& controller)
    : PlannerEclipseLayers(controller), bridge_(std::make_shared<Bridge>()) {
    // Set before the loader receives the bridge, so a question from the loader already finds its
    // owner.
    bridge_->owner = this;
    loader_ = PlannerEclipsePathLoader::create(bridge_);
}

// Cuts the link back to this object. Callbacks arriving later, such as a list choice, then return
// empty answers or do nothing.
PlannerEclipseLayersController::~PlannerEclipseLayersController() { bridge_->owner = nullptr; }

// Looks in the planner's own static context first and in the shared database's when the planner
// has none. The result is null when neither context exists, so callers test it before use.
std::shared_ptr<Eclipse> PlannerEclipseLayersController::eclipseNamed(const std::string& name) const {
    std::shared_ptr<platform::ManagedObjectContext> context;
    if (auto contexts = controller_.plannerModel()->managedObjectContexts()) context = contexts->staticContext();
    if (!context) context = Database::sharedInstance().staticManagedObjectContext();
    return context ? Eclipse::getEclipseWithName(name, *context) : nullptr;
}

void PlannerEclipseLayersController::restoreVisibleLayers() {
    auto manager = controller_.plannerModel();
    const auto& settings = manager->mapSettings();
    if (!settings) return;
    if (settings->isEclipseVisible()) {
        std::shared_ptr<Eclipse> eclipse = manager->currentEclipse();
        // The stored name is looked up when the model has no current eclipse; an eclipse already
        // current wins over the name in the settings.
        if (!eclipse && settings->eclipseLayer()->selectedEclipse())
            eclipse = eclipseNamed(*settings->eclipseLayer()->selectedEclipse());
        // Passing false leaves the planner's time alone, since restoring a layer is not a new
        // choice by the user. The meteor layer below does the same.
        if (eclipse) showEclipseInfo(eclipse, false);
    }
    if (settings->isMeteorShowerVisible()) {
        const auto& layer = settings->meteorShowerLayer();
        if (layer->selectedMeteorShowerName())
            showMeteorShowerInfo(layer->selectedMeteorShowerId(), *layer->selectedMeteorShowerName(),
                                 layer->selectedYear(), false);
    }
}

void PlannerEclipseLayersController::mapViewDidChangeProvider() {
    // The parsed path is still held, so it can be drawn on the new map without loading or parsing
    // the file again.
    if (kmlParser_) addEclipseLayerToMap();
}

// Stops the download before dropping the overlay and the parsed path. The settings are not
// touched, so restoreVisibleLayers can bring the same layers back later.
void PlannerEclipseLayersController::unload() {
    loader_->cancelDownload();
    if (kmlParser_ && controller_.mapView()) controller_.mapView()->removeKMLOverlay();
    kmlParser_.reset();
}

std::optional<std::shared_ptr<MapMarkerInfo>> PlannerEclipseLayersController::mapMarkerInfo(const std::any& data) {
    std::string name;
    // A marker's data may hold a plain string or an optional one, and an empty optional counts as
    // an empty name. Data of another type returns no value, which tells the caller that this is
    // not an eclipse marker.
    if (auto* s = std::any_cast<std::string>(&data)) name = *s;
    else if (auto* o = std::any_cast<std::optional<std::string>>(&data)) name = o->value_or("");
    else return std::nullopt;
    const auto& eclipse = controller_.plannerModel()->currentEclipse();
    // Without a current eclipse the marker is described as one of a solar eclipse.
    return PlannerEclipseMarkers::mapMarkerInfo(name, !eclipse || eclipse->isSolarEclipse());
}

bool PlannerEclipseLayersController::didTapOnMarkerWithTag(const std::any& tag) {
    return PlannerEclipseMarkers::didTapOnMarkerWithTag(tag, bridge_->presenter());
}

void PlannerEclipseLayersController::selectEclipse() {
    std::shared_ptr<platform::ManagedObjectContext> context;
    if (auto contexts = controller_.plannerModel()->managedObjectContexts()) context = contexts->staticContext();
    if (!context) context = Database::sharedInstance().staticManagedObjectContext();
    auto list = EclipseSelectorViewController::initWithMoc(context);
    // The choice returns through the bridge's tableViewDidSelectValue, which closes the list and
    // calls showEclipseInfo with a jump to the maximum.
    list->setDelegate(bridge_);
    presentWithCancelButton(*bridge_->presenter(), list);
}

// Makes the eclipse current in the model, starts loading its path and, with changeDate, moves the
// planner to its maximum. A null eclipse changes nothing. The path arrives separately through
// showEclipseKmzFile, so panel and time do not depend on it.
void PlannerEclipseLayersController::showEclipseInfo(const std::shared_ptr<Eclipse>& eclipse, bool changeDate) {
    if (!eclipse) return;
    auto manager = controller_.plannerModel();
    // The eclipse must be current before updateEclipseData runs, and that call comes before the
    // maximum is read from the eclipse info further down.
    manager->setCurrentEclipse(eclipse);
    manager->setEclipseLayerEnabled(true);
    manager->resetMjdEclipseEvent();
    manager->updateEclipseData();
    // The old path goes before the load starts. Otherwise the former eclipse's path would stay on
    // the map while the new one is fetched, and a loader answering at once would have its fresh
    // overlay removed again.
    if (kmlParser_ && controller_.mapView()) controller_.mapView()->removeKMLOverlay();
    kmlParser_.reset();
    loader_->loadPathOfEclipse(*eclipse);
    auto view = controller_.plannerView();
    if (view) view->infoPanel()->setToggleEclipseButtonEnabled(true);
    if (!changeDate) return;
    // Stays at -2 when the model has no info for this kind of eclipse. A maximum of -2 or -4 is
    // likewise no instant, and in these cases the planner keeps its time.
    double instant = -2;
    if (eclipse->isSolarEclipse()) {
        if (auto* info = manager->getSunEclipseInfo()) instant = info->maximum;
    } else if (auto* info = manager->getMoonEclipseInfo()) {
        instant = info->maximum;
    }
    if (instant == -2 || instant == -4) return;
    const auto date = DateEphemeris::dateFromModifiedJulianDay(instant, true);
    // With a view the jump goes through the time wheel, which takes seconds from the reference
    // date. Without one the date is set on the model directly.
    if (view) view->timeWheel()->jumpToTimeInterval(date.timeIntervalSinceReferenceDate());
    else manager->setCurrentDate(date, false);
}

void PlannerEclipseLayersController::showEclipseKmzFile(const std::string& path) {
    auto parser = AppleKMLParser::initWithURL(path);
    // A parse error is printed and does not stop the method: the parser is kept and handed to the
    // map all the same.
    if (auto error = parser->parseKML())
        std::fprintf(stderr, "Eclipse path %s: %s at %zu\n", path.c_str(), error->reason.c_str(), error->offset);
    kmlParser_ = parser;
    addEclipseLayerToMap();
}

// Serves both a newly parsed file and a changed map. Whichever of map and path comes first,
// nothing is drawn until both exist.
void PlannerEclipseLayersController::addEclipseLayerToMap() {
    auto map = controller_.mapView();
    if (!map || !kmlParser_) return;
    map->addKMLOverlayWithKmlParser(kmlParser_);
    map->addEclipseMarkers();
}

// Switches the layer off and clears overlay, panel and parsed path. The model's current eclipse is
// not reset here, and the callers switch the toggle button off themselves.
void PlannerEclipseLayersController::removeEclipseInfo() {
    controller_.plannerModel()->setEclipseLayerEnabled(false);
    if (auto map = controller_.mapView()) map->removeKMLOverlay();
    if (auto view = controller_.plannerView()) view->infoPanel()->resetEclipseView();
    kmlParser_.reset();
}

void PlannerEclipseLayersController::didTapEclipseButton(InfoPanelButton&) {
    auto manager = controller_.plannerModel();
    if (manager->mapSettings() && manager->mapSettings()->isEclipseVisible()) {
        removeEclipseInfo();
        if (auto view = controller_.plannerView()) view->infoPanel()->setToggleEclipseButtonEnabled(false);
        return;
    }
    // Reached when the layer is hidden. The state is saved before the list opens, and the layer is
    // enabled in showEclipseInfo after a choice, so Cancel leaves it hidden.
    manager->saveSate();
    selectEclipse();
}

void PlannerEclipseLayersController::eclipseDrawingClicked() {
    auto manager = controller_.plannerModel();
    const auto& eclipse = manager->currentEclipse();
    if (!manager->mapSettings() || !manager->mapSettings()->isEclipseVisible() || !eclipse) return;
    int type = 0;
    if (eclipse->isSolarEclipse()) {
        if (auto* info = manager->getSunEclipseInfo()) type = info->type;
    } else if (auto* info = manager->getMoonEclipseInfo()) {
        type = info->type;
    }
    // The type stays 0 when the model has no info for the eclipse, and a type of 0 means there is
    // no event to jump to.
    if (type != 0) manager->jumpToNextEclipseEvent();
}

void PlannerEclipseLayersController::eclipseLayerChanged(bool) {
    auto manager = controller_.plannerModel();
    const auto& settings = manager->mapSettings();
    // Goes by the stored name and not by the current eclipse, because the layers screen has
    // already written its change to the settings. A hidden layer, a missing name or a name not
    // found in the database all end in the removal below.
    if (settings && settings->isEclipseVisible() && settings->eclipseLayer()->selectedEclipse()) {
        if (auto eclipse = eclipseNamed(*settings->eclipseLayer()->selectedEclipse())) {
            showEclipseInfo(eclipse, true);
            return;
        }
    }
    removeEclipseInfo();
    if (auto view = controller_.plannerView()) view->infoPanel()->setToggleEclipseButtonEnabled(false);
}

void PlannerEclipseLayersController::selectMeteorShower() {
    auto calendar = MeteorShowerCalendarViewController::create();
    // The chosen shower and year return through viewControllerDidSelectMeteorShower, which closes
    // the calendar before showing the shower.
    calendar->setCalendarDelegate(bridge_);
    presentWithCancelButton(*bridge_->presenter(), calendar);
}

void PlannerEclipseLayersController::showMeteorShowerInfo(long meteorId, const std::string& name, long year,
                                                          bool changeDate) {
    auto manager = controller_.plannerModel();
    // Enabling the shower also yields its period for the year, which may be missing. The shower is
    // then still shown, but there is no peak to jump to.
    const auto period = manager->enableMeteorShower(meteorId, name, year);
    auto view = controller_.plannerView();
    if (view) view->infoPanel()->setToggleMeteorShowerButtonEnabled(true);
    auto& d = skyvelaUserDefaults();
    // Stores the id and name under the planner's keys in the user defaults; the year is passed to
    // the model but not written here.
    d.setInteger(meteorId, "planner_meteorShowerId");
    d.setObject(platform::PlistValue(name), "planner_meteorShowerName");
    d.synchronize();
    if (changeDate) {
        if (period) {
            double instant = 0;
            // The peak computed for the place wins over the catalogue's. With realPeakMjd 60000.9
            // and peakMjd 60000.5 the jump goes to 60000.9; with realPeakMjd 0 or -4 it goes to
            // 60000.5. If peakMjd is 0 as well, the time stays.
            if (period->realPeakMjd != 0 && period->realPeakMjd != -4) instant = period->realPeakMjd;
            else if (period->peakMjd != 0) instant = period->peakMjd;
            if (instant != 0) {
                const auto date = DateEphemeris::dateFromModifiedJulianDay(instant, true);
                if (view) view->timeWheel()->jumpToTimeInterval(date.timeIntervalSinceReferenceDate());
                else manager->setCurrentDate(date, false);
            }
        }
    } else if (view) {
        // No jump is made in this case, so the panel is told directly to show the shower.
        view->infoPanel()->refreshMeteorShowerInfo();
    }
    // Map and wheel are both asked to redraw, whether or not the time changed.
    if (auto renderer = controller_.mapRendererView()) renderer->setNeedsDisplay();
    if (view) view->timeWheel()->setNeedsDisplay();
}

void PlannerEclipseLayersController::disableMeteorShowerInfo() {
    controller_.plannerModel()->disableMeteorShower();
    auto view = controller_.plannerView();
    if (view) {
        view->infoPanel()->setToggleMeteorShowerButtonEnabled(false);
        view->timeWheel()->setNeedsDisplay();
    }
}

void PlannerEclipseLayersController::didTapMeteorShowerButton(InfoPanelButton&) {
    auto manager = controller_.plannerModel();
    if (manager->mapSettings() && manager->mapSettings()->isMeteorShowerVisible()) {
        disableMeteorShowerInfo();
        // disableMeteorShowerInfo asks just the wheel to redraw, so the map renderer is told here.
        if (auto renderer = controller_.mapRendererView()) renderer->setNeedsDisplay();
        return;
    }
    // As with the eclipse button, the layer is enabled after a choice, so cancelling the calendar
    // leaves it hidden.
    manager->saveSate();
    selectMeteorShower();
}

void PlannerEclipseLayersController::meteorShowerLayerChanged() {
    auto manager = controller_.plannerModel();
    const auto& settings = manager->mapSettings();
    // A visible layer also needs a stored name; without one it is switched off below, as if it
    // were hidden. Otherwise the stored shower is shown with a jump to its peak.
    if (settings && settings->isMeteorShowerVisible() && settings->meteorShowerLayer()->selectedMeteorShowerName()) {
        const auto& layer = settings->meteorShowerLayer();
        showMeteorShowerInfo(layer->selectedMeteorShowerId(), *layer->selectedMeteorShowerName(), layer->selectedYear(),
                             true);
    } else {
        disableMeteorShowerInfo();
    }
}

}  // namespace skyvela
