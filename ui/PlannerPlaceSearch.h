#pragma once
// The application's place search (the planner's load menu, the information screens' address
// search). With a web service address under "planner_place_search_url" the
// web service answers (the shipped places when it fails, e.g. offline); without one (the
// default) the places shipped in the static store answer: peaks, parks and towns whose name
// starts with the text, ignoring case and accents.
#include <functional>
#include <memory>
#include <string>

#include "platform/sensors/PlaceSearch.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsPlaceSearchURL = "planner_place_search_url";

class StaticPlaceSearch : public platform::PlaceSearch, public std::enable_shared_from_this<StaticPlaceSearch> {
public:
    static constexpr std::size_t kMaximumResults = 25;
    static std::shared_ptr<StaticPlaceSearch> create(std::shared_ptr<platform::ManagedObjectContext> staticContext) {
        return std::shared_ptr<StaticPlaceSearch>(new StaticPlaceSearch(std::move(staticContext)));
    }
    void search(const std::string& query, Completion completion) override;
    void cancel() override { ++generation_; }

private:
    explicit StaticPlaceSearch(std::shared_ptr<platform::ManagedObjectContext> c) : context_(std::move(c)) {}
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::uint64_t generation_ = 0;
};

class PlannerPlaceSearch : public platform::PlaceSearch, public std::enable_shared_from_this<PlannerPlaceSearch> {
public:
    static std::shared_ptr<PlannerPlaceSearch> create(std::shared_ptr<platform::ManagedObjectContext> staticContext);
    void search(const std::string& query, Completion completion) override;
    void cancel() override;

private:
    std::shared_ptr<platform::HttpPlaceSearch> web_;
    std::shared_ptr<StaticPlaceSearch> shipped_;
    std::uint64_t generation_ = 0;
};

// The place search the information screens use: the application installs one over its static
// store at start (tests install theirs); without one, a search over no shipped places.
using PlaceSearchFactory = std::function<std::shared_ptr<platform::PlaceSearch>()>;
void setPlaceSearchFactory(PlaceSearchFactory factory);
std::shared_ptr<platform::PlaceSearch> makePlaceSearch();

}  // namespace skyvela
