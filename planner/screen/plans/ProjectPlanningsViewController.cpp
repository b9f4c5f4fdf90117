/*
 * Lists the saved plans by date and works in two modes: browsing them, or saving the planner's
 * present state as a new plan or over an old one. A fetched results controller on the user context
 * supplies the rows, and its change callbacks keep the table in step with the store. A sheet
 * opened from here works in a scratch child context, and sheetViewControllerSaveChanges pushes
 * that work up to the user context and on to the store. In Save mode section 0 holds the row for a
 * new plan and the plans move to section 1, so planAtIndexPath and tablePath translate between
 * table and fetched positions. The tab bar shares all the plans at once.
 */
#include "planner/screen/plans/ProjectPlanningsViewController.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/Analytics.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "shell/KMLMail.h"
#include "shell/KMLManager.h"
#include "planner/screen/plans/PlanningSheetViewController.h"
#include "shell/Planning.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::IndexPath;
using platform::Rect;

namespace {

// Dequeuing and creating must use the same identifier, otherwise no cell would ever be found for
// reuse.
constexpr const char* kCellIdentifier = "Cell";

}  // namespace

// --- Cell -----------------------------------------------------------------------------------------

void PlanningTableViewCell::setUp() {
    // The base class sets up the cell first, and the time label is then added to its content view.
    SVTableViewCell::setUp();
    timeLabel_ = platform::Label::create();
    timeLabel_->setTextAlignment(platform::TextAlignment::Right);
    timeLabel_->setTextColor(platform::Color::rgb(250, 219, 61));
    timeLabel_->setFont(platform::Font::boldSystemFont(15));
    timeLabel_->setNumberOfLines(1);
    timeLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    timeLabel_->setAdjustsFontSizeToFitWidth(true);
    // Lets a long time shrink from 15 points to about 14 before it is cut off at the end.
    timeLabel_->setMinimumScaleFactor(0.9333);
    timeLabel_->setBackgroundColor(platform::Color::clearColor());
    contentView()->addSubview(timeLabel_);
}

void PlanningTableViewCell::layoutSubviews() {
    // The base class places title and detail first; the code below starts from those frames and
    // adjusts them.
    SVTableViewCell::layoutSubviews();
    auto* title = textLabel();
    auto* detail = detailTextLabel();
    if (!title || !detail) return;
    const auto detailSize = platform::measureText(detail->text(), detail->font());
    const Rect t = title->frame();
    // The title gives way to the date: in a content view 375 wide with a date 70 wide it gets 375
    // - 70 - 51 = 254. The lower bound of 0 keeps a very narrow cell from producing a negative
    // width.
    title->setFrame(Rect{t.x(), t.y(), std::max(0.0, contentView()->bounds().width() - detailSize.width - 51), t.height()});
    const Rect d = detail->frame();
    const double h = detailSize.height;
    detail->setFrame(Rect{d.x(), (ProjectPlanningsViewController::kRowHeight - 2 * h) / 2, d.width(), h});
    timeLabel_->setFrame(Rect{d.x(), detail->frame().maxY(), d.width(), h});
}

// --- List -----------------------------------------------------------------------------------------

ProjectPlanningsViewController::ProjectPlanningsViewController(int viewType) : viewType_(viewType) {
    // Browse mode leaves the title alone here.
    if (viewType == Save) setTitle(common("menu_stuff_plans"));
}

// Delayed work is filed under this object's address, so it is cancelled before that address
// becomes free for something else.
ProjectPlanningsViewController::~ProjectPlanningsViewController() { platform::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<Planning> ProjectPlanningsViewController::planAtIndexPath(const IndexPath& path) const {
    if (!frc_) return nullptr;
    // In Save mode section 0 is the row for a new plan and has no Planning behind it. Table
    // position (1, 3) reads fetched row 3, while (0, 0) gives null.
    if (viewType_ == Save && path.section != 1) return nullptr;
    return std::dynamic_pointer_cast<Planning>(frc_->objectAtIndexPath({0, path.row}));
}

IndexPath ProjectPlanningsViewController::tablePath(const platform::FetchedIndexPath& p) const {
    // The reverse of planAtIndexPath: fetched row 3 is (1, 3) in the table when saving and (0, 3)
    // when browsing. The two must change together, or animations would hit the wrong rows.
    return IndexPath::forRow(p.row, viewType_ == Save ? 1 : 0);
}

void ProjectPlanningsViewController::loadView() {
    auto root = ScreenSkyvela::panelRootView(*this);
    const Rect app = ScreenSkyvela::appFrame();
    const double height = root->frame().height();
    const double h = SVTabBar::defaultHeight();
    // The table takes everything above the tab bar. With a root view 800 high and a bar of 49, the
    // table ends at 751 and the bar begins there.
    table_ = SVTableView::create(Rect{0, 0, app.width(), height - h});
    table_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->addSubview(table_);
    tabBar_ = SVTabBar::create(Rect{0, height - h, app.width(), h});
    // The flexible top margin keeps the bar at the bottom edge when the view changes height.
    tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    // The tag 4 is what tabBarDidSelectItem tests for, so both places must agree.
    tabBar_->setItems({SVTabBarItem::create(std::string("tabAction"), 4, common("tab_action"))});
    root->addSubview(tabBar_);
    setView(root);
}

void ProjectPlanningsViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Plans"))}});
    auto self = sharedAs<ProjectPlanningsViewController>();
    tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    emptyLabel_ = platform::Label::create();
    emptyLabel_->setText(common("plan_empty_table"));
    emptyLabel_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    emptyLabel_->setFont(platform::Font::systemFont(16));
    emptyLabel_->setNumberOfLines(0);
    // Stays hidden until scheduleEmptyLabel finds that there really are no plans.
    emptyLabel_->setHidden(true);
    view()->addSubview(emptyLabel_);
    layoutEmptyLabel();
    // The fetch comes before the table gets its data source, so the first row count already sees
    // the plans.
    performFetch();
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    table_->reloadData();
}

void ProjectPlanningsViewController::performFetch() {
    auto contexts = managedObjectContexts();
    auto context = contexts ? contexts->userContext() : nullptr;
    // Without a user context frc_ stays null, and the row count, headers and plan look-ups all
    // treat that as a list without plans.
    if (!context) return;
    platform::FetchRequest request("Planning");
    // Ascending by date, so the earliest plan comes first. Changing a plan's date can therefore
    // move its row, which arrives below as a Move.
    request.setSortDescriptors({{"date", true}});
    request.setFetchBatchSize(20);
    frc_ = platform::FetchedResultsController::create(request, context);
    // The list owns the fetched results controller, so the link back is weak to avoid a cycle that
    // would keep both alive.
    frc_->setDelegate(std::weak_ptr<platform::FetchedResultsControllerDelegate>(sharedAs<ProjectPlanningsViewController>()));
    platform::Error error;
    // A failed read is logged and shown to the user, and the controller stays in place.
    if (!frc_->performFetch(&error)) {
        std::clog << "Plans could not be read: " << error.localizedDescription << '\n';
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_message"), error, navigationController());
    }
}

// The message keeps its margin from the screen's unsafe edges too (a landscape phone's notch band).
void ProjectPlanningsViewController::layoutEmptyLabel() {
    if (!emptyLabel_) return;
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    // Leaves 17 on either side inside the safe area. A view 844 wide with insets of 47 left and
    // right gives 844 - 34 - 94 = 716, starting at x = 64.
    const double w = std::max(0.0, view()->bounds().width() - 34 - safe.left - safe.right);
    const auto size = platform::measureText(emptyLabel_->text(), emptyLabel_->font(), w);
    // The height is rounded up so the last line is not clipped, and held to 100 at most.
    emptyLabel_->setFrame(Rect{17 + safe.left, 17, w, std::min(100.0, std::ceil(size.height))});
}

void ProjectPlanningsViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    layoutEmptyLabel();
    // Coming back from a sheet, the row that opened it is still selected; it is released here.
    if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRowAtIndexPath(*selected, animated);
    // Inside a popover the tab bar is removed and the table takes over its height. The superview
    // test makes this happen once, since a second pass would make the table too tall.
    if (tabBar_ && tabBar_->superview() && DevicePlatform::viewInsidePopoverView(*view())) {
        const double h = tabBar_->frame().height();
        tabBar_->removeFromSuperview();
        const Rect t = table_->frame();
        table_->setFrame(Rect{t.x(), t.y(), t.width(), t.height() + h});
    }
}

void ProjectPlanningsViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    layoutEmptyLabel();  // the safe area is known once laid out (a turned phone's notch band)
}

void ProjectPlanningsViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    DetailViewController::viewWillTransitionToSize(size, coordinator);
    // The animation block may run after the list has gone, so it holds the list weakly.
    std::weak_ptr<ProjectPlanningsViewController> weak = sharedAs<ProjectPlanningsViewController>();
    coordinator.animateAlongsideTransition([weak] {
        auto s = weak.lock();
        if (!s) return;
        s->layoutEmptyLabel();
        // An open share popover hangs from a tab bar item whose place changes with the new size,
        // so its anchor is worked out again.
        if (s->activityController_ && s->activityControllerTabBarItem_)
            if (auto* popover = s->activityController_->popoverPresentationController())
                popover->setSourceRect(s->tabBar_->popoverRectForMenuItem(*s->activityControllerTabBarItem_, *s->view()));
    });
}

// --- Table ----------------------------------------------------------------------------------------

void ProjectPlanningsViewController::scheduleEmptyLabel() {
    const bool none = !frc_ || frc_->numberOfObjects() == 0;
    // Drops a label still waiting from an earlier call, so at most one is pending and none appears
    // after plans have arrived.
    platform::RunLoop::main().cancelPerforms(this);
    // In Save mode the table always has its row for a new plan, so the message is not used there.
    if (!none || viewType_ == Save) {
        if (emptyLabel_) emptyLabel_->setHidden(true);
        return;
    }
    std::weak_ptr<ProjectPlanningsViewController> weak = sharedAs<ProjectPlanningsViewController>();
    platform::RunLoop::main().performAfterDelay(this, kEmptyLabelDelay, [weak] {
        auto s = weak.lock();
        // The count is taken again when the delay is over, because plans may have come in since
        // the label was scheduled.
        if (s && s->emptyLabel_ && (!s->frc_ || s->frc_->numberOfObjects() == 0)) s->emptyLabel_->setHidden(false);
    });
}

int ProjectPlanningsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    // The table asks for section 0 on a reload, which makes this a convenient moment to check for
    // an empty list. Testing the section avoids doing it twice when there are two.
    if (section == 0) scheduleEmptyLabel();
    if (viewType_ == Save && section == 0) return 1;
    return frc_ ? static_cast<int>(frc_->numberOfObjects()) : 0;
}

std::optional<double> ProjectPlanningsViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section) {
    // The overwrite heading takes up room only when there is a plan to overwrite. The view method
    // below tests the same conditions, so height and heading agree.
    if (viewType_ == Save && section == 1) return frc_ && frc_->numberOfObjects() > 0 ? 32.0 : 0.0;
    return 0.0;
}

std::shared_ptr<platform::View> ProjectPlanningsViewController::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    // Returns no view in the cases where the height above is 0.
    if (viewType_ != Save || section != 1 || !frc_ || frc_->numberOfObjects() == 0) return nullptr;
    auto header = table_->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(common("plan_overwrite"));
    return header;
}

std::shared_ptr<platform::TableViewCell> ProjectPlanningsViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                      const IndexPath& path) {
    // A cell waiting for reuse is taken if there is one of the right type; otherwise a new one is
    // made. Either way configureCell sets its contents.
    auto cell = std::dynamic_pointer_cast<PlanningTableViewCell>(tv.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = PlanningTableViewCell::create(kCellIdentifier);
    configureCell(*cell, path);
    return cell;
}

void ProjectPlanningsViewController::configureCell(PlanningTableViewCell& cell, const IndexPath& path) {
    cell.textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
    // This cell may have shown a plan before, so its date and time are cleared and its font and
    // line count set back.
    if (viewType_ == Save && path.section == 0) {
        cell.textLabel()->setText(common("plan_add"));
        cell.textLabel()->setFont(platform::Font::systemFont(17));
        cell.textLabel()->setNumberOfLines(1);
        cell.detailTextLabel()->setText("");
        cell.timeLabel()->setText("");
        cell.setShowDisclosureIndicator(true);
        return;
    }
    auto plan = planAtIndexPath(path);
    // A path without a plan leaves the rest of the cell as it is.
    if (!plan) return;
    cell.setShowDisclosureIndicator(false);
    cell.textLabel()->setText(plan->name().value_or(""));
    cell.textLabel()->setFont(platform::Font::systemFont(15));
    cell.textLabel()->setNumberOfLines(2);
    cell.textLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    static platform::DateFormatter formatter;  // one shared formatter, its zone set per plan
    // The zone is set for every plan, with the default as fallback. Without the fallback a plan
    // lacking a zone would be shown in the zone of the row formatted before it.
    formatter.setTimeZone(plan->shownTimeZone().value_or(platform::TimeZone::defaultTimeZone()));
    const platform::Date date = plan->date().value_or(platform::Date(0));
    formatter.setDateStyle(platform::DateFormatter::Style::Short);
    formatter.setTimeStyle(platform::DateFormatter::Style::None);
    auto* detail = cell.detailTextLabel();
    // Date(0) is merely a placeholder for the formatter; a plan without a date shows empty text
    // here and in the time label.
    detail->setText(plan->date() ? formatter.stringFromDate(date) : std::string());
    detail->setTextAlignment(platform::TextAlignment::Right);
    detail->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    detail->setFont(platform::Font::boldSystemFont(15));
    detail->setAdjustsFontSizeToFitWidth(true);
    detail->setMinimumScaleFactor(0.9333);
    // The shared formatter is switched from date to time only after the date text has been made.
    formatter.setDateStyle(platform::DateFormatter::Style::None);
    formatter.setTimeStyle(platform::DateFormatter::Style::Short);
    cell.timeLabel()->setText(plan->date() ? formatter.stringFromDate(date) : std::string());
    // The title's width depends on the date text measured in layoutSubviews, so new text needs a
    // new layout.
    cell.setNeedsLayout();
}

void ProjectPlanningsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const IndexPath& path) {
    // In Save mode a tap on an existing plan asks before overwriting it. The row for a new plan
    // falls through to openSheet.
    if (viewType_ == Save && path.section == 1) {
        if (auto plan = planAtIndexPath(path)) askToOverwrite(plan, path);
        return;
    }
    if (viewType_ == Browse) {
        // A delegate, when set, receives the chosen plan and no sheet opens, even if the row had
        // no plan.
        if (auto d = planningsDelegate()) {
            if (auto plan = planAtIndexPath(path)) d->projectPlanningsViewControllerDidSelectPlanning(*this, plan);
            return;
        }
    }
    // In Save mode only the row for a new plan gets this far, so null is passed and openSheet
    // creates the plan.
    openSheet(viewType_ == Save ? nullptr : planAtIndexPath(path));
}

void ProjectPlanningsViewController::askToOverwrite(const std::shared_ptr<Planning>& plan, const IndexPath& path) {
    const auto message = platform::StringFormatter::format(common("plan_overwrite_alert_message"), {plan->name().value_or("")});
    auto alert = platform::AlertController::create(common("plan_overwrite_alert_title"), message.value_or(""),
                                                   platform::AlertControllerStyle::Alert);
    std::weak_ptr<ProjectPlanningsViewController> weak = sharedAs<ProjectPlanningsViewController>();
    alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        auto s = weak.lock();
        // Declining leaves the list open, so the tapped row is released for another choice.
        if (s)
            if (auto selected = s->table_->indexPathForSelectedRow()) s->table_->deselectRowAtIndexPath(*selected, true);
    }));
    // The plan the alert names is the one overwritten, even if a sync moved the rows meanwhile.
    std::weak_ptr<Planning> named = plan;
    alert->addAction(platform::AlertAction::create(common("yes"), platform::AlertActionStyle::Default, [weak, named](platform::AlertAction&) {
        auto s = weak.lock();
        auto target = named.lock();
        // The plan may have been deleted or dropped from its context while the alert was open; the
        // answer then does nothing.
        if (!s || !target || target->isDeleted() || !target->managedObjectContext()) return;
        target->updatePlanDataWithCurrentPlannerData();
        platform::Error error;
        // This plan lives in the list's own context, so a single save is enough, unlike the two
        // steps for a sheet. The list closes only on success; a failure leaves it open with a
        // message.
        if (target->managedObjectContext()->save(&error)) {
            s->dismissView();
        } else {
            std::clog << "A plan could not be overwritten: " << error.localizedDescription << '\n';
            MessageView::showDatabaseErrorViewWithMessage(common("database_error_saving_plan"), error, s->navigationController());
        }
    }));
    (void)path;
    presentViewController(alert, true);
}

void ProjectPlanningsViewController::openSheet(const std::shared_ptr<Planning>& tapped) {
    auto contexts = managedObjectContexts();
    if (!contexts || !contexts->userContext()) return;
    // The sheet works in a child of the user context, so its edits or a new plan stay out of the
    // list until they are saved, and closing the sheet without saving leaves the user context as
    // it was.
    auto scratch = platform::ManagedObjectContext::create();
    scratch->setParentContext(contexts->userContext());
    scratch->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    // The sheet receives the scratch context in the user role, which is how
    // sheetViewControllerSaveChanges finds it again. The static context is shared as it is.
    auto pair = SVManagedObjectContexts::managedObjectContextsWithUser(scratch, contexts->staticContext());
    std::shared_ptr<Planning> plan;
    if (viewType_ == Save) {
        plan = scratch->insertNewObject<Planning>();
        // The planner's state is copied only if a stored observer exists. Otherwise the new plan
        // starts without it, and the sheet shows no date or time.
        if (skyvelaUserDefaults().objectForKey("planner_observer")) {
            plan->setProject(nullptr);
            plan->updatePlanDataWithCurrentPlannerData();
        }
    } else if (tapped) {
        // A managed object belongs to one context, so the tapped plan is looked up again by its ID
        // in the scratch context. If it no longer exists there the result is null and no sheet
        // opens.
        plan = std::dynamic_pointer_cast<Planning>(scratch->existingObjectWithID(tapped->objectID()));
    }
    if (!plan) return;
    auto sheet = PlanningSheetViewController::create(plan, pair);
    // Sending to the planner makes sense for a stored plan being browsed, not for one just being
    // made from the planner.
    sheet->setShowSendToPlannerAction(viewType_ == Browse);
    sheet->setDelegate(std::weak_ptr<SheetViewControllerDelegate>(sharedAs<ProjectPlanningsViewController>()));
    // On a big screen a new plan gets a full-screen stack of its own with a Cancel button that
    // closes the whole save flow. In the other cases the sheet is pushed onto the present stack.
    if (viewType_ == Save && DevicePlatform::hasBigScreen()) {
        auto nav = platform::NavigationController::create(sheet);
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
        std::weak_ptr<ProjectPlanningsViewController> weak = sharedAs<ProjectPlanningsViewController>();
        sheet->navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
            platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
                if (auto s = weak.lock()) s->dismissView();
            }));
        // Held weakly, so dismissView can take the stack down while it is up and finds nothing
        // once it has gone.
        newPlanStack_ = nav;
        presentViewController(nav, true);
    } else if (auto* nav = navigationController()) {
        nav->pushViewController(sheet, true);
    }
}

// --- Saving and closing ---------------------------------------------------------------------------

bool ProjectPlanningsViewController::sheetViewControllerSaveChanges(SheetViewController& sheet) {
    platform::Error error;
    auto scratch = sheet.managedObjectContexts() ? sheet.managedObjectContexts()->userContext() : nullptr;
    auto user = managedObjectContexts() ? managedObjectContexts()->userContext() : nullptr;
    // Two steps in a fixed order: the scratch context saves into its parent, then the user context
    // saves to the store. The chain stops at the first failure, so the user context is not saved
    // when the scratch save fails.
    bool ok = scratch && user && scratch->save(&error) && user->save(&error);
    if (!ok) {
        std::clog << "A plan could not be saved: " << error.localizedDescription << '\n';
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_saving_plan"), error, navigationController());
        // The sheet reads false as a failed save: it stays in edit mode, or restores a plan it was
        // about to delete.
        return false;
    }
    if (table_) table_->reloadData();
    return true;
}

void ProjectPlanningsViewController::dismissView() {
    // Closing can release the last outside owner of this list, so a local reference keeps it alive
    // to the end of the method.
    auto keep = sharedAs<ProjectPlanningsViewController>();
    // The new plan's sheet went up from the screen holding this list (a presentation goes to the
    // outermost screen), so it is taken away as itself.
    if (auto sheet = newPlanStack_.lock(); sheet && sheet->presentingViewController()) sheet->dismissViewController(true);
    newPlanStack_.reset();
    // The delegate hears of the closing before the list's own presentation is dismissed.
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, false);
    // When the list sits in a presented navigation controller, that whole stack goes; otherwise
    // the list goes if it was presented itself.
    if (auto* nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewController(true);
    else if (presentingViewController()) dismissViewController(true);
    // The popover's delegate is told directly from here, so its clean-up also runs when the list
    // closes itself.
    if (savePopoverController_)
        if (auto d = savePopoverController_->delegate()) d->popoverPresentationControllerDidDismissPopover(*savePopoverController_);
}

void ProjectPlanningsViewController::deletePlanAtIndexPath(const IndexPath& path) {
    auto plan = planAtIndexPath(path);
    if (!plan) return;
    auto context = plan->managedObjectContext();
    // The row is not removed here. It goes when the fetched results controller reports the
    // deletion to controllerDidChangeObject.
    context->deleteObject(plan);
    platform::Error error;
    if (!context->save(&error)) {
        // After a failed save the plan is refreshed, so the pending deletion is not carried out by
        // some later save.
        context->refreshObject(plan, false);
        std::clog << "A plan could not be deleted: " << error.localizedDescription << '\n';
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_deleting_plan"), error, navigationController());
    }
}

// --- Following the store --------------------------------------------------------------------------

void ProjectPlanningsViewController::controllerWillChangeContent(platform::FetchedResultsController&) {
    // Opens a batch that controllerDidChangeContent closes; the row changes reported in between
    // are applied together.
    if (table_) table_->beginUpdates();
}

void ProjectPlanningsViewController::controllerDidChangeObject(platform::FetchedResultsController&,
                                                               const std::shared_ptr<platform::ManagedObject>&,
                                                               std::optional<platform::FetchedIndexPath> indexPath,
                                                               platform::FetchedResultsChangeType type,
                                                               std::optional<platform::FetchedIndexPath> newIndexPath) {
    if (!table_) return;
    using T = platform::FetchedResultsChangeType;
    const auto fade = platform::TableViewRowAnimation::Fade;
    switch (type) {
        case T::Insert:
            // Fetched positions pass through tablePath each time, because in Save mode the plans
            // are in section 1.
            if (newIndexPath) table_->insertRowsAtIndexPaths({tablePath(*newIndexPath)}, fade);
            break;
        case T::Delete:
            if (indexPath) table_->deleteRowsAtIndexPaths({tablePath(*indexPath)}, fade);
            break;
        case T::Move:
            // A move is a removal at the old position and an insertion at the new one, which the
            // surrounding batch applies as one step.
            if (indexPath) table_->deleteRowsAtIndexPaths({tablePath(*indexPath)}, fade);
            if (newIndexPath) table_->insertRowsAtIndexPaths({tablePath(*newIndexPath)}, fade);
            break;
        case T::Update:
            // The table still counts rows as before the batch, while the fetched results already
            // have the new order. If a plan goes from row 4 to row 5 because another came in above
            // it, the cell is found at 4 and its plan is read at 5. A row off screen has no cell
            // and is filled when it scrolls in.
            if (indexPath)
                if (auto cell = std::dynamic_pointer_cast<PlanningTableViewCell>(table_->cellForRowAtIndexPath(tablePath(*indexPath))))
                    configureCell(*cell, tablePath(newIndexPath ? *newIndexPath : *indexPath));
            break;
    }
}

void ProjectPlanningsViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    if (table_) table_->endUpdates();
    // The number of plans may have changed to or from zero, so the empty message is checked again
    // once the batch is closed.
    scheduleEmptyLabel();
}

// --- Sharing every plan ---------------------------------------------------------------------------

void ProjectPlanningsViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    // Matches the tag given to the action item in loadView.
    if (item.tag() == 4) showShareSheet();
}

void ProjectPlanningsViewController::showShareSheet() {
    auto self = sharedAs<ProjectPlanningsViewController>();
    activityController_ = listShareActivityController(std::static_pointer_cast<CustomMailActivityDelegate>(self),
                                                      common("action_share_all_by_email_kml"));
    // A big screen shows the share sheet as a popover hung from the action item. The item is
    // remembered so that a rotation can place the popover again.
    if (DevicePlatform::hasBigScreen() && tabBar_ && !tabBar_->items().empty()) {
        activityControllerTabBarItem_ = tabBar_->items().front();
        tabBar_->hangPopoverFromItem(*activityController_, *activityControllerTabBarItem_, view());
    }
    // The controller is held by this list and its handler refers back to the list, so the
    // reference is weak to avoid a cycle.
    std::weak_ptr<ProjectPlanningsViewController> weak = self;
    activityController_->setCompletionWithItemsHandler(
        [weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&, const std::optional<platform::Error>&) {
            auto s = weak.lock();
            if (!s) return;
            // Clearing both members tells the rotation code that no popover is open, and the tab
            // item is then shown as inactive again. The handler ignores its arguments, so this
            // does not depend on how the sharing ended.
            s->activityController_.reset();
            s->activityControllerTabBarItem_.reset();
            if (s->tabBar_) s->tabBar_->setActiveItem(nullptr);
        });
    presentViewController(activityController_, true);
}

void ProjectPlanningsViewController::performMailActivity(CustomMailActivity&) {
    std::weak_ptr<ProjectPlanningsViewController> weak = sharedAs<ProjectPlanningsViewController>();
    // The question comes first and shareAllByMail runs with the answer. The list may have closed
    // by then, in which case nothing is sent.
    askWhetherPhotosGoToo(*this, common("plan_attach_images_share_all_kml_message"), [weak](bool withImages) {
        if (auto s = weak.lock()) s->shareAllByMail(withImages);
    });
}

void ProjectPlanningsViewController::shareAllByMail(bool withImages) {
    // Without a fetched results controller the archive is built from an empty list. The result may
    // hold no data, and it is passed on as it is so that the mail helper deals with both outcomes.
    std::optional<platform::Data> kmz =
        frc_ ? KMLManager().kmlForPlansInFetchedResultsController(*frc_, withImages) : KMLManager().kmlForPlans({}, withImages);
    mailKmzOrShowFailure(*this, std::move(kmz), common("share_planner_mail_subject"));
}

}  // namespace skyvela
