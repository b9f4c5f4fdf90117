#include "ui/SheetViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/LocationUtils.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/LocationNotesView.h"
#include "ui/MessageView.h"
#include "ui/SVActivityProvider.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::BarButtonItem;
using platform::BarButtonSystemItem;
using platform::Rect;

namespace {

platform::AnimationOptions linear() {
    platform::AnimationOptions o;
    o.curve = platform::AnimationCurve::Linear;
    return o;
}

std::shared_ptr<platform::Image> cameraImage() {
    auto image = platform::Image::named("cameraIcon");
    return image ? image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate) : nullptr;
}

double keyboardHeight(const platform::Notification& n) {
    auto it = n.userInfo.find(platform::Window::kKeyboardFrameEndKey);
    if (it == n.userInfo.end()) return 0;
    const auto* h = it->second.valueForKey("height");
    return h ? h->doubleValue() : 0;
}
}  // namespace

SheetViewController::SheetViewController(std::shared_ptr<SVManagedObjectContexts> contexts)
    : managedObjectContexts_(std::move(contexts)) {}

SheetViewController::~SheetViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::RunLoop::main().cancelPerforms(this);
}

LocationNotesView* SheetViewController::notesView() const { return dynamic_cast<LocationNotesView*>(currentView_.get()); }

GalleryViewController* SheetViewController::galleryViewController() const {
    for (auto& c : childViewControllers())
        if (auto* g = dynamic_cast<GalleryViewController*>(c.get())) return g;
    return nullptr;
}

// --- Layout ---------------------------------------------------------------------------------------

void SheetViewController::loadView() {
    auto root = ScreenSkyvela::panelRootView(*this);
    setView(root);
}

void SheetViewController::viewDidLoad() {
    auto root = view();
    topBar_ = TopBar::create(Rect{0, 0, root->bounds().width(), kTopBarHeight});
    topBar_->setUserInteractionEnabled(true);
    topBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    root->addSubview(topBar_);
    addTabBar();
    const double top = topBar_->frame().maxY();
    contentView_ = platform::View::create(Rect{0, top, root->bounds().width(), tabBar_->frame().y() - top});
    contentView_->setClipsToBounds(true);
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    root->addSubview(contentView_);
    root->bringSubviewToFront(topBar_.get());
    updateUI();
}

void SheetViewController::addTabBar() {
    auto root = view();
    const double h = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create(Rect{0, root->bounds().height() - h, root->bounds().width(), h});
    tabBar_->setItems(tabBarItems());
    tabBar_->setDelegate(std::dynamic_pointer_cast<KTTabBarDelegate>(shared_from_this()));
    const auto& items = tabBar_->items();
    if (lastSelectedItemIndex_ >= 0 && static_cast<std::size_t>(lastSelectedItemIndex_) < items.size())
        tabBar_->setActiveItem(items[static_cast<std::size_t>(lastSelectedItemIndex_)]);
    root->addSubview(tabBar_);
}

void SheetViewController::fitTabBarsToSafeArea() {
    if (!tabBar_) return;
    // Turned, the device's bottom inset changes (the home indicator): the bars keep their bottom
    // edge and take the height they need, and the content above gives or takes the difference.
    const double h = SVTabBar::defaultHeight();
    const Rect f = tabBar_->frame();
    const double grow = h - f.height();
    if (std::abs(grow) < 0.5) return;
    const double shift = viewState_ == Creating ? 0 : grow;
    tabBar_->setFrame(Rect{f.x(), f.y() - shift, f.width(), h});
    if (editTabBar_) {
        const Rect e = editTabBar_->frame();
        editTabBar_->setFrame(Rect{e.x(), e.y() - grow, e.width(), h});
    }
    if (contentView_ && shift != 0) {
        const Rect c = contentView_->frame();
        contentView_->setFrame(Rect{c.x(), c.y(), c.width(), std::max(0.0, c.height() - shift)});
    }
}

void SheetViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    fitTabBarsToSafeArea();
    auto root = view();
    const auto insets = root->safeAreaInsets();
    const double w = root->bounds().width() - 90 - 34 - insets.left - insets.right;
    if (nameTextField_ && viewState_ != Viewing) {
        nameTextField_->setFrame(Rect{insets.left + 17, 10, w, topBar_->frame().height() - 20});
        nameTextField_->textField()->setFrame(Rect{14, 0, w - 20, topBar_->frame().height() - 20});
    } else if (nameLabel_) {
        nameLabel_->setFrame(Rect{insets.left + 17, 0, w, topBar_->frame().height()});
    }
}

double SheetViewController::contentHeightAboveTabBar() const {
    return tabBar_->frame().y() - topBar_->frame().maxY();
}

void SheetViewController::updateUI() {
    auto root = view();
    auto self = std::static_pointer_cast<SheetViewController>(shared_from_this());
    std::weak_ptr<SheetViewController> weak = self;
    if (viewState_ == Creating || viewState_ == Editing) {
        if (nameLabel_) nameLabel_->removeFromSuperview();
        nameLabel_.reset();
        if (nameTextField_) nameTextField_->removeFromSuperview();
        nameTextField_ = KTRoundedTextField::create(Rect{}, Rect{});
        nameTextField_->setFont(platform::Font::systemFont(15));
        nameTextField_->setTextColor(platform::Color::whiteColor());
        nameTextField_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        nameTextField_->textField()->setEnablesReturnKeyAutomatically(true);
        nameTextField_->textField()->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
        topBar_->addSubview(nameTextField_);
        navigationItem().setRightBarButtonItem(nullptr);
        if (viewState_ == Editing) {
            if (editTabBar_) editTabBar_->removeFromSuperview();
            editTabBar_ = createEditTabBar();
            editTabBar_->setAlpha(0);
        } else {
            navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Save, [weak](BarButtonItem&) {
                if (auto s = weak.lock()) s->saveData();
            }));
        }
    } else {
        if (nameTextField_) nameTextField_->removeFromSuperview();
        nameTextField_.reset();
        if (nameLabel_) nameLabel_->removeFromSuperview();
        nameLabel_ = platform::Label::create();
        nameLabel_->setBackgroundColor(platform::Color::clearColor());
        nameLabel_->setFont(platform::Font::systemFont(17));
        nameLabel_->setTextColor(platform::Color::whiteColor());
        nameLabel_->setNumberOfLines(2);
        nameLabel_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        topBar_->addSubview(nameLabel_);
        navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Edit, [weak](BarButtonItem&) {
            if (auto s = weak.lock()) s->editData();
        }));
    }
    viewWillLayoutSubviews();

    const double h = SVTabBar::defaultHeight();
    const double y = viewState_ == Creating ? root->bounds().height() : root->bounds().height() - h;
    const bool viewing = viewState_ == Viewing;
    // While a new sheet is created its bar waits below the window, hidden.
    tabBar_->setHidden(viewState_ == Creating);
    platform::View::animate(
        kAnimationDuration,
        [this, root, y, h, viewing] {
            tabBar_->setFrame(Rect{0, y, root->bounds().width(), h});
            const Rect c = contentView_->frame();
            contentView_->setFrame(Rect{c.x(), c.y(), c.width(), y - c.y()});
            if (editTabBar_) editTabBar_->setAlpha(viewing ? 0 : 1);
        },
        [weak](bool) {
            auto s = weak.lock();
            if (!s || s->viewState_ != Viewing || !s->editTabBar_) return;
            s->editTabBar_->removeFromSuperview();
            s->editTabBar_.reset();
        });
}

std::shared_ptr<SVTabBar> SheetViewController::createEditTabBar() {
    auto root = view();
    auto del = SVTabBarItem::create(std::nullopt, EditDelete, common("delete"));
    const auto red = uiColor(ColorConstants::skyvelaRed());
    del->setNormalColor(red);
    del->titleLabel()->setTextColor(red);
    auto cancel = SVTabBarItem::create(std::nullopt, EditCancel, common("button_cancel"));
    cancel->setBackControlRole(platform::BackControlRole::Cancel);
    auto save = SVTabBarItem::create(std::nullopt, EditSave, common("save"));
    const double h = SVTabBar::defaultHeight();
    auto bar = SVTabBar::create(Rect{0, root->bounds().height() - h, root->bounds().width(), h});
    bar->setItems({del, cancel, save});
    bar->setDelegate(std::dynamic_pointer_cast<KTTabBarDelegate>(shared_from_this()));
    root->addSubview(bar);
    return bar;
}

void SheetViewController::toggleViewState() {
    viewState_ = viewState_ == Viewing ? Editing : Viewing;
    updateUI();
}

// --- Hooks ----------------------------------------------------------------------------------------

void SheetViewController::saveData() {
    if (nameTextField_) nameTextField_->textField()->resignFirstResponder();
}

void SheetViewController::deleteData() {
    if (auto root = view()) ViewSkyvela::findAndResignFirstResponder(*root);
    if (!editTabBar_) return;
    editTabBar_->setActiveItem(nullptr);
    if (!editTabBar_->items().empty()) {
        const auto red = uiColor(ColorConstants::skyvelaRed());
        editTabBar_->items().front()->setNormalColor(red);
        editTabBar_->items().front()->titleLabel()->setTextColor(red);
    }
}

SheetMapRegion SheetViewController::mapRegion() {
    SheetMapRegion r;
    r.center = platform::kLocationCoordinate2DInvalid;
    return r;
}

platform::LocationCoordinate2D SheetViewController::pinCoordinate() { return platform::kLocationCoordinate2DInvalid; }

// --- Tabs -----------------------------------------------------------------------------------------

void SheetViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    const long tag = item.tag();
    if (&bar == editTabBar_.get()) {
        if (tag == EditDelete) {
            deleteData();
        } else if (tag == EditCancel) {
            cancelData();
            toggleViewState();
        } else {
            saveData();
        }
        return;
    }
    if (tag != TabAction) removeCurrentVisibleView();
    if (tag == TabMap) showMapView();
    else if (tag == TabGallery) showGalleryView();
    else if (tag == TabNotes) showNotesView();
    if (tag == TabAction) {
        showActionSheet();
        const auto& items = tabBar_->items();
        if (lastSelectedItemIndex_ >= 0 && static_cast<std::size_t>(lastSelectedItemIndex_) < items.size())
            tabBar_->setActiveItem(items[static_cast<std::size_t>(lastSelectedItemIndex_)]);
    } else {
        lastSelectedItemIndex_ = tag;
    }
    topBar_->setNeedsDisplay();
}

// --- Sharing --------------------------------------------------------------------------------------

std::vector<platform::ActivityItem> SheetViewController::shareItems(const std::string& facebookText, const std::string& twitterText,
                                                                   platform::LocationCoordinate2D coordinate) {
    auto provider = std::make_shared<SVActivityProvider>("");
    provider->setFacebookText(facebookText);
    provider->setTwitterText(twitterText);
    provider->setPasteboardText(LocationUtils::decimalLatLonStringWithCoordinate(coordinate));
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(provider)};
    if (auto shot = DevicePlatform::screenshot()) items.push_back(platform::ActivityItem::makeImage(shot));
    return items;
}

void SheetViewController::presentActivityController(std::shared_ptr<platform::ActivityViewController> controller) {
    activityController_ = std::move(controller);
    if (DevicePlatform::hasBigScreen() && tabBar_) {
        activityControllerTabBarItem_ = tabBar_->items().empty() ? nullptr : tabBar_->items().back();
        if (activityControllerTabBarItem_)
            tabBar_->hangPopoverFromItem(*activityController_, *activityControllerTabBarItem_, view());
        else
            activityController_->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    }
    std::weak_ptr<SheetViewController> weak = sharedAs<SheetViewController>();
    activityController_->setCompletionWithItemsHandler(
        [weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&, const std::optional<platform::Error>&) {
            auto s = weak.lock();
            if (!s) return;
            s->activityController_.reset();
            s->activityControllerTabBarItem_.reset();
            const auto& items = s->tabBar_->items();
            const auto i = static_cast<std::size_t>(s->lastSelectedItemIndex_);
            if (i < items.size()) s->tabBar_->setActiveItem(items[i]);
        });
    presentViewController(activityController_, true);
}

void SheetViewController::forwardAppearance(platform::ViewController& child) {
    // A tab added to a sheet on screen appears with it (the grid reloads, the map lays out).
    if (!isViewVisible()) return;
    child.beginAppearanceTransition(true, false);
    child.endAppearanceTransition();
}

void SheetViewController::removeCurrentVisibleView() {
    if (!childViewControllers().empty()) {
        auto child = childViewControllers().front();
        if (isViewVisible() && child->isViewVisible()) {
            child->beginAppearanceTransition(false, false);
            child->endAppearanceTransition();
        }
        child->willMoveToParentViewController(nullptr);
        if (child->isViewLoaded()) child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    } else if (currentView_) {
        currentView_->removeFromSuperview();
    }
    currentView_.reset();
}

void SheetViewController::showMapView() {
    auto map = mapViewController();
    if (!map) return;
    map->setManagedObjectContexts(managedObjectContexts_);
    addChildViewController(map);
    auto v = map->view();
    v->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    v->setFrame(contentView_->bounds());
    contentView_->addSubview(v);
    if (auto* tab = dynamic_cast<SheetMapTab*>(map.get())) tab->refreshMap();
    map->didMoveToParentViewController(this);
    forwardAppearance(*map);
    if (viewState_ != Creating) {
        std::weak_ptr<SheetViewController> weak = std::static_pointer_cast<SheetViewController>(shared_from_this());
        navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Edit, [weak](BarButtonItem&) {
            if (auto s = weak.lock()) s->editData();
        }));
    }
    currentView_ = v;
}

void SheetViewController::showGalleryView() {
    auto gallery = GalleryViewController::create(imageContainer(), imageEntityName());
    if (managedObjectContexts_) gallery->setManagedObjectContext(managedObjectContexts_->userContext());
    gallery->setDelegate(std::dynamic_pointer_cast<GalleryViewControllerDelegate>(shared_from_this()));
    addChildViewController(gallery);
    auto v = gallery->view();
    v->setFrame(contentView_->bounds());
    contentView_->addSubview(v);
    currentView_ = v;
    gallery->didMoveToParentViewController(this);
    forwardAppearance(*gallery);
    if (gallery->canCaptureMedia()) {
        std::weak_ptr<GalleryViewController> weak = gallery;
        navigationItem().setRightBarButtonItem(
            BarButtonItem::withImage(cameraImage(), platform::BarButtonItemStyle::Plain,
                                     [weak](BarButtonItem&) {
                                         if (auto g = weak.lock()) g->captureMedia();
                                     }));
    } else {
        navigationItem().setRightBarButtonItem(nullptr);
    }
}

void SheetViewController::showNotesView() {
    auto notes = LocationNotesView::create(contentView_->bounds());
    notes->setDelegate(std::dynamic_pointer_cast<platform::TextViewDelegate>(shared_from_this()));
    notes->setText(notesText());
    contentView_->addSubview(notes);
    currentView_ = notes;
    navigationItem().setRightBarButtonItem(nullptr);
}

// --- Notes ----------------------------------------------------------------------------------------

void SheetViewController::textViewDidBeginEditing(platform::TextView&) {
    std::weak_ptr<SheetViewController> weak = std::static_pointer_cast<SheetViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Save, [weak](BarButtonItem&) {
        if (auto s = weak.lock()) s->saveNotes();
    }));
}

void SheetViewController::saveNotes() {
    auto* notes = notesView();
    if (!notes) return;
    setNotesText(notes->text());
    auto d = delegate();
    if (!d || !d->sheetViewControllerSaveChanges(*this)) return;
    notes->locationNotesViewInternal()->resignFirstResponder();
    notes->setEditable(false);
    navigationItem().setRightBarButtonItem(nullptr);
}

// --- Name field -----------------------------------------------------------------------------------

bool SheetViewController::textFieldShouldReturn(platform::TextField& f) {
    f.resignFirstResponder();
    return true;
}

void SheetViewController::textFieldDidEndEditing(platform::TextField& f) { setName(f.text()); }

bool SheetViewController::galleryViewControllerySaveChanges(GalleryViewController&) {
    auto d = delegate();
    return d && d->sheetViewControllerSaveChanges(*this);
}

// --- Keyboard -------------------------------------------------------------------------------------

void SheetViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (observingKeyboard_) return;
    observingKeyboard_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<SheetViewController> weak = std::static_pointer_cast<SheetViewController>(shared_from_this());
    center.addObserver(this, platform::Window::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWasShown(n);
    });
    center.addObserver(this, platform::Window::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto s = weak.lock()) s->keyboardWillHide(n);
    });
}

void SheetViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (auto* notes = notesView(); notes && notes->isEditable()) saveNotes();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    observingKeyboard_ = false;
}

void SheetViewController::keyboardWasShown(const platform::Notification& n) {
    auto* notes = notesView();
    if (!notes && viewState_ != Editing) return;
    if (!isViewLoaded()) return;
    const double k = keyboardHeight(n);
    const double rootHeight = view()->bounds().height();
    std::weak_ptr<SheetViewController> weak = std::static_pointer_cast<SheetViewController>(shared_from_this());
    if (notes) {
        platform::View::animate(
            kAnimationDuration, 0, linear(),
            [this, k, rootHeight] {
                const Rect c = contentView_->frame();
                contentView_->setFrame(Rect{c.x(), c.y(), c.width(), rootHeight - k - c.y()});
            },
            [weak](bool) {
                if (auto s = weak.lock())
                    if (auto* nv = s->notesView()) nv->scrollToEnd();
            });
    } else if (editTabBar_) {
        platform::View::animate(kAnimationDuration, 0, linear(), [this, k] {
            Rect f = tabBar_->frame();
            editTabBar_->setFrame(Rect{f.x(), f.y() - k, f.width(), f.height()});
        });
    }
}

void SheetViewController::keyboardWillHide(const platform::Notification&) {
    if (!isViewLoaded()) return;
    if (auto* notes = notesView()) {
        if (navigationItem().rightBarButtonItem()) navigationItem().setRightBarButtonItem(nullptr);
        if (notes->isEditable() && notes->text() != notesText()) saveNotes();
        platform::View::animate(kAnimationDuration, 0, linear(), [this] {
            const Rect c = contentView_->frame();
            contentView_->setFrame(Rect{c.x(), c.y(), c.width(), contentHeightAboveTabBar()});
        });
    } else if (viewState_ == Editing && editTabBar_) {
        platform::View::animate(kAnimationDuration, 0, linear(), [this] {
            const Rect e = editTabBar_->frame();
            editTabBar_->setFrame(Rect{e.x(), tabBar_->frame().y(), e.width(), e.height()});
        });
    }
}

// --- Closing --------------------------------------------------------------------------------------

void SheetViewController::showDoneButton() {
    if (showSendToPlannerAction_) return;
    std::weak_ptr<SheetViewController> weak = std::static_pointer_cast<SheetViewController>(shared_from_this());
    navigationItem().setLeftBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weak](BarButtonItem&) {
        if (auto s = weak.lock()) s->doDone();
    }));
}

void SheetViewController::doDone() {
    auto keep = shared_from_this();
    // A sheet on screens that were presented goes with them; one pushed on a stack that stays (a
    // screen opened by its class name) goes back to the screen it was opened from.
    auto* nav = navigationController();
    const bool presented = presentingViewController() || (nav && nav->presentingViewController());
    if (auto d = delegate()) d->sheetViewDidCloseWithDone(true);
    if (presented) dismissViewController(true);
    else if (nav && nav->topViewController().get() == this && nav->viewControllers().size() > 1) nav->popViewController(true);
}

void SheetViewController::showErrorMessage(const std::string& message) {
    MessageView::showMessageWithTitle(common("validate_error_title"), message, navigationController());
}

void SheetViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (!isViewLoaded() || !view()->window()) sheetUnloadView();
}

}  // namespace skyvela
