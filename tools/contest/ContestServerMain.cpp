// The development contest server: serves a folder as the contest's storage and answers the
// backend's log-in and upload on 127.0.0.1, for trying the contest screens by hand and for the
// screen gallery. Nothing leaves this machine.
//
//   contest_server --folder DIR [--port N] [--sample] [--configure] [--user NAME --password PW]
//
// --sample first fills DIR with a small contest (an index, pictures, thumbnails and their texts).
// Point the application at it with the settings awards_backend_url and awards_storage_url set
// to the address it prints, awards_login_username and awards_login_password to NAME and PW;
// --configure writes those settings into the container ($SKYVELA_HOME) itself.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "tools/contest/ContestServer.h"

namespace {

volatile std::sig_atomic_t stop = 0;

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A night landscape picture of its own for each sample.
std::vector<std::uint8_t> samplePicture(int index, int width, int height) {
    auto ctx = platform::BitmapContext::create({static_cast<double>(width), static_cast<double>(height)}, 1, true);
    const double hue = 0.55 + 0.07 * (index % 5);
    ctx->setFillColor(platform::Color::hsb(hue, 0.7, 0.25 + 0.05 * (index % 3)));
    ctx->fillRect({0, 0, static_cast<double>(width), static_cast<double>(height)});
    ctx->setFillColor(platform::Color::hsb(0.1 + 0.02 * index, 0.5, 0.95));
    const double r = height * (0.08 + 0.02 * (index % 4));
    ctx->fillEllipse({width * (0.2 + 0.1 * (index % 6)), height * 0.25, r, r});
    ctx->setFillColor(platform::Color(0.02, 0.03, 0.06, 1));
    ctx->fillRect({0, height * 0.72, static_cast<double>(width), height * 0.28});
    return ctx->makeImage()->jpegData(0.85);
}

void makeSample(const std::filesystem::path& folder) {
    const char* captions[] = {
        "Moonrise over the ridge #moon #landscape by @night_walker",
        "The galactic centre above the lake, planned weeks ahead. More at www.example.com",
        "Sunset alignment with the old tower #sunset",
        "Star trails, 2 hours of exposures #startrails",
        "Full moon behind the lighthouse #fullmoon @sea_lights",
    };
    std::string index = R"({"images":[)";
    for (int i = 0; i < 24; ++i) {
        const std::string id = "sample" + std::to_string(i);
        const int w = i % 3 == 0 ? 1200 : 1500, h = i % 3 == 0 ? 1500 : 1000;
        writeBytes(folder / "images" / (id + ".jpg"), samplePicture(i, w, h));
        writeBytes(folder / "images" / (id + "_thumbnail.jpg"), samplePicture(i, 240, 240));
        char json[512];
        std::snprintf(json, sizeof json,
                      R"({"caption":"%s","permalink":"S%d","width":%d,"height":%d,"ts":"2024-0%d-1%dT21:30:00+00:00"})",
                      captions[i % 5], i, w, h, 1 + i % 9, i % 9);
        const std::string text = json;
        writeBytes(folder / "json" / (id + ".json"), {text.begin(), text.end()});
        index += (i ? ",\"" : "\"") + id + "\"";
    }
    index += "]}";
    writeBytes(folder / "awards.json", {index.begin(), index.end()});
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder, user = "dev", password = "dev";
    int port = 8765;
    bool sample = false, configure = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--folder") folder = next();
        else if (a == "--port") port = std::atoi(next().c_str());
        else if (a == "--sample") sample = true;
        else if (a == "--configure") configure = true;
        else if (a == "--user") user = next();
        else if (a == "--password") password = next();
        else {
            std::fprintf(stderr, "usage: contest_server --folder DIR [--port N] [--sample] [--configure] [--user NAME --password PW]\n");
            return 2;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "contest_server: --folder DIR is needed\n");
        return 2;
    }
    std::filesystem::create_directories(folder);
    if (sample) makeSample(folder);
    contest::ContestServer server(folder, user, password);
    if (!server.start(port)) {
        std::fprintf(stderr, "contest_server: port %d is taken\n", port);
        return 1;
    }
    if (configure) {
        auto& settings = skyvela::skyvelaUserDefaults();
        for (const char* key : {"awards_backend_url", "awards_storage_url"})
            settings.setObject(platform::PlistValue(server.base()), key);
        settings.setObject(platform::PlistValue(user), "awards_login_username");
        settings.setObject(platform::PlistValue(password), "awards_login_password");
        settings.setObject(platform::PlistValue(server.base() + "site"), "awards_website_url");
        settings.setObject(platform::PlistValue(std::string("skyvela")), "awards_instagram_account");
        settings.synchronize();
    }
    std::printf("contest_server: %s (storage and backend)\n", server.base().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}
