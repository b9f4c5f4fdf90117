#pragma once
// Stand-in for the augmented-reality views until they are built: the device check that decides
// whether the AR tabs show (a compass heading and a gyroscope or accelerometer), the eye-height
// setting, and a plain screen in place of the camera view that names the body, the place and the
// instant. Desktops have neither sensor, so the tabs stay hidden there.
#include <functional>
#include <memory>
#include <optional>

#include "core/astro/EkPlanet.h"
#include "platform/foundation/Date.h"
#include "platform/sensors/Location.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class HeightARViewControllerDelegate {
public:
    virtual ~HeightARViewControllerDelegate() = default;
    virtual void heightARViewControllerDidClose(platform::ViewController& controller) = 0;
};

class ARViewController {
public:
    struct Sensors {
        bool heading = false;
        bool gyroscope = false;
        bool accelerometer = false;
    };
    // What the device has (set by the platform layer at start-up, and by tests).
    static Sensors sensors();
    static void setSensors(const Sensors& sensors);
    // A heading and one of the motion sensors.
    static bool isAvailableOnDevice();

    // "global_device_height_AR_configured".
    static bool isHeightARConfigured();
    static void setHeightArConfigured(bool configured);
    // Presents the eye-height screen in a navigation controller; the delegate hears when it closes.
    static void showConfigHeightARInViewController(platform::ViewController& presenter,
                                                   std::weak_ptr<HeightARViewControllerDelegate> delegate);
};

// The AR view of one body (0 the sun, 1 the moon) for a place and an instant.
class BodyInfoARViewController : public platform::ViewController {
public:
    static constexpr const char* kClassName = "BodyInfoARViewController";
    static std::shared_ptr<BodyInfoARViewController> create(std::optional<platform::Location> location, int body,
                                                            platform::Date date) {
        return platform::makeShared<BodyInfoARViewController>(std::move(location), body, date);
    }
    void setLocation(std::optional<platform::Location> location);
    platform::Date currentDate() const { return date_; }
    int body() const { return body_; }
    // "Azimuth 123.4°, elevation 12.3°" of the body, or the wait for a place.
    std::string positionText() const;
    const std::shared_ptr<platform::Label>& label() const { return label_; }

    void loadView() override;

protected:
    BodyInfoARViewController(std::optional<platform::Location> location, int body, platform::Date date)
        : location_(std::move(location)), body_(body), date_(date) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::optional<platform::Location> location_;
    int body_;
    platform::Date date_;
    std::shared_ptr<platform::Label> label_;
};

}  // namespace skyvela
