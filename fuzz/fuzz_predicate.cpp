// Fetch predicates are trees of comparisons that the store compiles to SQL with bound values and
// that memory evaluates with the same rules: for any tree both must select the same objects, or
// both refuse it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

using namespace platform;
using skyvela::fuzz::FuzzInput;

namespace {

struct Store {
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::vector<std::shared_ptr<ManagedObject>> all;  // every saved item, read back once
};

const char* const kTexts[] = {"", "a", "A", "Café au lait", "cafe", "CAFÉ", "Tea", "%", "_", "x'y", "ﬀ", "İ"};

Store& store() {
    static Store s = [] {
        Store st;
        auto model = std::make_shared<ManagedObjectModel>("Fuzz");
        model->addEntity("Item")
            .addAttribute("title", AttributeType::String)
            .addAttribute("count", AttributeType::Integer32)
            .addAttribute("big", AttributeType::Integer64)
            .addAttribute("ratio", AttributeType::Double)
            .addAttribute("flag", AttributeType::Boolean)
            .addAttribute("when", AttributeType::Date);
        model->finalize();
        const std::string dir = skyvela::fuzz::scratchFolder("predicate");
        st.coordinator = PersistentStoreCoordinator::create(model);
        Error error;
        if (!st.coordinator->addSQLiteStore(dir + "/fuzz.sqlite", {}, &error))
            skyvela::fuzz::fail("cannot open the scratch store");
        auto ctx = ManagedObjectContext::create();
        ctx->setPersistentStoreCoordinator(st.coordinator);
        int i = 0;
        for (const char* t : kTexts) {
            auto o = ctx->insertNewObject("Item");
            if (i % 5 != 4) o->setValue(std::string(t), "title");
            if (i % 4 != 3) o->setValue(i * 7 - 20, "count");
            if (i % 3 != 2) o->setValue(static_cast<long long>(i) * 1000000007LL - 3, "big");
            if (i % 6 != 5) o->setValue(i * 0.75 - 2.5, "ratio");
            if (i % 2 == 0) o->setValue(i % 4 == 0, "flag");
            if (i % 3 != 1) o->setValue(Date(i * 86400.0 - 1e5), "when");
            ++i;
        }
        if (!ctx->save(&error)) skyvela::fuzz::fail("cannot fill the scratch store");
        auto reader = ManagedObjectContext::create();
        reader->setPersistentStoreCoordinator(st.coordinator);
        st.all = reader->executeFetchRequest(FetchRequest("Item"), &error);
        return st;
    }();
    return s;
}

PredicateOperand operandFor(FuzzInput& in, int attribute) {
    if (in.byte() % 8 == 0) return PredicateOperand(AttributeValue());
    switch (attribute) {
        case 0: return in.boolean() ? PredicateOperand(std::string(kTexts[in.byte() % 12])) : PredicateOperand(in.text(8));
        case 1: return PredicateOperand(static_cast<int>(static_cast<std::int32_t>(in.u32()) % 200));
        case 2: return PredicateOperand(static_cast<long long>(in.i64()));
        case 3: {
            double d = in.anyDouble();
            if (!std::isfinite(d)) d = static_cast<double>(static_cast<std::int32_t>(in.u32())) / 64.0;
            return PredicateOperand(d);
        }
        case 4: return PredicateOperand(in.boolean());
        default: return PredicateOperand(Date(static_cast<double>(static_cast<std::int32_t>(in.u32()))));
    }
}

Predicate::Ptr build(FuzzInput& in, int depth) {
    static const char* const keys[] = {"title", "count", "big", "ratio", "flag", "when"};
    const unsigned kind = depth > 200 ? 0 : in.byte() % 8;
    switch (kind) {
        case 0: case 1: case 2: {
            const int attribute = static_cast<int>(in.byte() % 6);
            const bool text = attribute == 0;
            const bool flag = attribute == 4;
            auto op = static_cast<ComparisonOperator>(in.byte() % (text ? 9 : (flag ? 2 : 6)));
            const bool ordering = op == ComparisonOperator::Less || op == ComparisonOperator::LessOrEqual ||
                                  op == ComparisonOperator::Greater || op == ComparisonOperator::GreaterOrEqual;
            // [c]/[d] on an ordering is a programming error the predicate refuses by throwing.
            const unsigned options = text && !ordering ? (in.byte() & 3u) : 0u;
            PredicateOperand operand = operandFor(in, attribute);
            return Predicate::comparison(keys[attribute], op, std::move(operand), options);
        }
        case 3: return Predicate::notPredicate(build(in, depth + 1));
        case 4: case 5: {
            std::vector<Predicate::Ptr> subs;
            const unsigned n = in.byte() % 4;
            for (unsigned i = 0; i < n; ++i) subs.push_back(build(in, depth + 1));
            return kind == 4 ? Predicate::andPredicate(std::move(subs)) : Predicate::orPredicate(std::move(subs));
        }
        case 6: return Predicate::truePredicate();
        default: return Predicate::falsePredicate();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Store& st = store();
    FuzzInput in(data, size);
    const Predicate::Ptr predicate = build(in, 0);

    // In memory.
    std::set<std::string> inMemory;
    bool memoryRefused = false;
    try {
        for (const auto& o : st.all)
            if (predicate->evaluateWithObject(*o)) inMemory.insert(o->objectID().URIRepresentation());
    } catch (const std::logic_error&) {
        memoryRefused = true;
    }

    // In the store, from a context with nothing pending, so the SQL decides.
    auto ctx = ManagedObjectContext::create();
    ctx->setPersistentStoreCoordinator(st.coordinator);
    FetchRequest request("Item");
    request.setPredicate(predicate);
    Error error;
    std::set<std::string> inStore;
    bool storeRefused = false;
    try {
        for (const auto& o : ctx->executeFetchRequest(request, &error)) inStore.insert(o->objectID().URIRepresentation());
        storeRefused = !error.domain.empty();
    } catch (const std::logic_error&) {
        storeRefused = true;
    }

    // Past the nesting limit the store refuses the fetch and memory matches nothing; below it
    // neither may refuse.
    const bool tooDeep = predicate->depth() > Predicate::kMaxDepth;
    if (memoryRefused) skyvela::fuzz::fail("memory evaluation threw for " + predicate->predicateFormat());
    if (storeRefused != tooDeep)
        skyvela::fuzz::fail("the store's refusal does not follow the nesting limit for " + predicate->predicateFormat() +
                            ": " + error.localizedDescription);
    if (tooDeep && !inMemory.empty()) skyvela::fuzz::fail("memory matched a predicate past the nesting limit");
    if (!storeRefused && inMemory != inStore)
        skyvela::fuzz::fail("store and memory select different objects for " + predicate->predicateFormat());
    return 0;
}
