#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <iterator>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"
#include "tests/support/PageServer.h"

using namespace platform;

namespace {

struct Recorder : WebNavigationDelegate {
    std::vector<std::string> events;
    std::vector<Error> errors;
    bool cancelAll = false;
    NavigationActionPolicy webViewDecidePolicyForNavigationAction(WebView&, const NavigationAction& a) override {
        events.push_back("policy:" + a.url);
        return cancelAll ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow;
    }
    void webViewDidCommitNavigation(WebView&) override { events.push_back("commit"); }
    void webViewDidFinishNavigation(WebView& w) override { events.push_back("finish:" + w.URL()); }
    void webViewDidFailNavigation(WebView&, const Error& e) override {
        events.push_back("fail");
        errors.push_back(e);
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (auto& e : events) n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

std::string helpURL(const std::string& name) {
    return "file://" + Bundle::mainBundle().resourcePath() + "/Help/en/" + name;
}

struct Page {
    TestWindow window;
    std::shared_ptr<WebView> web;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    Page() {
        auto screen = ViewController::create();
        window.show(screen);
        web = WebView::create(screen->view()->bounds());
        screen->view()->addSubview(web);
        web->setNavigationDelegate(recorder);
        web->setTimeoutInterval(3);  // the slow page answers after 5 s; a loaded machine answers the rest well within 3
        window.runUntilIdle();
        Application::shared().clearOpenedURLs();
    }
    bool waitFor(int finishesOrFails) {
        return RunLoop::main().runUntil([&] { return recorder->count("finish") + recorder->count("fail") >= finishesOrFails; }, 20);
    }
};

}  // namespace

TEST(WebView, UrlResolution) {
    struct Case {
        const char *base, *href, *expected;
    } cases[] = {
        {"http://a.example/b/c/d?q", "g", "http://a.example/b/c/g"},
        {"http://a.example/b/c/d?q", "../g", "http://a.example/b/g"},
        {"http://a.example/b/c/d?q", "/g", "http://a.example/g"},
        {"http://a.example/b/c/d?q", "//other.example/x", "http://other.example/x"},
        {"http://a.example/b/c/d?q", "#s", "http://a.example/b/c/d?q#s"},
        {"http://a.example/b/c/d?q", "?y", "http://a.example/b/c/d?y"},
        {"file:///r/Help/en/about.html", "images/a.svg", "file:///r/Help/en/images/a.svg"},
        {"file:///r/Help/en/about.html", "mailto:x@y.example", "mailto:x@y.example"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveRelativeURL(c.base, c.href), c.expected) << c.href;
    EXPECT_EQ(urlOrigin("HTTPS://Example.org:8080/x"), "https://example.org:8080");
}

TEST(WebView, HelpPagesLoadWithStylesImagesAndAnchors) {
    Page p;
    p.web->loadRequest(helpURL("about.html"));
    ASSERT_TRUE(p.waitFor(1));
    EXPECT_EQ(p.recorder->count("finish"), 1);
    EXPECT_EQ(p.web->title(), "Using the planner | Skyvela");
    const auto& requests = p.web->resourceRequests();
    EXPECT_TRUE(requests.at(helpURL("help.css")));
    EXPECT_TRUE(requests.at(helpURL("images/moonPhases.svg")));
    auto phases = p.web->rectOfElement("phases");
    ASSERT_TRUE(phases);
    EXPECT_GT(phases->origin.y, 300);
    p.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/web_help.png");

    p.web->activateLink("#phases");
    const double bottom = p.web->contentSize().height - p.web->bounds().size.height;
    EXPECT_DOUBLE_EQ(p.web->contentOffset().y, std::min(phases->origin.y, bottom));
    EXPECT_GT(p.web->contentOffset().y, 0);
    EXPECT_EQ(p.recorder->count("policy"), 1) << "an anchor does not navigate";

    // Narrower: laid out again off the main loop, the page shown staying until then; taller.
    const double tall = p.web->documentHeight();
    p.web->setFrame({0, 0, 200, p.web->bounds().size.height});
    p.web->layoutIfNeeded();
    EXPECT_EQ(p.web->layoutWidth(), 200);
    EXPECT_EQ(p.web->documentHeight(), tall) << "the new layout is not ready yet";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return p.web->documentHeight() > tall; }, 20));
    EXPECT_EQ(p.web->contentSize().width, 200);

    // A finger on a link of the help folder loads it in the page; back and forward walk the history.
    p.web->setContentOffset({0, 0});
    std::optional<Point> onLink;
    for (double y = 0; y < 600 && !onLink; y += 4)
        for (double x = 0; x < 200 && !onLink; x += 4)
            if (p.web->linkAtPoint({x, y}) == std::optional<std::string>("importBackup.html")) onLink = Point{x, y};
    ASSERT_TRUE(onLink);
    p.window.tap(p.web->convertPoint(*onLink, nullptr));
    ASSERT_TRUE(p.waitFor(2));
    EXPECT_EQ(p.web->title(), "Restoring a backup | Skyvela");
    EXPECT_TRUE(p.web->canGoBack());
    p.web->goBack();
    ASSERT_TRUE(p.waitFor(3));
    EXPECT_EQ(p.web->URL(), helpURL("about.html"));
    EXPECT_TRUE(p.web->canGoForward());
    p.web->goForward();
    ASSERT_TRUE(p.waitFor(4));
    EXPECT_EQ(p.web->URL(), helpURL("importBackup.html"));

    // Missing help files and files outside the help folder fail.
    p.web->loadRequest(helpURL("nothing.html"));
    ASSERT_TRUE(p.waitFor(5));
    p.web->loadRequest("file:///etc/passwd");
    ASSERT_TRUE(p.waitFor(6));
    ASSERT_EQ(p.recorder->errors.size(), 2u);
    EXPECT_EQ(p.recorder->errors[0].code, WebView::kFileNotFound);
    EXPECT_EQ(p.recorder->errors[1].code, WebView::kNotAllowed);
}

TEST(WebView, NetworkPagesFollowTheLinkRules) {
    testsupport::PageServer server({
        {"/index.html",
         {200, "text/html; charset=utf-8",
          "<html><head><title>Night | Skyvela</title></head><body><h1>Night</h1>"
          "<a id=same href=\"/two.html\">two</a> <a href=\"https://other.example/x\">out</a>"
          "<a href=\"javascript:alert(1)\">js</a><a href=\"data:text/html,hi\">data</a>"
          "<a href=\"file:///etc/passwd\">file</a><img src=\"file:///etc/passwd\"><script>document.title='x'</script>"
          "</body></html>",
          0}},
        {"/two.html", {200, "text/html", "<html><title>Two</title><body>Two</body></html>", 0}},
        {"/data.json", {200, "application/json", "{}", 0}},
        {"/slow.html", {200, "text/html", "<html><title>Slow</title></html>", 5}},
    });
    Page p;
    p.web->loadRequest(server.url("/index.html"));
    ASSERT_TRUE(p.waitFor(1));
    EXPECT_EQ(p.web->title(), "Night | Skyvela") << "no scripts run";
    EXPECT_FALSE(p.web->resourceRequests().at("file:///etc/passwd")) << "a network page never reads files";

    for (const char* inert : {"javascript:alert(1)", "data:text/html,hi", "file:///etc/passwd"}) p.web->activateLink(inert);
    p.web->activateLink("https://other.example/x");
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{"https://other.example/x"});
    EXPECT_EQ(p.recorder->count("policy"), 1);

    p.web->activateLink("/two.html");
    ASSERT_TRUE(p.waitFor(2));
    EXPECT_EQ(p.web->title(), "Two");
    p.web->goBack();
    ASSERT_TRUE(p.waitFor(3));
    EXPECT_EQ(p.web->title(), "Night | Skyvela");

    p.web->loadRequest(server.url("/missing.html"));
    p.web->loadRequest(server.url("/data.json"));  // replaces the one before
    ASSERT_TRUE(p.waitFor(4));
    p.web->loadRequest(server.url("/slow.html"));
    ASSERT_TRUE(p.waitFor(5));
    ASSERT_EQ(p.recorder->errors.size(), 2u);
    EXPECT_EQ(p.recorder->errors[0].code, WebView::kNotHTML);
    EXPECT_EQ(p.recorder->errors[1].code, WebView::kNetwork) << "time-out";
    p.web->loadRequest(server.url("/missing.html"));
    ASSERT_TRUE(p.waitFor(6));
    EXPECT_EQ(p.recorder->errors.back().code, WebView::kHTTPStatus);

    p.recorder->cancelAll = true;
    p.web->loadRequest(server.url("/two.html"));
    p.window.runUntilIdle();
    EXPECT_EQ(p.recorder->count("finish") + p.recorder->count("fail"), 6) << "a refused navigation does nothing";
}

// A page longer than the cap is cut off while it arrives and said to be too large.
TEST(WebView, PagesOverTheCapAreRefusedWhileArriving) {
    testsupport::PageServer server({
        {"/big.html", {200, "text/html", std::string("<html><body>").append(300000, 'x').append("</body></html>"), 0}},
    });
    Page p;
    p.web->setMaximumPageSize(1000);
    p.web->loadRequest(server.url("/big.html"));
    ASSERT_TRUE(p.waitFor(1));
    ASSERT_EQ(p.recorder->errors.size(), 1u);
    EXPECT_EQ(p.recorder->errors[0].code, WebView::kTooLarge);
}

// Nesting far beyond any real page is refused before layout (it took minutes and gigabytes);
// the count is the parser's, so void elements and unclosed paragraphs do not add up.
TEST(WebView, PagesNestedTooDeeplyAreRefusedBeforeLayout) {
    const auto nested = [](int n, const std::string& open, const std::string& close) {
        std::string html = "<html><body>";
        for (int i = 0; i < n; ++i) html += open;
        html += "deep";
        for (int i = 0; i < n; ++i) html += close;
        return html + "</body></html>";
    };
    // `count` times `unit` inside `depth` divs.
    const auto within = [](int depth, int count, const std::string& unit) {
        std::string html = "<html><body>";
        for (int i = 0; i < depth; ++i) html += "<div>";
        for (int i = 0; i < count; ++i) html += unit;
        return html + "</body></html>";
    };
    struct Case {
        const char* what;
        std::string html;
        bool shown;
    };
    const Case cases[] = {
        {"10,000 nested divs", nested(10000, "<div>", "</div>"), false},
        {"20,000 unclosed spans", nested(20000, "<span>", ""), false},
        {"100 nested divs", nested(100, "<div>", "</div>"), true},
        {"5,000 line breaks and unclosed paragraphs", nested(5000, "<p>a<br>", ""), true},
        // Within the depth and the count, but the layout's work is their product.
        {"20,000 paragraphs 250 divs deep", within(250, 20000, "<p>a"), false},
        // The HTML parser stops the process on one of its own assertions for this page: it is
        // measured aside and refused, and this process goes on.
        {"a select of a drawing in a table around a template", "<table><svg><select><foreignObject><template></template><td>",
         false},
    };
    for (const auto& c : cases) {
        Page p;
        p.web->loadHTMLString(c.html, "file:///help/");
        ASSERT_TRUE(p.waitFor(1)) << c.what;
        EXPECT_EQ(p.recorder->count("finish"), c.shown ? 1 : 0) << c.what;
        if (!c.shown) {
            ASSERT_EQ(p.recorder->errors.size(), 1u) << c.what;
            EXPECT_EQ(p.recorder->errors[0].code, WebView::kTooDeep) << c.what;
        }
    }
}

// The parser's own measure is taken in a process of its own within a time and a memory budget:
// a page it cannot read within them, or one that stops it on an assertion, gives no measure, and
// this process goes on; so does a page whose layout's trial run there does not end within them.
TEST(WebView, TheParserIsMeasuredAsideWithinItsBudgets) {
    std::string items = "<html><body><ul>";
    for (int i = 0; i < 50000; ++i) items += "<li class=item>an item</li>";
    items += "</ul></body></html>";
    // Tables, and boxes styled as tables, nested 30 deep: a page of a kilobyte whose layout tries
    // each level's cells several times, for hours.
    std::string tables, styledTables;
    for (int i = 0; i < 30; ++i) {
        tables += "<table><tr><td>";
        styledTables += "<div style='display:table'><div style='display:table-cell'>";
    }
    struct Case {
        const char* what;
        std::string html;
        std::size_t memory;
        bool trial;  // with the layout's trial run
        double seconds;
        bool measured;
    };
    const Case cases[] = {
        {"a long list within the budget", items, WebView::kParseMemory, false, WebView::kParseSeconds, true},
        {"the same list laid out on trial", items, WebView::kParseMemory, true, WebView::kParseSeconds, true},
        {"the same list over a budget of 1 MB", items, std::size_t{1} << 20, false, WebView::kParseSeconds, false},
        {"a page that stops the parser on its assertion", "<table><svg><select><foreignObject><template></template><td>",
         WebView::kParseMemory, false, WebView::kParseSeconds, false},
        {"tables nested 30 deep, parsed alone", tables, WebView::kParseMemory, false, 2, true},
        // (Two seconds here: they would not end in hours.)
        {"tables nested 30 deep, laid out on trial", tables, WebView::kParseMemory, true, 2, false},
        {"boxes styled as tables nested 30 deep, laid out on trial", styledTables, WebView::kParseMemory, true, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto trial = c.trial ? std::optional(PageShape::TrialSize{390, 844}) : std::nullopt;
        const auto shape = PageShape::parsedAside(c.html, c.seconds, c.memory, trial);
        EXPECT_EQ(shape.has_value(), c.measured);
        if (shape && c.measured) {
            EXPECT_EQ(shape->elements, PageShape::parsed(c.html).elements);
        }
    }
}

// The measure aside comes from a program started afresh for each page, handed the page through a
// pipe: one that is missing, ends on a signal, fails, answers otherwise than the measuring program
// does, answers without end or never ends gives no measure, within the time budget, and this
// process goes on (a program that ends before it read the page does not end this one either).
TEST(WebView, AMeasureAsideComesOnlyFromAProgramThatAnswersWhole) {
    const std::string program = PageShape::asideProgram();
    ASSERT_FALSE(program.empty()) << "the measuring program is neither beside this program nor where the build puts it";
    const std::string folder = std::string(SKYVELA_TEST_TMP_DIR) + "/aside";
    std::filesystem::create_directories(folder);
    const auto script = [&folder](const std::string& name, const std::string& body, bool executable = true) {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, executable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
        return path;
    };
    const std::string page = "<html><body><div><p>a</div></body></html>";
    const std::string largePage = "<html><body>" + std::string(1 << 20, 'a') + "</body></html>";
    struct Case {
        const char* what;
        std::string program;
        const std::string& html;
        std::optional<PageShape> measured;
    };
    const Case cases[] = {
        {"the measuring program", program, page, PageShape::parsed(page)},
        {"the measuring program, a page larger than a pipe holds", program, largePage, PageShape::parsed(largePage)},
        {"a stand-in answering as it does", script("answers", "cat >/dev/null; echo 'shape 3 4'"), page, PageShape{3, 4}},
        {"a program that is missing", folder + "/missing", page, std::nullopt},
        {"a file that is no program", script("unexecutable", "echo 'shape 3 4'", false), page, std::nullopt},
        {"a program that ends on a signal", script("crashes", "kill -SEGV $$"), page, std::nullopt},
        {"a program that answers nothing", script("silent", "cat >/dev/null"), page, std::nullopt},
        {"a garbled answer", script("garbled", "cat >/dev/null; echo 'shape 3 x'"), page, std::nullopt},
        {"an answer with more after it", script("more", "cat >/dev/null; echo 'shape 3 4'; echo 'shape 5 6'"), page, std::nullopt},
        {"an answer and a failure", script("fails", "cat >/dev/null; echo 'shape 3 4'; exit 3"), page, std::nullopt},
        {"an answer before the page was read", script("hasty", "echo 'shape 3 4'"), largePage, std::nullopt},
        {"an answer without end", script("endless", "exec yes 'shape 3 4'"), page, std::nullopt},
        {"a program that never answers", script("sleeps", "exec sleep 30"), largePage, std::nullopt},
        {"an answer from a program that never ends", script("lingers", "cat >/dev/null; echo 'shape 3 4'; exec sleep 30"), page,
         std::nullopt},
        {"an answer whose program goes on after it", script("stays", "cat >/dev/null; echo 'shape 3 4'; exec sleep 30 >/dev/null"),
         page, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A second for what fails (each is ended at its deadline at the latest); what answers has
        // the web view's own budget.
        const double seconds = c.measured ? WebView::kParseSeconds : 1;
        const auto started = std::chrono::steady_clock::now();
        const auto shape = PageShape::parsedAsideBy(c.program, c.html, seconds, WebView::kParseMemory);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), seconds + 2);
        ASSERT_EQ(shape.has_value(), c.measured.has_value());
        if (shape) {
            EXPECT_EQ(shape->depth, c.measured->depth);
            EXPECT_EQ(shape->elements, c.measured->elements);
        }
    }
}

// The depth is first read from the tags, before any tree is built, as the parser will take them:
// an end tag closes only an element that is open (and never past one the parser stops at), a
// start tag closes what it implies the end of, and formatting elements closed by another's end
// open again at the next text. Pages that nest beyond twice the limit are refused without the
// parser (whose memory grows with depth times misnested tags); the scan never reads shallower than
// the parser builds, and real pages read as the parser builds them.
TEST(WebView, DepthIsScannedAsTheParserBuildsIt) {
    const auto repeat = [](int n, const std::string& s) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const auto numbered = [](int n, const std::string& before, const std::string& after) {
        std::string out;
        for (int i = 0; i < n; ++i) out += before + std::to_string(i) + after;
        return out;
    };
    constexpr std::size_t kRefused = 2 * WebView::kMaximumPageDepth;
    struct Case {
        const char* what;
        std::string html;
        bool refused;  // the scan reads past twice the limit
    };
    const Case cases[] = {
        {"20,000 nested divs", repeat(20000, "<div>"), true},
        {"20,000 self-closed divs (opened all the same)", repeat(20000, "<div/>"), true},
        {"20,000 divs each followed by the end of a span never opened", repeat(20000, "<div></span>"), true},
        {"20,000 items each holding a section and an end of nothing", repeat(20000, "<li><section></x>"), true},
        {"spans closed past by ends of blocks never opened", repeat(2000, "<span></div>"), true},
        {"formatting elements opened again by text, each in a block of its own", numbered(1000, "<div><b id=", "></div>x"), true},
        {"divs inside a form whose end leaves them open", repeat(1000, "<form><div></form>"), true},
        {"tags in a no-script part (read as tags)", "<noscript>" + repeat(1000, "<div>"), true},
        {"tags in a drawing's style (read as tags)", "<svg><style>" + repeat(1000, "<g>"), true},
        {"tags after an empty comment", "<!-->" + repeat(1000, "<div>") + "-->", true},
        {"tags after a quote in an attribute's name", "<div \">" + repeat(1000, "<div>") + "\"", true},
        {"closed divs side by side", repeat(5000, "<div class='a>b'>x</div>"), false},
        {"paragraphs, items and breaks without ends", repeat(5000, "<p>a<li>b<br><img src=x>"), false},
        {"tags inside a script, a style and a comment",
         "<script>" + repeat(1000, "<div>") + "</script><style>" + repeat(1000, "<b>") + "</style><!--" + repeat(1000, "<i>") +
             "-->",
         false},
        {"a drawing of many self-closed shapes", "<svg>" + repeat(5000, "<path d='M0 0'/>") + "</svg>" + repeat(3, "<div>"), false},
        {"table cells without ends", "<table>" + repeat(3000, "<tr><td>a<td>b") + "</table>", false},
        {"list items, options and definitions without ends",
         "<ul>" + repeat(2000, "<li>a") + "</ul><select>" + repeat(2000, "<option>o") + "</select><dl>" + repeat(2000, "<dt>t<dd>d") +
             "</dl>",
         false},
        {"misnested bold and italics", repeat(3000, "<b><i>x</b>y</i>"), false},
        {"unclosed bold in paragraphs", repeat(3000, "<p><b>bold"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string page = "<html><body>" + c.html + "</body></html>";
        const PageShape scanned = WebView::scannedPageShape(page);
        EXPECT_EQ(scanned.depth > kRefused, c.refused) << scanned.depth;
        if (c.refused) continue;
        const PageShape parsed = PageShape::parsed(page);
        EXPECT_GE(scanned.depth, parsed.depth);
        EXPECT_LE(scanned.depth, parsed.depth + 2);
        EXPECT_GE(scanned.elements, parsed.elements);
    }
}

// A page is parsed and laid out off the main loop: loading returns at once, the loop goes on, and
// the page is shown (title, height, anchors) when its layout lands.
TEST(WebView, PagesAreLaidOutOffTheMainLoop) {
    std::string html = "<html><head><title>Long</title></head><body>";
    for (int i = 0; i < 1000; ++i) html += "<p>Paragraph " + std::to_string(i) + " of a long page, with <b>some</b> words.</p>";
    html += "<h2 id=end>End</h2></body></html>";
    Page p;
    p.web->loadHTMLString(html, "file:///help/long.html#end");
    EXPECT_TRUE(p.web->isLoading());
    EXPECT_EQ(p.web->documentHeight(), 0) << "nothing is laid out on the main loop";
    EXPECT_EQ(p.recorder->count("finish"), 0);
    ASSERT_TRUE(p.waitFor(1));
    EXPECT_FALSE(p.web->isLoading());
    EXPECT_EQ(p.web->title(), "Long");
    EXPECT_GT(p.web->documentHeight(), 1000 * 10);
    auto end = p.web->rectOfElement("end");
    ASSERT_TRUE(end);
    EXPECT_GT(p.web->contentOffset().y, 0) << "the fragment is scrolled to once the page is laid out";

    // A second page asked for while the first is laid out: only the second is shown.
    p.web->loadHTMLString(html, "file:///help/first.html");
    p.web->loadHTMLString("<html><title>Second</title><body>Short</body></html>", "file:///help/second.html");
    ASSERT_TRUE(p.waitFor(2));
    p.window.runUntilIdle();
    EXPECT_EQ(p.web->title(), "Second");
    EXPECT_EQ(p.recorder->count("finish"), 2);
}

// A network page's picture is fetched from the main loop once the page is shown; when it arrives
// the page is laid out again (off the main loop) around it.
TEST(WebView, NetworkPicturesArriveAndThePageIsLaidOutAroundThem) {
    std::ifstream in(Bundle::mainBundle().resourcePath() + "/Help/en/images/moonPhases.svg", std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(svg.empty());
    testsupport::PageServer server({
        {"/index.html", {200, "text/html", "<html><title>Moon</title><body><p>Above</p><img src=\"/moon.svg\"><p>Below</p></body></html>", 0}},
        {"/moon.svg", {200, "image/svg+xml", svg, 0}},
    });
    Page p;
    p.web->loadRequest(server.url("/index.html"));
    ASSERT_TRUE(p.waitFor(1));
    const std::string picture = server.url("/moon.svg");
    const double before = p.web->documentHeight();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return p.web->resourceRequests().at(picture); }, 20));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return p.web->documentHeight() > before; }, 20));
    EXPECT_EQ(p.recorder->count("finish"), 1) << "a picture is no new navigation";
}
