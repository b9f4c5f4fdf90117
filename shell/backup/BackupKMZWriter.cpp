#include "shell/backup/BackupKMZWriter.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/foundation/Bundle.h"
#include "shell/CustomImage.h"
#include "shell/Planning.h"

namespace skyvela {

// An archive that never opened has failed: closing it says so.
KMZZipFile::KMZZipFile(const std::string& path)
    : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)), failed_(zip_ == nullptr) {}

KMZZipFile::~KMZZipFile() { close(); }

bool KMZZipFile::addEntry(const std::string& name, const void* data, std::size_t size, int level) {
    if (!zip_) return false;
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date = {static_cast<uInt>(local.tm_sec), static_cast<uInt>(local.tm_min), static_cast<uInt>(local.tm_hour),
                     static_cast<uInt>(local.tm_mday), static_cast<uInt>(local.tm_mon), static_cast<uInt>(local.tm_year + 1900)};
    const bool ok = zipOpenNewFileInZip64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, level == 0 ? 0 : Z_DEFLATED, level, size >= 0xffffffffu) == ZIP_OK &&
                    zipWriteInFileInZip(zip_, data, static_cast<unsigned>(size)) == ZIP_OK && zipCloseFileInZip(zip_) == ZIP_OK;
    if (!ok) failed_ = true;
    return ok;
}

bool KMZZipFile::close() {
    if (!zip_) return !failed_;
    if (zipClose(zip_, nullptr) != ZIP_OK) failed_ = true;
    zip_ = nullptr;
    return !failed_;
}

std::string BackupKMZWriter::photoEntryName(std::uint64_t index, std::uint64_t number) {
    char name[64];
    if (index == 0)
        std::snprintf(name, sizeof name, "photo%03llu.jpg", static_cast<unsigned long long>(number));
    else
        std::snprintf(name, sizeof name, "photo%03llu-%03llu.jpg", static_cast<unsigned long long>(index),
                      static_cast<unsigned long long>(number));
    return name;
}

BackupKMZWriter::Photos BackupKMZWriter::newestFirst(Photos photos) {
    std::stable_sort(photos.begin(), photos.end(), [](const auto& a, const auto& b) {
        const double da = a->date() ? a->date()->timeIntervalSinceReferenceDate() : -1e300;
        const double db = b->date() ? b->date()->timeIntervalSinceReferenceDate() : -1e300;
        return da > db;
    });
    return photos;
}

void BackupKMZWriter::addPhotos(platform::KMLPlacemark& placemark, KMZZipFile& zipFile, const Photos& images,
                                std::uint64_t index) {
    std::string listing, ids;
    std::uint64_t number = 0, listed = 0;
    for (const auto& photo : images) {
        ++number;
        if (!photo) continue;
        const std::string name = photoEntryName(index, number);
        // A picture stored as JPEG goes in as it is (no second loss, no time spent); any other
        // picture is encoded as JPEG. A movie has no still picture to write; its number stays taken.
        const auto stored = photo->image();
        const bool storedJpeg = stored && stored->size() > 3 && (*stored)[0] == 0xFF && (*stored)[1] == 0xD8 &&
                                (*stored)[2] == 0xFF && photo->mediaType() == std::optional<std::string>(kUTTypeImage);
        platform::Data encoded;
        if (!storedJpeg) {
            auto picture = photo->underlyingImage();
            if (!picture) continue;
            encoded = picture->jpegData(0.7);
        }
        const platform::Data& jpeg = storedJpeg ? *stored : encoded;
        if (jpeg.empty() || !zipFile.addEntry(name, jpeg.data(), jpeg.size(), 0)) continue;
        listing += "<img src='" + name + "' />";
        if (listed++ > 0) ids += ",";
        ids += photo->uniqueIdentifier().value_or("");
    }
    if (!listing.empty()) placemark.addExtendedDataWithName("images", listing);
    // The photos' identities, in the listing's order: a restore adds only the photos it lacks.
    if (!listing.empty()) placemark.addExtendedDataWithName("imageIds", ids);
}

void BackupKMZWriter::addToKML(platform::KMLDocument& document, KMZZipFile& zipFile, const Planning& plan,
                               const Photos* images, std::uint64_t planIndex) {
    platform::KMLPlacemark placemark = plan.toKML();
    // The plan's identity: restoring the backup twice does not make it twice.
    if (const auto uid = plan.uniqueIdentifier()) placemark.addExtendedDataWithName("uniqueIdentifier", uid);
    if (images) addPhotos(placemark, zipFile, *images, planIndex);
    document.placemarks.push_back(std::move(placemark));
}

void BackupKMZWriter::addToKML(platform::KMLDocument& document, KMZZipFile& zipFile,
                               const std::optional<std::string>& poiWithName, const std::optional<std::string>& notes,
                               double latitude, double longitude, std::optional<std::int64_t> cid,
                               const std::optional<std::string>& category, const Photos* images, std::uint64_t planIndex,
                               const std::optional<std::string>& uniqueIdentifier) {
    platform::KMLPlacemark placemark;
    placemark.name = poiWithName;
    placemark.description = notes;
    placemark.point = platform::KMLPoint{longitude, latitude, 0};
    placemark.addExtendedDataWithName("cid", std::to_string(cid.value_or(0)));
    placemark.addExtendedDataWithName(platform::localizedString("poi_category", "Common"), category);
    if (uniqueIdentifier) placemark.addExtendedDataWithName("uniqueIdentifier", uniqueIdentifier);
    if (images) addPhotos(placemark, zipFile, *images, planIndex);
    document.placemarks.push_back(std::move(placemark));
}

}  // namespace skyvela
