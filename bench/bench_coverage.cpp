// Translucent strokes and fills on a phone-sized frame at 3 pixels per point: cairo's own drawing
// (argument 0) against the coverage mask (argument 1).
//
//   bench_coverage --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <functional>

#include "platform/graphics/CoverageMask.h"

namespace {

constexpr int kWidth = 1170, kHeight = 2532;

void run(benchmark::State& state, bool stroke, const std::function<void(cairo_t*)>& shape) {
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(frame);
    cairo_scale(cr, 3, 3);
    cairo_set_source_rgba(cr, 0.95, 0.6, 0.1, 0.5);
    const bool mask = state.range(0) == 1;
    for (auto _ : state) {
        shape(cr);
        if (stroke) {
            if (!mask || !platform::coverage::stroke(cr)) cairo_stroke(cr);
        } else {
            if (!mask || !platform::coverage::fill(cr)) cairo_fill(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(frame);
}

void BM_DiagonalLine(benchmark::State& state) {
    run(state, true, [](cairo_t* cr) {
        cairo_set_line_width(cr, 4);
        cairo_move_to(cr, 5, 5);
        cairo_line_to(cr, 385, 839);
    });
}
BENCHMARK(BM_DiagonalLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ShortLine(benchmark::State& state) {
    run(state, true, [](cairo_t* cr) {
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, 100, 300);
        cairo_line_to(cr, 130, 320);
    });
}
BENCHMARK(BM_ShortLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Rings(benchmark::State& state) {
    run(state, true, [](cairo_t* cr) {
        cairo_set_line_width(cr, 1);
        for (double r : {127.0, 125.0, 119.0, 110.0, 97.0, 81.0, 63.0, 43.0, 22.0}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 195, 422, r, 0, 2 * M_PI);
        }
    });
}
BENCHMARK(BM_Rings)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MarkerFill(benchmark::State& state) {
    run(state, false, [](cairo_t* cr) { cairo_arc(cr, 150, 400, 4, 0, 2 * M_PI); });
}
BENCHMARK(BM_MarkerFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SectorFill(benchmark::State& state) {
    run(state, false, [](cairo_t* cr) {
        cairo_move_to(cr, 195, 422);
        cairo_arc(cr, 195, 422, 180, -2.2, -1.6);
        cairo_close_path(cr);
    });
}
BENCHMARK(BM_SectorFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LargeFill(benchmark::State& state) {
    run(state, false, [](cairo_t* cr) { cairo_arc(cr, 195, 422, 180, 0, 2 * M_PI); });
}
BENCHMARK(BM_LargeFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
