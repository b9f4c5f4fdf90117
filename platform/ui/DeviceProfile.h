#pragma once
// The shape of the device the interface runs on: size in points (portrait), pixels per point,
// idiom (phone or tablet), the areas taken by the status bar, notch and home indicator in each
// orientation, and the keyboard's height. Tests and the window host pick one.
#include <string>

#include "platform/graphics/Geometry.h"

namespace platform {

enum class UserInterfaceIdiom { Phone, Pad };

struct DeviceProfile {
    std::string name = "phone";
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    Size portraitSize{390, 844};
    double scale = 3;
    EdgeInsets portraitSafeArea{47, 0, 34, 0};
    EdgeInsets landscapeSafeArea{0, 47, 21, 47};
    double portraitStatusBar = 47;
    double landscapeStatusBar = 0;
    double portraitKeyboard = 291;
    double landscapeKeyboard = 209;
    bool landscape = false;
    // The machine's model identifier as the system reports it.
    std::string modelIdentifier = "x86_64";

    // A 390 × 844 phone at 3x with a notch.
    static DeviceProfile phonePortrait();
    static DeviceProfile phoneLandscape() { return phonePortrait().rotated(true); }
    // A 375 × 667 phone at 2x with a plain status bar.
    static DeviceProfile compactPhone();
    // A 414 × 736 phone at 3x with a plain status bar.
    static DeviceProfile plusPhone();
    // A 768 × 1024 tablet at 2x.
    static DeviceProfile tabletPortrait();
    static DeviceProfile tabletLandscape() { return tabletPortrait().rotated(true); }
    // A 1024 × 1366 tablet at 2x.
    static DeviceProfile largeTablet();
    // Looks a profile up by name ("phone", "compact", "plus", "tablet", "largetablet", with an
    // optional "-landscape"); the phone when the name is unknown.
    static DeviceProfile named(const std::string& name);

    DeviceProfile rotated(bool toLandscape) const;
    Size size() const;  // in the current orientation
    EdgeInsets safeAreaInsets() const { return landscape ? landscapeSafeArea : portraitSafeArea; }
    double statusBarHeight() const { return landscape ? landscapeStatusBar : portraitStatusBar; }
    double keyboardHeight() const { return landscape ? landscapeKeyboard : portraitKeyboard; }
    bool isPad() const { return idiom == UserInterfaceIdiom::Pad; }
};

}  // namespace platform
