// The interface kit's heavier paths: a 40 KB help page parsed, laid out and drawn at the phone's
// 3x scale; the page's redraw while scrolled; a mail draft with a 10 MB picture; the link search
// of a 2,000-character caption.
#include <benchmark/benchmark.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/MailService.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "ui/VorlinkLabel.h"

namespace {

using namespace platform;

// Whole sections are appended until the length reaches the target, so the result overshoots by at
// most one section plus the closing tags. A target of 0 gives a valid page with an empty body.
std::string helpPage(std::size_t bytes) {
    std::string html = "<html><head><title>Guide | Skyvela</title><style>body{font-family:sans-serif;color:#e8e8e8;"
                       "background-color:#282828}h2{color:#3fc5e2}td{border-bottom:1px solid #3a3a3a}</style></head><body>";
    for (int i = 0; html.size() < bytes; ++i) {
        html += "<h2 id=\"s" + std::to_string(i) + "\">Section " + std::to_string(i) + "</h2>";
        // Each link jumps to the id "s0", which the first pass of the loop creates, so the target
        // exists in every page that has a section.
        html += "<p>The planner shows where the sun, the moon and the Milky Way stand for the place of the pin and the "
                "time on the wheel. <a href=\"#s0\">Back to the top</a> or <b>hold</b> the map to move the pin.</p>";
        html += "<ul><li>Golden hour starts at six degrees.</li><li>Blue hour ends at minus six degrees.</li></ul>";
        html += "<table><tr><th>Light</th><th>Elevation</th></tr><tr><td>Civil</td><td>-6</td></tr>"
                "<tr><td>Nautical</td><td>-12</td></tr></table>";
    }
    return html + "</body></html>";
}

// Members are destroyed in reverse order, so the bitmap and this reference to the web view go
// before the window that shows them.
struct PageFixture {
    TestWindow window{DeviceProfile::phonePortrait()};
    std::shared_ptr<WebView> web;
    std::unique_ptr<BitmapContext> ctx;
    PageFixture() {
        auto screen = ViewController::create();
        window.show(screen);
        web = WebView::create(screen->view()->bounds());
        screen->view()->addSubview(web);
        window.runUntilIdle();
        // The bitmap takes its size and scale from the window, so it can only be made once the
        // window exists.
        ctx = BitmapContext::create(window.window().bounds().size, window.profile().scale, true);
    }
};

void BM_HelpPageParseLayoutDraw(benchmark::State& state) {
    PageFixture f;
    const std::string html = helpPage(40 * 1024);
    const std::string base = "file://" + Bundle::mainBundle().resourcePath() + "/Help/en/guide.html";
    for (auto _ : state) {
        // Loading only starts here. The wait below keeps the draw from running before the new page
        // has landed, and puts parsing and layout inside the measured time.
        f.web->loadHTMLString(html, base);
        // Parsed and laid out on the layout worker; shown when it lands on the main loop.
        platform::RunLoop::main().runUntil([&] { return !f.web->isLoading(); }, 60);
        Renderer::render(f.window.window(), *f.ctx);
        benchmark::ClobberMemory();
    }
    // Every pass loads the same markup, so the height left by the last one stands for all.
    state.counters["height"] = f.web->documentHeight();
}

void BM_HelpPageScrollRedraw(benchmark::State& state) {
    PageFixture f;
    // The page is loaded and drawn once before the loop, so only scrolling and redrawing are
    // timed.
    f.web->loadHTMLString(helpPage(40 * 1024), "file:///help/guide.html");
    platform::RunLoop::main().runUntil([&] { return !f.web->isLoading(); }, 60);
    Renderer::render(f.window.window(), *f.ctx);
    const double maxOffset = f.web->contentSize().height - f.web->bounds().size.height;
    double y = 0;
    for (auto _ : state) {
        // Steps 37 down and returns to the top rather than pass the end. With a maximum of 200, y
        // runs 37, 74 and so on to 185, then 222 is too far and it becomes 0. A page shorter than
        // the view stays at 0.
        y = y + 37 > maxOffset ? 0 : y + 37;
        f.web->setContentOffset({0, y});
        Renderer::render(f.window.window(), *f.ctx);
        benchmark::ClobberMemory();
    }
}

void BM_MailDraftWith10MBAttachment(benchmark::State& state) {
    MailMessage m;
    m.subject = "Milky Way over the lake";
    m.htmlBody = "<p>Plan</p>";
    // The 10,485,760 bytes are filled once, outside the timed loop.
    m.attachments.push_back({std::vector<std::uint8_t>(10 * 1024 * 1024, 0xA5), "image/jpeg", "Skyvela.jpg"});
    for (auto _ : state) {
        auto eml = emlFromMailMessage(m, Date(0), "id@skyvela.invalid", "b");
        benchmark::DoNotOptimize(eml.data());
    }
}

void BM_LinkSearch2000Characters(benchmark::State& state) {
    std::string text;
    while (text.size() < 2000) text += "Moonrise over the bay #bluehour with @ana.m see https://skyvela.example/p?id=7 ";
    // The phrase is 79 characters long, so 26 copies make 2,054. The cut to 2,000 leaves the last
    // copy ending in "#bl", a tag broken off at the end of the text.
    text.resize(2000);
    for (auto _ : state) {
        auto elements = skyvela::VorlinkLabel::elementsInText(text);
        benchmark::DoNotOptimize(elements);
    }
}

}  // namespace

BENCHMARK(BM_HelpPageParseLayoutDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HelpPageScrollRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailDraftWith10MBAttachment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkSearch2000Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
