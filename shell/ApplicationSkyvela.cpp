#include "shell/ApplicationSkyvela.h"

#include <sys/utsname.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

std::string ApplicationSkyvela::appVersion() {
    static const std::string version = [] {
        auto path = platform::Bundle::mainBundle().pathForResource("Info", "plist");
        if (!path) return std::string();
        auto info = platform::PropertyListSerialization::propertyListWithContentsOfFile(*path);
        const platform::PlistValue* v = info ? info->valueForKey("CFBundleShortVersionString") : nullptr;
        return v && v->stringValue() ? *v->stringValue() : std::string();
    }();
    return version;
}

std::string ApplicationSkyvela::environemntInfo() {
    struct utsname names {};
    std::string system = "Linux", release;
    if (uname(&names) == 0) {
        system = names.sysname;
        release = names.release;
    }
    return "Device information:<br />         - " + DevicePlatform::deviceName() + "<br />         - " + system + " " +
           release + "<br />         - Skyvela v" + appVersion();
}

std::shared_ptr<platform::ViewController> ApplicationSkyvela::topMostController() {
    platform::Window* key = platform::Application::shared().keyWindow();
    if (!key) return nullptr;
    auto top = key->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

}  // namespace skyvela
