#pragma once
// The two stores for the camera look-ups and a screen shown in a window inside a navigation
// controller, as the menu shows it.
#include <filesystem>
#include <memory>
#include <string>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestWindow.h"
#include "shell/Database.h"
#include "ui/SVManagedObjectContexts.h"
#include "ui/DetailViewController.h"

namespace calctest {

using namespace skyvela;

struct Stores {
    std::unique_ptr<Database> db;
    std::shared_ptr<SVManagedObjectContexts> contexts;
    explicit Stores(const std::string& name) {
        const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(),
                                        SKYVELA_GENERATED_DIR "/SkyvelaStatic.sqlite");
        contexts = SVManagedObjectContexts::managedObjectContextsWithUser(db->managedObjectContext(),
                                                                          db->staticManagedObjectContext());
        // The shipped 36 x 24 mm camera.
        skyvelaUserDefaults().setInteger(1, "global_camera");
    }
};

template <class Screen>
struct Shown {
    platform::TestWindow window;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<platform::NavigationController> nav;
    Shown(std::shared_ptr<Screen> s, const Stores& stores, long tag = 0,
          const platform::DeviceProfile& profile = platform::DeviceProfile::phonePortrait())
        : window(profile), screen(std::move(s)) {
        screen->setManagedObjectContexts(stores.contexts);
        screen->setTag(tag);
        nav = platform::NavigationController::create(screen);
        window.show(nav);
        window.settle();
    }
    // Shows the screen again as after a pushed screen closed (the camera may have changed).
    void reappear() {
        screen->beginAppearanceTransition(false, false);
        screen->endAppearanceTransition();
        screen->beginAppearanceTransition(true, false);
        screen->endAppearanceTransition();
    }
};

// The screen presented last over the window, if any.
inline std::shared_ptr<platform::ViewController> presentedTop(platform::TestWindow& w) {
    const auto& stack = w.window().presentedStack();
    return stack.empty() ? nullptr : stack.back();
}

// The value text of a results-table row, as the table's data source makes it.
inline std::string rowValue(platform::TableViewDataSource& source, platform::TableView& table, int row) {
    auto cell = source.tableViewCellForRowAtIndexPath(table, {0, row});
    return cell ? cell->detailTextLabel()->text() : std::string();
}

}  // namespace calctest
