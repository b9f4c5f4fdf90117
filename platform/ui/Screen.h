#pragma once
// The display: its bounds in points, pixels per point and status bar, from the device profile
// the application (or a test window) runs with.
#include "platform/graphics/Geometry.h"
#include "platform/ui/DeviceProfile.h"

namespace platform {

class Screen {
public:
    static Screen& main();

    const DeviceProfile& profile() const { return profile_; }
    void setProfile(const DeviceProfile& p) { profile_ = p; }
    Rect bounds() const { return {0, 0, profile_.size().width, profile_.size().height}; }
    double scale() const { return profile_.scale; }
    double statusBarHeight() const { return profile_.statusBarHeight(); }
    UserInterfaceIdiom idiom() const { return profile_.idiom; }

private:
    DeviceProfile profile_ = DeviceProfile::phonePortrait();
};

}  // namespace platform
