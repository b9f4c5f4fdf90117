#include "shell/OpenedFileImporter.h"

#include <unzip.h>

#include <fstream>
#include <map>

#include "core/geo/Formatters.h"
#include "platform/foundation/Date.h"
#include "shell/CustomImage.h"
#include "shell/OpenedItems.h"
#include "shell/Planning.h"
#include "shell/PlanningImage.h"
#include "shell/SVManagedObjectContexts.h"

namespace skyvela {

namespace {

OpenedFileImporter::PointReader& pointReader() {
    static OpenedFileImporter::PointReader reader;
    return reader;
}

platform::Error importError(long code, const std::string& text) {
    return platform::Error{OpenedFileImporter::kErrorDomain, code, text};
}

// The entries of a KMZ (a ZIP archive), read on demand.
class Archive {
public:
    explicit Archive(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
    ~Archive() {
        if (zip_) unzClose(zip_);
    }
    bool isOpen() const { return zip_ != nullptr; }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        if (!zip_ || unzGoToFirstFile(zip_) != UNZ_OK) return out;
        do {
            char name[1024];
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(zip_, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK) out.emplace_back(name);
        } while (unzGoToNextFile(zip_) == UNZ_OK);
        return out;
    }
    std::optional<platform::Data> read(const std::string& name, std::size_t limit) {
        if (!zip_ || unzLocateFile(zip_, name.c_str(), 1) != UNZ_OK) return std::nullopt;
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.uncompressed_size > limit || unzOpenCurrentFile(zip_) != UNZ_OK)
            return std::nullopt;
        platform::Data out(static_cast<std::size_t>(info.uncompressed_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const int n = unzReadCurrentFile(zip_, out.data() + done, static_cast<unsigned>(std::min<std::size_t>(out.size() - done, 1u << 20)));
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        const bool ok = unzCloseCurrentFile(zip_) == UNZ_OK && done == out.size();
        if (!ok) return std::nullopt;
        return out;
    }

private:
    unzFile zip_;
};

// The entry names of a placemark's "images" listing ("<img src='NAME' />" repeated).
std::vector<std::string> listedImages(const platform::KMLPlacemark& placemark) {
    std::vector<std::string> out;
    const auto listing = placemark.extendedDataValueForName("images");
    if (!listing) return out;
    const std::string open = "src='";
    for (std::size_t at = listing->find(open); at != std::string::npos; at = listing->find(open, at)) {
        at += open.size();
        const auto end = listing->find('\'', at);
        if (end == std::string::npos) break;
        out.push_back(listing->substr(at, end - at));
        at = end;
    }
    return out;
}

bool startsWith(const platform::Data& d, const char* magic) {
    const std::size_t n = std::char_traits<char>::length(magic);
    return d.size() >= n && std::equal(magic, magic + n, d.begin());
}

}  // namespace

void OpenedFileImporter::setPointReader(PointReader reader) { pointReader() = std::move(reader); }

OpenedFileImport OpenedFileImporter::handleDocumentOpenURL(const std::string& path, const SVManagedObjectContexts& contexts) {
    OpenedFileImport result;
    auto context = contexts.userContext();
    if (auto why = unopenableFileReason(path)) {
        result.error = importError(1, *why);
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    platform::Data head(4);
    in.read(reinterpret_cast<char*>(head.data()), 4);
    head.resize(static_cast<std::size_t>(in.gcount()));

    std::unique_ptr<Archive> archive;
    std::string kml;
    if (startsWith(head, "PK\x03\x04")) {
        archive = std::make_unique<Archive>(path);
        if (!archive->isOpen()) {
            result.error = importError(1, "The archive " + path + " cannot be read.");
            return result;
        }
        for (const auto& name : archive->names()) {
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".kml") != 0) continue;
            auto bytes = archive->read(name, platform::KMLDocument::kMaxSize);
            if (!bytes) {
                result.error = importError(1, "The entry " + name + " of " + path + " cannot be read.");
                return result;
            }
            kml.assign(bytes->begin(), bytes->end());
            break;
        }
        if (kml.empty()) return result;  // an archive without a KML document: nothing to import
    } else {
        in.seekg(0, std::ios::end);
        const auto size = static_cast<std::size_t>(in.tellg());
        if (size > platform::KMLDocument::kMaxSize) return result;
        in.seekg(0);
        kml.assign(size, '\0');
        in.read(kml.data(), static_cast<std::streamsize>(size));
        // Only KML is read here; GPX (waypoints, points of interest) and anything else import nothing.
        if (kml.find("<kml") == std::string::npos) return result;
    }
    platform::Error parseError;
    auto document = platform::KMLDocument::parse(kml, &parseError);
    if (!document) {
        result.error = importError(2, "The file " + path + " cannot be read: " + parseError.localizedDescription);
        return result;
    }

    const auto numbers = Formatters::enUSPosixNumberFormatter();
    const auto dates = Formatters::RFC3339DateFormatter();
    auto entryData = [&](const std::string& name) -> std::optional<platform::Data> {
        if (!archive) return std::nullopt;
        return archive->read(name, kMaxFileSize);
    };
    const platform::Date now = platform::Date::now();
    for (const auto& placemark : document->placemarks) {
        std::shared_ptr<platform::ManagedObject> made;
        if (placemark.hasExtendedDataWithName("date")) {
            auto plan = context->insertNewObject<Planning>();
            if (!plan->loadFromKMZ(placemark, numbers, dates)) {
                context->deleteObject(plan);
                continue;
            }
            // The listing holds the newest photo first: dates keep that order.
            const auto names = listedImages(placemark);
            for (std::size_t i = 0; i < names.size(); ++i) {
                auto bytes = entryData(names[i]);
                if (!bytes) continue;
                auto photo = context->insertNewObject<PlanningImage>();
                photo->setImage(*bytes);
                photo->setMediaType(std::string(kUTTypeImage));
                photo->setDate(now.dateByAddingTimeInterval(-static_cast<double>(i)));
                plan->addNewImage(photo);
            }
            made = plan;
        } else if (pointReader()) {
            made = pointReader()(placemark, *context, entryData);
        }
        if (!made) continue;
        ++result.count;
        result.lastInserted = made;
    }
    platform::Error saveError;
    if (context->hasChanges() && !context->save(&saveError)) {
        context->rollback();
        result = {};
        result.error = importError(3, "The imported items cannot be saved: " + saveError.localizedDescription);
    }
    return result;
}

}  // namespace skyvela
