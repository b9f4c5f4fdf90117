#include "extensions/intents/WidgetIntents.h"

#include <cmath>

#include "platform/foundation/Utf8.h"

namespace skyvela {

std::optional<Enum> enumFromRawValue(long raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<Enum>(raw);
}

std::optional<LocationSelectorIntentResponseCode> locationSelectorIntentResponseCodeFromRawValue(long raw) {
    if (raw < 0 || raw > 6) return std::nullopt;
    return static_cast<LocationSelectorIntentResponseCode>(raw);
}

std::optional<ThemeSelectorIntentResponseCode> themeSelectorIntentResponseCodeFromRawValue(long raw) {
    if (raw < 0 || raw > 6) return std::nullopt;
    return static_cast<ThemeSelectorIntentResponseCode>(raw);
}

IntentPlacemark IntentPlacemark::placemarkWithLocation(platform::LocationCoordinate2D coordinate,
                                                       std::optional<std::string> name,
                                                       std::optional<platform::Placemark> postalAddress) {
    IntentPlacemark p;
    p.coordinate = coordinate;
    p.name = std::move(name);
    p.postalAddress = std::move(postalAddress);
    return p;
}

nlohmann::json IntentPlacemark::toJson() const {
    nlohmann::json j = {{"latitude", coordinate.latitude}, {"longitude", coordinate.longitude}};
    if (name) j["name"] = *name;
    if (zone) j["zone"] = *zone;
    return j;
}

std::optional<IntentPlacemark> IntentPlacemark::fromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    auto lat = j.find("latitude"), lon = j.find("longitude");
    if (lat == j.end() || lon == j.end() || !lat->is_number() || !lon->is_number()) return std::nullopt;
    const double la = lat->get<double>(), lo = lon->get<double>();
    if (!std::isfinite(la) || !std::isfinite(lo) || std::fabs(la) > 90 || std::fabs(lo) > 180) return std::nullopt;
    IntentPlacemark p;
    p.coordinate = {la, lo};
    if (auto n = j.find("name"); n != j.end() && n->is_string()) {
        // A place's name as any name read from outside: valid UTF-8, of bounded length.
        p.name = platform::validUtf8(platform::utf8Prefix(n->get<std::string>(), platform::kMaxNameCharacters));
    }
    if (auto z = j.find("zone"); z != j.end() && z->is_string()) p.zone = z->get<std::string>();
    return p;
}

std::optional<long> INIntent::rawTheme() const {
    auto t = parameters_.find("theme");
    if (t == parameters_.end()) return std::nullopt;
    if (t->is_number_integer()) return t->get<long>();
    if (t->is_string()) {
        const std::string s = t->get<std::string>();
        const char* names[] = {"unset", "system", "dark", "light"};
        for (long i = 0; i < 4; ++i)
            if (s == names[i]) return i;
    }
    return std::nullopt;
}

std::optional<IntentPlacemark> LocationSelectorIntent::location() const {
    auto l = parameters_.find("location");
    if (l == parameters_.end()) return std::nullopt;
    return IntentPlacemark::fromJson(*l);
}

void LocationSelectorIntent::setLocation(const std::optional<IntentPlacemark>& location) {
    if (location) parameters_["location"] = location->toJson();
    else parameters_.erase("location");
}

Enum LocationSelectorIntent::theme() const { return enumFromRawValue(rawTheme().value_or(0)).value_or(Enum::unset); }
void LocationSelectorIntent::setTheme(Enum theme) { parameters_["theme"] = static_cast<int>(theme); }

bool LocationSelectorIntent::usesDeviceLocation() const {
    const auto l = location();
    return !l || l->isDeviceLocation();
}

Enum ThemeSelectorIntent::theme() const { return enumFromRawValue(rawTheme().value_or(0)).value_or(Enum::unset); }
void ThemeSelectorIntent::setTheme(Enum theme) { parameters_["theme"] = static_cast<int>(theme); }

}  // namespace skyvela
