// A frame with an action sheet of four buttons open over a screen on a large tablet in
// landscape, drawn whole at the device's scale as the window host draws it. Each button's face is
// a small two-tone tile repeated over it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTActionSheet.h"

namespace {

using namespace skyvela;

void BM_ActionSheetFrame(benchmark::State& state) {
    platform::TestWindow w(platform::DeviceProfile::largeTablet().rotated(true));
    auto root = platform::View::create(w.window().bounds());
    root->setBackgroundColor(platform::Color::rgb(30, 60, 90));
    w.show(root);
    auto sheet = KTActionSheet::create(std::string("Choose the camera's sensor"));
    for (const char* title : {"Full frame", "APS-C", "Micro Four Thirds"}) sheet->addButtonWithTitle(title, {});
    sheet->setCancelButtonWithTitle("Cancel", {});
    sheet->showInView(root.get());
    w.settle();
    auto ctx = platform::BitmapContext::create(sheet->backgroundView()->bounds().size, w.profile().scale, true);
    for (auto _ : state) {
        platform::Renderer::render(*sheet->backgroundView(), *ctx);
        benchmark::ClobberMemory();
    }
    state.counters["sheet_width"] = sheet->frame().width();
}
BENCHMARK(BM_ActionSheetFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
