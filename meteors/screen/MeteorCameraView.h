#pragma once
// The meteor showers of the night over the camera picture, as the meteor screens see it: the
// camera views' library hands the view over at start-up (the rest of what these screens need of
// the camera views, availability and the eye height, is InfoCameraViews).
#include <functional>
#include <memory>
#include <optional>

#include "info/screen/InfoCameraViews.h"
#include "meteors/MeteorShowerManager.h"

namespace skyvela {

// The showers of a manager at a place (nothing: while the place is being found) and an instant
// (nothing: the present), its selected shower with its radiant's path; empty until handed over.
using MeteorCameraViewFactory = std::function<std::shared_ptr<platform::ViewController>(
    std::optional<platform::Location>, std::optional<platform::Date>, std::shared_ptr<MeteorShowerManager>)>;
MeteorCameraViewFactory& meteorCameraView();

}  // namespace skyvela
