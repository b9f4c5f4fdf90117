#pragma once
// Imports a file the user opened with the program (GPX, KML or KMZ, which includes the backups)
// into the user store, in one save. Plans (placemarks carrying a plan's "date") are imported
// here, with the photos a KMZ lists for them; user points are handed to the point reader when one
// is installed (setPointReader), and skipped otherwise.
//
// A file of another kind imports nothing and is no error. Errors (domain "Skyvela"): the file
// cannot be read (1), a KML text that does not read (2), the save failed (3).
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/KMLDocument.h"
#include "platform/store/ManagedObjectContext.h"

namespace skyvela {

class SVManagedObjectContexts;

struct OpenedFileImport {
    std::size_t count = 0;                                  // items imported
    std::shared_ptr<platform::ManagedObject> lastInserted;  // the last plan or point made
    std::optional<platform::Error> error;
};

class OpenedFileImporter {
public:
    static constexpr const char* kErrorDomain = "Skyvela";
    static constexpr std::size_t kMaxFileSize = 512u << 20;

    // Reads a placemark that is not a plan into a new object of `context` (with its photos,
    // found by entry name); none when it is not one.
    using PointReader = std::function<std::shared_ptr<platform::ManagedObject>(
        const platform::KMLPlacemark& placemark, platform::ManagedObjectContext& context,
        const std::function<std::optional<platform::Data>(const std::string& entry)>& entryData)>;
    static void setPointReader(PointReader reader);

    OpenedFileImport handleDocumentOpenURL(const std::string& path, const SVManagedObjectContexts& contexts);
};

}  // namespace skyvela
