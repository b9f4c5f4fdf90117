/*
 * Turns a free text into a web request and the JSON answer into map items. search() cancels what
 * is pending, takes a new generation number and starts a task whose handler carries that number;
 * an answer with an outdated number is dropped without calling the completion. Transport errors,
 * statuses other than 200 and unusable bodies each reach the completion as an error with no items.
 * The generation and the task have no lock, so calls belong on the thread where answers arrive.
 */
#include "platform/sensors/PlaceSearch.h"

#include <cmath>
#include <cctype>
#include <cstdio>

#include "platform/foundation/HTTPURLResponse.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionDataTask.h"

namespace platform {

namespace {
std::string percentEncoded(const std::string& text) {
    std::string out;
    // The byte must be unsigned: isalnum() is undefined for negative values, and %02X would print
    // more than two digits. A space becomes %20, and a two-byte UTF-8 letter becomes two escapes.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}
}  // namespace

std::shared_ptr<HttpPlaceSearch> HttpPlaceSearch::create(std::string address, std::shared_ptr<URLSession> session) {
    // The constructor is private, which rules out make_shared; search() needs the shared ownership
    // for weak_from_this().
    return std::shared_ptr<HttpPlaceSearch>(new HttpPlaceSearch(std::move(address), std::move(session)));
}

HttpPlaceSearch::HttpPlaceSearch(std::string address, std::shared_ptr<URLSession> session)
    : address_(std::move(address)), session_(session ? std::move(session) : URLSession::sharedSession()) {}

HttpPlaceSearch::~HttpPlaceSearch() { cancel(); }

std::string HttpPlaceSearch::queryURL(const std::string& address, const std::string& query) {
    return address + (address.find('?') == std::string::npos ? "?q=" : "&q=") + percentEncoded(query);
}

std::optional<std::vector<MapItem>> HttpPlaceSearch::parseAnswer(const std::string& body, Error* error) {
    auto json = Json::parse(body, error);
    if (!json) return std::nullopt;
    Json list = *json;
    // A missing "places" member becomes a default Json, which the array check below turns into an
    // error. An empty array is a valid answer with no items.
    if (json->isObject()) list = json->get("places").value_or(Json());
    if (!list.isArray()) {
        if (error) *error = Error{kErrorDomain, 1, "The answer holds no list of places"};
        return std::nullopt;
    }
    std::vector<MapItem> items;
    for (const auto& place : list.elements()) {
        auto lat = place.numberForKey("latitude"), lng = place.numberForKey("longitude");
        if (!lat || !lng || !std::isfinite(*lat) || !std::isfinite(*lng) || std::abs(*lat) > 90 || std::abs(*lng) > 180) continue;
        MapItem item;
        item.name = place.stringForKey("name").value_or("");
        item.subtitle = place.stringForKey("subtitle").value_or("");
        item.coordinate = {*lat, *lng};
        // A missing, zero or negative radius costs the place its region, not its entry.
        if (auto r = place.numberForKey("radius"); r && std::isfinite(*r) && *r > 0) item.region = CircularRegion{item.coordinate, *r};
        items.push_back(std::move(item));
    }
    return items;
}

void HttpPlaceSearch::search(const std::string& query, Completion completion) {
    cancel();
    const std::uint64_t generation = ++generation_;
    std::weak_ptr<HttpPlaceSearch> weak = weak_from_this();
    task_ = session_->dataTask(queryURL(address_, query), [weak, generation, completion](const Data& body,
                                                                                         const std::optional<HTTPURLResponse>& response,
                                                                                         const std::optional<Error>& error) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;  // cancelled or replaced
        // Cleared before the completion runs, so a search started from inside it keeps its own
        // task.
        self->task_.reset();
        if (error) {
            completion({}, error);
            return;
        }
        if (response && response->statusCode != 200) {
            completion({}, Error{kErrorDomain, response->statusCode, "The place search answered " + std::to_string(response->statusCode)});
            return;
        }
        Error parseError;
        auto items = parseAnswer(std::string(body.begin(), body.end()), &parseError);
        if (!items) completion({}, parseError);
        else completion(*items, std::nullopt);
    });
    task_->resume();
}

void HttpPlaceSearch::cancel() {
    // Raised before the task is cancelled, so a handler run by the cancellation already finds its
    // number outdated.
    ++generation_;
    if (task_) task_->cancel();
    task_.reset();
}

}  // namespace platform
