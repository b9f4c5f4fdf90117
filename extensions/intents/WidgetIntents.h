#pragma once
// The configuration the widgets carry: the location intent (a place and a theme) and the theme
// intent (a theme), their responses and the handling protocol that answers the place options.
// A value is kept as the JSON that <container>/Widgets/widgets.json holds, so what the options
// handler offers, what --configure writes and what a widget reads are one form:
//   "location": {"latitude": 46.02, "longitude": 7.75, "name": "Zermatt, Switzerland",
//                "zone": "Europe/Zurich"}        (name and zone optional)
//   "theme": 0 to 3 (or "unset", "system", "dark", "light")
// The place at exactly (90, 180) is the device-location option: the widget follows the device.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Error.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/LocationCoordinate2D.h"

namespace skyvela {

// The theme of a widget.
enum class Enum : int { unset = 0, system = 1, dark = 2, light = 3 };
// Raw values 0 to 3; none for any other.
std::optional<Enum> enumFromRawValue(long raw);

// The standard order of custom intent response codes.
enum class LocationSelectorIntentResponseCode : int {
    unspecified = 0, ready, continueInApp, inProgress, success, failure, failureRequiringAppLaunch
};
enum class ThemeSelectorIntentResponseCode : int {
    unspecified = 0, ready, continueInApp, inProgress, success, failure, failureRequiringAppLaunch
};
std::optional<LocationSelectorIntentResponseCode> locationSelectorIntentResponseCodeFromRawValue(long raw);
std::optional<ThemeSelectorIntentResponseCode> themeSelectorIntentResponseCodeFromRawValue(long raw);

inline constexpr double kDeviceLocationOptionLatitude = 90.0;
inline constexpr double kDeviceLocationOptionLongitude = 180.0;

// A place option: a position with its name, the postal parts it came from and, for a saved
// plan, the zone it was planned in.
struct IntentPlacemark {
    platform::LocationCoordinate2D coordinate;
    std::optional<std::string> name;
    std::optional<std::string> zone;
    std::optional<platform::Placemark> postalAddress;

    static IntentPlacemark placemarkWithLocation(platform::LocationCoordinate2D coordinate,
                                                 std::optional<std::string> name,
                                                 std::optional<platform::Placemark> postalAddress);
    bool isDeviceLocation() const {
        return coordinate.latitude == kDeviceLocationOptionLatitude &&
               coordinate.longitude == kDeviceLocationOptionLongitude;
    }
    // The widgets.json form; the postal parts are not kept.
    nlohmann::json toJson() const;
    // None for anything but an object with finite latitude (-90 to 90) and longitude (-180 to
    // 180); a name or zone that is no text is left out.
    static std::optional<IntentPlacemark> fromJson(const nlohmann::json& json);
};

// The user activity a response may carry.
struct IntentUserActivity {
    std::string activityType;
};

// An intent keeps its parameters by name, as the JSON of its configuration.
class INIntent {
public:
    virtual ~INIntent() = default;
    const nlohmann::json& parameters() const { return parameters_; }
    void setParameters(nlohmann::json p) { parameters_ = p.is_object() ? std::move(p) : nlohmann::json::object(); }

protected:
    std::optional<long> rawTheme() const;
    nlohmann::json parameters_ = nlohmann::json::object();
};

class LocationSelectorIntent : public INIntent {
public:
    // None when absent or unreadable.
    std::optional<IntentPlacemark> location() const;
    void setLocation(const std::optional<IntentPlacemark>& location);
    // The raw value; 0 when unset or unreadable.
    Enum theme() const;
    void setTheme(Enum theme);
    // No place, no position, or exactly (90, 180): the device's own location.
    bool usesDeviceLocation() const;
};

class ThemeSelectorIntent : public INIntent {
public:
    Enum theme() const;
    void setTheme(Enum theme);
};

class INIntentResponse {
public:
    virtual ~INIntentResponse() = default;
    const std::optional<IntentUserActivity>& userActivity() const { return userActivity_; }
    void setUserActivity(std::optional<IntentUserActivity> a) { userActivity_ = std::move(a); }

private:
    std::optional<IntentUserActivity> userActivity_;
};

template <class Code>
class IntentResponse : public INIntentResponse {
public:
    IntentResponse() = default;
    // A decoded response starts at code 0 whatever the archive holds for the base.
    static IntentResponse initWithCoder(const nlohmann::json& coder) {
        IntentResponse r;
        if (coder.is_object())
            if (auto a = coder.find("userActivity"); a != coder.end() && a->is_string()) r.setUserActivity(IntentUserActivity{*a});
        return r;
    }
    IntentResponse(Code code, std::optional<IntentUserActivity> userActivity) : code_(code) {
        setUserActivity(std::move(userActivity));
    }
    Code code() const { return code_; }
    void setCode(Code c) { code_ = c; }

private:
    Code code_ = Code::unspecified;
};
using LocationSelectorIntentResponse = IntentResponse<LocationSelectorIntentResponseCode>;
using ThemeSelectorIntentResponse = IntentResponse<ThemeSelectorIntentResponseCode>;

// The resolution of a theme parameter: success or a value to confirm, with the raw value.
struct EnumResolutionResult {
    enum class Kind { success, confirmationRequired };
    Kind kind = Kind::success;
    long resolvedValue = 0;
    static EnumResolutionResult successWithResolvedEnum(Enum e) { return {Kind::success, static_cast<long>(e)}; }
    static EnumResolutionResult confirmationRequiredWithEnumToConfirm(Enum e) {
        return {Kind::confirmationRequired, static_cast<long>(e)};
    }
};

struct INObjectSection {
    std::string title;
    std::vector<IntentPlacemark> items;
};
struct INObjectCollection {
    std::vector<INObjectSection> sections;
};

class LocationSelectorIntentHandling {
public:
    using OptionsCompletion = std::function<void(const INObjectCollection&, const std::optional<platform::Error>&)>;
    using ResponseCompletion = std::function<void(const LocationSelectorIntentResponse&)>;
    virtual ~LocationSelectorIntentHandling() = default;
    virtual void provideLocationOptionsCollectionForLocationSelector(const LocationSelectorIntent& intent,
                                                                     const std::optional<std::string>& searchTerm,
                                                                     OptionsCompletion completion) = 0;
    virtual std::optional<IntentPlacemark> defaultLocationForLocationSelector(const LocationSelectorIntent&) {
        return std::nullopt;
    }
    // False: not offered.
    virtual bool confirmLocationSelector(const LocationSelectorIntent&, ResponseCompletion) { return false; }
    virtual bool handleLocationSelector(const LocationSelectorIntent&, ResponseCompletion) { return false; }
};

class ThemeSelectorIntentHandling {
public:
    using ResponseCompletion = std::function<void(const ThemeSelectorIntentResponse&)>;
    virtual ~ThemeSelectorIntentHandling() = default;
    virtual bool confirmThemeSelector(const ThemeSelectorIntent&, ResponseCompletion) { return false; }
    virtual bool handleThemeSelector(const ThemeSelectorIntent&, ResponseCompletion) { return false; }
};

}  // namespace skyvela
