#include "ui/DetailViewController.h"

#include <map>
#include <mutex>

#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "ui/MenuSectionSelectable.h"

namespace skyvela {

namespace {

constexpr const char* kPlannerDateKey = "planner_date";
constexpr const char* kPlannerMapLatKey = "planner_mapLat";
constexpr const char* kPlannerMapLngKey = "planner_mapLng";
constexpr unsigned long kPlannerMenuSection = 1;

std::map<std::string, DetailViewController::Factory>& registry() {
    static std::map<std::string, DetailViewController::Factory> factories;
    return factories;
}

DetailViewController::ContextsProvider& contextsProvider() {
    static DetailViewController::ContextsProvider provider;
    return provider;
}

platform::Window* applicationWindow() {
    platform::Application& app = platform::Application::shared();
    if (auto delegate = app.delegate()) {
        if (auto window = delegate->window()) return window.get();
    }
    return app.keyWindow();
}

// The application window's root navigation stack.
std::shared_ptr<platform::NavigationController> rootNavigationController() {
    platform::Window* window = applicationWindow();
    if (!window) return nullptr;
    return std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
}

std::string plannerTitle() { return platform::localizedString("menu_qubos_planner", "Common"); }

// A flip over the view while the stack changes.
void flip(platform::View* view, const std::function<void()>& change) {
    if (!view) {
        change();
        return;
    }
    platform::AnimationOptions options;
    options.transition = platform::ViewTransition::FlipFromLeft;
    platform::View::transition(view, DetailViewController::kFlipDuration, options, change);
}

std::shared_ptr<platform::ViewController> makeScreen(const std::string& className, const std::string& title,
                                                     std::int64_t tag) {
    auto screen = DetailViewController::controllerWithClassName(className);
    if (!screen) return nullptr;
    screen->setTitle(title);
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen)) {
        detail->setTag(tag);
        if (contextsProvider()) detail->setManagedObjectContexts(contextsProvider()());
    }
    return screen;
}

}  // namespace

void DetailViewController::registerControllerClass(const std::string& className, Factory factory) {
    registry()[className] = std::move(factory);
}

std::vector<std::string> DetailViewController::registeredClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : registry()) names.push_back(name);
    return names;
}

std::shared_ptr<platform::ViewController> DetailViewController::controllerWithClassName(const std::string& className) {
    auto it = registry().find(className);
    if (it == registry().end() || !it->second) return nullptr;
    return it->second();
}

void DetailViewController::setManagedObjectContextsProvider(ContextsProvider provider) {
    contextsProvider() = std::move(provider);
}

std::shared_ptr<SVManagedObjectContexts> DetailViewController::providedManagedObjectContexts() {
    return contextsProvider() ? contextsProvider()() : nullptr;
}

void DetailViewController::toggleToController(const std::string& className, const std::string& title) {
    toggleToController(className, title, 0);
}

void DetailViewController::toggleToController(const std::string& className, const std::string& title,
                                              std::int64_t tag) {
    auto nav = rootNavigationController();
    if (!nav) return;
    auto screen = makeScreen(className, title, tag);
    if (!screen) return;  // a name nobody registered opens nothing
    showViewController(screen, nav);
}

void DetailViewController::showViewController(const std::shared_ptr<platform::ViewController>& viewController,
                                              const std::shared_ptr<platform::NavigationController>& nav) {
    if (!viewController || !nav) return;
    // The flip plays over the stack's own view, which stays while its screens change.
    std::shared_ptr<platform::View> flipped = nav->isViewLoaded() ? nav->view() : nullptr;
    auto change = [nav, viewController, flipped] {
        flip(flipped.get(), [&] {
            nav->popToRootViewController(false);
            // The menu hides the bar as it comes back: the screen shown over it has its bar again.
            nav->setNavigationBarHidden(false, false);
            nav->pushViewController(viewController, false);
        });
    };
    if (nav->presentedViewController()) {
        nav->dismissViewController(false, change);
    } else {
        change();
    }
}

void DetailViewController::toggleViewControllerToPlanner(platform::ViewController& viewController) {
    std::shared_ptr<platform::NavigationController> nav;
    if (auto* own = viewController.navigationController()) {
        nav = own->sharedAs<platform::NavigationController>();
    } else if (platform::Window* window = applicationWindow()) {
        nav = std::dynamic_pointer_cast<platform::NavigationController>(window->rootViewController());
    }
    if (!nav) return;
    auto planner = makeScreen(kPlannerClassName, plannerTitle(), 0);
    if (!planner) return;
    showViewController(planner, nav);
    selectMenuSectionIndex(kPlannerMenuSection);
}

void DetailViewController::storePlannerPosition(platform::LocationCoordinate2D position) {
    SVObserver observer;
    observer.setCoordinate(position);
    platform::UserDefaults& defaults = skyvelaUserDefaults();
    defaults.setDouble(position.latitude, kPlannerMapLatKey);
    defaults.setDouble(position.longitude, kPlannerMapLngKey);
    defaults.setObject(platform::PlistValue(observer.archivedData()), kUserDefaultsPlannerObserver);
}

void DetailViewController::toggleViewControllerToPlanner(platform::ViewController& viewController,
                                                         platform::LocationCoordinate2D position) {
    storePlannerPosition(position);
    skyvelaUserDefaults().synchronize();
    toggleViewControllerToPlanner(viewController);
}

void DetailViewController::selectMenuSectionIndex(unsigned long index) {
    auto nav = rootNavigationController();
    if (!nav || nav->viewControllers().empty()) return;
    if (auto* menu = dynamic_cast<MenuSectionSelectable*>(nav->viewControllers().front().get())) {
        menu->setSelectedSectionIndex(index);
    }
}

void DetailViewController::toggleToPlannerWithDate(platform::Date date) {
    skyvelaUserDefaults().setObject(platform::PlistValue(date), kPlannerDateKey);
    skyvelaUserDefaults().synchronize();
    toggleToController(kPlannerClassName, plannerTitle());
}

void DetailViewController::toggleToPlannerWithDate(platform::Date date, platform::LocationCoordinate2D position) {
    storePlannerPosition(position);
    skyvelaUserDefaults().setObject(platform::PlistValue(date), kPlannerDateKey);
    skyvelaUserDefaults().synchronize();
    toggleToController(kPlannerClassName, plannerTitle());
}

std::string DetailViewController::noInternetAlertTitle() const {
    return platform::localizedString("no_internet_alert_title_planner", "Common");
}

std::string DetailViewController::noInternetAlertMessage() const {
    return platform::localizedString("no_internet_alert_message_planner", "Common");
}

void DetailViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    processLayoutChanges_ = true;
    // A covered screen keeps the request until it is shown again.
    if (!isViewLoaded() || !view()->window()) return;
    std::weak_ptr<DetailViewController> weak = sharedAs<DetailViewController>();
    coordinator.animateAlongsideTransition([] {}, [weak] {
        if (auto self = weak.lock()) self->processLayoutChanges_ = false;
    });
}

void DetailViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    if (processLayoutChanges_) layoutViewsAnimated(true);
}

void DetailViewController::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    processLayoutChanges_ = true;
}

void DetailViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (processLayoutChanges_) {
        processLayoutChanges_ = false;
        layoutViewsAnimated(false);
    }
}

}  // namespace skyvela
