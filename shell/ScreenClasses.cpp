#include "shell/ScreenClasses.h"

#include "meteors/screen/MeteorScreenClasses.h"
#include "shell/NotBuiltViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerScreenClasses() {
    DetailViewController::registerControllerClass(NotBuiltViewController::kClassName,
                                                  [] { return NotBuiltViewController::create(); });
    registerMeteorScreenClasses();
}

}  // namespace skyvela
