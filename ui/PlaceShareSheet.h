#pragma once
// The share sheet of a place at a moment, as the information and meteor screens offer it: the
// screenshot with the screen's texts, e-mail with the screenshot, and optionally sending the
// moment to the planner and a calendar event at the place. The system's own mail and the services
// the application does not offer are left out.
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/graphics/Image.h"
#include "platform/sensors/Location.h"
#include "platform/ui/ActivityViewController.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomSendToPlannerActivity.h"

namespace skyvela {

struct PlaceShare {
    std::shared_ptr<platform::Image> screenshot;
    std::string facebookText;
    std::string twitterText;
    std::weak_ptr<CustomMailActivityDelegate> mail;
    // With a planner: the planner and calendar entries; the event takes this title, date and place.
    std::weak_ptr<CustomSendToPlannerActivityDelegate> planner;
    std::string eventTitle;
    std::optional<platform::Date> eventDate;
    std::optional<platform::LocationCoordinate2D> eventCoordinate;
};

std::shared_ptr<platform::ActivityViewController> placeShareSheet(const PlaceShare& share);

}  // namespace skyvela
