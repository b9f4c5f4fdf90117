#include "platform/foundation/ZipArchive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/foundation/ContainerPaths.h"

namespace platform {

namespace {

Error zipError(long code, std::string text) { return Error{kZipErrorDomain, code, std::move(text)}; }

bool setError(Error* error, long code, std::string text) {
    if (error) *error = zipError(code, std::move(text));
    return false;
}

constexpr std::size_t kMaxNameLength = 4096;
constexpr std::size_t kChunk = 1u << 20;

}  // namespace

// --- Writing ---------------------------------------------------------------------------------------

ZipWriter::ZipWriter(std::string path) : path_(std::move(path)) {}

ZipWriter::~ZipWriter() {
    if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
    if (lock_ >= 0) ::close(lock_);
}

std::unique_ptr<ZipWriter> ZipWriter::createTemporary(Error* error) {
    const std::string folder = ContainerPaths::temporaryDirectory();
    std::string pattern = folder + "/" + kTemporaryPrefix + "XXXXXX";
    // mkstemp makes the file ours alone (0600) under a name nobody can guess or take first.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        setError(error, 1, "A temporary archive cannot be made in " + folder + ".");
        return nullptr;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto writer = createAtPath(pattern, error);
    if (!writer) {
        ::close(fd);
        std::error_code ec;
        std::filesystem::remove(pattern, ec);
        return nullptr;
    }
    writer->lock_ = fd;
    return writer;
}

std::unique_ptr<ZipWriter> ZipWriter::createAtPath(const std::string& path, Error* error) {
    std::unique_ptr<ZipWriter> writer(new ZipWriter(path));
    writer->zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!writer->zip_) {
        setError(error, 1, "The archive " + path + " cannot be created.");
        return nullptr;
    }
    return writer;
}

bool ZipWriter::addEntry(const std::string& name, const void* data, std::size_t size, Compression compression) {
    if (!zip_ || failed_) return false;
    auto* zf = static_cast<zipFile>(zip_);
    zip_fileinfo info{};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date = {static_cast<uInt>(local.tm_sec), static_cast<uInt>(local.tm_min), static_cast<uInt>(local.tm_hour),
                     static_cast<uInt>(local.tm_mday), static_cast<uInt>(local.tm_mon),
                     static_cast<uInt>(local.tm_year + 1900)};
    const bool deflated = compression == Compression::Deflated;
    bool ok = zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, deflated ? Z_DEFLATED : 0,
                                    deflated ? 9 : 0, size >= 0xffffffffu ? 1 : 0) == ZIP_OK;
    const auto* bytes = static_cast<const char*>(data);
    for (std::size_t done = 0; ok && done < size;) {
        const std::size_t n = std::min(size - done, kChunk);
        ok = zipWriteInFileInZip(zf, bytes + done, static_cast<unsigned>(n)) == ZIP_OK;
        done += n;
    }
    ok = zipCloseFileInZip(zf) == ZIP_OK && ok;
    if (!ok) {
        failed_ = true;
        failure_ = "The entry " + name + " cannot be written to " + path_ + ".";
    }
    return ok;
}

bool ZipWriter::close(Error* error) {
    if (zip_) {
        if (zipClose(static_cast<zipFile>(zip_), nullptr) != ZIP_OK && !failed_) {
            failed_ = true;
            failure_ = "The archive " + path_ + " cannot be finished.";
        }
        zip_ = nullptr;
    }
    if (failed_) return setError(error, 2, failure_);
    return true;
}

std::optional<Data> ZipWriter::takeData(Error* error) {
    std::optional<Data> out;
    if (close(error)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path_, ec);
        std::ifstream in(path_, std::ios::binary);
        Data bytes(ec ? 0 : static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (ec || !in || static_cast<std::size_t>(in.gcount()) != bytes.size())
            setError(error, 3, "The archive " + path_ + " cannot be read back.");
        else
            out = std::move(bytes);
    }
    std::error_code ec;
    if (!std::filesystem::remove(path_, ec) && ec) std::cerr << "Error: " << ec.message() << "\n";
    if (lock_ >= 0) ::close(lock_);
    lock_ = -1;
    return out;
}

// --- Reading ---------------------------------------------------------------------------------------

ZipReader::~ZipReader() {
    if (unz_) unzClose(static_cast<unzFile>(unz_));
}

std::unique_ptr<ZipReader> ZipReader::open(const std::string& path, const Limits& limits, Error* error) {
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->limits_ = limits;
    auto* uf = unzOpen64(path.c_str());
    reader->unz_ = uf;
    const auto fail = [&](long code, std::string text) -> std::unique_ptr<ZipReader> {
        setError(error, code, std::move(text));
        return nullptr;
    };
    if (!uf) return fail(10, "The file is not a ZIP archive that can be read.");
    std::error_code sizeError;
    reader->archiveSize_ = std::filesystem::file_size(path, sizeError);
    if (sizeError) reader->archiveSize_ = 0;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(uf, &global) != UNZ_OK) return fail(10, "The archive's directory cannot be read.");
    if (global.number_entry > limits.maxEntries)
        return fail(11, "The archive holds " + std::to_string(global.number_entry) + " entries, more than the " +
                            std::to_string(limits.maxEntries) + " it may hold.");
    struct Span {
        std::uint64_t start, end;
    };
    std::vector<Span> spans;
    bool spared = false;  // the entry spared the ratio was met
    int status = unzGoToFirstFile(uf);
    while (status == UNZ_OK) {
        if (reader->entries_.size() >= limits.maxEntries)
            return fail(11, "The archive holds more than the " + std::to_string(limits.maxEntries) + " entries it may hold.");
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(uf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return fail(10, "An entry of the archive's directory cannot be read.");
        if (info.size_filename > kMaxNameLength) return fail(12, "An entry of the archive has an overlong name.");
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(uf, &info, name.data(), static_cast<uLong>(name.size() + 1), nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return fail(10, "An entry of the archive's directory cannot be read.");
        if (info.flag & 1u) return fail(13, "The archive's entry " + name + " is encrypted.");
        const bool sparedHere = !spared && !limits.ratioSparedName.empty() && name.find(limits.ratioSparedName) != std::string::npos;
        spared = spared || sparedHere;
        if (!sparedHere && info.uncompressed_size > limits.ratioFreeSize && limits.maxRatio > 0 &&
            info.uncompressed_size / limits.maxRatio > info.compressed_size)
            return fail(15, "The archive's entry " + name + " unpacks to more than " + std::to_string(limits.maxRatio) +
                                " times its packed size.");
        // Where the entry's data lie: entries must not share bytes (one deflate stream listed many
        // times unpacks to far more than the archive holds).
        int method = 0, level = 0;
        if (unzOpenCurrentFile2(uf, &method, &level, 1) != UNZ_OK)
            return fail(10, "The archive's entry " + name + " cannot be found in the file.");
        const std::uint64_t start = unzGetCurrentFileZStreamPos64(uf);
        unzCloseCurrentFile(uf);
        spans.push_back({start, start + info.compressed_size});
        unz64_file_pos position{};
        unzGetFilePos64(uf, &position);
        reader->positions_.push_back(position.pos_in_zip_directory);
        reader->numbers_.push_back(position.num_of_file);
        reader->byName_.emplace(name, reader->entries_.size());
        reader->entries_.push_back({std::move(name), info.compressed_size, info.uncompressed_size});
        status = unzGoToNextFile(uf);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE) return fail(10, "The archive's directory is damaged.");
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < spans.size(); ++i)
        if (spans[i].start < spans[i - 1].end + 30)  // 30: the next entry's fixed local header
            return fail(14, "Entries of the archive overlap.");
    return reader;
}

const ZipReader::Entry* ZipReader::entryNamed(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::optional<Data> ZipReader::read(const std::string& name, Error* error) {
    const auto it = byName_.find(name);
    if (it == byName_.end()) {
        setError(error, 20, "The archive has no entry " + name + ".");
        return std::nullopt;
    }
    const std::size_t index = it->second;
    const Entry& entry = entries_[index];
    if (entry.size > limits_.maxEntrySize) {
        setError(error, 21, "The archive's entry " + name + " unpacks to " + std::to_string(entry.size >> 20) +
                                " MiB, more than the " + std::to_string(limits_.maxEntrySize >> 20) + " MiB an entry may.");
        return std::nullopt;
    }
    if (total_ + entry.size > limits_.maxTotalSize + archiveSize_) {
        setError(error, 22, "The archive unpacks to more than the " + std::to_string((limits_.maxTotalSize + archiveSize_) >> 20) +
                                " MiB it may.");
        return std::nullopt;
    }
    total_ += entry.size;
    auto* uf = static_cast<unzFile>(unz_);
    unz64_file_pos position{positions_[index], numbers_[index]};
    if (unzGoToFilePos64(uf, &position) != UNZ_OK || unzOpenCurrentFile(uf) != UNZ_OK) {
        setError(error, 23, "The archive's entry " + name + " cannot be opened.");
        return std::nullopt;
    }
    Data out(static_cast<std::size_t>(entry.size));
    std::size_t done = 0;
    bool ok = true;
    while (ok && done < out.size()) {
        const int n = unzReadCurrentFile(uf, out.data() + done, static_cast<unsigned>(std::min(out.size() - done, kChunk)));
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    unsigned char extra = 0;
    if (ok && unzReadCurrentFile(uf, &extra, 1) != 0) ok = false;
    // Closing after the whole entry checks its CRC.
    if (unzCloseCurrentFile(uf) != UNZ_OK) ok = false;
    if (!ok) {
        setError(error, 24, "The archive's entry " + name + " is damaged (its data or checksum are wrong).");
        return std::nullopt;
    }
    return out;
}

}  // namespace platform
