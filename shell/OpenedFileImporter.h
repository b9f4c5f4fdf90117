#pragma once
// Imports a file the user opened with the program (KML or KMZ, which includes the backups) into
// the user store, in one save. Plans (placemarks carrying a plan's "date") and user points (every
// other placemark with a Point) are imported with the photos a KMZ lists for them. Another point
// reader may be installed (setPointReader); without one, points are read here.
//
// Reading the file (readFile) touches no store and may run on any thread; the application runs it
// off the main loop and inserts the result (importContents) on the main loop.
//
// An archive is read within a budget: at most kMaxArchiveEntries entries, kMaxArchiveBytes
// inflated in all, no photo over kMaxPhotoBytes or packed more than kMaxPhotoRatio times; each
// entry is inflated once however often it is listed, and only real pictures (a JPEG or PNG header
// within the picture budget) are kept. Items made by a backup carry their uniqueIdentifier: an item
// already in the store is not made again (only its missing photos are added).
//
// A file of another kind imports nothing and is no error. Errors (domain "Skyvela"): the file
// cannot be read or is over the budget (1), a KML text that does not read (2), the save failed (3).
// What was left out, and why, is listed in `skipped`.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class SVManagedObjectContexts;

struct OpenedFileImport {
    std::size_t count = 0;                                  // items imported
    std::size_t alreadyThere = 0;                           // items the store held already
    std::shared_ptr<platform::ManagedObject> lastInserted;  // the last plan or point made
    std::optional<platform::Error> error;
    std::vector<std::string> skipped;                       // what was left out, and why
};

// What a file holds, read without the store.
struct OpenedFileContents {
    std::vector<platform::KMLPlacemark> placemarks;
    // Entry name -> its bytes, for the entries the placemarks list that are real pictures.
    std::map<std::string, std::shared_ptr<const platform::Data>> photos;
    std::vector<std::string> skipped;
    std::optional<platform::Error> error;
};

class OpenedFileImporter {
public:
    static constexpr const char* kErrorDomain = "Skyvela";
    static constexpr std::size_t kMaxFileSize = 512u << 20;
    static constexpr std::size_t kMaxArchiveEntries = 20000;
    static constexpr std::uint64_t kMaxArchiveBytes = 1ull << 30;
    static constexpr std::uint64_t kMaxPhotoBytes = 64u << 20;
    static constexpr std::uint64_t kMaxPhotoRatio = 100;  // for entries over 1 MiB

    // Reads a placemark that is not a plan into a new object of `context` (with its photos,
    // found by entry name); none when it is not one.
    using PointReader = std::function<std::shared_ptr<platform::ManagedObject>(
        const platform::KMLPlacemark& placemark, platform::ManagedObjectContext& context,
        const std::function<std::optional<platform::Data>(const std::string& entry)>& entryData)>;
    static void setPointReader(PointReader reader);

    // Any thread.
    static OpenedFileContents readFile(const std::string& path);
    // Main loop: inserts what was read, and saves.
    OpenedFileImport importContents(const OpenedFileContents& contents, const SVManagedObjectContexts& contexts);
    // Both at once.
    OpenedFileImport handleDocumentOpenURL(const std::string& path, const SVManagedObjectContexts& contexts);
};

}  // namespace skyvela
