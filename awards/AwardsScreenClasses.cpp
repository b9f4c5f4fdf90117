#include "awards/AwardsScreenClasses.h"

#include "awards/AwardsViewController.h"
#include "ui/DetailViewController.h"

namespace skyvela {

void registerAwardsScreenClasses() {
    using R = DetailViewController;
    R::registerControllerClass(AwardsViewController::kClassName, [] { return AwardsViewController::create(); });
}

}  // namespace skyvela
