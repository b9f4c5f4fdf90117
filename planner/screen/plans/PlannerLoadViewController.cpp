/*
 * Offers sources of a place as table rows under a search bar and forwards the choice to a weakly
 * held delegate. One object serves two tables, the menu's own rows and the search results, and
 * isResultsTable tells them apart. Most rows push a screen that has this menu as its delegate; its
 * answer comes back through a callback, which informs the menu's delegate and then closes the
 * menu. Search answers and picked photos arrive later and reach the menu through weak pointers.
 * The found places are shared by the search callback and the table methods under placesLock_.
 */
#include "planner/screen/plans/PlannerLoadViewController.h"

#include <iostream>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/PlannerPlaceSearch.h"
#include "shell/NotBuiltViewController.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::IndexPath;

namespace {
std::string ephemeris(const char* key) { return platform::localizedString(key, "Ephemeris"); }
}  // namespace

// A search may still be running when the menu goes. Its callback holds the menu weakly, so an
// answer that comes anyway finds nothing to lock and returns.
PlannerLoadViewController::~PlannerLoadViewController() {
    if (placeSearch_) placeSearch_->cancel();
}

// A value set from outside wins, even when it is false. Otherwise the library counts as present
// when it names a pictures directory. The answer decides whether the table has its photo row.
bool PlannerLoadViewController::photoLibraryAvailable() const {
    if (photoLibraryAvailable_) return *photoLibraryAvailable_;
    return !platform::PhotoLibrary::shared().picturesDirectory().empty();
}

// Returns a copy, so the caller can go on reading it after the lock is released while a new search
// replaces the list.
std::vector<platform::MapItem> PlannerLoadViewController::foundPlaces() const {
    std::lock_guard lock(placesLock_);
    return places_;
}

void PlannerLoadViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    setTitle(ephemeris("planner_load_position"));
    // Keeps the top 62 units free for the search bar, which is created with the same height just
    // below; both use kSearchBarHeight and have to stay equal.
    setTopOffset(kSearchBarHeight);
    auto self = sharedAs<PlannerLoadViewController>();
    searchBar_ = SVSearchBar::create(platform::Rect{0, 0, view()->bounds().width(), kSearchBarHeight});
    searchBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleBottomMargin);
    searchBar_->setPlaceholderText(ephemeris("planner_search_address"));
    view()->addSubview(searchBar_);
    searchDisplay_ = SVSearchDisplayController::create(searchBar_, self);
    searchDisplay_->setDelegate(std::static_pointer_cast<SVSearchDisplayControllerDelegate>(self));
    searchDisplay_->setTableViewDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    searchDisplay_->setTableViewDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    // A search set from outside before this point is kept. The default one takes its context here,
    // so the contexts have to be set before the view loads, or it is created with a null context.
    if (!placeSearch_) placeSearch_ = PlannerPlaceSearch::create(contexts_ ? contexts_->staticContext() : nullptr);
    if (!DevicePlatform::hasBigScreen()) {
        // The button belongs to this menu's own navigation item, so a strong capture would be a
        // cycle that keeps the menu alive for good.
        std::weak_ptr<PlannerLoadViewController> weak = self;
        navigationItem().setLeftBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
                if (auto s = weak.lock()) s->cancel();
            }));
    }
    layoutViews();
}

void PlannerLoadViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    if (auto selected = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*selected, animated);
}

void PlannerLoadViewController::viewWillDisappear(bool animated) {
    SVTableViewController::viewWillDisappear(animated);
    if (searchDisplay_) searchDisplay_->screenWillDisappear();
    // The view also disappears when a row pushes another screen. The search is cancelled only when
    // the menu, or the navigation controller around it, is really being dismissed.
    if (isBeingDismissed() || (navigationController() && navigationController()->isBeingDismissed()))
        if (placeSearch_) placeSearch_->cancel();
}

void PlannerLoadViewController::didReceiveMemoryWarning() {
    // Only a view that is loaded but in no window gives up its search parts. Afterwards
    // searchDisplay_ is null, which is why isResultsTable and the search callback test it before
    // use.
    if (isViewLoaded() && !view()->window()) {
        if (placeSearch_) placeSearch_->cancel();
        searchDisplay_.reset();
        searchBar_.reset();
        std::lock_guard lock(placesLock_);
        places_.clear();
    }
    SVTableViewController::didReceiveMemoryWarning();
}

void PlannerLoadViewController::cancel() {
    // The delegate may drop the last reference to the menu during the call, and close() still
    // needs the object. The same local does this in the other answers.
    auto keep = sharedAs<PlannerLoadViewController>();
    if (auto d = delegate()) d->plannerLoadViewControllerDidCancel(*this);
    close();
}

// When the navigation controller was presented, the whole stack goes, together with the pushed
// screen that gave the answer. Otherwise a menu presented directly is dismissed, and one that was
// not presented at all stays as it is.
void PlannerLoadViewController::close() {
    if (auto* nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewController(true);
    else if (presentingViewController()) dismissViewController(true);
}

void PlannerLoadViewController::deselect() {
    if (auto selected = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*selected, true);
}

// --- Rows -----------------------------------------------------------------------------------------

bool PlannerLoadViewController::isResultsTable(const platform::TableView& tv) const {
    // Tables are compared by address. While there is no search display, each table counts as the
    // menu's own.
    return searchDisplay_ && searchDisplay_->searchResultsTableView().get() == &tv;
}

int PlannerLoadViewController::tableViewNumberOfRowsInSection(platform::TableView& tv, int) {
    if (isResultsTable(tv)) {
        std::lock_guard lock(placesLock_);
        return static_cast<int>(places_.size());
    }
    // The photo row is the last one, so leaving it out moves no other: with 3 rows, index 2 is
    // still the typed coordinates.
    return photoLibraryAvailable() ? 4 : 3;
}

std::shared_ptr<platform::TableViewCell> PlannerLoadViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                  const IndexPath& path) {
    if (isResultsTable(tv)) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle);
        cell->textLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        cell->detailTextLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        // The lock covers both the bounds check and the reads, because place below is a reference
        // into places_ and a new answer would replace what it points to.
        std::lock_guard lock(placesLock_);
        if (path.row < 0 || static_cast<std::size_t>(path.row) >= places_.size()) return cell;  // the list changed meanwhile
        const auto& place = places_[static_cast<std::size_t>(path.row)];
        cell->textLabel()->setText(place.name);
        cell->detailTextLabel()->setText(place.subtitle);
        cell->imageView()->setImage(platform::Image::named("findIcon"));
        return cell;
    }
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default);
    // Pairs of text key and string table, indexed by row. Their order has to match the Row enum,
    // which the selection switch uses.
    static const char* const titles[][2] = {{"plan", "Common"},
                                            {"poi", "Common"},
                                            {"planner_load_lat_lon", "Ephemeris"},
                                            {"planner_load_from_image", "Ephemeris"}};
    if (path.row >= 0 && path.row < 4)
        cell->textLabel()->setText(platform::localizedString(titles[path.row][0], titles[path.row][1]));
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void PlannerLoadViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const IndexPath& path) {
    if (isResultsTable(tv)) {
        // The item is copied out under the lock and the delegate is called after its release.
        // std::mutex is not recursive, so a delegate that called foundPlaces() from inside the
        // lock would block. A row beyond the current list, say row 5 when 3 places are left, does
        // nothing.
        std::optional<platform::MapItem> item;
        {
            std::lock_guard lock(placesLock_);
            if (path.row >= 0 && static_cast<std::size_t>(path.row) < places_.size()) item = places_[static_cast<std::size_t>(path.row)];
        }
        if (item)
            if (auto d = delegate()) d->plannerLoadViewControllerDidSelectMapItem(*this, *item);
        return;
    }
    auto* nav = navigationController();
    auto self = sharedAs<PlannerLoadViewController>();
    switch (path.row) {
        case RowPlan: {
            auto list = ProjectPlanningsViewController::createWithViewType(ProjectPlanningsViewController::Browse);
            list->setTitle(common("menu_stuff_plans"));
            list->setPlanningsDelegate(std::static_pointer_cast<ProjectPlanningsViewControllerDelegate>(self));
            list->setManagedObjectContexts(contexts_);
            if (nav) nav->pushViewController(list, true);
            break;
        }
        case RowPoi: {
            // The points screen, opened by its class name, picks a place (its mode 1).
            auto pois = DetailViewController::controllerWithClassName(POIsScreen::kClassName);
            // The cast gives null when no screen came back or when it is not a points screen. A
            // placeholder with the points title is then pushed, so the row still leads somewhere.
            // The mode is set before the push, as it must be known when the view loads.
            if (auto* picker = dynamic_cast<POIsScreen*>(pois.get())) {
                picker->setViewControllerType(POIsScreen::PickLocation);
                picker->setPoisDelegate(std::static_pointer_cast<POIsViewControllerDelegate>(self));
            } else {
                pois = NotBuiltViewController::create();
                pois->setTitle(common("poi"));
            }
            if (auto* detail = dynamic_cast<DetailViewController*>(pois.get())) detail->setManagedObjectContexts(contexts_);
            if (nav) nav->pushViewController(pois, true);
            break;
        }
        case RowLatLon: {
            auto entry = LoadLatLonViewController::create();
            entry->setDelegate(std::static_pointer_cast<LoadLatLonViewControllerDelegate>(self));
            if (nav) nav->pushViewController(entry, true);
            break;
        }
        case RowPhoto:
            startPhotoLocation();
            break;
        default:
            break;
    }
}

// --- Answers of the pushed screens ----------------------------------------------------------------

void PlannerLoadViewController::projectPlanningsViewControllerDidSelectPlanning(ProjectPlanningsViewController&,
                                                                                const std::shared_ptr<Planning>& planning) {
    auto keep = sharedAs<PlannerLoadViewController>();
    if (auto d = delegate()) d->plannerLoadViewControllerDidSelectPlan(*this, planning);
    close();
}

void PlannerLoadViewController::loadLatLonViewControllerDidSelectLocation(LoadLatLonViewController&,
                                                                          platform::LocationCoordinate2D coordinate) {
    auto keep = sharedAs<PlannerLoadViewController>();
    if (auto d = delegate()) d->plannerLoadViewControllerDidSelectCoordinate(*this, coordinate);
    close();
}

void PlannerLoadViewController::poisViewControllerDidSelectLocation(platform::ViewController&,
                                                                    platform::LocationCoordinate2D location) {
    auto keep = sharedAs<PlannerLoadViewController>();
    if (auto d = delegate()) d->plannerLoadViewControllerDidSelectCoordinate(*this, location);
    close();
}

// --- Photo location -------------------------------------------------------------------------------

void PlannerLoadViewController::startPhotoLocation() {
    // This method is public and can be called without the row being shown, so it looks at the
    // availability again.
    if (!photoLibraryAvailable()) return;
    // A folder set from outside takes the place of the library's own. Its readability is checked
    // before the picker opens, and a refusal ends in an alert with the row deselected.
    const std::string folder = picturesFolder_.empty() ? platform::PhotoLibrary::shared().picturesDirectory() : picturesFolder_;
    if (!PicturesPickerController::canReadFolder(folder)) {
        MessageView::showMessageWithSettingsOptionWithTitle(common("gallery_access_error_title"),
                                                            common("gallery_access_error_message"), this);
        deselect();
        return;
    }
    PicturesPickerController::present(*this, std::weak_ptr<PicturesPickerDelegate>(sharedAs<PlannerLoadViewController>()),
                                      folder);
}

// Works from the path and ignores the image handed over, because the place and date are taken from
// the file's own bytes.
void PlannerLoadViewController::picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image>,
                                                      const std::string& path) {
    deselect();
    // Read off the main loop, within the pictures' byte budget (a longer file is not read, and
    // has no place to give); the answer comes once the picker has gone.
    std::weak_ptr<PlannerLoadViewController> weak = sharedAs<PlannerLoadViewController>();
    platform::OperationQueue::globalQueue().addOperation([weak, path] {
        auto bytes = platform::ImageThumbnail::readFile(path).value_or(std::vector<std::uint8_t>{});
        // The weak pointer is locked on the main loop, not on the worker, so the menu may
        // disappear during the read without harm, and its delegate and views are used on the main
        // loop only.
        platform::RunLoop::main().post([weak, bytes = std::move(bytes)] {
            if (auto s = weak.lock()) s->handlePickedPhoto(bytes);
        });
    });
}

void PlannerLoadViewController::handlePickedPhoto(const std::vector<std::uint8_t>& bytes) {
    const auto meta = platform::PhotoMetadata::fromData(bytes, platform::TimeZone::defaultTimeZone());
    if (!meta.hasLocation()) {
        MessageView::showMessageWithTitle(common("load_image_no_location_title"), common("load_image_no_location_message"),
                                          navigationController() ? static_cast<platform::ViewController*>(navigationController())
                                                                 : this);
        return;
    }
    auto keep = sharedAs<PlannerLoadViewController>();
    // The coordinates are optionals, and dereferencing them relies on the hasLocation() test
    // above. A photo with a place but no creation date is reported with the current time.
    if (auto d = delegate())
        d->plannerLoadViewControllerDidSelectCoordinateAndDate(*this, {*meta.latitude, *meta.longitude},
                                                               meta.creationDate.value_or(platform::Date::now()));
    close();
}

void PlannerLoadViewController::picturesPickerDidCancel(PicturesPickerController&) { deselect(); }

// --- Place search ---------------------------------------------------------------------------------

bool PlannerLoadViewController::searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) {
    {
        // Old results go at once, so the list is empty and not stale while the new text is looked
        // up.
        std::lock_guard lock(placesLock_);
        places_.clear();
    }
    // Set before the search starts; if an answer came before search() returned, setting it
    // afterwards would leave the display marked as searching.
    searchDisplay_->setIsSearching(true);
    std::weak_ptr<PlannerLoadViewController> weak = sharedAs<PlannerLoadViewController>();
    placeSearch_->search(text, [weak](const std::vector<platform::MapItem>& items, const std::optional<platform::Error>& error) {
        auto s = weak.lock();
        if (!s) return;
        // On an error places_ is left alone and only the log tells the reason. The table is still
        // reloaded below, so the searching state ends in either case.
        if (error) {
            std::clog << "Place search failed: " << error->localizedDescription << '\n';
        } else {
            // The guard ends with this block. Reloading the table leads back to the row methods,
            // which take the same lock, so it must not be held by then.
            std::lock_guard lock(s->placesLock_);
            s->places_ = items;
        }
        // A memory warning may have dropped the search display while the answer was on its way.
        if (s->searchDisplay_) {
            s->searchDisplay_->setIsSearching(false);
            s->searchDisplay_->reloadTable();
        }
    });
    return true;
}

}  // namespace skyvela
