#include "info/screen/InfoPagedViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "ui/UIColor.h"

namespace skyvela {

// --- Page ----------------------------------------------------------------------------------

void InfoTablePageView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    table_ = SVTableView::create(bounds());
    table_->setAlwaysBounceVertical(true);
    addSubview(table_);
    spinner_ = platform::ActivityIndicatorView::create(platform::ActivityIndicatorStyle::Large);
    spinner_->setColor(platform::Color::whiteColor());
    spinner_->setHidesWhenStopped(true);
    addSubview(spinner_);
    auto self = sharedAs<InfoTablePageView>();
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
}

void InfoTablePageView::layoutTable(platform::Rect tableFrame) {
    table_->setFrame(tableFrame);
    spinner_->setCenter({bounds().size.width / 2, std::min(bounds().size.height / 2, 160.0)});
}

void InfoTablePageView::loadContent(InfoTableLoader::Work work, bool calculateDataInBackground) {
    if (calculateDataInBackground) {
        spinner_->startAnimating();
        loader_.load(std::move(work));
    } else {
        loader_.runNow(work);
    }
}

void InfoTablePageView::sortTable(int column, bool ascending) {
    currentColumnSorted_ = column;
    ascending_ = ascending;
    if (!hasContent()) return;
    sortContent(column, ascending);
    table_->reloadData();
}

// --- Screen --------------------------------------------------------------------------------

std::shared_ptr<platform::View> InfoPagedViewController::makeRootWithHeaderBand() {
    auto root = platform::View::create({0, 0, 320, 480});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    band_ = platform::View::create();
    band_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    root->addSubview(band_);
    headerView_ = LocationInfoQuboTabularDataHeaderView::create();
    band_->addSubview(headerView_);
    headerView_->setDelegate(std::static_pointer_cast<LocationInfoQuboTabularDataHeaderViewProtocol>(
        sharedAs<InfoPagedViewController>()));
    return root;
}

void InfoPagedViewController::installPages(const std::shared_ptr<platform::View>& root,
                                           std::vector<std::shared_ptr<platform::View>> pages) {
    scroll_ = UIInfiniteScrollView::create({0, kHeaderBandHeight + 1, 320, 400}, std::move(pages));
    scroll_->setInfiniteDelegate(std::static_pointer_cast<UIInfiniteScrollViewDelegate>(sharedAs<InfoPagedViewController>()));
    root->addSubview(scroll_);
    setView(root);
}

void InfoPagedViewController::setUpNavigationItem(const char* todayKey, const char* titleKey) {
    std::weak_ptr<InfoPagedViewController> weak = sharedAs<InfoPagedViewController>();
    auto button = platform::BarButtonItem::withTitle(platform::localizedString(todayKey, "Ephemeris"),
                                                     platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
                                                         if (auto s = weak.lock()) s->goToday();
                                                     });
    platform::ViewController* owner = parentViewController() ? parentViewController() : this;
    owner->navigationItem().setRightBarButtonItem(button);
    owner->navigationItem().setTitle(platform::localizedString(titleKey, "Ephemeris"));
}

void InfoPagedViewController::layoutBandAndPages() {
    const platform::Rect b = view()->bounds();
    band_->setFrame({0, 0, b.size.width, kHeaderBandHeight});
    headerView_->setFrame({0, 8, b.size.width, 22});
    scroll_->setFrame({0, kHeaderBandHeight + 1, b.size.width, std::max(0.0, b.size.height - kHeaderBandHeight - 1)});
    for (const auto& p : scroll_->pages()) {
        platform::Rect f = p->frame();
        f.size = {b.size.width + 1, scroll_->frame().size.height};
        p->setFrame(f);
        p->layoutIfNeeded();
    }
}

platform::View* InfoPagedViewController::pageViewAt(int index) const {
    if (!scroll_ || scroll_->pages().size() != 3) return nullptr;
    return scroll_->pages()[index].get();
}

void InfoPagedViewController::titleTapped(int column) {
    auto* middle = dynamic_cast<InfoTablePageView*>(pageViewAt(1));
    if (!middle) return;
    const bool ascending = column == middle->currentColumnSorted() ? !middle->ascending() : true;
    middle->sortTable(column, ascending);
    updateHeaderTitles();
}

void InfoPagedViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

void InfoPagedViewController::didMoveToParentViewController(platform::ViewController* parent) {
    platform::ViewController::didMoveToParentViewController(parent);
    // Shown as a tab: take the shakes from the page before.
    if (parent) becomeFirstResponder();
}

void InfoPagedViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    resignFirstResponder();
}

void InfoPagedViewController::motionEnded(platform::Responder::MotionSubtype motion, const platform::Event& event) {
    if (motion == platform::Responder::MotionSubtype::Shake) goToday();
    platform::ViewController::motionEnded(motion, event);
}

}  // namespace skyvela
