#pragma once
// The one ZIP archive reader and writer (minizip).
//
// ZipWriter builds an archive in a private file (made with mkstemp in the container's temporary
// folder, or at a path the caller chose) and hands the whole archive back as bytes when asked.
// Any entry that fails to write fails the archive: close() and takeData() then say so.
//
// ZipReader reads an archive from outside within a budget: at most `maxEntries` entries, no entry
// over `maxEntrySize` bytes, no entry over `ratioFreeSize` that unpacks to more than `maxRatio`
// times its packed size (but the first entry whose name holds `ratioSparedName`, a document its
// reader holds to a size of its own), at most `maxTotalSize` bytes read in all beyond the archive's own size
// (an archive of stored entries, such as a backup, reads whole however large); entries whose data overlap
// (one stream counted many times) and encrypted entries are refused; every entry is read whole,
// never past its declared size, and its CRC is checked. Entry names are only keys: nothing is ever
// written to disk under them.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

inline constexpr const char* kZipErrorDomain = "ZipArchive";

class ZipWriter {
public:
    enum class Compression { Stored, Deflated };  // deflated: level 9

    // A new archive in a private temporary file (named kTemporaryPrefix and six more characters,
    // locked while the writer lives); none with the error when it cannot be made.
    static std::unique_ptr<ZipWriter> createTemporary(Error* error = nullptr);
    static constexpr const char* kTemporaryPrefix = "archive-";
    // A new archive at `path` (replacing a file there); none with the error when it cannot be made.
    static std::unique_ptr<ZipWriter> createAtPath(const std::string& path, Error* error = nullptr);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    const std::string& path() const { return path_; }
    // Adds one entry dated now (local wall-clock time); false when it could not be written.
    bool addEntry(const std::string& name, const void* data, std::size_t size, Compression compression = Compression::Deflated);
    bool addEntry(const std::string& name, const Data& data, Compression compression = Compression::Deflated) {
        return addEntry(name, data.data(), data.size(), compression);
    }
    bool addEntry(const std::string& name, const std::string& text, Compression compression = Compression::Deflated) {
        return addEntry(name, text.data(), text.size(), compression);
    }
    // Writes the directory and closes the file; false when anything written to it failed.
    bool close(Error* error = nullptr);
    // Closes, reads the whole archive and removes the file (a failed removal is logged only).
    std::optional<Data> takeData(Error* error = nullptr);
    bool failed() const { return failed_; }

private:
    explicit ZipWriter(std::string path);
    std::string path_;
    void* zip_ = nullptr;
    int lock_ = -1;  // a temporary archive's own descriptor, locked (a start of another Skyvela leaves it alone)
    bool failed_ = false;
    std::string failure_;
};

class ZipReader {
public:
    struct Limits {
        std::size_t maxEntries = 20000;
        std::uint64_t maxEntrySize = 64ull << 20;
        std::uint64_t maxTotalSize = 1ull << 30;
        std::uint64_t ratioFreeSize = 1ull << 20;
        std::uint64_t maxRatio = 200;
        // When not empty: the first entry (in directory order) whose name holds this text is not
        // held to the ratio. A KMZ's KML document packs far better than 200 to 1 when its texts
        // repeat (a backup's notes), and its reader caps its size on its own.
        std::string ratioSparedName;
    };
    struct Entry {
        std::string name;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
    };

    // Opens an archive and reads its directory; none with the error (its text says why) when it is
    // no readable ZIP archive or is over the budget.
    static std::unique_ptr<ZipReader> open(const std::string& path, const Limits& limits, Error* error = nullptr);
    static std::unique_ptr<ZipReader> open(const std::string& path, Error* error = nullptr) { return open(path, Limits{}, error); }
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // In the archive's directory order.
    const std::vector<Entry>& entries() const { return entries_; }
    // The first entry of that exact (case-sensitive) name, or null.
    const Entry* entryNamed(const std::string& name) const;
    // The whole entry. None with the error when there is no such entry, it is over the budget, its
    // data do not inflate to exactly its declared size, or its CRC is wrong.
    std::optional<Data> read(const std::string& name, Error* error = nullptr);
    std::uint64_t bytesRead() const { return total_; }
    // The archive file's size; the total budget is maxTotalSize beyond it.
    std::uint64_t archiveSize() const { return archiveSize_; }

private:
    ZipReader() = default;
    void* unz_ = nullptr;
    Limits limits_;
    std::vector<Entry> entries_;
    std::vector<std::uint64_t> positions_;  // directory positions, per entry
    std::vector<std::uint64_t> numbers_;
    std::map<std::string, std::size_t> byName_;
    std::uint64_t total_ = 0;
    std::uint64_t archiveSize_ = 0;
};

}  // namespace platform
