#include "ui/ARViewController.h"

#include <cstdio>
#include <mutex>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EkMoon.h"
#include "core/astro/EkSun.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr const char* kConfiguredKey = "global_device_height_AR_configured";

std::mutex& sensorsMutex() {
    static std::mutex m;
    return m;
}
ARViewController::Sensors& storedSensors() {
    static ARViewController::Sensors s;
    return s;
}

std::shared_ptr<platform::Label> centredLabel() {
    auto l = platform::Label::create();
    l->setNumberOfLines(0);
    l->setTextAlignment(platform::TextAlignment::Center);
    l->setTextColor(platform::Color::whiteColor());
    l->setFont(platform::Font::systemFont(17));
    l->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    return l;
}

// The eye-height screen's stand-in: the height in use, Done closes it.
class HeightARStandIn : public platform::ViewController {
public:
    static std::shared_ptr<HeightARStandIn> create(std::weak_ptr<HeightARViewControllerDelegate> d) {
        return platform::makeShared<HeightARStandIn>(std::move(d));
    }
    void loadView() override {
        auto root = platform::View::create({0, 0, 320, 480});
        root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        auto label = centredLabel();
        label->setFrame(root->bounds().inset({20, 20, 20, 20}));
        char text[128];
        std::snprintf(text, sizeof text, "%.2f m", skyvelaUserDefaults().floatForKey("global_device_height_AR"));
        label->setText(text);
        root->addSubview(label);
        setView(root);
        std::weak_ptr<HeightARStandIn> weak = sharedAs<HeightARStandIn>();
        navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
            platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
                auto s = weak.lock();
                if (!s) return;
                auto delegate = s->delegate_;
                s->dismissViewController(true, [s, delegate] {
                    if (auto d = delegate.lock()) d->heightARViewControllerDidClose(*s);
                });
            }));
    }

protected:
    explicit HeightARStandIn(std::weak_ptr<HeightARViewControllerDelegate> d) : delegate_(std::move(d)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<HeightARViewControllerDelegate> delegate_;
};

}  // namespace

ARViewController::Sensors ARViewController::sensors() {
    std::lock_guard<std::mutex> lock(sensorsMutex());
    return storedSensors();
}

void ARViewController::setSensors(const Sensors& sensors) {
    std::lock_guard<std::mutex> lock(sensorsMutex());
    storedSensors() = sensors;
}

bool ARViewController::isAvailableOnDevice() {
    const Sensors s = sensors();
    return s.heading && (s.gyroscope || s.accelerometer);
}

bool ARViewController::isHeightARConfigured() { return skyvelaUserDefaults().boolForKey(kConfiguredKey); }
void ARViewController::setHeightArConfigured(bool configured) { skyvelaUserDefaults().setBool(configured, kConfiguredKey); }

void ARViewController::showConfigHeightARInViewController(platform::ViewController& presenter,
                                                          std::weak_ptr<HeightARViewControllerDelegate> delegate) {
    auto nav = platform::NavigationController::create(HeightARStandIn::create(std::move(delegate)));
    presenter.presentViewController(nav, true);
}

void BodyInfoARViewController::setLocation(std::optional<platform::Location> location) {
    location_ = std::move(location);
    if (label_) label_->setText(positionText());
}

std::string BodyInfoARViewController::positionText() const {
    const std::string name = platform::localizedString(body_ == 0 ? "body_sun" : "body_moon", "Ephemeris");
    if (!location_) return name;
    const ephemeris::EkPosition observer(location_->coordinate.latitude, location_->coordinate.longitude, 0, 0);
    const ephemeris::EkDateTime t = DateEphemeris::ekDateTimeForDate(date_);
    std::unique_ptr<ephemeris::EkPlanet> planet;
    if (body_ == 0) planet = std::make_unique<ephemeris::EkSun>(observer);
    else planet = std::make_unique<ephemeris::EkMoon>(observer);
    planet->CalculateEclipticEquatorialAndHorizontalPositions(t.ModifiedJulianDay(), t.DeltaT(), true);
    char text[160];
    std::snprintf(text, sizeof text, "%s\n%s %.1f°   %s %.1f°", name.c_str(),
                  platform::localizedString("ephemeris_azimuth", "Ephemeris").c_str(), planet->horizontal_.azimuth_,
                  platform::localizedString("ephemeris_elevation", "Ephemeris").c_str(), planet->horizontal_.elevation_);
    return text;
}

void BodyInfoARViewController::loadView() {
    auto root = platform::View::create({0, 0, 320, 480});
    root->setBackgroundColor(platform::Color::blackColor());
    label_ = centredLabel();
    label_->setFrame(root->bounds().inset({20, 20, 20, 20}));
    label_->setText(positionText());
    root->addSubview(label_);
    setView(root);
}

}  // namespace skyvela
