#include "info/PlaceSearch.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace skyvela {
namespace {

std::mutex& factoryMutex() {
    static std::mutex m;
    return m;
}
PlaceSearch::Factory& storedFactory() {
    static PlaceSearch::Factory f;
    return f;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\n") - b + 1);
}

}  // namespace

void PlaceSearch::setFactory(Factory factory) {
    std::lock_guard<std::mutex> lock(factoryMutex());
    storedFactory() = std::move(factory);
}

std::shared_ptr<PlaceSearch> PlaceSearch::make() {
    std::lock_guard<std::mutex> lock(factoryMutex());
    return storedFactory() ? storedFactory()() : std::make_shared<PlaceSearch>();
}

PlaceSearch::PlaceSearch(std::shared_ptr<const std::vector<NearestPlaceGeocoder::Place>> places) : places_(std::move(places)) {}

std::vector<MapItem> PlaceSearch::matches(const std::vector<NearestPlaceGeocoder::Place>& places, const std::string& query) {
    const std::string q = lower(trimmed(query));
    std::vector<std::pair<int, const NearestPlaceGeocoder::Place*>> found;
    if (q.empty()) return {};
    for (const auto& p : places) {
        const std::string name = lower(p.name);
        const auto at = name.find(q);
        if (at == std::string::npos) continue;
        found.push_back({at == 0 ? 0 : 1, &p});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->name < b.second->name;
    });
    std::vector<MapItem> items;
    for (const auto& [rank, p] : found) {
        if (items.size() == kMaximumResults) break;
        items.push_back({p->name, p->country, p->coordinate});
    }
    return items;
}

void PlaceSearch::start(const std::string& query, Completion completion) {
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    auto cancelled = cancelled_;
    std::optional<std::vector<MapItem>> items;
    std::string error;
    if (!places_ || places_->empty()) {
        error = "no places to search";
    } else {
        items = matches(*places_, query);
    }
    platform::RunLoop::main().post([cancelled, completion = std::move(completion), items = std::move(items), error] {
        if (!*cancelled && completion) completion(items, error);
    });
}

void PlaceSearch::cancel() { *cancelled_ = true; }

}  // namespace skyvela
