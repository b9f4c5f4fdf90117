// planner_dump: runs the planner model for a place, zone and moment on a scratch settings suite
// and prints what the planner screen would read: the three-day window (local and UTC times,
// missing events by name), the current positions, the moon phase, shadows and the Milky Way
// night window; as text or, with --json, as one JSON object with stable keys. It can also write
// the state as a plan link or a KML placemark, and read a link or KML file back.
//
//   planner_dump --lat 46.5 --lon 12.1 [--alt 2200] [--zone Europe/Rome] [--date 2024-08-12T22:00]
//                [--layers sun,moon,milkyway,shadow,twilights,eclipse] [--black-pin LAT,LON[,ALT]]
//                [--eclipse LE2025Mar14T] [--meteor ID|NAME|CODE] [--name TEXT] [--notes TEXT] [--json]
//                [--link] [--kml FILE]
//   planner_dump --open-link URL | --open-kml FILE
//
// Without --zone the zone is the place's own, as the application estimates it offline (printed as
// "zone"). --meteor turns the meteor layer on for a shower of the catalogue (its id, its name or its IMO
// code, e.g. 7, Perseids or PER) in the year of the date, and prints its nominal and local peak
// and the radiant's path over the night.
#include <cctype>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "core/astro/DateEphemeris.h"
#include "core/astro/SearchEvent.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "core/geo/TimeZoneEstimator.h"
#include "meteors/MeteorShowers.h"
#include "planner/model/PlannerManager.h"
#include "planner/model/PlannerMeteorShowerAdapter.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/Planning.h"

using namespace skyvela;

namespace {

struct Options {
    double lat = NAN, lon = NAN, alt = 0;
    std::string zone, date, layers, blackPin, eclipse, meteor, name = "Plan", notes, kml, openLink, openKml;
    bool json = false, link = false;
};

[[noreturn]] void usage(const std::string& why) {
    std::cerr << "planner_dump: " << why << "\n"
              << "usage: planner_dump --lat DEG --lon DEG [--alt M] [--zone NAME] [--date YYYY-MM-DDTHH:MM[:SS][Z]]\n"
              << "       [--layers sun,moon,milkyway,shadow,twilights,eclipse] [--black-pin LAT,LON[,ALT]]\n"
              << "       [--eclipse NAME] [--meteor ID|NAME|CODE] [--name TEXT] [--notes TEXT] [--json] [--link]\n"
              << "       [--kml FILE]\n"
              << "       planner_dump --open-link URL | --open-kml FILE\n";
    std::exit(2);
}

double number(const std::string& text, const char* what) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v)) usage(std::string("not a number for ") + what + ": " + text);
    return v;
}

std::string sentinelName(double mjd) {
    if (mjd == ephemeris::kNoEvent) return "none";
    if (mjd == ephemeris::kAlwaysAbove) return "always_above";
    if (mjd == ephemeris::kAlwaysBelow) return "always_below";
    return {};
}

std::string isoUtc(double mjd) {
    if (const auto s = sentinelName(mjd); !s.empty()) return s;
    const platform::Date d(PlannerManager::secondsForMjd(mjd));
    return Formatters::RFC3339DateFormatter().stringFromDate(d);
}

std::string isoLocal(const platform::Date& date, const platform::TimeZone& zone) {
    platform::DateFormatter f;
    f.setLocale(platform::Locale("en_US_POSIX"));
    f.setTimeZone(zone);
    f.setDateFormat("yyyy-MM-dd'T'HH:mm:ssxxx");
    return f.stringFromDate(date);
}

std::string isoLocal(double mjd, const platform::TimeZone& zone) {
    if (const auto s = sentinelName(mjd); !s.empty()) return s;
    return isoLocal(platform::Date(PlannerManager::secondsForMjd(mjd)), zone);
}

std::optional<platform::Date> parseDate(const std::string& text, const platform::TimeZone& zone) {
    for (const char* pattern : {"yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd"}) {
        platform::DateFormatter f;
        f.setLocale(platform::Locale("en_US_POSIX"));
        const bool utc = !text.empty() && text.back() == 'Z';
        f.setTimeZone(utc ? platform::TimeZone::gmt() : zone);
        f.setDateFormat(pattern);
        if (auto d = f.dateFromString(utc ? text.substr(0, text.size() - 1) : text)) return d;
    }
    return std::nullopt;
}

platform::Json slotJson(const SunEvent& s, const MoonEvent& m, const platform::TimeZone& zone) {
    auto j = platform::Json::object();
    const auto put = [&](platform::Json& o, const char* key, double mjd) { o.set(key, isoUtc(mjd)); };
    auto sun = platform::Json::object();
    put(sun, "rise", s.mjdRise());
    put(sun, "transit", s.mjdTransit());
    put(sun, "set", s.mjdSet());
    const auto pair = [&](const char* key, double morning, double evening) {
        auto p = platform::Json::object();
        put(p, "morning", morning);
        put(p, "evening", evening);
        sun.set(key, p);
    };
    pair("civil", s.civilTwilight().mjdStart(), s.civilTwilight().mjdEnd());
    pair("nautical", s.nauticalTwilight().mjdStart(), s.nauticalTwilight().mjdEnd());
    pair("astronomical", s.astronomicalTwilight().mjdStart(), s.astronomicalTwilight().mjdEnd());
    pair("blue_hour_minus4", s.blueHour().mjdEnd(), s.blueHour().mjdStart());
    pair("golden_hour_plus6", s.goldenHour().mjdEnd(), s.goldenHour().mjdStart());
    if (s.astronomicalTwilight2()) put(sun, "astronomical_second_dusk", s.astronomicalTwilight2()->mjdEnd());
    j.set("sun", sun);
    auto moon = platform::Json::object();
    put(moon, "rise", m.mjdRise());
    put(moon, "transit", m.mjdTransit());
    put(moon, "set", m.mjdSet());
    moon.set("phase", static_cast<long>(m.phase()));
    put(moon, "phase_instant", m.mjdPhase());
    moon.set("supermoon", m.isSupermoon());
    j.set("moon", moon);
    (void)zone;
    return j;
}

void applyLayers(MapSettings& s, const std::string& list) {
    const auto has = [&](const char* name) { return ("," + list + ",").find(std::string(",") + name + ",") != std::string::npos; };
    PlannerBodyLayerState body;
    body.setIsVisible(has("sun"));
    s.updateSunLayer(body);
    body.setIsVisible(has("moon"));
    s.updateMoonLayer(body);
    MapLayerState plain;
    plain.setIsVisible(has("milkyway"));
    s.updateMilkyWayLayer(plain);
    plain.setIsVisible(has("twilights"));
    s.updateTwilightsLayer(plain);
    PlannerShadowLayerState shadow = *s.shadowLayer();
    shadow.setIsVisible(has("shadow"));
    s.updateShadowLayer(shadow);
    s.setEclipseVisibility(has("eclipse"));
}

// The catalogue shower named by an id, a name or an IMO code (case-insensitive); none when unknown.
MeteorShowerPtr findMeteorShower(const std::string& key, platform::LocationCoordinate2D at) {
    const auto catalog = MeteorShowers::create(plannerMeteorLocation(at));
    const auto lower = [](std::string t) {
        for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    for (const auto& shower : catalog->showers) {
        if (std::to_string(shower->meteorId) == key || lower(shower->name) == lower(key) ||
            lower(shower->imoCode) == lower(key))
            return shower;
    }
    return nullptr;
}

// A computed peak as text: an instant, or why there is none.
std::string peakText(double mjd) {
    if (mjd == 0) return "not_computed";
    if (mjd < 0) return "no_night";
    return isoUtc(mjd);
}

int openLink(const std::string& url, Database& db) {
    auto plan = db.managedObjectContext()->insertNewObject<Planning>();
    platform::Error error;
    if (!plan->loadDataFromUrl(url, &error)) {
        std::cout << "error: " << error.localizedDescription << "\n";
        return 1;
    }
    std::cout << "red pin: " << *plan->latitude() << ", " << *plan->longitude() << "\n"
              << "date: " << Formatters::RFC3339DateFormatter().stringFromDate(*plan->date()) << "\n"
              << "black pin: " << (plan->obstacleEnabled().value_or(false) ? "yes" : "no") << "\n"
              << "layer bits: " << plan->plannerMapState() << "\n";
    return 0;
}

int openKml(const std::string& path, Database& db) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cout << "error: cannot read " << path << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    platform::Error error;
    const auto doc = platform::KMLDocument::parse(text.str(), &error);
    if (!doc) {
        std::cout << "error: " << error.localizedDescription << "\n";
        return 1;
    }
    int plans = 0;
    for (const auto& pm : doc->placemarks) {
        if (!pm.extendedDataValueForName("date")) continue;
        auto plan = db.managedObjectContext()->insertNewObject<Planning>();
        if (!plan->loadFromKMZ(pm, Formatters::enUSPosixNumberFormatter(), Formatters::RFC3339DateFormatter(), &error)) {
            std::cout << "error: " << error.localizedDescription << "\n";
            return 1;
        }
        ++plans;
        std::cout << "plan \"" << plan->name().value_or("") << "\": red pin " << *plan->latitude() << ", "
                  << *plan->longitude() << ", date "
                  << (plan->date() ? Formatters::RFC3339DateFormatter().stringFromDate(*plan->date()) : "none") << "\n";
    }
    if (plans == 0) {
        std::cout << "error: no plan in " << path << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) usage("missing value for " + a);
            return argv[++i];
        };
        if (a == "--lat") o.lat = number(next(), "--lat");
        else if (a == "--lon") o.lon = number(next(), "--lon");
        else if (a == "--alt") o.alt = number(next(), "--alt");
        else if (a == "--zone") o.zone = next();
        else if (a == "--date") o.date = next();
        else if (a == "--layers") o.layers = next();
        else if (a == "--black-pin") o.blackPin = next();
        else if (a == "--eclipse") o.eclipse = next();
        else if (a == "--meteor") o.meteor = next();
        else if (a == "--name") o.name = next();
        else if (a == "--notes") o.notes = next();
        else if (a == "--kml") o.kml = next();
        else if (a == "--open-link") o.openLink = next();
        else if (a == "--open-kml") o.openKml = next();
        else if (a == "--json") o.json = true;
        else if (a == "--link") o.link = true;
        else usage("unknown option " + a);
    }

    // Every zone the dump gives comes from the shipped zone map: one that does not read ends here.
    if (const auto problem = TimeZoneEstimator::shippedMapProblem()) {
        std::cerr << "planner_dump: " << *problem << ".\n";
        return 1;
    }

    // A scratch container: the planner's settings and the user store live there and go away.
    std::string scratch = (std::filesystem::temp_directory_path() / "planner_dump-XXXXXX").string();
    if (!mkdtemp(scratch.data())) usage("cannot make a scratch folder");
    setenv("SKYVELA_HOME", scratch.c_str(), 1);
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{scratch};
    Database db(scratch + "/Skyvela.sqlite", Database::staticStoreURL());

    if (!o.openLink.empty()) return openLink(o.openLink, db);
    if (!o.openKml.empty()) return openKml(o.openKml, db);

    if (!std::isfinite(o.lat) || !std::isfinite(o.lon) || std::fabs(o.lat) > 90 || std::fabs(o.lon) > 180)
        usage("--lat and --lon must give a place on Earth");
    // Without --zone the place's zone is the offline estimate the application makes (no time-zone
    // service is set up in the scratch settings).
    const auto zone = o.zone.empty() ? TimeZoneEstimator::estimatedTimeZone({o.lat, o.lon}) : platform::TimeZone::timeZoneWithName(o.zone);
    if (!zone) usage("unknown time zone " + o.zone);
    platform::Date date = platform::Date::now();
    if (!o.date.empty()) {
        const auto d = parseDate(o.date, *zone);
        if (!d) usage("unreadable date " + o.date);
        date = *d;
    }

    auto& settings = skyvelaUserDefaults();
    settings.setObject(date, "planner_date");
    settings.setObject(zone->name(), "planner_timezone");
    settings.setDouble(o.lat, "planner_mapLat");
    settings.setDouble(o.lon, "planner_mapLng");
    settings.setDouble(0.05, "planner_mapLatDelta");
    settings.setDouble(0.05, "planner_mapLngDelta");
    auto m = PlannerManager::create();
    m->createResources();
    if (!o.layers.empty()) applyLayers(*m->mapSettings(), o.layers);
    SVObserver observer = *m->getObserver();
    observer.setAltitude(static_cast<float>(o.alt));
    m->setObserver(observer);
    if (!o.blackPin.empty()) {
        double v[3] = {0, 0, 0};
        std::stringstream in(o.blackPin);
        std::string part;
        int n = 0;
        while (n < 3 && std::getline(in, part, ',')) v[n++] = number(part, "--black-pin");
        if (n < 2 || std::fabs(v[0]) > 90 || std::fabs(v[1]) > 180) usage("--black-pin takes LAT,LON[,ALT]");
        auto& b = *m->getObstacle();
        b.setCoordinate({v[0], v[1]});
        b.setAltitude(static_cast<float>(v[2]));
        b.setIsVisible(true);
    }
    if (!o.eclipse.empty()) {
        auto e = Eclipse::getEclipseWithName(o.eclipse, *db.staticManagedObjectContext());
        if (!e) usage("no eclipse named " + o.eclipse);
        m->setEclipseLayerEnabled(true);
        m->setCurrentEclipse(e);
    }
    m->setCurrentPosition({o.lat, o.lon}, true);
    std::optional<PlannerMeteorShowerActivityPeriod> meteorPeriod;
    if (!o.meteor.empty()) {
        const auto shower = findMeteorShower(o.meteor, {o.lat, o.lon});
        if (!shower) usage("no meteor shower " + o.meteor);
        meteorPeriod = m->enableMeteorShower(static_cast<long>(shower->meteorId), shower->name,
                                             static_cast<long>(DateEphemeris::yearValue(m->currentDate())));
        if (!meteorPeriod) usage("meteor shower " + o.meteor + " has no activity in that year");
    }
    if (m->getObstacle()->isVisible()) {
        m->getObstacle()->recalculateDataWithObserver(*m->getObserver());
        m->recalculateAltitudeAboveBlackPin();
    }

    auto out = platform::Json::object();
    out.set("latitude", o.lat);
    out.set("longitude", o.lon);
    out.set("altitude", o.alt);
    out.set("zone", zone->name());
    out.set("date_utc", Formatters::RFC3339DateFormatter().stringFromDate(m->currentDate()));
    auto slots = platform::Json::array();
    for (std::size_t i = 0; i < m->sunEvents().size(); ++i) {
        auto slot = slotJson(m->sunEvents()[i], m->moonEvents()[i], *zone);
        const double mjd0 = DateEphemeris::modifiedJulianDay(
            DateEphemeris::dateByAddingNumberOfDays(DateEphemeris::dateWithStartDateTime(m->currentDate()), static_cast<long>(i) - 1));
        slot.set("local_day", isoLocal(mjd0, *zone).substr(0, 10));
        slots.push(slot);
    }
    out.set("slots", slots);
    auto pos = platform::Json::object();
    const auto polar = [](const ephemeris::EkPolar& p) {
        auto j = platform::Json::object();
        j.set("azimuth", p.azimuth_);
        j.set("elevation", p.elevation_);
        return j;
    };
    pos.set("sun", polar(m->getSunPosition()));
    pos.set("moon", polar(m->getMoonPosition()));
    auto gc = platform::Json::object();
    gc.set("azimuth", m->getMilkyWayPosition().azimuth_);
    gc.set("elevation", m->getMilkyWayPosition().elevation_);
    pos.set("galactic_centre", gc);
    out.set("positions", pos);
    auto phase = platform::Json::object();
    phase.set("illuminated_fraction", m->getMoonPhase().phase_);
    phase.set("type", static_cast<long>(m->getMoonPhase().moon_phase_type_));
    out.set("moon_phase", phase);
    auto shadows = platform::Json::object();
    shadows.set("object_height", static_cast<double>(m->getObjectHeight()));
    shadows.set("sun_ratio", m->getSunShadowRatio());
    shadows.set("sun_length", m->getSunShadowLength());
    shadows.set("moon_ratio", m->getMoonShadowRatio());
    shadows.set("moon_length", m->getMoonShadowLength());
    out.set("shadows", shadows);
    const auto& mw = m->getCurrentMilkyWayEvent();
    auto night = platform::Json::object();
    night.set("rise", isoUtc(mw.mjdRise()));
    night.set("set", isoUtc(mw.mjdSet()));
    night.set("visible_from", isoUtc(mw.mjdVisibilityFrom()));
    night.set("visible_to", isoUtc(mw.mjdVisibilityTo()));
    out.set("milky_way_night", night);
    if (m->getObstacle()->isVisible()) {
        auto b = platform::Json::object();
        b.set("body", static_cast<long>(m->apparentAltitudeObjectType()));
        b.set("height_above", static_cast<double>(m->altitudeAboveBlackPin()));
        out.set("black_pin", b);
    }
    if (const auto* e = m->getSunEclipseInfo()) {
        auto j = platform::Json::object();
        j.set("c1", isoUtc(e->c1));
        j.set("maximum", isoUtc(e->maximum));
        j.set("c4", isoUtc(e->c4));
        j.set("type", static_cast<long>(e->type));
        j.set("magnitude", e->magnitude);
        out.set("eclipse", j);
    } else if (const auto* l = m->getMoonEclipseInfo()) {
        auto j = platform::Json::object();
        j.set("p1", isoUtc(l->p1));
        j.set("maximum", isoUtc(l->maximum));
        j.set("p4", isoUtc(l->p4));
        j.set("type", static_cast<long>(l->type));
        j.set("umbral_magnitude", l->umbralMagnitude);
        out.set("eclipse", j);
    }
    if (meteorPeriod) {
        const auto& shower = *m->selectedMeteorShower();
        auto j = platform::Json::object();
        j.set("id", shower.meteorId());
        j.set("name", shower.name());
        j.set("year", meteorPeriod->year);
        j.set("active", shower.isActiveAtDate(m->currentDate()));
        j.set("peak", peakText(meteorPeriod->peakMjd));
        j.set("local_peak", peakText(meteorPeriod->realPeakMjd));
        auto path = platform::Json::array();
        if (const auto& items = m->meteorShowerPositionsPerHour()) {
            for (const auto& item : *items) {
                auto p = platform::Json::object();
                p.set("time", isoUtc(item.mjd()));
                p.set("azimuth", item.azimuth() * 180.0 / M_PI);
                p.set("elevation", item.elevation() * 180.0 / M_PI);
                p.set("main", item.isMainPoint());
                if (item.breakPath()) p.set("break", true);
                path.push(p);
            }
        }
        j.set("radiant_path", path);
        out.set("meteor_shower", j);
    }

    if (o.json) {
        std::cout << out.dump(2) << "\n";
    } else {
        std::cout << "place " << o.lat << ", " << o.lon << " (" << o.alt << " m), zone " << zone->name() << ", "
                  << isoLocal(m->currentDate(), *zone) << "\n";  // as given: a day number would cut a second off
        const char* slotNames[] = {"yesterday", "today", "tomorrow"};
        for (std::size_t i = 0; i < m->sunEvents().size(); ++i) {
            const auto& s = m->sunEvents()[i];
            const auto& mo = m->moonEvents()[i];
            const auto line = [&](const char* what, double mjd) {
                std::cout << "  " << what << ": " << isoLocal(mjd, *zone) << (sentinelName(mjd).empty() ? "  (" + isoUtc(mjd) + ")" : "")
                          << "\n";
            };
            std::cout << slotNames[i] << "\n";
            line("sunrise", s.mjdRise());
            line("sun transit", s.mjdTransit());
            line("sunset", s.mjdSet());
            line("civil dawn", s.civilTwilight().mjdStart());
            line("civil dusk", s.civilTwilight().mjdEnd());
            line("nautical dawn", s.nauticalTwilight().mjdStart());
            line("nautical dusk", s.nauticalTwilight().mjdEnd());
            line("astronomical dawn", s.astronomicalTwilight().mjdStart());
            line("astronomical dusk", s.astronomicalTwilight().mjdEnd());
            line("moonrise", mo.mjdRise());
            line("moonset", mo.mjdSet());
            std::cout << "  moon phase " << mo.phase() << "\n";
        }
        std::cout << "sun az " << m->getSunPosition().azimuth_ << " el " << m->getSunPosition().elevation_ << "\n"
                  << "moon az " << m->getMoonPosition().azimuth_ << " el " << m->getMoonPosition().elevation_
                  << ", illuminated " << m->getMoonPhase().phase_ << "\n"
                  << "shadow of " << m->getObjectHeight() << " m: sun " << m->getSunShadowLength() << " m, moon "
                  << m->getMoonShadowLength() << " m\n"
                  << "Milky Way visible " << isoLocal(mw.mjdVisibilityFrom(), *zone) << " to "
                  << isoLocal(mw.mjdVisibilityTo(), *zone) << "\n";
        if (meteorPeriod) {
            const auto& shower = *m->selectedMeteorShower();
            const auto local = [&](double mjd) { return mjd > 0 ? isoLocal(mjd, *zone) : peakText(mjd); };
            std::cout << "meteor shower " << shower.name() << " (" << shower.meteorId() << "), "
                      << (shower.isActiveAtDate(m->currentDate()) ? "active" : "not active") << "; peak "
                      << local(meteorPeriod->peakMjd) << ", here " << local(meteorPeriod->realPeakMjd) << "\n";
            if (const auto& items = m->meteorShowerPositionsPerHour()) {
                for (const auto& item : *items) {
                    if (!item.isMainPoint()) continue;
                    std::cout << "  radiant " << isoLocal(item.mjd(), *zone) << " az " << item.azimuth() * 180.0 / M_PI
                              << " el " << item.elevation() * 180.0 / M_PI << "\n";
                }
            } else {
                std::cout << "  radiant: no night\n";
            }
        }
    }

    if (o.link || !o.kml.empty()) {
        // The zone is known: the plan keeps it rather than asking for a look-up.
        m->setShouldReloadTimeZone(false);
        m->saveSate();
        auto plan = db.managedObjectContext()->insertNewObject<Planning>();
        plan->setName(o.name);
        plan->updatePlanDataWithCurrentPlannerData();
        if (!o.notes.empty()) plan->setNotes(o.notes);
        if (o.link) std::cout << plan->url().value_or("error: the plan has no link") << "\n";
        if (!o.kml.empty()) {
            platform::KMLDocument doc;
            doc.name = o.name;
            doc.placemarks.push_back(plan->toKML());
            std::ofstream file(o.kml, std::ios::binary | std::ios::trunc);
            file << doc.toXML();
            if (!file.flush()) {
                std::cerr << "planner_dump: cannot write " << o.kml << "\n";
                return 1;
            }
        }
    }
    m->freeResources();
    return 0;
}
