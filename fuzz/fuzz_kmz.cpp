// A KMZ (or KML) file opened with the application comes from anywhere: it is read within the
// archive's budget into placemarks whose texts are UTF-8 and photos that are real pictures, or
// ends in the unreadable-document error.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/graphics/ImageThumbnail.h"
#include "shell/KMLManager.h"

using namespace skyvela;
using skyvela::fuzz::fail;

namespace {
const std::string& scratchFile() {
    static const std::string path = [] {
        return skyvela::fuzz::scratchFolder("kmz") + "/opened.kmz";
    }();
    return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto contents = KMLManager::readDocumentAtURL(scratchFile());
    if (contents.kind != KMLFileContents::Kind::KML) fail("a kmz file is not read as one");
    if (contents.error) {
        if (contents.error->code != KMLManager::kErrorUnreadable || contents.error->localizedDescription.empty())
            fail("an unreadable file gives another error");
        if (contents.kml || !contents.pictures.empty() || !contents.archivePath.empty()) fail("an unreadable file kept something");
        return 0;
    }
    if (!contents.kml) fail("no error and no document");
    for (const auto& p : contents.kml->placemarks) {
        if (p.name && !platform::isValidUtf8(*p.name)) fail("a name is not UTF-8");
        if (p.description && !platform::isValidUtf8(*p.description)) fail("a description is not UTF-8");
        for (const auto& e : p.extendedData)
            if (!platform::isValidUtf8(e.name) || (e.value && !platform::isValidUtf8(*e.value))) fail("a value is not UTF-8");
    }
    // The pictures kept are listed entries that read again, whole and within the budget, as the
    // import reads them.
    if (contents.pictures.empty()) return 0;
    platform::ZipReader::Limits limits;
    limits.maxEntries = KMLManager::kMaxArchiveEntries;
    limits.maxEntrySize = KMLManager::kMaxEntrySize;
    limits.maxTotalSize = KMLManager::kMaxArchiveSize;
    auto archive = platform::ZipReader::open(contents.archivePath, limits);
    if (!archive) fail("the archive of kept pictures does not open again");
    for (const auto& name : contents.pictures) {
        const auto bytes = archive->read(name);
        if (!bytes || !platform::ImageThumbnail::pixelSizeFromHeader(*bytes)) fail("a kept photo is no picture");
        if (bytes->size() > KMLManager::kMaxEntrySize) fail("a kept photo is over the entry budget");
    }
    return 0;
}
