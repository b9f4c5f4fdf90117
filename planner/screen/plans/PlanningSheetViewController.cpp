/*
 * Shows one plan in a sheet, lets the user edit, save, delete and share it, and hands it to the
 * planner on request. The sheet edits the Planning object directly in the context it came with,
 * and the delegate does the actual saving, so saveData and deleteData both depend on its answer.
 * The map tab is reached through the PlanningSheetMapTab interface: it is told when editing starts
 * or stops and is asked to write its region before a save. Sharing gathers the activities first,
 * and a mail may wait for the user's answer about photos.
 */
#include "planner/screen/plans/PlanningSheetViewController.h"

#include <fstream>
#include <iterator>

#include "core/geo/ColorConstants.h"
#include "core/geo/SVObserver.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/Trimmed.h"
#include "planner/screen/plans/PlanningSheetMapViewController.h"
#include "shell/KMLMail.h"
#include "shell/KMLManager.h"
#include "shell/Planning.h"
#include "ui/CommonText.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include "ui/CustomCopyCoordinate.h"
#include "ui/CustomMapsExportActivity.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/LocationNotesView.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

namespace {

using platform::trimmed;

// The plan's date and time texts in its zone (Planning::shownTimeZone; else the default zone).
std::pair<std::string, std::string> dateAndTime(const Planning& plan) {
    // An empty pair leaves both labels blank instead of showing an invented date.
    if (!plan.date()) return {};  // a plan made without the planner's state has no moment yet
    platform::DateFormatter f;
    if (auto zone = plan.shownTimeZone()) f.setTimeZone(*zone);
    const platform::Date date = plan.date().value_or(platform::Date(0));
    // One formatter makes both texts by switching a style off each time: date without time first,
    // then time without date.
    f.setDateStyle(platform::DateFormatter::Style::Short);
    f.setTimeStyle(platform::DateFormatter::Style::None);
    std::string d = f.stringFromDate(date);
    f.setDateStyle(platform::DateFormatter::Style::None);
    f.setTimeStyle(platform::DateFormatter::Style::Short);
    return {d, f.stringFromDate(date)};
}

}  // namespace

PlanningSheetViewController::PlanningSheetViewController(std::shared_ptr<Planning> planning,
                                                         std::shared_ptr<SVManagedObjectContexts> contexts)
    : SheetViewController(std::move(contexts)), planning_(std::move(planning)) {
    // A plan not yet saved in its context counts as new and opens in the Creating state. A null
    // plan counts as an existing one here.
    const bool isNew = planning_ && planning_->isInserted();
    setViewState(isNew ? Creating : Viewing);
    setTitle(common(isNew ? "plan_add" : "plan_sheet"));
    setModalInPresentation(true);
}

// The name is fixed, so a later share writes to the same path as the one before and old archives
// do not pile up in the caches folder.
std::string PlanningSheetViewController::sharedKmzPath() {
    return platform::ContainerPaths::cachesDirectory() + "/plan.kmz";
}

// --- Hooks ----------------------------------------------------------------------------------------

std::vector<std::shared_ptr<SVTabBarItem>> PlanningSheetViewController::tabBarItems() {
    return {SVTabBarItem::create(std::string("tabMap"), TabMap, common("tab_map")),
            SVTabBarItem::create(std::string("tabGallery"), TabGallery, common("tab_gallery")),
            SVTabBarItem::create(std::string("tabNotes"), TabNotes, common("tab_notes")),
            SVTabBarItem::create(std::string("tabAction"), TabAction, common("tab_action"))};
}

// The map gets the same Planning object as the sheet, so a region written by its doSave is part of
// what saveData then saves.
std::shared_ptr<DetailViewController> PlanningSheetViewController::mapViewController() {
    return PlanningSheetMapViewController::create(planning_);
}

// The plan itself holds the gallery's images, so photos added there belong to the same object and
// the same save.
std::shared_ptr<GalleryImagesContainer> PlanningSheetViewController::imageContainer() { return planning_; }

std::string PlanningSheetViewController::notesText() { return planning_->notes().value_or(""); }

void PlanningSheetViewController::setNotesText(const std::string& text) { planning_->setNotes(text); }

void PlanningSheetViewController::setName(const std::string& name) { planning_->setName(name); }

bool PlanningSheetViewController::validateValues() {
    if (!SheetViewController::validateValues()) return false;
    // The name is trimmed before the test, so a name made of spaces alone is refused like an empty
    // one.
    return !trimmed(planning_->name().value_or("")).empty();
}

void PlanningSheetViewController::saveData() {
    // The map is the first child only while its tab is showing; on another tab the cast gives null
    // and the stored region stays. It has to run before the isUpdated test below, because it may
    // be the one thing that changes the plan.
    if (!childViewControllers().empty())
        if (auto* map = dynamic_cast<PlanningSheetMapTab*>(childViewControllers().front().get())) map->doSave();
    SheetViewController::saveData();
    // The typed name, also when the field was filled without being edited.
    if (nameTextField() && nameTextField()->textField()->text() != planning_->name().value_or(""))
        setName(nameTextField()->textField()->text());
    // Checked after the typed name has been copied in, so the text in the field is what gets
    // judged. A refusal keeps the sheet in its present state and puts the cursor in the name
    // field.
    if (!validateValues()) {
        showErrorMessage(common("plan_validate_no_name"));
        if (nameTextField()) nameTextField()->textField()->becomeFirstResponder();
        return;
    }
    // An existing plan without changes leaves edit mode here, and the delegate is not asked to
    // save.
    if (!planning_->isInserted() && !planning_->isUpdated()) {
        if (viewState() != Viewing) toggleViewState();
        return;
    }
    // Noted before the save, because a saved plan no longer counts as inserted and the event at
    // the end would be lost.
    const bool wasNew = planning_->isInserted();
    auto d = delegate();
    // Without a delegate, or when it reports failure, the sheet stays in edit mode with the user's
    // input so the save can be tried again.
    if (!d || !d->sheetViewControllerSaveChanges(*this)) return;
    if (viewState() != Viewing) toggleViewState();
    setTitle(common("plan_sheet"));
    showDoneButton();
    if (wasNew) platform::Analytics::shared().logEvent("create_plan");
}

void PlanningSheetViewController::cancelData() {
    // Refreshing without merging drops the unsaved edits. The text field is reset afterwards,
    // since it would otherwise still show the discarded name.
    if (auto context = planning_->managedObjectContext()) context->refreshObject(planning_, false);
    if (nameTextField()) nameTextField()->textField()->setText(planning_->name().value_or(""));
}

void PlanningSheetViewController::deleteData() {
    SheetViewController::deleteData();
    const auto message = platform::StringFormatter::format(common("plan_delete_message"), {planning_->name().value_or("")});
    auto alert = platform::AlertController::create(common("plan_delete_title"), message.value_or(""),
                                                   platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Cancel));
    // The alert's action holds the sheet weakly, so an open alert does not keep a closed sheet
    // alive.
    std::weak_ptr<PlanningSheetViewController> weak = sharedAs<PlanningSheetViewController>();
    alert->addAction(platform::AlertAction::create(common("yes"), platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        auto s = weak.lock();
        if (!s) return;
        auto context = s->planning_->managedObjectContext();
        if (!context) return;
        // This marks the plan in its context; the delegate's save carries the deletion to the
        // store. The sheet is popped only when that save succeeds.
        context->deleteObject(s->planning_);
        auto d = s->delegate();
        if (d && d->sheetViewControllerSaveChanges(*s)) {
            if (auto* nav = s->navigationController()) nav->popViewController(true);
        } else {
            // The deletion did not reach the store: bring the plan back, or the next save would
            // delete it after the user was told it failed.
            context->refreshObject(s->planning_, false);
        }
    }));
    presentViewController(alert, true);
}

void PlanningSheetViewController::toggleViewState() {
    // The base class changes the state first, as tellMapEditing reads viewState to decide what the
    // map should show.
    SheetViewController::toggleViewState();
    tellMapEditing();
}

void PlanningSheetViewController::tellMapEditing() {
    if (childViewControllers().empty()) return;
    // Does nothing when the front child is another tab. The Creating state counts as not editing,
    // so the pin of a new plan keeps its position text.
    if (auto* map = dynamic_cast<PlanningSheetMapTab*>(childViewControllers().front().get()))
        map->setIsEditing(viewState() == Editing);
}

// --- Top bar --------------------------------------------------------------------------------------

void PlanningSheetViewController::updateUI() {
    SheetViewController::updateUI();
    // The labels are made on the first call and reused afterwards; later calls change just their
    // text and place.
    if (!dateLabel_) {
        auto make = [] {
            auto l = platform::Label::create();
            l->setFont(platform::Font::systemFont(15));
            l->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
            l->setTextAlignment(platform::TextAlignment::Right);
            l->setBackgroundColor(platform::Color::clearColor());
            l->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
            return l;
        };
        dateLabel_ = make();
        timeLabel_ = make();
        topBar()->addSubview(dateLabel_);
        topBar()->addSubview(timeLabel_);
    }
    const auto [date, time] = dateAndTime(*planning_);
    dateLabel_->setText(date);
    timeLabel_->setText(time);
    // Comes after the texts are set, because the frames are measured from them.
    placeDateLabels();
    // Viewing fills the plain label; the other states fill the text field and make this sheet its
    // delegate. Either control may be absent, hence the null checks.
    if (viewState() == Viewing) {
        if (nameLabel()) nameLabel()->setText(planning_->name().value_or(""));
    } else if (nameTextField()) {
        nameTextField()->setPlaceholder(common("plan_name_placeholder"));
        nameTextField()->textField()->setText(planning_->name().value_or(""));
        nameTextField()->textField()->setDelegate(std::dynamic_pointer_cast<platform::TextFieldDelegate>(shared_from_this()));
    }
}

void PlanningSheetViewController::placeDateLabels() {
    // Layout can run before updateUI has made the labels, and the frame needs a loaded view for
    // its width and safe area.
    if (!dateLabel_ || !isViewLoaded()) return;
    // Measured in bold although the labels draw in the regular font, which leaves a little room to
    // spare.
    const auto bold = platform::Font::boldSystemFont(15);
    const auto d = platform::measureText(dateLabel_->text(), bold);
    const auto t = platform::measureText(timeLabel_->text(), bold);
    // Both labels share the larger width and height so their right edges line up. With texts 62
    // and 48 wide and 18 high, a view 390 wide without insets and a bar 56 high, x is 390 - 17 -
    // 62 = 311, the date sits at y = 10 and the time at y = 28.
    const double w = std::max(d.width, t.width), h = std::max(d.height, t.height);
    const double x = view()->bounds().width() - 17 - w - view()->safeAreaInsets().right;
    const double y = (topBar()->frame().height() - 2 * h) / 2;
    dateLabel_->setFrame(Rect{x, y, w, h});
    timeLabel_->setFrame(Rect{x, y + h, w, h});
}

void PlanningSheetViewController::viewWillLayoutSubviews() {
    SheetViewController::viewWillLayoutSubviews();
    // Placed again on every layout pass, since a rotation changes both the width and the safe area
    // used in the sum.
    placeDateLabels();
}

void PlanningSheetViewController::viewDidLoad() {
    SheetViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Planning sheet"))}});
    // Opens the tab used last. Any value other than map or gallery, including the action tab,
    // falls back to the notes.
    if (lastSelectedItemIndex() == TabMap) showMapView();
    else if (lastSelectedItemIndex() == TabGallery) showGalleryView();
    else showNotesView();
}

void PlanningSheetViewController::viewDidAppear(bool animated) {
    SheetViewController::viewDidAppear(animated);
    // The keyboard comes up at once when the sheet has a name field.
    if (nameTextField()) nameTextField()->textField()->becomeFirstResponder();
}

// --- Sharing --------------------------------------------------------------------------------------

void PlanningSheetViewController::showActionSheet() {
    // Taken before the share controller is presented, so the picture shows the plan and not the
    // share sheet on top of it.
    const auto screenshot = DevicePlatform::screenshot();
    mailScreenshot_ = screenshot;
    auto self = sharedAs<PlanningSheetViewController>();
    const auto observer = planning_->observer();
    // A plan without an observer passes the invalid coordinate on to the calendar, maps and copy
    // activities.
    const auto coordinate = observer ? observer->coordinate() : platform::kLocationCoordinate2DInvalid;

    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(std::static_pointer_cast<CustomMailActivityDelegate>(self));
    mail->setScreenshot(screenshot);
    mail->setTitle(common("action_share_by_email"));
    auto calendar = std::make_shared<CustomAddToCalendarCoordinate>();
    calendar->setTitle(planning_->name().value_or(""));
    calendar->setDate(planning_->date().value_or(platform::Date::now()));
    calendar->setCoordinate(coordinate);
    calendar->setUrl(planning_->url());
    auto maps = std::make_shared<CustomMapsExportActivity>();
    maps->setTitle(planning_->name());
    maps->setCoordinate(coordinate);
    auto copy = std::make_shared<CustomCopyCoordinate>();
    copy->setCoordinate(coordinate);
    std::vector<std::shared_ptr<platform::Activity>> activities;
    // The flag comes from whoever opened the sheet: the plans list sets it when browsing and
    // clears it when saving a new plan.
    if (showSendToPlannerAction()) {
        auto planner = std::make_shared<CustomSendToPlannerActivity>();
        planner->setDelegate(std::static_pointer_cast<CustomSendToPlannerActivityDelegate>(self));
        activities = {planner, calendar, mail, copy, maps};
    } else {
        activities = {mail, calendar, copy, maps};
    }

    auto items = shareItems(common("share_planner_fb"), common("share_planner_tw"), coordinate);
    // This archive is made without photos. It joins the items only if it was both built and
    // written, so a failure there still leaves the rest of the share working.
    if (const auto kmz = KMLManager().kmlForPlan(*planning_, false); kmz && KMLManager::writeArchive(*kmz, sharedKmzPath()))
        items.push_back(platform::ActivityItem::makeFile(sharedKmzPath()));

    auto controller = platform::ActivityViewController::create(std::move(items), std::move(activities));
    controller->setExcludedActivityTypes({"PostToWeibo", platform::activity_type::kPrint,
                                          platform::activity_type::kAssignToContact,
                                          platform::activity_type::kAddToReadingList, "PostToFlickr", "PostToVimeo",
                                          "PostToTencentWeibo"});
    presentActivityController(std::move(controller));
}

void PlanningSheetViewController::performMailActivity(CustomMailActivity& activity) {
    // Kept in a member because the mail may be sent later, after the user has answered the
    // question about photos.
    mailScreenshot_ = activity.screenshot();
    // With no photos there is nothing to ask, so the mail goes out directly.
    if (planning_->imageArray().empty()) {
        sendMail(false);
        return;
    }
    // The answer can come after the sheet has closed; the weak reference then lets it pass without
    // effect.
    std::weak_ptr<PlanningSheetViewController> weak = sharedAs<PlanningSheetViewController>();
    askWhetherPhotosGoToo(*this, common("plan_attach_images_kml_message"), [weak](bool withImages) {
        if (auto s = weak.lock()) s->sendMail(withImages);
    });
}

void PlanningSheetViewController::sendMail(bool withImages) {
    mailKmzOrShowFailure(*this, KMLManager().kmlForPlan(*planning_, withImages), common("share_planner_mail_subject"),
                         mailScreenshot_);
    // The screenshot has been handed over by now, so the sheet does not hold on to the image after
    // the mail.
    mailScreenshot_.reset();
}

void PlanningSheetViewController::performSendToPlannerActivity(CustomSendToPlannerActivity&) {
    // The plan is marked before the switch, so the mark is already set when the planner comes to
    // the front.
    planning_->setToLoadInPlanner();
    DetailViewController::toggleViewControllerToPlanner(*this);
}

}  // namespace skyvela
