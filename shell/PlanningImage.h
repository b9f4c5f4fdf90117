#pragma once
// A photo of a saved plan.
#include "shell/CustomImage.h"

namespace skyvela {

class Planning;

class PlanningImage : public CustomImage {
public:
    static std::string entityName() { return "PlanningImage"; }
    std::shared_ptr<Planning> planning() const;
    void setPlanning(const std::shared_ptr<Planning>& plan);
};

}  // namespace skyvela
