#include "shell/backup/SaveToDocumentsActivity.h"

#include <cstdlib>
#include <filesystem>

#include "platform/services/ProcessLauncher.h"

namespace skyvela {

namespace fs = std::filesystem;

std::string SaveToDocumentsActivity::documentsDirectory() {
    const char* home = std::getenv("HOME");
    const std::string homeDir = home && *home ? home : "/tmp";
    if (auto dir = platform::ProcessLauncher::shared().capture("xdg-user-dir", {"DOCUMENTS"});
        dir && !dir->empty() && (*dir)[0] == '/' && *dir != homeDir)
        return *dir;
    return homeDir + "/Documents";
}

bool SaveToDocumentsActivity::canPerformWithActivityItems(const std::vector<platform::ActivityItem>& items) const {
    return std::any_of(items.begin(), items.end(), [](const auto& i) { return i.kind == platform::ActivityItem::Kind::File; });
}

void SaveToDocumentsActivity::performActivity() {
    bool ok = false;
    for (const auto& item : items_) {
        if (item.kind != platform::ActivityItem::Kind::File) continue;
        const fs::path source(item.text);
        const fs::path folder = documentsDirectory();
        std::error_code ec;
        fs::create_directories(folder, ec);
        fs::path target = folder / source.filename();
        for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n)
            target = folder / (source.stem().string() + "-" + std::to_string(n) + source.extension().string());
        ok = fs::copy_file(source, target, fs::copy_options::none, ec) && !ec;
        // A backup holds the user's plans and photos: the copy is the user's only.
        if (ok) fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
        if (ok) saved_ = target.string();
        break;
    }
    activityDidFinish(ok);
}

}  // namespace skyvela
