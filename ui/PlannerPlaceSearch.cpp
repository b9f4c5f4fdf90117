#include "ui/PlannerPlaceSearch.h"

#include <mutex>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/Predicate.h"

namespace skyvela {

namespace {
std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}
PlaceSearchFactory& storedFactory() {
    static PlaceSearchFactory f;
    return f;
}
}  // namespace

void setPlaceSearchFactory(PlaceSearchFactory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    storedFactory() = std::move(factory);
}

std::shared_ptr<platform::PlaceSearch> makePlaceSearch() {
    PlaceSearchFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryMutex());
        factory = storedFactory();
    }
    return factory ? factory() : PlannerPlaceSearch::create(nullptr);
}

void StaticPlaceSearch::search(const std::string& query, Completion completion) {
    const std::uint64_t generation = ++generation_;
    std::vector<platform::MapItem> items;
    std::optional<platform::Error> error;
    if (!context_) {
        error = platform::Error{platform::HttpPlaceSearch::kErrorDomain, 2, "No places are shipped"};
    } else if (!query.empty()) {
        platform::FetchRequest request("Poi");
        // The text is an argument, never part of the predicate's own text.
        request.setPredicate(platform::Predicate::predicateWithFormat("name BEGINSWITH[cd] %@", {query}));
        request.setSortDescriptors({{"name", true, true}});
        request.setFetchLimit(kMaximumResults);
        platform::Error e;
        for (auto& o : context_->executeFetchRequest(request, &e)) {
            platform::MapItem item;
            item.name = o->valueForKey("name").optionalString().value_or("");
            const std::string country = o->valueForKey("country").optionalString().value_or("");
            const std::string notes = o->valueForKey("notes").optionalString().value_or("");
            item.subtitle = notes.empty() ? country : (country.empty() ? notes : notes + ", " + country);
            item.coordinate = {o->valueForKey("latitude").doubleValue(), o->valueForKey("longitude").doubleValue()};
            items.push_back(std::move(item));
        }
        if (!e.domain.empty()) error = e;
    }
    std::weak_ptr<StaticPlaceSearch> weak = weak_from_this();
    platform::RunLoop::main().post([weak, generation, items, error, completion] {
        auto self = weak.lock();
        if (self && self->generation_ == generation) completion(items, error);
    });
}

std::shared_ptr<PlannerPlaceSearch> PlannerPlaceSearch::create(std::shared_ptr<platform::ManagedObjectContext> staticContext) {
    auto s = std::shared_ptr<PlannerPlaceSearch>(new PlannerPlaceSearch());
    s->shipped_ = StaticPlaceSearch::create(std::move(staticContext));
    const auto address = skyvelaUserDefaults().stringForKey(kUserDefaultsPlaceSearchURL);
    if (address && !address->empty()) s->web_ = platform::HttpPlaceSearch::create(*address);
    return s;
}

void PlannerPlaceSearch::search(const std::string& query, Completion completion) {
    const std::uint64_t generation = ++generation_;
    if (!web_) {
        shipped_->search(query, std::move(completion));
        return;
    }
    std::weak_ptr<PlannerPlaceSearch> weak = weak_from_this();
    web_->search(query, [weak, generation, query, completion](const std::vector<platform::MapItem>& items,
                                                              const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        if (!error) completion(items, std::nullopt);
        else self->shipped_->search(query, completion);  // offline or failing: the shipped places
    });
}

void PlannerPlaceSearch::cancel() {
    ++generation_;
    if (web_) web_->cancel();
    shipped_->cancel();
}

}  // namespace skyvela
