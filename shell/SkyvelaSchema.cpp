#include "shell/SkyvelaSchema.h"

#include "photo/CameraValueRange.h"

namespace skyvela {

using platform::AttributeType;
using platform::DeleteRule;

const char* const kEclipseSolarElementKeys[27] = {
    "t0",    "dummy1", "dummy2", "deltaT", "deltaT2", "n0_x",  "n1_x",  "n2_x",  "n3_x",
    "n0_y",  "n1_y",   "n2_y",   "n3_y",   "n0_d",    "n1_d",  "n2_d",  "n0_u",  "n1_u",
    "n2_u",  "n0_l1",  "n1_l1",  "n2_l1",  "n0_l2",   "n1_l2", "n2_l2", "tanf1", "tanf2"};

const char* const kEclipseLunarElementKeys[21] = {"i1", "i2",  "i3", "i4", "i5", "i6",  "i7",  "i8",  "p1",  "u1", "u2",
                                                  "mid", "u3", "u4", "p4", "i16", "i17", "i18", "i19", "i20", "i21"};

void declareSkyvelaEntities(platform::ManagedObjectModel& m) {
    const platform::AttributeOptions indexed{.indexed = true};
    m.addEntity("CustomImage")
        .addAttribute("image", AttributeType::Binary)
        .addAttribute("date", AttributeType::Date)
        .addAttribute("mediaType", AttributeType::String)
        .addAttribute("uniqueIdentifier", AttributeType::String, indexed);
    m.addEntity("Project")
        .addAttribute("name", AttributeType::String)
        .addAttribute("isArchived", AttributeType::Boolean)
        .addAttribute("uniqueIdentifier", AttributeType::String, indexed)
        .addToMany("plannings", "Planning", "project");
    auto& planning = m.addEntity("Planning");
    planning.addAttribute("name", AttributeType::String)
        .addAttribute("notes", AttributeType::String)
        .addAttribute("date", AttributeType::Date, indexed)
        .addAttribute("timezone", AttributeType::String);
    for (const char* key : {"latitude", "longitude", "horizonLat", "horizonLng", "obstacleLat", "obstacleLon",
                            "mapCenterLat", "mapCenterLng", "mapDeltaLat", "mapDeltaLng", "mapHeading"})
        planning.addAttribute(key, AttributeType::Double);
    for (const char* key : {"altitude", "altitudeOffset", "horizonAltitude", "obstacleAltitude", "obstacleAltitudeOffset"})
        planning.addAttribute(key, AttributeType::Float);
    for (const char* key : {"altitudeManual", "obstacleEnabled", "obstacleAltitudeManual"})
        planning.addAttribute(key, AttributeType::Boolean);
    planning.addAttribute("mapState", AttributeType::Integer64)
        .addAttribute("mapSettings", AttributeType::String)
        .addAttribute("uniqueIdentifier", AttributeType::String, indexed)
        .addToMany("images", "PlanningImage", "planning", DeleteRule::Cascade)
        .addToOne("project", "Project", "plannings");
    m.addEntity("PlanningImage", "CustomImage").addToOne("planning", "Planning", "images");
    m.addEntity("CustomPoi")
        .addAttribute("uniqueIdentifier", AttributeType::String, indexed)
        .addAttribute("name", AttributeType::String)
        .addAttribute("country", AttributeType::String)
        .addAttribute("latitude", AttributeType::Double)
        .addAttribute("longitude", AttributeType::Double)
        .addAttribute("link", AttributeType::String)
        .addAttribute("notes", AttributeType::String)
        .addAttribute("cid", AttributeType::Integer32)
        .addToMany("images", "CustomPoiImage", "poi", DeleteRule::Cascade);
    m.addEntity("CustomPoiImage", "CustomImage").addToOne("poi", "CustomPoi", "images");
    // A camera's values are those the camera editor takes, whoever offers them (a peer, too).
    auto& camera = m.addEntity("CustomCamera");
    camera.addAttribute("uniqueIdentifier", AttributeType::String, indexed)
        .addAttribute("model", AttributeType::String,
                      {.indexed = true, .validation = [](const platform::AttributeValue& v) {
                           const std::string* name = v.stringValue();
                           return name && isCameraNameInRange(*name);
                       }})
        .addAttribute("isFilm", AttributeType::Boolean);
    const std::pair<const char*, CameraValueKind> numbers[] = {
        {"sensorWidth", CameraValueKind::SensorWidth}, {"sensorHeight", CameraValueKind::SensorHeight},
        {"megapixels", CameraValueKind::Megapixels},   {"coc", CameraValueKind::Coc},
        {"aperture", CameraValueKind::Aperture},       {"focalLength", CameraValueKind::FocalLength}};
    // (A plain value to capture: clang before 16 takes no structured binding into a lambda.)
    for (const auto& number : numbers) {
        const CameraValueKind kind = number.second;
        camera.addAttribute(number.first, AttributeType::Double,
                            {.validation = [kind](const platform::AttributeValue& v) {
                                 return v.isNumber() && isCameraValueInRange(kind, v.doubleValue());
                             }});
    }
}

void declareSkyvelaStaticEntities(platform::ManagedObjectModel& m) {
    const platform::AttributeOptions required{.optional = false};
    const platform::AttributeOptions key{.optional = false, .indexed = true};
    m.addEntity("CameraBrand").addAttribute("name", AttributeType::String, required).addToMany("cameras", "Camera", "brand");
    auto& camera = m.addEntity("Camera");
    camera.addAttribute("cameraId", AttributeType::Integer32, key)
        .addAttribute("model", AttributeType::String, required)
        .addAttribute("sensorWidth", AttributeType::Double, required)
        .addAttribute("sensorHeight", AttributeType::Double, required);
    for (const char* k : {"megapixels", "aperture", "focalLength"}) camera.addAttribute(k, AttributeType::Double);
    camera.addAttribute("film", AttributeType::Integer16).addToOne("brand", "CameraBrand", "cameras");

    m.addEntity("PoiCategory")
        .addAttribute("cid", AttributeType::Integer32, key)
        .addAttribute("name", AttributeType::String, required)
        .addToMany("pois", "Poi", "category");
    m.addEntity("Poi")
        .addAttribute("pid", AttributeType::Integer32, key)
        .addAttribute("name", AttributeType::String, {.optional = false, .indexed = true})
        .addAttribute("country", AttributeType::String)
        .addAttribute("latitude", AttributeType::Double, required)
        .addAttribute("longitude", AttributeType::Double, required)
        .addAttribute("link", AttributeType::String)
        .addAttribute("notes", AttributeType::String)
        .addToOne("category", "PoiCategory", "pois");

    m.addEntity("Eclipse")
        .addAttribute("name", AttributeType::String, key)
        .addAttribute("eclipseType", AttributeType::Integer16, required)
        .addAttribute("type", AttributeType::Integer16, required)
        .addAttribute("mjd", AttributeType::Double, required)
        .addAttribute("filename", AttributeType::String)
        .addToOne("solarEclipse", "EclipseSolar", "eclipse", DeleteRule::Cascade)
        .addToOne("lunarEclipse", "EclipseLunar", "eclipse", DeleteRule::Cascade);
    auto& solar = m.addEntity("EclipseSolar");
    for (const char* k : kEclipseSolarElementKeys) solar.addAttribute(k, AttributeType::Double);
    solar.addAttribute("duration", AttributeType::String).addToOne("eclipse", "Eclipse", "solarEclipse");
    auto& lunar = m.addEntity("EclipseLunar");
    for (const char* k : kEclipseLunarElementKeys) lunar.addAttribute(k, AttributeType::Double);
    lunar.addToOne("eclipse", "Eclipse", "lunarEclipse");
}

}  // namespace skyvela
