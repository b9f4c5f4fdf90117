#include "shell/backup/SaveToDocumentsActivity.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

#include "platform/services/ProcessLauncher.h"

namespace skyvela {

namespace fs = std::filesystem;

namespace {

std::string reasonOf(int error) { return std::error_code(error, std::generic_category()).message(); }

// Writes what `fill` writes (it answers 0 or an errno) into a private file of the documents
// folder, then gives that file the first free one of `fileName` and its numbered names there. On
// any failure the private file goes and the reason is told.
SaveToDocumentsActivity::Saved saveInDocuments(const std::string& fileName, const std::function<int(int)>& fill) {
    SaveToDocumentsActivity::Saved out;
    const fs::path folder = SaveToDocumentsActivity::documentsDirectory();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path name = fs::path(fileName).filename();
    std::string leaf(".");
    leaf.append(name.string()).append(".part-XXXXXX");
    std::string partial = (folder / leaf).string();
    // mkstemp: the user's only (0600) from the first byte, under a name nothing else takes.
    const int fd = ::mkstemp(partial.data());
    if (fd < 0) {
        out.failure = reasonOf(errno);
        return out;
    }
    int failure = fill(fd);
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    for (int n = 1; failure == 0 && !out.path && n <= 10000; ++n) {
        const fs::path target =
            folder / (n == 1 ? name.string() : name.stem().string() + "-" + std::to_string(n) + name.extension().string());
        // Never over a file that is there (one that came meanwhile too).
        if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            out.path = target.string();
        } else if (errno == EEXIST) {
            continue;
        } else if (errno == EINVAL || errno == ENOSYS) {
            // A file system that cannot be asked not to replace.
            if (fs::exists(fs::symlink_status(target, ec))) continue;
            if (::rename(partial.c_str(), target.c_str()) == 0) out.path = target.string();
            else failure = errno;
        } else {
            failure = errno;
        }
    }
    if (!out.path) {
        ::unlink(partial.c_str());
        out.failure = failure ? reasonOf(failure) : "every name is taken";
    }
    return out;
}

int writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

std::string SaveToDocumentsActivity::documentsDirectory() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && *home ? home : "/tmp";
    if (auto dir = platform::ProcessLauncher::shared().capture("xdg-user-dir", {"DOCUMENTS"});
        dir && !dir->empty() && (*dir)[0] == '/' && *dir != homeDir)
        return *dir;
    return homeDir + "/Documents";
}

SaveToDocumentsActivity::Saved SaveToDocumentsActivity::saveCopyOfFile(const std::string& source) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Saved{std::nullopt, reasonOf(errno)};
    auto saved = saveInDocuments(fs::path(source).filename().string(), [in](int out) {
        std::vector<std::uint8_t> buffer(1u << 20);
        for (;;) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            if (n == 0) return 0;
            if (const int e = writeAll(out, buffer.data(), static_cast<std::size_t>(n))) return e;
        }
    });
    ::close(in);
    return saved;
}

SaveToDocumentsActivity::Saved SaveToDocumentsActivity::saveBytes(const platform::Data& bytes, const std::string& fileName) {
    return saveInDocuments(fileName, [&bytes](int out) { return writeAll(out, bytes.data(), bytes.size()); });
}

bool SaveToDocumentsActivity::canPerformWithActivityItems(const std::vector<platform::ActivityItem>& items) const {
    return std::any_of(items.begin(), items.end(), [](const auto& i) { return i.kind == platform::ActivityItem::Kind::File; });
}

void SaveToDocumentsActivity::performActivity() {
    saved_.reset();
    failure_.clear();
    for (const auto& item : items_) {
        if (item.kind != platform::ActivityItem::Kind::File) continue;
        const auto copy = saveCopyOfFile(item.text);
        saved_ = copy.path;
        failure_ = copy.failure;
        break;
    }
    activityDidFinish(saved_.has_value());
}

}  // namespace skyvela
