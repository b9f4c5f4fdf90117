#include "shell/OpenedFileImporter.h"

#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "core/geo/Formatters.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/ImageThumbnail.h"
#include "shell/CustomImage.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/OpenedItems.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/PoiCategory.h"
#include "ui/SVManagedObjectContexts.h"

namespace skyvela {

namespace {

OpenedFileImporter::PointReader& pointReader() {
    static OpenedFileImporter::PointReader reader;
    return reader;
}

platform::Error importError(long code, const std::string& text) {
    return platform::Error{OpenedFileImporter::kErrorDomain, code, text};
}

std::string mib(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The entries of a KMZ (a ZIP archive): the directory read once, then entries read on demand,
// each within what it declares.
class Archive {
public:
    struct Entry {
        std::string name;
        std::uint64_t packed = 0, size = 0;
    };
    explicit Archive(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
    ~Archive() {
        if (zip_) unzClose(zip_);
    }
    bool isOpen() const { return zip_ != nullptr; }
    // The directory; none when it holds more than `limit` entries or does not read.
    std::optional<std::vector<Entry>> entries(std::size_t limit) {
        std::vector<Entry> out;
        if (!zip_) return std::nullopt;
        unz_global_info64 global{};
        if (unzGetGlobalInfo64(zip_, &global) != UNZ_OK || global.number_entry > limit) return std::nullopt;
        if (unzGoToFirstFile(zip_) != UNZ_OK) return out;
        do {
            char name[1024];
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
            out.push_back({name, info.compressed_size, info.uncompressed_size});
            if (out.size() > limit) return std::nullopt;
        } while (unzGoToNextFile(zip_) == UNZ_OK);
        return out;
    }
    enum class ReadResult { Ok, Missing, Damaged };
    // The whole entry, never more than it declares (the inflater is not trusted to stop).
    ReadResult read(const std::string& name, std::uint64_t size, platform::Data& out) {
        if (!zip_ || unzLocateFile(zip_, name.c_str(), 1) != UNZ_OK) return ReadResult::Missing;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) return ReadResult::Damaged;
        out.assign(static_cast<std::size_t>(size), 0);
        std::size_t done = 0;
        bool ok = true;
        while (done < out.size()) {
            const int n = unzReadCurrentFile(zip_, out.data() + done,
                                             static_cast<unsigned>(std::min<std::size_t>(out.size() - done, 1u << 20)));
            if (n <= 0) {
                ok = false;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        unsigned char extra;
        if (ok && unzReadCurrentFile(zip_, &extra, 1) != 0) ok = false;  // more than declared
        // Closing checks the CRC.
        if (unzCloseCurrentFile(zip_) != UNZ_OK) ok = false;
        if (!ok) out.clear();
        return ok ? ReadResult::Ok : ReadResult::Damaged;
    }

private:
    unzFile zip_;
};

// The entry names of a placemark's "images" listing ("<img src='NAME' />" repeated).
std::vector<std::string> listedImages(const platform::KMLPlacemark& placemark) {
    std::vector<std::string> out;
    const auto listing = placemark.extendedDataValueForName("images");
    if (!listing) return out;
    const std::string open = "src=";
    for (std::size_t at = listing->find(open); at != std::string::npos; at = listing->find(open, at)) {
        at += open.size();
        if (at >= listing->size() || ((*listing)[at] != '\'' && (*listing)[at] != '"')) continue;
        ++at;
        const auto end = listing->find_first_of("'\"", at);
        if (end == std::string::npos) break;
        out.push_back(listing->substr(at, end - at));
        at = end;
    }
    return out;
}

// The identifiers of the listed photos, in the listing's order ("imageIds": names joined by ",").
std::vector<std::string> listedImageIds(const platform::KMLPlacemark& placemark) {
    std::vector<std::string> out;
    const auto listing = placemark.extendedDataValueForName("imageIds");
    if (!listing) return out;
    std::size_t at = 0;
    while (at <= listing->size()) {
        const auto end = std::min(listing->find(',', at), listing->size());
        out.push_back(listing->substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool startsWith(const platform::Data& d, const char* magic) {
    const std::size_t n = std::char_traits<char>::length(magic);
    return d.size() >= n && std::equal(magic, magic + n, d.begin());
}

// A JPEG or PNG whose header reads and that the picture decoder takes (a JPEG may be decoded at
// down to 1/8).
bool isRealPicture(const platform::Data& bytes) {
    const auto size = platform::ImageThumbnail::pixelSizeFromHeader(bytes);
    if (!size || size->width < 1 || size->height < 1) return false;
    const bool jpeg = bytes[0] == 0xFF;
    const double d = jpeg ? 8 : 1;
    const double w = std::ceil(size->width / d), h = std::ceil(size->height / d);
    return w <= platform::ImageThumbnail::kMaxSurfaceSide && h <= platform::ImageThumbnail::kMaxSurfaceSide &&
           w * h <= static_cast<double>(platform::ImageThumbnail::kMaxDecodedPixels);
}

std::optional<std::string> uidOf(const platform::KMLPlacemark& placemark) {
    auto uid = placemark.extendedDataValueForName("uniqueIdentifier");
    if (!uid || uid->empty() || uid->size() > 64) return std::nullopt;
    return uid;
}

template <class T>
std::shared_ptr<T> objectWithUid(platform::ManagedObjectContext& context, const std::string& uid) {
    auto request = T::fetchRequest();
    request.setPredicate(platform::Predicate::comparison("uniqueIdentifier", platform::ComparisonOperator::Equal,
                                                         platform::PredicateOperand(uid)));
    request.setFetchLimit(1);
    auto found = context.fetch<T>(request);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

void OpenedFileImporter::setPointReader(PointReader reader) { pointReader() = std::move(reader); }

OpenedFileContents OpenedFileImporter::readFile(const std::string& path) {
    OpenedFileContents result;
    if (auto why = unopenableFileReason(path)) {
        result.error = importError(1, *why);
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    platform::Data head(4);
    in.read(reinterpret_cast<char*>(head.data()), 4);
    head.resize(static_cast<std::size_t>(in.gcount()));

    std::unique_ptr<Archive> archive;
    std::vector<Archive::Entry> entries;
    std::string kml;
    if (startsWith(head, "PK\x03\x04")) {
        archive = std::make_unique<Archive>(path);
        auto directory = archive->isOpen() ? archive->entries(kMaxArchiveEntries) : std::nullopt;
        if (!directory) {
            result.error = importError(1, "The archive " + path + " cannot be read, or holds more than " +
                                              std::to_string(kMaxArchiveEntries) + " entries.");
            return result;
        }
        entries = std::move(*directory);
        const auto document = std::find_if(entries.begin(), entries.end(), [](const Archive::Entry& e) {
            return e.name.size() >= 4 && e.name.compare(e.name.size() - 4, 4, ".kml") == 0;
        });
        if (document == entries.end()) return result;  // an archive without a KML document: nothing to import
        if (document->size > platform::KMLDocument::kMaxSize) {
            result.error = importError(1, "The document of " + path + " is larger than " + mib(platform::KMLDocument::kMaxSize) + ".");
            return result;
        }
        platform::Data bytes;
        if (archive->read(document->name, document->size, bytes) != Archive::ReadResult::Ok) {
            result.error = importError(1, "The entry " + document->name + " of " + path + " cannot be read.");
            return result;
        }
        kml.assign(bytes.begin(), bytes.end());
    } else {
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(in.tellg());
        in.seekg(0);
        if (size > platform::KMLDocument::kMaxSize) {
            // Said, not passed over: a file this large is not read at all.
            std::string start(std::min<std::size_t>(size, 4096), '\0');
            in.read(start.data(), static_cast<std::streamsize>(start.size()));
            if (start.find("<kml") != std::string::npos)
                result.error = importError(1, "The file " + path + " is larger than " + mib(platform::KMLDocument::kMaxSize) + ".");
            return result;
        }
        kml.assign(size, '\0');
        in.read(kml.data(), static_cast<std::streamsize>(size));
        // Only KML is read here; GPX and anything else import nothing.
        if (kml.find("<kml") == std::string::npos) return result;
    }
    platform::Error parseError;
    auto document = platform::KMLDocument::parse(kml, &parseError);
    kml.clear();
    kml.shrink_to_fit();
    if (!document) {
        result.error = importError(2, "The file " + path + " cannot be read: " + parseError.localizedDescription);
        return result;
    }
    result.placemarks = std::move(document->placemarks);
    if (!archive) return result;

    // Every listed photo once, within the archive's budget.
    std::map<std::string, const Archive::Entry*> byName;
    for (const auto& e : entries) byName.emplace(e.name, &e);
    std::set<std::string> seen;
    std::uint64_t inflated = 0;
    for (const auto& placemark : result.placemarks) {
        for (const auto& name : listedImages(placemark)) {
            if (!seen.insert(name).second) continue;
            const auto it = byName.find(name);
            if (it == byName.end()) {
                result.skipped.push_back("The photo " + name + " is not in the archive.");
                continue;
            }
            const Archive::Entry& entry = *it->second;
            if (entry.size > kMaxPhotoBytes) {
                result.skipped.push_back("The photo " + name + " is larger than " + mib(kMaxPhotoBytes) + ".");
                continue;
            }
            if (entry.size > (1u << 20) && entry.size > kMaxPhotoRatio * std::max<std::uint64_t>(entry.packed, 1)) {
                result.skipped.push_back("The photo " + name + " unpacks to far more than it takes in the archive.");
                continue;
            }
            if (inflated + entry.size > kMaxArchiveBytes) {
                result.skipped.push_back("The photo " + name + " is beyond the " + mib(kMaxArchiveBytes) + " an archive may unpack to.");
                continue;
            }
            platform::Data bytes;
            const auto read = archive->read(name, entry.size, bytes);
            inflated += entry.size;
            if (read != Archive::ReadResult::Ok) {
                result.skipped.push_back("The photo " + name + " is damaged (it fails its check).");
                continue;
            }
            if (!isRealPicture(bytes)) {
                result.skipped.push_back("The entry " + name + " is not a picture that can be shown.");
                continue;
            }
            result.photos.emplace(name, std::make_shared<const platform::Data>(std::move(bytes)));
        }
    }
    return result;
}

OpenedFileImport OpenedFileImporter::importContents(const OpenedFileContents& contents, const SVManagedObjectContexts& contexts) {
    OpenedFileImport result;
    result.skipped = contents.skipped;
    if (contents.error) {
        result.error = contents.error;
        return result;
    }
    auto context = contexts.userContext();
    if (!context) return result;
    const auto numbers = Formatters::enUSPosixNumberFormatter();
    const auto dates = Formatters::RFC3339DateFormatter();
    auto entryData = [&](const std::string& name) -> std::optional<platform::Data> {
        const auto it = contents.photos.find(name);
        if (it == contents.photos.end()) return std::nullopt;
        return *it->second;
    };
    std::vector<std::shared_ptr<PoiCategory>> categories;
    if (!pointReader() && contexts.staticContext()) categories = PoiCategory::poiCategoriesInManagedObjectContext(*contexts.staticContext());
    const platform::Date now = platform::Date::now();

    // Adds the listed photos that `has` does not know yet (by identifier), newest first in the
    // listing: dates keep that order.
    auto addPhotos = [&](const platform::KMLPlacemark& placemark, const std::set<std::string>& has, auto makePhoto,
                         auto addTo) {
        const auto names = listedImages(placemark);
        const auto ids = listedImageIds(placemark);
        std::size_t added = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string id = i < ids.size() ? ids[i] : std::string();
            if (!id.empty() && has.count(id)) continue;
            auto bytes = entryData(names[i]);
            if (!bytes) continue;
            auto photo = makePhoto();
            photo->setImage(*bytes);
            photo->setMediaType(std::string(kUTTypeImage));
            photo->setDate(now.dateByAddingTimeInterval(-static_cast<double>(i)));
            if (!id.empty() && id.size() <= 64) photo->setUniqueIdentifier(id);
            addTo(photo);
            ++added;
        }
        return added;
    };
    auto uidsOf = [](const auto& photos) {
        std::set<std::string> out;
        for (const auto& p : photos)
            if (auto u = p->uniqueIdentifier()) out.insert(*u);
        return out;
    };

    std::size_t unreadable = 0;
    for (const auto& placemark : contents.placemarks) {
        std::shared_ptr<platform::ManagedObject> made;
        const auto uid = uidOf(placemark);
        if (placemark.hasExtendedDataWithName("date")) {
            if (uid) {
                if (auto existing = objectWithUid<Planning>(*context, *uid)) {
                    // Restored before: only photos it lacks are added.
                    addPhotos(placemark, uidsOf(existing->planningImages()),
                              [&] { return context->insertNewObject<PlanningImage>(); },
                              [&](const auto& photo) { existing->addNewImage(photo); });
                    ++result.alreadyThere;
                    continue;
                }
            }
            auto plan = context->insertNewObject<Planning>();
            if (!plan->loadFromKMZ(placemark, numbers, dates) || !plan->date()) {
                context->deleteObject(plan);
                ++unreadable;
                continue;
            }
            if (uid) plan->setUniqueIdentifier(*uid);
            addPhotos(placemark, {}, [&] { return context->insertNewObject<PlanningImage>(); },
                      [&](const auto& photo) { plan->addNewImage(photo); });
            made = plan;
        } else if (pointReader()) {
            made = pointReader()(placemark, *context, entryData);
        } else {
            if (!placemark.point || !std::isfinite(placemark.point->latitude) || !std::isfinite(placemark.point->longitude) ||
                std::fabs(placemark.point->latitude) > 90 || std::fabs(placemark.point->longitude) > 180) {
                ++unreadable;
                continue;
            }
            if (uid) {
                if (auto existing = objectWithUid<CustomPoi>(*context, *uid)) {
                    addPhotos(placemark, uidsOf(existing->poiImages()),
                              [&] { return context->insertNewObject<CustomPoiImage>(); },
                              [&](const auto& photo) { existing->addNewImage(photo); });
                    ++result.alreadyThere;
                    continue;
                }
            }
            // Its category by "cid", else the category "other"; with no category at all the point
            // cannot be kept.
            std::optional<std::int64_t> cid;
            if (const auto text = placemark.extendedDataValueForName("cid"))
                if (const auto n = numbers.numberFromString(*text); n && std::isfinite(*n))
                    for (const auto& c : categories)
                        if (c->cid() == *n) cid = c->cid();
            if (!cid)
                for (const auto& c : categories)
                    if (c->name() == "other") cid = c->cid();
            if (!cid) {
                ++unreadable;
                continue;
            }
            auto poi = context->insertNewObject<CustomPoi>();
            poi->setName(placemark.name);
            poi->setNotes(placemark.description);
            poi->setLatitude(static_cast<double>(static_cast<float>(placemark.point->latitude)));
            poi->setLongitude(static_cast<double>(static_cast<float>(placemark.point->longitude)));
            poi->setCid(cid);
            if (uid) poi->setUniqueIdentifier(*uid);
            addPhotos(placemark, {}, [&] { return context->insertNewObject<CustomPoiImage>(); },
                      [&](const auto& photo) { poi->addNewImage(photo); });
            made = poi;
        }
        if (!made) continue;
        ++result.count;
        result.lastInserted = made;
    }
    if (unreadable > 0)
        result.skipped.push_back(std::to_string(unreadable) + " placemarks have no valid place, date or category.");
    if (result.alreadyThere > 0)
        result.skipped.push_back(std::to_string(result.alreadyThere) + " items are in the store already.");
    platform::Error saveError;
    if (context->hasChanges() && !context->save(&saveError)) {
        context->rollback();
        result = {};
        result.error = importError(3, "The imported items cannot be saved: " + saveError.localizedDescription);
    }
    return result;
}

OpenedFileImport OpenedFileImporter::handleDocumentOpenURL(const std::string& path, const SVManagedObjectContexts& contexts) {
    return importContents(readFile(path), contexts);
}

}  // namespace skyvela
