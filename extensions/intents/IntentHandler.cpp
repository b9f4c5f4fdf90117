#include "extensions/intents/IntentHandler.h"

#include <filesystem>

#include "core/astro/EphemerisTexts.h"
#include "core/geo/PlacemarkSkyvela.h"
#include "core/geo/TimeZoneEstimator.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/Predicate.h"
#include "platform/sensors/PlaceSearch.h"
#include "shell/CustomPoi.h"
#include "shell/Planning.h"
#include "shell/SkyvelaModel.h"

namespace skyvela {
IntentHandler::IntentHandler(Search search, SavedPlaces savedPlaces)
    : search_(std::move(search)), savedPlaces_(std::move(savedPlaces)) {}

IntentPlacemark IntentHandler::makeDeviceLocationPlacemark() {
    return IntentPlacemark::placemarkWithLocation({kDeviceLocationOptionLatitude, kDeviceLocationOptionLongitude},
                                                  texts::localized(texts::kCommonTable, "my_location"), std::nullopt);
}

std::optional<std::string> IntentHandler::optionName(const platform::Placemark& placemark) {
    return PlacemarkSkyvela::shortTitle(placemark);
}

void IntentHandler::provideLocationOptionsCollectionForLocationSelector(const LocationSelectorIntent&,
                                                                        const std::optional<std::string>& searchTerm,
                                                                        OptionsCompletion completion) {
    INObjectSection first{"", {makeDeviceLocationPlacemark()}};
    if (!searchTerm || !search_) {
        completion(INObjectCollection{{first}}, std::nullopt);
        return;
    }
    const std::string term = *searchTerm;
    SavedPlaces saved = savedPlaces_;
    search_(term, [first, term, saved, completion](const std::vector<platform::Placemark>& placemarks,
                                                   const std::optional<platform::Error>& error) {
        if (error) {
            completion(INObjectCollection{{first}}, std::nullopt);
            return;
        }
        INObjectSection other{texts::localized(texts::kCommonTable, "other_locations"), {}};
        for (const auto& p : placemarks) {
            if (!p.location) continue;
            auto name = optionName(p);
            if (!name) continue;
            other.items.push_back(IntentPlacemark::placemarkWithLocation(p.location->coordinate, name, p));
        }
        if (saved)
            for (auto& place : saved(term)) other.items.push_back(std::move(place));
        // A place without a zone of its own (a plan keeps its zone) gets the one the application
        // estimates for it, as a widget showing it would.
        for (auto& item : other.items)
            if (!item.zone)
                if (const auto zone = TimeZoneEstimator::estimatedTimeZone(item.coordinate)) item.zone = zone->name();
        completion(INObjectCollection{{first, other}}, std::nullopt);
    });
}

IntentHandler::Search IntentHandler::searchWith(std::shared_ptr<platform::PlaceSearch> placeSearch) {
    return [placeSearch](const std::string& term, platform::Geocoder::Completion completion) {
        placeSearch->search(term, [placeSearch, completion](const std::vector<platform::MapItem>& items,
                                                            const std::optional<platform::Error>& error) {
            std::vector<platform::Placemark> placemarks;
            for (const auto& item : items) {
                platform::Placemark p;
                if (!item.name.empty()) p.locality = item.name;
                const auto comma = item.subtitle.rfind(", ");
                const std::string country = comma == std::string::npos ? item.subtitle : item.subtitle.substr(comma + 2);
                if (!country.empty()) p.country = country;
                platform::Location l;
                l.coordinate = item.coordinate;
                p.location = l;
                p.name = item.name;
                placemarks.push_back(std::move(p));
            }
            completion(placemarks, error);
        });
    };
}

IntentHandler::SavedPlaces IntentHandler::savedPlacesIn(std::string storePath) {
    return [storePath](const std::string& term) {
        std::vector<IntentPlacemark> out;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(storePath, ec)) return out;
        auto coordinator = platform::PersistentStoreCoordinator::create(skyvelaManagedObjectModel());
        platform::StoreOptions options;
        options.readOnly = true;
        options.checkIntegrity = false;
        if (!coordinator->addSQLiteStore(storePath, options)) return out;
        auto context = platform::ManagedObjectContext::create();
        context->setPersistentStoreCoordinator(coordinator);
        auto holds = [](const std::optional<std::string>& name) { return name && !name->empty(); };
        auto fetch = [&](const std::string& entity) {
            platform::FetchRequest request(entity);
            request.setFetchLimit(kMaximumSavedPlaces);
            // The term is an argument, never part of the predicate's own text.
            if (!term.empty()) request.setPredicate(platform::Predicate::predicateWithFormat("name CONTAINS[cd] %@", {term}));
            request.setSortDescriptors({{"name", true}});
            platform::Error error;
            auto objects = context->executeFetchRequest(request, &error);
            if (!error.domain.empty()) objects.clear();
            return objects;
        };
        for (const auto& o : fetch(CustomPoi::entityName())) {
            auto point = std::dynamic_pointer_cast<CustomPoi>(o);
            if (!point || !holds(point->name()) || !point->latitude() || !point->longitude()) continue;
            auto p = IntentPlacemark::fromJson({{"latitude", *point->latitude()}, {"longitude", *point->longitude()}});
            if (!p) continue;
            p->name = point->name();
            out.push_back(*p);
        }
        for (const auto& o : fetch(Planning::entityName())) {
            auto plan = std::dynamic_pointer_cast<Planning>(o);
            if (!plan || !holds(plan->name()) || !plan->latitude() || !plan->longitude()) continue;
            auto p = IntentPlacemark::fromJson({{"latitude", *plan->latitude()}, {"longitude", *plan->longitude()}});
            if (!p) continue;
            p->name = plan->name();
            p->zone = plan->timezone();
            out.push_back(*p);
        }
        return out;
    };
}

}  // namespace skyvela
