#include "shell/ScreenClasses.h"

#include "map/MapType.h"
#include "shell/AppearanceGalleryViewController.h"
#include "shell/Database.h"
#include "shell/InterfaceKitGalleryViewController.h"
#include "shell/NotBuiltViewController.h"
#include "shell/SVMenuButtonAction.h"
#include "shell/backup/BackupViewController.h"
#include "shell/settings/FeedbackController.h"
#include "shell/settings/ServicesSettingsViewController.h"
#include "shell/settings/SettingsViewController.h"
#include "shell/sync/SyncFolderChooserViewController.h"
#include "shell/sync/SyncSettingsViewController.h"
#include "ui/DetailViewController.h"
#include "ui/PlannerPlaceSearch.h"

namespace skyvela {

void registerScreenClasses() {
    registerScreen<NotBuiltViewController>();
    // The settings list names the map type through the map library.
    SettingsViewController::setMapTypeNameFunction([](std::int64_t raw) {
        const auto type = MapType::fromRaw(static_cast<long>(raw));
        return type ? MapTypeHelper::mapTypeToString(*type, true) : std::string();
    });
    // The information screens' address search: the web service when set, else the shipped places.
    setPlaceSearchFactory([] { return PlannerPlaceSearch::create(Database::sharedInstance().staticManagedObjectContext()); });
    registerScreen<AppearanceGalleryViewController>();
    registerScreen<InterfaceKitGalleryViewController>();
    registerScreen<BackupViewController>();
    DetailViewController::registerControllerClass(BackupImportViewController::kClassName,
                                                  [] { return BackupImportViewController::create(); });
    DetailViewController::registerControllerClass(AppearanceGalleryViewController::kAlertClassName,
                                                  [] { return AppearanceGalleryViewController::create(true); });

    DetailViewController::registerControllerClass(SettingsViewController::kClassName,
                                                  [] { return SettingsViewController::create(); });
    DetailViewController::registerControllerClass(ServicesSettingsViewController::kClassName,
                                                  [] { return ServicesSettingsViewController::create(); });
    DetailViewController::registerControllerClass(SyncSettingsViewController::kClassName,
                                                  [] { return SyncSettingsViewController::create(); });
    DetailViewController::registerControllerClass("SyncFolderChooserViewController",
                                                  [] { return SyncFolderChooserViewController::create(); });
    SVMenuButtonAction::registerActionClass(FeedbackController::kClassName, [] { return FeedbackController::create(); });
}

}  // namespace skyvela
