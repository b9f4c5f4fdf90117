#pragma once
// The main menu, the root screen of the application: sections of tiles read from the layout file
// "navigation.plist" that ships with the application. A tile opens a link, a detail screen made
// from its class name (given the context pair and the tile's tag), or runs an action object. The
// last section looked at is kept under "menu_section".
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "platform/ui/ViewController.h"
#include "ui/SVManagedObjectContexts.h"
#include "shell/SVMenuButtonAction.h"
#include "shell/SVMenuView.h"
#include "shell/SVMenuViewDelegate.h"
#include "ui/MenuSectionSelectable.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsMenuSection = "menu_section";  // integer

class SVMenuViewController : public platform::ViewController, public SVMenuViewDelegate, public MenuSectionSelectable {
public:
    // init: reads the layout file of the main bundle.
    static std::shared_ptr<SVMenuViewController> create();
    // The same from another layout file (tests).
    static std::shared_ptr<SVMenuViewController> createWithLayoutFile(const std::string& path);
    // Waits before asking the application whether a screen that needs the network can have it.
    static constexpr double kInternetCheckDelay = 0.4;

    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return managedObjectContexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { managedObjectContexts_ = std::move(c); }
    const platform::PlistArray& sections() const { return sections_; }
    std::vector<std::string> sectionNames() const;
    SVMenuView* menuView() const { return menuView_.get(); }
    // What the last tile tap made (a screen or an action); released when the menu shows again.
    const std::shared_ptr<void>& currentViewController() const { return currentViewController_; }

    // Makes a section current without animation, then settles as after a user's scroll.
    void setSelectedSectionIndex(unsigned long index) override;
    void createAndPushControllerOfButton(SVMenuButton& button);
    // The identifiers of the tiles (their "Title" keys), in menu order.
    std::vector<std::string> tileIdentifiers() const;
    // Opens what the tile opens, as a tap on it does; false for an unknown identifier.
    bool openTileWithIdentifier(const std::string& identifier);
    void svMenuUnloadView();

    // SVMenuViewDelegate
    platform::PlistArray svMenuViewDelegateMenuDataForSectionId(SVMenuView& view, unsigned long section) override;
    void svMenuViewDelegateDidTapOnButton(SVMenuView& view, SVMenuButton& button) override;
    void svMenuViewDelegateDidChangeSection(SVMenuView& view, long section) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didReceiveMemoryWarning() override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

protected:
    explicit SVMenuViewController(std::string layoutPath) : layoutPath_(std::move(layoutPath)) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string layoutPath_;
    std::shared_ptr<SVManagedObjectContexts> managedObjectContexts_;
    platform::PlistArray sections_;
    std::shared_ptr<SVMenuView> menuView_;
    std::shared_ptr<void> currentViewController_;
};

}  // namespace skyvela
