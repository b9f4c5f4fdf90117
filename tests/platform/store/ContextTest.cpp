// Contexts: saving, rolling back, child contexts, relations, merges and notifications.
#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "StoreTestSupport.h"

using namespace platform;
using namespace storetest;

namespace {

std::shared_ptr<ManagedObjectContext> childOf(const std::shared_ptr<ManagedObjectContext>& parent,
                                              MergePolicy policy = MergePolicy::Error) {
    auto child = ManagedObjectContext::create();
    child->setParentContext(parent);
    child->setMergePolicy(policy);
    return child;
}

std::shared_ptr<ManagedObject> insertItem(ManagedObjectContext& ctx, const std::string& title, int count = 0) {
    auto o = ctx.insertNewObject("Item");
    o->setValue(title, "title");
    o->setValue(count, "count");
    return o;
}

std::size_t storedCount(const std::string& path, const std::string& entity) {
    auto other = openStack(path);  // a second coordinator sees only what reached the file
    return other.context->countForFetchRequest(FetchRequest(entity));
}

// Records the notifications a context posts.
struct Recorder {
    std::vector<std::pair<std::string, ObjectsChange>> seen;
    NotificationCenter::ObserverToken token;
    explicit Recorder(const ManagedObjectContext& ctx) {
        token = NotificationCenter::defaultCenter().addObserver(
            this, "", [this](const Notification& n) {
                if (auto c = ManagedObjectContext::objectsChange(n)) seen.emplace_back(n.name, *c);
            },
            &ctx);
    }
    ~Recorder() { NotificationCenter::defaultCenter().removeObserver(token); }
};

}  // namespace

TEST(StoreContext, EveryAttributeTypeSurvivesTheFile) {
    const std::string path = freshDir() + "/t.sqlite";
    const Data blob{0, 1, 2, 255};
    const UUID token;
    {
        auto s = openStack(path);
        auto o = s.context->insertNewObject<Item>();
        ASSERT_TRUE(o);
        EXPECT_EQ(o->awakeCalls, 1);
        o->setValue("Ünïcode ☀", "title");
        o->setValue(2147483647, "count");
        o->setValue(70000, "small");  // narrowed to 16 bits, as stored
        o->setValue(9007199254740993LL, "big");
        o->setValue(0.1, "ratio");
        o->setValue(0.1, "weight");  // single precision
        o->setValue(true, "flag");
        o->setValue(Date(-12345.678), "when");
        o->setValue(blob, "blob");
        o->setValue(token, "token");
        EXPECT_EQ(o->valueForKey("rank").integerValue(), 7);  // default
        Error error;
        ASSERT_TRUE(s.context->save(&error)) << error.localizedDescription;
    }
    auto s = openStack(path);
    auto items = fetchAll(*s.context, "Item");
    ASSERT_EQ(items.size(), 1u);
    auto& o = *items[0];
    EXPECT_EQ(*o.valueForKey("title").stringValue(), "Ünïcode ☀");
    EXPECT_EQ(o.valueForKey("count").integerValue(), 2147483647);
    EXPECT_EQ(o.valueForKey("small").integerValue(), static_cast<std::int16_t>(70000));
    EXPECT_EQ(o.valueForKey("big").integerValue(), 9007199254740993LL);
    EXPECT_EQ(o.valueForKey("ratio").doubleValue(), 0.1);
    EXPECT_EQ(o.valueForKey("weight").doubleValue(), static_cast<double>(0.1f));
    EXPECT_EQ(o.valueForKey("flag").kind(), AttributeValue::Kind::Bool);
    EXPECT_TRUE(o.valueForKey("flag").boolValue());
    EXPECT_EQ(o.valueForKey("when").dateValue()->timeIntervalSinceReferenceDate(), -12345.678);
    EXPECT_EQ(*o.valueForKey("blob").dataValue(), blob);
    EXPECT_EQ(*o.valueForKey("token").uuidValue(), token);
    EXPECT_TRUE(o.valueForKey("note").isNull());
    EXPECT_EQ(dynamic_cast<Item&>(o).awakeCalls, 0);  // fetched, not inserted
    EXPECT_THROW(o.setValue("text", "count"), std::logic_error);
    EXPECT_THROW(o.valueForKey("nope"), std::logic_error);
}

TEST(StoreContext, RollbackReturnsToTheSavedState) {
    auto s = openStack(freshDir() + "/t.sqlite");
    auto a = insertItem(*s.context, "a");
    auto b = insertItem(*s.context, "b");
    ASSERT_TRUE(s.context->save());
    a->setValue("changed", "title");
    s.context->deleteObject(b);
    auto c = insertItem(*s.context, "c");
    EXPECT_EQ(titles(fetchAll(*s.context, "Item", nullptr, {{"title"}})), (std::vector<std::string>{"c", "changed"}));
    s.context->rollback();
    EXPECT_FALSE(s.context->hasChanges());
    EXPECT_EQ(a->valueForKey("title"), AttributeValue("a"));
    EXPECT_FALSE(b->isDeleted());
    EXPECT_EQ(c->managedObjectContext(), nullptr);
    EXPECT_EQ(titles(fetchAll(*s.context, "Item", nullptr, {{"title"}})), (std::vector<std::string>{"a", "b"}));
}

TEST(StoreContext, RequiredValuesAreCheckedOnSave) {
    auto s = openStack(freshDir() + "/t.sqlite");
    auto folder = s.context->insertNewObject("Folder");
    Error error;
    EXPECT_FALSE(s.context->save(&error));
    EXPECT_EQ(error.code, kStoreErrorMissingMandatoryValue);
    EXPECT_NE(error.localizedDescription.find("Folder.name"), std::string::npos);
    folder->setValue("named", "name");
    EXPECT_TRUE(s.context->save(&error));
}

TEST(StoreContext, ChildSavesIntoItsParentOnly) {
    const std::string path = freshDir() + "/t.sqlite";
    auto s = openStack(path);
    auto saved = insertItem(*s.context, "saved", 1);
    ASSERT_TRUE(s.context->save());

    auto child = childOf(s.context);
    auto fresh = insertItem(*child, "fresh");
    auto mine = child->existingObjectWithID(saved->objectID());
    ASSERT_TRUE(mine);
    mine->setValue(2, "count");
    EXPECT_EQ(saved->valueForKey("count").integerValue(), 1);
    EXPECT_TRUE(fresh->objectID().isTemporaryID());

    ASSERT_TRUE(child->save());
    EXPECT_FALSE(child->hasChanges());
    EXPECT_TRUE(s.context->hasChanges());
    EXPECT_EQ(saved->valueForKey("count").integerValue(), 2);
    EXPECT_EQ(titles(fetchAll(*s.context, "Item", nullptr, {{"title"}})), (std::vector<std::string>{"fresh", "saved"}));
    EXPECT_EQ(storedCount(path, "Item"), 1u);

    ASSERT_TRUE(s.context->save());
    EXPECT_EQ(storedCount(path, "Item"), 2u);
    // The identifier became permanent for the child's object too.
    EXPECT_FALSE(fresh->objectID().isTemporaryID());
    EXPECT_EQ(s.context->existingObjectWithID(fresh->objectID())->valueForKey("title"), AttributeValue("fresh"));

    // A child's rollback leaves the parent alone; unsaved children vanish with their context.
    auto scratch = childOf(s.context);
    insertItem(*scratch, "scratch");
    scratch->existingObjectWithID(saved->objectID())->setValue(99, "count");
    scratch->rollback();
    scratch.reset();
    EXPECT_FALSE(s.context->hasChanges());
    EXPECT_EQ(saved->valueForKey("count").integerValue(), 2);
    EXPECT_EQ(fetchAll(*s.context, "Item").size(), 2u);
}

TEST(StoreContext, RelationsStayConsistentBothWays) {
    const std::string path = freshDir() + "/t.sqlite";
    auto s = openStack(path);
    auto& ctx = *s.context;
    auto home = ctx.insertNewObject("Folder");
    home->setValue("home", "name");
    auto work = ctx.insertNewObject("Folder");
    work->setValue("work", "name");
    auto x = insertItem(ctx, "x"), y = insertItem(ctx, "y");
    home->addRelatedObject(x, "items");
    y->setRelatedObject(home, "folder");
    EXPECT_EQ(home->relatedObjectCount("items"), 2u);
    y->setRelatedObject(work, "folder");
    EXPECT_EQ(titles(home->relatedObjects("items")), (std::vector<std::string>{"x"}));
    EXPECT_EQ(titles(work->relatedObjects("items")), (std::vector<std::string>{"y"}));
    for (int i = 0; i < 2; ++i) {
        auto photo = ctx.insertNewObject("Photo");
        photo->setRelatedObject(x, "item");
    }
    auto clip = ctx.insertNewObject("Clip");
    clip->setValue(3.5, "length");
    // One-to-one: giving a badge to an item takes it from its previous badge.
    auto b1 = ctx.insertNewObject("Badge"), b2 = ctx.insertNewObject("Badge");
    b1->setRelatedObject(x, "item");
    b2->setRelatedObject(x, "item");
    EXPECT_EQ(b1->relatedObject("item"), nullptr);
    EXPECT_EQ(x->relatedObject("badge"), b2);
    ASSERT_TRUE(ctx.save());

    // Seen from another coordinator, after the file round trip.
    {
        auto other = openStack(path);
        auto folders = fetchAll(*other.context, "Folder", nullptr, {{"name"}});
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_EQ(titles(folders[0]->relatedObjects("items")), (std::vector<std::string>{"x"}));
        auto xs = fetchAll(*other.context, "Item", Predicate::predicateWithFormat("title = 'x'"));
        ASSERT_EQ(xs.size(), 1u);
        EXPECT_EQ(xs[0]->relatedObjectCount("photos"), 2u);
        EXPECT_EQ(xs[0]->relatedObject("badge")->objectID(), b2->objectID());
        EXPECT_EQ(fetchAll(*other.context, "Media").size(), 3u);  // sub-entities included
        EXPECT_EQ(fetchAll(*other.context, "Photo").size(), 2u);
        FetchRequest exact("Media");
        exact.setIncludesSubentities(false);
        EXPECT_EQ(other.context->executeFetchRequest(exact).size(), 0u);
    }

    // Deleting a folder nullifies its items; deleting an item cascades to its photos.
    ctx.deleteObject(home);
    ctx.deleteObject(x);
    EXPECT_EQ(fetchAll(ctx, "Photo").size(), 0u);
    EXPECT_EQ(b2->relatedObject("item"), nullptr);
    ASSERT_TRUE(ctx.save());
    EXPECT_EQ(storedCount(path, "Photo"), 0u);
    EXPECT_EQ(storedCount(path, "Clip"), 1u);
    EXPECT_EQ(storedCount(path, "Folder"), 1u);
    auto other = openStack(path);
    EXPECT_TRUE(fetchAll(*other.context, "Badge", Predicate::predicateWithFormat("item != nil")).empty());
}

TEST(StoreContext, FetchSeesUnsavedChangesWithSortAndLimit) {
    auto s = openStack(freshDir() + "/t.sqlite");
    auto& ctx = *s.context;
    auto one = insertItem(ctx, "one", 1);
    insertItem(ctx, "three", 3);
    auto five = insertItem(ctx, "five", 5);
    ASSERT_TRUE(ctx.save());
    insertItem(ctx, "two", 2);
    five->setValue(0, "count");
    ctx.deleteObject(one);
    FetchRequest r("Item");
    r.setSortDescriptors({{"count"}});
    r.setFetchLimit(2);
    EXPECT_EQ(titles(ctx.executeFetchRequest(r)), (std::vector<std::string>{"five", "two"}));
    r.setFetchOffset(1);
    EXPECT_EQ(titles(ctx.executeFetchRequest(r)), (std::vector<std::string>{"two", "three"}));
    r.setPredicate(Predicate::predicateWithFormat("count < 3"));
    EXPECT_EQ(ctx.countForFetchRequest(r), 1u);
}

TEST(StoreContext, MergePoliciesDecideConflicts) {
    struct Case {
        MergePolicy policy;
        bool saves;
        const char* storedTitle;
    };
    for (Case c : {Case{MergePolicy::Error, false, "one"}, Case{MergePolicy::MergeByPropertyObjectTrump, true, "two"},
                   Case{MergePolicy::MergeByPropertyStoreTrump, true, "one"}}) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        const std::string path = freshDir() + "/t" + std::to_string(static_cast<int>(c.policy)) + ".sqlite";
        auto s = openStack(path);
        auto item = insertItem(*s.context, "zero", 0);
        ASSERT_TRUE(s.context->save());
        // A sibling context reads the item before the first one changes it.
        auto sibling = ManagedObjectContext::create();
        sibling->setPersistentStoreCoordinator(s.coordinator);
        sibling->setMergePolicy(c.policy);
        auto theirs = sibling->existingObjectWithID(item->objectID());
        ASSERT_TRUE(theirs);
        item->setValue("one", "title");
        item->setValue(1, "count");
        ASSERT_TRUE(s.context->save());

        theirs->setValue("two", "title");
        Error error;
        EXPECT_EQ(sibling->save(&error), c.saves);
        if (!c.saves) {
            EXPECT_EQ(error.code, kStoreErrorMergeConflict);
        }
        auto check = openStack(path);
        auto stored = fetchAll(*check.context, "Item");
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->valueForKey("title"), AttributeValue(c.storedTitle));
        EXPECT_EQ(stored[0]->valueForKey("count").integerValue(), 1);  // the other change is kept
        if (c.saves) {
            EXPECT_EQ(theirs->valueForKey("title"), AttributeValue(c.storedTitle));
        }
    }
}

TEST(StoreContext, ChildOverParentConflictFollowsTheChildsPolicy) {
    auto s = openStack(freshDir() + "/t.sqlite");
    auto item = insertItem(*s.context, "a", 0);
    ASSERT_TRUE(s.context->save());
    auto strict = childOf(s.context), trumping = childOf(s.context, MergePolicy::MergeByPropertyObjectTrump);
    auto inStrict = strict->existingObjectWithID(item->objectID());
    auto inTrumping = trumping->existingObjectWithID(item->objectID());
    item->setValue(5, "count");  // the parent changes after both children read it
    inStrict->setValue("strict", "title");
    inTrumping->setValue("trump", "title");
    EXPECT_FALSE(strict->save());
    EXPECT_TRUE(trumping->save());
    EXPECT_EQ(item->valueForKey("title"), AttributeValue("trump"));
    EXPECT_EQ(item->valueForKey("count").integerValue(), 5);
}

TEST(StoreContext, ScratchContextSavesAgainAfterItsParentSaved) {
    const std::string path = freshDir() + "/t.sqlite";
    auto s = openStack(path);
    auto stored = insertItem(*s.context, "stored");
    ASSERT_TRUE(s.context->save());
    const ManagedObjectID storedID = stored->objectID();
    stored.reset();  // the parent no longer holds it

    auto child = childOf(s.context);  // conflicts are errors
    auto draft = insertItem(*child, "draft");
    auto other = child->existingObjectWithID(storedID);
    ASSERT_TRUE(child->save());
    ASSERT_TRUE(s.context->save());
    draft->setValue("final", "title");
    other->setValue(3, "count");
    Error error;
    EXPECT_TRUE(child->save(&error)) << error.localizedDescription;
    ASSERT_TRUE(s.context->save());
    auto check = openStack(path);
    EXPECT_EQ(titles(fetchAll(*check.context, "Item", Predicate::predicateWithFormat("count = 3 OR title = 'final'"),
                              {{"title"}})),
              (std::vector<std::string>{"final", "stored"}));
}

TEST(StoreContext, NotificationsListChangesByEntity) {
    auto s = openStack(freshDir() + "/t.sqlite");
    auto& ctx = *s.context;
    auto keep = insertItem(ctx, "keep");
    auto drop = insertItem(ctx, "drop");
    ASSERT_TRUE(ctx.save());
    RunLoop::main().runUntilIdle();

    Recorder parent(ctx);
    keep->setValue("kept", "title");
    ctx.deleteObject(drop);
    auto photo = ctx.insertNewObject("Photo");
    photo->setRelatedObject(keep, "item");
    EXPECT_TRUE(parent.seen.empty());
    RunLoop::main().runUntilIdle();  // the main loop announces the changes once
    ASSERT_EQ(parent.seen.size(), 1u);
    EXPECT_EQ(parent.seen[0].first, ManagedObjectContext::kObjectsDidChangeNotification);
    EXPECT_EQ(parent.seen[0].second.inserted.size(), 1u);
    EXPECT_EQ(parent.seen[0].second.updated.size(), 1u);
    EXPECT_EQ(parent.seen[0].second.deleted.size(), 1u);

    ASSERT_TRUE(ctx.save());
    ASSERT_EQ(parent.seen.size(), 2u);
    const ObjectsChange& saved = parent.seen[1].second;
    EXPECT_EQ(parent.seen[1].first, ManagedObjectContext::kDidSaveNotification);
    EXPECT_EQ(saved.entityNames(), (std::vector<std::string>{"Photo", "Item"}));
    EXPECT_TRUE(saved.containsEntity("Photo"));
    EXPECT_FALSE(saved.containsEntity("Media"));  // exact entities only
    EXPECT_EQ(saved.deleted.at(0), drop);

    // A child's save changes the parent, which says so at once.
    auto child = childOf(s.context);
    Recorder childRecorder(*child);
    insertItem(*child, "from child");
    ASSERT_TRUE(child->save());
    ASSERT_EQ(childRecorder.seen.size(), 2u);  // its own did-change and did-save
    ASSERT_EQ(parent.seen.size(), 3u);
    EXPECT_EQ(parent.seen[2].first, ManagedObjectContext::kObjectsDidChangeNotification);
    EXPECT_EQ(parent.seen[2].second.inserted.size(), 1u);
    RunLoop::main().runUntilIdle();
}

TEST(StoreContext, ChangesSavedElsewhereMergeIn) {
    const std::string path = freshDir() + "/t.sqlite";
    auto here = openStack(path);
    auto a = insertItem(*here.context, "a", 1);
    auto b = insertItem(*here.context, "b", 2);
    ASSERT_TRUE(here.context->save());
    a->setValue(10, "count");  // an unsaved change of our own survives the merge

    auto there = openStack(path);  // another coordinator, as another process would have
    ObjectsChange savedThere;
    NotificationCenter::defaultCenter().addObserver(
        this, ManagedObjectContext::kDidSaveNotification,
        [&](const Notification& n) { savedThere = *ManagedObjectContext::objectsChange(n); }, there.context.get());
    auto theirA = fetchAll(*there.context, "Item", Predicate::predicateWithFormat("title = 'a'")).at(0);
    theirA->setValue("A", "title");
    there.context->deleteObject(fetchAll(*there.context, "Item", Predicate::predicateWithFormat("title = 'b'")).at(0));
    insertItem(*there.context, "c", 3);
    ASSERT_TRUE(there.context->save());
    NotificationCenter::defaultCenter().removeObserver(this);

    here.context->mergeChangesFromContextDidSave(savedThere);
    EXPECT_EQ(a->valueForKey("title"), AttributeValue("A"));
    EXPECT_EQ(a->valueForKey("count").integerValue(), 10);
    EXPECT_EQ(b->managedObjectContext(), nullptr);
    EXPECT_EQ(titles(fetchAll(*here.context, "Item", nullptr, {{"title"}})), (std::vector<std::string>{"A", "c"}));
    RunLoop::main().runUntilIdle();
}

TEST(StoreContext, BytesAreSharedThroughTheSavesAndKeptWhole) {
    // Copies of a bytes value share one buffer; equality is by content.
    auto buffer = std::make_shared<const Data>(Data(3u << 20, 0x5A));
    const AttributeValue value(buffer);
    const AttributeValue copy = value;
    EXPECT_EQ(copy.dataValue(), buffer.get());
    EXPECT_EQ(value, AttributeValue(Data(3u << 20, 0x5A)));
    EXPECT_FALSE(value == AttributeValue(Data(3u << 20, 0x5B)));
    EXPECT_FALSE(value == AttributeValue("text"));
    EXPECT_TRUE(AttributeValue(std::shared_ptr<const Data>()).isNull());

    // Child -> parent -> file: the parent holds the child's very buffer; the file the same bytes.
    const std::string path = freshDir() + "/t.sqlite";
    Data kept;
    {
        auto s = openStack(path);
        auto child = childOf(s.context);
        auto item = insertItem(*child, "photo");
        item->setValue(AttributeValue(buffer), "blob");
        ASSERT_TRUE(child->save());
        auto inParent = s.context->existingObjectWithID(item->objectID());
        ASSERT_TRUE(inParent);
        EXPECT_EQ(inParent->valueForKey("blob").dataValue(), buffer.get());
        ASSERT_TRUE(s.context->save());
        // An update binds its bytes the same way; the value given stays as it was.
        Data second(1u << 20, 0x11);
        second.back() = 0x22;
        inParent->setValue(second, "blob");
        ASSERT_TRUE(s.context->save());
        kept = second;
    }
    auto s = openStack(path);
    auto items = fetchAll(*s.context, "Item");
    ASSERT_EQ(items.size(), 1u);
    const Data* stored = items[0]->valueForKey("blob").dataValue();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(*stored == kept);
    EXPECT_EQ(buffer->size(), 3u << 20);
    EXPECT_EQ((*buffer)[0], 0x5A);
}
