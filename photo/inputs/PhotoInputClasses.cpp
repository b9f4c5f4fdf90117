#include "photo/inputs/PhotoInputClasses.h"

#include "photo/ApertureManager.h"
#include "photo/inputs/AngleInputViewController.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "photo/inputs/FocusDistanceInputViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerPhotoInputClasses() {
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
