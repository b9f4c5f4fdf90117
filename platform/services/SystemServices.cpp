#include "platform/services/SystemServices.h"

#include <filesystem>
#include <mutex>

namespace platform {
namespace {

std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<SystemServices>& sharedServices() {
    static std::shared_ptr<SystemServices> s = std::make_shared<SystemServices>();
    return s;
}

}  // namespace

SystemServices& SystemServices::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex());
    return *sharedServices();
}

void SystemServices::setShared(std::shared_ptr<SystemServices> services) {
    std::lock_guard<std::mutex> lock(sharedMutex());
    sharedServices() = services ? std::move(services) : std::make_shared<SystemServices>();
}

int SystemServices::reloadCount(const std::string& kind) const {
    auto it = reloads_.find(kind);
    return it == reloads_.end() ? 0 : it->second;
}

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

bool SystemServices::playSound(const std::string& path, int numberOfLoops) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    playing_ = path;
    return true;
}

}  // namespace platform
