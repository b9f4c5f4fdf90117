#pragma once
// The sweep over every screen: what it finds, how a finding is named, and the checks it makes of
// a window on show (its view tree, the texts a frame draws, the pixels behind them).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Contrast.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/DeviceProfile.h"

namespace platform {
class View;
class Window;
}  // namespace platform

namespace skyvela::sweep {

// One fault on one screen in one state. The key (check, screen, profile, appearance, place and
// the view's path) names it in the list of faults still to mend; the detail gives the numbers.
struct Finding {
    std::string check;
    std::string screen;
    std::string profile;
    std::string appearance;  // "light", "dark", or "any" when it shows in both
    std::string place;       // "place", "noplace", or "any"
    std::string path;        // the view: the screen's class, then the classes down to the view
    std::string detail;
    std::string key() const;
    // One line for the people who mend it: the key's parts, the view's class and the numbers.
    std::string describe() const;
};

// Findings of several states merged: the same fault in both appearances (or with and without a
// place) becomes one finding marked "any".
std::vector<Finding> mergeStates(std::vector<Finding> findings);

// The state a screen is checked in.
struct State {
    std::string screen;
    std::string profile;
    std::string appearance;
    std::string place;
};

// The checks of the view tree and of what a frame shows, made of the window as it is now (laid
// out, at rest). `dark` is the appearance drawn; `statusBar` is the profile's status bar height.
std::vector<Finding> checkWindow(platform::Window& window, const platform::DeviceProfile& profile, const State& state);

// The class of a view as written in the code ("SVTableViewCell"), and its path: the class of
// the screen it belongs to, then each view's class from that screen's view down ("#2": the second
// of that class among its siblings).
std::string className(const void* object, const std::type_info& type);
std::string viewPath(const platform::View& view);

// Relative luminance and contrast ratio of two opaque colours, as the application reckons them.
using platform::contrastRatio;
using platform::relativeLuminance;
// A text that shows a fault of the value behind it rather than a value: a string key as it stands,
// "nan", "inf", the smallest 32- or 16-bit integer, a 1970 or 2001 placeholder year, or a number
// of more than 12 digits. The reason, or empty.
std::string rawTextReason(const std::string& text);

// The reviewed exceptions: a finding the table lets pass, with the reason; empty when none does.
std::string exceptionFor(const Finding& finding);

// The list of faults still to mend: tests/sweep/pending.txt, or $SKYVELA_SWEEP_PENDING.
std::string pendingListPath();
// Its keys, one a line ("#" starts a comment line).
std::set<std::string> readPending(const std::string& path);
// The faults found that are not listed, and the listed ones (among those `covers` selects) that no
// longer occur as listed.
struct PendingComparison {
    std::vector<Finding> unlisted;
    std::vector<std::string> gone;
};
PendingComparison comparePending(const std::vector<Finding>& found, const std::set<std::string>& pending,
                                 const std::function<bool(const std::string& key)>& covers);

}  // namespace skyvela::sweep
