#include "poi/PoiScreenClasses.h"

#include "poi/POIsMapViewController.h"
#include "poi/POIsMyListViewController.h"
#include "poi/POIsViewController.h"
#include "poi/PoiSheetViewController.h"
#include "ui/ScreenRegistration.h"

namespace skyvela {

void registerPoiScreenClasses() {
    registerScreen<POIsViewController>();
    registerScreen<POIsMapViewController>();
    registerScreen<POIsMyListViewController>();
    registerScreen<PoiSheetViewController>();
    // The sheet of a new point, as the map's add button opens it.
    DetailViewController::registerControllerClass("PoiSheetViewController.new",
                                                  [] { return PoiSheetViewController::createForNewPoint(); });
}

}  // namespace skyvela
