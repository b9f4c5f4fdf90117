/*
 * Lists the user's points by name, for picking one or for saving a place. In Save mode section 0
 * is a single add row and section 1 holds the points, where a tap asks to overwrite; otherwise the
 * points are in section 0 and a tap goes to the delegate. The fetched results have one section, so
 * poiAtIndexPath and tablePath translate between the two numberings. Saves and deletions do not
 * edit the table themselves: the results controller reports each change, and its callbacks move
 * the rows.
 */
#include "poi/POIsMyListViewController.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "core/geo/ColorConstants.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "poi/PoiSheetViewController.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomPoi.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "ui/CommonText.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::IndexPath;
using platform::Rect;

POIsMyListViewController::~POIsMyListViewController() { platform::RunLoop::main().cancelPerforms(this); }

// Turns a table path into a point: in Save mode row 3 of section 1 is fetched row 3 of section 0.
// The add row and rows out of range give null, which callers take as nothing to do.
std::shared_ptr<CustomPoi> POIsMyListViewController::poiAtIndexPath(const IndexPath& path) const {
    if (!frc_) return nullptr;
    if (viewType_ == Save && path.section != 1) return nullptr;
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= frc_->numberOfObjects()) return nullptr;
    return std::dynamic_pointer_cast<CustomPoi>(frc_->objectAtIndexPath({0, path.row}));
}

// The way back from poiAtIndexPath: fetched row 3 becomes row 3 of section 1 in Save mode, of
// section 0 otherwise.
IndexPath POIsMyListViewController::tablePath(const platform::FetchedIndexPath& p) const {
    return IndexPath::forRow(p.row, viewType_ == Save ? 1 : 0);
}

void POIsMyListViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    if (!contexts_) contexts_ = DetailViewController::providedManagedObjectContexts();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("POIs my list"))}});
    auto self = sharedAs<POIsMyListViewController>();
    // Without a user context frc_ stays null; the methods below test for that and treat the list
    // as empty.
    if (auto context = contexts_ ? contexts_->userContext() : nullptr) {
        platform::FetchRequest request(CustomPoi::entityName());
        // A fetched results controller needs a sort order to give its rows fixed places; a renamed
        // point therefore arrives as a move.
        request.setSortDescriptors({{"name", true}});
        request.setFetchBatchSize(20);
        frc_ = platform::FetchedResultsController::create(request, context);
        frc_->setDelegate(std::weak_ptr<platform::FetchedResultsControllerDelegate>(self));
        platform::Error error;
        if (!frc_->performFetch(&error)) {
            std::clog << "Unresolved error (" << error.localizedDescription << ")\n";
            MessageView::showDatabaseErrorViewWithMessage(common("database_error_message"), error, navigationController());
        }
    }
    noRowsLabel_ = platform::Label::create();
    noRowsLabel_->setBackgroundColor(platform::Color::clearColor());
    noRowsLabel_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    noRowsLabel_->setFont(platform::Font::systemFont(16));
    noRowsLabel_->setText(common("poi_empty_table"));
    noRowsLabel_->setNumberOfLines(0);
    noRowsLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    noRowsLabel_->setHidden(true);
    view()->addSubview(noRowsLabel_);
    layoutEmptyLabel();
    // Comes after the fetch, so the count is current; asking for it also starts the empty label's
    // timer.
    tableView()->reloadData();
}

// The message keeps its margin from the screen's unsafe edges too (a landscape phone's notch band).
void POIsMyListViewController::layoutEmptyLabel() {
    if (!noRowsLabel_) return;
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    // The 34 is a margin of 17 on each side. A view 812 wide with insets of 44 left and right
    // gives 812 - 34 - 88 = 690, starting at x = 61. A very narrow view gives 0, not a negative
    // width.
    const double w = std::max(0.0, view()->bounds().width() - 34 - safe.left - safe.right);
    const auto size = platform::measureText(noRowsLabel_->text(), noRowsLabel_->font(), w);
    // Rounding up keeps a fractional height from clipping the last line; 100 is the upper limit.
    noRowsLabel_->setFrame(Rect{17 + safe.left, 17, w, std::min(100.0, std::ceil(size.height))});
}

void POIsMyListViewController::viewDidLayoutSubviews() {
    SVTableViewController::viewDidLayoutSubviews();
    layoutEmptyLabel();
}

void POIsMyListViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    layoutEmptyLabel();
    if (auto selected = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*selected, animated);
}

void POIsMyListViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    SVTableViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<POIsMyListViewController> weak = sharedAs<POIsMyListViewController>();
    // Done inside the transition so that the label is measured against the new bounds and moves
    // along with the rotation.
    coordinator.animateAlongsideTransition([weak] {
        if (auto s = weak.lock()) s->layoutEmptyLabel();
    });
}

// --- Rows -----------------------------------------------------------------------------------------

void POIsMyListViewController::scheduleEmptyLabel(bool none) {
    // A timer from an earlier empty state must not show the message over rows that have come
    // since, so each call starts by withdrawing it. Hiding is immediate, showing waits for
    // kEmptyLabelDelay.
    platform::RunLoop::main().cancelPerforms(this);
    if (!none || viewType_ == Save) {
        if (noRowsLabel_) noRowsLabel_->setHidden(true);
        return;
    }
    std::weak_ptr<POIsMyListViewController> weak = sharedAs<POIsMyListViewController>();
    platform::RunLoop::main().performAfterDelay(this, kEmptyLabelDelay, [weak] {
        auto s = weak.lock();
        // The count is taken again because points may have arrived during the delay.
        if (s && s->noRowsLabel_ && (!s->frc_ || s->frc_->numberOfObjects() == 0)) s->noRowsLabel_->setHidden(false);
    });
}

int POIsMyListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    if (viewType_ == Save && section == 0) return 1;
    const int count = frc_ ? static_cast<int>(frc_->numberOfObjects()) : 0;
    // The table asks for the count at each reload, which keeps the label in step. In Save mode the
    // call just hides it, as the add row is there.
    scheduleEmptyLabel(count == 0);
    return count;
}

std::optional<double> POIsMyListViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section) {
    // The heading stands above existing points only, so with none it takes no height. The 32 and
    // these conditions must agree with tableViewViewForHeaderInSection.
    if (viewType_ == Save && section == 1) return frc_ && frc_->numberOfObjects() > 0 ? 32.0 : 0.0;
    return 0.0;
}

std::shared_ptr<platform::View> POIsMyListViewController::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    if (viewType_ != Save || section != 1 || !frc_ || frc_->numberOfObjects() == 0) return nullptr;
    auto header = tableView()->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(common("poi_overwrite"));
    return header;
}

std::shared_ptr<platform::TableViewCell> POIsMyListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                 const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "Cell");
    configureCell(*cell, path);
    return cell;
}

void POIsMyListViewController::configureCell(platform::TableViewCell& c, const IndexPath& path) {
    // The cast is unchecked, so cells passed in must come from tableViewCellForRowAtIndexPath,
    // which creates them as SVTableViewCell.
    auto& cell = static_cast<SVTableViewCell&>(c);
    if (viewType_ == Save && path.section == 0) {
        cell.textLabel()->setText(common("poi_add"));
        // A reused cell may have shown a point before, so its country and picture are cleared.
        if (cell.detailTextLabel()) cell.detailTextLabel()->setText("");
        cell.imageView()->setImage(nullptr);
        cell.setShowDisclosureIndicator(true);
        return;
    }
    auto poi = poiAtIndexPath(path);
    if (!poi) return;
    cell.setShowDisclosureIndicator(false);
    // The category object follows the stored number.
    if (auto stat = contexts_ ? contexts_->staticContext() : nullptr) {
        const auto cid = poi->cid();
        // The category is set only when it is absent or its number differs, so configuring a row
        // again leaves the point unchanged. If the static store has no such number, the category
        // stays as it was.
        if (cid && (!poi->category() || poi->category()->cid() != *cid))
            if (auto category = PoiCategory::poiCategoryWithCid(static_cast<std::int32_t>(*cid), *stat)) poi->setCategory(category);
    }
    cell.textLabel()->setText(poi->name().value_or(""));
    cell.textLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    if (cell.detailTextLabel()) cell.detailTextLabel()->setText(poi->country().value_or(""));
    cell.imageView()->setImage(poi->category() ? platform::Image::named(poi->category()->imageName()) : nullptr);
    cell.setNeedsLayout();
}

void POIsMyListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const IndexPath& path) {
    if (viewType_ == Save && path.section == 0) {
        openNewPointSheet();
        return;
    }
    auto poi = poiAtIndexPath(path);
    if (!poi) return;
    if (viewType_ == Save) {
        askToOverwrite(poi);
        return;
    }
    // The delegate may let go of this controller during the call; the extra reference keeps it
    // alive until the return.
    auto keep = sharedAs<POIsMyListViewController>();
    if (auto d = delegate()) d->poisMyListViewControllerDidSelectPOI(*this, poi);
}

void POIsMyListViewController::askToOverwrite(const std::shared_ptr<CustomPoi>& poi) {
    const auto message = platform::StringFormatter::format(common("poi_overwrite_alert_message"), {poi->name().value_or("")});
    auto alert = platform::AlertController::create(common("poi_overwrite_alert_title"), message.value_or(""),
                                                   platform::AlertControllerStyle::Alert);
    std::weak_ptr<POIsMyListViewController> weak = sharedAs<POIsMyListViewController>();
    alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        if (auto s = weak.lock())
            if (auto selected = s->tableView()->indexPathForSelectedRow()) s->tableView()->deselectRowAtIndexPath(*selected, true);
    }));
    // The alert does not keep the point alive, and the point may be deleted while the question is
    // open, so the answer checks it again before writing.
    std::weak_ptr<CustomPoi> named = poi;
    alert->addAction(platform::AlertAction::create(common("yes"), platform::AlertActionStyle::Default, [weak, named](platform::AlertAction&) {
        auto s = weak.lock();
        auto target = named.lock();
        if (!s || !target || target->isDeleted() || !target->managedObjectContext()) return;
        // Overwriting replaces the coordinates alone; the point keeps its name and category. With
        // no readable stored observer they stay as they are.
        if (auto data = skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver))
            if (auto observer = SVObserver::unarchive(*data)) {
                target->setLatitude(observer->coordinate().latitude);
                target->setLongitude(observer->coordinate().longitude);
            }
        platform::Error error;
        if (target->managedObjectContext()->save(&error)) {
            s->dismissView();
        } else {
            std::clog << "Error saving POI: " << error.localizedDescription << '\n';
            MessageView::showDatabaseErrorViewWithMessage(common("database_error_saving_poi"), error, s->navigationController());
        }
    }));
    presentViewController(alert, true);
}

void POIsMyListViewController::openNewPointSheet() {
    if (!contexts_ || !contexts_->userContext()) return;
    // The point is created in a child context, so cancelling drops it without a trace in the user
    // context that this list follows.
    auto child = platform::ManagedObjectContext::create();
    child->setParentContext(contexts_->userContext());
    child->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    auto point = child->insertNewObject<CustomPoi>();
    point->updatePoiDataWithUserDefaults();
    auto pair = SVManagedObjectContexts::managedObjectContextsWithUser(child, contexts_->staticContext());
    auto sheet = PoiSheetViewController::initWithPoi(AbstractPoi::initWithPoi(point), pair);
    sheet->setShowSendToPlannerAction(false);
    sheet->setDelegate(std::weak_ptr<SheetViewControllerDelegate>(sharedAs<POIsMyListViewController>()));
    // A big screen shows the sheet full screen in a navigation controller of its own, which has no
    // back button, hence the Cancel button. A small one pushes it onto the list's stack, where
    // going back serves.
    if (DevicePlatform::hasBigScreen()) {
        auto nav = platform::NavigationController::create(sheet);
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
        std::weak_ptr<POIsMyListViewController> weak = sharedAs<POIsMyListViewController>();
        sheet->navigationItem().setLeftBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
                if (auto s = weak.lock()) s->doCancel();
            }));
        // Lets doCancel find this presentation again; the reference is weak, so it does not keep a
        // closed sheet alive.
        newPointStack_ = nav;
        presentViewController(nav, true);
    } else if (auto* nav = navigationController()) {
        nav->pushViewController(sheet, true);
    }
}

// --- Saving and closing ---------------------------------------------------------------------------

bool POIsMyListViewController::sheetViewControllerSaveChanges(SheetViewController& sheet) {
    platform::Error error;
    auto child = sheet.managedObjectContexts() ? sheet.managedObjectContexts()->userContext() : nullptr;
    auto user = contexts_ ? contexts_->userContext() : nullptr;
    // The child's save hands the new point to the user context, and the second save stores it. The
    // order cannot be swapped: the user context would be saved before the point reached it. The
    // results controller then adds the row.
    if (!(child && user && child->save(&error) && user->save(&error))) {
        std::clog << "Error saving POI: " << error.localizedDescription << '\n';
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_saving_poi"), error, navigationController());
        return false;
    }
    return true;
}

void POIsMyListViewController::doCancel() {
    // The sheet went up from the screen holding this list (a presentation goes to the outermost
    // screen), so it is taken away as itself.
    if (auto sheet = newPointStack_.lock(); sheet && sheet->presentingViewController()) sheet->dismissViewController(true);
    newPointStack_.reset();
    // Cancel closes the list as well, not just the sheet.
    dismissView();
}

void POIsMyListViewController::dismissView() {
    // Both the delegate and the dismissal may release this controller, and members are still read
    // after them.
    auto keep = sharedAs<POIsMyListViewController>();
    if (auto d = delegate()) d->poisMyListViewControllerDidDismiss();
    // A list inside a presented navigation controller goes away with it; one presented directly
    // dismisses itself. If neither holds, telling the delegate is the way to get it closed.
    if (auto* nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewController(true);
    else if (presentingViewController()) dismissViewController(true);
    // As in UIKit, a popover closed by code does not notify its delegate, so that call is made
    // here.
    if (savePopoverController_)
        if (auto d = savePopoverController_->delegate()) d->popoverPresentationControllerDidDismissPopover(*savePopoverController_);
}

void POIsMyListViewController::tableViewCommitDeleteForRowAtIndexPath(platform::TableView&, const IndexPath& path) {
    auto poi = poiAtIndexPath(path);
    if (!poi) return;
    auto context = poi->managedObjectContext();
    if (!context) return;
    // No row is removed here: the results controller notices the deletion and
    // controllerDidChangeObject takes the row out. Removing it here too would leave the table's
    // count wrong.
    context->deleteObject(poi);
    platform::Error error;
    if (!context->save(&error)) {
        context->refreshObject(poi, false);
        std::clog << "Error deleting custom POI (" << error.localizedDescription << ")\n";
        MessageView::showDatabaseErrorViewWithMessage(common("database_error_deleting_poi"), error, navigationController());
        return;
    }
    auto keep = sharedAs<POIsMyListViewController>();
    // The delegate hears of the deletion after it is stored, so the point it receives is already
    // gone from the store.
    if (auto d = delegate()) d->poisMyListViewControllerDidDeletePOI(*this, poi);
}

// --- Following the store --------------------------------------------------------------------------

void POIsMyListViewController::controllerWillChangeContent(platform::FetchedResultsController&) {
    // Opens the batch that controllerDidChangeContent closes. The row changes between them are
    // applied together, and the table then compares its rows with the new count.
    if (tableView()) tableView()->beginUpdates();
}

void POIsMyListViewController::controllerDidChangeObject(platform::FetchedResultsController&,
                                                         const std::shared_ptr<platform::ManagedObject>&,
                                                         std::optional<platform::FetchedIndexPath> indexPath,
                                                         platform::FetchedResultsChangeType type,
                                                         std::optional<platform::FetchedIndexPath> newIndexPath) {
    auto* table = tableView();
    if (!table) return;
    using T = platform::FetchedResultsChangeType;
    const auto fade = platform::TableViewRowAnimation::Fade;
    switch (type) {
        case T::Insert:
            if (newIndexPath) table->insertRowsAtIndexPaths({tablePath(*newIndexPath)}, fade);
            break;
        case T::Delete:
            if (indexPath) table->deleteRowsAtIndexPaths({tablePath(*indexPath)}, fade);
            break;
        // Deletions use the place before the change, insertions the place after it. In Save mode a
        // point renamed from fetched row 5 to row 1 deletes row 5 and inserts row 1, both in
        // section 1.
        case T::Move:
            if (indexPath) table->deleteRowsAtIndexPaths({tablePath(*indexPath)}, fade);
            if (newIndexPath) table->insertRowsAtIndexPaths({tablePath(*newIndexPath)}, fade);
            break;
        case T::Update:
            // Two paths are needed: the table still has the cell at its old place while the batch
            // is open, but the fetched results are already in the new order. A row off screen has
            // no cell and is configured when it scrolls in.
            if (indexPath)
                if (auto cell = table->cellForRowAtIndexPath(tablePath(*indexPath)))
                    configureCell(*cell, tablePath(newIndexPath ? *newIndexPath : *indexPath));
            break;
    }
}

void POIsMyListViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    if (tableView()) tableView()->endUpdates();
    // Decided after the batch, on the final count: deleting the last point brings the message up
    // after the delay, and a first point hides it at once.
    scheduleEmptyLabel(!frc_ || frc_->numberOfObjects() == 0);
}

}  // namespace skyvela
