#pragma once
// A small model that exercises every attribute type, inheritance, to-one, to-many and
// one-to-one relations, and helpers that open it in a fresh file per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreError.h"

namespace storetest {

using namespace platform;

class Item : public ManagedObject {
public:
    static std::string entityName() { return "Item"; }
    std::string title() const { return valueForKey("title").optionalString().value_or(""); }
    void setTitle(const std::string& t) { setValue(t, "title"); }
    int count() const { return static_cast<int>(valueForKey("count").integerValue()); }
    void setCount(int c) { setValue(c, "count"); }
    int awakeCalls = 0;
    void awakeFromInsert() override {
        ++awakeCalls;
        if (valueForKey("token").isNull()) setValue(UUID(), "token");
    }
};

// version 1 lacks Item.note, Item.rank and the entity Tag (to test additive migration).
inline std::shared_ptr<ManagedObjectModel> makeModel(int version = 2) {
    auto m = std::make_shared<ManagedObjectModel>("Test");
    m->addEntity("Folder")
        .addAttribute("name", AttributeType::String, {.optional = false})
        .addAttribute("archived", AttributeType::Boolean, {.defaultValue = false})
        .addToMany("items", "Item", "folder");
    auto& item = m->addEntity("Item")
                     .setClass<Item>()
                     .addAttribute("title", AttributeType::String, {.indexed = true})
                     .addAttribute("count", AttributeType::Integer32)
                     .addAttribute("small", AttributeType::Integer16)
                     .addAttribute("big", AttributeType::Integer64)
                     .addAttribute("ratio", AttributeType::Double)
                     .addAttribute("weight", AttributeType::Float)
                     .addAttribute("flag", AttributeType::Boolean)
                     .addAttribute("when", AttributeType::Date)
                     .addAttribute("blob", AttributeType::Binary)
                     .addAttribute("token", AttributeType::UUID)
                     .addToOne("folder", "Folder", "items")
                     .addToMany("photos", "Photo", "item", DeleteRule::Cascade)
                     .addToOne("badge", "Badge", "item");
    if (version >= 2) {
        item.addAttribute("note", AttributeType::String);
        item.addAttribute("rank", AttributeType::Integer32, {.defaultValue = 7});
    }
    m->addEntity("Badge").addAttribute("label", AttributeType::String).addToOne("item", "Item", "badge");
    m->addEntity("Media").addAttribute("taken", AttributeType::Date).addAttribute("data", AttributeType::Binary);
    m->addEntity("Photo", "Media").addToOne("item", "Item", "photos");
    m->addEntity("Clip", "Media").addAttribute("length", AttributeType::Double);
    if (version >= 2) m->addEntity("Tag").addAttribute("word", AttributeType::String);
    m->finalize();
    return m;
}

// A fresh directory for the running test.
inline std::string freshDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "store" /
                                (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

struct Stack {
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ManagedObjectContext> context;
};

inline Stack openStack(const std::string& path, int version = 2, StoreOptions options = {}) {
    Stack s;
    s.coordinator = PersistentStoreCoordinator::create(makeModel(version));
    Error error;
    EXPECT_TRUE(s.coordinator->addSQLiteStore(path, options, &error)) << error.localizedDescription;
    s.context = ManagedObjectContext::create();
    s.context->setPersistentStoreCoordinator(s.coordinator);
    return s;
}

inline std::vector<std::shared_ptr<ManagedObject>> fetchAll(ManagedObjectContext& ctx, const std::string& entity,
                                                            Predicate::Ptr predicate = nullptr,
                                                            std::vector<SortDescriptor> sorts = {}) {
    FetchRequest r(entity);
    r.setPredicate(std::move(predicate));
    r.setSortDescriptors(std::move(sorts));
    Error error;
    auto out = ctx.executeFetchRequest(r, &error);
    EXPECT_TRUE(error.domain.empty()) << error.localizedDescription;
    return out;
}

inline std::vector<std::string> titles(const std::vector<std::shared_ptr<ManagedObject>>& objects) {
    std::vector<std::string> out;
    for (auto& o : objects) out.push_back(o->valueForKey("title").optionalString().value_or("<nil>"));
    return out;
}

}  // namespace storetest
