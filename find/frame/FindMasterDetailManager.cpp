#include "find/frame/FindMasterDetailManager.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/results/FindResultsViewController.h"
#include "find/screens/BodyAtAzViewController.h"
#include "map/screens/MapDetailViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
const std::string* stringFor(const platform::PlistValue& row, const char* key) {
    const platform::PlistValue* v = row.valueForKey(key);
    return v ? v->stringValue() : nullptr;
}
}  // namespace

std::shared_ptr<FindMasterDetailManager> FindMasterDetailManager::create() {
    return std::shared_ptr<FindMasterDetailManager>(new FindMasterDetailManager());
}

const platform::PlistValue* FindMasterDetailManager::defaultRow() const {
    const platform::PlistValue* row = nullptr;
    if (auto stored = skyvelaUserDefaults().stringForKey(FindMenuViewController::kDefaultMenuKey))
        row = menu_->dictionaryForMenuTitle(*stored);
    // A stored title that names no tool (or a sub-menu): the first tool.
    if (!row || (row->valueForKey("Children") && row->valueForKey("Children")->arrayValue() &&
                 !row->valueForKey("Children")->arrayValue()->empty()))
        row = menu_->firstLeafRow();
    return row;
}

void FindMasterDetailManager::createMasterDetailController() {
    auto self = shared_from_this();
    menu_ = FindMenuViewController::create();
    menu_->setDelegate(std::static_pointer_cast<FindMenuViewControllerDelegate>(self));
    menu_->setAzimuthManager(azimuthManager_);
    masterNav_ = platform::NavigationController::create(menu_);
    std::weak_ptr<FindMasterDetailManager> weak = self;
    menu_->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doClose();
        }));
    detail_.reset();
    if (const auto* row = defaultRow()) detail_ = createDetailViewControllerWithDictionary(*row);
    detailNav_ = platform::NavigationController::create(detail_);
    splitViewController_ = platform::SplitViewController::create();
    splitViewController_->setDelegate(std::static_pointer_cast<platform::SplitViewControllerDelegate>(self));
    splitViewController_->setPreferredDisplayMode(platform::SplitViewDisplayMode::AllVisible);
    splitViewController_->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    splitViewController_->setViewControllers({masterNav_, detailNav_});
    splitViewController_->view()->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    splitViewBackground_ = platform::View::create(splitViewController_->view()->bounds());
    splitViewBackground_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    splitViewBackground_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    splitViewController_->view()->insertSubview(splitViewBackground_, 0);
}

std::shared_ptr<platform::ViewController> FindMasterDetailManager::topDetailScreen() const {
    if (splitViewController_ && splitViewController_->isCollapsed() && masterNav_) {
        auto top = masterNav_->topViewController();
        return top == menu_ ? nullptr : top;
    }
    return detailNav_ ? detailNav_->topViewController() : nullptr;
}

void FindMasterDetailManager::presentInNavigationController(platform::NavigationController& navigationController,
                                                            std::weak_ptr<AzimuthManager> azimuthManager) {
    azimuthManager_ = std::move(azimuthManager);
    if (!viewsCreated_) {
        createMasterDetailController();
        viewsCreated_ = true;
    }
    auto top = topDetailScreen();
    const double width = ScreenSkyvela::appFrame().size.width;
    auto* results = dynamic_cast<FindResultsViewController*>(top.get());
    if (splitViewController_->isCollapsed() && results && results->isViewLoaded() &&
        results->view()->frame().size.width != width) {
        // The screen's width changed since the list was laid out: the frame is built afresh; a
        // finished list is handed over, an unfinished search starts again.
        std::optional<FindResults> carried;
        if (!results->isSearching()) carried = results->resultsArray();
        results->cancelPendingOperations();
        splitViewController_.reset();
        masterNav_.reset();
        detailNav_.reset();
        detail_.reset();
        menu_.reset();
        createMasterDetailController();
        if (auto* tool = dynamic_cast<BodyAtAzViewController*>(detail_.get())) {
            (void)tool->view();
            if (auto fresh = tool->doSearch(); fresh && carried) fresh->setResultsArray(*carried);
        }
    }
    std::weak_ptr<FindMasterDetailManager> weak = shared_from_this();
    navigationController.presentViewController(splitViewController_, true, [weak] {
        auto s = weak.lock();
        if (!s || !s->splitViewController_) return;
        const bool collapsed = s->splitViewController_->isCollapsed();
        if (!collapsed) s->selectDefaultMenu();
        s->menu_->setAutoDeselectRowOnAppear(collapsed);
    });
}

void FindMasterDetailManager::selectDefaultMenu() {
    if (!menu_) return;
    if (auto stored = skyvelaUserDefaults().stringForKey(FindMenuViewController::kDefaultMenuKey))
        menu_->selectMenuItemWithTitle(*stored);
}

void FindMasterDetailManager::updateMapType(long mapType) {
    auto* map = dynamic_cast<MapDetailViewController*>(detail_.get());
    if (!map || !map->mapView()) return;
    if (auto type = MapType::fromRaw(mapType)) map->mapView()->setMapType(*type);
}

bool FindMasterDetailManager::ownsScreen(const platform::ViewController& screen) const {
    if (&screen == menu_.get() || &screen == detail_.get()) return true;
    return dynamic_cast<const FindResultsViewController*>(&screen) || dynamic_cast<const FindMenuViewController*>(&screen) ||
           dynamic_cast<const BodyAtAzViewController*>(&screen);
}

void FindMasterDetailManager::doClose() {
    if (auto d = delegate_.lock(); d && menu_) d->viewControllerDidCloseWithDone(*menu_, false);
    if (splitViewController_) splitViewController_->dismissViewController(true);
}

std::shared_ptr<platform::ViewController> FindMasterDetailManager::createDetailViewControllerWithDictionary(
    const platform::PlistValue& row) {
    const auto* className = stringFor(row, "Controller");
    std::shared_ptr<MapView> map;
    if (auto* current = dynamic_cast<MapDetailViewController*>(detail_.get())) {
        // One map view goes from map tool to map tool, with its map type.
        current->cleanMap();
        map = current->mapView();
        current->setMapView(nullptr);
    }
    auto screen = className ? DetailViewController::controllerWithClassName(*className) : nullptr;
    detail_ = screen;
    if (!screen) return nullptr;
    if (const auto* title = stringFor(row, "ViewTitle")) screen->setTitle(platform::localizedString(*title, "Ephemeris"));
    if (auto* detail = dynamic_cast<DetailViewController*>(screen.get()))
        detail->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    if (auto* tool = dynamic_cast<BodyAtAzViewController*>(screen.get())) tool->setAzimuthManager(azimuthManager_);
    if (auto* mapScreen = dynamic_cast<MapDetailViewController*>(screen.get())) {
        const platform::PlistValue* tag = row.valueForKey("Tag");
        mapScreen->setTag(tag ? tag->integerValue() : 0);
        if (map) mapScreen->setMapView(map);
    }
    return screen;
}

void FindMasterDetailManager::findMenuViewControllerDidSelectRow(FindMenuViewController&, const platform::PlistValue& row) {
    auto screen = createDetailViewControllerWithDictionary(row);
    if (!screen || !splitViewController_) return;
    if (splitViewController_->isCollapsed()) {
        // One stack: the tool goes on top of the menu.
        if (masterNav_) masterNav_->pushViewController(screen, true);
        return;
    }
    if (DevicePlatform::supportsLandscape() && detailNav_) {
        detailNav_->setViewControllers({screen}, false);
    } else {
        detailNav_ = platform::NavigationController::create(screen);
    }
    splitViewController_->showDetailViewController(detailNav_);
}

bool FindMasterDetailManager::splitViewControllerCollapseSecondaryViewControllerOntoPrimaryViewController(
    platform::SplitViewController&, platform::ViewController&, platform::ViewController&) {
    if (!menu_) return true;
    menu_->setAutoDeselectRowOnAppear(true);
    return !menu_->selectedRow().has_value();
}

void FindMasterDetailManager::viewControllerDidSelectDate(platform::ViewController& screen, platform::Date date) {
    if (auto d = delegate_.lock()) d->viewControllerDidSelectDate(screen, date);
}

void FindMasterDetailManager::viewControllerDidCloseWithDone(platform::ViewController& screen, bool done) {
    if (auto d = delegate_.lock()) d->viewControllerDidCloseWithDone(screen, done);
}

}  // namespace skyvela
