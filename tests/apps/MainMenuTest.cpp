// The main menu controller: its layout file, the remembered section, and what tiles open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "calculators/CalculatorScreenClasses.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"
#include "shell/SVMenuButtonAction.h"
#include "apps/skyvela/SkyvelaScreens.h"
#include "shell/settings/SettingsViewController.h"
#include "shell/SVMenuViewController.h"
#include "ui/CustomNavigationController.h"
#include "ui/DetailViewController.h"
#include "ui/WebViewController.h"

using namespace skyvela;

namespace {

class TestScreen : public DetailViewController {
public:
    static std::shared_ptr<TestScreen> create() { return platform::makeShared<TestScreen>(); }

protected:
    TestScreen() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class TestAction : public SVMenuButtonAction {
public:
    static inline int runs = 0;
    void doAction() override { ++runs; }
};

std::string writeLayout(const std::string& tiles) {
    const auto path = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "menu" / "navigation.plist";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Sections</key><array>"
                           "<dict><key>Title</key><string>menu_section_stuff</string><key>Menu</key><array>"
                        << tiles
                        << "</array></dict>"
                           "<dict><key>Title</key><string>menu_section_qubos</string><key>Menu</key><array/></dict>"
                           "<dict><key>Title</key><string>menu_section_academy</string></dict>"
                           "</array></dict></plist>\n";
    return path.string();
}

std::string tile(const std::string& title, const std::string& controller, const std::string& extra = "") {
    return "<dict><key>Title</key><string>" + title + "</string><key>Controller</key><string>" + controller +
           "</string>" + extra + "</dict>";
}

struct Menu {
    explicit Menu(std::shared_ptr<SVMenuViewController> m) : menu(std::move(m)), nav(CustomNavigationController::create(menu)) {
        window.show(nav);
    }
    SVMenuButton& button(std::size_t i) { return *menu->menuView()->menus()[0]->buttons().at(i); }
    platform::TestWindow window;
    std::shared_ptr<SVMenuViewController> menu;
    std::shared_ptr<CustomNavigationController> nav;
};

}  // namespace

TEST(MainMenu, RestoresTheRememberedSection) {
    registerShippedDefaults();
    struct Case {
        std::optional<long> stored;
        long shown;
    };
    for (const Case& c : {Case{2, 2}, Case{0, 0}, Case{5, 1}, Case{-1, 1}, Case{std::nullopt, 1}}) {
        auto& defaults = skyvelaUserDefaults();
        if (c.stored)
            defaults.setInteger(*c.stored, kUserDefaultsMenuSection);
        else
            defaults.removeObjectForKey(kUserDefaultsMenuSection);  // the shipped default applies
        Menu m(SVMenuViewController::create());
        auto* view = m.menu->menuView();
        EXPECT_EQ(view->sectionMenu()->selectedSectionIndex(), c.shown) << c.stored.value_or(99);
        EXPECT_EQ(view->currentSectionMenu(), view->menus()[static_cast<std::size_t>(c.shown)].get());
        EXPECT_EQ(view->horizontalScrollView()->contentOffset().x, c.shown * m.window.profile().size().width);
    }
    // A section that becomes current is remembered at once.
    Menu m(SVMenuViewController::create());
    m.menu->setSelectedSectionIndex(0);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsMenuSection), 0);
    EXPECT_EQ(m.menu->menuView()->sectionMenu()->selectedSectionIndex(), 0);
    // The detail base finds the menu at the root of the stack.
    platform::Application::shared().setDelegate(nullptr);
    DetailViewController::selectMenuSectionIndex(2);
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsMenuSection), 2);
}

TEST(MainMenu, TilesOpenLinksScreensAndActions) {
    DetailViewController::registerControllerClass("TestScreen", [] { return TestScreen::create(); });
    SVMenuButtonAction::registerActionClass("TestAction", [] { return std::make_shared<TestAction>(); });
    const std::string layout = writeLayout(
        tile("link_tile", "TestScreen", "<key>Url</key><string>https://example.com/guide</string>") +
        tile("titled_tile", "TestScreen", "<key>ViewTitle</key><string>view_title_key</string><key>Tag</key><string>7</string>") +
        tile("plain_tile", "TestScreen", "<key>Tag</key><integer>3</integer>") + tile("action_tile", "TestAction") +
        tile("unknown_tile", "NoSuchClass") + tile("mail_tile", "", "<key>Url</key><string>mailto:a@example.com</string>"));
    skyvelaUserDefaults().setInteger(0, kUserDefaultsMenuSection);
    Menu m(SVMenuViewController::createWithLayoutFile(layout));
    auto contexts = SVManagedObjectContexts::managedObjectContextsWithUser(nullptr, nullptr);
    m.menu->setManagedObjectContexts(contexts);
    EXPECT_EQ(m.menu->sectionNames(), (std::vector<std::string>{platform::localizedString("menu_section_stuff", "Common"),
                                                                platform::localizedString("menu_section_qubos", "Common"),
                                                                platform::localizedString("menu_section_academy", "Common")}));
    auto& app = platform::Application::shared();
    app.clearOpenedURLs();

    // A link wins over the class name; mail links go to the system too.
    m.window.tap(m.button(0));
    m.window.tap(m.button(5));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://example.com/guide", "mailto:a@example.com"}));
    EXPECT_EQ(m.nav->viewControllers().size(), 1u);

    // A detail screen: contexts, tag, the given title, and the bar shows.
    m.window.tap(m.button(1));
    m.window.runFor(1);
    auto screen = std::dynamic_pointer_cast<TestScreen>(m.nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->managedObjectContexts(), contexts);
    EXPECT_EQ(screen->tag(), 7);
    EXPECT_EQ(screen->title(), "view_title_key");  // a missing text shows its key
    EXPECT_FALSE(m.nav->isNavigationBarHidden());
    std::weak_ptr<TestScreen> released = screen;
    screen.reset();
    m.nav->popViewController(false);
    m.window.runFor(1);
    EXPECT_TRUE(m.nav->isNavigationBarHidden());
    EXPECT_TRUE(released.expired());

    // Without a view title the screen takes the caption.
    m.window.tap(m.button(2));
    m.window.runFor(1);
    EXPECT_EQ(m.nav->topViewController()->title(), "plain_tile");
    EXPECT_EQ(std::dynamic_pointer_cast<TestScreen>(m.nav->topViewController())->tag(), 3);
    m.nav->popViewController(false);
    m.window.runFor(1);

    // An action runs and is kept until the menu shows again; an unknown class does nothing.
    const int before = TestAction::runs;
    m.window.tap(m.button(3));
    EXPECT_EQ(TestAction::runs, before + 1);
    EXPECT_TRUE(m.menu->currentViewController());
    m.window.tap(m.button(4));
    EXPECT_EQ(m.nav->viewControllers().size(), 1u);
    EXPECT_EQ(TestAction::runs, before + 1);
}

TEST(MainMenu, MissingLayoutGivesAnEmptyMenu) {
    Menu m(SVMenuViewController::createWithLayoutFile("/nonexistent/navigation.plist"));
    EXPECT_TRUE(m.menu->sections().empty());
    EXPECT_TRUE(m.menu->menuView()->menus().empty());
    EXPECT_TRUE(m.menu->menuView()->sectionMenu()->sectionLabels().empty());
}

TEST(MainMenu, ShippedLayoutNamesRegisteredScreensWithTextsAndIcons) {
    registerSkyvelaScreens();
    auto menu = SVMenuViewController::create();
    ASSERT_EQ(menu->sections().size(), 3u);
    for (const auto& section : menu->sections()) {
        const std::string title = *section.valueForKey("Title")->stringValue();
        EXPECT_NE(platform::localizedString(title, "Common"), title);
        for (const auto& item : *section.valueForKey("Menu")->arrayValue()) {
            const std::string caption = *item.valueForKey("Title")->stringValue();
            EXPECT_NE(platform::localizedString(caption, "Common"), caption);
            const std::string controller = *item.valueForKey("Controller")->stringValue();
            EXPECT_TRUE(DetailViewController::controllerWithClassName(controller) ||
                        SVMenuButtonAction::actionWithClassName(controller))
                << caption;
            EXPECT_TRUE(platform::Image::named(*item.valueForKey("Image")->stringValue())) << caption;
        }
    }
    EXPECT_TRUE(platform::Image::named("Logo"));
    EXPECT_TRUE(platform::Image::named("menuLogo"));
}

// The camera views and the night host open by name too (`--open`), not only from their screens.
TEST(MainMenu, CameraViewsAndTheNightHostOpenByName) {
    registerSkyvelaScreens();
    for (const char* screen : {"SpotStarsARViewController", "NightViewController", "NightARViewController"})
        EXPECT_TRUE(DetailViewController::controllerWithClassName(screen)) << screen;
}

TEST(MainMenu, MemoryWarningDropsTheHiddenMenuViewAndRebuildsIt) {
    DetailViewController::registerControllerClass("TestScreen", [] { return TestScreen::create(); });
    Menu m(SVMenuViewController::createWithLayoutFile(writeLayout(tile("plain_tile", "TestScreen"))));
    m.window.tap(m.button(0));
    m.window.runFor(1);
    ASSERT_EQ(m.nav->viewControllers().size(), 2u);
    platform::Application::shared().receiveMemoryWarning();
    m.menu->didReceiveMemoryWarning();
    EXPECT_FALSE(m.menu->isViewLoaded());
    m.nav->popViewController(false);
    m.window.runFor(1);
    ASSERT_TRUE(m.menu->isViewLoaded());
    EXPECT_EQ(m.menu->menuView()->menus()[0]->buttons().size(), 1u);
    EXPECT_TRUE(m.window.findViewWithText("plain_tile"));
}

TEST(MainMenu, SettingsTileOpensTheSettingsList) {
    registerSkyvelaScreens();
    skyvelaUserDefaults().setInteger(2, kUserDefaultsMenuSection);
    Menu m(SVMenuViewController::create());
    auto* tile = m.window.findViewWithText(platform::localizedString("menu_academy_settings", "Common"));
    ASSERT_TRUE(tile);
    m.window.tap(*tile);
    m.window.runFor(1);
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(m.nav->topViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), platform::localizedString("menu_academy_settings", "Common"));
}

// Every shipped tile that names a screen pushes it, whatever the screen's base class.
TEST(MainMenu, EveryShippedScreenTileOpensItsScreen) {
    registerSkyvelaScreens();
    Menu m(SVMenuViewController::create());
    for (const auto& section : m.menu->sections()) {
        for (const auto& item : *section.valueForKey("Menu")->arrayValue()) {
            const std::string caption = *item.valueForKey("Title")->stringValue();
            const std::string controller = *item.valueForKey("Controller")->stringValue();
            auto probe = DetailViewController::controllerWithClassName(controller);
            if (!probe || item.valueForKey("Url") || std::dynamic_pointer_cast<WebViewController>(probe)) continue;
            ASSERT_TRUE(m.menu->openTileWithIdentifier(caption)) << caption;
            m.window.runFor(1);
            ASSERT_EQ(m.nav->viewControllers().size(), 2u) << caption;
            // The night tile's screen names itself after the view it hosts.
            const std::string title = caption == "menu_qubos_milky_way" ? "menu_qubos_night_ar" : caption;
            EXPECT_EQ(m.nav->topViewController()->title(), platform::localizedString(title, "Common")) << caption;
            m.nav->popViewController(false);
            m.window.runFor(1);
        }
    }
}
