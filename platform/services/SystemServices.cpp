/*
 * Keeps the state behind several small system services and passes sounds on to SoundPlayer. Widget
 * reloads are counted twice, in memory for this instance and in a file that another program can
 * read and that carries on across runs. Background tasks are entries in a map under their own
 * mutex, apart from the one guarding the shared instance.
 */
#include "platform/services/SystemServices.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/foundation/ContainerPaths.h"
#include "platform/services/SoundPlayer.h"
#include <mutex>

namespace platform {
namespace {

std::mutex& systemServicesMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<SystemServices>& sharedServices() {
    static std::shared_ptr<SystemServices> s = std::make_shared<SystemServices>();
    return s;
}

}  // namespace

SystemServices& SystemServices::shared() {
    std::lock_guard<std::mutex> lock(systemServicesMutex());
    return *sharedServices();
}

void SystemServices::setShared(std::shared_ptr<SystemServices> services) {
    std::lock_guard<std::mutex> lock(systemServicesMutex());
    sharedServices() = services ? std::move(services) : std::make_shared<SystemServices>();
}

// The permitted characters leave out "/" and ".", so a kind cannot lead out of the Widgets folder:
// "Today_2" gives "Today_2.reloads", while "../x" gives an empty path.
std::string SystemServices::reloadCounterPath(const std::string& kind) {
    if (kind.empty() || kind.size() > 64 ||
        kind.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") != std::string::npos)
        return {};
    return ContainerPaths::containerDirectory() + "/Widgets/" + kind + ".reloads";
}

// The memory count rises first, so a kind without a file is counted too. The file goes on from its
// own value: 7 becomes 8 even on this run's first request, and a missing or unreadable number
// becomes 1.
void SystemServices::reloadTimelinesOfKind(const std::string& kind) {
    ++reloads_[kind];
    const std::string path = reloadCounterPath(kind);
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    long count = 0;
    {
        std::ifstream in(path);
        if (!(in >> count) || count < 0) count = 0;
    }
    // Written beside the counter, then renamed over it: the reader sees the old or the new value.
    const std::string temp = path + "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) return;
        out << (count + 1) << "\n";
        // Flushed and checked before the rename, so a failed write, as on a full disk, does not
        // replace a good counter.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

int SystemServices::reloadCount(const std::string& kind) const {
    auto it = reloads_.find(kind);
    return it == reloads_.end() ? 0 : it->second;
}

// Identifiers start at 1 and are not reused, so ending a task twice cannot end a later one.
long SystemServices::beginBackgroundTask(std::function<void()> expirationHandler) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    const long id = nextTask_++;
    backgroundTasks_[id] = std::move(expirationHandler);
    return id;
}

void SystemServices::endBackgroundTask(long identifier) {
    std::lock_guard<std::mutex> lock(taskMutex_);
    backgroundTasks_.erase(identifier);
}

std::size_t SystemServices::runningBackgroundTasks() const {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return backgroundTasks_.size();
}

// The error_code form makes a file system failure count as a missing file instead of throwing.
bool SystemServices::playSound(const std::string& path, int numberOfLoops) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    // A file that cannot be decoded plays silently, as it does without an audio device.
    SoundPlayer::play(path, numberOfLoops);
    playing_ = path;
    return true;
}

void SystemServices::stopSound() {
    SoundPlayer::stop();
    playing_.clear();
}

}  // namespace platform
