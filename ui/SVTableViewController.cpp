#include "ui/SVTableViewController.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/StringFormatter.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/ScreenSkyvela.h"

namespace skyvela {

using platform::Rect;

namespace {

[[noreturn]] void mustOverride(const char* operation) {
    throw std::logic_error(
        platform::StringFormatter::format("You must override %@ in a subclass", {operation}).value_or(operation));
}

}  // namespace

SVTableViewController::~SVTableViewController() {
    platform::main_clock::cancel(this);
    if (tableView_) {
        tableView_->setTableDelegate({});
        tableView_->setDataSource({});
    }
}

int SVTableViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    mustOverride("tableView:numberOfRowsInSection:");
}

std::shared_ptr<platform::TableViewCell> SVTableViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath&) {
    mustOverride("tableView:cellForRowAtIndexPath:");
}

std::optional<double> SVTableViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath&) {
    return kRowHeight;
}

void SVTableViewController::loadView() {
    platform::Size size = ScreenSkyvela::appFrame().size;
    if (navigationController()) size.height -= platform::NavigationBar::kHeight;
    auto root = platform::View::create({0, 0, size.width, size.height});
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    setView(root);

    auto self = sharedAs<SVTableViewController>();
    tableView_ = SVTableView::create({});
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    root->addSubview(tableView_);
    reloadSectionIndex();
}

void SVTableViewController::reloadSectionIndex() {
    if (!isViewLoaded()) return;
    auto titles = sectionIndexTitles();
    if (indexView_ && titles == tableIndexes_) return;
    if (indexView_) indexView_->removeFromSuperview();
    else tableIndexHidden_ = false;
    indexView_.reset();
    tableIndexes_ = std::move(titles);
    if (tableIndexes_.empty()) return;
    indexView_ = SVTableViewIndex::create({}, tableIndexes_);
    indexView_->setDelegate(std::static_pointer_cast<SVTableViewIndexDelegate>(sharedAs<SVTableViewController>()));
    view()->addSubview(indexView_);
    layoutViews();
}

void SVTableViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    layoutViews();
}

void SVTableViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    layoutViews();
}

double SVTableViewController::indexViewOriginX() {
    const double width = view()->frame().size.width;
    if (tableIndexHidden_) return width;
    return width - 10 - tableIndexWidth() - view()->safeAreaInsets().right;
}

void SVTableViewController::layoutViews() {
    if (!isViewLoaded() || !tableView_) return;
    const platform::Size size = view()->frame().size;
    tableView_->setFrame({0, topOffset_, size.width, size.height - topOffset_});
    tableView_->setHasTableIndex(indexView_ && !tableIndexHidden_);
    if (indexView_) {
        // The strip stays within the safe area, off the home indicator and the rounded corners.
        const platform::EdgeInsets safe = view()->safeAreaInsets();
        const double top = std::max(topOffset_, safe.top) + 10;
        const double bottom = size.height - safe.bottom - 10;
        indexView_->setFrame({indexViewOriginX(), top, tableIndexWidth(), std::max(0.0, bottom - top)});
        view()->bringSubviewToFront(indexView_.get());
    }
}

void SVTableViewController::setTableIndexHidden(bool hidden) {
    if (!indexView_) {
        tableIndexHidden_ = true;
        return;
    }
    if (hidden == tableIndexHidden_) return;
    tableIndexHidden_ = hidden;
    if (tableView_) tableView_->setHasTableIndex(!hidden);
    Rect target = indexView_->frame();
    target.origin.x = indexViewOriginX();
    auto index = indexView_;
    platform::View::animate(0.2, [index, target] { index->setFrame(target); });
}

void SVTableViewController::scrollToRow(const platform::IndexPath& path, bool animated) {
    if (tableView_) tableView_->scrollToRowNearTheMiddle(path, animated);
}

void SVTableViewController::tableViewIndexDidSelectIndexTitle(const std::string& title, long index) {
    if (!tableView_) return;
    const int section = tableViewSectionForSectionIndexTitleAtIndex(*tableView_, title, static_cast<int>(index));
    if (section >= 0) {
        if (section < tableView_->numberOfSections() && tableView_->numberOfRowsInSection(section) > 0) {
            tableView_->scrollToRowAtIndexPath({section, 0}, platform::TableViewScrollPosition::Top, true);
        }
    } else if (section == -1) {
        tableView_->setContentOffset(tableView_->minimumContentOffset(), true);
    }
}

void SVTableViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (tableView_) {
        if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, true);
    }
}

void SVTableViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    std::weak_ptr<SVTableViewController> weak = sharedAs<SVTableViewController>();
    platform::main_clock::after(this, kAppearDelayBeforeTouches, [weak] {
        auto self = weak.lock();
        if (self && self->tableView_) self->tableView_->setUserInteractionEnabled(true);
    });
}

void SVTableViewController::dropViews() {
    if (tableView_) {
        tableView_->setTableDelegate({});
        tableView_->setDataSource({});
    }
    tableView_.reset();
    indexView_.reset();
}

void SVTableViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (isViewLoaded() && !view()->window()) {
        dropViews();
        unloadView();
    }
}

}  // namespace skyvela
