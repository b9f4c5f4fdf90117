#include "shell/ScreenClasses.h"

#include "photo/ApertureManager.h"
#include "photo/inputs/AngleInputViewController.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "photo/inputs/FocusDistanceInputViewController.h"
#include "shell/NotBuiltViewController.h"
#include "shell/SVMenuButtonAction.h"
#include "shell/settings/AcknowledgementsViewController.h"
#include "shell/settings/FeedbackController.h"
#include "shell/settings/SettingsViewController.h"
#include "shell/sync/SyncFolderChooserViewController.h"
#include "shell/sync/SyncSettingsViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerScreenClasses() {
    DetailViewController::registerControllerClass(NotBuiltViewController::kClassName,
                                                  [] { return NotBuiltViewController::create(); });

    DetailViewController::registerControllerClass(SettingsViewController::kClassName,
                                                  [] { return SettingsViewController::create(); });
    DetailViewController::registerControllerClass(SyncSettingsViewController::kClassName,
                                                  [] { return SyncSettingsViewController::create(); });
    DetailViewController::registerControllerClass("SyncFolderChooserViewController",
                                                  [] { return SyncFolderChooserViewController::create(); });
    DetailViewController::registerControllerClass(AcknowledgementsViewController::kClassName,
                                                  [] { return AcknowledgementsViewController::create(); });
    SVMenuButtonAction::registerActionClass(FeedbackController::kClassName, [] { return FeedbackController::create(); });

    // The value popovers, opened by name with sample values (the calculators present them with theirs).
    DetailViewController::registerControllerClass("FocalLengthInputViewController", [] {
        return FocalLengthInputViewController::create("Focal length", 0.05f, 1, 1, 1.5f, 0, true, false);
    });
    DetailViewController::registerControllerClass("ApertureInputViewController", [] {
        const auto& stops = ApertureManager::sharedInstance().stops();
        return ApertureInputViewController::create("Aperture", stops.empty() ? Aperture() : stops.front());
    });
    DetailViewController::registerControllerClass("DistanceInputViewController",
                                                  [] { return DistanceInputViewController::create("Distance", 10); });
    DetailViewController::registerControllerClass("FocusDistanceInputViewController", [] {
        return FocusDistanceInputViewController::create("Focus distance", 3, 0, true);
    });
    DetailViewController::registerControllerClass("AngleInputViewController",
                                                  [] { return AngleInputViewController::create("Angle", 45); });
}

}  // namespace skyvela
