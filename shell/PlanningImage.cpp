#include "shell/PlanningImage.h"

#include "shell/Planning.h"

namespace skyvela {

std::shared_ptr<Planning> PlanningImage::planning() const { return relatedObject<Planning>("planning"); }
void PlanningImage::setPlanning(const std::shared_ptr<Planning>& plan) { setRelatedObject(plan, "planning"); }

}  // namespace skyvela
