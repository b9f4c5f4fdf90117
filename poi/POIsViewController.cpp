/*
 * Builds the screen once in viewDidLoad and then reacts to three sources: the tab bar, the search
 * table and the list of the user's points. A search fills the two vectors of stored points at
 * once, while places arrive later through a callback and cause a second reload. A point chosen in
 * the search or in the list goes to poisDelegate first, and then the map is centred on it. The
 * list is created when shown and released when hidden, whereas the map is created once and stays.
 * The place results are guarded by a mutex, which must not be held while calling out.
 */
#include "poi/POIsViewController.h"

#include <iostream>

#include "platform/foundation/Bundle.h"
#include "platform/store/Predicate.h"
#include "platform/ui/PopoverPresentationController.h"
#include "shell/KMLMail.h"
#include "shell/KMLManager.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/PlannerPlaceSearch.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/ScreenSkyvela.h"

namespace skyvela {

using platform::IndexPath;
using platform::Rect;

namespace {

// Fetches the entity's objects sorted by name: those whose name starts with the text (ignoring
// case and accents), or, when none does, those whose name contains it; all for an empty text.
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> findByName(platform::ManagedObjectContext* context, const std::string& entity,
                                                          const std::string& text, platform::Error& error) {
    // A missing context gives an empty result and no error; nullopt is kept for a failed fetch.
    // With the names Berlin and Amberg, "ber" finds just Berlin, because the first query already
    // matched; "mber" matches no beginning, so the second query runs and finds Amberg.
    std::vector<std::shared_ptr<T>> found;
    if (!context) return found;
    platform::FetchRequest request(entity);
    request.setSortDescriptors({{"name", true}});
    request.setFetchBatchSize(20);
    if (!text.empty()) request.setPredicate(platform::Predicate::predicateWithFormat("name BEGINSWITH[cd] %@", {text}));
    found = context->fetch<T>(request, &error);
    if (!error.domain.empty()) return std::nullopt;
    if (found.empty() && !text.empty()) {
        request.setPredicate(platform::Predicate::predicateWithFormat("name CONTAINS[cd] %@", {text}));
        found = context->fetch<T>(request, &error);
        if (!error.domain.empty()) return std::nullopt;
    }
    return found;
}

// Sends the child both halves of an unanimated appearance change in one go. Nothing is sent while
// the parent is not visible, as when showMyList is called from viewDidLoad.
void forwardAppearance(platform::ViewController& parent, platform::ViewController& child, bool appearing) {
    if (!parent.isViewVisible()) return;
    child.beginAppearanceTransition(appearing, false);
    child.endAppearanceTransition();
}

}  // namespace

// The search may still be running when the screen goes away, so it is cancelled here as well as in
// viewDidDisappear.
POIsViewController::~POIsViewController() {
    if (placeSearch_) placeSearch_->cancel();
}

// Returns a copy made under the lock, so the caller can read it while a new answer replaces the
// stored items.
std::vector<platform::MapItem> POIsViewController::mapItems() const {
    std::lock_guard lock(mapItemsLock_);
    return mapItems_;
}

void POIsViewController::loadView() { setView(ScreenSkyvela::panelRootView(*this)); }

// The order of steps matters: the search bar and tab bar come first because the content frame is
// computed from them, and the map and list come last because they are fitted to the content view.
// The mode, contexts and popover controller should be set before this runs, as the layout is not
// rebuilt later.
void POIsViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    if (!managedObjectContexts()) setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
    auto self = sharedAs<POIsViewController>();
    auto root = view();
    const double width = root->bounds().width(), height = root->bounds().height();
    if (viewControllerType_ == Browse) {
        // A search given through setPlaceSearch before loading is kept; otherwise one is created
        // on the static context, or on null when there are no contexts.
        if (!placeSearch_)
            placeSearch_ = PlannerPlaceSearch::create(managedObjectContexts() ? managedObjectContexts()->staticContext() : nullptr);
    } else {
        setTitle(common("poi"));
    }
    if (viewControllerType_ != SavePosition) {
        searchBar_ = SVSearchBar::create(Rect{0, 0, width, kSearchBarHeight});
        searchBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
        searchBar_->setPlaceholderText(common("search"));
        root->addSubview(searchBar_);
        searchDisplay_ = SVSearchDisplayController::create(searchBar_, self);
        searchDisplay_->setDelegate(std::static_pointer_cast<SVSearchDisplayControllerDelegate>(self));
        searchDisplay_->setTableViewDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
        searchDisplay_->setTableViewDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    }
    // The items are built in every mode, even without a tab bar, because hideMyList reads the
    // first one. Their order has to follow TabTag, since tabBarDidSelectItem takes the list's item
    // by index 1.
    tabItems_ = {SVTabBarItem::create(std::string("tabMap"), TabMap, common("tab_map")),
                 SVTabBarItem::create(std::string("tabList"), TabMyList, common("tab_my_list")),
                 SVTabBarItem::create(std::string("tabAction"), TabAction, common("tab_action"))};
    rememberedTab_ = tabItems_.front();
    double tabHeight = 0;
    if (viewControllerType_ == Browse) {
        tabHeight = SVTabBar::defaultHeight();
        tabBar_ = SVTabBar::create(Rect{0, height - tabHeight, width, tabHeight});
        tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
        tabBar_->setItems(tabItems_);
        tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
        root->addSubview(tabBar_);
    }
    // The content starts one point higher than the search bar's lower edge. With a bar of 62 the
    // top is 61, and a root 480 high without a tab bar leaves 419 for the content. Without a
    // search bar the top is -1 and the height 481.
    const double top = (searchBar_ ? searchBar_->frame().maxY() : 0) - 1;
    contentView_ = platform::View::create(Rect{0, top, width, height - tabHeight - top});
    contentView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    contentView_->setClipsToBounds(true);
    // Placed below the search bar so that the bar covers the one point where they overlap.
    if (searchBar_) root->insertSubviewBelow(contentView_, searchBar_.get());
    else root->addSubview(contentView_);

    // The map controller exists in every mode, but its view is put into the content view just in
    // Browse; the other modes open straight on the list.
    mapTab_ = POIsMapViewController::create();
    mapTab_->setManagedObjectContexts(managedObjectContexts());
    if (viewControllerType_ == Browse) {
        tabBar_->setActiveItem(tabItems_.front());
        addChildViewController(mapTab_);
        auto v = mapTab_->view();
        v->setFrame(contentView_->bounds());
        v->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        contentView_->addSubview(v);
        mapTab_->didMoveToParentViewController(this);
    } else {
        showMyList();
    }
}

void POIsViewController::viewWillLayoutSubviews() {
    DetailViewController::viewWillLayoutSubviews();
    // The share popover hangs from a tab, and a new layout can move that tab, so its source
    // rectangle is computed again. The remembered item is set just for popovers, so on a small
    // screen this does nothing.
    if (activityController_ && activityControllerTabBarItem_ && tabBar_)
        if (auto* popover = activityController_->popoverPresentationController())
            popover->setSourceRect(tabBar_->popoverRectForMenuItem(*activityControllerTabBarItem_, *view()));
}

void POIsViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    if (searchDisplay_) searchDisplay_->screenWillDisappear();
}

void POIsViewController::viewDidDisappear(bool animated) {
    DetailViewController::viewDidDisappear(animated);
    if (placeSearch_) placeSearch_->cancel();
}

// --- Tabs -----------------------------------------------------------------------------------------

void POIsViewController::showMyList() {
    // A list that is already shown is kept, so tapping its tab again neither rebuilds it nor adds
    // a second child.
    if (listTab_) return;
    // Mode 2 gets the saving list; modes 0 and 1 both get the browsing one.
    listTab_ = POIsMyListViewController::initWithViewType(viewControllerType_ == SavePosition ? 1 : 0);
    listTab_->setDelegate(std::weak_ptr<POIsMyListViewControllerDelegate>(sharedAs<POIsViewController>()));
    listTab_->setSavePopoverController(savePopoverController_);
    listTab_->setManagedObjectContexts(managedObjectContexts());
    // Everything the list needs is set before this point, because asking for its view below may
    // load it. The parent link is opened before the view is added and confirmed by
    // didMoveToParentViewController afterwards.
    addChildViewController(listTab_);
    auto v = listTab_->view();
    v->setFrame(contentView_->bounds());
    v->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    contentView_->addSubview(v);
    listTab_->didMoveToParentViewController(this);
    forwardAppearance(*this, *listTab_, true);
}

// Can be called with no list shown; it then just returns the tab bar and map to their map state.
// It needs viewDidLoad to have run, as it reads the first tab item.
void POIsViewController::hideMyList() {
    if (listTab_) {
        // The local pointer keeps the list alive through its removal, while the member is cleared
        // first so that listTab_ already reads as "no list" during the callbacks. The delegate is
        // cut next, so the list can report nothing more to this screen while it goes.
        auto list = listTab_;
        listTab_.reset();
        list->setDelegate({});
        forwardAppearance(*this, *list, false);
        list->willMoveToParentViewController(nullptr);
        if (list->isViewLoaded()) list->view()->removeFromSuperview();
        list->removeFromParentViewController();
    }
    rememberedTab_ = tabItems_.front();
    if (tabBar_) tabBar_->setActiveItem(rememberedTab_);
    // The map's view stayed in the content view beneath the list and was sent no appearance
    // events, so it is told by hand that it is on show again.
    if (mapTab_ && mapTab_->isViewLoaded() && isViewVisible()) mapTab_->viewDidAppear(false);
}

void POIsViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    switch (item.tag()) {
        case TabMap:
            hideMyList();
            break;
        case TabMyList:
            showMyList();
            // Sharing does not touch rememberedTab_, so the bar can return to the map or list tab
            // when the sheet closes. The map case needs no line here because hideMyList sets it.
            rememberedTab_ = tabItems_[1];
            break;
        case TabAction:
            showShareSheet(item);
            break;
        default:
            break;
    }
}

// --- Search ---------------------------------------------------------------------------------------

bool POIsViewController::fetchPois(const std::string& text) {
    auto contexts = managedObjectContexts();
    platform::Error error;
    auto user = findByName<CustomPoi>(contexts ? contexts->userContext().get() : nullptr, CustomPoi::entityName(), text, error);
    std::optional<std::vector<std::shared_ptr<Poi>>> shipped;
    // The second query is skipped when the first failed, so the error reported below is still the
    // first one.
    if (user) shipped = findByName<Poi>(contexts ? contexts->staticContext().get() : nullptr, Poi::entityName(), text, error);
    if (!user || !shipped) {
        std::clog << "Unresolved error (" << error.localizedDescription << ")\n";
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_message"), error, navigationController());
        return false;
    }
    // Both results are stored together, after both queries succeeded. A failure leaves the
    // previous pair in place, and the false result also stops the caller from starting a place
    // search.
    userFound_ = std::move(*user);
    predefinedFound_ = std::move(*shipped);
    return true;
}

bool POIsViewController::searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) {
    if (!fetchPois(text)) return false;
    if (viewControllerType_ == Browse && placeSearch_) {
        {
            // Old places are dropped before the new query starts, so the reload caused by
            // returning true does not show them beside the new points.
            std::lock_guard lock(mapItemsLock_);
            mapItems_.clear();
        }
        // The answer can come after the screen has gone, so the callback holds it weakly and does
        // nothing then.
        std::weak_ptr<POIsViewController> weak = sharedAs<POIsViewController>();
        placeSearch_->search(text, [weak](const std::vector<platform::MapItem>& items, const std::optional<platform::Error>& error) {
            auto s = weak.lock();
            if (!s) return;
            // After an error the places section stays empty, and the stored points already listed
            // remain usable.
            if (error) {
                std::clog << "Search Request Error: " << error->localizedDescription << '\n';
                return;
            }
            {
                // The inner block releases the lock before reloadTable. The reload asks for row
                // counts, which take the same mutex, and a std::mutex cannot be locked twice by
                // one thread.
                std::lock_guard lock(s->mapItemsLock_);
                s->mapItems_ = items;
            }
            if (s->searchDisplay_) s->searchDisplay_->reloadTable();
        });
    }
    return true;
}

void POIsViewController::searchDisplayControllerDidBeginSearch() {
    if (mapTab_) mapTab_->stopUpdatingHeadingIfRunningAnimated(true);
}

int POIsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    switch (section) {
        case SectionUser:
            return static_cast<int>(userFound_.size());
        case SectionPredefined:
            return static_cast<int>(predefinedFound_.size());
        case SectionPlaces: {
            if (viewControllerType_ != Browse) return 0;
            std::lock_guard lock(mapItemsLock_);
            return static_cast<int>(mapItems_.size());
        }
        default:
            return 0;
    }
}

std::optional<double> POIsViewController::tableViewHeightForHeaderInSection(platform::TableView& tv, int section) {
    // An empty section gets height 0, so its title takes no space although the table still reports
    // three sections.
    return tableViewNumberOfRowsInSection(tv, section) > 0 ? 32.0 : 0.0;
}

std::shared_ptr<platform::View> POIsViewController::tableViewViewForHeaderInSection(platform::TableView& tv, int section) {
    if (tableViewNumberOfRowsInSection(tv, section) == 0) return nullptr;
    auto* table = dynamic_cast<SVTableView*>(&tv);
    if (!table) return nullptr;
    // The titles follow the order of Section. The index stays in range because a section outside 0
    // to 2 counts no rows and has returned above.
    static const char* const titles[] = {"pois_user", "pois_predefined", "apple_geocoder"};
    auto header = table->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(common(titles[section]));
    return header;
}

std::shared_ptr<platform::TableViewCell> POIsViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                           const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "Cell");
    cell->textLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    cell->detailTextLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    // A reused cell still shows its former row, so texts and image are cleared first. A row beyond
    // the end of its results then comes out blank instead of showing old content.
    cell->textLabel()->setText("");
    cell->detailTextLabel()->setText("");
    cell->imageView()->setImage(nullptr);
    const auto row = static_cast<std::size_t>(path.row);
    if (path.section == SectionUser && row < userFound_.size()) {
        const auto& poi = userFound_[row];
        // A user point without a category gets one looked up by its cid in the static context,
        // with -1 when it has no cid. The result is set on the point, so once found it is not
        // looked up again.
        if (!poi->category())
            if (auto stat = managedObjectContexts() ? managedObjectContexts()->staticContext() : nullptr)
                poi->setCategory(PoiCategory::poiCategoryWithCid(static_cast<std::int32_t>(poi->cid().value_or(-1)), *stat));
        cell->textLabel()->setText(poi->name().value_or(""));
        cell->detailTextLabel()->setText(poi->country().value_or(""));
        if (poi->category()) cell->imageView()->setImage(platform::Image::named(poi->category()->imageName()));
    } else if (path.section == SectionPredefined && row < predefinedFound_.size()) {
        const auto& poi = predefinedFound_[row];
        cell->textLabel()->setText(poi->name().value_or(""));
        cell->detailTextLabel()->setText(poi->country().value_or(""));
        if (auto category = poi->category()) cell->imageView()->setImage(platform::Image::named(category->imageName()));
    } else if (path.section == SectionPlaces) {
        std::lock_guard lock(mapItemsLock_);
        if (row < mapItems_.size()) {  // the list may have changed meanwhile
            cell->textLabel()->setText(mapItems_[row].name);
            cell->detailTextLabel()->setText(mapItems_[row].subtitle);
            cell->imageView()->setImage(platform::Image::named("findIcon"));
        }
    }
    return cell;
}

void POIsViewController::tellLocation(platform::LocationCoordinate2D c) {
    // Keeps the screen alive during the call, as the delegate may close it and drop the last
    // owner.
    auto keep = sharedAs<POIsViewController>();
    if (auto d = poisDelegate()) d->poisViewControllerDidSelectLocation(*this, c);
}

void POIsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const IndexPath& path) {
    const auto row = static_cast<std::size_t>(path.row);
    platform::LocationCoordinate2D coordinate;
    std::optional<PoiIdentifier> identifier;
    std::optional<platform::CircularRegion> region;
    if (path.section == SectionUser && row < userFound_.size()) {
        const auto& poi = userFound_[row];
        // A missing latitude becomes -180, which lies outside the valid range of -90 to 90 and so
        // differs from every real latitude.
        coordinate = {poi->latitude().value_or(-180), poi->longitude().value_or(-180)};
        identifier = poi->objectID();
    } else if (path.section == SectionPredefined && row < predefinedFound_.size()) {
        const auto& poi = predefinedFound_[row];
        coordinate = {poi->latitude(), poi->longitude()};
        // Predefined points are identified by their number and user points by their store object
        // id; a place has no identifier, so no annotation is looked for.
        identifier = static_cast<std::int32_t>(poi->pid());
    } else if (path.section == SectionPlaces) {
        // The lock ends with this branch, before the delegate is called; a delegate that called
        // mapItems() under it would block.
        std::lock_guard lock(mapItemsLock_);
        if (row >= mapItems_.size()) return;
        coordinate = mapItems_[row].coordinate;
        region = mapItems_[row].region;
    } else {
        return;
    }
    // Held to the end of the method, because members are still used after the delegate has been
    // told.
    auto keep = sharedAs<POIsViewController>();
    if (searchDisplay_) searchDisplay_->hideSearchView();
    tellLocation(coordinate);
    if (listTab_ && viewControllerType_ == Browse) hideMyList();
    if (!mapTab_) return;
    // A place with a region is shown at the region's own radius; everything else uses the fixed
    // zoom level.
    if (region) {
        mapTab_->setRegion(region->center, region->radius);
    } else {
        if (identifier) mapTab_->startCenteringAnnotationWithId(*identifier);
        mapTab_->setCenterCoordinate(coordinate, kZoomLevel, true);
    }
}

// --- The list's reports ---------------------------------------------------------------------------

void POIsViewController::poisMyListViewControllerDidSelectPOI(POIsMyListViewController&, const std::shared_ptr<CustomPoi>& poi) {
    if (!poi) return;
    const platform::LocationCoordinate2D c{poi->latitude().value_or(-180), poi->longitude().value_or(-180)};
    tellLocation(c);
    // In the picking and saving modes the delegate's answer is all that is needed, and the list
    // stays as it is.
    if (viewControllerType_ != Browse || !mapTab_) return;
    mapTab_->startCenteringAnnotationWithId(PoiIdentifier(poi->objectID()));
    mapTab_->setCenterCoordinate(c, kZoomLevel, true);
    hideMyList();
}

void POIsViewController::poisMyListViewControllerDidDeletePOI(POIsMyListViewController&, const std::shared_ptr<CustomPoi>&) {
    // The map is covered by the list at this moment, so it is marked for a later reload instead of
    // being reloaded for each deletion.
    if (mapTab_) mapTab_->setShouldReloadPointsWhenAppears(true);
}

void POIsViewController::poisMyListViewControllerDidDismiss() {
    // Closing may release this screen, so it is kept alive until the delegate returns.
    auto keep = sharedAs<POIsViewController>();
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
}

// --- Sharing every point --------------------------------------------------------------------------

void POIsViewController::showShareSheet(SVTabBarItem& item) {
    auto self = sharedAs<POIsViewController>();
    activityController_ = listShareActivityController(std::static_pointer_cast<CustomMailActivityDelegate>(self),
                                                      common("action_share_all_pois_by_email_kml"));
    // On a big screen the sheet is a popover and needs an anchor before it is presented; the item
    // is kept so that a new layout can move the anchor.
    if (DevicePlatform::hasBigScreen() && tabBar_) {
        activityControllerTabBarItem_ = item.sharedAs<SVTabBarItem>();
        tabBar_->hangPopoverFromItem(*activityController_, item, view());
    }
    // This screen owns the activity controller, which holds the handler, so a strong pointer in
    // the handler would form a cycle.
    std::weak_ptr<POIsViewController> weak = self;
    activityController_->setCompletionWithItemsHandler(
        [weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&, const std::optional<platform::Error>&) {
            auto s = weak.lock();
            if (!s) return;
            s->activityController_.reset();
            s->activityControllerTabBarItem_.reset();
            if (s->tabBar_) s->tabBar_->setActiveItem(s->rememberedTab_);
        });
    presentViewController(activityController_, true);
}

void POIsViewController::performMailActivity(CustomMailActivity&) {
    std::weak_ptr<POIsViewController> weak = sharedAs<POIsViewController>();
    // The mail is prepared once the question is answered, by which time the screen may be gone,
    // hence the weak pointer.
    askWhetherPhotosGoToo(*this, common("pois_attach_images_share_all_kml_message"), [weak](bool withImages) {
        if (auto s = weak.lock()) s->sharePoiByEmail(withImages);
    });
}

void POIsViewController::sharePoiByEmail(bool addImages) {
    std::vector<std::shared_ptr<AbstractPoi>> pois;
    // Just the user's own points are collected, not the predefined ones. Without a user context
    // the list stays empty and is still passed on to the mail step.
    if (auto contexts = managedObjectContexts(); contexts && contexts->userContext())
        for (auto& poi : CustomPoi::customPoisInManagedObjectContext(*contexts->userContext()))
            pois.push_back(AbstractPoi::initWithPoi(poi));
    mailKmzOrShowFailure(*this, KMLManager().kmlForPOIs(pois, addImages), common("share_poi_mail_subject"));
}

}  // namespace skyvela
