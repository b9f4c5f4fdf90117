/*
 * Turns a plan into a KML document and moves KML text in and out of zip archives through minizip.
 * writeKmz and readKml are counterparts that agree on the entry name "doc.kml", and no state is
 * kept between calls.
 */
#include "planner/screen/PlannerKmz.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <filesystem>

#include "shell/Planning.h"

namespace skyvela {

platform::KMLDocument PlannerKmz::documentForPlan(const Planning& plan) {
    platform::KMLDocument doc;
    doc.name = plan.name();
    doc.placemarks.push_back(plan.toKML());
    return doc;
}

bool PlannerKmz::writeKmz(const std::string& kml, const std::string& path) {
    const std::string tmp = path + ".tmp";
    zipFile zf = zipOpen64(tmp.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    zip_fileinfo info{};
    bool ok = zipOpenNewFileInZip64(zf, "doc.kml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zf, kml.data(), static_cast<unsigned>(kml.size())) == ZIP_OK;
    // Each close stands left of the &&, so it runs even after an earlier failure, and one failed
    // step still leaves ok false.
    ok = zipCloseFileInZip(zf) == ZIP_OK && ok;
    ok = zipClose(zf, nullptr) == ZIP_OK && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string PlannerKmz::readKml(const std::string& path) {
    unzFile uf = unzOpen64(path.c_str());
    if (!uf) return {};
    std::string out;
    if (unzLocateFile(uf, "doc.kml", 0) == UNZ_OK && unzOpenCurrentFile(uf) == UNZ_OK) {
        char buffer[8192];
        int n;
        // kMaxSize is a stopping point and not an exact cap: the size is tested before the append,
        // so the last block may pass it by up to 8191 bytes.
        while ((n = unzReadCurrentFile(uf, buffer, sizeof buffer)) > 0 && out.size() < platform::KMLDocument::kMaxSize)
            out.append(buffer, static_cast<std::size_t>(n));
        unzCloseCurrentFile(uf);
    }
    unzClose(uf);
    return out;
}

}  // namespace skyvela
