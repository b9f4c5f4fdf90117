#pragma once
// Shared pieces of the map tests: a loopback tile server and where to put pictures to look at.
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/graphics/GraphicsContext.h"

namespace maptest {

// Serves generated PNG tiles at /tiles/{z}/{x}/{y}.png, counting requests; /fail/... answers 500,
// /junk/... answers 200 with bytes that are no image, /stall/... holds the answer until released.
class TileServer {
public:
    TileServer() {
        server_.Get(R"(/tiles/(\d+)/(\d+)/(\d+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
            ++requests;
            int z = std::stoi(req.matches[1]);
            res.set_content(tilePng(z), "image/png");
        });
        server_.Get(R"(/fail/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        server_.Get(R"(/junk/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.set_content("<html>not a tile</html>", "image/png");
        });
        server_.Get(R"(/stall/.*)", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, std::chrono::seconds(10), [&] { return released_; });
            res.set_content(tilePng(0), "image/png");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~TileServer() {
        while (!server_.is_running()) std::this_thread::yield();
        release();
        server_.stop();
        thread_.join();
    }
    void release() {
        std::lock_guard<std::mutex> l(m_);
        released_ = true;
        cv_.notify_all();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string tiles() const { return base() + "/tiles/{z}/{x}/{y}.png"; }

    // A 256-point tile with a grid and a tint per zoom level, so a picture shows the tiles.
    static std::string tilePng(int z) {
        auto bc = platform::BitmapContext::create({256, 256}, 1, true);
        double h = (z * 37 % 360) / 360.0;
        bc->setFillColor(platform::Color::hsb(h, 0.25, 0.95));
        bc->fillRect({0, 0, 256, 256});
        bc->setStrokeColor(platform::Color(0.3, 0.3, 0.35, 0.6));
        bc->setLineWidth(2);
        bc->strokeRect({1, 1, 254, 254});
        auto png = bc->makeImage()->pngData();
        return std::string(png.begin(), png.end());
    }

    std::atomic<int> requests{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

// Pictures go to $SKYVELA_MAP_SHOTS when set, else to the test's scratch folder.
inline std::string shotPath(const std::string& name) {
    const char* dir = std::getenv("SKYVELA_MAP_SHOTS");
    std::filesystem::path p = dir ? dir : SKYVELA_TEST_TMP_DIR;
    std::filesystem::create_directories(p);
    return (p / name).string();
}

}  // namespace maptest
