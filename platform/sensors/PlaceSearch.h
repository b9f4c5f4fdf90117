#pragma once
// Finding places by a free text (an address, a town, a peak): the seam beside Geocoder. The
// application picks the service; HttpPlaceSearch asks a JSON web service at an address the
// application takes from its settings. Answers arrive on the main run loop, at most one per
// search; a new search or cancel() drops the answer of the one before.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/Geocoder.h"

namespace platform {

class URLSession;
class URLSessionDataTask;

struct MapItem {
    std::string name;
    std::string subtitle;
    LocationCoordinate2D coordinate;
    std::optional<CircularRegion> region;
};

class PlaceSearch {
public:
    using Completion = std::function<void(const std::vector<MapItem>& items, const std::optional<Error>& error)>;
    virtual ~PlaceSearch() = default;
    virtual void search(const std::string& query, Completion completion) = 0;
    virtual void cancel() = 0;
};

// GET <address>?q=<query, URL-encoded> (or &q= when the address has a query already), answered
// with a JSON array of places, or an object whose "places" member is one; a place is
// {"name", "subtitle", "latitude", "longitude", "radius" (metres, optional)}. Places without a
// valid position are skipped.
class HttpPlaceSearch : public PlaceSearch, public std::enable_shared_from_this<HttpPlaceSearch> {
public:
    static constexpr const char* kErrorDomain = "PlaceSearchErrorDomain";
    static std::shared_ptr<HttpPlaceSearch> create(std::string address, std::shared_ptr<URLSession> session = nullptr);
    ~HttpPlaceSearch() override;

    static std::string queryURL(const std::string& address, const std::string& query);
    static std::optional<std::vector<MapItem>> parseAnswer(const std::string& body, Error* error = nullptr);

    void search(const std::string& query, Completion completion) override;
    void cancel() override;

private:
    HttpPlaceSearch(std::string address, std::shared_ptr<URLSession> session);
    std::string address_;
    std::shared_ptr<URLSession> session_;
    std::shared_ptr<URLSessionDataTask> task_;
    std::uint64_t generation_ = 0;
};

}  // namespace platform
