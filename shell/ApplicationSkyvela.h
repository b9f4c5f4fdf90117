#pragma once
// What screens ask of the running application: its version, the device block of the feedback
// mail, and the controller on top of everything presented.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace skyvela {

struct ApplicationSkyvela {
    // The bundle's "CFBundleShortVersionString" (resource "Info.plist"); empty when unreadable.
    static std::string appVersion();
    // "Device information:<br />         - <device><br />         - <system> <version><br />
    //          - Skyvela v<appVersion>".
    static std::string environemntInfo();
    // From the key window's root controller, the last controller in the chain of presented ones.
    static std::shared_ptr<platform::ViewController> topMostController();
};

}  // namespace skyvela
