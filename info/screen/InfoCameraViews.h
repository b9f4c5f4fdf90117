#pragma once
// The camera (AR) views as the information and meteor screens see them. The views live in a
// library above these screens, which hands them over at start-up; until then (and in a program
// without them) the screens offer no AR tab.
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"
#include "platform/sensors/Location.h"

namespace platform {
class ViewController;
}

namespace skyvela {

struct InfoCameraViews {
    // Whether the device can show a camera view (a heading and motion sensors).
    std::function<bool()> available;
    // Whether the eye height was set up once.
    std::function<bool()> eyeHeightSetUp;
    // Presents the eye-height screen over `presenter`; `closed` runs when it closes (the set-up
    // then counts as done).
    std::function<void(platform::ViewController& presenter, std::function<void()> closed)> setUpEyeHeight;
    // The sun (body 0) or the moon (1) over the camera picture at a place (nothing: while the
    // place is being found) and an instant (nothing: the present).
    std::function<std::shared_ptr<platform::ViewController>(std::optional<platform::Location>, int body,
                                                            std::optional<platform::Date>)>
        bodyView;
    // The instant a camera view shows.
    std::function<platform::Date(const platform::ViewController&)> dateOnShow;

    // What the screens use; empty until the camera views are handed over.
    static InfoCameraViews& shared();

    bool isAvailable() const { return available && available(); }
    // Runs `open` at once when the eye height was set up, else presents the eye-height screen over
    // `screen` and runs `open` shortly after it closes.
    void openAfterEyeHeight(platform::ViewController& screen, std::function<void()> open) const;
    // Presents a camera view full screen in a navigation bar of its own, titled "augmented reality",
    // with a Done button that runs `done` (which dismisses it).
    static void present(platform::ViewController& screen, const std::shared_ptr<platform::ViewController>& view,
                        std::function<void()> done);
};

}  // namespace skyvela
