// A saved plan's way into and out of the planner: the planner's settings keys, the map settings
// JSON, the legacy layer bits, the plan link and the KML placemark.
#include <cmath>
#include <limits>

#include "core/geo/Formatters.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "map/layers/MapSettings.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Predicate.h"
#include "shell/Planning.h"
#include "shell/PlanValueRange.h"
#include "shell/URLSkyvela.h"

namespace skyvela {

namespace {

constexpr const char* kMapLat = "planner_mapLat";
constexpr const char* kMapLng = "planner_mapLng";
constexpr const char* kMapLatDelta = "planner_mapLatDelta";
constexpr const char* kMapLngDelta = "planner_mapLngDelta";
constexpr const char* kMapHeading = "planner_mapHeading";
constexpr const char* kPlannerDate = "planner_date";
constexpr const char* kPlannerTimeZone = "planner_timezone";
constexpr const char* kPlannerReloadTimeZone = "planner_reload_timezone";
constexpr const char* kPlanToLoad = "planner_plan_to_load";
constexpr const char* kLinkPrefix = "skyvela://planner?";
constexpr float kMissingAltitude = -2147483648.0f;
constexpr float kUnsetAltitude = std::numeric_limits<float>::min();
constexpr const char* kPlanErrorDomain = "Planning";

Planning::CalculatorJsonProvider& calculatorProvider() {
    static Planning::CalculatorJsonProvider provider;
    return provider;
}

// Drops every number that is not finite, so that one bad value never costs the whole document.
platform::Json finiteOnly(const platform::Json& json) {
    const auto& raw = json.raw();
    if (raw.is_number_float() && !std::isfinite(raw.get<double>())) return platform::Json();
    if (json.isObject()) {
        auto out = platform::Json::object();
        for (const auto& key : json.keys()) {
            const auto value = *json.get(key);
            if (value.raw().is_number_float() && !std::isfinite(value.raw().get<double>())) continue;
            out.set(key, finiteOnly(value));
        }
        return out;
    }
    if (json.isArray()) {
        auto out = platform::Json::array();
        for (const auto& e : json.elements()) out.push(finiteOnly(e));
        return out;
    }
    return json;
}

// One formatter a thread (making one costs more than many numbers: a backup writes a dozen a plan).
std::string posixNumber(double v) {
    thread_local const platform::NumberFormatter formatter = Formatters::enUSPosixNumberFormatter();
    return formatter.stringFromNumber(v);
}

std::string rfc3339Text(const platform::Date& date) {
    thread_local const platform::DateFormatter formatter = Formatters::RFC3339DateFormatter();
    return formatter.stringFromDate(date);
}

platform::Error planError(long code, const std::string& text) { return {kPlanErrorDomain, code, text}; }

}  // namespace

void Planning::setCalculatorJsonProvider(CalculatorJsonProvider provider) { calculatorProvider() = std::move(provider); }

// ---- Zone ---------------------------------------------------------------------------------------

std::optional<platform::TimeZone> Planning::shownTimeZone() const {
    if (const auto name = timezone(); name && !name->empty()) return platform::TimeZone::timeZoneWithName(*name);
    if (!latitude() || !longitude()) return std::nullopt;
    return TimeZoneEstimator::estimatedTimeZone({*latitude(), *longitude()});
}

// ---- Altitudes ----------------------------------------------------------------------------------

std::optional<float> Planning::knownAltitude(std::optional<float> metres, bool keepUnset) {
    if (!metres || PinLocation::isValid(*metres) || (keepUnset && *metres == kUnsetAltitude)) return metres;
    return std::nullopt;
}

std::optional<double> Planning::knownAltitude(std::optional<double> metres, bool keepUnset) {
    if (!metres || !knownAltitude(std::optional<float>(static_cast<float>(*metres)), keepUnset)) return std::nullopt;
    return metres;
}

// ---- Pins ---------------------------------------------------------------------------------------

std::shared_ptr<SVObserver> Planning::observer() const {
    auto o = std::make_shared<SVObserver>();
    o->setCoordinate({latitude().value_or(0), longitude().value_or(0)});
    // An unknown altitude is looked up again when the plan is opened.
    o->setAltitude(static_cast<float>(altitude().value_or(kMissingAltitude)));
    o->setAltitudeAccuracy(altitudeManual().value_or(false) ? PinLocation::kAccuracyManual : 0);
    o->setAltitudeOffset(static_cast<float>(altitudeOffset().value_or(0)));
    const double hLat = horizonLat().value_or(0), hLng = horizonLng().value_or(0);
    if (hLng == -180 && (hLat == -180 || hLat == -90)) {
        o->setAdjustForHeightAboveHorizon(false);
        o->setHorizonPosition(platform::kLocationCoordinate2DInvalid);
        o->setAltitudeAtHorizon(kUnsetAltitude);
    } else {
        o->setAdjustForHeightAboveHorizon(true);
        o->setHorizonPosition({hLat, hLng});
        o->setAltitudeAtHorizon(static_cast<float>(horizonAltitude().value_or(kMissingAltitude)));
    }
    return o;
}

std::shared_ptr<Obstacle> Planning::obstacle() const {
    if (!hasObstacleData()) return nullptr;
    auto b = std::make_shared<Obstacle>();
    b->setIsVisible(true);
    b->setCoordinate({obstacleLat().value_or(0), obstacleLon().value_or(0)});
    b->setJustDropped(false);
    b->setAltitude(static_cast<float>(obstacleAltitude().value_or(kMissingAltitude)));
    b->setAltitudeAccuracy(obstacleAltitudeManual().value_or(false) ? PinLocation::kAccuracyManual : 0);
    b->setAltitudeOffset(static_cast<float>(obstacleAltitudeOffset().value_or(0)));
    return b;
}

platform::LocationCoordinate2D Planning::mapCenter() const { return {mapCenterLat().value_or(0), mapCenterLng().value_or(0)}; }

PlanMapRegion Planning::mapRegion() const { return {mapCenter(), mapDeltaLat().value_or(0), mapDeltaLng().value_or(0)}; }

// ---- Settings keys ----------------------------------------------------------------------------

void Planning::updatePlanDataWithCurrentPlannerData() {
    auto& d = skyvelaUserDefaults();
    const auto data = d.dataForKey(kUserDefaultsPlannerObserver);
    if (!data) return;
    const auto o = SVObserver::unarchive(*data);
    if (!o) return;
    setLatitude(o->coordinate().latitude);
    setLongitude(o->coordinate().longitude);
    setAltitude(o->altitude());
    setAltitudeOffset(o->altitudeOffset());
    setAltitudeManual(o->altitudeAccuracy() == PinLocation::kAccuracyManual);
    setMapCenterLat(d.doubleForKey(kMapLat));
    setMapCenterLng(d.doubleForKey(kMapLng));
    setMapDeltaLat(d.doubleForKey(kMapLatDelta));
    setMapDeltaLng(d.doubleForKey(kMapLngDelta));
    setMapHeading(d.doubleForKey(kMapHeading));
    const auto stored = d.objectForKey(kPlannerDate);
    setDate(stored ? stored->dateValue() : std::nullopt);
    setTimezone(d.boolForKey(kPlannerReloadTimeZone) ? std::nullopt : d.stringForKey(kPlannerTimeZone));
    if (o->adjustForHeightAboveHorizon()) {
        setHorizonAltitude(o->altitudeAtHorizon());
        setHorizonLat(o->horizonPosition().latitude);
        setHorizonLng(o->horizonPosition().longitude);
    } else {
        setHorizonAltitude(kUnsetAltitude);
        setHorizonLat(-180.0);
        setHorizonLng(-180.0);
    }
    const bool blackPin = d.boolForKey(kUserDefaultsPlannerObstacleToggle);
    setObstacleEnabled(blackPin);
    if (blackPin) {
        const Obstacle b;
        setObstacleLat(b.coordinate().latitude);
        setObstacleLon(b.coordinate().longitude);
        setObstacleAltitude(b.altitude());
        setObstacleAltitudeOffset(b.altitudeOffset());
        setObstacleAltitudeManual(b.isAltitudeSetManually());
    }
    setMapSettings(encodeMapSettings());
}

void Planning::updatePlannerDataWithPlanData() const {
    auto& d = skyvelaUserDefaults();
    const auto o = observer();
    d.setDouble(mapCenterLat().value_or(0), kMapLat);
    d.setDouble(mapCenterLng().value_or(0), kMapLng);
    d.setDouble(mapDeltaLat().value_or(0), kMapLatDelta);
    d.setDouble(mapDeltaLng().value_or(0), kMapLngDelta);
    d.setDouble(mapHeading().value_or(0), kMapHeading);
    d.setObject(o->archivedData(), kUserDefaultsPlannerObserver);
    d.setBool(!timezone().has_value(), kPlannerReloadTimeZone);
    if (timezone()) d.setObject(*timezone(), kPlannerTimeZone);
    if (date())
        d.setObject(*date(), kPlannerDate);
    else
        d.removeObjectForKey(kPlannerDate);
    if (const auto b = obstacle())
        b->saveToUserDefaults();
    else
        d.setBool(false, kUserDefaultsPlannerObstacleToggle);
    d.setInteger(milkyWayToggleButtonState(), kUserDefaultsPlannerMilkyWayToggle);
    d.setInteger(sunMoonToggleButtonState(), kUserDefaultsPlannerSunMoonToggle);
    d.synchronize();
}

std::optional<std::string> Planning::encodeMapSettings() {
    const MapSettings settings;
    auto json = settings.toJson();
    const auto tool = settings.currentMapTool();
    if (tool != MapCalculatorType::None && calculatorProvider()) {
        try {
            if (auto entry = calculatorProvider()(static_cast<long>(tool)); entry && !entry->isNull()) json.set("calculator", *entry);
        } catch (const std::exception&) {
            // A tool that cannot write itself leaves the plan without its entry.
        }
    }
    json = finiteOnly(json);
    if (!json.isObject()) return std::nullopt;
    try {
        return json.dump();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<platform::Json> Planning::plannerCalculatorSettings() const {
    const auto text = mapSettings();
    if (!text) return std::nullopt;
    const auto json = platform::Json::parse(*text);
    if (!json || !json->isObject()) return std::nullopt;
    return json->get("calculator");
}

std::shared_ptr<MapSettings> Planning::plannerMapSettings() const {
    auto s = std::make_shared<MapSettings>();
    if (const auto text = mapSettings()) {
        s->loadFromJson(*text);
        return s;
    }
    const long a = sunMoonToggleButtonState(), b = milkyWayToggleButtonState();
    s->setUpdateDefaults(false);
    s->setPlannerMode(PlannerMode::Camera);
    s->setCurrentMapTool(MapCalculatorType::None);
    PlannerBodyLayerState sun, moon;
    sun.setIsVisible((a == 0 || a == 1) && b != 2);
    moon.setIsVisible((a == 0 || a == 2) && b != 2);
    s->setSunLayer(std::make_shared<PlannerBodyLayerState>(sun));
    s->setMoonLayer(std::make_shared<PlannerBodyLayerState>(moon));
    auto milkyWay = std::make_shared<MapLayerState>();
    milkyWay->setIsVisible(b == 1 || b == 2);
    s->setMilkyWayLayer(milkyWay);
    auto shadow = std::make_shared<PlannerShadowLayerState>();
    if (s->shadowLayer()) shadow->setObjectHeight(s->shadowLayer()->objectHeight());
    shadow->setIsVisible(false);
    s->setShadowLayer(shadow);
    auto twilights = std::make_shared<MapLayerState>();
    s->setTwilightsLayer(twilights);
    auto eclipse = std::make_shared<EclipseMapLayerState>();
    eclipse->setIsVisible(false);
    s->setEclipseLayer(eclipse);
    return s;
}

std::int64_t Planning::plannerMapState() const {
    if (const auto state = mapState()) return *state;
    const auto text = mapSettings();
    if (!text) return 0;
    MapSettings s;
    s.setUpdateDefaults(false);
    s.loadFromJson(*text);
    const bool sun = s.isSunVisible(), moon = s.isMoonVisible(), milkyWay = s.isMilkyWayVisible();
    // Legacy bits: 0 both, 1 sun only, 2 moon only, 3 neither; the Milky Way 8 (on) or 16 (only).
    if (milkyWay && !sun && !moon) return 16;
    const std::int64_t low = sun && moon ? 0 : sun ? 1 : moon ? 2 : 3;
    return low + (milkyWay ? 8 : 0);
}

long Planning::sunMoonToggleButtonState() const { return static_cast<long>(mapState().value_or(0) & 7); }
long Planning::milkyWayToggleButtonState() const { return static_cast<long>((mapState().value_or(0) >> 3) & 7); }

void Planning::setToLoadInPlanner() {
    if (objectID().isTemporaryID()) {
        updatePlannerDataWithPlanData();
        return;
    }
    auto& d = skyvelaUserDefaults();
    d.setObject(objectID().URIRepresentation(), kPlanToLoad);
    d.synchronize();
}

// ---- Link ---------------------------------------------------------------------------------------

std::optional<std::string> Planning::url() const {
    const auto n = Formatters::enUSPosixNumberFormatter();
    const auto num = [&](const std::optional<double>& v) { return n.stringFromNumber(v.value_or(0)); };
    std::string s = kLinkPrefix;
    s += "mc=" + num(mapCenterLat()) + "," + num(mapCenterLng());
    s += "&ms=" + num(mapDeltaLat()) + "," + num(mapDeltaLng());
    s += "&l=" + num(latitude()) + "," + num(longitude());
    // An unknown altitude is left out (the link then reads as "not known").
    if (altitude()) s += "&a=" + num(altitude());
    s += "&d=" + (date() ? Formatters::RFC3339DateFormatter().stringFromDate(*date()) : std::string());
    const double hLat = horizonLat().value_or(-180), hLng = horizonLng().value_or(-180);
    if (!(hLat == -180 && hLng == -180)) {
        s += "&h=" + n.stringFromNumber(hLat) + "," + n.stringFromNumber(hLng);
        if (horizonAltitude()) s += "&ha=" + num(horizonAltitude());
    }
    if (obstacleEnabled().value_or(false)) s += "&o=" + num(obstacleLat()) + "," + num(obstacleLon());
    s += "&b=" + std::to_string(plannerMapState());
    // Only characters a query allows: anything else means a value was not a plain number.
    if (s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/?&=,.-+_") != std::string::npos)
        return std::nullopt;
    return s;
}

bool isPlanValueInRange(PlanValueKind kind, double v) {
    if (!std::isfinite(v)) return false;
    switch (kind) {
        case PlanValueKind::Latitude: return std::fabs(v) <= 90;
        case PlanValueKind::Longitude: return std::fabs(v) <= 180;
        case PlanValueKind::LatitudeSpan: return v > 0 && v <= 180;
        case PlanValueKind::LongitudeSpan: return v > 0 && v <= 360;
        case PlanValueKind::Heading: return std::fabs(v) <= 360;
        // Stored as a float.
        case PlanValueKind::Altitude: return std::fabs(v) <= std::numeric_limits<float>::max();
    }
    return false;
}

namespace {

struct LinkValues {
    double mc[2], ms[2], l[2];
    std::optional<double> a;
    bool hasH = false, hasO = false;
    double h[2] = {-180, -180}, o[2] = {0, 0};
    std::optional<double> ha;
    platform::Date date;
    std::optional<std::int64_t> b;
};

enum class PairKind { Coordinate, Span };

// Reads "x,y" of a key into out; an error naming the key when missing or bad.
bool readPair(const std::map<std::string, std::string>& p, const char* key, PairKind kind, bool required, double out[2],
              bool* present, platform::Error* error) {
    const auto it = p.find(key);
    if (it == p.end()) {
        if (present) *present = false;
        if (required && error) *error = planError(1, std::string("The link has no \"") + key + "\".");
        return !required;
    }
    if (present) *present = true;
    const auto n = Formatters::enUSPosixNumberFormatter();
    const auto& text = it->second;
    const auto comma = text.find(',');
    const auto bad = [&] {
        if (error) *error = planError(2, std::string("The link's \"") + key + "\" is not a valid pair of numbers.");
        return false;
    };
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return bad();
    const auto x = n.numberFromString(text.substr(0, comma)), y = n.numberFromString(text.substr(comma + 1));
    using V = PlanValueKind;
    if (!x || !y) return bad();
    if (kind == PairKind::Coordinate &&
        !(isPlanValueInRange(V::Latitude, *x) && isPlanValueInRange(V::Longitude, *y)))
        return bad();
    if (kind == PairKind::Span &&
        !(isPlanValueInRange(V::LatitudeSpan, *x) && isPlanValueInRange(V::LongitudeSpan, *y)))
        return bad();
    out[0] = *x;
    out[1] = *y;
    return true;
}

std::optional<LinkValues> readLink(const std::string& url, platform::Error* error) {
    const auto p = URLSkyvela::parseParameters(url);
    LinkValues v;
    if (!readPair(p, "mc", PairKind::Coordinate, true, v.mc, nullptr, error)) return std::nullopt;
    if (!readPair(p, "ms", PairKind::Span, true, v.ms, nullptr, error)) return std::nullopt;
    if (!readPair(p, "l", PairKind::Coordinate, true, v.l, nullptr, error)) return std::nullopt;
    const auto n = Formatters::enUSPosixNumberFormatter();
    const auto numberFor = [&](const char* key) -> std::optional<double> {
        const auto it = p.find(key);
        if (it == p.end()) return std::nullopt;
        const auto x = n.numberFromString(it->second);
        return x && std::isfinite(*x) ? x : std::nullopt;
    };
    // Altitudes are stored as floats: a number beyond a float's range reads as unreadable.
    const auto altitudeFor = [&](const char* key) -> std::optional<double> {
        const auto x = numberFor(key);
        return x && isPlanValueInRange(PlanValueKind::Altitude, *x) ? x : std::nullopt;
    };
    v.a = p.count("a") ? altitudeFor("a") : std::optional<double>(kMissingAltitude);
    if (!readPair(p, "h", PairKind::Coordinate, false, v.h, &v.hasH, error)) return std::nullopt;
    if (v.hasH) v.ha = p.count("ha") ? altitudeFor("ha") : std::optional<double>(kMissingAltitude);
    if (!readPair(p, "o", PairKind::Coordinate, false, v.o, &v.hasO, error)) return std::nullopt;
    const auto d = p.find("d");
    if (d == p.end()) {
        if (error) *error = planError(1, "The link has no \"d\".");
        return std::nullopt;
    }
    const auto date = Formatters::RFC3339DateFormatter().dateFromString(d->second);
    if (!date || !platform::Date::isInCalendarRange(date->timeIntervalSinceReferenceDate())) {
        if (error) *error = planError(3, "The link's \"d\" is not a date.");
        return std::nullopt;
    }
    v.date = *date;
    if (const auto b = numberFor("b"); b && *b >= 0 && *b <= 63 && std::trunc(*b) == *b) v.b = static_cast<std::int64_t>(*b);
    return v;
}

}  // namespace

bool Planning::loadDataFromUrl(const std::string& link, platform::Error* error) {
    const auto v = readLink(link, error);
    if (!v) return false;
    setMapCenterLat(v->mc[0]);
    setMapCenterLng(v->mc[1]);
    setMapDeltaLat(v->ms[0]);
    setMapDeltaLng(v->ms[1]);
    setLatitude(v->l[0]);
    setLongitude(v->l[1]);
    setAltitude(v->a ? std::optional<float>(static_cast<float>(*v->a)) : std::nullopt);
    if (v->hasH) {
        setHorizonLat(v->h[0]);
        setHorizonLng(v->h[1]);
        setHorizonAltitude(v->ha ? std::optional<float>(static_cast<float>(*v->ha)) : std::nullopt);
    } else {
        setHorizonLat(-180.0);
        setHorizonLng(-180.0);
    }
    if (v->hasO) {
        setObstacleLat(v->o[0]);
        setObstacleLon(v->o[1]);
        setObstacleAltitude(kMissingAltitude);
        setObstacleEnabled(true);
    } else {
        setObstacleEnabled(false);
    }
    setDate(v->date);
    if (v->b) setMapState(*v->b);
    setMapSettings(std::nullopt);
    setMapHeading(std::nullopt);
    setTimezone(std::nullopt);
    return true;
}

std::shared_ptr<Planning> Planning::loadPlanFromUrl(const std::string& link, platform::ManagedObjectContext& context) {
    const auto v = readLink(link, nullptr);
    if (!v) return nullptr;
    auto request = fetchRequest();
    request.setPredicate(platform::Predicate::andPredicate({
        platform::Predicate::comparison("date", platform::ComparisonOperator::GreaterOrEqual, v->date.dateByAddingTimeInterval(-1)),
        platform::Predicate::comparison("date", platform::ComparisonOperator::LessOrEqual, v->date.dateByAddingTimeInterval(1)),
    }));
    platform::Error error;
    for (const auto& plan : context.fetch<Planning>(request, &error)) {
        // The same moment is not enough: the link's red pin must be the plan's.
        if (std::fabs(plan->latitude().value_or(1e9) - v->l[0]) <= 1e-6 &&
            std::fabs(plan->longitude().value_or(1e9) - v->l[1]) <= 1e-6)
            return plan;
    }
    return nullptr;
}

// ---- KML ------------------------------------------------------------------------------------------

platform::KMLPlacemark Planning::toKML() const {
    platform::KMLPlacemark p;
    p.name = name();
    p.description = notes();
    // Without a known altitude the point has no height (a reader would take any number for one).
    p.point = platform::KMLPoint{longitude().value_or(0), latitude().value_or(0), altitude()};
    const auto num = [](const std::optional<double>& v) -> std::optional<std::string> {
        if (!v) return std::nullopt;
        return posixNumber(*v);
    };
    const auto flag = [](const std::optional<bool>& v) -> std::optional<std::string> {
        if (!v) return std::nullopt;
        return std::string(*v ? "1" : "0");
    };
    p.addExtendedDataWithName("date", date() ? std::optional<std::string>(rfc3339Text(*date()))
                                             : std::nullopt);
    p.addExtendedDataWithName("altitudeOffset", num(altitudeOffset()));
    p.addExtendedDataWithName("altitudeManual", flag(altitudeManual()));
    p.addExtendedDataWithName("timezone", timezone());
    const auto hAlt = horizonAltitude();
    p.addExtendedDataWithName("horizonAlt", hAlt && static_cast<float>(*hAlt) == kUnsetAltitude ? std::optional<std::string>("-1")
                                                                                                 : num(hAlt));
    p.addExtendedDataWithName("horizonLat", num(horizonLat()));
    p.addExtendedDataWithName("horizonLng", num(horizonLng()));
    p.addExtendedDataWithName("mapCenterLat", num(mapCenterLat()));
    p.addExtendedDataWithName("mapCenterLng", num(mapCenterLng()));
    p.addExtendedDataWithName("mapDeltaLat", num(mapDeltaLat()));
    p.addExtendedDataWithName("mapDeltaLng", num(mapDeltaLng()));
    p.addExtendedDataWithName("mapHeading", num(mapHeading()));
    p.addExtendedDataWithName("obsEnabled", flag(obstacleEnabled()));
    if (obstacleEnabled().value_or(false)) {
        p.addExtendedDataWithName("obsLat", num(obstacleLat()));
        p.addExtendedDataWithName("obsLng", num(obstacleLon()));
        p.addExtendedDataWithName("obsAlt", num(obstacleAltitude()));
        p.addExtendedDataWithName("obsAltOffset", num(obstacleAltitudeOffset()));
        p.addExtendedDataWithName("obsAltManual", flag(obstacleAltitudeManual()));
    }
    p.addExtendedDataWithName("mapState", std::to_string(plannerMapState()));
    p.addExtendedDataWithName("mapSettings", mapSettings());
    return p;
}

bool Planning::loadFromKMZ(const platform::KMLPlacemark& p, const platform::NumberFormatter& n,
                           const platform::DateFormatter& f, platform::Error* error) {
    using V = PlanValueKind;
    if (!p.point || !isPlanValueInRange(V::Latitude, p.point->latitude) ||
        !isPlanValueInRange(V::Longitude, p.point->longitude) ||
        (p.point->altitude && !isPlanValueInRange(V::Altitude, *p.point->altitude))) {
        if (error) *error = planError(4, "The placemark has no valid Point.");
        return false;
    }
    const auto value = [&](const char* k) { return p.extendedDataValueForName(k); };
    const auto N = [&](const std::optional<std::string>& t) -> std::optional<double> {
        if (!t) return std::nullopt;
        const auto x = n.numberFromString(*t);
        return x && std::isfinite(*x) ? x : std::nullopt;
    };
    // Stored as floats: a number beyond a float's range reads as absent.
    const auto asFloat = [](const std::optional<double>& v) -> std::optional<float> {
        if (!v || !isPlanValueInRange(V::Altitude, *v)) return std::nullopt;
        return static_cast<float>(*v);
    };
    const auto asBool = [](const std::optional<double>& v) -> std::optional<bool> {
        if (!v) return std::nullopt;
        return *v != 0;
    };
    setName(p.name);
    setNotes(p.description);
    setLatitude(p.point->latitude);
    setLongitude(p.point->longitude);
    setAltitude(p.point->altitude ? std::optional<float>(static_cast<float>(*p.point->altitude)) : std::nullopt);
    const auto d = value("date");
    auto date = d ? f.dateFromString(*d) : std::nullopt;
    if (date && !platform::Date::isInCalendarRange(date->timeIntervalSinceReferenceDate())) date.reset();
    setDate(date);
    setTimezone(value("timezone"));
    const auto hAlt = N(value("horizonAlt"));
    const auto hAltFloat = asFloat(hAlt);
    setHorizonAltitude(!hAltFloat || *hAltFloat == -1 ? kUnsetAltitude : *hAltFloat);
    // A pair out of range reads as absent, as in a link (where it refuses the link).
    const auto hLat = N(value("horizonLat")), hLng = N(value("horizonLng"));
    const bool horizon = hLat && hLng && isPlanValueInRange(V::Latitude, *hLat) && isPlanValueInRange(V::Longitude, *hLng);
    setHorizonLat(horizon ? *hLat : -180.0);
    setHorizonLng(horizon ? *hLng : -180.0);
    const auto cLat = N(value("mapCenterLat")), cLng = N(value("mapCenterLng"));
    setMapCenterLat(cLat && isPlanValueInRange(V::Latitude, *cLat) ? *cLat : p.point->latitude);
    setMapCenterLng(cLng && isPlanValueInRange(V::Longitude, *cLng) ? *cLng : p.point->longitude);
    const auto dLat = N(value("mapDeltaLat")), dLng = N(value("mapDeltaLng"));
    if (!dLat || !dLng || !isPlanValueInRange(V::LatitudeSpan, *dLat) || !isPlanValueInRange(V::LongitudeSpan, *dLng)) {
        auto& s = skyvelaUserDefaults();
        setMapDeltaLat(s.doubleForKey(kMapLatDelta));
        setMapDeltaLng(s.doubleForKey(kMapLngDelta));
    } else {
        setMapDeltaLat(*dLat);
        setMapDeltaLng(*dLng);
    }
    const auto heading = N(value("mapHeading"));
    setMapHeading(heading && isPlanValueInRange(V::Heading, *heading) ? heading : std::nullopt);
    setAltitudeOffset(asFloat(N(value("altitudeOffset"))).value_or(0.0f));
    setAltitudeManual(asBool(N(value("altitudeManual"))).value_or(false));
    setObstacleEnabled(p.hasExtendedDataWithName("obsEnabled") ? asBool(N(value("obsEnabled"))) : std::optional<bool>(false));
    const auto oLat = N(value("obsLat")), oLng = N(value("obsLng"));
    const bool obstacleOutOfRange = (oLat && !isPlanValueInRange(V::Latitude, *oLat)) ||
                                    (oLng && !isPlanValueInRange(V::Longitude, *oLng));
    if (obstacleOutOfRange) {
        // An obstacle off the Earth is no obstacle.
        setObstacleEnabled(false);
    } else if (value("obsEnabled") == std::optional<std::string>("1")) {
        if (p.hasExtendedDataWithName("obsLat")) setObstacleLat(oLat);
        if (p.hasExtendedDataWithName("obsLng")) setObstacleLon(oLng);
        if (p.hasExtendedDataWithName("obsAlt")) setObstacleAltitude(asFloat(N(value("obsAlt"))));
        setObstacleAltitudeOffset(asFloat(N(value("obsAltOffset"))).value_or(0.0f));
        setObstacleAltitudeManual(asBool(N(value("obsAltManual"))).value_or(false));
    }
    if (p.hasExtendedDataWithName("mapState")) {
        const auto state = N(value("mapState"));
        setMapState(state && *state >= 0 && *state <= 63 && std::trunc(*state) == *state
                        ? std::optional<std::int64_t>(static_cast<std::int64_t>(*state))
                        : std::nullopt);
    }
    if (p.hasExtendedDataWithName("mapSettings")) setMapSettings(value("mapSettings"));
    return true;
}

}  // namespace skyvela
