/*
 * Drives WebViewController through a test window and the main run loop, with help pages loaded by
 * resource name and web pages answered by a PageServer. A test starts a load or shows the screen,
 * turns the run loop until a condition holds or a limit passes, and then checks titles, toolbar
 * items and presented screens. Watcher counts finished and failed navigations where a test must
 * tell them apart; elsewhere the screen's own title or its action item shows that loading has
 * ended. The PNG files are written along the way and no expectation reads them.
 */
#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/PageServer.h"
#include "ui/UIColor.h"
#include "ui/WebViewController.h"

using namespace skyvela;

namespace {

// Stands in as the web view's delegate and only counts, so a test can wait for a count to leave 0
// and check that the other one did not move.
struct Watcher : platform::WebNavigationDelegate {
    int finished = 0, failed = 0;
    void webViewDidFinishNavigation(platform::WebView&) override { ++finished; }
    void webViewDidFailNavigation(platform::WebView&, const platform::Error&) override { ++failed; }
};

// Every page made here answers with status 200; the delay is in seconds, and 0 means at once.
testsupport::PageServer::Page html(std::string body, double delay = 0) { return {200, "text/html", std::move(body), delay}; }

}  // namespace

TEST(WebPageScreen, HelpPageLoadsBeforeItIsShown) {
    platform::TestWindow window;
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    window.show(nav);
    auto screen = WebViewController::initWithResourceName("about");
    auto watcher = std::make_shared<Watcher>();
    // The watcher has to be in place before the load starts, or the outcome could pass uncounted
    // and the wait below would run to its limit.
    screen->setWebViewDelegate(watcher);
    screen->loadRequest();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return watcher->finished > 0; }, 10));
    EXPECT_EQ(screen->webTitle(), "Using the planner | Skyvela");
    // The screen takes over as delegate before it is pushed, so what happens to the web view from
    // here on reaches the screen and no longer the watcher.
    screen->setWebViewDelegate(screen);
    nav->pushViewController(screen, false);
    window.settle();
    EXPECT_FALSE(screen->topToolbar()) << "help pages have no toolbars";
    window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/help_screen_phone.png");

    // A name without a page must end in the failure callback; the finished count is checked too,
    // so an error page that reported success would not pass.
    auto missing = WebViewController::initWithResourceName("noSuchPage");
    auto watcher2 = std::make_shared<Watcher>();
    missing->setWebViewDelegate(watcher2);
    missing->loadRequest();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return watcher2->failed > 0; }, 10));
    EXPECT_EQ(watcher2->finished, 0);

    // Pushed as it is (opened by name), the page loads once the screen is shown.
    auto byName = WebViewController::initWithResourceName("about");
    // No loadRequest() call follows for this screen: the watcher can only reach 1 if showing the
    // screen starts the load.
    auto watcher3 = std::make_shared<Watcher>();
    byName->setWebViewDelegate(watcher3);
    nav->pushViewController(byName, false);
    window.settle();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return watcher3->finished > 0; }, 10));
    EXPECT_EQ(byName->webTitle(), "Using the planner | Skyvela");
}

// A help page pushed straight away (the settings' acknowledgements, the backup's restore page)
// loads its page when its view is made, once.
TEST(WebPageScreen, HelpPagePushedAtOnceShowsItsPage) {
    for (const char* name : {"acknowledgements", "importBackup"}) {
        SCOPED_TRACE(name);
        platform::TestWindow window;
        auto root = platform::ViewController::create();
        auto nav = platform::NavigationController::create(root);
        window.show(nav);
        auto screen = WebViewController::initWithResourceName(name);
        nav->pushViewController(screen, false);
        window.settle();
        // No watcher is set here. The title stays empty until a page has supplied one, so a title
        // that is no longer empty serves as the sign that the page arrived.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !screen->webTitle().empty(); }, 10));
        EXPECT_NE(screen->webTitle().find("| Skyvela"), std::string::npos) << screen->webTitle();
        // Settling once more gives a repeated load the chance to begin; the web view must then be
        // idle.
        window.settle();
        EXPECT_FALSE(screen->webView()->isLoading());
        window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/help_pushed_" + name + ".png");
    }
}

// A memory warning while another screen covers a help page lets its view and web view go: back on
// top, the page shows again, the one a link led to, on the help pages' colour.
TEST(WebPageScreen, AHelpPageComesBackWithItsPageAfterAMemoryWarning) {
    platform::TestWindow window;
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    window.show(nav);
    auto screen = WebViewController::initWithResourceName("about");
    nav->pushViewController(screen, false);
    window.settle();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !screen->webTitle().empty(); }, 10));
    // Moves on to a second page, so that the page to bring back differs from the one the screen
    // was created with. A screen that merely reloaded "about" would fail the title check at the
    // end.
    screen->webView()->loadRequest(WebViewController::helpPageURL("acknowledgements"));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->webTitle() == "Acknowledgements | Skyvela"; }, 10));
    // Kept as a string of its own, because the web view that shows this address is about to go.
    const std::string shown = screen->webUrl();

    nav->pushViewController(platform::ViewController::create(), false);
    window.settle();
    platform::Application::shared().receiveMemoryWarning();
    // Proves that the warning really dropped the view. If it were still loaded, the checks below
    // would pass without anything having been restored.
    ASSERT_FALSE(screen->isViewLoaded());
    nav->popViewController(false);
    window.settle();
    ASSERT_TRUE(screen->webView());
    EXPECT_TRUE(window.isVisible(*screen->webView()));
    // Waits for any title rather than the expected one, so that a wrong page fails at the
    // comparison with its title printed instead of running into the limit.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !screen->webTitle().empty(); }, 10));
    EXPECT_EQ(screen->webTitle(), "Acknowledgements | Skyvela");
    EXPECT_EQ(screen->webUrl(), shown);
    EXPECT_EQ(screen->webView()->backgroundColor(), uiColor(ColorConstants::panelColor()));
}

TEST(WebPageScreen, ToolbarsFollowTheDeviceAndTheLoading) {
    testsupport::PageServer server({// answers after half a second, so the screen is seen while it loads
                                    {"/night.html", html("<html><title>Night sky | Skyvela</title><body><h1>Stars</h1></body></html>", 0.5)},
                                    {"/plain.html", html("<html><title>Plain page</title><body>x</body></html>")},
                                    {"/slow.html", html("<html><title>Slow</title></html>", 5)}});
    // The phone and the tablet go through the same steps, each with its own window, root and
    // screen, so no history or style carries over.
    for (const auto& profile : {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::tabletPortrait()}) {
        platform::TestWindow window(profile);
        auto root = platform::ViewController::create();
        window.show(root);
        auto screen = WebViewController::initWithUrl(server.url("/night.html"));
        root->presentViewController(screen, false);
        window.runUntilIdle();
        ASSERT_TRUE(screen->actionItem());
        EXPECT_FALSE(screen->actionItem()->isEnabled()) << "no sharing while loading";
        window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/url_page_loading_" + (profile.isPad() ? "tablet" : "phone") + ".png");
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->actionItem()->isEnabled(); }, 10));
        // The page's title is "Night sky | Skyvela"; the bar shows it with the suffix cut.
        EXPECT_EQ(screen->titleItem()->title(), "Night sky");
        if (profile.isPad()) {
            EXPECT_FALSE(screen->bottomToolbar());
            EXPECT_EQ(screen->topToolbar()->items().size(), 9u);
        } else {
            ASSERT_TRUE(screen->bottomToolbar());
            const auto& items = screen->bottomToolbar()->items();
            EXPECT_NE(std::find(items.begin(), items.end(), screen->actionItem()), items.end());
        }
        window.renderToPng((std::string(SKYVELA_TEST_TMP_DIR) + "/url_page_") + (profile.isPad() ? "tablet" : "phone") + ".png");
        // The dark style is forced for one picture only and then released, so the remaining steps
        // run in the window's normal style.
        window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
        window.renderToPng((std::string(SKYVELA_TEST_TMP_DIR) + "/url_page_dark_") + (profile.isPad() ? "tablet" : "phone") + ".png");
        window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Unspecified);

        // A second page gives the history something to go back to, and going back in turn gives it
        // something to go forward to.
        screen->webView()->loadRequest(server.url("/plain.html"));
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->titleItem()->title() == "Plain page"; }, 10));
        EXPECT_TRUE(screen->backItem()->isEnabled());
        screen->doBack();
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->titleItem()->title() == "Night sky"; }, 10));
        EXPECT_TRUE(screen->forwardItem()->isEnabled());

        // A failure (404, then a time-out) enables sharing again and keeps the title.
        screen->webView()->setTimeoutInterval(0.5);
        for (const char* path : {"/missing.html", "/slow.html"}) {
            // Sharing goes off as the load starts; the 404 can answer within the next turns.
            screen->webView()->loadRequest(server.url(path));
            EXPECT_FALSE(screen->actionItem()->isEnabled());
            window.runUntilIdle();
            ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return screen->actionItem()->isEnabled(); }, 10)) << path;
            EXPECT_EQ(screen->titleItem()->title(), "Night sky");
        }

        screen->doAction();
        window.settle();
        // The cast gives null both when nothing is presented and when something other than the
        // sharing sheet is, so the assertion below covers both cases.
        auto sheet = std::dynamic_pointer_cast<platform::ActivityViewController>(screen->presentedViewController());
        ASSERT_TRUE(sheet);
        auto acts = sheet->availableActivities();
        ASSERT_FALSE(acts.empty());
        EXPECT_EQ(acts[0]->activityType(), "org.skyvela.Skyvela.openInSafari");
        // The sheet is closed and settled first, so that doDone() meets the screen with nothing
        // above it and the last check is about the screen alone.
        sheet->cancel();
        window.settle();
        screen->doDone();
        window.settle();
        EXPECT_FALSE(root->presentedViewController());
    }
}

// Covers both cases: a title with the suffix loses it together with the separator, and a title
// without it comes back unchanged.
TEST(WebPageScreen, TitleSuffixIsCut) {
    EXPECT_EQ(WebViewController::displayTitle("Moon | Skyvela"), "Moon");
    EXPECT_EQ(WebViewController::displayTitle("Moon and stars"), "Moon and stars");
}
