// Predicates must select the same objects in the store (SQL with bound values) and in memory.
#include <algorithm>
#include <functional>

#include "StoreTestSupport.h"

using namespace platform;
using namespace storetest;

namespace {

struct PredicateFixture {
    Stack stack;
    std::shared_ptr<ManagedObject> alpha, beta, first;
    UUID token;
    Date d1{100}, d2{200}, d3{300};
};

void fill(PredicateFixture& f) {
    auto& ctx = *f.stack.context;
    f.alpha = ctx.insertNewObject("Folder");
    f.alpha->setValue("Alpha", "name");
    f.beta = ctx.insertNewObject("Folder");
    f.beta->setValue("Beta", "name");
    struct Row {
        AttributeValue title, count, ratio, flag, when;
        std::shared_ptr<ManagedObject> folder;
    };
    std::vector<Row> rows = {
        {"Café au lait", 3, 1.5, true, f.d1, f.alpha},
        {"cafe", 10, {}, false, f.d2, f.beta},
        {"Tea", {}, -2.0, {}, {}, nullptr},
        {{}, 0, 0.0, true, f.d3, f.alpha},
        {"CAFÉ", 7, 2.25, false, {}, f.beta},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto o = ctx.insertNewObject("Item");
        o->setValue(rows[i].title, "title");
        o->setValue(rows[i].count, "count");
        o->setValue(rows[i].ratio, "ratio");
        o->setValue(rows[i].flag, "flag");
        o->setValue(rows[i].when, "when");
        o->setRelatedObject(rows[i].folder, "folder");
        if (i == 0) {
            o->setValue(0.1, "weight");
            o->setValue(f.token, "token");
            f.first = o;
        }
    }
    Error error;
    ASSERT_TRUE(ctx.save(&error)) << error.localizedDescription;
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(StorePredicate, StoreAndMemoryAgree) {
    PredicateFixture f;
    f.stack = openStack(freshDir() + "/p.sqlite");
    fill(f);
    struct Case {
        std::string format;
        std::vector<PredicateOperand> args;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"count > 5", {}, {"CAFÉ", "cafe"}},
        {"count >= %d", {3}, {"CAFÉ", "Café au lait", "cafe"}},
        {"count = nil", {}, {"Tea"}},
        {"count != 3", {}, {"<nil>", "CAFÉ", "Tea", "cafe"}},
        {"NOT (count > 5)", {}, {"<nil>", "Café au lait", "Tea"}},
        {"title = 'cafe'", {}, {"cafe"}},
        {"title =[c] %@", {"CAFE"}, {"cafe"}},
        {"title ==[cd] 'cafe'", {}, {"CAFÉ", "cafe"}},
        {"title !=[cd] 'cafe'", {}, {"<nil>", "Café au lait", "Tea"}},
        {"title CONTAINS[cd] %@", {"CAFE"}, {"CAFÉ", "Café au lait", "cafe"}},
        {"title CONTAINS 'af'", {}, {"Café au lait", "cafe"}},
        // Spaces and hyphens left out of both texts.
        {"title CONTAINS[cdw] %@", {"FEAU"}, {"Café au lait"}},
        {"title CONTAINS[w] %@", {"é-a u"}, {"Café au lait"}},
        {"title CONTAINS[cd] %@", {"feau"}, {}},
        {"title BEGINSWITH[cw] 'c a-f'", {}, {"CAFÉ", "Café au lait", "cafe"}},
        {"title BEGINSWITH[c] 'ca'", {}, {"CAFÉ", "Café au lait", "cafe"}},
        {"title ENDSWITH[d] 'e'", {}, {"cafe"}},
        {"title CONTAINS ''", {}, {}},
        {"title != nil AND ratio < 0", {}, {"Tea"}},
        {"ratio <= 1.5 OR flag == YES", {}, {"<nil>", "Café au lait", "Tea"}},
        {"flag = NO", {}, {"CAFÉ", "cafe"}},
        {"when < %@", {Date(200)}, {"Café au lait"}},
        {"weight = %f", {0.1}, {"Café au lait"}},
        {"token = %@", {f.token}, {"Café au lait"}},
        {"folder.name = 'Alpha'", {}, {"<nil>", "Café au lait"}},
        {"folder = %@", {f.alpha}, {"<nil>", "Café au lait"}},
        {"folder = nil", {}, {"Tea"}},
        {"folder != %@ && (count > 0 || count = nil)", {f.alpha}, {"CAFÉ", "Tea", "cafe"}},
        {"%K BEGINSWITH 'T'", {"title"}, {"Tea"}},
        {"TRUEPREDICATE", {}, {"<nil>", "CAFÉ", "Café au lait", "Tea", "cafe"}},
        {"FALSEPREDICATE OR count = 0", {}, {"<nil>"}},
    };
    // A child context in which every item carries an unsaved change: its fetches test in memory.
    auto child = ManagedObjectContext::create();
    child->setParentContext(f.stack.context);
    for (auto& o : fetchAll(*child, "Item")) o->setValue("touched", "note");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        auto predicate = Predicate::predicateWithFormat(c.format, c.args);
        auto expected = sorted(c.expected);
        EXPECT_EQ(sorted(titles(fetchAll(*f.stack.context, "Item", predicate))), expected) << "store";
        std::vector<std::shared_ptr<ManagedObject>> inMemory;
        for (auto& o : fetchAll(*f.stack.context, "Item"))
            if (predicate->evaluateWithObject(*o)) inMemory.push_back(o);
        EXPECT_EQ(sorted(titles(inMemory)), expected) << "memory";
        EXPECT_EQ(sorted(titles(fetchAll(*child, "Item", predicate))), expected) << "child with changes";
        FetchRequest count("Item");
        count.setPredicate(predicate);
        EXPECT_EQ(f.stack.context->countForFetchRequest(count), expected.size());
    }
}

// [d] writes Latin letters as ICU's Latin-ASCII transliteration does, so a name is found as a
// keyboard without its letters types it; [c] alone keeps them apart.
TEST(StorePredicate, DiacriticInsensitiveFoldsLatinLetters) {
    using platform::ComparisonOperator;
    const unsigned cd = platform::CaseInsensitive | platform::DiacriticInsensitive;
    const struct {
        const char* text;
        const char* typed;
        unsigned options;
        bool found;
    } cases[] = {
        {"Tromsø", "Tromso", cd, true},        {"København", "Kobenhavn", cd, true},
        {"Gunnbjørn Fjeld", "gunnbjorn", cd, true}, {"Malmö", "malmo", cd, true},
        {"Straße", "strasse", cd, true},       {"Łódź", "lodz", cd, true},
        {"Ærøskøbing", "aeroskobing", cd, true}, {"Þingvellir", "thingvellir", cd, true},
        {"Đakovo", "dakovo", cd, true},        {"Tromsø", "Tromsø", cd, true},
        {"Tromsø", "tromso", platform::CaseInsensitive, false},
        {"Tromso", "Tromsø", cd, true},        {"Crêt de la Neige", "cret", cd, true},
        {"Москва", "москва", cd, true},        {"Tromsø", "Trondheim", cd, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.typed);
        EXPECT_EQ(platform::stringMatches(ComparisonOperator::BeginsWith, c.options, c.text, c.typed), c.found);
    }
}

TEST(StorePredicate, SortsAgreeWithAndWithoutPendingChanges) {
    PredicateFixture f;
    f.stack = openStack(freshDir() + "/p.sqlite");
    fill(f);
    const std::vector<SortDescriptor> sorts = {{"folder.name", false, false}, {"title", true, true}};
    auto stored = titles(fetchAll(*f.stack.context, "Item", nullptr, sorts));
    EXPECT_EQ(stored, (std::vector<std::string>{"cafe", "CAFÉ", "<nil>", "Café au lait", "Tea"}));
    auto child = ManagedObjectContext::create();
    child->setParentContext(f.stack.context);
    for (auto& o : fetchAll(*child, "Item")) o->setValue("touched", "note");
    EXPECT_EQ(titles(fetchAll(*child, "Item", nullptr, sorts)), stored);
}

TEST(StorePredicate, MalformedFormatsAndMisfitsThrow) {
    for (const char* bad : {"count >", "(count = 1", "count ~ 3", "title CONTAINS[x] 'a'", "count = %@", "= 3",
                            "count = 1 garbage", "title = 'open"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Predicate::predicateWithFormat(bad), std::logic_error);
    }
    EXPECT_THROW(Predicate::predicateWithFormat("count = 1", {2}), std::logic_error);  // unused argument
    EXPECT_THROW(Predicate::predicateWithFormat("count < %d", {"x"}), std::logic_error);

    PredicateFixture f;
    f.stack = openStack(freshDir() + "/p.sqlite");
    for (const char* misfit : {"count CONTAINS 'a'", "folder < nil", "nope = 1", "title = 3", "photos = nil",
                               "folder = 'Alpha'", "count =[c] 3"}) {
        SCOPED_TRACE(misfit);
        EXPECT_THROW(
            {
                FetchRequest r("Item");
                r.setPredicate(Predicate::predicateWithFormat(misfit));
                f.stack.context->executeFetchRequest(r);
            },
            std::logic_error);
    }
}

TEST(StorePredicate, NestingHasOneLimitInTheStoreAndInMemory) {
    PredicateFixture f;
    f.stack = openStack(freshDir() + "/p.sqlite");
    fill(f);
    auto& ctx = *f.stack.context;
    auto child = ManagedObjectContext::create();
    child->setParentContext(f.stack.context);
    for (auto& o : fetchAll(*child, "Item")) o->setValue("touched", "note");  // fetches go through memory

    auto leaf = [] { return Predicate::comparison("title", ComparisonOperator::NotEqual, "tea", CaseInsensitive); };
    auto siblings = [](std::size_t n) {
        std::vector<Predicate::Ptr> out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back(Predicate::comparison("count", ComparisonOperator::NotEqual, static_cast<int>(1000 + i)));
        return out;
    };
    // Shapes that nest the compiled SQL deepest, at any depth.
    struct Shape {
        const char* name;
        std::function<Predicate::Ptr(std::size_t depth)> make;
    };
    std::function<Predicate::Ptr(std::size_t)> notChain = [&](std::size_t d) {
        return d == 1 ? leaf() : Predicate::notPredicate(notChain(d - 1));
    };
    std::function<Predicate::Ptr(std::size_t)> wideAndLast = [&](std::size_t d) {
        if (d == 1) return leaf();
        auto subs = siblings(40);
        subs.push_back(wideAndLast(d - 1));
        return Predicate::andPredicate(std::move(subs));
    };
    std::function<Predicate::Ptr(std::size_t)> mixedFirst = [&](std::size_t d) -> Predicate::Ptr {
        if (d == 1) return leaf();
        std::vector<Predicate::Ptr> subs{mixedFirst(d - 1)};
        for (auto& s : siblings(20)) subs.push_back(d > 2 && d % 3 ? Predicate::notPredicate(s) : s);
        return d % 2 ? Predicate::orPredicate(std::move(subs)) : Predicate::andPredicate(std::move(subs));
    };
    const std::vector<Shape> shapes = {{"NOT chain", notChain}, {"wide AND, deep last", wideAndLast},
                                       {"AND/OR/NOT, deep first", mixedFirst}};
    const auto everything = fetchAll(ctx, "Item");
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        for (std::size_t depth : {Predicate::kMaxDepth - 1, Predicate::kMaxDepth}) {
            auto predicate = shape.make(depth);
            ASSERT_EQ(predicate->depth(), depth);
            std::vector<std::shared_ptr<ManagedObject>> inMemory;
            for (auto& o : everything)
                if (predicate->evaluateWithObject(*o)) inMemory.push_back(o);
            EXPECT_EQ(sorted(titles(fetchAll(ctx, "Item", predicate))), sorted(titles(inMemory))) << "store, depth " << depth;
            EXPECT_EQ(fetchAll(*child, "Item", predicate).size(), inMemory.size()) << "memory, depth " << depth;
        }
        FetchRequest tooDeep("Item");
        tooDeep.setPredicate(shape.make(Predicate::kMaxDepth + 1));
        for (auto& o : everything) EXPECT_FALSE(tooDeep.predicate()->evaluateWithObject(*o));
        for (ManagedObjectContext* context : {&ctx, child.get()}) {
            Error error;
            EXPECT_TRUE(context->executeFetchRequest(tooDeep, &error).empty());
            EXPECT_EQ(error.code, kStoreErrorPredicateTooDeep);
            error = {};
            EXPECT_EQ(context->countForFetchRequest(tooDeep, &error), 0u);
            EXPECT_EQ(error.code, kStoreErrorPredicateTooDeep);
        }
    }

    // Width is not depth: thousands of alternatives fetch as they evaluate.
    std::vector<Predicate::Ptr> alternatives;
    for (int i = 0; i <= 3000; ++i)
        alternatives.push_back(Predicate::notPredicate(Predicate::comparison("count", ComparisonOperator::Equal, i == 3000 ? 7 : 1000 + i)));
    auto wide = Predicate::notPredicate(Predicate::andPredicate(std::move(alternatives)));
    EXPECT_EQ(titles(fetchAll(ctx, "Item", wide)), std::vector<std::string>{"CAFÉ"});
    EXPECT_EQ(titles(fetchAll(*child, "Item", wide)), std::vector<std::string>{"CAFÉ"});

    // Formats: nesting within the limit parses; deeper (however deep) is malformed, not a crash.
    std::string nots;
    for (std::size_t i = 1; i < Predicate::kMaxDepth; ++i) nots += "NOT ";
    EXPECT_EQ(Predicate::predicateWithFormat(nots + "count = 1")->depth(), Predicate::kMaxDepth);
    for (const std::string& deep : {nots + "NOT count = 1", std::string(100000, '!') + "count = 1",
                                    std::string(100000, '(') + "count = 1" + std::string(100000, ')')}) {
        EXPECT_THROW(Predicate::predicateWithFormat(deep), std::logic_error);
    }
}
