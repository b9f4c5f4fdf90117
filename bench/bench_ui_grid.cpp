// The grid view under a scroll: a two-section grid (a frozen column of 20 rows and a 40-column
// block) refreshing every section after a vertical step, as one frame of a scroll does.
// Target: at most 4 ms per refresh.
#include <benchmark/benchmark.h>

#include "platform/ui/TestWindow.h"
#include "ui/KTGridView.h"

namespace {

using namespace skyvela;

class Apertures : public KTGridViewDataSource {
public:
    double widthForSection(unsigned long s) override { return s == 0 ? 80 : 311; }
    unsigned long numberOfRowsInGridView(KTGridView&) override { return 20; }
    unsigned long gridViewNumberOfColsInSection(KTGridView&, unsigned long s) override { return s == 0 ? 1 : 40; }
    double gridViewWidthForColAtIndexPath(KTGridView&, const KTGridIndexPath& p) override {
        return p.section == 0 ? 80 : 64;
    }
    std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& g, const KTGridIndexPath& p) override {
        return cell(g, "cell", "f/" + std::to_string(p.col + 1));
    }
    std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& g, const KTGridIndexPath& p) override {
        return cell(g, "header", std::to_string(p.col));
    }
    std::optional<unsigned long> numberOfSectionsInGridView(KTGridView&) override { return 2; }

private:
    static std::shared_ptr<KTGridViewCell> cell(KTGridView& g, const std::string& id, const std::string& text) {
        auto c = std::dynamic_pointer_cast<KTGridViewLabelCell>(g.dequeueReusableCellWithIdentifier(id));
        if (!c) c = KTGridViewLabelCell::create(id);
        c->textLabel()->setText(text);
        return c;
    }
};

void BM_GridScrollRefresh(benchmark::State& state) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto data = std::make_shared<Apertures>();
    auto grid = KTGridView::create({0, 0, 390, 700});
    grid->setDataSource(data);
    w.show(grid);
    grid->reloadData();
    double y = 0;
    for (auto _ : state) {
        y = y >= 200 ? 0 : y + 22;  // half-row steps: cells leave, are queued and come back
        grid->section(1)->gridView()->setContentOffset({64.0 * (static_cast<int>(y) % 5), y});
        for (const auto& s : grid->sections()) s->refreshScrollView(*s->gridView());
    }
}
BENCHMARK(BM_GridScrollRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
