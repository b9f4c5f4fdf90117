#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>

#include "extensions/widget/WidgetCommand.h"
#include "platform/foundation/Utf8.h"
#include "platform/widgets/FileWatch.h"

namespace skyvela {
namespace {

TEST(WidgetConfigure, ALineWrittenByConfigureIsReadBackAndKeepsTheRest) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/configure/Widgets";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/widgets.json";
    std::ofstream(path) << R"({"desk": {"kind": "moon", "x": 10, "y": 20}, "other": {"kind": "plans"}})";

    // A running widget of that name watches the file: the new file replacing it reaches the watch.
    platform::FileWatch watch([](const std::string&) {});
    ASSERT_TRUE(watch.add(path));
    WidgetOptions given;
    std::string error;
    ASSERT_TRUE(parseWidgetArguments({"--location", R"({"latitude": 46.02, "longitude": 7.75, "name": "Zermatt", "zone": "Asia/Tokyo"})",
                                      "--theme", "light"},
                                     given, error))
        << error;
    ASSERT_TRUE(configureWidgetInstance(path, "desk", given, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left
    EXPECT_TRUE(watch.drain().count(path));

    WidgetOptions read;
    ASSERT_TRUE(readWidgetInstance(path, "desk", read, error)) << error;
    EXPECT_EQ(read.kind, "MoonWidget");
    ASSERT_TRUE(read.position);
    ASSERT_TRUE(read.configuration.location);
    EXPECT_EQ(read.configuration.location->name, "Zermatt");
    EXPECT_EQ(read.configuration.zone->name(), "Asia/Tokyo");
    EXPECT_EQ(read.configuration.theme, 3);
    ASSERT_TRUE(readWidgetInstance(path, "other", read, error));

    // The device option: (90, 180) is no place.
    WidgetOptions device;
    ASSERT_TRUE(parseWidgetArguments({"--location", "device"}, device, error));
    ASSERT_TRUE(configureWidgetInstance(path, "desk", device, error));
    WidgetOptions back;
    ASSERT_TRUE(readWidgetInstance(path, "desk", back, error));
    EXPECT_FALSE(back.configuration.location);
    EXPECT_EQ(back.configuration.theme, 3);

    // A file that is no JSON object is left alone.
    std::ofstream(path) << "[1, 2]";
    EXPECT_FALSE(configureWidgetInstance(path, "desk", device, error));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[1, 2]");
}

TEST(WidgetOptions, AValueNeverStartsWithTwoDashesAndTheMissingOneIsNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--configure", "--theme", "dark"}, "--configure needs a value (the name of a widget)"},
        {{"--configure=", "--theme", "dark"}, "--configure needs a value (the name of a widget)"},
        {{"--kind", "--png", "x.png"}, "--kind needs a value (a widget kind, see --list)"},
        {{"--png"}, "--png needs a value (a file name)"},
        {{"--location", "--zone", "Europe/Zurich"}, "--location needs a value (device or LAT,LON[,NAME])"},
        {{"--location", "-33.92,18.42", "--theme", "dark"}, ""},
        {{"--configure", "desk", "--theme", "dark"}, ""},
        {{"--locations", "--dark"}, ""},
    };
    for (const Case& c : cases) {
        WidgetOptions o;
        std::string error;
        EXPECT_EQ(parseWidgetArguments(c.args, o, error), std::string(c.error).empty()) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
    // The instance's name is not taken from the next option either.
    std::ostringstream out, err;
    EXPECT_EQ(runSkyvelaWidget({"--instance", "--png", "x.png"}, out, err), 2);
    EXPECT_NE(err.str().find("--instance needs a value"), std::string::npos) << err.str();
}

// A place on the screen beyond any screen refuses the instance; a place's name is kept to the
// length of any name read from outside.
TEST(WidgetConfigure, PositionsOffAnyScreenAndLongNamesAreBounded) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/positions/Widgets";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/widgets.json";
    const std::string longName(5000, 'Z');
    const struct {
        const char* what;
        std::string json;
        bool read;
    } cases[] = {
        {"x of 3e9 (the shared hostile file)", R"({"desk":{"kind":"sun","family":"medium","location":"46.02,7.75,Zermatt","x":3e9,"y":5}})", false},
        {"y of -3e9", R"({"desk":{"kind":"sun","x":5,"y":-3e9}})", false},
        {"x of 1e308", R"({"desk":{"kind":"sun","x":1e308,"y":5}})", false},
        {"a place on a large screen", R"({"desk":{"kind":"sun","x":7680,"y":-4320}})", true},
        {"a long place name", R"({"desk":{"kind":"sun","location":"46.02,7.75,)" + longName + R"("}})", true},
        {"a long name in a place object",
         R"({"desk":{"kind":"sun","location":{"latitude":46.02,"longitude":7.75,"name":")" + longName + R"("}}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::trunc) << c.json;
        WidgetOptions read;
        std::string error;
        EXPECT_EQ(readWidgetInstance(path, "desk", read, error), c.read) << error;
        if (!c.read) {
            EXPECT_NE(error.find("off any screen"), std::string::npos) << error;
            continue;
        }
        if (read.configuration.location && read.configuration.location->name) {
            EXPECT_LE(read.configuration.location->name->size(), platform::kMaxNameCharacters);
        }
    }
    std::filesystem::remove_all(dir);
}

// What stands at widgets.json is the user's: only a regular file of at most 64 KB is read, and
// anything else (a pipe, a folder, a link to a pipe) is refused at once, with the reason, both by a
// widget that starts by its name and by --configure, which leaves it as it is.
TEST(WidgetConfigure, OnlyARegularFileIsReadAndNothingElseHoldsTheProgramUp) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/not-regular/Widgets";
    const std::string path = dir + "/widgets.json";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is not a regular file"},
        {"a link to a pipe",
         [&] {
             ASSERT_EQ(::mkfifo((dir + "/pipe").c_str(), 0600), 0);
             std::filesystem::create_symlink(dir + "/pipe", path);
         },
         "is not a regular file"},
        {"a folder", [&] { std::filesystem::create_directories(path); }, "is not a regular file"},
        {"a file over 64 KB", [&] { std::ofstream(path) << "{\"desk\": {\"kind\": \"sun\"}}" << std::string(70000, ' '); },
         "is larger than 64 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        c.make();
        // Each read runs aside, so that one left waiting on a pipe fails here instead of hanging.
        const auto within = [&](const std::function<bool(std::string&)>& read) {
            std::string error;
            auto done = std::async(std::launch::async, [&] { return read(error); });
            if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
                ADD_FAILURE() << "the read waits on what stands there";
                const int unblock = ::open((dir + "/pipe").c_str(), O_WRONLY | O_NONBLOCK);
                const int unblock2 = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                done.wait();
                if (unblock >= 0) ::close(unblock);
                if (unblock2 >= 0) ::close(unblock2);
            }
            EXPECT_FALSE(done.get());
            return error;
        };
        WidgetOptions read;
        const std::string readError = within([&](std::string& error) { return readWidgetInstance(path, "desk", read, error); });
        EXPECT_NE(readError.find(c.reason), std::string::npos) << readError;
        WidgetOptions given;
        std::string parseError;
        ASSERT_TRUE(parseWidgetArguments({"--theme", "dark"}, given, parseError)) << parseError;
        const std::string configureError =
            within([&](std::string& error) { return configureWidgetInstance(path, "desk", given, error); });
        EXPECT_NE(configureError.find(c.reason), std::string::npos) << configureError;
        std::error_code ec;
        EXPECT_FALSE(std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) < 1000)
            << "what stood there was replaced";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skyvela

namespace skyvela {
namespace {

// A value of the wrong kind refuses the instance as a value out of range does, naming it.
TEST(WidgetConfigure, ValuesOfTheWrongKindAreRefusedAndNamed) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/kinds/Widgets";
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/widgets.json";
    const struct {
        const char* json;
        const char* named;  // empty: read
    } cases[] = {
        {R"({"desk":{"kind":5}})", "kind is not a text"},
        {R"({"desk":{"kind":"sun","theme":2.5}})", "theme is not a text or a whole number"},
        {R"({"desk":{"kind":"sun","x":"left","y":5}})", "x is not a number"},
        {R"({"desk":{"kind":"sun","x":5,"y":null}})", "y is not a number"},
        {R"({"desk":{"kind":"sun","dark":"yes"}})", "dark is not true or false"},
        {R"({"desk":{"kind":"sun","tinted":1}})", "tinted is not true or false"},
        {R"({"desk":{"kind":"sun","family":["small"]}})", "family is not a text"},
        {R"({"desk":{"kind":"sun","zone":7}})", "zone is not a text"},
        {R"({"desk":{"kind":"sun","location":42}})", "location is not a text or an object"},
        {R"({"desk":{"kind":"sun","theme":2,"x":5,"y":5,"dark":true,"tinted":false}})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::ofstream(path, std::ios::trunc) << c.json;
        WidgetOptions read;
        std::string error;
        EXPECT_EQ(readWidgetInstance(path, "desk", read, error), !*c.named) << error;
        if (*c.named) {
            EXPECT_NE(error.find(c.named), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace skyvela
