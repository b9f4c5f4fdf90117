#include "shell/KMLManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/geo/Formatters.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/HTMLEntities.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreError.h"
#include "platform/ui/AlertController.h"
#include "shell/AbstractPoi.h"
#include "shell/CustomImage.h"
#include "shell/CustomPoi.h"
#include "shell/CustomPoiImage.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/Poi.h"
#include "shell/PoiCategory.h"
#include "ui/CommonText.h"
#include "ui/SVManagedObjectContexts.h"

namespace skyvela {

namespace {

platform::Error importError(long code, const char* key) {
    return platform::Error{KMLManager::kErrorDomain, code, common(key)};
}

// "what was left out, and why" after an import's count: one short line per kind.
std::string leftOutText(std::size_t paths, std::size_t noPosition, std::size_t unreadable, std::size_t duplicates,
                        std::size_t notPictures) {
    std::string out;
    const auto line = [&out](std::size_t n, const char* one, const char* many) {
        if (n == 0) return;
        out += "\n";
        out += n == 1 ? std::string(one) : std::to_string(n) + many;
    };
    if (paths > 0) {
        const std::string text = common(paths == 1 ? "kml_import_path_left_out" : "kml_import_paths_left_out");
        std::vector<platform::FormatArgument> count{std::to_string(paths)};
        out += "\n" + platform::StringFormatter::format(text, count).value_or(text);
    }
    line(noPosition, "1 placemark without a valid position was left out.", " placemarks without a valid position were left out.");
    line(unreadable, "1 placemark with an unreadable date or category was left out.",
         " placemarks with an unreadable date or category were left out.");
    line(duplicates, "1 placemark was already there.", " placemarks were already there.");
    line(notPictures, "1 photo that is not a picture was left out.", " photos that are not pictures were left out.");
    return out.empty() ? out : "\n" + out;
}

// What a GPX import left out: its first waypoint when it was there already, the other waypoints
// (a file gives its first one), waypoints without a valid position, routes and tracks.
std::string gpxLeftOutText(const platform::GPXDocument& gpx, bool alreadyThere) {
    std::string out;
    const auto line = [&out](std::size_t n, const char* one, const char* many) {
        if (n == 0) return;
        const std::string text = common(n == 1 ? one : many);
        out += "\n" + platform::StringFormatter::format(text, {std::to_string(n)}).value_or(text);
    };
    if (alreadyThere) out += "\n" + common("gpx_import_waypoint_already_there");
    line(gpx.waypoints.empty() ? 0 : gpx.waypoints.size() - 1, "gpx_import_waypoint_left_out", "gpx_import_waypoints_left_out");
    line(gpx.waypointsWithoutPosition, "gpx_import_waypoint_without_position", "gpx_import_waypoints_without_position");
    line(gpx.routes, "gpx_import_route_left_out", "gpx_import_routes_left_out");
    line(gpx.tracks, "gpx_import_track_left_out", "gpx_import_tracks_left_out");
    return out.empty() ? out : "\n" + out;
}

std::string lowercaseExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The file whole, when it is a regular file within `limit` bytes.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t limit, std::string& reason) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        reason = "The file cannot be read.";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > limit) {
        reason = ec ? "The file cannot be read." : "The file is larger than " + std::to_string(limit >> 20) + " MiB.";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != text.size()) {
        reason = "The file cannot be read.";
        return std::nullopt;
    }
    return text;
}

// A JPEG or PNG whose header reads and that the picture decoder takes (a JPEG may be decoded at
// down to 1/8).
bool isRealPicture(const platform::Data& bytes) {
    const auto size = platform::ImageThumbnail::pixelSizeFromHeader(bytes);
    if (!size || size->width < 1 || size->height < 1) return false;
    const double d = bytes[0] == 0xFF ? 8 : 1;
    const double w = std::ceil(size->width / d), h = std::ceil(size->height / d);
    return w <= platform::ImageThumbnail::kMaxSurfaceSide && h <= platform::ImageThumbnail::kMaxSurfaceSide &&
           w * h <= static_cast<double>(platform::ImageThumbnail::kMaxDecodedPixels);
}

bool isJpeg(const platform::Data& d) { return d.size() > 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

double asStored(double degrees) { return static_cast<double>(static_cast<float>(degrees)); }

// A file's coordinate is the one a stored point holds when it agrees with it as written (our own
// exports and backups write the stored value in full) or as this import would store it (a file of
// another program, imported once already): like compared with like, whatever the magnitude.
bool sameStoredCoordinate(double stored, double inFile) {
    return std::fabs(stored - inFile) < 2e-6 || std::fabs(stored - asStored(inFile)) < 2e-6;
}

// Whether a stored plan writes every value `file` carries as the file has it (our own backups
// and exports write the stored value) or as the plan made from it writes it (a file of another
// program, imported once already): name, notes, height and each Data value but the photo
// listing; values the file leaves out are not compared. Both are written by one writer, so at
// the file's precision (a date to the second).
bool sameCarriedValues(const platform::KMLPlacemark& file, const platform::KMLPlacemark& stored, const platform::KMLPlacemark& made) {
    const auto same = [](const std::optional<std::string>& kept, const std::optional<std::string>& inFile,
                         const std::optional<std::string>& asMade) {
        const std::string k = kept.value_or("");
        return k == inFile.value_or("") || k == asMade.value_or("");
    };
    if (!same(stored.name, file.name, made.name) || !same(stored.description, file.description, made.description)) return false;
    const auto height = [](const platform::KMLPlacemark& p) -> std::optional<float> {
        if (!p.point || !p.point->altitude) return std::nullopt;
        return static_cast<float>(*p.point->altitude);
    };
    if (file.point && file.point->altitude && height(stored) != height(file) && height(stored) != height(made)) return false;
    for (const auto& data : file.extendedData)
        if (data.name != "images" && !same(stored.extendedDataValueForName(data.name), data.value, made.extendedDataValueForName(data.name)))
            return false;
    return true;
}

// The KMZ half of reading: the first entry whose name holds ".kml", then the listed photos. False
// when the file is no ZIP archive at all.
std::mutex& budgetMutex() {
    static std::mutex m;
    return m;
}
KMLManager::ArchiveBudget& currentBudget() {
    static KMLManager::ArchiveBudget budget;
    return budget;
}

platform::ZipReader::Limits archiveLimits() {
    const auto budget = KMLManager::archiveBudget();
    platform::ZipReader::Limits limits;
    limits.maxEntries = budget.entries;
    limits.maxEntrySize = budget.entrySize;
    limits.maxTotalSize = budget.totalSize;
    // The KML document has a cap of its own (KMLDocument::kMaxSize); a backup's text, whose notes
    // may repeat, packs far better than photos may.
    limits.ratioSparedName = ".kml";
    return limits;
}

bool readArchive(const std::string& path, KMLFileContents& out) {
    const auto limits = archiveLimits();
    platform::Error error;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        out.reason = "The file cannot be read.";
        return false;
    }
    auto archive = platform::ZipReader::open(path, limits, &error);
    if (!archive) {
        out.reason = error.localizedDescription;
        return error.code != 10;
    }
    const auto& entries = archive->entries();
    const auto document = std::find_if(entries.begin(), entries.end(),
                                       [](const platform::ZipReader::Entry& e) { return e.name.find(".kml") != std::string::npos; });
    if (document == entries.end()) {
        out.reason = "The archive holds no KML document.";
        return true;
    }
    if (document->size > platform::KMLDocument::kMaxSize) {
        out.reason = "The archive's KML document is larger than " + std::to_string(platform::KMLDocument::kMaxSize >> 20) + " MiB.";
        return true;
    }
    const auto bytes = archive->read(document->name, &error);
    if (!bytes) {
        out.reason = error.localizedDescription;
        return true;
    }
    auto kml = platform::KMLDocument::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!kml) {
        out.reason = error.localizedDescription;
        return true;
    }
    // Every listed photo once, checked whole and let go (the import reads it again). A photo the
    // archive lacks is passed over; one that is damaged or over the budget makes the whole file
    // unreadable (nothing of it is stored).
    // The import stores one copy of a photo for each placemark that lists it (once however often
    // one placemark lists it): those copies together stay within the budget an archive may unpack
    // to, so a small archive listing one large entry many times is refused before anything is stored.
    const std::uint64_t storedBudget = limits.maxTotalSize + archive->archiveSize();
    std::uint64_t stored = 0;
    for (const auto& placemark : kml->placemarks) {
        for (const auto& name : KMLManager::photoNamesInPlacemark(placemark)) {
            const auto* entry = archive->entryNamed(name);
            if (!entry) continue;
            stored += entry->size;
            if (stored > storedBudget) {
                out.reason = "The archive's photos, one copy for each placemark that lists them, come to more than the " +
                             std::to_string(storedBudget >> 20) + " MiB it may store.";
                return true;
            }
        }
    }
    std::set<std::string> seen;
    for (const auto& placemark : kml->placemarks) {
        for (const auto& name : KMLManager::photoNamesInPlacemark(placemark)) {
            if (!seen.insert(name).second || !archive->entryNamed(name)) continue;
            const auto photo = archive->read(name, &error);
            if (!photo) {
                out.reason = error.localizedDescription;
                return true;
            }
            if (isRealPicture(*photo)) out.pictures.insert(name);
            else ++out.photosNotPictures;
        }
    }
    if (!out.pictures.empty()) out.archivePath = path;
    out.kml = std::move(kml);
    return true;
}

}  // namespace

KMLManager::ArchiveBudget KMLManager::archiveBudget() {
    std::lock_guard lock(budgetMutex());
    return currentBudget();
}

void KMLManager::setArchiveBudget(const ArchiveBudget& budget) {
    std::lock_guard lock(budgetMutex());
    currentBudget() = budget;
}

// ---- Export ---------------------------------------------------------------------------------------

std::string KMLManager::photoEntryName(std::uint64_t index, std::uint64_t number) {
    char name[64];
    if (index == 0)
        std::snprintf(name, sizeof name, "photo%03llu.jpg", static_cast<unsigned long long>(number));
    else
        std::snprintf(name, sizeof name, "photo%03llu-%03llu.jpg", static_cast<unsigned long long>(index),
                      static_cast<unsigned long long>(number));
    return name;
}

KMLManager::Photos KMLManager::sortedImages(const GalleryImagesContainer& container) {
    Photos photos;
    for (const auto& o : container.imageArray())
        if (auto p = std::dynamic_pointer_cast<CustomImage>(o)) photos.push_back(std::move(p));
    std::stable_sort(photos.begin(), photos.end(), [](const auto& a, const auto& b) {
        const double da = a->date() ? a->date()->timeIntervalSinceReferenceDate() : -1e300;
        const double db = b->date() ? b->date()->timeIntervalSinceReferenceDate() : -1e300;
        return da > db;
    });
    return photos;
}

void KMLManager::addPhotos(platform::KMLPlacemark& placemark, platform::ZipWriter& zipFile, const Photos& images,
                           std::uint64_t index) {
    std::string listing;
    std::uint64_t number = 0;
    for (const auto& photo : images) {
        ++number;
        if (!photo || photo->mediaType() == std::optional<std::string>(kUTTypeMovie)) continue;
        const std::string name = photoEntryName(index, number);
        platform::Data bytes;
        auto compression = platform::ZipWriter::Compression::Deflated;
        if (photoBytes_ == PhotoBytes::AsStored) {
            compression = platform::ZipWriter::Compression::Stored;
            auto stored = photo->image();
            if (stored && isJpeg(*stored)) bytes = std::move(*stored);
        }
        if (bytes.empty()) {
            auto picture = photo->underlyingImage();
            if (!picture) continue;
            bytes = picture->jpegData(0.7);
        }
        if (bytes.empty() || !zipFile.addEntry(name, bytes, compression)) continue;
        ++photoEntries_;
        largestPhoto_ = std::max<std::uint64_t>(largestPhoto_, bytes.size());
        listing += "<img src='" + name + "' />";
    }
    if (!listing.empty()) placemark.addExtendedDataWithName("images", listing);
}

void KMLManager::addToKML(platform::KMLDocument& document, platform::ZipWriter& zipFile, const Planning& plan,
                          const Photos* images, std::uint64_t planIndex) {
    platform::KMLPlacemark placemark = plan.toKML();
    if (images) addPhotos(placemark, zipFile, *images, planIndex);
    document.placemarks.push_back(std::move(placemark));
}

void KMLManager::addToKML(platform::KMLDocument& document, platform::ZipWriter& zipFile,
                          const std::optional<std::string>& poiWithName, const std::optional<std::string>& notes,
                          double latitude, double longitude, std::optional<std::int64_t> cid,
                          const std::optional<std::string>& category, const Photos* images, std::uint64_t planIndex) {
    platform::KMLPlacemark placemark;
    placemark.name = poiWithName;
    placemark.description = notes;
    placemark.point = platform::KMLPoint{longitude, latitude, 0};
    placemark.addExtendedDataWithName("cid", cid ? std::optional<std::string>(std::to_string(*cid)) : std::nullopt);
    placemark.addExtendedDataWithName(common("poi_category"), category);
    if (images) addPhotos(placemark, zipFile, *images, planIndex);
    document.placemarks.push_back(std::move(placemark));
}

namespace {

// Creates the private archive, lets `fill` add the placemarks, adds the KML entry last and hands
// back the archive's bytes.
template <class Fill>
std::optional<platform::Data> wholeArchive(const char* kmlEntry, platform::Error* error, Fill fill) {
    auto zip = platform::ZipWriter::createTemporary(error);
    if (!zip) return std::nullopt;
    platform::KMLDocument document;
    fill(document, *zip);
    zip->addEntry(kmlEntry, document.toXML());
    return zip->takeData(error);
}

}  // namespace

std::optional<platform::Data> KMLManager::kmlForPOI(const AbstractPoi& poi, bool addImages, platform::Error* error) {
    return wholeArchive("poi.kml", error, [&](platform::KMLDocument& document, platform::ZipWriter& zip) {
        if (auto predefined = poi.predefinedPoi()) {
            const auto category = predefined->category();
            addToKML(document, zip, predefined->name(), predefined->link(), predefined->latitude(), predefined->longitude(),
                     category ? std::optional<std::int64_t>(category->cid()) : std::nullopt,
                     category ? std::optional<std::string>(category->localizedName()) : std::nullopt, nullptr, 0);
        } else if (auto user = poi.customPoi()) {
            const auto photos = addImages ? sortedImages(*user) : Photos();
            addToKML(document, zip, user->name(), user->notes(), user->latitude().value_or(0), user->longitude().value_or(0),
                     user->cid(), user->category() ? std::optional<std::string>(user->category()->localizedName()) : std::nullopt,
                     addImages ? &photos : nullptr, 0);
        }
    });
}

std::optional<platform::Data> KMLManager::kmlForPOIs(const std::vector<std::shared_ptr<AbstractPoi>>& pois, bool addImages,
                                                     platform::Error* error) {
    return wholeArchive("plan.kml", error, [&](platform::KMLDocument& document, platform::ZipWriter& zip) {
        std::uint64_t index = 0;
        for (const auto& poi : pois) {
            ++index;
            if (!poi) continue;
            if (auto predefined = poi->predefinedPoi()) {
                const auto category = predefined->category();
                addToKML(document, zip, predefined->name(), predefined->link(), predefined->latitude(),
                         predefined->longitude(), category ? std::optional<std::int64_t>(category->cid()) : std::nullopt,
                         category ? std::optional<std::string>(category->localizedName()) : std::nullopt, nullptr, index);
            } else if (auto user = poi->customPoi()) {
                const auto photos = addImages ? sortedImages(*user) : Photos();
                addToKML(document, zip, user->name(), user->notes(), user->latitude().value_or(0),
                         user->longitude().value_or(0), user->cid(),
                         user->category() ? std::optional<std::string>(user->category()->localizedName()) : std::nullopt,
                         addImages ? &photos : nullptr, index);
            }
        }
    });
}

std::optional<platform::Data> KMLManager::kmlForPlan(const Planning& plan, bool addImages, platform::Error* error) {
    return wholeArchive("plan.kml", error, [&](platform::KMLDocument& document, platform::ZipWriter& zip) {
        const auto photos = addImages ? sortedImages(plan) : Photos();
        addToKML(document, zip, plan, addImages ? &photos : nullptr, 0);
    });
}

std::optional<platform::Data> KMLManager::kmlForPlans(const std::vector<std::shared_ptr<Planning>>& plans, bool addImages,
                                                      platform::Error* error) {
    return wholeArchive("plan.kml", error, [&](platform::KMLDocument& document, platform::ZipWriter& zip) {
        std::uint64_t index = 0;
        for (const auto& plan : plans) {
            ++index;
            if (!plan) continue;
            const auto photos = addImages ? sortedImages(*plan) : Photos();
            addToKML(document, zip, *plan, addImages ? &photos : nullptr, index);
        }
    });
}

std::optional<platform::Data> KMLManager::kmlForPlansInFetchedResultsController(
    const platform::FetchedResultsController& controller, bool addImages, platform::Error* error) {
    std::vector<std::shared_ptr<Planning>> plans;
    for (const auto& o : controller.fetchedObjects())
        if (auto p = std::dynamic_pointer_cast<Planning>(o)) plans.push_back(std::move(p));
    return kmlForPlans(plans, addImages, error);
}

std::shared_ptr<platform::AlertController> KMLManager::exportFailureAlert() {
    auto alert = platform::AlertController::create(common("kml_export_error_title"), common("kml_export_error"));
    alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel, {}));
    return alert;
}

bool KMLManager::writeArchive(const platform::Data& bytes, const std::string& path) {
    std::error_code ec;
    const auto folder = std::filesystem::path(path).parent_path();
    std::filesystem::create_directories(folder, ec);
    std::string partial = (folder / ".archive-XXXXXX").string();
    const int fd = mkstemp(partial.data());
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    if (ok) std::filesystem::rename(partial, path, ec);
    if (!ok || ec) {
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

// ---- Import ---------------------------------------------------------------------------------------

namespace {

// The names of src="..." or src='...' (any case) in `s`, in order: after "src=" and a quote, the
// name runs to the next quote of either kind, at least one character long, on one line.
void appendSourceNames(std::string_view s, std::vector<std::string>& out) {
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const auto isQuote = [](char c) { return c == '"' || c == '\''; };
    const auto isLineEnd = [](char c) { return c == '\n' || c == '\r'; };
    std::size_t at = 0;
    while (at + 4 < s.size()) {
        if (!(lower(s[at]) == 's' && lower(s[at + 1]) == 'r' && lower(s[at + 2]) == 'c' && s[at + 3] == '=' && isQuote(s[at + 4]))) {
            ++at;
            continue;
        }
        const std::size_t first = at + 5;
        std::size_t end = first + 1;
        bool found = false;
        if (first < s.size() && !isLineEnd(s[first])) {
            while (end < s.size() && !isLineEnd(s[end]) && !isQuote(s[end])) ++end;
            found = end < s.size() && isQuote(s[end]);
        }
        if (!found) {
            ++at;
            continue;
        }
        out.emplace_back(s.substr(first, end - first));
        at = end + 1;
    }
}

void keepFirstOfEachName(std::vector<std::string>& names) {
    std::set<std::string> seen;
    names.erase(std::remove_if(names.begin(), names.end(), [&seen](const std::string& n) { return !seen.insert(n).second; }),
                names.end());
}

}  // namespace

std::vector<std::string> KMLManager::imageNamesInPlacemark(const platform::KMLPlacemark& placemark) {
    std::vector<std::string> out;
    if (const auto listing = placemark.extendedDataValueForName("images")) appendSourceNames(*listing, out);
    return out;
}

std::vector<std::string> KMLManager::descriptionImageNamesInPlacemark(const platform::KMLPlacemark& placemark) {
    std::vector<std::string> out;
    if (!placemark.description) return out;
    const std::string_view text = *placemark.description;
    const auto isImgTag = [&text](std::size_t at) {
        static constexpr std::string_view kOpen = "<img";
        if (at + kOpen.size() >= text.size()) return false;
        for (std::size_t k = 0; k < kOpen.size(); ++k)
            if (std::tolower(static_cast<unsigned char>(text[at + k])) != kOpen[k]) return false;
        const unsigned char next = static_cast<unsigned char>(text[at + kOpen.size()]);
        return std::isspace(next) || next == '/';
    };
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (!isImgTag(at)) continue;
        const std::size_t end = platform::endOfHTMLTag(text, at + 4);
        std::vector<std::string> names;
        appendSourceNames(text.substr(at, end - at), names);
        if (!names.empty()) out.push_back(std::move(names.front()));
        at = std::min(end, text.size() - 1);
    }
    return out;
}

std::size_t KMLManager::imageCountInPlacemark(const platform::KMLPlacemark& placemark) {
    return distinctImageNamesInPlacemark(placemark).size();
}

std::vector<std::string> KMLManager::distinctImageNamesInPlacemark(const platform::KMLPlacemark& placemark) {
    auto names = imageNamesInPlacemark(placemark);
    keepFirstOfEachName(names);
    return names;
}

std::vector<std::string> KMLManager::photoNamesInPlacemark(const platform::KMLPlacemark& placemark) {
    auto names = imageNamesInPlacemark(placemark);
    const auto shown = descriptionImageNamesInPlacemark(placemark);
    names.insert(names.end(), shown.begin(), shown.end());
    keepFirstOfEachName(names);
    return names;
}

std::size_t KMLManager::photoCountExpected(const platform::KMLPlacemark& placemark, const KMLFileContents* unzipFile) {
    const auto listed = distinctImageNamesInPlacemark(placemark);
    std::size_t count = listed.size();
    if (!unzipFile) return count;
    const std::set<std::string> inListing(listed.begin(), listed.end());
    std::set<std::string> counted;
    for (const auto& name : descriptionImageNamesInPlacemark(placemark))
        if (!inListing.count(name) && unzipFile->pictures.count(name) && counted.insert(name).second) ++count;
    return count;
}

bool KMLManager::existsCategoryId(std::int64_t cid, const Categories& categories) {
    return std::any_of(categories.begin(), categories.end(), [cid](const auto& c) { return c && c->cid() == cid; });
}

std::optional<std::int64_t> KMLManager::defaultCategoryInArray(const Categories& categories) {
    for (const auto& c : categories)
        if (c && c->name() == "other") return c->cid();
    return std::nullopt;
}

KMLFileContents KMLManager::readDocumentAtURL(const std::string& path) {
    KMLFileContents out;
    const std::string ext = lowercaseExtension(path);
    if (ext == "gpx") {
        out.kind = KMLFileContents::Kind::GPX;
        platform::Error error;
        if (auto text = readSmallFile(path, platform::GPXDocument::kMaxSize, out.reason)) {
            out.gpx = platform::GPXDocument::parse(*text, &error);
            if (!out.gpx) out.reason = error.localizedDescription;
        }
        if (!out.gpx) out.error = importError(kErrorUnreadable, "gpx_parse_error");
        return out;
    }
    if (ext != "kml" && ext != "kmz") return out;
    out.kind = KMLFileContents::Kind::KML;
    if (ext == "kml") {
        std::string reason;
        if (auto text = readSmallFile(path, platform::KMLDocument::kMaxSize, reason)) {
            platform::Error error;
            out.kml = platform::KMLDocument::parse(*text, &error);
            if (!out.kml) reason = error.localizedDescription;
        }
        if (out.kml) return out;
        // Not KML: perhaps an archive. When it is none either, the KML reason is the one to give.
        if (!readArchive(path, out)) out.reason = reason;
    } else {
        readArchive(path, out);
    }
    if (!out.kml) {
        out.pictures.clear();
        out.archivePath.clear();
        out.error = importError(kErrorUnreadable, "kml_parse_error");
    }
    return out;
}

// The photos of one placemark still to be added to its plan or point.
struct KMLManager::PendingPhotos {
    platform::ManagedObjectID owner;
    std::string entityName;
    platform::Date added;
    std::vector<std::pair<std::size_t, std::string>> left;  // (position in the listing, entry), in adding order
};

// One import under way: what was read, the import's own child of the user context (a failed
// save leaves the user context as it was), the archive its photos are read from, what its
// batches saved (taken back when it fails), and the tally so far.
struct KMLManager::ImportRun {
    std::shared_ptr<const KMLFileContents> held;  // the asynchronous road keeps the file's contents
    const KMLFileContents* contents = nullptr;
    std::shared_ptr<platform::ManagedObjectContext> user, child;
    Categories categories;
    platform::NumberFormatter numbers = Formatters::enUSPosixNumberFormatter();
    platform::DateFormatter dates = Formatters::RFC3339DateFormatter();
    std::size_t next = 0, total = 0;
    std::size_t paths = 0, noPosition = 0, unreadable = 0, duplicates = 0;
    ImportResult result;

    std::unique_ptr<platform::ZipReader> archive;
    // Photos of the batch by entry name, while its objects hold them (a photo listed twice is read once).
    std::unordered_map<std::string, std::weak_ptr<const platform::Data>> batchPhotos;
    // The photo bytes the batch stores (every copy counts: one entry listed by many placemarks
    // is written once for each), and where the batch ends.
    std::uint64_t batchBytes = 0, batchLimit = 0;
    // A placemark whose photos did not all fit in their batch: the rest go into the next batches,
    // added to the item saved with the first ones.
    std::optional<PendingPhotos> pendingPhotos;
    bool more() const { return next < total || pendingPhotos.has_value(); }
    std::vector<std::vector<platform::ManagedObjectID>> saved;  // per batch, in the user context
    std::string photoFailure;  // why a photo did not read again: the import ends with it
    bool saveFailed = false, finished = false;
    bool takeBackFailed = false, diskFull = false;
    bool failing = false;                 // failed: its saved batches are being taken back
    bool compacted = false;               // failed, taken back, and the store file shrunk again
    bool wroteBatches = false;            // a batch of it reached the store file
    std::size_t itemsSaved = 0;           // plans and points in the saved batches
    std::vector<std::size_t> savedItems;  // per saved batch
    std::string marker;                   // the list of its saved items a next start removes
    int markerFd = -1;                    // that list, open and locked while the import runs

    ImportRun() = default;
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;
    ~ImportRun() {
        if (markerFd >= 0) ::close(markerFd);
    }
};

KMLManager::~KMLManager() {
    if (auto run = batched_.lock(); run && !run->finished) {
        run->finished = true;
        discardImport(*run);
    }
}

std::uint64_t KMLManager::entrySize(ImportRun& run, const std::string& name) {
    if (!run.archive) {
        platform::Error error;
        run.archive = platform::ZipReader::open(run.contents->archivePath, archiveLimits(), &error);
        if (!run.archive) return 0;  // the photo's read says why
    }
    const auto* entry = run.archive->entryNamed(name);
    return entry ? entry->size : 0;
}

std::shared_ptr<const platform::Data> KMLManager::photoBytes(ImportRun& run, const std::string& name) {
    if (auto kept = run.batchPhotos[name].lock()) return kept;
    platform::Error error;
    if (!run.archive) {
        run.archive = platform::ZipReader::open(run.contents->archivePath, archiveLimits(), &error);
        if (!run.archive) {
            run.photoFailure = error.localizedDescription;
            return nullptr;
        }
    }
    auto bytes = run.archive->read(name, &error);
    if (!bytes || !isRealPicture(*bytes)) {
        run.photoFailure = bytes ? name + " is no longer a picture." : error.localizedDescription;
        return nullptr;
    }
    auto shared = std::make_shared<const platform::Data>(std::move(*bytes));
    run.batchPhotos[name] = shared;
    return shared;
}

void KMLManager::unzipImagesFromFile(const KMLFileContents* unzipFile, const platform::KMLPlacemark& placemark,
                                     GalleryImagesContainer& container, const std::string& entityName,
                                     platform::ManagedObjectContext& context) {
    // One photo per distinct entry: an entry listed again (or listed and shown in the
    // description) adds no second copy.
    const auto names = photoNamesInPlacemark(placemark);
    if (names.empty() || !unzipFile || unzipFile->pictures.empty()) return;
    // Outside an import the archive is opened for this placemark alone.
    std::unique_ptr<ImportRun> alone;
    if (!current_) {
        alone = std::make_unique<ImportRun>();
        alone->contents = unzipFile;
    }
    ImportRun& run = current_ ? *current_ : *alone;
    // From the last to the first: photo 1, the newest, is added last and dated latest.
    std::vector<std::pair<std::size_t, std::string>> order;
    for (std::size_t i = names.size(); i-- > 0;)
        if (unzipFile->pictures.count(names[i])) order.emplace_back(i, names[i]);
    PendingPhotos photos{{}, entityName, platform::Date::now(), std::move(order)};
    if (auto* object = dynamic_cast<platform::ManagedObject*>(&container)) photos.owner = object->objectID();
    if (!addImportedPhotos(run, photos, container, context) && current_ && run.photoFailure.empty()) run.pendingPhotos = std::move(photos);
}

// Adds the photos left in `photos` to `container`, until the batch has stored what it may (the
// first photo of a batch always goes in); true once none is left (what is left waits for the
// next batch).
bool KMLManager::addImportedPhotos(ImportRun& run, PendingPhotos& photos, GalleryImagesContainer& container,
                                   platform::ManagedObjectContext& context) {
    std::size_t done = 0;
    for (; done < photos.left.size(); ++done) {
        const auto& [position, name] = photos.left[done];
        // A photo that would take the batch past its bytes waits for the next one (a batch's first
        // photo always goes in).
        if (current_ && run.batchLimit > 0 && photos.owner && run.batchBytes > 0 &&
            run.batchBytes + entrySize(run, name) > run.batchLimit)
            break;
        const auto bytes = photoBytes(run, name);
        if (!bytes) return false;  // the archive changed since it was read: the import ends with the reason
        auto photo = std::dynamic_pointer_cast<CustomImage>(context.insertNewObject(photos.entityName));
        if (!photo) continue;
        // The bytes read for the batch: the store shares them down to SQLite instead of copying them.
        photo->setValue(platform::AttributeValue(bytes), "image");
        photo->setMediaType(std::string(kUTTypeImage));
        photo->setDate(photos.added.dateByAddingTimeInterval(-0.001 * static_cast<double>(position)));
        container.addNewImage(photo);
        // Each copy is written to the store, however few entries the copies come from.
        run.batchBytes += bytes->size();
    }
    photos.left.erase(photos.left.begin(), photos.left.begin() + static_cast<std::ptrdiff_t>(done));
    return photos.left.empty();
}

std::vector<std::shared_ptr<Planning>>& KMLManager::plansNamed(const std::string& name, platform::ManagedObjectContext& context) {
    if (!duplicates_) {
        auto request = Planning::fetchRequest();
        request.setPredicate(platform::Predicate::comparison("name", platform::ComparisonOperator::Equal, platform::PredicateOperand(name)));
        lonePlans_ = context.fetch<Planning>(request);
        return lonePlans_;
    }
    if (!duplicates_->plansRead) {
        for (auto& plan : context.fetch<Planning>(Planning::fetchRequest()))
            duplicates_->plans[plan->name().value_or("")].push_back(std::move(plan));
        duplicates_->plansRead = true;
    }
    return duplicates_->plans[name];
}

std::vector<std::shared_ptr<CustomPoi>>& KMLManager::poisNamed(const std::string& name, platform::ManagedObjectContext& context) {
    if (!duplicates_) {
        auto request = CustomPoi::fetchRequest();
        request.setPredicate(platform::Predicate::comparison("name", platform::ComparisonOperator::Equal, platform::PredicateOperand(name)));
        lonePois_ = context.fetch<CustomPoi>(request);
        return lonePois_;
    }
    if (!duplicates_->poisRead) {
        for (auto& poi : context.fetch<CustomPoi>(CustomPoi::fetchRequest()))
            duplicates_->pois[poi->name().value_or("")].push_back(std::move(poi));
        duplicates_->poisRead = true;
    }
    return duplicates_->pois[name];
}

const platform::KMLPlacemark& KMLManager::writtenPlan(const Planning& plan) {
    if (!duplicates_) return *(loneWritten_ = plan.toKML());
    auto it = duplicates_->written.find(&plan);
    if (it == duplicates_->written.end()) it = duplicates_->written.emplace(&plan, plan.toKML()).first;
    return it->second;
}

namespace {

// A stored item found to be a placemark leaves the candidates (the order does not matter).
template <class T>
void takeCandidate(std::vector<std::shared_ptr<T>>& candidates, std::size_t i) {
    std::swap(candidates[i], candidates.back());
    candidates.pop_back();
}

}  // namespace

std::shared_ptr<Planning> KMLManager::importPlan(const platform::KMLPlacemark& placemark, const platform::NumberFormatter& numbers,
                                                 const platform::DateFormatter& dates, const KMLFileContents* unzipFile,
                                                 platform::ManagedObjectContext& context, bool& success) {
    const auto dateText = placemark.extendedDataValueForName("date");
    const auto date = dateText ? dates.dateFromString(*dateText) : std::nullopt;
    if (!date || !platform::Date::isInCalendarRange(date->timeIntervalSinceReferenceDate()) || !placemark.point) {
        success = false;
        return nullptr;
    }
    const std::size_t listed = photoCountExpected(placemark, unzipFile);
    // The stored plans of that name, read before this placemark's plan is made.
    auto& candidates = plansNamed(placemark.name.value_or(""), context);
    std::shared_ptr<Planning> plan;
    std::optional<platform::KMLPlacemark> made;  // what the plan made from the file writes
    const auto make = [&] {
        plan = context.insertNewObject<Planning>();
        if (plan->loadFromKMZ(placemark, numbers, dates)) return true;
        context.deleteObject(plan);
        success = false;
        return false;
    };
    // Already there: a stored plan of that name and place that writes every value the file carries
    // as the plan this file makes would (so at the file's precision: a date to the second), with at
    // least as many photos.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& stored = candidates[i];
        // The file keeps whole seconds: a stored date a fraction away may be the one it wrote.
        if (!stored->latitude() || !stored->longitude() || !stored->date() ||
            !(std::fabs(stored->date()->timeIntervalSinceReferenceDate() - date->timeIntervalSinceReferenceDate()) < 1.0))
            continue;
        if (!(std::fabs(*stored->latitude() - placemark.point->latitude) < 2e-6 &&
              std::fabs(*stored->longitude() - placemark.point->longitude) < 2e-6 && stored->imageArray().size() >= listed))
            continue;
        // As the file has them (our own backups: no plan needs making to tell), else as the plan
        // made from it writes them.
        const auto& written = writtenPlan(*stored);
        if (!sameCarriedValues(placemark, written, placemark)) {
            if (!plan) {
                if (!make()) return nullptr;
                made = plan->toKML();
            }
            if (!sameCarriedValues(placemark, written, *made)) continue;
        }
        if (duplicates_) {
            duplicates_->written.erase(stored.get());
            takeCandidate(candidates, i);
        }
        if (plan) context.deleteObject(plan);
        return nullptr;
    }
    if (!plan && !make()) return nullptr;
    unzipImagesFromFile(unzipFile, placemark, *plan, PlanningImage::entityName(), context);
    success = true;
    return plan;
}

std::shared_ptr<CustomPoi> KMLManager::importPOI(const platform::KMLPlacemark& placemark, const platform::NumberFormatter& numbers,
                                                 const Categories& categories, const KMLFileContents* unzipFile,
                                                 platform::ManagedObjectContext& context, bool& success) {
    if (!placemark.point) return nullptr;
    const double latitude = placemark.point->latitude, longitude = placemark.point->longitude;
    std::optional<std::int64_t> cid;
    if (const auto text = placemark.extendedDataValueForName("cid"))
        if (const auto n = numbers.numberFromString(*text); n && std::isfinite(*n) && std::fabs(*n) < 9e18)
            if (existsCategoryId(static_cast<std::int64_t>(*n), categories) && *n == std::floor(*n)) cid = static_cast<std::int64_t>(*n);
    if (!cid) cid = defaultCategoryInArray(categories);
    if (!cid) {
        success = false;
        return nullptr;
    }
    const std::string name = platform::decodeHTMLEntities(placemark.name.value_or(""));
    const std::size_t listed = photoCountExpected(placemark, unzipFile);
    const std::optional<std::string> notes =
        placemark.description ? std::optional<std::string>(platform::plainTextOfHTML(*placemark.description)) : std::nullopt;
    // The category as written: a stored point whose category the static store no longer has
    // wrote it so.
    std::optional<std::int64_t> cidWritten;
    if (const auto text = placemark.extendedDataValueForName("cid"))
        if (const auto n = numbers.numberFromString(*text); n && std::isfinite(*n) && std::fabs(*n) < 9e18 && *n == std::floor(*n))
            cidWritten = static_cast<std::int64_t>(*n);
    // Already there: a stored point of that name and place, with the notes and the category the
    // file gives (as written, or as this import stores them) and at least as many photos.
    auto& candidates = poisNamed(name, context);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& stored = candidates[i];
        if (!stored->latitude() || !stored->longitude()) continue;
        if (!(sameStoredCoordinate(*stored->latitude(), latitude) && sameStoredCoordinate(*stored->longitude(), longitude) &&
              stored->imageArray().size() >= listed))
            continue;
        const std::string kept = stored->notes().value_or("");
        if (kept != notes.value_or("") && kept != placemark.description.value_or("")) continue;
        if (stored->cid() != cid && stored->cid() != cidWritten) continue;
        if (duplicates_) takeCandidate(candidates, i);
        return nullptr;
    }
    auto poi = context.insertNewObject<CustomPoi>();
    poi->setName(name);
    if (notes) poi->setNotes(notes);
    poi->setLatitude(asStored(latitude));
    poi->setLongitude(asStored(longitude));
    poi->setCid(cid);
    unzipImagesFromFile(unzipFile, placemark, *poi, CustomPoiImage::entityName(), context);
    success = true;
    return poi;
}

std::shared_ptr<CustomPoi> KMLManager::importPOI(const platform::GPXWaypoint& waypoint, const platform::NumberFormatter&,
                                                 const Categories& categories, platform::ManagedObjectContext& context,
                                                 bool& success) {
    const auto cid = defaultCategoryInArray(categories);
    if (!cid) return nullptr;
    const std::string decoded = waypoint.name ? platform::decodeHTMLEntities(*waypoint.name) : std::string();
    const std::string name = decoded.empty() ? common("poi") : decoded;
    // Opened again: the point it made is there already (name, place, notes and category).
    auto& candidates = poisNamed(name, context);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& stored = candidates[i];
        if (!stored->latitude() || !stored->longitude()) continue;
        if (sameStoredCoordinate(*stored->latitude(), waypoint.latitude) && sameStoredCoordinate(*stored->longitude(), waypoint.longitude) &&
            stored->notes().value_or("") == waypoint.comment.value_or("") && stored->cid() == cid) {
            if (duplicates_) takeCandidate(candidates, i);
            return nullptr;
        }
    }
    auto poi = context.insertNewObject<CustomPoi>();
    poi->setName(name);
    poi->setNotes(waypoint.comment);
    poi->setLatitude(asStored(waypoint.latitude));
    poi->setLongitude(asStored(waypoint.longitude));
    poi->setCid(cid);
    success = true;
    return poi;
}

std::shared_ptr<KMLManager::ImportRun> KMLManager::beginImport(const KMLFileContents& contents,
                                                               const SVManagedObjectContexts& contexts, ImportResult& early) {
    leftOut_.clear();
    duplicates_.reset();
    early = {};
    if (contents.kind == KMLFileContents::Kind::None) return nullptr;
    const bool gpx = contents.kind == KMLFileContents::Kind::GPX;
    if (contents.error) {
        // The user is told why, not only that the file did not read (a file over the size
        // budget, a damaged photo entry, ...).
        early.error = *contents.error;
        if (!contents.reason.empty()) early.error.localizedDescription += "\n\n" + contents.reason;
        return nullptr;
    }
    const auto user = contexts.userContext();
    if (!user) {
        early.error = importError(kErrorSaving, "database_error_importing_data");
        return nullptr;
    }
    if ((gpx && (!contents.gpx || contents.gpx->waypoints.empty())) || (!gpx && (!contents.kml || contents.kml->placemarks.empty()))) {
        early.error = importError(kErrorNoRows, gpx ? "gpx_import_no_rows" : "kml_import_no_rows");
        return nullptr;
    }
    auto run = std::make_shared<ImportRun>();
    run->contents = &contents;
    run->user = user;
    if (contexts.staticContext()) run->categories = PoiCategory::poiCategoriesInManagedObjectContext(*contexts.staticContext());
    run->child = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
    run->child->setParentContext(user);
    run->total = gpx ? 1 : contents.kml->placemarks.size();
    duplicates_ = std::make_unique<DuplicateIndex>();
    return run;
}

void KMLManager::importBatch(ImportRun& run, std::size_t limit, std::uint64_t bytes) {
    const KMLFileContents& contents = *run.contents;
    if (contents.kind == KMLFileContents::Kind::GPX) {
        bool ok = true;  // stays true with no point for one already there
        const bool known = defaultCategoryInArray(run.categories).has_value();
        if (auto poi = importPOI(contents.gpx->waypoints.front(), run.numbers, run.categories, *run.child, ok); poi && ok) {
            run.result.last = poi;
            run.result.count = 1;
        } else if (known && ok) {
            ++run.duplicates;
        }
        run.next = run.total;
        return;
    }
    const auto& placemarks = contents.kml->placemarks;
    const std::size_t end = std::min(run.total, run.next + limit);
    current_ = &run;
    run.batchLimit = bytes;
    // First what the batch before left of a placemark's photos.
    if (run.pendingPhotos && !continuePendingPhotos(run)) {
        current_ = nullptr;
        return;
    }
    for (; run.next < end && run.batchBytes < bytes && !run.pendingPhotos && run.photoFailure.empty(); ++run.next) {
        const auto& placemark = placemarks[run.next];
        if (!placemark.point) {
            ++(placemark.pathOrTrack ? run.paths : run.noPosition);
            continue;
        }
        bool ok = true;  // stays true with no object for a duplicate
        std::shared_ptr<platform::ManagedObject> made;
        const auto date = placemark.extendedDataValueForName("date");
        if (date && !date->empty())
            made = importPlan(placemark, run.numbers, run.dates, &contents, *run.child, ok);
        else
            made = importPOI(placemark, run.numbers, run.categories, &contents, *run.child, ok);
        if (made && ok) {
            ++run.result.count;
            run.result.last = made;
        } else if (!ok) {
            ++run.unreadable;
        } else {
            ++run.duplicates;
        }
    }
    current_ = nullptr;
}

bool KMLManager::continuePendingPhotos(ImportRun& run) {
    auto& photos = *run.pendingPhotos;
    auto owner = run.child->objectWithID(photos.owner);
    auto* container = dynamic_cast<GalleryImagesContainer*>(owner.get());
    if (!container || owner->isDeleted()) {
        run.pendingPhotos.reset();
        return true;
    }
    if (addImportedPhotos(run, photos, *container, *run.child) || !run.photoFailure.empty()) {
        run.pendingPhotos.reset();
        return true;
    }
    return false;
}

// The batch's objects into the user context and the store. They leave memory with the save (no
// change list holds them any longer), photos and all. On failure nothing of the batch stays.
bool KMLManager::saveBatch(ImportRun& run) {
    run.batchBytes = 0;
    run.batchPhotos.clear();
    if (!run.child->hasChanges()) return true;
    std::vector<platform::ManagedObjectID> inserted;
    std::string listed;
    std::size_t items = 0;
    for (const auto& o : run.child->insertedObjects()) {
        inserted.push_back(o->objectID());
        if (const auto uid = unfinishedImportKey(*o)) {
            listed += *uid + "\n";
            ++items;
        }
    }
    platform::Error saveError;
    // The batch's items are listed before they are saved: should the program stop before the
    // import ends, its next start takes them out again (an import is whole or absent).
    if (!appendToMarker(run, listed, saveError)) {
        std::cerr << "Import: " << saveError.localizedDescription << "\n";
        run.saveFailed = true;
        if (isDiskFull(saveError)) run.diskFull = true;
        return false;
    }
    bool saved = run.child->save(&saveError);
    if (saved && !run.user->save(&saveError)) {
        // Only the import's objects leave the user context; its other changes stay.
        for (const auto& id : inserted)
            if (auto o = run.user->objectWithID(id)) run.user->deleteObject(o);
        saved = false;
    }
    if (!saved) {
        std::cerr << "Import: " << saveError.localizedDescription << "\n";
        run.saveFailed = true;
        if (isDiskFull(saveError)) run.diskFull = true;
        return false;
    }
    run.saved.push_back(std::move(inserted));
    run.wroteBatches = true;
    run.savedItems.push_back(items);
    run.itemsSaved += items;
    if (batchSavedHook_) batchSavedHook_(run.itemsSaved);
    return true;
}

// Takes the import's last saved batch out of the store again (one save); false when that save
// failed (the deletions then wait in the user context: its next save takes them out).
bool KMLManager::takeBackBatch(ImportRun& run) {
    if (run.saved.empty()) return true;
    for (const auto& id : run.saved.back())
        if (auto o = run.user->objectWithID(id)) run.user->deleteObject(o);
    platform::Error error;
    if (run.user->save(&error)) {
        run.itemsSaved -= run.savedItems.back();
        run.savedItems.pop_back();
        run.saved.pop_back();
        return true;
    }
    std::cerr << "Import: the objects saved before could not be taken back: " << error.localizedDescription << "\n";
    run.takeBackFailed = true;
    if (isDiskFull(error)) run.diskFull = true;
    return false;
}

// Takes the import's saved batches out of the store again, the last first and one save each, so no
// more than a batch's photos are held at once.
void KMLManager::discardImport(ImportRun& run) {
    while (!run.saved.empty() && takeBackBatch(run)) {
    }
    // All taken back: nothing is left for a next start to remove.
    if (run.saved.empty()) removeMarker(run);
}

bool KMLManager::isDiskFull(const platform::Error& error) {
    return error.domain == platform::kStoreErrorDomain && error.code == platform::kStoreErrorOutOfSpace;
}

std::optional<std::string> KMLManager::unfinishedImportKey(const platform::ManagedObject& object) {
    if (const auto* plan = dynamic_cast<const Planning*>(&object)) {
        if (const auto uid = plan->uniqueIdentifier()) return "Planning " + *uid;
    } else if (const auto* poi = dynamic_cast<const CustomPoi*>(&object)) {
        if (const auto uid = poi->uniqueIdentifier()) return "CustomPoi " + *uid;
    }
    return std::nullopt;
}

std::string KMLManager::unfinishedImportListPath(const platform::ManagedObjectContext& context) {
    const auto coordinator = context.persistentStoreCoordinator();
    const std::string store = coordinator ? coordinator->storePath() : std::string();
    return store.empty() ? std::string() : store + "-import";
}

bool KMLManager::appendToMarker(ImportRun& run, const std::string& lines, platform::Error& error) {
    if (lines.empty()) return true;
    if (run.marker.empty()) run.marker = unfinishedImportListPath(*run.user);
    if (run.marker.empty()) return true;  // a store without a file (nothing outlives the program)
    if (run.markerFd < 0) {
        run.markerFd = ::open(run.marker.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        // Locked while the import runs: a second Skyvela starting meanwhile leaves its items alone.
        if (run.markerFd >= 0) ::flock(run.markerFd, LOCK_EX | LOCK_NB);
    }
    const int fd = run.markerFd;
    bool ok = fd >= 0;
    int failure = ok ? 0 : errno;
    for (std::size_t done = 0; ok && done < lines.size();) {
        const ssize_t n = ::write(fd, lines.data() + done, lines.size() - done);
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        failure = errno;
        ok = false;
    }
    if (!ok) {
        const bool full = failure == ENOSPC || failure == EDQUOT;
        error = platform::Error{full ? platform::kStoreErrorDomain : KMLManager::kErrorDomain,
                                full ? platform::kStoreErrorOutOfSpace : kErrorSaving,
                                "The list of the import's items could not be written."};
    }
    return ok;
}

void KMLManager::removeMarker(ImportRun& run) {
    if (run.marker.empty()) return;
    std::error_code ec;
    std::filesystem::remove(run.marker, ec);
    run.marker.clear();
    if (run.markerFd >= 0) ::close(run.markerFd);
    run.markerFd = -1;
}

std::size_t KMLManager::removeUnfinishedImport(platform::ManagedObjectContext& context) {
    const std::string path = unfinishedImportListPath(context);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return 0;
    // An import of another Skyvela under way holds the list locked: its items are its own.
    const int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (lock < 0) return 0;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return 0;
    }
    struct LockHeld {
        int fd;
        ~LockHeld() { ::close(fd); }
    } held{lock};
    std::string reason;
    // One line per item: "Planning UID" or "CustomPoi UID" (a few dozen bytes each).
    const auto text = readSmallFile(path, 64u << 20, reason);
    std::size_t removed = 0;
    std::map<std::string, std::vector<std::string>> uids;  // entity -> identifiers
    if (text) {
        std::size_t at = 0;
        while (at < text->size()) {
            std::size_t end = text->find('\n', at);
            if (end == std::string::npos) end = text->size();
            const std::string_view line = std::string_view(*text).substr(at, end - at);
            at = end + 1;
            const auto space = line.find(' ');
            if (space == std::string_view::npos) continue;
            const std::string entity(line.substr(0, space));
            if (entity != "Planning" && entity != "CustomPoi") continue;
            uids[entity].emplace_back(line.substr(space + 1));
        }
    }
    // A few hundred at a time: one fetch for them, one save after (no more than that many items'
    // photos are held at once).
    constexpr std::size_t kChunk = 200;
    for (const auto& [entity, list] : uids) {
        for (std::size_t from = 0; from < list.size(); from += kChunk) {
            std::vector<platform::Predicate::Ptr> any;
            for (std::size_t i = from; i < std::min(list.size(), from + kChunk); ++i)
                any.push_back(platform::Predicate::comparison("uniqueIdentifier", platform::ComparisonOperator::Equal,
                                                              platform::PredicateOperand(list[i])));
            platform::FetchRequest request(entity);
            request.setPredicate(platform::Predicate::orPredicate(std::move(any)));
            for (const auto& o : context.executeFetchRequest(request)) {
                context.deleteObject(o);
                ++removed;
            }
            platform::Error error;
            if (context.hasChanges() && !context.save(&error)) {
                std::cerr << "The items of an unfinished import could not be taken out: " << error.localizedDescription << "\n";
                context.rollback();
                return removed;  // the list stays for the next start
            }
        }
    }
    platform::Error error;
    if (context.hasChanges() && !context.save(&error)) {
        std::cerr << "The items of an unfinished import could not be taken out: " << error.localizedDescription << "\n";
        return removed;  // the list stays for the next start
    }
    std::filesystem::remove(path, ec);
    if (removed > 0) {
        std::cerr << "Took out " << removed << " items of an import that did not finish.\n";
        if (auto coordinator = context.persistentStoreCoordinator(); coordinator && !coordinator->compact(&error))
            std::cerr << "The store could not be made smaller again: " << error.localizedDescription << "\n";
    }
    return removed;
}

// After a failed import the store file gives back the room its batches took, a step at a time;
// true once it has (or cannot: the reason goes to the log).
bool KMLManager::compactAfterFailure(ImportRun& run) {
    auto coordinator = run.user ? run.user->persistentStoreCoordinator() : nullptr;
    if (!run.wroteBatches || !coordinator || !coordinator->hasStore()) return true;
    platform::Error error;
    bool done = false;
    if (!coordinator->compactStep(platform::PersistentStoreCoordinator::kCompactStepPages, done, &error)) {
        std::cerr << "Import: the store could not be made smaller again: " << error.localizedDescription << "\n";
        return true;
    }
    return done;
}

// A failed import's message ends with what of it the store still holds.
platform::Error KMLManager::failedImportError(ImportRun& run, platform::Error error) {
    leftOut_.clear();
    error.localizedDescription += "\n\n";
    if (run.itemsSaved == 0)
        error.localizedDescription += common("database_error_import_nothing_kept");
    else
        error.localizedDescription += platform::StringFormatter::format(common("database_error_import_items_stay"),
                                                                        {std::to_string(run.itemsSaved)})
                                          .value_or(std::to_string(run.itemsSaved));
    return error;
}

KMLManager::ImportResult KMLManager::finishImport(ImportRun& run) {
    duplicates_.reset();
    run.finished = true;
    ImportResult out = std::move(run.result);
    const bool gpx = run.contents->kind == KMLFileContents::Kind::GPX;
    if (!run.photoFailure.empty()) {
        // The archive changed since it was read: nothing of it stays, and the user is told why.
        discardImport(run);
        auto error = importError(kErrorUnreadable, "kml_parse_error");
        error.localizedDescription += "\n\n" + run.photoFailure;
        return ImportResult{nullptr, failedImportError(run, std::move(error)), 0};
    }
    if (gpx && !out.last && run.duplicates == 0) return {};  // no category to give the waypoint: nothing, and no error
    if (run.saveFailed || !saveBatch(run)) {
        discardImport(run);
        return ImportResult{
            nullptr, failedImportError(run, importError(kErrorSaving, run.diskFull ? "database_error_disk_full" : "database_error_importing_data")),
            0};
    }
    removeMarker(run);
    leftOut_ = gpx ? gpxLeftOutText(*run.contents->gpx, run.duplicates > 0)
                   : leftOutText(run.paths, run.noPosition, run.unreadable, run.duplicates, run.contents->photosNotPictures);
    if (out.last) out.last = run.user->objectWithID(out.last->objectID());
    return out;
}

std::shared_ptr<platform::ManagedObject> KMLManager::importDocument(const KMLFileContents& contents,
                                                                    const SVManagedObjectContexts& contexts,
                                                                    platform::Error* error, std::uint64_t* insertedItems) {
    ImportResult result;
    if (auto run = beginImport(contents, contexts, result)) {
        // Batch by batch, each saved before the next is made (the photos of one batch in memory);
        // no turns to keep short here, so the batches are larger (fewer transactions).
        do {
            importBatch(*run, kImportAtOnceBatch, kImportAtOnceBytes);
        } while (run->more() && run->photoFailure.empty() && saveBatch(*run));
        result = finishImport(*run);
        if (result.error.code != 0)
            while (!compactAfterFailure(*run)) {
            }
        // A waypoint without a category to give it: nothing, not even a count (one already there
        // says so with the count 0).
        if (result.error.code == 0 && !result.last && result.count == 0 && contents.kind == KMLFileContents::Kind::GPX &&
            leftOut_.empty())
            return nullptr;
        if (result.error.code == 0) {
            if (insertedItems) *insertedItems = result.count;
            return result.last;
        }
    }
    if (result.error.code != 0 && error) *error = result.error;
    return nullptr;
}

void KMLManager::importDocumentInBatches(std::shared_ptr<const KMLFileContents> contents,
                                         std::shared_ptr<const SVManagedObjectContexts> contexts,
                                         std::function<void(double)> progress,
                                         std::function<void(const ImportResult&)> completion) {
    ImportResult early;
    auto run = contents && contexts ? beginImport(*contents, *contexts, early) : nullptr;
    if (!run) {
        if (completion) completion(early);
        return;
    }
    run->held = std::move(contents);
    batched_ = run;
    // Each batch is made and saved in its own turn of the main loop; a manager gone stops the
    // import (its destructor takes back what was saved).
    std::weak_ptr<bool> alive = alive_;
    auto step = std::make_shared<std::function<void()>>();
    // A failed import is taken back the same way, a batch a turn, before it ends.
    *step = [this, alive, run, progress = std::move(progress), completion = std::move(completion), weakStep = std::weak_ptr(step)] {
        if (alive.expired()) return;
        const auto again = [&weakStep] {
            if (auto next = weakStep.lock()) platform::RunLoop::main().post([next] { (*next)(); });
        };
        if (!run->failing) {
            importBatch(*run, kImportBatch, kImportBatchBytes);
            if (run->more() && run->photoFailure.empty() && saveBatch(*run)) {
                if (progress) progress(static_cast<double>(run->next) / static_cast<double>(run->total));
                return again();
            }
            // The last batch is saved here, so that its failure too is taken back in steps.
            if (run->photoFailure.empty() && !run->saveFailed) saveBatch(*run);
            run->failing = !run->photoFailure.empty() || run->saveFailed;
        }
        if (run->failing && !run->saved.empty() && !run->takeBackFailed) {
            takeBackBatch(*run);
            return again();
        }
        // Then the room the batches took goes back to the file system, also a step a turn.
        if (run->failing && !run->compacted) {
            run->compacted = compactAfterFailure(*run);
            return again();
        }
        if (progress) progress(1.0);
        const ImportResult result = finishImport(*run);
        if (completion) completion(result);
    };
    platform::RunLoop::main().post([step] { (*step)(); });
}

std::shared_ptr<platform::ManagedObject> KMLManager::handleDocumentOpenURL(const std::string& path,
                                                                           const SVManagedObjectContexts& contexts,
                                                                           platform::Error* error, std::uint64_t* insertedItems) {
    const std::string ext = lowercaseExtension(path);
    if (ext == "gpx") return parseGPXAtURL(path, contexts, error, insertedItems);
    if (ext == "kml" || ext == "kmz") return parseKMLAtURL(path, contexts, error, insertedItems);
    return nullptr;
}

std::shared_ptr<platform::ManagedObject> KMLManager::parseKMLAtURL(const std::string& path, const SVManagedObjectContexts& contexts,
                                                                   platform::Error* error, std::uint64_t* insertedItems) {
    return importDocument(readDocumentAtURL(path), contexts, error, insertedItems);
}

std::shared_ptr<platform::ManagedObject> KMLManager::parseGPXAtURL(const std::string& path, const SVManagedObjectContexts& contexts,
                                                                   platform::Error* error, std::uint64_t* insertedItems) {
    return importDocument(readDocumentAtURL(path), contexts, error, insertedItems);
}

}  // namespace skyvela
