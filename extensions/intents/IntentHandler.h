#pragma once
// The place options of a widget's location: first the device-location option alone, then, for a
// search term, "other_locations": the places the search finds (named by their locality or region
// and country, else country, else ocean; places without a name are left out), followed by the
// user's saved points and plans whose names hold the term (named as saved, a plan with its zone).
// A failing search, or none at all, leaves the first section alone. The completion runs once,
// always without an error, from within the search's answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "extensions/intents/WidgetIntents.h"
#include "platform/sensors/Geocoder.h"

namespace platform {
class PlaceSearch;
}

namespace skyvela {

class IntentHandler : public LocationSelectorIntentHandling, public std::enable_shared_from_this<IntentHandler> {
public:
    using Search = std::function<void(const std::string& term, platform::Geocoder::Completion completion)>;
    using SavedPlaces = std::function<std::vector<IntentPlacemark>(const std::string& term)>;
    static constexpr std::size_t kMaximumSavedPlaces = 5000;  // read from the store, each kind

    IntentHandler(Search search, SavedPlaces savedPlaces);

    // Every intent is answered by this handler.
    LocationSelectorIntentHandling& handlerForIntent(const INIntent&) { return *this; }

    static IntentPlacemark makeDeviceLocationPlacemark();
    std::optional<IntentPlacemark> defaultLocationForLocationSelector(const LocationSelectorIntent&) override {
        return makeDeviceLocationPlacemark();
    }
    void provideLocationOptionsCollectionForLocationSelector(const LocationSelectorIntent& intent,
                                                             const std::optional<std::string>& searchTerm,
                                                             OptionsCompletion completion) override;

    // The name of a search result; none when it has neither a country nor an ocean.
    static std::optional<std::string> optionName(const platform::Placemark& placemark);

    // A place search's answers as placemarks: the item's name as the locality, the last part of
    // its subtitle as the country.
    static Search searchWith(std::shared_ptr<platform::PlaceSearch> placeSearch);
    // The saved points and plans of the user's store at `storePath`, opened read-only (a missing
    // or damaged store has none); names compared without regard to case.
    static SavedPlaces savedPlacesIn(std::string storePath);

private:
    Search search_;
    SavedPlaces savedPlaces_;
};

}  // namespace skyvela
