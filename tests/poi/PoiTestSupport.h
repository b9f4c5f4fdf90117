#pragma once
// A user store of its own per test case beside the shipped static store, and helpers to drive the
// points screens in a window.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/CustomPoi.h"
#include "shell/Database.h"
#include "shell/PoiCategory.h"
#include "ui/SVManagedObjectContexts.h"

namespace skyvela::poitest {

inline std::string common(const char* key) { return platform::localizedString(key, "Common"); }

struct Store {
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) /
                                (std::string("poi_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<Database> db;
    std::shared_ptr<platform::ManagedObjectContext> user, shipped;
    Store() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        db = std::make_unique<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
        user = db->managedObjectContext();
        shipped = db->staticManagedObjectContext();
    }
    ~Store() { std::filesystem::remove_all(dir); }
    std::shared_ptr<CustomPoi> point(const std::string& name, double lat, double lon, std::int64_t cid = 0) {
        auto p = user->insertNewObject<CustomPoi>();
        p->setName(name);
        p->setLatitude(lat);
        p->setLongitude(lon);
        p->setCid(cid);
        return p;
    }
    void save() { ASSERT_TRUE(user->save()); }
    std::shared_ptr<SVManagedObjectContexts> pair() { return SVManagedObjectContexts::managedObjectContextsWithUser(user, shipped); }
    // What another reader of the file sees.
    std::vector<std::shared_ptr<CustomPoi>> stored() {
        auto other = std::make_shared<Database>((dir / "Skyvela.sqlite").string(), Database::staticStoreURL());
        keep.push_back(other);
        platform::FetchRequest r(CustomPoi::entityName());
        r.setSortDescriptors({{"name", true}});
        return other->managedObjectContext()->fetch<CustomPoi>(r);
    }
    std::vector<std::shared_ptr<Database>> keep;
};

inline std::shared_ptr<platform::ViewController> topPresented(const std::shared_ptr<platform::ViewController>& root) {
    auto top = root;
    while (top->presentedViewController()) top = top->presentedViewController();
    return top;
}

inline std::shared_ptr<platform::AlertController> alertOver(const std::shared_ptr<platform::ViewController>& root) {
    return std::dynamic_pointer_cast<platform::AlertController>(topPresented(root));
}

// Chooses an action of the alert shown over `root`.
inline void choose(platform::TestWindow& w, const std::shared_ptr<platform::ViewController>& root, const std::string& title) {
    auto a = alertOver(root);
    ASSERT_TRUE(a);
    for (auto& action : a->actions())
        if (action->title() == title) {
            a->dismissViewController(false);
            action->performHandler();
            break;
        }
    w.settle();
}

}  // namespace skyvela::poitest
