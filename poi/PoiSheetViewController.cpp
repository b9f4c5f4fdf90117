#include "poi/PoiSheetViewController.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/Trimmed.h"
#include "poi/POIsMapViewController.h"
#include "poi/PoiSheetMapViewController.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/KMLMail.h"
#include "shell/KMLManager.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "ui/CommonText.h"
#include "ui/CustomCopyCoordinate.h"
#include "ui/CustomMapsExportActivity.h"
#include "ui/CustomOpenInSafariActivity.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

namespace {

using platform::trimmed;

void logScreen(const char* name) {
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string(name))}});
}

}  // namespace

PoiSheetViewController::PoiSheetViewController(std::shared_ptr<AbstractPoi> poi, std::shared_ptr<SVManagedObjectContexts> contexts)
    : SheetViewController(std::move(contexts)), poi_(std::move(poi)) {
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    const bool isNew = custom && custom->isInserted();
    setViewState(isNew ? Creating : Viewing);
    setTitle(common(isNew ? "poi_add" : "poi_sheet"));
}

std::shared_ptr<PoiSheetViewController> PoiSheetViewController::create() {
    auto contexts = DetailViewController::providedManagedObjectContexts();
    std::shared_ptr<Poi> shipped;
    if (contexts && contexts->staticContext()) {
        shipped = Poi::poiWithId(301, *contexts->staticContext());  // a well-known peak of the catalogue
        if (!shipped) {
            auto all = contexts->staticContext()->fetch<Poi>(Poi::fetchRequest());
            if (!all.empty()) shipped = all.front();
        }
    }
    return initWithPoi(AbstractPoi::initWithPoi(shipped), contexts);
}

std::shared_ptr<PoiSheetViewController> PoiSheetViewController::createForNewPoint() {
    auto contexts = DetailViewController::providedManagedObjectContexts();
    auto child = platform::ManagedObjectContext::create();
    if (contexts && contexts->userContext()) child->setParentContext(contexts->userContext());
    child->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    auto point = child->insertNewObject<CustomPoi>();
    point->updatePoiDataWithUserDefaults();
    auto pair = SVManagedObjectContexts::managedObjectContextsWithUser(child, contexts ? contexts->staticContext() : nullptr);
    return initWithPoi(AbstractPoi::initWithPoi(point), pair);
}

platform::View* PoiSheetViewController::categoryControl() const {
    return topBar() ? topBar()->viewWithTag(kCategoryControlTag) : nullptr;
}

// --- Hooks ----------------------------------------------------------------------------------------

std::vector<std::shared_ptr<SVTabBarItem>> PoiSheetViewController::tabBarItems() {
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    if (poi_ && poi_->isUserDefined()) {
        items.push_back(SVTabBarItem::create(std::string("tabMap"), TabMap, common("tab_map")));
        items.push_back(SVTabBarItem::create(std::string("tabGallery"), TabGallery, common("tab_gallery")));
    }
    items.push_back(SVTabBarItem::create(std::string("tabNotes"), TabNotes, common("tab_notes")));
    items.push_back(SVTabBarItem::create(std::string("tabAction"), TabAction, common("tab_action")));
    return items;
}

std::shared_ptr<DetailViewController> PoiSheetViewController::mapViewController() {
    if (!poi_ || !poi_->isUserDefined()) return nullptr;
    return PoiSheetMapViewController::initWithPoi(poi_, viewState() == Creating);
}

std::shared_ptr<GalleryImagesContainer> PoiSheetViewController::imageContainer() { return poi_ ? poi_->customPoi() : nullptr; }

std::string PoiSheetViewController::notesText() {
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    return custom ? custom->notes().value_or("") : std::string();
}

void PoiSheetViewController::setNotesText(const std::string& text) {
    if (auto custom = poi_ ? poi_->customPoi() : nullptr) custom->setNotes(text);
}

void PoiSheetViewController::setName(const std::string& name) {
    if (auto custom = poi_ ? poi_->customPoi() : nullptr) custom->setName(name);
}

SheetMapRegion PoiSheetViewController::mapRegion() {
    auto& d = skyvelaUserDefaults();
    SheetMapRegion r;
    r.center = {d.doubleForKey(kUserDefaultsPoisMapLat), d.doubleForKey(kUserDefaultsPoisMapLng)};
    r.latitudeDelta = d.doubleForKey(kUserDefaultsPoisMapLatDelta);
    r.longitudeDelta = d.doubleForKey(kUserDefaultsPoisMapLngDelta);
    return r;
}

bool PoiSheetViewController::validateValues() {
    if (!SheetViewController::validateValues()) return false;
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    if (!custom) return true;
    // The name first, then the category; one message per attempt.
    if (trimmed(custom->name().value_or("")).empty()) {
        showErrorMessage(common("poi_validate_no_name"));
        if (nameTextField()) nameTextField()->textField()->becomeFirstResponder();
        return false;
    }
    if (!custom->category()) {
        showErrorMessage(common("poi_validate_no_category"));
        return false;
    }
    return true;
}

void PoiSheetViewController::saveData() {
    SheetViewController::saveData();
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    if (!custom) return;
    if (nameTextField() && nameTextField()->textField()->text() != custom->name().value_or(""))
        setName(nameTextField()->textField()->text());
    if (!validateValues()) return;
    if (!childViewControllers().empty())
        if (auto* map = dynamic_cast<PoiSheetMapTab*>(childViewControllers().front().get())) map->doSave();
    if (!custom->isInserted() && !custom->hasChanges()) {
        if (viewState() != Viewing) toggleViewState();
        return;
    }
    const bool wasInserted = custom->isInserted();
    auto d = delegate();
    if (!d || !d->sheetViewControllerSaveChanges(*this)) return;
    if (viewState() != Viewing) toggleViewState();
    setTitle(common("poi_sheet"));
    showDoneButton();
    if (wasInserted) {
        const auto category = custom->category();
        platform::Analytics::shared().logEvent(
            "create_poi", {{"cid", platform::PlistValue(category ? category->name() : std::string())}});
    }
}

void PoiSheetViewController::cancelData() {
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    if (!custom) return;
    if (auto context = custom->managedObjectContext()) context->refreshObject(custom, false);
    // The category shown follows the stored number again.
    auto stat = managedObjectContexts() ? managedObjectContexts()->staticContext() : nullptr;
    std::shared_ptr<PoiCategory> stored;
    if (stat && custom->cid()) stored = PoiCategory::poiCategoryWithCid(static_cast<std::int32_t>(*custom->cid()), *stat);
    if (stored) custom->setCategory(stored);
    else if (custom->category()) custom->setCategory(nullptr);
    if (!childViewControllers().empty())
        if (auto* map = dynamic_cast<PoiSheetMapTab*>(childViewControllers().front().get())) map->doCancel();
    if (nameTextField()) nameTextField()->textField()->setText(custom->name().value_or(""));
}

void PoiSheetViewController::deleteData() {
    SheetViewController::deleteData();
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    if (!custom) return;
    const auto message = platform::StringFormatter::format(common("poi_delete_message"), {custom->name().value_or("")});
    auto alert = platform::AlertController::create(common("poi_delete_title"), message.value_or(""),
                                                   platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Cancel));
    std::weak_ptr<PoiSheetViewController> weak = sharedAs<PoiSheetViewController>();
    alert->addAction(platform::AlertAction::create(common("yes"), platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        auto s = weak.lock();
        if (!s) return;
        auto point = s->poi_->customPoi();
        auto context = point ? point->managedObjectContext() : nullptr;
        if (!context) return;
        context->deleteObject(point);
        auto d = s->delegate();
        if (d && d->sheetViewControllerSaveChanges(*s)) {
            if (auto* nav = s->navigationController()) nav->popViewController(true);
        } else {
            // Not in the store: bring the point back, or a later save would delete it after the
            // user was told it failed.
            context->refreshObject(point, false);
        }
    }));
    presentViewController(alert, true);
}

void PoiSheetViewController::toggleViewState() {
    SheetViewController::toggleViewState();
    if (childViewControllers().empty()) return;
    if (auto* map = dynamic_cast<PoiSheetMapTab*>(childViewControllers().front().get())) map->setIsEditing(viewState() == Editing);
}

// --- Top bar --------------------------------------------------------------------------------------

void PoiSheetViewController::updateUI() {
    SheetViewController::updateUI();
    const std::string name = poi_ ? poi_->name().value_or("") : std::string();
    if (viewState() == Viewing) {
        if (nameLabel()) nameLabel()->setText(name);
        if (poi_ && !poi_->isUserDefined()) navigationItem().setRightBarButtonItem(nullptr);
    } else if (nameTextField()) {
        nameTextField()->setPlaceholder(common("poi_name_placeholder"));
        nameTextField()->textField()->setText(name);
        nameTextField()->textField()->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    }
    if (auto* old = categoryControl()) old->removeFromSuperview();
    std::vector<std::shared_ptr<PoiCategory>> categories;
    if (auto stat = managedObjectContexts() ? managedObjectContexts()->staticContext() : nullptr)
        categories = PoiCategory::poiCategoriesInManagedObjectContext(*stat);
    const Rect frame{view()->bounds().width() - kCategoryControlWidth, 0, kCategoryControlWidth, topBar()->frame().height()};
    std::shared_ptr<platform::View> control;
    if (viewState() == Viewing) {
        control = PoiSheetCategoryButton::initWithFrame(frame, poi_ ? poi_->category() : nullptr);
    } else {
        auto selector = PoiSheetCategorySelector::initWithFrame(frame, view(), poi_ ? poi_->category() : nullptr, categories,
                                                                viewState() == Editing);
        selector->setDelegate(std::weak_ptr<PoiSheetCategorySelectorDelegate>(sharedAs<PoiSheetViewController>()));
        control = selector;
    }
    control->setTag(kCategoryControlTag);
    control->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
    topBar()->addSubview(control);
    placeCategoryControl();
}

void PoiSheetViewController::placeCategoryControl() {
    auto* control = categoryControl();
    if (!control || !isViewLoaded()) return;
    const Rect f = control->frame();
    control->setFrame({view()->bounds().width() - kCategoryControlWidth - view()->safeAreaInsets().right, 0, f.width(),
                       topBar()->frame().height()});
}

void PoiSheetViewController::viewWillLayoutSubviews() {
    SheetViewController::viewWillLayoutSubviews();
    placeCategoryControl();
}

void PoiSheetViewController::viewDidLayoutSubviews() {
    SheetViewController::viewDidLayoutSubviews();
    insetNotesFromTheEdges();
}

// The shipped point's notes keep their margin from the screen's unsafe edges too (a landscape
// phone's notch band), wherever the page stands.
void PoiSheetViewController::insetNotesFromTheEdges() {
    if (!predefinedNotes_) return;
    const platform::EdgeInsets safe = predefinedNotes_->safeAreaInsets();
    const platform::EdgeInsets inset{17, 17 + safe.left, 17, 17 + safe.right};
    const platform::EdgeInsets now = predefinedNotes_->textContainerInset();
    if (now.top != inset.top || now.left != inset.left || now.bottom != inset.bottom || now.right != inset.right)
        predefinedNotes_->setTextContainerInset(inset);
}

void PoiSheetViewController::poiSheetCategorySelectorDidSelectCategory(PoiSheetCategorySelector&,
                                                                        const std::shared_ptr<PoiCategory>& category) {
    if (auto custom = poi_ ? poi_->customPoi() : nullptr) custom->setCategory(category);
}

// --- Content --------------------------------------------------------------------------------------

void PoiSheetViewController::viewDidLoad() {
    SheetViewController::viewDidLoad();
    if (poi_ && !poi_->isUserDefined()) {
        logScreen("POI Sheet (predefined)");
        showWebView();
        return;
    }
    logScreen("POI Sheet (user defined)");
    if (lastSelectedItemIndex() == TabMap) showMapView();
    else if (lastSelectedItemIndex() == TabGallery) showGalleryView();
    else showNotesView();
}

void PoiSheetViewController::viewDidAppear(bool animated) {
    SheetViewController::viewDidAppear(animated);
    if (nameTextField()) nameTextField()->textField()->becomeFirstResponder();
}

void PoiSheetViewController::viewWillDisappear(bool animated) {
    SheetViewController::viewWillDisappear(animated);
    if (webView_) {
        webView_->setNavigationDelegate({});
        webView_->stopLoading();
    }
}

void PoiSheetViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (&bar == tabBar().get() && item.tag() == TabNotes && poi_ && !poi_->isUserDefined()) {
        removeCurrentVisibleView();
        showWebView();
        return;
    }
    SheetViewController::tabBarDidSelectItem(bar, item);
}

void PoiSheetViewController::showWebView() {
    auto shipped = poi_ ? poi_->predefinedPoi() : nullptr;
    const Rect frame = contentView()->bounds();
    const std::string link = poi_ ? poi_->link().value_or("") : std::string();
    if (!link.empty()) {
        webView_ = platform::WebView::create(frame);
        webView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        contentView()->addSubview(webView_);
        webView_->loadRequest(link);
        return;
    }
    // A point without a page shows its notes (a blank page would show nothing at all).
    predefinedNotes_ = platform::TextView::create(frame);
    predefinedNotes_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    predefinedNotes_->setEditable(false);
    predefinedNotes_->setFont(platform::Font::systemFont(17));
    predefinedNotes_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    predefinedNotes_->setBackgroundColor(platform::Color::clearColor());
    predefinedNotes_->setTextContainerInset({17, 17, 17, 17});
    predefinedNotes_->setText(shipped ? shipped->notes().value_or("") : std::string());
    contentView()->addSubview(predefinedNotes_);
    insetNotesFromTheEdges();
}

// --- Sharing --------------------------------------------------------------------------------------

std::vector<std::shared_ptr<platform::Activity>> PoiSheetViewController::makeActivities() {
    auto self = sharedAs<PoiSheetViewController>();
    const platform::LocationCoordinate2D coordinate{poi_ ? poi_->latitude() : -180, poi_ ? poi_->longitude() : -180};
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(std::static_pointer_cast<CustomMailActivityDelegate>(self));
    mail->setScreenshot(screenshot_);
    mail->setTitle(common("action_share_by_email"));
    auto maps = std::make_shared<CustomMapsExportActivity>();
    maps->setTitle(poi_ ? poi_->name() : std::nullopt);
    maps->setCoordinate(coordinate);
    auto copy = std::make_shared<CustomCopyCoordinate>();
    copy->setCoordinate(coordinate);
    if (!showSendToPlannerAction()) return {copy, mail, maps};
    auto planner = std::make_shared<CustomSendToPlannerActivity>();
    planner->setDelegate(std::static_pointer_cast<CustomSendToPlannerActivityDelegate>(self));
    std::vector<std::shared_ptr<platform::Activity>> list{planner};
    // Only a page that exists is offered in the browser.
    const std::string link = poi_ ? poi_->link().value_or("") : std::string();
    if (poi_ && !poi_->isUserDefined() && !link.empty()) {
        auto browser = std::make_shared<CustomOpenInSafariActivity>();
        browser->setUrl(link);
        list.push_back(browser);
    }
    list.push_back(copy);
    list.push_back(mail);
    list.push_back(maps);
    return list;
}

std::vector<std::string> PoiSheetViewController::customActivityTitles() const {
    std::vector<std::string> titles;
    for (const auto& a : activities_) titles.push_back(a->activityTitle());
    return titles;
}

void PoiSheetViewController::showActionSheet() {
    screenshot_ = DevicePlatform::screenshot();
    const platform::LocationCoordinate2D coordinate{poi_ ? poi_->latitude() : -180, poi_ ? poi_->longitude() : -180};
    activities_ = makeActivities();
    auto controller = platform::ActivityViewController::create(
        shareItems(common("share_poi_fb"), common("share_poi_tw"), coordinate), activities_);
    controller->setExcludedActivityTypes(
        {platform::activity_type::kMail, "PostToWeibo", platform::activity_type::kMessage, platform::activity_type::kPrint,
         platform::activity_type::kAssignToContact, platform::activity_type::kAddToReadingList, "PostToFlickr",
         "PostToVimeo", "PostToTencentWeibo", platform::activity_type::kAirDrop});
    presentActivityController(std::move(controller));
}

void PoiSheetViewController::performMailActivity(CustomMailActivity& activity) {
    auto custom = poi_ ? poi_->customPoi() : nullptr;
    if (!custom || custom->imageArray().empty()) {
        sendMail(false);
        return;
    }
    screenshot_ = activity.screenshot();
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    std::weak_ptr<PoiSheetViewController> weak = sharedAs<PoiSheetViewController>();
    askWhetherPhotosGoToo(*presenter, common("poi_attach_images_kml_message"), [weak](bool withImages) {
        if (auto s = weak.lock()) s->sendMail(withImages);
    });
}

void PoiSheetViewController::sendMail(bool withImages) {
    mailKmzOrShowFailure(*this, poi_ ? KMLManager().kmlForPOI(*poi_, withImages) : std::nullopt, common("share_poi_mail_subject"),
                         screenshot_);
    screenshot_.reset();
}

void PoiSheetViewController::performSendToPlannerActivity(CustomSendToPlannerActivity&) {
    auto& d = skyvelaUserDefaults();
    d.setBool(true, "planner_reload_timezone");
    d.synchronize();
    DetailViewController::toggleViewControllerToPlanner(*this, {poi_ ? poi_->latitude() : -180, poi_ ? poi_->longitude() : -180});
}

}  // namespace skyvela
