#include "platform/foundation/Bundle.h"
#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/UUID.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using platform::Bundle;
using platform::ContainerPaths;
using platform::Locale;
using platform::StringFormatter;
using platform::UUID;
namespace fs = std::filesystem;

namespace {

const std::string kResources = std::string(SKYVELA_TEST_DATA_DIR) + "/resources";

Bundle bundleFor(std::vector<std::string> languages) {
    Locale::setPreferredLanguages(std::move(languages));
    Bundle bundle(kResources);
    bundle.preferredLocalization();  // the language is chosen on first use
    Locale::resetPreferredLanguages();
    return bundle;
}

}  // namespace

TEST(Bundle, StringTablesFallBackToEnglishThenToTheKey) {
    struct Case {
        std::vector<std::string> languages;
        const char* chosen;
        const char* sunday;
    };
    for (const auto& c : {Case{{"de-DE", "en"}, "de", "So"}, Case{{"pt-BR"}, "en", "Su"}, Case{{"en-US"}, "en", "Su"}}) {
        const Bundle bundle = bundleFor(c.languages);
        EXPECT_EQ(bundle.preferredLocalization(), c.chosen);
        EXPECT_EQ(bundle.localizedStringForKey("week_day_abbr_su", "", "Common"), c.sunday);
        EXPECT_EQ(bundle.localizedStringForKey("only_english", "", "Common"), "Only in English");
        EXPECT_EQ(bundle.localizedStringForKey("missing_key", "", "Common"), "missing_key");
        EXPECT_EQ(bundle.localizedStringForKey("missing_key", "Default", "Common"), "Default");
        EXPECT_EQ(bundle.localizedStringForKey("not_text", "", "Common"), "not_text");
        EXPECT_EQ(bundle.localizedStringForKey("week_day_abbr_su", "", "NoSuchTable"), "week_day_abbr_su");
        EXPECT_EQ(bundle.localizedStringForKey("broken", "", "Broken"), "broken");
    }
    EXPECT_EQ(Bundle(kResources).localizations(), (std::vector<std::string>{"de", "en"}));

    // A translated format numbers its arguments; both forms format the same values.
    for (const char* lang : {"en", "de"}) {
        const Bundle bundle = bundleFor({lang});
        EXPECT_EQ(StringFormatter::format(bundle.localizedStringForKey("body_rise_set_event", "", "Common"),
                                          {"06:12", 93.25}),
                  "06:12 (93.2°)");
    }
}

TEST(Bundle, ResourcePathsStayInsideTheResources) {
    const Bundle bundle(kResources);
    EXPECT_EQ(bundle.pathForResource("table", "csv"), kResources + "/table.csv");
    EXPECT_EQ(bundle.pathForResource("table.csv"), kResources + "/table.csv");
    EXPECT_EQ(bundle.pathForResource("index", "html", "Help"), kResources + "/Help/index.html");
    EXPECT_EQ(bundle.pathForResource("Help"), kResources + "/Help");
    for (const auto& [name, type, dir] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"missing", "csv", ""}, {"", "", ""}, {"../CalendarTest", "cpp", ""}, {"table", "csv", "../resources"},
             {"/etc/passwd", "", ""}, {"passwd", "", "/etc"}})
        EXPECT_FALSE(bundle.pathForResource(name, type, dir)) << name << " " << dir;
}

TEST(ContainerPaths, FollowTheEnvironmentAndAreCreated) {
    const char* saved = std::getenv("SKYVELA_HOME");
    const std::string savedHome = saved ? saved : "";
    const fs::path base = fs::path(SKYVELA_TEST_TMP_DIR) / "container";
    fs::remove_all(base);

    setenv("SKYVELA_HOME", (base / "home").c_str(), 1);
    EXPECT_EQ(ContainerPaths::containerDirectory(), (base / "home").string());
    for (const auto& [dir, name] : {std::pair{ContainerPaths::documentsDirectory(), "Documents"},
                                    std::pair{ContainerPaths::cachesDirectory(), "Caches"},
                                    std::pair{ContainerPaths::temporaryDirectory(), "tmp"}}) {
        EXPECT_EQ(dir, (base / "home" / name).string());
        EXPECT_TRUE(fs::is_directory(dir));
    }

    unsetenv("SKYVELA_HOME");
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    EXPECT_EQ(ContainerPaths::cachesDirectory(), (base / "xdg" / "skyvela" / "Caches").string());
    EXPECT_TRUE(fs::is_directory(base / "xdg" / "skyvela" / "Caches"));

    if (savedXdg) setenv("XDG_DATA_HOME", xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    if (saved) setenv("SKYVELA_HOME", savedHome.c_str(), 1);
}

TEST(UUID, RandomVersion4TextsReadBack) {
    // 8-4-4-4-12 upper-case hex digits, version 4, RFC 4122 variant.
    auto wellFormed = [](const std::string& t) {
        if (t.size() != 36 || t[14] != '4' || std::string("89AB").find(t[19]) == std::string::npos) return false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash != (t[i] == '-')) return false;
            if (!dash && std::string("0123456789ABCDEF").find(t[i]) == std::string::npos) return false;
        }
        return true;
    };
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const UUID id;
        const std::string text = id.uuidString();
        EXPECT_TRUE(wellFormed(text)) << text;
        EXPECT_EQ(UUID::fromString(text), id);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->uuidString(),
              "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
                            "E621E1F8-C36C-495A-93FC-0C247A3E6E5FF", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                            "E621E1F8_C36C-495A-93FC-0C247A3E6E5F"})
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
}
