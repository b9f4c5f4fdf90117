// The save hook: it runs inside the save's transaction, sees what the rows were, and its failure
// takes the whole save back.
#include "StoreTestSupport.h"

namespace storetest {
namespace {

TEST(SaveHook, WritesInTheSavesTransactionOrUndoesIt) {
    auto s = openStack(freshDir() + "/hook.sqlite");
    ASSERT_TRUE(s.coordinator->performTransaction([](StoreTransaction& tx, Error* e) {
        return tx.execute("CREATE TABLE Z_LOG (WHAT TEXT)", {}, nullptr, e);
    }));
    std::vector<std::string> seen;
    bool refuse = false;
    s.coordinator->setSaveHook([&](StoreTransaction& tx, const std::vector<detail::ObjectChange>& changes,
                                   const std::vector<std::optional<detail::Snapshot>>& before, Error* e) {
        for (std::size_t i = 0; i < changes.size(); ++i) {
            std::string what = changes[i].entity->name();
            // An update or a delete comes with the row as it was.
            if (before[i]) what += " was " + before[i]->values[static_cast<std::size_t>(changes[i].entity->attributeIndex("title"))].description();
            seen.push_back(what);
            if (!tx.execute("INSERT INTO Z_LOG (WHAT) VALUES (?)", {AttributeValue(what)}, nullptr, e)) return false;
        }
        if (refuse && e) *e = storeError(kStoreErrorMergeConflict, "refused");
        return !refuse;
    });
    auto logged = [&] {
        std::vector<StoreTransaction::Row> rows;
        s.coordinator->performTransaction(
            [&](StoreTransaction& tx, Error* e) { return tx.execute("SELECT COUNT(*) FROM Z_LOG", {}, &rows, e); });
        return rows.empty() ? -1 : rows[0][0].integerValue();
    };

    auto item = s.context->insertNewObject<Item>();
    item->setTitle("first");
    ASSERT_TRUE(s.context->save());
    EXPECT_EQ(logged(), 1);
    item->setTitle("second");
    ASSERT_TRUE(s.context->save());
    EXPECT_EQ(seen.back(), "Item was \"first\"");

    refuse = true;
    item->setTitle("third");
    Error error;
    EXPECT_FALSE(s.context->save(&error));
    EXPECT_EQ(logged(), 2) << "the hook's own row went back with the save";
    auto fresh = openStack(s.coordinator->storePath());
    auto items = fetchAll(*fresh.context, "Item");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->valueForKey("title").optionalString(), "second");
}

}  // namespace
}  // namespace storetest
