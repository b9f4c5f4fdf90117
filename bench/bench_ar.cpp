// The camera views on a phone at 3x: one frame of the sun and moon overlay (matrices, grid,
// paths, labels, bodies; four samples a pixel), a new day (paths, labels and atlases rebuilt),
// a step within the day (two positions), and the start sequence up to the first frame; a night
// frame with the Milky Way across the picture, a meteor frame with five showers and a rebuild
// of their radiants and atlases, the spot-stars panel, and depth-of-field and field-of-view
// frames; the labels of a meteor frame placed so that none covers another; a night view and a
// sun and moon view left at rest for a minute (the night view's stars turning on meanwhile), as a
// share of a core; and the capture thread's work on a webcam frame (YUYV converted, MJPEG decoded,
// each scaled to what a phone at 3x shows of it).
//
// The frame cases report the processor time of the whole process (the strip threads too) as CPU.
// Night, meteor, depth-of-field and field-of-view frames time what the user waits for: the overlay
// and the copy of the whole window into the host's frame at 3x, as the window host draws it.
//
//   taskset -c 0,1 bench_ar --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <ctime>

#include "ar/ARScreenClasses.h"
#include "ar/BodyInfoARViewController.h"
#include "ar/DofARViewController.h"
#include "ar/FovARViewController.h"
#include "ar/MeteorShowerARViewController.h"
#include "ar/SpotStarsARViewController.h"
#include "core/astro/DateEphemeris.h"
#include "photo/ApertureManager.h"
#include "platform/sensors/MotionSource.h"
#include "platform/sensors/SyntheticWebcam.h"
#include "platform/sensors/WebcamCamera.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

platform::Location zurich() {
    platform::Location l;
    l.coordinate = {47.37, 8.54};
    l.horizontalAccuracy = 5;
    return l;
}

const platform::Date kNoon(1718971200.0 - 978307200.0);  // 2024-06-21 12:00 UTC

struct View {
    std::shared_ptr<platform::SimulatedMotionSource> device = platform::SimulatedMotionSource::create();
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<BodyInfoARViewController> ar;
    View() {
        platform::MotionSource::setShared(device);
        device->setAttitude(180, 25, 0);
        ar = BodyInfoARViewController::createWithBothBodies(zurich(), kNoon);
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
        ar->drawFrameIfNeeded();
        ar->drawFrameIfNeeded();
    }
    ~View() { platform::MotionSource::setShared(nullptr); }
};

void BM_ArFrame(benchmark::State& state) {
    View v;
    if (v.ar->framesDrawn() == 0) state.SkipWithError("no frame");
    double turn = 0.2;
    for (auto _ : state) {
        v.device->look(turn, 0);
        turn = -turn;
        benchmark::DoNotOptimize(v.ar->drawFrameIfNeeded());
    }
}
BENCHMARK(BM_ArFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ArDayRebuild(benchmark::State& state) {
    View v;
    int day = 0;
    for (auto _ : state) {
        day = day == 0 ? 1 : 0;
        v.ar->setCurrentDate(kNoon.dateByAddingTimeInterval(day * 86400.0));
    }
}
BENCHMARK(BM_ArDayRebuild)->Unit(benchmark::kMillisecond);

void BM_ArSameDayStep(benchmark::State& state) {
    View v;
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % 60;
        v.ar->setCurrentDate(kNoon.dateByAddingTimeInterval(step * 60.0));
    }
}
BENCHMARK(BM_ArSameDayStep)->Unit(benchmark::kMillisecond);

void BM_ArStart(benchmark::State& state) {
    for (auto _ : state) {
        View v;
        if (v.ar->framesDrawn() == 0) state.SkipWithError("no frame");
    }
}
BENCHMARK(BM_ArStart)->Unit(benchmark::kMillisecond);

// 2025-08-12 23:00 UTC at 46° N: the Milky Way stands high across the southern sky.
const platform::Date kPerseidNight(776725200.0 + 7200.0);

platform::Location alps() {
    platform::Location l;
    l.coordinate = {46, 8};
    l.horizontalAccuracy = 5;
    return l;
}

// The window host's frame: the window drawn at the screen's scale into an xRGB surface kept from
// frame to frame, as SdlHost::draw draws it before sending it to the desktop.
class HostFrame {
public:
    explicit HostFrame(platform::Window& window, double scale) : window_(window), scale_(scale) {
        const platform::Size s = window.bounds().size;
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(s.width * scale)),
                                              static_cast<int>(std::lround(s.height * scale)));
    }
    ~HostFrame() { cairo_surface_destroy(surface_); }
    HostFrame(const HostFrame&) = delete;
    HostFrame& operator=(const HostFrame&) = delete;
    // The pixels drawn (none when nothing asked to be drawn).
    platform::Renderer::FramePixels draw() {
        const auto drawn = platform::Renderer::drawWindowFrame(window_, surface_, scale_, kept_);
        kept_ = true;
        return drawn;
    }

private:
    platform::Window& window_;
    double scale_;
    cairo_surface_t* surface_;
    bool kept_ = false;
};

// A view opened on a phone at 3x, drawn once; frames alternate a small turn of the device, and
// each new frame is copied with the rest of the window into the host's frame.
// The simulated device is shared before the view is made: a view's motion manager keeps the
// source that was shared when it was created.
template <class Controller> struct Opened {
    std::shared_ptr<platform::SimulatedMotionSource> device = platform::SimulatedMotionSource::create();
    platform::TestWindow window{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<Controller> ar;
    template <class Make> Opened(Make make, double azimuth, double elevation) {
        platform::MotionSource::setShared(device);
        device->setAttitude(azimuth, elevation, 0);
        ar = make();
        window.show(platform::NavigationController::create(ar));
        window.runFor(0.1);
        ar->drawFrameIfNeeded();
        ar->drawFrameIfNeeded();
    }
    ~Opened() { platform::MotionSource::setShared(nullptr); }
    void frames(benchmark::State& state) {
        if (ar->framesDrawn() == 0) state.SkipWithError("no frame");
        HostFrame host(window.window(), 3);
        host.draw();
        double turn = 0.2;
        for (auto _ : state) {
            device->look(turn, 0);
            turn = -turn;
            if (!ar->drawFrameIfNeeded()) {
                state.SkipWithError("a turn of the device drew no frame");
                break;
            }
            host.draw();
        }
    }
};

// Processor seconds of the whole process (the strip threads too).
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// A view left at rest for a minute of the main loop's clock, the window copied into the host's
// frame whenever it asks to be drawn, as the window host does between its waits: the processor
// time per second of that minute, as a share of one core.
template <class Controller> void atRestForAMinute(benchmark::State& state, Opened<Controller>& v) {
    if (v.ar->framesDrawn() == 0) state.SkipWithError("no frame");
    HostFrame host(v.window.window(), 3);
    host.draw();
    v.window.runFor(2);  // the view settles into its rest
    host.draw();
    for (auto _ : state) {
        const std::uint64_t frames = v.ar->framesDrawn();
        int draws = 0;
        const double start = processSeconds();
        for (int step = 0; step < 60 * 60; ++step) {
            v.window.runFor(1.0 / 60);
            if (v.window.window().needsRedraw() && !host.draw().empty()) ++draws;
        }
        const double used = processSeconds() - start;
        state.SetIterationTime(used);
        state.counters["core_percent"] = used / 60 * 100;
        state.counters["frames_a_minute"] = static_cast<double>(v.ar->framesDrawn() - frames);
        state.counters["host_draws_a_minute"] = draws;
    }
}

// The present of the views at rest runs on the main loop's clock from the Perseid night.
struct PresentFromThePerseidNight {
    PresentFromThePerseidNight() {
        const double start = platform::main_clock::now();
        ARViewController::setPresentClock(
            [start] { return kPerseidNight.dateByAddingTimeInterval(platform::main_clock::now() - start); });
    }
    ~PresentFromThePerseidNight() { ARViewController::setPresentClock(nullptr); }
};

// Following the present (the sky moves with the clock, the stars turn).
void BM_NightAtRest(benchmark::State& state) {
    PresentFromThePerseidNight present;
    Opened<NightARViewController> v([] { return NightARViewController::create(alps(), std::nullopt); }, 45, 35);
    atRestForAMinute(state, v);
}
BENCHMARK(BM_NightAtRest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_SunMoonAtRest(benchmark::State& state) {
    PresentFromThePerseidNight present;
    Opened<BodyInfoARViewController> v(
        [] { return BodyInfoARViewController::createWithBothBodies(zurich(), std::nullopt); }, 180, 25);
    atRestForAMinute(state, v);
}
BENCHMARK(BM_SunMoonAtRest)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

std::shared_ptr<MeteorShowerManager> perseidManager() {
    auto data = std::make_shared<LocationInfoQuboData>();
    data->setLocation(alps());
    data->setCurrentDate(kPerseidNight);
    auto manager = MeteorShowerManager::create(data, -1, false, nullptr);
    manager->calculateDayData();
    manager->calculateMeteorShowerDayData();
    manager->calculateRealTimeData();
    for (const auto& s : manager->activeShowers())
        if (s->imoCode == "PER") manager->setSelectedMeteorShower(s);
    return manager;
}

// Facing north-east 35° up the band crosses the whole picture from the horizon to the top.
void BM_NightFrame(benchmark::State& state) {
    Opened<NightARViewController> v([] { return NightARViewController::create(alps(), kPerseidNight); }, 45, 35);
    v.frames(state);
}
BENCHMARK(BM_NightFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MeteorFrame(benchmark::State& state) {
    Opened<MeteorShowerARViewController> v(
        [] { return MeteorShowerARViewController::create(alps(), kPerseidNight, perseidManager()); }, 45, 35);
    state.counters["showers"] = static_cast<double>(v.ar->radiants().size());
    v.frames(state);
}
BENCHMARK(BM_MeteorFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MeteorRebuild(benchmark::State& state) {
    Opened<MeteorShowerARViewController> v(
        [] { return MeteorShowerARViewController::create(alps(), kPerseidNight, perseidManager()); }, 45, 35);
    for (auto _ : state) v.ar->recreateRadiantModels();
}
BENCHMARK(BM_MeteorRebuild)->Unit(benchmark::kMillisecond);

// The labels of a frame placed so that none covers another: the night sky's, the moon's and the
// Perseids' (the meteor view puts forward the most), on their own.
void BM_MeteorLabelLayout(benchmark::State& state) {
    Opened<MeteorShowerARViewController> v(
        [] { return MeteorShowerARViewController::create(alps(), kPerseidNight, perseidManager()); }, 45, 35);
    for (auto _ : state) v.ar->layOutLabels();
    state.counters["labels"] = static_cast<double>(v.ar->labelLayout().size());
    state.counters["dropped"] = static_cast<double>(v.ar->labelLayout().droppedCount());
}
BENCHMARK(BM_MeteorLabelLayout)->Unit(benchmark::kMicrosecond);

void BM_SpotStarsPanel(benchmark::State& state) {
    auto model = sampleSpotStarsModel();
    Opened<SpotStarsARViewController> v([&] { return SpotStarsARViewController::create(alps(), kPerseidNight, model); }, 180, 30);
    const double mjd = DateEphemeris::modifiedJulianDay(kPerseidNight);
    double az = 180;
    for (auto _ : state) {
        az = az == 180 ? 181 : 180;
        v.ar->calculateNPFRule({az, 30}, mjd, 69.0 / 86400);
    }
}
BENCHMARK(BM_SpotStarsPanel)->Unit(benchmark::kMicrosecond);

void BM_DofFrame(benchmark::State& state) {
    Opened<DofARViewController> v(
        [] {
            return DofARViewController::create(
                Dof(0.05f, ApertureManager::sharedInstance().apertureForStop(8), 5, 1, 1, 0.03f), 0);
        },
        0, -20);
    v.frames(state);
}
BENCHMARK(BM_DofFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_FovFrame(benchmark::State& state) {
    Opened<FovARViewController> v([] { return FovARViewController::create(Fov(36, 24, 0.05f, 1, 1, 5)); }, 0, 0);
    v.frames(state);
}
BENCHMARK(BM_FovFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A phone at 3x shows a 640 x 480 webcam over more than 640 pixels, so frames keep their own size.
void BM_WebcamYuyvFrame(benchmark::State& state) {
    const auto frame = platform::SyntheticV4l2Kernel::yuyvFrame(640, 480, 120, 100, 150);
    std::vector<std::uint32_t> out(640 * 480);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            platform::WebcamCamera::convertYuyv(frame.data(), frame.size(), 640, 480, 1280, 640, 480, out.data()));
}
BENCHMARK(BM_WebcamYuyvFrame)->Unit(benchmark::kMillisecond);

// A 1280 x 720 MJPEG frame (textured), decoded at half size for a 640 x 360 box.
void BM_WebcamMjpegFrame(benchmark::State& state) {
    const auto frame = platform::SyntheticV4l2Kernel::jpegFrame(1280, 720, 90, 120, 160, true);
    const int box = static_cast<int>(state.range(0));
    platform::WebcamFrame out;
    for (auto _ : state)
        if (!platform::WebcamCamera::decodeMjpeg(frame.data(), frame.size(), {}, box, box * 9 / 16, out))
            state.SkipWithError("the frame did not decode");
}
BENCHMARK(BM_WebcamMjpegFrame)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
