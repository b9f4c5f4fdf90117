#pragma once
// Opens the meteor-shower calendar for the planner: a presented navigation controller with a
// Cancel button; a chosen shower closes it and comes back as id, name and year.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace skyvela {

using MeteorShowerChosen = std::function<void(long meteorId, const std::string& name, long year)>;

// Returns the answer object; the caller keeps it while the calendar may answer.
std::shared_ptr<void> presentMeteorShowerCalendar(platform::ViewController& presenter, MeteorShowerChosen chosen);

}  // namespace skyvela
