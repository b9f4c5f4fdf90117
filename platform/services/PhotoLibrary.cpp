#include "platform/services/PhotoLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/services/ProcessLauncher.h"

namespace platform {
namespace {

std::mutex& photoLibraryMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<PhotoLibrary>& sharedLibrary() {
    static std::shared_ptr<PhotoLibrary> s = std::make_shared<PhotoLibrary>();
    return s;
}

std::string extensionFor(const std::vector<std::uint8_t>& data) {
    if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return ".png";
    return ".jpg";
}

}  // namespace

PhotoLibrary& PhotoLibrary::shared() {
    std::lock_guard<std::mutex> lock(photoLibraryMutex());
    return *sharedLibrary();
}

void PhotoLibrary::setShared(std::shared_ptr<PhotoLibrary> library) {
    std::lock_guard<std::mutex> lock(photoLibraryMutex());
    sharedLibrary() = library ? std::move(library) : std::make_shared<PhotoLibrary>();
}

std::string PhotoLibrary::albumDirectory() { return picturesDirectory() + "/Skyvela"; }

std::string PhotoLibrary::picturesDirectory() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && *home ? home : "/tmp";
    std::string pictures;
    if (auto dir = ProcessLauncher::shared().capture("xdg-user-dir", {"PICTURES"}); dir && !dir->empty() && (*dir)[0] == '/') {
        // xdg-user-dir answers the home folder itself when no pictures folder is configured.
        if (*dir != homeDir) pictures = *dir;
    }
    if (pictures.empty()) pictures = homeDir + "/Pictures";
    return pictures;
}

std::optional<std::string> PhotoLibrary::saveImageData(const std::vector<std::uint8_t>& data, Date creationDate,
                                                       Error* error) {
    auto fail = [&](long code, const std::string& text) -> std::optional<std::string> {
        if (error) *error = Error{kErrorDomain, code, text};
        return std::nullopt;
    };
    const std::string dir = albumDirectory();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (::access(dir.c_str(), W_OK) != 0) return fail(kAccessDenied, "The pictures folder cannot be written.");

    const std::time_t t = static_cast<std::time_t>(creationDate.timeIntervalSince1970());
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string ext = extensionFor(data);
    for (int n = 1; n < 10000; ++n) {
        const std::string path = dir + "/Skyvela-" + stamp + (n > 1 ? std::string(1, '-').append(std::to_string(n)) : "") + ext;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return fail(errno == EACCES || errno == EROFS ? kAccessDenied : 1, "The picture could not be saved.");
        }
        bool ok = true;
        for (std::size_t off = 0; ok && off < data.size();) {
            const ssize_t w = ::write(fd, data.data() + off, data.size() - off);
            if (w <= 0) ok = false;
            else off += static_cast<std::size_t>(w);
        }
        const double secs = creationDate.timeIntervalSince1970();
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(secs);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        if (ok) ::futimens(fd, times);
        ::close(fd);
        if (!ok) {
            ::unlink(path.c_str());
            return fail(1, "The picture could not be saved.");
        }
        return path;
    }
    return fail(1, "The picture could not be saved.");
}

}  // namespace platform
