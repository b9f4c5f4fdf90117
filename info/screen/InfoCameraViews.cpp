#include "info/screen/InfoCameraViews.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

InfoCameraViews& InfoCameraViews::shared() {
    static InfoCameraViews views;
    return views;
}

void InfoCameraViews::openAfterEyeHeight(platform::ViewController& screen, std::function<void()> open) const {
    if (!open) return;
    if (!setUpEyeHeight || (eyeHeightSetUp && eyeHeightSetUp())) {
        open();
        return;
    }
    // The camera view comes once the eye-height screen has gone.
    setUpEyeHeight(screen, [open = std::move(open)] { platform::RunLoop::main().performAfterDelay(nullptr, 0.3, open); });
}

void InfoCameraViews::present(platform::ViewController& screen, const std::shared_ptr<platform::ViewController>& view,
                              std::function<void()> done) {
    if (!view) return;
    view->setTitle(platform::localizedString("augmented_reality", "Common"));
    view->navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [done = std::move(done)](platform::BarButtonItem&) {
            if (done) done();
        }));
    auto nav = platform::NavigationController::create(view);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    screen.presentViewController(nav, true);
}

}  // namespace skyvela
