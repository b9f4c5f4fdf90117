#include "shell/ScreenClasses.h"

#include "shell/NotBuiltViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerScreenClasses() {
    DetailViewController::registerControllerClass(NotBuiltViewController::kClassName,
                                                  [] { return NotBuiltViewController::create(); });
}

}  // namespace skyvela
