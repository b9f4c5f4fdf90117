// Full redraw of a phone-sized table screen (navigation bar, section headers, value cells with
// disclosure indicators) at the phone's 3x scale, as the window host draws a frame.
#include <benchmark/benchmark.h>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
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

// Rows named with texts of 100,000 characters whose labels shrink their font to fit, laid out
// afresh at every draw (the cells are made again): the cost of fitting and drawing does not grow
// with the text's length.
class LongNames : public TableViewDataSource, public TableViewDelegate {
public:
    explicit LongNames(std::size_t length) : name_(length, 'N') {}
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 12; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::Subtitle, "row");
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->textLabel()->setMinimumScaleFactor(0.5);
        cell->textLabel()->setText(name_ + std::to_string(p.row) + "-" + std::to_string(generation));
        cell->detailTextLabel()->setNumberOfLines(2);
        cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->detailTextLabel()->setMinimumScaleFactor(0.5);
        cell->detailTextLabel()->setText(std::to_string(generation) + name_);
        return cell;
    }
    int generation = 0;

private:
    std::string name_;
};

void BM_TableOfLongNamesRedrawn(benchmark::State& state) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto rows = std::make_shared<LongNames>(static_cast<std::size_t>(state.range(0)));
    auto screen = ViewController::create();
    auto nav = NavigationController::create(screen);
    w.show(nav);
    auto table = TableView::create(screen->view()->bounds());
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    screen->view()->addSubview(table);
    w.runUntilIdle();
    auto ctx = BitmapContext::create(w.window().bounds().size, w.profile().scale, true);
    for (auto _ : state) {
        ++rows->generation;  // new texts: every label fits and lays out again
        table->reloadData();
        w.runUntilIdle();
        Renderer::render(w.window(), *ctx);
        benchmark::ClobberMemory();
    }
}

// A note as long as a note may be (100,000 characters) wrapped in a column of a phone's width
// with no limit of lines: one word after another, or letters with no place to break (pango's word
// wrapping looked over the rest of such a run again for every line: a minute).
void BM_LongNoteWrapped(benchmark::State& state) {
    std::string note;
    if (state.range(0) == 0) note.assign(100000, 'M');
    while (note.size() < 100000) note += "Milky Way over the lake ";
    const Font f = Font::systemFont(17);
    TextLayoutOptions o;
    o.width = 300;
    o.numberOfLines = 0;
    for (auto _ : state) {
        const TextLayout l(note, f, Color::blackColor(), o);
        benchmark::DoNotOptimize(l.size());
    }
    state.SetLabel(state.range(0) == 0 ? "letters without a space" : "words");
}

}  // namespace

BENCHMARK(BM_LongNoteWrapped)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableScreenFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfLongNamesRedrawn)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
