#include "ar/InfoCameraViewsAR.h"

#include <memory>
#include <utility>

#include "ar/BodyInfoARViewController.h"
#include "ar/MeteorShowerARViewController.h"
#include "info/screen/InfoCameraViews.h"
#include "meteors/screen/MeteorCameraView.h"

namespace skyvela {

namespace {

// Tells the screen that asked for the eye height when its screen closes. The eye-height screen
// holds its listener weakly, so the one open set-up keeps it until then.
class EyeHeightSetUpRelay : public HeightARViewControllerDelegate {
public:
    explicit EyeHeightSetUpRelay(std::function<void()> closed) : closed_(std::move(closed)) {}
    static std::shared_ptr<EyeHeightSetUpRelay>& pending() {
        static std::shared_ptr<EyeHeightSetUpRelay> relay;
        return relay;
    }
    void heightARViewControllerDidClose(platform::ViewController&) override {
        ARViewController::setHeightArConfigured(true);
        auto closed = std::move(closed_);
        closed_ = nullptr;
        auto keep = pending().get() == this ? std::move(pending()) : nullptr;
        if (closed) closed();
    }

private:
    std::function<void()> closed_;
};

}  // namespace

void registerInfoCameraViews() {
    auto& views = InfoCameraViews::shared();
    views.available = [] { return ARViewController::isAvailableOnDevice(); };
    views.eyeHeightSetUp = [] { return ARViewController::isHeightARConfigured(); };
    views.setUpEyeHeight = [](platform::ViewController& presenter, std::function<void()> closed) {
        auto relay = std::make_shared<EyeHeightSetUpRelay>(std::move(closed));
        EyeHeightSetUpRelay::pending() = relay;
        ARViewController::showConfigHeightARInViewController(presenter, relay);
    };
    views.bodyView = [](std::optional<platform::Location> location, int body, std::optional<platform::Date> date) {
        return std::static_pointer_cast<platform::ViewController>(BodyInfoARViewController::create(std::move(location), body, date));
    };
    views.dateOnShow = [](const platform::ViewController& view) {
        const auto* ar = dynamic_cast<const ARViewController*>(&view);
        return ar ? ar->dateOnShow() : ARViewController::present();
    };
    meteorCameraView() = [](std::optional<platform::Location> location, std::optional<platform::Date> date,
                            std::shared_ptr<MeteorShowerManager> manager) {
        return std::static_pointer_cast<platform::ViewController>(
            MeteorShowerARViewController::create(std::move(location), date, std::move(manager)));
    };
}

}  // namespace skyvela
