#include "meteors/screen/MeteorScreenClasses.h"

#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerMeteorScreenClasses() {
    DetailViewController::registerControllerClass(MeteorShowerCalendarViewController::kClassName,
                                                  [] { return MeteorShowerCalendarViewController::create(); });
}

}  // namespace skyvela
