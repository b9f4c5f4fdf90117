// The photo contest: the feed's index of 10,000 images read from its disk copy, checked and
// applied (target 30 ms); the feed's first frame on a phone with 60 thumbnails in the memory cache
// and their texts on disk (target 50 ms); the multipart body of a 10 MiB photo (target 20 ms); and
// the memory an upload of that photo takes, from reading the file to the server's answer, against
// the development contest server in a process of its own (target: at most twice the photo).
//
//   bench_awards --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "awards/AwardsAPI.h"
#include "awards/AwardsImageAPI.h"
#include "awards/AwardsIndex.h"
#include "awards/AwardsPhoto.h"
#include "awards/AwardsSettings.h"
#include "awards/AwardsViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

extern char** environ;

using namespace skyvela;

namespace {

namespace fs = std::filesystem;

const fs::path& home() {
    static const fs::path dir = fs::temp_directory_path() / ("skyvela-bench-awards-" + std::to_string(::getpid()));
    return dir;
}

void setSetting(const char* key, const std::string& value) {
    skyvelaUserDefaults().setObject(platform::PlistValue(value), key);
}

std::string indexText(int images, const std::string& bucket) {
    std::string text = R"({"bucketUrl":")" + bucket + R"(","images":[)";
    for (int i = 0; i < images; ++i) text += (i ? ",\"" : "\"") + std::string("img_") + std::to_string(100000 + i) + "\"";
    return text + "]}";
}

void saveIndex(const std::string& text) {
    AwardsIndex::saveFileOnDisk(platform::Data(text.begin(), text.end()), platform::Date::now());
}

// --- Index ------------------------------------------------------------------------------------

void BM_IndexApplied10000(benchmark::State& state) {
    saveIndex(indexText(10000, "https://storage.example/contest/"));
    auto index = AwardsIndex::create();
    for (auto _ : state) {
        index->processJsonIndexFile(AwardsIndex::loadIndexFileFormDisk());
        benchmark::DoNotOptimize(index->images().data());
    }
    if (index->images().size() != 10000) state.SkipWithError("the index was not applied");
    state.counters["images"] = static_cast<double>(index->images().size());
}
BENCHMARK(BM_IndexApplied10000)->Unit(benchmark::kMillisecond);

// --- Feed -------------------------------------------------------------------------------------

void BM_FeedFirstFrame60Cached(benchmark::State& state) {
    // Nothing listens on the storage's port: the index's freshness check fails at once, off the
    // main loop, and the feed shows its disk copy.
    const std::string storage = "http://127.0.0.1:9/";
    setSetting(AwardsSettings::kStorageURLKey, storage);
    setSetting(AwardsSettings::kBackendURLKey, storage);
    const std::string bucket = storage + "bucket/";
    saveIndex(indexText(60, bucket));
    auto thumbnail = [] {
        auto ctx = platform::BitmapContext::create({240, 240}, 1, true);
        ctx->setFillColor(platform::Color(0.1, 0.2, 0.4, 1));
        ctx->fillRect({0, 0, 240, 240});
        return ctx->makeImage();
    }();
    auto& downloader = platform::ImageDownloader::sharedInstance();
    for (int i = 0; i < 60; ++i) {
        const std::string id = "img_" + std::to_string(100000 + i);
        downloader.storeCachedImage(AwardsImageAPI::thumbnailUrlForImageId(id, bucket), thumbnail);
        const std::string info = R"({"caption":"Moonrise over the ridge #moon","permalink":"P)" + std::to_string(i) +
                                 R"(","width":1500,"height":1000})";
        std::ofstream(AwardsImageAPI::awardsImageLocalFilePath(id), std::ios::binary) << info;
    }
    int shown = 0;
    for (auto _ : state) {
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        auto feed = AwardsViewController::create();
        window.show(platform::NavigationController::create(feed));
        window.runUntilIdle();
        auto frame = window.snapshot(3);
        benchmark::DoNotOptimize(frame);
        shown = feed->awardsView()->galleryView()->numberOfItemsInSection(0);
    }
    if (shown != 60) state.SkipWithError("the feed did not show the 60 images");
    state.counters["cached_thumbnails"] = static_cast<double>(downloader.memoryCacheCost() > 0 ? 60 : 0);
    downloader.removeAllCachedImages();
}
BENCHMARK(BM_FeedFirstFrame60Cached)->Unit(benchmark::kMillisecond);

// --- Upload -----------------------------------------------------------------------------------

constexpr std::size_t kPhotoBytes = 10 * 1024 * 1024;

platform::Data photoBytes() {
    platform::Data bytes(kPhotoBytes);
    std::mt19937 random(7);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    bytes[0] = 0xFF, bytes[1] = 0xD8, bytes[2] = 0xFF;
    return bytes;
}

const AwardsFields& fields() {
    static const AwardsFields f = {{"name", "Ada Night"},          {"email", "ada@example.com"},
                                   {"instagram", "@ada"},
                                   {"category", "1"},              {"caption", "Moonrise over the ridge, planned a month ahead"},
                                   {"location", "Zermatt"},        {"camera", "X-100"},
                                   {"focalLength", "4.25mm"},      {"aperture", "f/1.8"},
                                   {"shutterSpeed", "1/250s"},     {"iso", "ISO 100"},
                                   {"language", "en"}};
    return f;
}

void BM_MultipartBody10MiB(benchmark::State& state) {
    const platform::Data photo = photoBytes();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::string boundary = AwardsAPI::boundaryFor(fields(), "IMG_0001.JPG", photo);
        platform::Data body = AwardsAPI::multipartBody(boundary, fields(), "IMG_0001.JPG", photo);
        size = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["body_MiB"] = static_cast<double>(size) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MultipartBody10MiB)->Unit(benchmark::kMillisecond);

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return 0;
}

bool portAnswers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

class UploadWatch : public AwardsAPIDelegate {
public:
    bool done = false;
    std::optional<platform::Error> error;
    long peakKilobytes = 0;
    void awardsAPIUploadProgress(float, std::int64_t, std::int64_t) override {
        peakKilobytes = std::max(peakKilobytes, statusKilobytes("VmRSS"));
    }
    void awardsAPIUploadCompleteWithError(const std::optional<platform::Error>& e) override {
        done = true;
        error = e;
    }
};

// What an upload holds at its peak beyond the memory before the photo was read, in photos: the
// form reads the file at send time, with room around it, and hands the bytes to the client,
// which makes the multipart body in that buffer and sends it. The server runs in a process of its own, so its copy is not counted.
void BM_UploadMemory10MiB(benchmark::State& state) {
    const fs::path folder = home() / "server";
    fs::create_directories(folder);
    const int port = 20000 + static_cast<int>(::getpid() % 20000);
    std::vector<std::string> args = {SKYVELA_CONTEST_SERVER, "--folder", folder.string(), "--port", std::to_string(port)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    if (posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        state.SkipWithError("contest_server cannot be started");
        return;
    }
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 200 && !portAnswers(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    setSetting(AwardsSettings::kBackendURLKey, base);
    setSetting(AwardsSettings::kLoginUsernameKey, "dev");
    setSetting(AwardsSettings::kLoginPasswordKey, "dev");
    const fs::path file = home() / "IMG_0001.JPG";
    {
        const platform::Data bytes = photoBytes();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    platform::RunLoop::main().setRealTime(true);
    double ratio = 0;
    for (auto _ : state) {
        auto api = AwardsAPI::create();
        auto watch = std::make_shared<UploadWatch>();
        api->setDelegate(watch);
        std::optional<platform::Error> loginError;
        bool loggedIn = false;
        api->loginWithCompletionBlock([&](const std::optional<platform::Error>& e) {
            loginError = e;
            loggedIn = true;
        });
        platform::RunLoop::main().runUntil([&] { return loggedIn; }, 20);
        if (!loggedIn || loginError) {
            state.SkipWithError("the log-in failed");
            break;
        }
        const long before = statusKilobytes("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again here
        {
            // As the submission form sends it: read with room for the text around it.
            AwardsPhoto photo{file.string()};
            auto bytes = photo.readData(AwardsPhoto::kMaximumBytes, nullptr,
                                        AwardsAPI::multipartSpareBytes(fields(), photo.originalFilename()));
            api->uploadImage(std::move(*bytes), photo.originalFilename(), fields());
        }
        platform::RunLoop::main().runUntil([&] { return watch->done; }, 60);
        const long peak = std::max(statusKilobytes("VmHWM"), watch->peakKilobytes);
        if (!watch->done || watch->error) {
            state.SkipWithError("the upload failed");
            break;
        }
        ratio = static_cast<double>(peak - before) * 1024.0 / static_cast<double>(kPhotoBytes);
    }
    ::kill(server, SIGTERM);
    int status = 0;
    ::waitpid(server, &status, 0);
    state.counters["peak_x_photo"] = ratio;
}
BENCHMARK(BM_UploadMemory10MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // A container of its own, before anything opens the settings.
    fs::remove_all(home());
    fs::create_directories(home());
    setenv("SKYVELA_HOME", home().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(home());
    return 0;
}
