#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>

#include "platform/foundation/OperationQueue.h"
#include "platform/ui/ApplicationMain.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {
struct Delegate : ApplicationDelegate {
    std::shared_ptr<Window> win;
    bool applicationDidFinishLaunching(Application&) override {
        win = Window::create(Screen::main().bounds());
        auto root = ViewController::create();
        root->view()->setBackgroundColor(Color::rgb(200, 30, 30));
        root->view()->addSubview(Label::create("Hello", {20, 100, 200, 30}));
        win->setRootViewController(root);
        win->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<Window> window() const override { return win; }
};
}  // namespace

TEST(Host, CommandLineOptionsAreChecked) {
    const char* good[] = {"app", "--profile", "tablet-landscape", "--scale", "1.5", "--dark", "--render-png", "x.png", "extra"};
    ApplicationOptions o;
    std::string error;
    ASSERT_TRUE(parseApplicationArguments(9, good, o, &error)) << error;
    EXPECT_TRUE(o.profile.isPad());
    EXPECT_TRUE(o.profile.landscape);
    EXPECT_EQ(o.scale, 1.5);
    EXPECT_TRUE(o.dark);
    EXPECT_EQ(o.renderPngPath, "x.png");
    EXPECT_EQ(o.arguments, std::vector<std::string>{"extra"});
    struct Case { std::vector<const char*> args; const char* message; };
    for (const Case& c : {Case{{"app", "--profile", "watch"}, "unknown profile"}, Case{{"app", "--scale", "-2"}, "--scale"},
                          Case{{"app", "--render-png"}, "needs a file name"}}) {
        ApplicationOptions bad;
        EXPECT_FALSE(parseApplicationArguments(static_cast<int>(c.args.size()), c.args.data(), bad, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Host, RendersTheFirstScreenToPngWithoutADisplay) {
    std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
    ApplicationOptions o;
    o.profile = DeviceProfile::compactPhone();
    o.renderPngPath = std::string(SKYVELA_TEST_TMP_DIR) + "/launch.png";
    std::ostringstream errors;
    auto d = std::make_shared<Delegate>();
    EXPECT_EQ(applicationMain(o, d, errors), 0) << errors.str();
    auto img = Image::fromFile(o.renderPngPath);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelWidth(), 375 * 2);
    EXPECT_EQ(img->colorAt({300, 500}), Color::rgb(200, 30, 30));

    // Without a display and without --render-png the program says what to do.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    ApplicationOptions live;
    std::ostringstream message;
    EXPECT_EQ(applicationMain(live, std::make_shared<Delegate>(), message), 2);
    EXPECT_NE(message.str().find("--render-png"), std::string::npos);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

TEST(Host, TheApplicationEndsOnlyOnceTheWorkInHandIsDone) {
    // A worker still laying out a page or saving a store when the application ends: the exit
    // handlers that run after it free the state of the libraries that worker uses.
    struct Ending : ApplicationDelegate {
        std::promise<void> ends;
        void applicationWillTerminate(Application&) override { ends.set_value(); }
    };
    auto ending = std::make_shared<Ending>();
    std::shared_future<void> ends = ending->ends.get_future().share();
    std::atomic<bool> done{false};
    OperationQueue queue("Ending");
    queue.addOperation([ends, &done] {
        ends.wait();
        done = true;
    });
    Application& app = Application::shared();
    app.setDelegate(ending);
    app.terminate();
    EXPECT_TRUE(done);
    app.setDelegate(nullptr);
}
