#include "meteors/screen/MeteorScreenClasses.h"

#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "meteors/screen/MeteorShowerInfoViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerMeteorScreenClasses() {
    DetailViewController::registerControllerClass(MeteorShowerCalendarViewController::kClassName,
                                                  [] { return MeteorShowerCalendarViewController::create(); });
    DetailViewController::registerControllerClass(MeteorShowerInfoViewController::kClassName,
                                                  [] { return MeteorShowerInfoViewController::create(); });
}

}  // namespace skyvela
