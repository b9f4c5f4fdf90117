#include "shell/ScreenClasses.h"

#include "shell/AppearanceGalleryViewController.h"
#include "shell/NotBuiltViewController.h"

namespace skyvela {

void registerScreenClasses() {
    registerScreen<NotBuiltViewController>();
    registerScreen<AppearanceGalleryViewController>();
    DetailViewController::registerControllerClass(AppearanceGalleryViewController::kAlertClassName,
                                                  [] { return AppearanceGalleryViewController::create(true); });
}

}  // namespace skyvela
