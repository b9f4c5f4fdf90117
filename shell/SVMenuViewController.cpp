#include "shell/SVMenuViewController.h"

#include "shell/SVMenuButton.h"

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "shell/SkyvelaAppDelegate.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/WebViewController.h"

namespace skyvela {
namespace {

std::string mainLayoutPath() {
    return platform::Bundle::mainBundle().resourcePath() + "/navigation.plist";
}

const std::string* stringFor(const platform::PlistValue& dict, const char* key) {
    const platform::PlistValue* v = dict.valueForKey(key);
    return v ? v->stringValue() : nullptr;
}

}  // namespace

std::shared_ptr<SVMenuViewController> SVMenuViewController::create() { return createWithLayoutFile(mainLayoutPath()); }

std::shared_ptr<SVMenuViewController> SVMenuViewController::createWithLayoutFile(const std::string& path) {
    return platform::makeShared<SVMenuViewController>(path);
}

void SVMenuViewController::setUp() {
    ViewController::setUp();
    // A missing or unreadable file, or a missing key, leaves the menu empty.
    auto layout = platform::PropertyListSerialization::propertyListWithContentsOfFile(layoutPath_);
    const platform::PlistValue* sections = layout ? layout->valueForKey("Sections") : nullptr;
    if (sections && sections->arrayValue()) sections_ = *sections->arrayValue();
}

std::vector<std::string> SVMenuViewController::sectionNames() const {
    std::vector<std::string> names;
    for (const auto& section : sections_) {
        const std::string* title = stringFor(section, "Title");
        names.push_back(title ? platform::localizedString(*title, "Common") : std::string());
    }
    return names;
}

void SVMenuViewController::loadView() {
    const platform::Rect frame = ScreenSkyvela::appFrame();
    // 0 to 2 are used as they are; anything else (negative values too) opens the planner's section.
    const unsigned long stored = static_cast<unsigned long>(skyvelaUserDefaults().integerForKey(kUserDefaultsMenuSection));
    const unsigned long section = stored <= 2 ? stored : 1;
    menuView_ = SVMenuView::create(sectionNames());
    menuView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    menuView_->setDelegate(sharedAs<SVMenuViewController>());
    menuView_->setFrame(frame);
    menuView_->setSelectedSectionIndex(static_cast<long>(section), false);
    setView(menuView_);
}

void SVMenuViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setNeedsStatusBarAppearanceUpdate();
}

void SVMenuViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    currentViewController_.reset();
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void SVMenuViewController::didReceiveMemoryWarning() {
    ViewController::didReceiveMemoryWarning();
    if (isViewLoaded() && !view()->window()) {
        svMenuUnloadView();
        menuView_.reset();
        unloadView();
    }
}

void SVMenuViewController::svMenuUnloadView() {
    if (menuView_) menuView_->setDelegate({});
}

void SVMenuViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    if (!menuView_) return;
    menuView_->hideButtonsAnimated(true);
    std::weak_ptr<SVMenuView> weak = menuView_;
    coordinator.animateAlongsideTransition([weak] {
        if (auto v = weak.lock()) v->animateButtons();
    });
}

void SVMenuViewController::setSelectedSectionIndex(unsigned long index) {
    view();  // the menu view exists from here on
    menuView_->setSelectedSectionIndex(static_cast<long>(index), false);
    menuView_->processScrollEnd();
}

platform::PlistArray SVMenuViewController::svMenuViewDelegateMenuDataForSectionId(SVMenuView&, unsigned long section) {
    if (section >= sections_.size()) return {};
    const platform::PlistValue* menu = sections_[section].valueForKey("Menu");
    return menu && menu->arrayValue() ? *menu->arrayValue() : platform::PlistArray{};
}

void SVMenuViewController::svMenuViewDelegateDidTapOnButton(SVMenuView&, SVMenuButton& button) {
    createAndPushControllerOfButton(button);
}

void SVMenuViewController::svMenuViewDelegateDidChangeSection(SVMenuView&, long section) {
    auto& defaults = skyvelaUserDefaults();
    defaults.setInteger(section, kUserDefaultsMenuSection);
    defaults.synchronize();
}

std::vector<std::string> SVMenuViewController::tileIdentifiers() const {
    std::vector<std::string> ids;
    for (const auto& section : sections_) {
        const platform::PlistValue* menu = section.valueForKey("Menu");
        if (!menu || !menu->arrayValue()) continue;
        for (const auto& item : *menu->arrayValue())
            if (const platform::PlistValue* title = item.valueForKey("Title"); title && title->stringValue())
                ids.push_back(*title->stringValue());
    }
    return ids;
}

bool SVMenuViewController::openTileWithIdentifier(const std::string& identifier) {
    for (const auto& section : sections_) {
        const platform::PlistValue* menu = section.valueForKey("Menu");
        if (!menu || !menu->arrayValue()) continue;
        for (const auto& item : *menu->arrayValue()) {
            const platform::PlistValue* title = item.valueForKey("Title");
            if (!title || !title->stringValue() || *title->stringValue() != identifier) continue;
            auto button = SVMenuButton::createWithMenuItem(item);
            createAndPushControllerOfButton(*button);
            return true;
        }
    }
    return false;
}

void SVMenuViewController::createAndPushControllerOfButton(SVMenuButton& button) {
    // A link wins over a class name. Web pages open in the application's own web screen where
    // the device can turn; everything else (and web pages on small phones) goes to the system.
    if (!button.url().empty()) {
        auto* nav = navigationController();
        if (button.url().rfind("http", 0) == 0 && DevicePlatform::supportsLandscape() && nav) {
            nav->presentViewController(WebViewController::initWithUrl(button.url()), true);
            return;
        }
        platform::Application::shared().openURL(button.url());
        return;
    }
    if (auto screen = DetailViewController::controllerWithClassName(button.controllerClass())) {
        currentViewController_ = screen;
        auto detail = std::dynamic_pointer_cast<DetailViewController>(screen);
        if (!detail) {  // a plain screen: shown with the tile's title
            screen->setTitle(button.viewTitle() ? *button.viewTitle() : button.titleLabel()->text());
            if (auto* nav = navigationController()) {
                nav->setNavigationBarHidden(false, false);
                nav->pushViewController(screen, true);
            }
            return;
        }
        detail->setManagedObjectContexts(managedObjectContexts_);
        detail->setTag(button.tag());
        detail->setTitle(button.viewTitle() ? *button.viewTitle() : button.titleLabel()->text());
        if (auto web = std::dynamic_pointer_cast<WebViewController>(detail)) {
            // A help page is pushed only once it has loaded.
            if (auto* nav = navigationController()) web->loadThenPushOn(nav->sharedAs<platform::NavigationController>());
        } else if (auto* nav = navigationController()) {
            nav->setNavigationBarHidden(false, false);
            nav->pushViewController(detail, true);
        }
        if (detail->needsInternet()) {
            std::weak_ptr<DetailViewController> weak = detail;
            platform::main_clock::after(this, kInternetCheckDelay, [weak] {
                auto screen = weak.lock();
                auto app = std::dynamic_pointer_cast<SkyvelaAppDelegate>(platform::Application::shared().delegate());
                if (screen && app) app->showNoInternetConnectionForViewControllerIfNotAvailable(*screen);
            });
        }
        return;
    }
    if (auto action = SVMenuButtonAction::actionWithClassName(button.controllerClass())) {
        currentViewController_ = action;
        action->doAction();
    }
}

}  // namespace skyvela
