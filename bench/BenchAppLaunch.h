#pragma once
// The application launched as the benchmarks of start-up need it, without a display: a new user
// store, a window of the profile's shape, the whole start-up order, one layout pass and the first
// frame rendered; and everything released again, so the next launch starts afresh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "shell/Database.h"
#include "shell/SkyvelaAppDelegate.h"

namespace benchsupport {

struct LaunchedApp {
    std::unique_ptr<skyvela::Database> database;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<skyvela::SkyvelaAppDelegate> delegate;
};

// Launches with the user store in `dir` and draws the first frame.
inline LaunchedApp launchToFirstFrame(const std::filesystem::path& dir, const platform::DeviceProfile& profile) {
    LaunchedApp a;
    a.database = std::make_unique<skyvela::Database>((dir / "Skyvela.sqlite").string(), skyvela::Database::staticStoreURL());
    a.window = platform::Window::create({0, 0, profile.size().width, profile.size().height});
    a.window->setWindowSafeAreaInsets(profile.safeAreaInsets());
    skyvela::SkyvelaAppDelegate::Environment env;
    env.database = a.database.get();
    a.delegate = skyvela::SkyvelaAppDelegate::create(a.window, env);
    platform::Application& app = platform::Application::shared();
    app.setDelegate(a.delegate);
    app.finishLaunching();
    platform::main_clock::runUntilIdle();
    a.window->displayPass();
    auto frame = platform::Renderer::renderToImage(*a.window, profile.scale);
    benchmark::DoNotOptimize(frame);
    return a;
}

// Releases the delegate, the window and the store, and lets the loop finish what they left.
inline void shutDown(LaunchedApp& a) {
    platform::Application::shared().setDelegate(nullptr);
    a.delegate.reset();
    a.window->setRootViewController(nullptr);
    platform::Application::shared().removeWindowInternal(a.window.get());
    a.window.reset();
    a.database.reset();
    platform::main_clock::runUntilIdle();
}

}  // namespace benchsupport
