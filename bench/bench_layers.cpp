// A translucent layer of five bands (each replacing the one below, like the planner's light
// layer) over a phone-sized frame at 3 pixels per point: drawn and laid over the frame, and a kept
// picture of it painted again. Argument 0 draws in one piece, 1 in strips on the worker threads.
//
//   bench_layers --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ParallelStrips.h"

using namespace platform;

namespace {

void drawBands(GraphicsContext& g) {
    for (int L = 0; L < 5; ++L) {
        g.setBlendMode(BlendMode::Copy);
        g.setFillColor(Color(0.1 * L, 0.2, 0.6 - 0.1 * L, 0.4));
        g.beginPath();
        g.moveTo({-10, -10});
        for (int i = 0; i <= 40; ++i) g.addLineTo({i * 10.0, 150.0 + 120 * L + 40 * std::sin(i * 0.3 + L)});
        g.addLineTo({410, -10});
        g.closePath();
        g.fillPath();
    }
    g.setBlendMode(BlendMode::Normal);
}

void setMode(const benchmark::State& state) {
    setStripRowsOverride(state.range(0) == 0 ? std::optional<int>(1 << 20) : std::nullopt);
}

void BM_LayerDrawn(benchmark::State& state) {
    setMode(state);
    auto ctx = BitmapContext::create({390, 844}, 3);
    for (auto _ : state) {
        ctx->drawTransparencyLayer(drawBands, false);
        benchmark::DoNotOptimize(ctx.get());
    }
    setStripRowsOverride(std::nullopt);
}

void BM_LayerPictureRepainted(benchmark::State& state) {
    setMode(state);
    auto ctx = BitmapContext::create({390, 844}, 3);
    auto picture = ctx->drawTransparencyLayer(drawBands, true);
    for (auto _ : state) {
        ctx->paintLayerPicture(*picture);
        benchmark::DoNotOptimize(ctx.get());
    }
    setStripRowsOverride(std::nullopt);
}

}  // namespace

BENCHMARK(BM_LayerDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerPictureRepainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
