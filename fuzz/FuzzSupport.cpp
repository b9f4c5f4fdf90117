#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"

namespace skyvela::fuzz {

void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

namespace {
std::mutex foldersLock;
std::vector<std::string>& madeFolders() {
    static std::vector<std::string> folders;
    return folders;
}
}  // namespace

std::string scratchFolder(std::string_view target) {
    std::string pattern = "/tmp/skyvela-fuzz-" + std::string(target) + "-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder");
    const std::lock_guard<std::mutex> hold(foldersLock);
    if (madeFolders().empty()) {
        std::atexit([] {
            std::error_code ec;
            for (const auto& f : madeFolders()) std::filesystem::remove_all(f, ec);
        });
    }
    madeFolders().push_back(pattern);
    return pattern;
}

}  // namespace skyvela::fuzz
