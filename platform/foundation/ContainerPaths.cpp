#include "platform/foundation/ContainerPaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;
namespace {

// Removes group and other access from what exists at `path` (never follows a symbolic link).
bool tighten(const fs::path& path) {
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISLNK(st.st_mode)) return true;  // its target is not ours to change
    if ((st.st_mode & 077) == 0) return true;
    return chmod(path.c_str(), st.st_mode & 0700) == 0;
}

bool makeDirectories(const fs::path& dir) {
    if (dir.empty()) return true;
    struct stat st{};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeDirectories(dir.parent_path())) return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return true;
}

std::string ensured(const fs::path& dir) {
    ContainerPaths::preparePrivateDirectory(dir.string());
    return dir.string();
}

fs::path container() {
    if (const char* home = std::getenv("SKYVELA_HOME"); home && *home) return home;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return fs::path(data) / "skyvela";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / "skyvela";
    std::error_code ec;
    return fs::temp_directory_path(ec) / "skyvela";
}

}  // namespace

std::string ContainerPaths::containerDirectory() { return ensured(container()); }
std::string ContainerPaths::documentsDirectory() {
    containerDirectory();
    return ensured(container() / "Documents");
}
std::string ContainerPaths::cachesDirectory() {
    containerDirectory();
    return ensured(container() / "Caches");
}
std::string ContainerPaths::temporaryDirectory() {
    containerDirectory();
    return ensured(container() / "tmp");
}

bool ContainerPaths::preparePrivateDirectory(const std::string& path) {
    // Folders made here are 0700 whatever the umask; parents that exist already are left alone.
    if (!makeDirectories(path)) return false;
    return tighten(path);
}

bool ContainerPaths::preparePrivateFile(const std::string& path) {
    const fs::path file(path);
    if (file.has_parent_path() && !makeDirectories(file.parent_path())) return false;
    // O_EXCL: made here with 0600, or it existed (or another process made it meanwhile).
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        fchmod(fd, 0600);  // whatever the umask
        ::close(fd);
    } else if (errno != EEXIST) {
        return false;
    }
    bool ok = tighten(file);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) ok = tighten(path + suffix) && ok;
    return ok;
}

}  // namespace platform
