#include "ui/SVSearchDisplayController.h"

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"
#include "ui/KTTextField.h"
#include "ui/SVTableView.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::AutoresizingMask;
using platform::Color;
using platform::Rect;

namespace {
constexpr double kDimAnimation = 0.2;
constexpr double kDimAlpha = 0.8;
}  // namespace

std::shared_ptr<SVSearchDisplayController> SVSearchDisplayController::create(
    const std::shared_ptr<SVSearchBar>& bar, const std::shared_ptr<platform::ViewController>& contents) {
    std::shared_ptr<SVSearchDisplayController> c(new SVSearchDisplayController(bar, contents));
    c->start();
    return c;
}

void SVSearchDisplayController::start() {
    searchBar_->setDelegate(weak_from_this());
    std::weak_ptr<SVSearchDisplayController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::Window::kKeyboardWillChangeFrameNotification, [weak](const platform::Notification& n) {
            if (auto self = weak.lock()) self->keyboardWillChangeFrame(n);
        });
}

SVSearchDisplayController::~SVSearchDisplayController() {
    platform::main_clock::cancel(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (searchBar_) searchBar_->setDelegate({});
}

platform::View* SVSearchDisplayController::contentsView() const {
    auto vc = viewController_.lock();
    return vc && vc->isViewLoaded() ? vc->view().get() : nullptr;
}

platform::NavigationController* SVSearchDisplayController::navigationController() const {
    auto vc = viewController_.lock();
    if (!vc) return nullptr;
    if (auto* nav = vc->navigationController()) return nav;
    if (auto* parent = vc->parentViewController()) return parent->navigationController();
    return nullptr;
}

bool SVSearchDisplayController::tableShown() const {
    return tableView_ && dimmingView_ && tableView_->superview() == dimmingView_.get();
}

Rect SVSearchDisplayController::tableFrame() const {
    auto* view = contentsView();
    const float barHeight = static_cast<float>(searchBar_->frame().height());
    const float width = view ? static_cast<float>(view->bounds().width()) : 0.0f;
    const float dimHeight = dimmingView_ ? static_cast<float>(dimmingView_->frame().height()) : 0.0f;
    return {0, barHeight, width, dimHeight - barHeight};
}

void SVSearchDisplayController::searchBarTextDidBeginEditing(SVSearchBar& bar) {
    if (searchBar_->cancelButton()) return;  // already open
    auto* view = contentsView();
    if (!view) return;
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, true);

    // The dimming is the colour's, not the view's alpha: the results list drawn inside it stays
    // opaque, so the list under the search never shows through its rows.
    dimmingView_ = platform::View::create(view->bounds());
    dimmingView_->setBackgroundColor(Color(0, 0, 0, kDimAlpha));
    dimmingView_->setAlpha(0);
    dimmingView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    // The keyboard may already be up (it comes with the first responder, before editing begins).
    if (auto* window = view->window(); window && window->isKeyboardVisible() && !DevicePlatform::viewInsidePopoverView(*view)) {
        const double top = view->convertRectFrom(window->keyboardFrame(), window).y();
        Rect f = dimmingView_->frame();
        dimmingView_->setFrame({f.x(), f.y(), f.width(), top});
    }
    view->addSubview(dimmingView_);
    view->bringSubviewToFront(searchBar_.get());

    std::weak_ptr<SVSearchDisplayController> weak = weak_from_this();
    if (auto* cancel = searchBar_->showCancelButton()) {
        cancel->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
            if (auto self = weak.lock()) self->hideSearchView();
        });
    }

    topInsetWhenShown_ = view->safeAreaInsets().top != 0;
    auto dim = dimmingView_;
    auto searchBar = searchBar_;
    const bool grow = topInsetWhenShown_;
    const double statusBar = platform::Screen::main().statusBarHeight();
    platform::View::animate(kDimAnimation, [dim, searchBar, grow, statusBar] {
        dim->setAlpha(1);
        if (grow) {
            Rect f = searchBar->frame();
            searchBar->setFrame({f.x(), f.y(), f.width(), f.height() + statusBar});
        }
    });

    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto self = weak.lock()) self->backgroundTapped();
    });
    tap->setCancelsTouchesInView(false);
    dimmingView_->addGestureRecognizer(tap);

    if (auto d = delegate_.lock()) d->searchDisplayControllerDidBeginSearch();
}

void SVSearchDisplayController::backgroundTapped() {
    if (!tableShown()) hideSearchView();
}

void SVSearchDisplayController::searchBarTextDidChange(SVSearchBar&, const std::string& text) {
    platform::main_clock::cancel(this);
    std::weak_ptr<SVSearchDisplayController> weak = weak_from_this();
    auto run = [weak, text] {
        if (auto self = weak.lock()) self->updateSearch(text);
    };
    if (text.empty()) {
        run();
    } else {
        platform::main_clock::after(this, kTypingPause, run);
    }
}

void SVSearchDisplayController::updateSearch(const std::string& text) {
    if (!dimmingView_) return;  // the search view closed meanwhile
    if (!tableView_) {
        tableView_ = SVTableView::create(tableFrame());
        tableView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
        tableView_->setTableDelegate(tableDelegate_);
        tableView_->setDataSource(dataSource_);
        noResultsLabel_ = platform::Label::create(tableView_->bounds());
        noResultsLabel_->setBackgroundColor(Color::clearColor());
        noResultsLabel_->setText(platform::localizedString("no_results", "Common"));
        noResultsLabel_->setFont(platform::Font::boldSystemFont(18));
        noResultsLabel_->setTextAlignment(platform::TextAlignment::Center);
        noResultsLabel_->setTextColor(uiColor(ColorConstants::tableTextColor()));
        noResultsLabel_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
        noResultsLabel_->setHidden(true);
        tableView_->addSubview(noResultsLabel_);
    }
    if (!text.empty()) {
        if (!tableShown()) dimmingView_->addSubview(tableView_);
        if (auto d = delegate_.lock())
            if (d->searchDisplayControllerShouldReloadTableForSearchString(text)) reloadTable();
    } else if (tableShown()) {
        tableView_->removeFromSuperview();
    }
}

void SVSearchDisplayController::reloadTable() {
    if (!tableShown()) return;
    tableView_->reloadData();
    tableView_->layoutIfNeeded();
    const bool busy = spinner_ && spinner_->isAnimating();
    noResultsLabel_->setHidden(busy || !tableView_->visibleCells().empty());
}

void SVSearchDisplayController::setIsSearching(bool searching) {
    if (!searching) {
        if (spinner_) spinner_->stopAnimating();
        return;
    }
    if (!spinner_) {
        spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
        spinner_->setColor(Color::whiteColor());
        const double dimWidth = dimmingView_ ? dimmingView_->frame().width() : 0;
        Rect f = spinner_->frame();
        spinner_->setFrame({(dimWidth - f.width()) / 2, 20, f.width(), f.height()});
        spinner_->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin);
        spinner_->setHidesWhenStopped(true);
    }
    if (tableView_ && spinner_->superview() != tableView_.get()) tableView_->addSubview(spinner_);
    spinner_->setHidden(false);
    spinner_->startAnimating();
}

void SVSearchDisplayController::hideSearchView() {
    platform::main_clock::cancel(this);
    auto keep = shared_from_this();
    if (spinner_) spinner_->removeFromSuperview();
    searchBar_->clearSearchText();
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, true);
    searchBar_->hideCancelButton();

    auto dim = dimmingView_;
    auto searchBar = searchBar_;
    const bool shrink = topInsetWhenShown_;
    topInsetWhenShown_ = false;
    const double statusBar = platform::Screen::main().statusBarHeight();
    std::weak_ptr<SVSearchDisplayController> weak = weak_from_this();
    platform::View::animate(
        kDimAnimation,
        [dim, searchBar, shrink, statusBar] {
            if (dim) dim->setAlpha(0);
            if (shrink) {
                Rect f = searchBar->frame();
                searchBar->setFrame({f.x(), f.y(), f.width(), f.height() - statusBar});
            }
        },
        [dim, weak](bool) {
            if (dim) dim->removeFromSuperview();
            if (auto self = weak.lock())
                if (self->dimmingView_ == dim) self->dimmingView_.reset();
        });

    if (auto* window = searchBar_->window())
        if (auto responder = window->firstResponder()) responder->resignFirstResponder();

    if (tableView_)
        if (auto d = delegate_.lock()) d->searchDisplayControllerWillHideSearchResultsTableView(*tableView_);
    if (tableView_) tableView_->removeFromSuperview();
    tableView_.reset();
}

void SVSearchDisplayController::screenWillDisappear() {
    if (searchBar_->cancelButton() || dimmingView_) hideSearchView();
}

void SVSearchDisplayController::keyboardWillChangeFrame(const platform::Notification& n) {
    auto* view = contentsView();
    if (!view || !dimmingView_ || DevicePlatform::viewInsidePopoverView(*view)) return;
    const auto* end = n.userInfo.count(platform::Window::kKeyboardFrameEndKey)
                          ? &n.userInfo.at(platform::Window::kKeyboardFrameEndKey)
                          : nullptr;
    if (!end) return;
    auto num = [end](const char* k) {
        const auto* v = end->valueForKey(k);
        return v ? v->doubleValue() : 0.0;
    };
    const Rect endFrame{num("x"), num("y"), num("width"), num("height")};
    const platform::View* from = static_cast<const platform::Window*>(n.object);
    const Rect inView = from ? view->convertRectFrom(endFrame, from) : endFrame;
    double duration = 0;
    platform::AnimationOptions options;
    options.beginFromCurrentState = true;
    if (auto it = n.userInfo.find(platform::Window::kKeyboardAnimationDurationKey); it != n.userInfo.end())
        duration = it->second.doubleValue();
    if (auto it = n.userInfo.find(platform::Window::kKeyboardAnimationCurveKey); it != n.userInfo.end())
        options.curve = static_cast<platform::AnimationCurve>(it->second.integerValue());
    auto dim = dimmingView_;
    const double y = inView.y();
    platform::View::animate(duration, 0, options, [dim, y] {
        Rect f = dim->frame();
        dim->setFrame({f.x(), f.y(), f.width(), y});
    });
}

}  // namespace skyvela
