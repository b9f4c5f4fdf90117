// The application delegate's answers to links and opened files.
#include <iostream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MainClock.h"
#include "shell/CustomPoi.h"
#include "shell/KMLManager.h"
#include "shell/OpenedItems.h"
#include "shell/Planning.h"
#include "ui/AlertQueue.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/URLSkyvela.h"
#include "ui/ProgressHUD.h"

namespace skyvela {

namespace {

struct LinkScreen {
    const char* host;
    const char* className;
    const char* title;
    unsigned long menuSection;
};
constexpr LinkScreen kLinkScreens[] = {
    {"sun", "SunInfoViewController", "menu_qubos_sun", 1},
    {"moon", "MoonInfoViewController", "menu_qubos_moon", 1},
    {"plans", "ProjectPlanningsViewController", "menu_stuff_plans", 0},
    {"planner", "PlannerViewController", "menu_qubos_planner", 1},
};

std::shared_ptr<platform::AlertController> messageAlert(const std::string& title, const std::string& message) {
    auto alert = platform::AlertController::create(title, message);
    alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel, {}));
    return alert;
}

}  // namespace

void SkyvelaAppDelegate::presentOverEverything(const std::shared_ptr<platform::ViewController>& controller) {
    // One alert at a time: over an alert shown (the consent question of a first start) it waits.
    AlertQueue::sharedInstance().presentOverEverything(controller);
}

bool SkyvelaAppDelegate::applicationOpenURL(const std::string& url) {
    if (url.empty()) return false;
    const OpenedItem item = classifyOpenedArgument(url, "/");
    if (item.kind == OpenedItem::Kind::File) {
        if (auto why = unopenableFileReason(item.value)) {
            presentOverEverything(messageAlert(common("kml_import_error"), *why));
            return true;
        }
        openURL_ = item.value;
        askToImportFile();
        return true;
    }
    const std::string host = linkHost(url);
    const std::string query = linkQuery(url);
    auto userContext = database_ ? database_->managedObjectContext() : nullptr;
    if (host == "planner" && !query.empty()) {
        if (auto saved = userContext ? Planning::loadPlanFromUrl(url, *userContext) : nullptr) {
            saved->setToLoadInPlanner();
            auto none = platform::ViewController::create();
            DetailViewController::toggleViewControllerToPlanner(*none);
        } else {
            loadPlanFromUrl(url);
        }
        return true;
    }
    if (host == "plan") {
        auto parameters = URLSkyvela::parseParameters(url);
        auto id = parameters.find("id");
        if (id == parameters.end() || id->second.empty() || !userContext) return true;
        // Only a saved plan loads: an identifier of any other object does nothing.
        if (auto plan = Planning::loadPlanById(id->second, *userContext)) {
            plan->setToLoadInPlanner();
            auto none = platform::ViewController::create();
            DetailViewController::toggleViewControllerToPlanner(*none);
        }
        return true;
    }
    for (const auto& screen : kLinkScreens) {
        if (host != screen.host) continue;
        DetailViewController::toggleToController(screen.className, common(screen.title));
        DetailViewController::selectMenuSectionIndex(screen.menuSection);
        return true;
    }
    return false;
}

void SkyvelaAppDelegate::loadPlanFromUrl(const std::string& url) {
    auto userContext = database_ ? database_->managedObjectContext() : nullptr;
    if (!userContext) return;
    // A scratch pad over the user's context: the plan reaches the planner, never the store.
    auto scratch = platform::ManagedObjectContext::create();
    scratch->setParentContext(userContext);
    scratch->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    auto plan = scratch->insertNewObject<Planning>();
    plan->setName(std::string("Plan"));
    platform::Error error;
    if (!plan->loadDataFromUrl(url, &error)) {
        // A link whose place or date does not read leaves the planner as it was.
        scratch->rollback();
        presentOverEverything(messageAlert(common("open_link_error"), error.localizedDescription));
        return;
    }
    lastItemInserted_ = plan;
    loadLastItem();
    scratch->rollback();
}

void SkyvelaAppDelegate::loadLastItem() {
    auto item = std::move(lastItemInserted_);
    lastItemInserted_.reset();
    auto none = platform::ViewController::create();
    if (auto plan = std::dynamic_pointer_cast<Planning>(item)) {
        // The plan sheet's send-to-planner: mark the plan, open the planner.
        plan->setToLoadInPlanner();
        DetailViewController::toggleViewControllerToPlanner(*none);
    } else if (auto poi = std::dynamic_pointer_cast<CustomPoi>(item)) {
        // The point sheet's send-to-planner: the planner's place becomes the point.
        const auto lat = poi->valueForKey("latitude").optionalDouble();
        const auto lng = poi->valueForKey("longitude").optionalDouble();
        if (lat && lng) DetailViewController::toggleViewControllerToPlanner(*none, platform::LocationCoordinate2D{*lat, *lng});
    }
}

void SkyvelaAppDelegate::askToImportFile() {
    auto alert = platform::AlertController::create(common("import_data_title"), common("import_data_message"));
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Cancel,
                                                   [weak](platform::AlertAction&) {
                                                       if (auto self = weak.lock()) self->openURL_.reset();
                                                   }));
    auto yes = platform::AlertAction::create(common("yes"), platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        if (auto self = weak.lock()) self->processDataImport();
    });
    alert->addAction(yes);
    alert->setPreferredAction(yes);
    presentOverEverything(alert);
}

void SkyvelaAppDelegate::processDataImport() {
    if (!window_) return;
    progressHUD_ = ProgressHUD::create(window_);
    progressHUD_->setMode(ProgressHUD::Mode::Indeterminate);
    progressHUD_->setLabelText(common("kml_importing"));
    progressHUD_->show(true);
    if (navigationController_) navigationController_->navigationBar()->setUserInteractionEnabled(false);
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    platform::main_clock::post([weak] {
        if (auto self = weak.lock()) self->startImportingData();
    });
}

void SkyvelaAppDelegate::startImportingData() {
    if (!openURL_ || !database_) return endImport();
    // The file is read (inflated, parsed, its pictures checked) off the main loop, under the
    // overlay; only the insertion and the save come back to it.
    const std::string path = *openURL_;
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    platform::OperationQueue::globalQueue().addOperation([weak, path] {
        auto contents = std::make_shared<KMLFileContents>(KMLManager::readDocumentAtURL(path));
        platform::RunLoop::main().post([weak, contents] {
            if (auto self = weak.lock()) self->finishImportingData(contents);
        });
    });
}

void SkyvelaAppDelegate::finishImportingData(std::shared_ptr<const KMLFileContents> contents) {
    if (!openURL_ || !database_) return endImport();
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(database_->managedObjectContext(),
                                                                          database_->staticManagedObjectContext());
    kmlManager_ = std::make_shared<KMLManager>();
    // The placemarks go in batches, the main loop turning between them, the overlay showing how
    // far; a file of another kind imports nothing and is no error (the count stays 0).
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    kmlManager_->importDocumentInBatches(
        std::move(contents), contexts,
        [weak](double done) {
            auto self = weak.lock();
            if (!self || !self->progressHUD_) return;
            self->progressHUD_->setMode(ProgressHUD::Mode::Determinate);
            self->progressHUD_->setProgress(done);
        },
        [weak](const KMLManager::ImportResult& result) {
            if (auto self = weak.lock()) self->importFinished(result.last, result.error, result.count);
        });
}

void SkyvelaAppDelegate::importFinished(const std::shared_ptr<platform::ManagedObject>& last, const platform::Error& error,
                                        std::uint64_t count) {
    lastItemInserted_ = last;
    if (error.code != 0) {
        if (progressHUD_) progressHUD_->hide(true);
        endImport();
        lastItemInserted_.reset();
        presentOverEverything(messageAlert(common("kml_import_error"), error.localizedDescription));
        return;
    }
    if (progressHUD_) {
        auto check = platform::ImageView::create(platform::Image::named("checkmarkIndicator"));
        if (check->image()) check->setImage(check->image()->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
        check->setTintColor(platform::Color::whiteColor());
        check->setContentMode(platform::ContentMode::ScaleAspectFit);
        check->setFrame({0, 0, 37, 37});
        progressHUD_->setCustomView(check);
        progressHUD_->setMode(ProgressHUD::Mode::CustomView);
        progressHUD_->setLabelText("Completed");
        progressHUD_->hide(true, kImportCheckmarkTime);
    }
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    platform::main_clock::after(this, kImportCheckmarkTime, [weak] {
        if (auto self = weak.lock()) self->endImport();
    });
    const std::string leftOut = kmlManager_->leftOutReasons();
    platform::main_clock::after(this, kImportResultDelay, [weak, count, leftOut] {
        if (auto self = weak.lock()) self->showCompleteMessageWithCount(static_cast<std::size_t>(count), leftOut);
    });
}

void SkyvelaAppDelegate::endImport() {
    progressHUD_.reset();
    kmlManager_.reset();
    openURL_.reset();
    if (navigationController_) navigationController_->navigationBar()->setUserInteractionEnabled(true);
}

void SkyvelaAppDelegate::showCompleteMessageWithCount(std::size_t count, const std::string& reasons) {
    // Nothing imported and a reason known: the reason replaces the general "holds nothing".
    const char* key = count == 0 ? (reasons.empty() ? "kml_import_finished_zero" : "kml_import_finished")
                      : count == 1 ? "kml_import_finished_one_planner"
                                   : "kml_import_finished";
    const std::string message =
        platform::StringFormatter::format(common(key), {std::to_string(count)}).value_or(std::to_string(count)) + reasons;
    if (count != 1) {
        lastItemInserted_.reset();
        presentOverEverything(messageAlert(common("kml_import_ok"), message));
        return;
    }
    auto alert = platform::AlertController::create(common("kml_import_ok"), message);
    std::weak_ptr<SkyvelaAppDelegate> weak = weak_from_this();
    alert->addAction(platform::AlertAction::create(common("no"), platform::AlertActionStyle::Cancel, [weak](platform::AlertAction&) {
        if (auto self = weak.lock()) self->lastItemInserted_.reset();
    }));
    auto yes = platform::AlertAction::create(common("yes"), platform::AlertActionStyle::Default, [weak](platform::AlertAction&) {
        if (auto self = weak.lock()) self->loadLastItem();
    });
    alert->addAction(yes);
    alert->setPreferredAction(yes);
    presentOverEverything(alert);
}

}  // namespace skyvela
