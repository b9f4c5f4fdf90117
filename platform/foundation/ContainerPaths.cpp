#include "platform/foundation/ContainerPaths.h"

#include <cstdlib>
#include <filesystem>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;
namespace {

std::string ensured(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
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
std::string ContainerPaths::documentsDirectory() { return ensured(container() / "Documents"); }
std::string ContainerPaths::cachesDirectory() { return ensured(container() / "Caches"); }
std::string ContainerPaths::temporaryDirectory() { return ensured(container() / "tmp"); }

}  // namespace platform
