/*
 * Builds KMZ archives with minizip, either as bytes in memory for a list of plans or as a file on
 * disk for a single plan. Both routes store the KML as "plan.kml" through addEntry and write to a
 * scratch file first, so a failed write hands back no half-made archive. Photos are added by the
 * in-memory route alone, ahead of the KML.
 */
#include "planner/screen/plans/PlanKmz.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include <minizip/zip.h>

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/UUID.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"

namespace skyvela {

namespace fs = std::filesystem;

namespace {

bool addEntry(zipFile zip, const std::string& name, const void* data, std::size_t size) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
        return false;
    const bool ok = zipWriteInFileInZip(zip, data, static_cast<unsigned>(size)) == ZIP_OK;
    // The close stands left of && so that it runs even after a failed write; with ok first, a
    // failure would skip it.
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

bool writeKmz(const std::vector<std::shared_ptr<Planning>>& plans, bool addImages, const std::string& path) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    platform::KMLDocument doc;
    // front() is reached with exactly one plan, so an empty list is fine and takes the fixed name,
    // as several plans do.
    doc.name = plans.size() == 1 ? plans.front()->name() : std::optional<std::string>("Skyvela");
    bool ok = true;
    int n = 0;
    for (const auto& plan : plans) {
        doc.placemarks.push_back(plan->toKML());
        if (!addImages) continue;
        for (const auto& image : plan->planningImages()) {
            if (image->mediaType() != std::string(kUTTypeImage)) continue;
            auto bytes = image->image();
            if (!bytes) continue;
            // n rises only when an entry is tried, so two photos with a skipped item between them
            // become photo1.jpg and photo2.jpg. After a first failure no more entries are tried.
            ok = ok && addEntry(zip, "images/photo" + std::to_string(++n) + ".jpg", bytes->data(), bytes->size());
        }
    }
    const std::string kml = doc.toXML();
    ok = ok && addEntry(zip, "plan.kml", kml.data(), kml.size());
    // zipClose comes first because it writes the ZIP's directory and frees the handle, which is
    // needed whatever ok says.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PlanKmz::kmzForPlans(const std::vector<std::shared_ptr<Planning>>& plans,
                                                              bool addImages) {
    fs::create_directories(platform::ContainerPaths::temporaryDirectory());
    // The UUID keeps two exports running at once from sharing a scratch file.
    const fs::path tmp = fs::path(platform::ContainerPaths::temporaryDirectory()) / ("skyvela-" + platform::UUID().uuidString() + ".kmz");
    std::optional<std::vector<std::uint8_t>> out;
    if (writeKmz(plans, addImages, tmp.string())) {
        std::ifstream in(tmp, std::ios::binary);
        out.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The scratch file goes after a failed write too. With an error code, a removal that fails
    // does not throw and the bytes read are still returned.
    std::error_code ec;
    fs::remove(tmp, ec);
    return out;
}

bool PlanKmz::writePlanKmz(const Planning& plan, const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string partial = path + ".partial";
    fs::remove(partial, ec);
    // The KML of a plan that may live in a scratch context: the placemark is all we need.
    zipFile zip = zipOpen(partial.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    platform::KMLDocument doc;
    doc.name = plan.name();
    doc.placemarks.push_back(plan.toKML());
    const std::string kml = doc.toXML();
    const bool ok = addEntry(zip, "plan.kml", kml.data(), kml.size());
    // The archive is closed before the test of ok, so the handle is free by the time the partial
    // file is removed.
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) {
        fs::remove(partial, ec);
        return false;
    }
    fs::remove(path, ec);
    fs::rename(partial, path, ec);
    return !ec;
}

}  // namespace skyvela
