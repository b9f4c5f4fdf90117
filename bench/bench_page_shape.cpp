// A page's measure aside, as the web view takes it before it lays a page out: the program that
// measures it is started, handed the page, parses it (and lays it out on trial) within the web
// view's budgets of 20 s and 1 GB, and answers. The pages are the worst it is handed: a small page
// (what starting the program costs), the largest pages it lets through, and hostile pages that
// run into its budgets. "measured" is 1 when the page's measure came back; "childPeakMB" the
// largest peak resident memory of a measuring process so far (run one case per process to read it
// for that case alone).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <optional>
#include <string>

#include "platform/web/PageShape.h"
#include "platform/web/WebView.h"

namespace {

using platform::PageShape;
using platform::WebView;

std::string repeated(int n, const std::string& unit) {
    std::string out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

std::string pageOf(int which) {
    switch (which) {
        case 0: return "<html><body><p>A small page.</p></body></html>";
        case 1: return "<html><body><ul>" + repeated(50000, "<li class=item>an item</li>") + "</ul></body></html>";
        case 2: return "<html><body>" + repeated(99000, "<p>a") + "</body></html>";
        case 3: return repeated(20000, "<div></span>");
        case 4: return repeated(20000, "<li><section></x>");
        default: return repeated(30, "<table><tr><td>");
    }
}

void BM_PageMeasuredAside(benchmark::State& state) {
    const std::string html = pageOf(static_cast<int>(state.range(0)));
    const bool trial = state.range(1) != 0;
    bool measured = false;
    for (auto _ : state) {
        const auto shape = PageShape::parsedAside(html, WebView::kParseSeconds, WebView::kParseMemory,
                                                  trial ? std::optional(PageShape::TrialSize{390, 844}) : std::nullopt);
        measured = shape.has_value();
        benchmark::DoNotOptimize(shape);
    }
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    state.counters["measured"] = measured ? 1 : 0;
    state.counters["childPeakMB"] = static_cast<double>(children.ru_maxrss) / 1024;
    state.counters["pageKB"] = static_cast<double>(html.size()) / 1024;
}

}  // namespace

// {page, with the layout's trial}: a small page; 50,000 list items; 99,000 paragraphs; the
// hostile pages of unmatched end tags (the parser alone would take 4.7 GB and 10.7 GB); tables
// nested 30 deep (a layout of hours).
BENCHMARK(BM_PageMeasuredAside)->Args({0, 1})->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PageMeasuredAside)
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Args({5, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK_MAIN();
