#pragma once
// The base of the menu's detail screens: the context pair, the menu tag, a delegate, and a layout
// hook (layoutViewsAnimated) that follows rotations and runs once, without animation, when a
// covered screen is shown again. Its class operations replace the screen above the menu by a
// screen named by its class, with a flip, or hand a place and a date to the planner.
//
// Screens are made by class name from a registry that the application fills at start-up
// (registerControllerClass), and receive the context pair that the application's provider gives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class SVManagedObjectContexts;

class DetailViewController : public platform::ViewController {
public:
    using Factory = std::function<std::shared_ptr<platform::ViewController>()>;
    using ContextsProvider = std::function<std::shared_ptr<SVManagedObjectContexts>()>;

    static constexpr double kFlipDuration = 0.5;
    static constexpr const char* kPlannerClassName = "PlannerViewController";

    static std::shared_ptr<DetailViewController> create() { return platform::makeShared<DetailViewController>(); }

    // --- Made by class name --------------------------------------------------------------------
    static void registerControllerClass(const std::string& className, Factory factory);
    // The registered class names, sorted.
    static std::vector<std::string> registeredClassNames();
    // A new screen of that class with plain creation; none for a name nobody registered.
    static std::shared_ptr<platform::ViewController> controllerWithClassName(const std::string& className);
    // The pair of contexts handed to every screen made here (the application's two stores).
    static void setManagedObjectContextsProvider(ContextsProvider provider);
    // The pair the provider gives now; none without a provider.
    static std::shared_ptr<SVManagedObjectContexts> providedManagedObjectContexts();

    // --- Class operations ----------------------------------------------------------------------
    static void toggleToController(const std::string& className, const std::string& title);
    // Replaces the screen above the menu by a new screen of that class, with a flip.
    static void toggleToController(const std::string& className, const std::string& title, std::int64_t tag);
    // Shows the navigation bar, dismisses what the stack presents, and leaves it as [root, screen].
    static void showViewController(const std::shared_ptr<platform::ViewController>& viewController,
                                   const std::shared_ptr<platform::NavigationController>& navigationController);
    // Opens the planner and selects its menu section (1).
    static void toggleViewControllerToPlanner(platform::ViewController& viewController);
    // Stores the place (and an observer there) for the planner, keeping its date, then as above.
    static void toggleViewControllerToPlanner(platform::ViewController& viewController,
                                              platform::LocationCoordinate2D position);
    static void selectMenuSectionIndex(unsigned long index);

    // --- Instance operations -------------------------------------------------------------------
    // Store the date (and the place) for the planner and open it in place of this screen.
    void toggleToPlannerWithDate(platform::Date date);
    void toggleToPlannerWithDate(platform::Date date, platform::LocationCoordinate2D position);
    virtual bool needsInternet() const { return false; }
    virtual std::string noInternetAlertTitle() const;
    virtual std::string noInternetAlertMessage() const;
    // Subclasses lay out their views here; the base does nothing.
    virtual void layoutViewsAnimated(bool animated) {}

    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return managedObjectContexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { managedObjectContexts_ = std::move(c); }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    bool useDefaultTransition() const { return useDefaultTransition_; }
    void setUseDefaultTransition(bool u) { useDefaultTransition_ = u; }

    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void viewWillLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    DetailViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    static void storePlannerPosition(platform::LocationCoordinate2D position);
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::shared_ptr<SVManagedObjectContexts> managedObjectContexts_;
    std::int64_t tag_ = 0;
    bool useDefaultTransition_ = false;
    bool processLayoutChanges_ = false;
};

}  // namespace skyvela
