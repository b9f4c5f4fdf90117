#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"

#ifndef SKYVELA_RESOURCE_DIR
#define SKYVELA_RESOURCE_DIR "resources"
#endif

namespace platform {
namespace fs = std::filesystem;

struct Bundle::Impl {
    std::string root;
    std::mutex mutex;
    std::optional<std::string> language;
    std::map<std::pair<std::string, std::string>, std::unordered_map<std::string, std::string>> tables;

    const std::unordered_map<std::string, std::string>& table(const std::string& lang, const std::string& name) {
        const auto key = std::make_pair(lang, name);
        if (const auto it = tables.find(key); it != tables.end()) return it->second;
        auto& entries = tables[key];
        const fs::path file = fs::path(root) / "strings" / lang / (name + ".json");
        std::ifstream in(file, std::ios::binary);
        if (!in) return entries;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Error error;
        const auto json = Json::parse(text, &error);
        if (!json || !json->isObject()) {
            std::fprintf(stderr, "Skyvela: string table %s is unreadable: %s\n", file.c_str(),
                         json ? "not a JSON object" : error.localizedDescription.c_str());
            return entries;
        }
        for (const std::string& k : json->keys())
            if (auto v = json->stringForKey(k)) entries.emplace(k, std::move(*v));
        return entries;
    }

    std::string chooseLanguage() {
        for (const std::string& tag : Locale::preferredLanguages()) {
            std::string underscored = tag;
            std::replace(underscored.begin(), underscored.end(), '-', '_');
            const std::string base = tag.substr(0, tag.find_first_of("-_"));
            for (const std::string& candidate : {tag, underscored, base}) {
                std::error_code ec;
                if (!candidate.empty() && fs::is_directory(fs::path(root) / "strings" / candidate, ec))
                    return candidate;
            }
        }
        return "en";
    }
};

Bundle::Bundle(std::string resourcePath) : impl_(std::make_shared<Impl>()) { impl_->root = std::move(resourcePath); }

Bundle& Bundle::mainBundle() {
    static Bundle* bundle = [] {
        const char* env = std::getenv("SKYVELA_RESOURCES");
        return new Bundle(env && *env ? env : SKYVELA_RESOURCE_DIR);
    }();
    return *bundle;
}

const std::string& Bundle::resourcePath() const { return impl_->root; }

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type,
                                                   const std::string& subdirectory) const {
    if (name.empty()) return std::nullopt;
    const std::string file = type.empty() ? name : name + "." + type;
    const fs::path relative = fs::path(subdirectory) / file;
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    const fs::path full = fs::path(impl_->root) / relative;
    std::error_code ec;
    if (!fs::exists(full, ec)) return std::nullopt;
    return full.lexically_normal().string();
}

std::vector<std::string> Bundle::localizations() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(impl_->root) / "strings", ec))
        if (entry.is_directory()) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Bundle::preferredLocalization() const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->language) impl_->language = impl_->chooseLanguage();
    return *impl_->language;
}

std::string Bundle::localizedStringForKey(const std::string& key, const std::string& value,
                                          const std::string& table) const {
    const std::string language = preferredLocalization();
    std::lock_guard lock(impl_->mutex);
    for (const std::string& lang : {language, std::string("en")}) {
        const auto& entries = impl_->table(lang, table);
        if (const auto it = entries.find(key); it != entries.end()) return it->second;
        if (lang == "en") break;
    }
    return value.empty() ? key : value;
}

}  // namespace platform
