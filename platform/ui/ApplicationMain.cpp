#include "platform/ui/ApplicationMain.h"

#include <cstdlib>

#include "platform/ui/MainClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/Window.h"

namespace platform {

bool parseApplicationArguments(int argc, const char* const* argv, ApplicationOptions& o, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--profile") {
            if (!value(v)) return fail("--profile needs a name");
            std::string base = v.substr(0, v.find("-landscape"));
            if (base != "phone" && base != "compact" && base != "plus" && base != "tablet" && base != "largetablet")
                return fail("unknown profile \"" + v + "\" (phone, compact, plus, tablet, largetablet, optionally -landscape)");
            o.profile = DeviceProfile::named(v);
        } else if (a == "--scale") {
            if (!value(v)) return fail("--scale needs a number");
            char* end = nullptr;
            o.scale = std::strtod(v.c_str(), &end);
            if (!end || *end || o.scale <= 0 || o.scale > 8) return fail("--scale wants a number above 0 and up to 8");
        } else if (a == "--render-png") {
            if (!value(v) || v.empty()) return fail("--render-png needs a file name");
            o.renderPngPath = v;
        } else if (a == "--render-after") {
            if (!value(v)) return fail("--render-after needs seconds");
            char* end = nullptr;
            o.renderAfter = std::strtod(v.c_str(), &end);
            if (!end || *end || o.renderAfter < 0 || o.renderAfter > 600) return fail("--render-after wants 0 to 600 seconds");
        } else if (a == "--dark") {
            o.dark = true;
        } else {
            o.arguments.push_back(a);
        }
    }
    return true;
}

int applicationMain(const ApplicationOptions& o, std::shared_ptr<ApplicationDelegate> delegate, std::ostream& errors) {
    Screen::main().setProfile(o.profile);
    Application& app = Application::shared();
    app.setUserInterfaceStyle(o.dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light);
    app.setDelegate(delegate);
    app.finishLaunching();
    std::shared_ptr<Window> window = delegate ? delegate->window() : nullptr;
    if (!window && app.keyWindow()) window = app.keyWindow()->sharedAs<Window>();
    if (!window) {
        errors << "The application made no window to show.\n";
        return 1;
    }
    if (!o.renderPngPath.empty()) {
        main_clock::runFor(o.renderAfter);
        window->displayPass();
        main_clock::runUntilIdle();
        if (!renderToPng(*window, o.renderPngPath)) {
            errors << "Could not write " << o.renderPngPath << ".\n";
            return 1;
        }
        app.terminate();
        return 0;
    }
    SdlHost::Options ho;
    ho.profile = o.profile;
    ho.scale = o.scale;
    ho.title = o.title;
    std::string error;
    auto host = SdlHost::open(ho, &error, window);
    if (!host) {
        errors << error << "\nTo see a screen without a display: --render-png screen.png\n";
        return 2;
    }
    host->run();
    return 0;
}

}  // namespace platform
