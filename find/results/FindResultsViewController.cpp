#include "find/results/FindResultsViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "core/geo/PinLocation.h"
#include "find/frame/FindContentSize.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SplitViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVActivityProvider.h"
#include "ui/SVTableView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/SharerManager.h"
#include "ui/UIColor.h"

namespace skyvela {

// ---- View ----------------------------------------------------------------------------------------

void FindResultsView::setUp() {
    platform::View::setUp();
    const double w = frame().size.width, h = frame().size.height;
    const double barHeight = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create({0, h - barHeight, w, barHeight});
    tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                 platform::AutoresizingMask::FlexibleTopMargin);
    auto cancel = SVTabBarItem::create("tabCancel", 0, platform::localizedString("button_cancel", "Common"));
    cancel->setBackControlRole(platform::BackControlRole::Cancel);
    tabBar_->setItems({cancel, SVTabBarItem::create("tabAction", 1, platform::localizedString("tab_share", "Common"))});
    addSubview(tabBar_);
    progressViewBackground_ = platform::View::create({0, 0, w, 30});
    progressViewBackground_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    progressViewBackground_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    progressView_ = platform::ProgressView::create({17, 15, w - 34, 2});
    progressView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    progressViewBackground_->addSubview(progressView_);
    addSubview(progressViewBackground_);
    tableView_ = SVTableView::create({0, 30, w, h - barHeight + 1 - 30});
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    insertSubviewBelow(tableView_, tabBar_.get());
}

FindResultsView::~FindResultsView() {
    if (tableView_) tableView_->setTableDelegate({});
}

void FindResultsView::hideProgressView() {
    if (!progressViewBackground_) return;
    auto strip = progressViewBackground_;
    auto table = tableView_;
    const double barHeight = tabBar_->frame().size.height;
    const double h = bounds().size.height;
    std::weak_ptr<FindResultsView> weak = sharedAs<FindResultsView>();
    platform::View::animate(
        0.3,
        [strip, table, barHeight, h] {
            platform::Rect f = strip->frame();
            f.origin.y = -f.size.height;
            strip->setFrame(f);
            platform::Rect t = table->frame();
            t.origin.y = 0;
            t.size.height = h - barHeight;
            table->setFrame(t);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self || !self->progressViewBackground_) return;
            self->progressViewBackground_->setHidden(true);
            self->progressViewBackground_->removeFromSuperview();
            self->progressViewBackground_.reset();
        });
}

// ---- Screen --------------------------------------------------------------------------------------

FindResultsViewController::FindResultsViewController()
    : operationQueue_(std::make_unique<platform::OperationQueue>("find results")) {
    operationQueue_->setMaxConcurrentOperationCount(1);
}

FindResultsViewController::~FindResultsViewController() {
    cancelPendingOperations();
    // The queue's workers never wait for the main thread, so tearing it down here cannot block
    // on a day in flight for longer than that day takes.
    operationQueue_.reset();
}

std::string FindResultsViewController::formatted(double value, int minFraction, int maxFraction) {
    return pin_text::formatNumber(value, minFraction, maxFraction);
}

void FindResultsViewController::loadView() {
    const platform::Size size = findContentSize(*this);
    findResultsView_ = FindResultsView::create({0, 0, size.width, size.height});
    findResultsView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    findResultsView_->progressView()->setProgressTintColor(
        uiColor(body() != 0 ? ColorConstants::moonColorWithAlpha(1) : ColorConstants::sunColorWithAlpha(1)));
    auto self = sharedAs<FindResultsViewController>();
    findResultsView_->tableView()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    findResultsView_->tableView()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    findResultsView_->tabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    setView(findResultsView_);
}

void FindResultsViewController::cancelPendingOperations() {
    if (!operationQueue_) return;
    for (auto& op : operationQueue_->operations())
        if (auto find = std::dynamic_pointer_cast<FindOperation>(op)) find->setDelegate({});
    operationQueue_->cancelAllOperations();
}

void FindResultsViewController::setResultsArray(FindResults results) {
    cancelPendingOperations();
    results_ = std::move(results);
    count_ = currentStep_ = static_cast<int>(results_->size());
    (void)view();
    if (findResultsView_->progressViewBackground()) {
        findResultsView_->progressViewBackground()->setHidden(true);
        platform::Rect t = findResultsView_->tableView()->frame();
        t.size.height += t.origin.y;
        t.origin.y = 0;
        findResultsView_->tableView()->setFrame(t);
    }
    findResultsView_->tableView()->reloadData();
}

void FindResultsViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    cancelOperation_ = true;
    if (findResultsView_) findResultsView_->tabBar()->setActiveItem(nullptr);
    if (!results_) {
        results_ = FindResults{};
        currentStep_ = 0;
        auto op = findOperation();
        // The days the search reports, counted by the search itself: a range across a clock
        // change is no whole number of 86,400-second days.
        count_ = op ? op->numberOfSteps() : 0;
        if (findResultsView_ && findResultsView_->progressView()) findResultsView_->progressView()->setProgress(0);
        if (op) {
            op->setDelegate(std::static_pointer_cast<FindOperationDelegate>(sharedAs<FindResultsViewController>()));
            operationQueue_->addOperation(op);
        }
    }
    if (findResultsView_) {
        auto& table = *findResultsView_->tableView();
        if (auto selected = table.indexPathForSelectedRow()) {
            table.scrollToRowAtIndexPath(*selected, platform::TableViewScrollPosition::Top, false);
            table.deselectRowAtIndexPath(*selected, true);
        }
    }
    showAlert_ = true;
}

void FindResultsViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    showAlert_ = false;
    if (cancelOperation_) cancelPendingOperations();
}

void FindResultsViewController::findResultsUnloadView() {
    cancelPendingOperations();
    results_.reset();
    count_ = currentStep_ = 0;
}

void FindResultsViewController::didReceiveMemoryWarning() {
    DetailViewController::didReceiveMemoryWarning();
    if (!isViewLoaded() || !view()->window()) {
        findResultsUnloadView();
        findResultsView_.reset();
        setView(nullptr);
    }
}

void FindResultsViewController::appendRow() {
    if (!findResultsView_) return;
    const int n = static_cast<int>(resultsArray().size());
    if (n > 0) findResultsView_->tableView()->insertRowsAtIndexPaths({{0, n - 1}}, platform::TableViewRowAnimation::Fade);
}

void FindResultsViewController::didPerformeStepWithResult(FindOperation&,
                                                           const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) {
    if (!results_) return;
    if (result) {
        results_->push_back(result);
        if (insertRowsWhileCalculating_) appendRow();
    }
    if (count_ > 0) {
        ++currentStep_;
        if (findResultsView_ && findResultsView_->progressView())
            findResultsView_->progressView()->setProgress(static_cast<float>(currentStep_) / static_cast<float>(count_));
    }
    if (currentStep_ == count_) {
        if (findResultsView_) findResultsView_->hideProgressView();
        if (auto message = noDataMessageForBody(body())) {
            alert_ = platform::AlertController::create(std::nullopt, *message);
            std::weak_ptr<FindResultsViewController> weak = sharedAs<FindResultsViewController>();
            alert_->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                            platform::AlertActionStyle::Cancel,
                                                            [weak](platform::AlertAction&) {
                                                                if (auto s = weak.lock()) s->didTapAlertOkButton();
                                                            }));
            if (showAlert_) {
                if (auto* nav = navigationController()) nav->presentViewController(alert_, true);
                else presentViewController(alert_, true);
            }
        }
        // In the order chosen, also for a search made again after a memory warning let the list go.
        sortTable();
        if (findResultsView_) findResultsView_->tableView()->reloadData();
    }
}

void FindResultsViewController::didTapAlertOkButton() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void FindResultsViewController::titleTapped(long columnTag) {
    ascending_ = columnTag == currentColumnSorted_ ? !ascending_ : true;
    currentColumnSorted_ = columnTag;
    sortTable();
}

void FindResultsViewController::sortResults(FindResults& list, const std::string& key, bool ascending) {
    auto value = [&key](const SVFindResultBodyAtAzimuth& r) -> double {
        if (key == "elevation") return r.elevation;
        if (key == "phase") return r.phase;
        return r.date.timeIntervalSinceReferenceDate();
    };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        const double va = value(*a), vb = value(*b);
        if (va != vb) return ascending ? va < vb : va > vb;
        return a->date < b->date;
    });
}

void FindResultsViewController::doCancel() {
    cancelPendingOperations();
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, false);
    dismissViewController(true);
}

void FindResultsViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    if (item.tag() == 0) doCancel();
    else if (item.tag() == 1) showActionSheet();
}

void FindResultsViewController::showActionSheet() {
    const auto screenshot = DevicePlatform::screenshot();
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(std::static_pointer_cast<CustomMailActivityDelegate>(sharedAs<FindResultsViewController>()));
    mail->setScreenshot(screenshot);
    mail->setTitle(platform::localizedString("action_share_by_email", "Common"));
    auto text = std::make_shared<SVActivityProvider>(std::string());
    text->setFacebookText(platform::localizedString("share_planner_fb", "Common"));
    text->setTwitterText(platform::localizedString("share_planner_tw", "Common"));
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(text)};
    if (screenshot) items.push_back(platform::ActivityItem::makeImage(screenshot));
    auto sheet = platform::ActivityViewController::create(items, {mail});
    std::weak_ptr<SVTabBar> bar = findResultsView_ ? findResultsView_->tabBar() : nullptr;
    sheet->setCompletionWithItemsHandler([bar](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&,
                                               const std::optional<platform::Error>&) {
        if (auto b = bar.lock()) b->setActiveItem(nullptr);
    });
    presentViewController(sheet, true);
}

void FindResultsViewController::performMailActivity(CustomMailActivity& activity) {
    SharerManager::sharedInstance().shareByEmailWithSubject(platform::localizedString("share_planner_mail_subject", "Common"),
                                                            "", activity.screenshot(), this);
}

int FindResultsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(resultsArray().size());
}

void FindResultsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    const auto& list = resultsArray();
    if (path.row < 0 || path.row >= static_cast<int>(list.size())) return;
    cancelOperation_ = false;
    const platform::Date date = list[path.row]->date;
    if (auto d = delegate()) d->viewControllerDidSelectDate(*this, date);
    dismissViewController(true);
}

}  // namespace skyvela
