/*
 * Puts shipped and user-made points on one map and edits them through sheets. The pins manager is
 * the hinge: while there is none, viewDidAppear schedules loadData, which reads both sources,
 * builds the manager and makes it the map view's delegate. A sheet works in a child context;
 * sheetViewControllerSaveChanges passes its edits up and calls updatePoi, which refreshes one
 * marker or sets shouldReloadPointsWhenAppears_, so that the next viewDidAppear starts afresh.
 * saveDefaults and getMapBounds carry the region between visits.
 */
#include "poi/POIsMapViewController.h"

#include <sqlite3.h>

#include <cmath>
#include <iostream>
#include <numbers>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "shell/AbstractPoi.h"
#include "poi/PoiSheetViewController.h"
#include "shell/CustomPoi.h"
#include "shell/Database.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"
#include "ui/SVManagedObjectContexts.h"

namespace skyvela {

using platform::LocationCoordinate2D;

namespace {

// SQLite gives a null pointer for a NULL column, and a std::string must not be built from one. The
// text is copied because SQLite's buffer lasts only until the next step or finalize.
std::string textColumn(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

POIsMapViewController::~POIsMapViewController() { platform::RunLoop::main().cancelPerforms(this); }

// --- View -----------------------------------------------------------------------------------------

void POIsMapViewController::loadView() {
    MapWithPlanViewController::loadView();
    if (!mapManager_) setMapManager(MapManager::create());
    addMapView();
}

void POIsMapViewController::viewDidLoad() {
    MapWithPlanViewController::viewDidLoad();
    shouldReloadPointsWhenAppears_ = false;
    // A search begun before the view loads is forgotten here, so startCenteringAnnotationWithId
    // has to come after loading.
    centeringSearchedAnnotation_ = false;
    auto self = sharedAs<POIsMapViewController>();
    if (!mapButtonsController_) {
        auto bar = MapButtonsController::initWithView(view(), false);
        bar->setDelegate(std::static_pointer_cast<MapButtonsControllerDelegate>(self));
        setMapButtonsController(bar);
        std::vector<std::shared_ptr<MapButton>> list;
        addGpsMapButton(list);
        addShowCurrentLocationMapButton(list);
        addChangeMapTypeMapButton(list);
        addHeadingMapButton(list);
        bar->addButtons(list);
        if (userDefaults_.boolForKey(kPlannerBarLockedKey)) bar->setIsLocked(true, false);
    }
    if (mapRendererView_) mapRendererView_->setHideLines(true);
    if (mapView_) mapView_->setShowsUserLocation(userDefaults_.boolForKey(kUserDefaultsShowUserLocationOnMap));
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("POIs map"))}});

    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color::whiteColor());
    spinner_->setHidesWhenStopped(true);
    view()->addSubview(spinner_);
    placeSpinner();
    view()->bringSubviewToFront(spinner_.get());
    spinner_->startAnimating();

    std::weak_ptr<POIsMapViewController> weak = self;
    auto addImage = platform::Image::named("tabAdd");
    if (addImage) addImage = addImage->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    auto add = platform::BarButtonItem::withImage(addImage, platform::BarButtonItemStyle::Plain,
                                                  [weak](platform::BarButtonItem&) {
                                                      if (auto s = weak.lock()) s->addNewPoint();
                                                  });
    // Inside a container the parent's navigation item is the one the bar shows, so the button goes
    // there.
    platform::ViewController* owner = parentViewController() ? parentViewController() : this;
    owner->navigationItem().setRightBarButtonItem(add);
    shouldReloadPointsWhenAppears_ = false;
}

// Centres the spinner across the view and 4 points above its middle: 37 by 37 in a 320 by 480 view
// gives x = 141.5 and y = 240 - 4 - 18.5 = 217.5.
void POIsMapViewController::placeSpinner() {
    if (!spinner_) return;
    const auto size = spinner_->sizeThatFits({});
    const auto b = view()->bounds();
    spinner_->setFrame({(b.width() - size.width) / 2, b.height() / 2 - 4 - size.height / 2, size.width, size.height});
}

void POIsMapViewController::viewDidLayoutSubviews() {
    MapWithPlanViewController::viewDidLayoutSubviews();
    if (mapButtonsController_) mapButtonsController_->layoutViews();
    placeSpinner();
}

void POIsMapViewController::viewWillAppear(bool animated) {
    MapWithPlanViewController::viewWillAppear(animated);
    placeSpinner();
    if (pinsManager_ && mapView_) pinsManager_->regionDidChangeAnimated(*mapView_, false);
}

void POIsMapViewController::viewDidAppear(bool animated) {
    MapWithPlanViewController::viewDidAppear(animated);
    if (shouldReloadPointsWhenAppears_) {
        // The old manager has to take its markers off while it still exists, and the map needs
        // another delegate before the manager goes. Clearing the pointer makes the block below
        // load again.
        if (pinsManager_ && mapView_) pinsManager_->removeMarkers(*mapView_);
        if (mapView_) mapView_->setDelegate(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this()));
        pinsManager_.reset();
        if (spinner_) {
            spinner_->setHidden(false);
            spinner_->startAnimating();
        }
        shouldReloadPointsWhenAppears_ = false;
    }
    if (!pinsManager_) {
        // Repeated appearances must not queue several loads. This also drops a selection still
        // waiting from mapViewDidFailLoadingMap, which is queued under the same target.
        platform::RunLoop::main().cancelPerforms(this);
        std::weak_ptr<POIsMapViewController> weak = sharedAs<POIsMapViewController>();
        // loadData blocks the main thread while it reads, so the delay lets the spinner be drawn
        // first. The manager is checked again because loadData is public and may have run
        // meanwhile.
        platform::RunLoop::main().performAfterDelay(this, kLoadDelay, [weak] {
            if (auto s = weak.lock(); s && !s->pinsManager_) s->loadData();
        });
    }
}

void POIsMapViewController::viewDidDisappear(bool animated) {
    MapWithPlanViewController::viewDidDisappear(animated);
    saveDefaults();
}

void POIsMapViewController::didReceiveMemoryWarning() {
    MapWithPlanViewController::didReceiveMemoryWarning();
    if (!(isViewLoaded() && view()->window())) poisMapUnloadView();
}

// Leaves the screen without a manager, which viewDidAppear takes as the sign to load again. The
// markers go first, since the manager is needed to remove them.
void POIsMapViewController::poisMapUnloadView() {
    if (pinsManager_ && mapView_) pinsManager_->removeMarkers(*mapView_);
    spinner_.reset();
    pinsManager_.reset();
}

// --- Region ---------------------------------------------------------------------------------------

platform::CoordinateRegion POIsMapViewController::getMapBounds() {
    auto& d = userDefaults_;
    LocationCoordinate2D centre{d.doubleForKey(kUserDefaultsPoisMapLat), d.doubleForKey(kUserDefaultsPoisMapLng)};
    // One bad coordinate replaces both, so a stored latitude is not mixed with a default
    // longitude. The spans are returned as stored.
    if (std::isnan(centre.latitude) || std::isnan(centre.longitude)) centre = kDefaultCenter;
    return {centre, {d.doubleForKey(kUserDefaultsPoisMapLatDelta), d.doubleForKey(kUserDefaultsPoisMapLngDelta)}};
}

double POIsMapViewController::getMapHeading() { return userDefaults_.doubleForKey(kUserDefaultsPoisMapHeading); }

void POIsMapViewController::saveDefaults() {
    auto& d = userDefaults_;
    if (mapView_) {
        const auto r = mapView_->region();
        d.setDouble(r.center.latitude, kUserDefaultsPoisMapLat);
        d.setDouble(r.center.longitude, kUserDefaultsPoisMapLng);
        d.setDouble(r.span.latitudeDelta, kUserDefaultsPoisMapLatDelta);
        d.setDouble(r.span.longitudeDelta, kUserDefaultsPoisMapLngDelta);
    }
    // No latitude lies below -90, so -180 cannot be mistaken for a real place.
    d.setDouble(-180, kUserDefaultsPoisMapPOILat);
    d.setDouble(-180, kUserDefaultsPoisMapPOILng);
    d.synchronize();
}

// Just notes the point and arms the flag; moving the map is a separate call, such as setRegion.
// The next finished or failed map load uses the identifier once.
void POIsMapViewController::startCenteringAnnotationWithId(const PoiIdentifier& identifier) {
    searchedAnnotationIdentifier_ = identifier;
    centeringSearchedAnnotation_ = true;
    // The callout of a point chosen before closes at once: the picked point's opens when the map
    // has moved there.
    if (mapView_ && mapView_->innerMapView()) mapView_->innerMapView()->deselectAnnotation();
}

void POIsMapViewController::setCenterCoordinate(LocationCoordinate2D c, double zoomLevel, bool animated) {
    if (mapView_) mapView_->setCenterCoordinate(c, zoomLevel, animated);
}

platform::CoordinateRegion POIsMapViewController::regionForCircle(LocationCoordinate2D center, double radius) {
    // The extents are each the radius (not twice it), as metres along the meridian and the parallel.
    constexpr double kMetresPerDegree = 6378137.0 * std::numbers::pi / 180;
    // At latitude 60 with a radius of 1000 m, one degree is about 111,319 m, so the latitude span
    // is about 0.00898 degrees. The parallel's cosine is 0.5 there, which doubles the longitude
    // span to about 0.01797.
    const double latitudeDelta = radius / kMetresPerDegree;
    const double cosine = std::cos(center.latitude * std::numbers::pi / 180);
    // Towards a pole the quotient grows without bound. Below 1e-9 no division is done; above it
    // the cap of 360 still applies, as at latitude 89.9999, where 1000 m would give over 5000
    // degrees.
    const double longitudeDelta = cosine > 1e-9 ? radius / (kMetresPerDegree * cosine) : 360;
    return {center, {latitudeDelta, std::min(360.0, longitudeDelta)}};
}

void POIsMapViewController::setRegion(LocationCoordinate2D center, double radius) {
    if (mapView_) mapView_->setRegion(regionForCircle(center, radius), true);
}

void POIsMapViewController::selectSearchedAnnotation() {
    if (!pinsManager_ || !mapView_) return;
    if (auto marker = pinsManager_->annotationWithIdentifier(searchedAnnotationIdentifier_)) mapView_->selectMarker(marker);
}

void POIsMapViewController::mapViewDidFinishLoadingMap(MapView&) {
    if (!centeringSearchedAnnotation_) return;
    selectSearchedAnnotation();
    centeringSearchedAnnotation_ = false;
}

void POIsMapViewController::mapViewDidFailLoadingMap(MapView& mapView, const platform::Error& error) {
    MapWithPlanViewController::mapViewDidFailLoadingMap(mapView, error);
    if (!centeringSearchedAnnotation_) return;
    // The points come from local data, so one can be selected even when the map failed to load.
    // The flag is cleared now, not in the block, so a load finishing meanwhile does not select as
    // well.
    centeringSearchedAnnotation_ = false;
    std::weak_ptr<POIsMapViewController> weak = sharedAs<POIsMapViewController>();
    platform::RunLoop::main().performAfterDelay(this, 0.1, [weak] {
        if (auto s = weak.lock()) s->selectSearchedAnnotation();
    });
}

// --- Loading the points ---------------------------------------------------------------------------

void POIsMapViewController::loadData() {
    std::vector<TempPoi> pois;
    pois.reserve(10000);
    std::vector<std::string> categories;
    categories.reserve(30);

    // The catalogue straight from the shipped file, read-only: a missing file is not created.
    const std::string path = staticStorePath_.empty() ? Database::staticStoreURL() : staticStorePath_;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The loop below reads the columns by position, 0 for ZPID to 4 for ZCID, so the two must
        // change together. The inner join leaves out a point whose category has no row.
        if (sqlite3_prepare_v2(db,
                               "SELECT ZPID, ZPOI.ZNAME, ZLATITUDE, ZLONGITUDE, ZCID FROM ZPOI INNER JOIN ZPOICATEGORY ON "
                               "ZPOI.ZCATEGORY = ZPOICATEGORY.Z_PK",
                               -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                pois.emplace_back(textColumn(statement, 1),
                                  LocationCoordinate2D{sqlite3_column_double(statement, 2), sqlite3_column_double(statement, 3)},
                                  PoiIdentifier(static_cast<std::int32_t>(sqlite3_column_int(statement, 0))),
                                  sqlite3_column_int(statement, 4));
        } else {
            // The user's points still show.
            std::clog << "Failed to prepare SQL query for loading POIs\n";
        }
        sqlite3_finalize(statement);
        statement = nullptr;
        // Only names are read, so a category's place in rising ZCID order is what gets passed on.
        // A NULL name still adds an empty string, keeping later places unchanged.
        if (sqlite3_prepare_v2(db, "SELECT ZNAME FROM ZPOICATEGORY ORDER BY ZCID", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) categories.push_back(textColumn(statement, 0));
        } else {
            std::clog << "Failed to prepare SQL query to load POI categories\n";
        }
        sqlite3_finalize(statement);
    }
    // Stands outside the if because SQLite usually hands back a handle even when opening fails,
    // and that too must be closed. Null is accepted.
    sqlite3_close(db);

    // User points carry their object ID where shipped ones carry a number, and openPoint picks the
    // store by that type. A missing coordinate becomes -180, a missing cid 0.
    if (auto contexts = managedObjectContexts(); contexts && contexts->userContext())
        for (const auto& poi : CustomPoi::customPoisInManagedObjectContext(*contexts->userContext()))
            pois.emplace_back(poi->name().value_or(""),
                              LocationCoordinate2D{poi->latitude().value_or(-180), poi->longitude().value_or(-180)},
                              PoiIdentifier(poi->objectID()), static_cast<std::int32_t>(poi->cid().value_or(0)));

    // A manager is made even from empty lists, after a failed open for instance; otherwise each
    // appearance would load anew.
    pinsManager_ = KTPinsManager::initWithPoiList(pois, categories);
    pinsManager_->setDelegate(std::weak_ptr<KTPinsManagerDelegate>(sharedAs<POIsMapViewController>()));
    pinsManager_->setScreenMapDelegate(std::weak_ptr<MapViewDelegate>(std::dynamic_pointer_cast<MapViewDelegate>(shared_from_this())));
    if (mapView_) {
        // The manager becomes the map's delegate after its own delegates are set, so its first
        // callback finds them. The map is not moving, so the region is announced by hand.
        mapView_->setDelegate(pinsManager_);
        pinsManager_->regionDidChangeAnimated(*mapView_, true);
    }
    if (spinner_) spinner_->stopAnimating();
}

// --- Sheets ---------------------------------------------------------------------------------------

void POIsMapViewController::pushSheet(const std::shared_ptr<SheetViewController>& sheet) {
    sheet->setDelegate(std::weak_ptr<SheetViewControllerDelegate>(sharedAs<POIsMapViewController>()));
    if (auto* nav = navigationController()) nav->pushViewController(sheet, true);
}

void POIsMapViewController::addNewPoint() {
    saveDefaults();
    auto contexts = managedObjectContexts();
    if (!contexts || !contexts->userContext()) return;
    // The new point lives in a child context until saved, so leaving the sheet without saving
    // leaves the user context untouched. The pair puts the child in the user role, where the sheet
    // edits it.
    auto child = platform::ManagedObjectContext::create();
    child->setParentContext(contexts->userContext());
    child->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    auto point = child->insertNewObject<CustomPoi>();
    point->updatePoiDataWithUserDefaults();
    auto pair = SVManagedObjectContexts::managedObjectContextsWithUser(child, contexts->staticContext());
    pushSheet(PoiSheetViewController::initWithPoi(AbstractPoi::initWithPoi(point), pair));
}

void POIsMapViewController::openPoint(const std::any& tag) {
    PoiIdentifier identifier;
    // any_cast matches the exact type, so a record has to be stored as a shared_ptr to
    // KTPinsManagerPinData, not to the leaf class. A null record is turned away like a cluster.
    if (const auto* record = std::any_cast<std::shared_ptr<KTPinsManagerPinData>>(&tag)) {
        if (!std::dynamic_pointer_cast<KTPinsManagerAnnotationLeaf>(*record)) return;  // a cluster
        identifier = (*record)->identifier();
    } else if (const auto* id = std::any_cast<PoiIdentifier>(&tag)) {
        identifier = *id;
    } else {
        return;
    }
    auto contexts = managedObjectContexts();
    if (!contexts) return;
    auto child = platform::ManagedObjectContext::create();
    if (contexts->userContext()) child->setParentContext(contexts->userContext());
    child->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    auto pair = SVManagedObjectContexts::managedObjectContextsWithUser(child, contexts->staticContext());
    saveDefaults();
    std::shared_ptr<AbstractPoi> point;
    // The type held by the identifier picks the store. A user point is fetched through the child,
    // not the user context, so that edits stay there until saved.
    if (const auto* pid = std::get_if<std::int32_t>(&identifier)) {
        if (contexts->staticContext())
            if (auto shipped = Poi::poiWithId(*pid, *contexts->staticContext())) point = AbstractPoi::initWithPoi(shipped);
    } else if (const auto* objectID = std::get_if<platform::ManagedObjectID>(&identifier)) {
        auto custom = std::dynamic_pointer_cast<CustomPoi>(child->existingObjectWithID(*objectID));
        // The category belongs to the static context, so it is looked up by number.
        if (custom && contexts->staticContext())
            custom->setCategory(PoiCategory::poiCategoryWithCid(static_cast<std::int32_t>(custom->cid().value_or(-1)),
                                                                *contexts->staticContext()));
        if (custom) point = AbstractPoi::initWithPoi(custom);
    }
    if (!point) return;
    pushSheet(PoiSheetViewController::initWithPoi(point, pair));
}

bool POIsMapViewController::sheetViewControllerSaveChanges(SheetViewController& sheet) {
    auto* poiSheet = dynamic_cast<PoiSheetViewController*>(&sheet);
    if (!poiSheet || !poiSheet->poi() || !poiSheet->poi()->isUserDefined()) return true;
    auto point = poiSheet->poi()->customPoi();
    platform::Error error;
    auto child = sheet.managedObjectContexts() ? sheet.managedObjectContexts()->userContext() : nullptr;
    auto user = managedObjectContexts() ? managedObjectContexts()->userContext() : nullptr;
    // The child's save only moves the edits into the user context; the second save sends them on,
    // and is skipped if the first fails. A missing context counts as failure too.
    const bool ok = child && user && child->save(&error) && user->save(&error);
    if (!ok) {
        std::clog << "Error saving POI: " << error.localizedDescription << '\n';
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_saving_poi"), error, navigationController());
        return false;
    }
    updatePoi(point);
    return true;
}

// Chooses between touching up one marker and a full reload, which waits for the next
// viewDidAppear. A point just created has no marker yet, so it takes the reload.
void POIsMapViewController::updatePoi(const std::shared_ptr<CustomPoi>& poi) {
    if (!poi || poi->isDeleted() || !poi->managedObjectContext() || !pinsManager_ || !mapView_) {
        shouldReloadPointsWhenAppears_ = true;
        return;
    }
    auto marker = pinsManager_->annotationWithIdentifier(PoiIdentifier(poi->objectID()));
    if (!marker) {
        shouldReloadPointsWhenAppears_ = true;
        return;
    }
    const auto at = mapView_->getMarkerCoordinate(*marker);
    // A moved point may belong to another cluster, so its marker is not just shifted. The -180
    // fallback matches loadData, so a point without coordinates does not count as moved.
    if (at.latitude != poi->latitude().value_or(-180) || at.longitude != poi->longitude().value_or(-180)) {
        shouldReloadPointsWhenAppears_ = true;
        return;
    }
    // The record gets the new name and category before the marker is refreshed. With no category
    // the former number stays.
    if (auto leaf = std::dynamic_pointer_cast<KTPinsManagerAnnotationLeaf>(KTPinsManager::pinDataForAnnotation(marker.get()))) {
        if (poi->category()) leaf->categoryId = poi->category()->cid();
        leaf->name = poi->name().value_or("");
    }
    pinsManager_->refreshAnnotation(marker, *mapView_);
}

}  // namespace skyvela
