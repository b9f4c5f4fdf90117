#include <gtest/gtest.h>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/CustomNavigationController.h"
#include "ui/DetailViewController.h"
#include "ui/MenuSectionSelectable.h"
#include "ui/MessageView.h"

using namespace skyvela;

namespace {

class Menu : public platform::ViewController, public MenuSectionSelectable {
public:
    static std::shared_ptr<Menu> create() { return platform::makeShared<Menu>(); }
    void setSelectedSectionIndex(unsigned long index) override { sections.push_back(index); }
    // As the application's menu: no navigation bar over it.
    void viewWillAppear(bool animated) override {
        platform::ViewController::viewWillAppear(animated);
        if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
    }
    std::vector<unsigned long> sections;

protected:
    Menu() = default;
    friend std::shared_ptr<Menu> platform::makeShared<Menu>();
};

class Screen : public DetailViewController {
public:
    static std::shared_ptr<Screen> create() { return platform::makeShared<Screen>(); }
    void layoutViewsAnimated(bool animated) override { layouts.push_back(animated); }
    std::vector<bool> layouts;

protected:
    Screen() = default;
    friend std::shared_ptr<Screen> platform::makeShared<Screen>();
};

struct Stack {
    platform::TestWindow window;
    std::shared_ptr<Menu> menu = Menu::create();
    std::shared_ptr<CustomNavigationController> nav = CustomNavigationController::create(menu);
    std::shared_ptr<SVManagedObjectContexts> contexts =
        SVManagedObjectContexts::managedObjectContextsWithUser(nullptr, nullptr);

    Stack() {
        DetailViewController::registerControllerClass("SunViewController", [] { return Screen::create(); });
        DetailViewController::registerControllerClass("PlannerViewController", [] { return Screen::create(); });
        DetailViewController::setManagedObjectContextsProvider([c = contexts] { return c; });
        window.show(nav);
    }
    std::shared_ptr<Screen> top() { return std::dynamic_pointer_cast<Screen>(nav->topViewController()); }
};

}  // namespace

TEST(NavigationFrame, ReplacingTheDetailScreenLeavesMenuAndNewScreen) {
    Stack s;
    auto first = Screen::create();
    s.nav->pushViewController(first, false);
    s.nav->pushViewController(platform::ViewController::create(), false);
    MessageView::showMessageWithTitle("Location", "Location services are off", s.nav.get());
    s.window.runFor(1);
    ASSERT_TRUE(s.nav->presentedViewController());

    DetailViewController::toggleToController("SunViewController", "Sun", 7);
    s.window.runFor(1);
    EXPECT_FALSE(s.nav->presentedViewController()) << "the alert goes first";
    ASSERT_EQ(s.nav->viewControllers().size(), 2u);
    EXPECT_EQ(s.nav->viewControllers()[0], s.menu);
    auto screen = s.top();
    ASSERT_TRUE(screen);
    EXPECT_NE(screen, first);
    EXPECT_EQ(screen->title(), "Sun");
    EXPECT_EQ(screen->tag(), 7);
    EXPECT_EQ(screen->managedObjectContexts(), s.contexts);
    EXPECT_FALSE(s.nav->isNavigationBarHidden());
    EXPECT_TRUE(s.menu->sections.empty());

    DetailViewController::toggleToController("NoSuchViewController", "None");
    s.window.runFor(1);
    EXPECT_EQ(s.top(), screen) << "an unknown name opens nothing";
}

TEST(NavigationFrame, HandingPlaceAndDateToThePlanner) {
    Stack s;
    platform::UserDefaults& defaults = skyvelaUserDefaults();
    const platform::Date kept(700000000);
    defaults.setObject(platform::PlistValue(kept), "planner_date");
    auto sun = Screen::create();
    s.nav->pushViewController(sun, false);
    s.window.runFor(1);

    DetailViewController::toggleViewControllerToPlanner(*sun, {47.5, 8.25});
    s.window.runFor(1);
    EXPECT_EQ(defaults.doubleForKey("planner_mapLat"), 47.5);
    EXPECT_EQ(defaults.doubleForKey("planner_mapLng"), 8.25);
    auto data = defaults.dataForKey("planner_observer");
    ASSERT_TRUE(data);
    auto observer = SVObserver::unarchive(*data);
    ASSERT_TRUE(observer);
    EXPECT_EQ(observer->coordinate(), (platform::LocationCoordinate2D{47.5, 8.25}));
    EXPECT_EQ(defaults.objectForKey("planner_date")->dateValue(), kept) << "the planner's date is kept";
    EXPECT_EQ(s.menu->sections, std::vector<unsigned long>{1});
    ASSERT_TRUE(s.top());
    EXPECT_EQ(s.top()->title(), "Planner");
    EXPECT_EQ(s.nav->viewControllers().size(), 2u);
    // The planner has its bar (with Back) although the menu hid it on the way.
    EXPECT_FALSE(s.nav->isNavigationBarHidden());
    EXPECT_FALSE(s.nav->navigationBar()->isHidden());

    const platform::Date chosen(760000000);
    s.top()->toggleToPlannerWithDate(chosen, {-33.9, 151.2});
    s.window.runFor(1);
    EXPECT_EQ(defaults.objectForKey("planner_date")->dateValue(), chosen);
    EXPECT_EQ(defaults.doubleForKey("planner_mapLat"), -33.9);
    EXPECT_EQ(SVObserver::unarchive(*defaults.dataForKey("planner_observer"))->coordinate().longitude, 151.2);
    EXPECT_EQ(s.menu->sections, std::vector<unsigned long>{1}) << "the menu section stays as it was";
}

TEST(NavigationFrame, CoveredScreenLaysItselfOutOnceWhenShownAgain) {
    Stack s;
    auto screen = Screen::create();
    s.nav->pushViewController(screen, false);
    s.window.runFor(1);
    screen->layouts.clear();
    s.nav->pushViewController(Screen::create(), false);
    s.window.runFor(1);
    screen->view()->setNeedsLayout();
    s.window.rotate(true);
    s.window.runFor(1);
    s.nav->popViewController(false);
    s.window.runFor(1);
    ASSERT_FALSE(screen->layouts.empty());
    EXPECT_EQ(screen->layouts.back(), false) << "once without animation when it has appeared";
    EXPECT_EQ(std::count(screen->layouts.begin(), screen->layouts.end(), false), 1);

    // While turning, every layout pass animates; afterwards nothing more runs.
    screen->layouts.clear();
    s.window.rotate(false);
    ASSERT_FALSE(screen->layouts.empty());
    EXPECT_EQ(std::count(screen->layouts.begin(), screen->layouts.end(), false), 0);
    s.window.runFor(1);
    const std::size_t after = screen->layouts.size();
    screen->view()->setNeedsLayout();
    s.window.runUntilIdle();
    EXPECT_EQ(screen->layouts.size(), after);
}

TEST(Alerts, MessagesWithOkAndSettings) {
    Stack s;
    MessageView::showMessageWithTitle("A", "B", nullptr);
    EXPECT_FALSE(s.nav->presentedViewController()) << "no controller, no alert";

    MessageView::showMessageWithSettingsOptionWithTitle("Location", "Turn location services on", s.nav.get());
    s.window.runFor(1);
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Location");
    EXPECT_EQ(alert->message(), "Turn location services on");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::AlertActionStyle::Cancel);
    EXPECT_EQ(alert->actions()[1]->title(), "Settings");
    platform::Application::shared().clearOpenedURLs();
    ASSERT_TRUE(s.window.tapText("OK"));
    s.window.runFor(1);
    EXPECT_FALSE(s.nav->presentedViewController());
    EXPECT_TRUE(platform::Application::shared().openedURLs().empty()) << "OK only closes";

    MessageView::showMessageWithSettingsOptionWithTitle("Location", "Turn location services on", s.nav.get());
    s.window.runFor(1);
    ASSERT_TRUE(s.window.tapText("Settings"));
    s.window.runFor(1);
    EXPECT_EQ(platform::Application::shared().openedURLs(),
              std::vector<std::string>{platform::Application::kOpenSettingsURLString});
}

TEST(Alerts, DatabaseErrorsShowTheErrorInTheCallersFormat) {
    Stack s;
    const platform::Error error{"StoreErrorDomain", 134030, "The disk is full."};
    struct Case {
        const char* format;
        const char* message;
    } cases[] = {
        {"The plan could not be saved: %@", "The plan could not be saved: The disk is full."},
        {"The plan could not be saved.", "The plan could not be saved."},
        {"%d plans could not be saved: %@", "%d plans could not be saved: The disk is full."},
    };
    for (const Case& c : cases) {
        MessageView::showDatabaseErrorViewWithMessage(c.format, error, s.nav.get());
        s.window.runFor(1);
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController());
        ASSERT_TRUE(alert) << c.format;
        EXPECT_EQ(alert->alertTitle(), "Database error");
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->actions().size(), 1u);
        alert->selectAction(alert->actions()[0]);
        s.window.runFor(1);
    }
}
