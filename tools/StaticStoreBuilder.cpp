// Builds the read-only static store from Skyvela's own sources in resources/static:
//     skyvela_static_store_builder <resources/static> <SkyvelaStatic.sqlite>
// The store is written next to the target and moved into place when complete.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "shell/SkyvelaSchema.h"

namespace {

using platform::AttributeValue;
using platform::ManagedObject;
using Row = std::map<std::string, std::string>;

// Reads a CSV file with a header line (RFC 4180 quoting) into rows keyed by column name.
std::vector<Row> readCsv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            records.back().push_back(std::move(field));
            field.clear();
            records.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (!field.empty() || !records.back().empty()) records.back().push_back(std::move(field));
    if (records.back().empty()) records.pop_back();
    if (records.empty()) throw std::runtime_error(path + " is empty");
    std::vector<Row> rows;
    const auto& header = records[0];
    for (std::size_t r = 1; r < records.size(); ++r) {
        if (records[r].size() != header.size())
            throw std::runtime_error(path + ": line " + std::to_string(r + 1) + " has " + std::to_string(records[r].size()) +
                                     " fields, the header " + std::to_string(header.size()));
        Row row;
        for (std::size_t i = 0; i < header.size(); ++i) row[header[i]] = records[r][i];
        rows.push_back(std::move(row));
    }
    return rows;
}

// A number column: nothing when empty; anything else must be a whole number.
AttributeValue number(const Row& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end()) throw std::runtime_error("missing column " + key);
    if (it->second.empty()) return {};
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(it->second.c_str(), &end);
    if (errno || end == it->second.c_str() || *end) throw std::runtime_error("bad number '" + it->second + "' in " + key);
    return AttributeValue(v);
}

AttributeValue text(const Row& row, const std::string& key) {
    auto it = row.find(key);
    if (it == row.end()) throw std::runtime_error("missing column " + key);
    return it->second.empty() ? AttributeValue() : AttributeValue(it->second);
}

void build(const std::string& sources, const std::string& output) {
    auto model = std::make_shared<platform::ManagedObjectModel>(skyvela::kSkyvelaStaticModelName);
    skyvela::declareSkyvelaStaticEntities(*model);
    model->finalize();
    auto coordinator = platform::PersistentStoreCoordinator::create(model);
    platform::Error error;
    if (!coordinator->addSQLiteStore(output, {.walJournal = false}, &error))
        throw std::runtime_error(error.localizedDescription);
    auto ctx = platform::ManagedObjectContext::create(platform::ConcurrencyType::PrivateQueue);
    ctx->setPersistentStoreCoordinator(coordinator);

    auto unique = [](std::set<long long>& seen, const AttributeValue& id, const char* what) {
        if (id.isNull() || !seen.insert(id.integerValue()).second)
            throw std::runtime_error(std::string("missing or repeated ") + what + " " + id.description());
    };

    std::map<std::string, std::shared_ptr<ManagedObject>> brands;
    std::set<long long> ids;
    for (const Row& r : readCsv(sources + "/cameras.csv")) {
        auto camera = ctx->insertNewObject("Camera");
        unique(ids, number(r, "cameraId"), "cameraId");
        camera->setValue(number(r, "cameraId"), "cameraId");
        camera->setValue(text(r, "model"), "model");
        for (const char* key : {"sensorWidth", "sensorHeight", "megapixels", "aperture", "focalLength", "film"})
            camera->setValue(number(r, key), key);
        auto& brand = brands[r.at("brand")];
        if (!brand) {
            brand = ctx->insertNewObject("CameraBrand");
            brand->setValue(r.at("brand"), "name");
        }
        camera->setRelatedObject(brand, "brand");
    }

    std::map<long long, std::shared_ptr<ManagedObject>> categories;
    for (const Row& r : readCsv(sources + "/poi_categories.csv")) {
        auto category = ctx->insertNewObject("PoiCategory");
        category->setValue(number(r, "cid"), "cid");
        category->setValue(text(r, "name"), "name");
        categories[number(r, "cid").integerValue()] = category;
    }
    // The points map finds category images by position: the numbers must run 0, 1, 2, ...
    for (std::size_t i = 0; i < categories.size(); ++i)
        if (!categories.count(static_cast<long long>(i))) throw std::runtime_error("category numbers have a gap");
    ids.clear();
    for (const Row& r : readCsv(sources + "/pois.csv")) {
        auto poi = ctx->insertNewObject("Poi");
        unique(ids, number(r, "pid"), "pid");
        poi->setValue(number(r, "pid"), "pid");
        for (const char* key : {"name", "country", "link", "notes"}) poi->setValue(text(r, key), key);
        poi->setValue(number(r, "latitude"), "latitude");
        poi->setValue(number(r, "longitude"), "longitude");
        auto category = categories.find(number(r, "cid").integerValue());
        if (category == categories.end()) throw std::runtime_error("point " + r.at("name") + " has an unknown category");
        poi->setRelatedObject(category->second, "category");
    }

    std::set<std::string> names;
    auto eclipse = [&](const Row& r, int kind) {
        if (!names.insert(r.at("name")).second) throw std::runtime_error("repeated eclipse " + r.at("name"));
        auto e = ctx->insertNewObject("Eclipse");
        e->setValue(text(r, "name"), "name");
        e->setValue(kind, "eclipseType");
        e->setValue(number(r, "type"), "type");
        e->setValue(number(r, "jd"), "mjd");  // a Julian Date, as the attribute holds it
        e->setValue(text(r, "filename"), "filename");
        return e;
    };
    for (const Row& r : readCsv(sources + "/eclipses_solar.csv")) {
        auto e = eclipse(r, 0);
        auto elements = ctx->insertNewObject("EclipseSolar");
        for (const char* key : skyvela::kEclipseSolarElementKeys) elements->setValue(number(r, key), key);
        elements->setValue(text(r, "duration"), "duration");
        e->setRelatedObject(elements, "solarEclipse");
    }
    for (const Row& r : readCsv(sources + "/eclipses_lunar.csv")) {
        auto e = eclipse(r, 1);
        auto elements = ctx->insertNewObject("EclipseLunar");
        for (const char* key : skyvela::kEclipseLunarElementKeys) elements->setValue(number(r, key), key);
        e->setRelatedObject(elements, "lunarEclipse");
    }
    if (!ctx->save(&error)) throw std::runtime_error(error.localizedDescription);
    std::printf("SkyvelaStatic: %zu brands, %zu cameras, %zu categories, %zu points, %zu eclipses\n", brands.size(),
                ctx->countForFetchRequest(platform::FetchRequest("Camera")), categories.size(), ids.size(), names.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resources/static> <SkyvelaStatic.sqlite>\n", argv[0]);
        return 2;
    }
    const std::string output = argv[2];
    const std::string partial = output + ".partial";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    try {
        build(argv[1], partial);
        std::filesystem::rename(partial, output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "static store: %s\n", e.what());
        std::filesystem::remove(partial, ec);
        return 1;
    }
    return 0;
}
