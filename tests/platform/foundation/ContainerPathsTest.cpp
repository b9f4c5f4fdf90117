// The container is private to its user: folders 0700, secret files 0600, older ones tightened.
#include "platform/foundation/ContainerPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/foundation/UserDefaults.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

unsigned modeOf(const std::string& path) {
    struct stat st{};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

class ScopedHome {
public:
    explicit ScopedHome(const std::string& home) {
        if (const char* old = std::getenv("SKYVELA_HOME")) previous_ = old;
        setenv("SKYVELA_HOME", home.c_str(), 1);
    }
    ~ScopedHome() {
        if (previous_) setenv("SKYVELA_HOME", previous_->c_str(), 1);
        else unsetenv("SKYVELA_HOME");
    }

private:
    std::optional<std::string> previous_;
};

}  // namespace

TEST(ContainerPaths, FoldersAreMadePrivateAndOpenOnesAreClosed) {
    const std::string base = std::string(SKYVELA_TEST_TMP_DIR) + "/container-modes";
    fs::remove_all(base);
    const mode_t oldMask = umask(022);
    {
        ScopedHome home(base + "/new/home");
        EXPECT_EQ(ContainerPaths::cachesDirectory(), base + "/new/home/Caches");
        for (const char* dir : {"/new/home", "/new/home/Caches"}) EXPECT_EQ(modeOf(base + dir), 0700u) << dir;
    }
    {
        // A container left open by an older version is closed again, its folders too.
        fs::create_directories(base + "/old/Documents");
        fs::permissions(base + "/old", fs::perms(0755));
        fs::permissions(base + "/old/Documents", fs::perms(0775));
        ScopedHome home(base + "/old");
        ContainerPaths::documentsDirectory();
        EXPECT_EQ(modeOf(base + "/old"), 0700u);
        EXPECT_EQ(modeOf(base + "/old/Documents"), 0700u);
    }
    umask(oldMask);
}

TEST(ContainerPaths, SettingsFilesAreTheUsersAlone) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/settings-modes";
    fs::remove_all(dir);
    const mode_t oldMask = umask(022);
    {
        auto fresh = UserDefaults::openSuite(dir + "/Preferences/new.sqlite");
        fresh->setObject(std::string("secret-token"), "global_geonames_token");
        ASSERT_TRUE(fresh->synchronize());
    }
    for (const char* file : {"/Preferences/new.sqlite", "/Preferences/new.sqlite-wal"}) {
        if (fs::exists(dir + file)) {
            EXPECT_EQ(modeOf(dir + file), 0600u) << file;
        }
    }
    EXPECT_EQ(modeOf(dir + "/Preferences"), 0700u);

    // Files made open to others by an older version lose that access when the suite opens.
    { UserDefaults::openSuite(dir + "/Preferences/old.sqlite")->setInteger(1, "k"); }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = dir + "/Preferences/old.sqlite" + suffix;
        if (!fs::exists(file)) std::ofstream{file};
        fs::permissions(file, fs::perms(0644));
    }
    auto reopened = UserDefaults::openSuite(dir + "/Preferences/old.sqlite");
    EXPECT_EQ(reopened->integerForKey("k"), 1);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(dir + "/Preferences/old.sqlite" + suffix), 0600u) << suffix;
    umask(oldMask);
}
