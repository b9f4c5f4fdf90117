#pragma once
// Writes plans and user points into a KMZ (a ZIP archive of photo entries and one KML document),
// in the exchange format every road of the application reads back: per placemark its photos as
// JPEG entries ("photo%03d.jpg" for item 0, else "photo%03d-%03d.jpg" with the item's number
// first, photos numbered from 1, newest first) listed under its "images" Data element, the KML
// entry last. Each placemark carries its item's "uniqueIdentifier" and its photos' ("imageIds", in
// the listing's order), so that a restore recognises what the store holds already. The KML is
// deflated at level 9; photos, already compressed as JPEG, are stored as they are (deflating them
// gains nothing and costs seconds for a large backup).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/KMLDocument.h"
#include "platform/foundation/PropertyList.h"

namespace skyvela {

class CustomImage;
class Planning;

// An archive open for writing (minizip).
class KMZZipFile {
public:
    explicit KMZZipFile(const std::string& path);
    ~KMZZipFile();
    KMZZipFile(const KMZZipFile&) = delete;
    KMZZipFile& operator=(const KMZZipFile&) = delete;
    bool isOpen() const { return zip_ != nullptr; }
    // Deflated at `level` (9 unless said otherwise); level 0 stores the bytes as they are.
    bool addEntry(const std::string& name, const void* data, std::size_t size, int level = 9);
    // Closes the archive; false when anything written to it failed.
    bool close();

private:
    void* zip_ = nullptr;
    bool failed_ = false;
};

class BackupKMZWriter {
public:
    using Photos = std::vector<std::shared_ptr<CustomImage>>;

    // The plan's placemark, and its photos when `images` is given.
    void addToKML(platform::KMLDocument& document, KMZZipFile& zipFile, const Planning& plan, const Photos* images,
                  std::uint64_t planIndex);
    // A point placemark from its values, and its photos when `images` is given.
    void addToKML(platform::KMLDocument& document, KMZZipFile& zipFile, const std::optional<std::string>& poiWithName,
                  const std::optional<std::string>& notes, double latitude, double longitude, std::optional<std::int64_t> cid,
                  const std::optional<std::string>& category, const Photos* images, std::uint64_t planIndex,
                  const std::optional<std::string>& uniqueIdentifier = std::nullopt);

    // The entry name of photo `number` (from 1) of item `index`.
    static std::string photoEntryName(std::uint64_t index, std::uint64_t number);
    // The photos sorted by date, newest first.
    static Photos newestFirst(Photos photos);

private:
    void addPhotos(platform::KMLPlacemark& placemark, KMZZipFile& zipFile, const Photos& images, std::uint64_t index);
};

}  // namespace skyvela
