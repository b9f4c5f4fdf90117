#include "platform/cloud/FolderCloudFileStore.h"
#include "platform/foundation/RegularFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/foundation/UUID.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A group's marker is a line of JSON: a peer's larger one is not read.
constexpr std::size_t kMaximumMarkerSize = 64 * 1024;

Error engineError(long code, const std::string& text) { return Error{kSyncEngineErrorDomain, code, text}; }

bool plainComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

FolderCloudFileStore::FolderCloudFileStore(std::string folder, int schemaVersion)
    : folder_(std::move(folder)), schemaVersion_(schemaVersion) {}

std::string FolderCloudFileStore::groupPath(const std::string& identifier) const {
    if (folder_.empty() || !plainComponent(identifier)) return {};
    return (fs::path(folder_) / identifier).string();
}

CloudAccountStatus FolderCloudFileStore::accountStatus() const {
    std::error_code ec;
    if (folder_.empty() || !fs::path(folder_).is_absolute() || !fs::is_directory(folder_, ec)) return CloudAccountStatus::NoAccount;
    if (::access(folder_.c_str(), W_OK | X_OK) != 0) return CloudAccountStatus::NoAccount;
    return CloudAccountStatus::Available;
}

void FolderCloudFileStore::subscribeForPushNotifications(SyncCompletion completion) {
    if (completion) completion(std::nullopt);
}

bool FolderCloudFileStore::groupExists(const std::string& identifier) const {
    const std::string path = groupPath(identifier);
    std::error_code ec;
    if (path.empty() || fs::is_symlink(path, ec)) return false;
    return fs::is_directory(path, ec) && fs::is_regular_file(fs::path(path) / kMarkerFileName, ec) &&
           !fs::is_symlink(fs::path(path) / kMarkerFileName, ec);
}

std::optional<Error> FolderCloudFileStore::prepareGroup(const std::string& identifier) const {
    if (accountStatus() != CloudAccountStatus::Available)
        return engineError(SyncEngineErrorNoAccount, "The sync folder cannot be used");
    const std::string path = groupPath(identifier);
    if (path.empty()) return engineError(SyncEngineErrorBadFile, "Bad group name");
    std::error_code ec;
    if (fs::is_symlink(path, ec)) return engineError(SyncEngineErrorBadFile, "The group folder is a link");
    const fs::path marker = fs::path(path) / kMarkerFileName;
    if (fs::exists(marker, ec)) {
        if (fs::is_symlink(marker, ec)) return engineError(SyncEngineErrorBadFile, "The group marker is not a plain file");
        const auto file = readRegularFile(marker.string(), kMaximumMarkerSize);
        if (file.problem == RegularFileRead::Problem::NotRegular)
            return engineError(SyncEngineErrorBadFile, "The group marker is not a plain file");
        const auto json = nlohmann::json::parse(file.bytes, nullptr, false);
        if (json.is_discarded() || !json.is_object() || !json.contains("schema") || !json["schema"].is_number_integer())
            return engineError(SyncEngineErrorBadFile, "The group marker cannot be read");
        if (json["schema"].get<long>() > schemaVersion_)
            return engineError(SyncEngineErrorBadFile, "The group was made by a newer version");
        return std::nullopt;
    }
    const bool made = !fs::exists(path, ec);
    fs::create_directories(path, ec);
    if (ec) return engineError(SyncEngineErrorNoAccount, "The group folder cannot be made: " + ec.message());
    if (made) fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    // Written under a temporary name, then renamed: a reader never sees half a marker.
    const fs::path temp = fs::path(path) / (std::string(".") + kMarkerFileName + ".tmp");
    {
        std::ofstream out(temp, std::ios::trunc);
        out << nlohmann::json{{"schema", schemaVersion_}, {"group", UUID().uuidString()}}.dump() << "\n";
        if (!out) return engineError(SyncEngineErrorNoAccount, "The group marker cannot be written");
    }
    fs::rename(temp, marker, ec);
    if (ec) return engineError(SyncEngineErrorNoAccount, "The group marker cannot be written: " + ec.message());
    return std::nullopt;
}

std::optional<std::string> FolderCloudFileStore::groupIdentity(const std::string& identifier) const {
    if (!groupExists(identifier)) return std::nullopt;
    const auto file = readRegularFile((fs::path(groupPath(identifier)) / kMarkerFileName).string(), kMaximumMarkerSize);
    if (!file) return std::nullopt;
    const auto json = nlohmann::json::parse(file.bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    // A marker of an older version has no identity of its own: it is the one group it names.
    if (!json.contains("group") || !json["group"].is_string()) return std::string("-");
    return json["group"].get<std::string>();
}

void FolderCloudFileStore::removeGroup(const std::string& identifier, SyncCompletion completion) {
    const std::string path = groupPath(identifier);
    std::optional<Error> result;
    std::error_code ec;
    if (accountStatus() != CloudAccountStatus::Available) {
        result = engineError(SyncEngineErrorNoAccount, "The sync folder cannot be used");
    } else if (path.empty()) {
        result = engineError(SyncEngineErrorBadFile, "Bad group name");
    } else if (fs::is_symlink(path, ec)) {
        fs::remove(path, ec);  // the link, never what it points to
    } else {
        fs::remove_all(path, ec);  // remove_all does not follow links inside the folder
    }
    if (!result && ec) result = engineError(SyncEngineErrorNoAccount, "The group cannot be removed: " + ec.message());
    if (completion) completion(result);
}

}  // namespace platform
