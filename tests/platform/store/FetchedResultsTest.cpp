// The fetched results controller: reports of inserts, deletes, moves and updates, from the
// context's own edits, a child context's save and another store's save merged in.
#include "platform/foundation/RunLoop.h"
#include "platform/store/FetchedResultsController.h"
#include "StoreTestSupport.h"

using namespace platform;
using namespace storetest;

namespace {

struct Reports : FetchedResultsControllerDelegate {
    std::vector<std::string> log;  // "will", "insert a @1", "did" ...
    static std::string at(const std::optional<FetchedIndexPath>& p) { return p ? std::to_string(p->row) : "-"; }
    void controllerWillChangeContent(FetchedResultsController&) override { log.push_back("will"); }
    void controllerDidChangeObject(FetchedResultsController&, const std::shared_ptr<ManagedObject>& o,
                                   std::optional<FetchedIndexPath> from, FetchedResultsChangeType type,
                                   std::optional<FetchedIndexPath> to) override {
        static const char* names[] = {"", "insert", "delete", "move", "update"};
        log.push_back(std::string(names[static_cast<int>(type)]) + " " + o->valueForKey("title").optionalString().value_or("") +
                      " " + at(from) + ">" + at(to));
    }
    void controllerDidChangeContent(FetchedResultsController&) override { log.push_back("did"); }
};

std::shared_ptr<ManagedObject> item(ManagedObjectContext& ctx, const std::string& title, int count) {
    auto o = ctx.insertNewObject("Item");
    o->setValue(title, "title");
    o->setValue(count, "count");
    return o;
}

struct Fixture {
    std::string path = freshDir() + "/t.sqlite";
    Stack stack = openStack(path);
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    std::shared_ptr<FetchedResultsController> frc;
    std::shared_ptr<ManagedObject> a, b, c;
    Fixture() {
        a = item(*stack.context, "a", 1);
        b = item(*stack.context, "b", 2);
        c = item(*stack.context, "c", 3);
        EXPECT_TRUE(stack.context->save());
        RunLoop::main().runUntilIdle();
        FetchRequest request("Item");
        request.setSortDescriptors({{"count", true}});
        request.setFetchBatchSize(20);
        frc = FetchedResultsController::create(request, stack.context);
        frc->setDelegate(reports);
        EXPECT_TRUE(frc->performFetch());
    }
    std::vector<std::string> settle() {
        stack.context->processPendingChanges();
        RunLoop::main().runUntilIdle();
        auto out = reports->log;
        reports->log.clear();
        return out;
    }
};

}  // namespace

TEST(FetchedResults, OwnEditsAreReportedInsideOneChange) {
    Fixture f;
    ASSERT_EQ(f.frc->numberOfObjects(), 3u);
    EXPECT_EQ(f.frc->objectAtIndexPath({0, 1}), f.b);
    EXPECT_EQ(f.frc->indexPathForObject(*f.c), (FetchedIndexPath{0, 2}));

    struct Case {
        const char* what;
        std::function<void(Fixture&)> change;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"insert", [](Fixture& f) { item(*f.stack.context, "d", 0); }, {"will", "insert d ->0", "did"}},
        {"rename keeps the place", [](Fixture& f) { f.b->setValue(std::string("b2"), "title"); },
         {"will", "update b2 2>2", "did"}},
        {"count moves it", [](Fixture& f) { f.a->setValue(9, "count"); }, {"will", "move a 1>3", "did"}},
        {"delete", [](Fixture& f) { f.stack.context->deleteObject(f.c); }, {"will", "delete c 2>-", "did"}},
        {"another entity", [](Fixture& f) { f.stack.context->insertNewObject("Tag"); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(f);
        EXPECT_EQ(f.settle(), c.expected);
    }
    std::vector<std::string> titles;
    for (auto& o : f.frc->fetchedObjects()) titles.push_back(*o->valueForKey("title").optionalString());
    EXPECT_EQ(titles, (std::vector<std::string>{"d", "b2", "a"}));
}

TEST(FetchedResults, ChildSavesAndOtherStoresAreFollowed) {
    Fixture f;
    auto child = ManagedObjectContext::create();
    child->setParentContext(f.stack.context);
    item(*child, "scratch", 5);
    ASSERT_TRUE(child->save());
    EXPECT_EQ(f.settle(), (std::vector<std::string>{"will", "insert scratch ->3", "did"}));

    ASSERT_TRUE(f.stack.context->save());
    f.settle();
    auto there = openStack(f.path);
    ObjectsChange saved;
    NotificationCenter::defaultCenter().addObserver(
        &saved, ManagedObjectContext::kDidSaveNotification,
        [&](const Notification& n) { saved = *ManagedObjectContext::objectsChange(n); }, there.context.get());
    FetchRequest all("Item");
    for (auto& o : there.context->executeFetchRequest(all))
        if (o->valueForKey("title").optionalString() == std::string("b")) there.context->deleteObject(o);
    ASSERT_TRUE(there.context->save());
    NotificationCenter::defaultCenter().removeObserver(&saved);
    f.stack.context->mergeChangesFromContextDidSave(saved);
    EXPECT_EQ(f.settle(), (std::vector<std::string>{"will", "delete b 1>-", "did"}));
    EXPECT_EQ(f.frc->numberOfObjects(), 3u);
}
