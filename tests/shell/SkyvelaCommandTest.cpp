// The skyvela program's command line: options, names for --open, the display, the resources
// folder and the fixed place read at start-up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sensors/LocationSource.h"
#include "shell/SkyvelaCommand.h"

using namespace skyvela;

namespace {

struct ProgramRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Runs the program with an environment of its own (no display, its own container).
ProgramRun runProgram(const std::string& environment, const std::string& arguments) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " +
                                environment + " " + SKYVELA_APP_BINARY + " " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string home() {
    const auto dir = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "command-home";
    std::filesystem::create_directories(dir);
    return dir.string();
}

}  // namespace

TEST(SkyvelaCommand, ReadsOptionsInBothForms) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string expect;  // the device, png and open as "device|png|open", or a part of the error
    };
    const Case cases[] = {
        {{}, true, "phone||"},
        {{"--device", "tablet", "--png", "a.png"}, true, "tablet|a.png|"},
        {{"--device=plus-landscape", "--png=b.png", "--open=menu_qubos_sun"}, true, "plus-landscape|b.png|menu_qubos_sun"},
        {{"--png"}, false, "--png needs a value (a file name)"},
        {{"--open", "--dark"}, false, "--open needs a value"},
        {{"--device="}, false, "--device needs a value"},
        {{"--dark=yes"}, false, "--dark takes no value"},
        {{"--frobnicate"}, false, "unknown option --frobnicate"},
        {{"--device", "watch"}, false, "unknown device profile watch"},
        {{"--headless"}, false, "--headless needs --png"},
        {{"--camera", "/dev/video2"}, true, "phone||"},
        {{"--camera=/dev/video10"}, true, "phone||"},
        {{"--camera", "/dev/sda"}, false, "--camera is virtual, webcam or a node /dev/videoN"},
        {{"--camera", "/dev/video1/../sda"}, false, "--camera is virtual, webcam or a node"},
        {{"--camera", "/dev/video"}, false, "--camera is virtual, webcam or a node"},
    };
    for (const Case& c : cases) {
        SkyvelaOptions o;
        std::string error;
        const bool ok = parseSkyvelaArguments(c.args, o, error);
        EXPECT_EQ(ok, c.ok) << c.expect;
        if (ok)
            EXPECT_EQ(o.device + "|" + o.png + "|" + o.open, c.expect);
        else
            EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(SkyvelaCommand, HelpVersionAndUnknownNames) {
    std::ostringstream out, err;
    EXPECT_EQ(runSkyvela({"--help"}, out, err), 0);
    for (const char* text : {"--open NAME", "Escape", "Ctrl+Q", "Ctrl+R", "Ctrl+S", "Ctrl + drag", "Shift + drag", "wheel", "location.json"})
        EXPECT_NE(out.str().find(text), std::string::npos) << text;
    out.str("");
    EXPECT_EQ(runSkyvela({"--version"}, out, err), 0);
    EXPECT_EQ(out.str().rfind("Skyvela 0.", 0), 0u) << out.str();

    const OpenableNames names = openableNames();
    EXPECT_NE(std::find(names.tiles.begin(), names.tiles.end(), "menu_qubos_sun"), names.tiles.end());
    EXPECT_NE(std::find(names.screens.begin(), names.screens.end(), "AppearanceGalleryViewController"),
              names.screens.end());
    err.str("");
    EXPECT_EQ(runSkyvela({"--open", "NoSuchScreen", "--png", "x.png", "--headless"}, out, err), 2);
    EXPECT_NE(err.str().find("nothing is called NoSuchScreen"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("menu_qubos_sun"), std::string::npos);
    EXPECT_NE(err.str().find("AppearanceGalleryViewController"), std::string::npos);
    // --list: one name a line, for scripts (scripts/gallery).
    std::ostringstream listed;
    EXPECT_EQ(runSkyvela({"--list"}, listed, err), 0);
    EXPECT_NE(listed.str().find("tile menu_qubos_sun\n"), std::string::npos) << listed.str();
    EXPECT_NE(listed.str().find("\nscreen AppearanceGalleryViewController\n"), std::string::npos) << listed.str();
    EXPECT_EQ(runSkyvela({"--list=yes"}, listed, err), 2);
}

TEST(SkyvelaCommand, FixedPlaceProblemsAreOneSentence) {
    const std::string path = (std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "location.json").string();
    struct Case {
        const char* text;  // null: no file
        const char* problem;  // empty: none
    };
    const Case cases[] = {
        {nullptr, ""},
        {R"({"latitude": 46.02, "longitude": 7.75, "altitude": 1608})", ""},
        {"{nope", "it is not a JSON object"},
        {R"({"latitude": 46})", "needs the numbers \"latitude\" and \"longitude\""},
        {R"({"latitude": 95, "longitude": 7})", "the latitude 95 is outside -90 to 90"},
        {R"({"latitude": 45, "longitude": -181})", "the longitude -181 is outside -180 to 180"},
        {R"({"latitude": 45, "longitude": 7, "horizontalAccuracy": -3})", "horizontal accuracy"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.text) std::ofstream(path) << c.text;
        auto source = platform::FixedLocationSource::create(path);
        if (!*c.problem) {
            EXPECT_FALSE(source->problem()) << *source->problem();
            EXPECT_EQ(source->fix().has_value(), c.text != nullptr);
            continue;
        }
        ASSERT_TRUE(source->problem()) << c.text;
        const std::string& p = *source->problem();
        EXPECT_NE(p.find(path), std::string::npos) << p;
        EXPECT_NE(p.find(c.problem), std::string::npos) << p;
        EXPECT_EQ(p.back(), '.');
        EXPECT_EQ(std::count(p.begin(), p.end(), '\n'), 0);
        EXPECT_FALSE(source->locationServicesEnabled());
    }
}

// The program as a user starts it: without a display, a missing resources folder, a PNG asked for.
TEST(SkyvelaCommand, ProgramStartsOrSaysWhyNot) {
    const std::string env = "SKYVELA_HOME=" + home();
    ProgramRun noDisplay = runProgram(env, "");
    EXPECT_EQ(noDisplay.status, 1) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos) << noDisplay.output;
    EXPECT_NE(noDisplay.output.find("--png"), std::string::npos);

    ProgramRun unreachable = runProgram(env + " DISPLAY=:97", "");
    EXPECT_EQ(unreachable.status, 1) << unreachable.output;
    EXPECT_NE(unreachable.output.find("X display :97 cannot be reached"), std::string::npos) << unreachable.output;

    ProgramRun noResources = runProgram(env + " SKYVELA_RESOURCES=/nonexistent/resources", "--png x.png");
    EXPECT_EQ(noResources.status, 1);
    EXPECT_NE(noResources.output.find("the resources folder /nonexistent/resources is missing"), std::string::npos)
        << noResources.output;

    // A zone map that does not read is named at start, as a missing resources folder is; a pipe
    // in its place holds nothing up. The folder is the real one but for the map.
    const auto copy = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "resources-without-map";
    std::filesystem::remove_all(copy);
    std::filesystem::create_directories(copy);
    for (const auto& entry : std::filesystem::directory_iterator(SKYVELA_RESOURCE_DIR))
        if (entry.path().filename() != "timezones.svtz")
            std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
    const std::string map = (copy / "timezones.svtz").string();
    for (const char* problem : {"is missing", "is not a regular file", "is damaged"}) {
        SCOPED_TRACE(problem);
        std::filesystem::remove(map);
        if (std::string(problem) == "is not a regular file") {
            ASSERT_EQ(::mkfifo(map.c_str(), 0600), 0);
        }
        if (std::string(problem) == "is damaged") std::ofstream(map) << "SVTZ";
        ProgramRun run = runProgram(env + " SKYVELA_RESOURCES=" + copy.string(), "--headless --png x.png");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("the zone map " + map + " " + problem), std::string::npos) << run.output;
    }
    std::filesystem::remove_all(copy);

    const std::string png = (std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "sun-tablet.png").string();
    std::filesystem::remove(png);
    std::ofstream(home() + "/location.json") << R"({"latitude": 123, "longitude": 7})";
    ProgramRun rendered = runProgram(env + " DISPLAY=:97", "--device tablet --open menu_qubos_sun --png=" + png);
    EXPECT_EQ(rendered.status, 0) << rendered.output;
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_NE(rendered.output.find("the latitude 123 is outside -90 to 90."), std::string::npos) << rendered.output;
    EXPECT_NE(rendered.output.find("768 x 1024"), std::string::npos) << rendered.output;
    std::filesystem::remove(home() + "/location.json");
}
