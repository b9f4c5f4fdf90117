// The offline time-zone estimate: one look-up in the shipped zone map (budget: under 10 µs), for
// places spread over the land and the sea, and the one-off cost of reading the map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/geo/TimeZoneEstimator.h"

using namespace skyvela;

namespace {

// Places on a spiral over the globe, so that every look-up walks a different branch of the tree.
std::vector<platform::LocationCoordinate2D> places(std::size_t n) {
    std::vector<platform::LocationCoordinate2D> out;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        out.push_back({-89.0 + 178.0 * t, std::fmod(137.508 * static_cast<double>(i), 360.0) - 180.0});
    }
    return out;
}

}  // namespace

static void ZoneOfAPlace(benchmark::State& state) {
    const TimeZoneEstimator estimator;
    const auto all = places(4096);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(estimator.timeZoneForCoordinate(all[i++ & 4095]));
}
BENCHMARK(ZoneOfAPlace);

// Near borders and coasts the tree is deepest.
static void ZoneNearABorder(benchmark::State& state) {
    const TimeZoneEstimator estimator;
    const platform::LocationCoordinate2D near[] = {
        {46.0207, 7.7491}, {38.8794, -6.9707}, {38.8815, -7.1628}, {37.9716, -87.5711}, {-43.9535, -176.5597}};
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(estimator.timeZoneForCoordinate(near[i++ % 5]));
}
BENCHMARK(ZoneNearABorder);

static void ReadTheZoneMap(benchmark::State& state) {
    std::ifstream file(SKYVELA_RESOURCE_DIR "/timezones.svtz", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    for (auto _ : state) benchmark::DoNotOptimize(TimeZoneEstimator::mapFromBytes(bytes));
}
BENCHMARK(ReadTheZoneMap)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
