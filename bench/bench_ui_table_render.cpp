// Full redraw of a phone-sized table screen (navigation bar, section headers, value cells with
// disclosure indicators) at the phone's 3x scale, as the window host draws a frame.
#include <benchmark/benchmark.h>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestWindow.h"

namespace {

using namespace platform;

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return 3; }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 8; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        static const char* titles[] = {"Sun", "Moon", "Milky Way"};
        return titles[s];
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::Value1, "row");
        cell->textLabel()->setText("Civil twilight " + std::to_string(p.row + 1));
        cell->detailTextLabel()->setText("05:" + std::to_string(10 + p.row * 3));
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

void BM_TableScreenFullRedraw(benchmark::State& state) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto rows = std::make_shared<Rows>();
    auto screen = ViewController::create();
    screen->setTitle("Sun and moon");
    auto nav = NavigationController::create(screen);
    w.show(nav);
    auto table = TableView::create(screen->view()->bounds());
    table->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    screen->view()->addSubview(table);
    w.runUntilIdle();
    double scale = w.profile().scale;
    auto ctx = BitmapContext::create(w.window().bounds().size, scale, true);
    for (auto _ : state) {
        Renderer::render(w.window(), *ctx);
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = static_cast<double>(table->visibleCells().size());
}

}  // namespace

BENCHMARK(BM_TableScreenFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
