#pragma once
// The address search of the information screens' position picker: names of the places that ship
// with the application (the list the reverse geocoder uses), matched without regard to case,
// names that begin with the text first. The search itself runs on the caller's thread (the
// picker's search queue); the completion is posted to the main loop unless cancelled first.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/NearestPlaceGeocoder.h"

namespace skyvela {

struct MapItem {
    std::string name;
    std::string subtitle;  // the country
    platform::LocationCoordinate2D coordinate;
};

class PlaceSearch {
public:
    static constexpr std::size_t kMaximumResults = 25;
    // Items, or none with an error text.
    using Completion = std::function<void(std::optional<std::vector<MapItem>> items, const std::string& error)>;
    // Makes the searches (tests install theirs).
    using Factory = std::function<std::shared_ptr<PlaceSearch>()>;
    static void setFactory(Factory factory);
    static std::shared_ptr<PlaceSearch> make();

    explicit PlaceSearch(std::shared_ptr<const std::vector<NearestPlaceGeocoder::Place>> places = NearestPlaceGeocoder::shippedPlaces());
    virtual ~PlaceSearch() = default;
    virtual void start(const std::string& query, Completion completion);
    virtual void cancel();

    // The matches of a query in a list of places.
    static std::vector<MapItem> matches(const std::vector<NearestPlaceGeocoder::Place>& places, const std::string& query);

private:
    std::shared_ptr<const std::vector<NearestPlaceGeocoder::Place>> places_;
    std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace skyvela
