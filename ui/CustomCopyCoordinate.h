#pragma once
// Share-sheet entry "copy the coordinate": "lat, lon" with six decimals to the pasteboard.
#include "ui/CustomActivity.h"

namespace skyvela {

class CustomCopyCoordinate : public CustomActivity {
public:
    std::string activityTitle() const override;
    void performActivity() override;
    platform::LocationCoordinate2D coordinate() const { return coordinate_; }
    void setCoordinate(platform::LocationCoordinate2D c) { coordinate_ = c; }

protected:
    std::string typeSuffix() const override { return "copyCoordinate"; }
    std::string imageName() const override { return "activityCopyLocation"; }

private:
    platform::LocationCoordinate2D coordinate_{0, 0};
};

}  // namespace skyvela
