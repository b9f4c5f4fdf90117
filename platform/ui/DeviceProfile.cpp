#include "platform/ui/DeviceProfile.h"

namespace platform {

DeviceProfile DeviceProfile::phonePortrait() { return DeviceProfile{}; }

DeviceProfile DeviceProfile::compactPhone() {
    DeviceProfile p;
    p.name = "compact";
    p.portraitSize = {375, 667};
    p.scale = 2;
    p.portraitSafeArea = {20, 0, 0, 0};
    p.landscapeSafeArea = {0, 0, 0, 0};
    p.portraitStatusBar = 20;
    p.portraitKeyboard = 216;
    p.landscapeKeyboard = 162;
    return p;
}

DeviceProfile DeviceProfile::plusPhone() {
    DeviceProfile p = compactPhone();
    p.name = "plus";
    p.portraitSize = {414, 736};
    p.scale = 3;
    p.portraitKeyboard = 226;
    return p;
}

DeviceProfile DeviceProfile::tabletPortrait() {
    DeviceProfile p;
    p.name = "tablet";
    p.idiom = UserInterfaceIdiom::Pad;
    p.portraitSize = {768, 1024};
    p.scale = 2;
    p.portraitSafeArea = {20, 0, 0, 0};
    p.landscapeSafeArea = {20, 0, 0, 0};
    p.portraitStatusBar = 20;
    p.landscapeStatusBar = 20;
    p.portraitKeyboard = 264;
    p.landscapeKeyboard = 352;
    return p;
}

DeviceProfile DeviceProfile::largeTablet() {
    DeviceProfile p = tabletPortrait();
    p.name = "largetablet";
    p.portraitSize = {1024, 1366};
    p.portraitSafeArea = {24, 0, 20, 0};
    p.landscapeSafeArea = {24, 0, 20, 0};
    p.portraitStatusBar = 24;
    p.landscapeStatusBar = 24;
    return p;
}

DeviceProfile DeviceProfile::named(const std::string& full) {
    std::string name = full;
    bool land = false;
    auto dash = name.find("-landscape");
    if (dash != std::string::npos) { land = true; name = name.substr(0, dash); }
    DeviceProfile p = phonePortrait();
    if (name == "compact") p = compactPhone();
    else if (name == "plus") p = plusPhone();
    else if (name == "tablet") p = tabletPortrait();
    else if (name == "largetablet") p = largeTablet();
    return p.rotated(land);
}

DeviceProfile DeviceProfile::rotated(bool toLandscape) const {
    DeviceProfile p = *this;
    p.landscape = toLandscape;
    return p;
}

Size DeviceProfile::size() const {
    return landscape ? Size{portraitSize.height, portraitSize.width} : portraitSize;
}

}  // namespace platform
