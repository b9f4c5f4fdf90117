#pragma once
// A photo of a user's point of interest.
#include "shell/CustomImage.h"

namespace skyvela {

class CustomPoi;

class CustomPoiImage : public CustomImage {
public:
    static std::string entityName() { return "CustomPoiImage"; }
    std::shared_ptr<CustomPoi> poi() const;
    void setPoi(const std::shared_ptr<CustomPoi>& poi);
};

}  // namespace skyvela
