#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>

#include <cmath>
#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RenderView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"

using namespace platform;

TEST(Render, SampleScreenShowsTextAndControls) {
    TestWindow w;
    auto screen = ViewController::create();
    screen->setTitle("Golden hour");
    auto nav = NavigationController::create(screen);
    nav->navigationBar()->setBarTintColor(Color::rgb(30, 30, 30));
    nav->navigationBar()->setTitleColor(Color::whiteColor());
    screen->navigationItem().setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done));
    w.show(nav);
    auto v = screen->view();
    v->setBackgroundColor(Color::rgb(17, 17, 17));
    auto title = Label::create("Sunrise 06:42 · Sunset 19:58", {17, 20, 356, 30});
    title->setTextColor(Color::whiteColor());
    auto body = Label::create("The moon rises over the ridge a little after the sun has set behind the sea.",
                              {17, 60, 356, 80});
    body->setNumberOfLines(0);
    body->setTextColor(Color::rgb(255, 204, 0));
    auto shrink = Label::create("Astronomical twilight", {17, 150, 150, 30});
    shrink->setAdjustsFontSizeToFitWidth(true);
    shrink->setMinimumScaleFactor(0.5);
    shrink->setTextColor(Color::whiteColor());
    auto button = Button::create(ButtonType::System, {17, 200, 120, 44});
    button->setTitle("Plan");
    button->setBackgroundColor(Color::rgb(0, 122, 255));
    button->setTintColor(Color::whiteColor());
    button->setCornerRadius(8);
    auto field = TextField::create({17, 260, 356, 40});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("Place name");
    for (auto x : std::vector<std::shared_ptr<View>>{title, body, shrink, button, field}) v->addSubview(x);
    w.runUntilIdle();
    EXPECT_LT(shrink->displayedFontSize(), 17);
    EXPECT_GE(shrink->displayedFontSize(), 8.5);
    EXPECT_FALSE(shrink->isTruncated());

    std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
    std::string path = std::string(SKYVELA_TEST_TMP_DIR) + "/sample.png";
    ASSERT_TRUE(w.renderToPng(path));
    auto img = Image::fromFile(path);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixelWidth(), 390 * 3);
    EXPECT_EQ(w.colorAt({200, 20}), Color::rgb(30, 30, 30)) << "bar colour runs under the status bar";
    EXPECT_EQ(w.colorAt({380, 800}), Color::rgb(17, 17, 17));
    // Some yellow text pixels in the body label.
    bool yellow = false;
    auto shot = w.snapshot();
    for (double x = 17; x < 373 && !yellow; x += 1)
        for (double y = 151; y < 231 && !yellow; y += 1) {
            Color c = shot->colorAt({x, y});
            yellow = c.red() > 0.9 && c.green() > 0.7 && c.blue() < 0.2;
        }
    EXPECT_TRUE(yellow);
}

namespace {
class TwoSections : public TableViewDataSource {
public:
    int numberOfSectionsInTableView(TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return 12; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        return s == 0 ? "Sun" : "Moon";
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& p) override {
        auto cell = tv.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::Value1, "row");
        cell->textLabel()->setText("Golden hour " + std::to_string(p.row + 1));
        cell->detailTextLabel()->setText("19:" + std::to_string(10 + p.row));
        cell->setAccessoryType(p.row % 3 == 0 ? TableViewCellAccessoryType::Checkmark
                                              : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};
}  // namespace

TEST(Render, TableScreenDrawsRowsHeadersAndAccessories) {
    TestWindow w;
    auto src = std::make_shared<TwoSections>();
    auto screen = ViewController::create();
    screen->setTitle("Events");
    auto nav = NavigationController::create(screen);
    w.show(nav);
    auto table = TableView::create(screen->view()->bounds());
    table->setDataSource(src);
    screen->view()->addSubview(table);
    table->setContentOffset({0, 100});
    std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
    ASSERT_TRUE(w.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/table.png"));
    // The floating "Sun" header covers the top of the table even though it scrolled.
    Point headerPoint = table->convertPoint({200, table->contentOffset().y + 5}, nullptr);
    EXPECT_NEAR(w.colorAt(headerPoint).blue(), Color::secondarySystemBackgroundColor().resolved(false).blue(), 0.01);
    EXPECT_TRUE(w.findViewWithText("Golden hour 5"));
}

// A turned, half-transparent view holding vector artwork still renders, and its picture shows.
TEST(Render, RotatedTranslucentVectorImage) {
    const std::string svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
        "<rect x='0' y='0' width='40' height='40' fill='#ff0000'/></svg>";
    auto image = Image::fromData(std::vector<std::uint8_t>(svg.begin(), svg.end()));
    ASSERT_TRUE(image && image->isVector());
    TestWindow w;
    auto screen = ViewController::create();
    w.show(screen);
    screen->view()->setBackgroundColor(Color::whiteColor());
    struct Case {
        double angle, viewAlpha, drawAlpha;
    };
    for (const Case c : {Case{0.5, 0.5, 1.0}, Case{M_PI / 2, 0.5, 0.5}, Case{0.5, 1.0, 0.5}, Case{-2.0, 0.3, 1.0}}) {
        auto holder = View::create({100, 100, 80, 80});
        holder->setAlpha(c.viewAlpha);
        holder->setTransform(AffineTransform::rotation(c.angle));
        auto picture = ImageView::create(image);
        picture->setFrame({20, 20, 40, 40});
        picture->setAlpha(c.drawAlpha);
        holder->addSubview(picture);
        screen->view()->addSubview(holder);
        const std::string path = std::string(SKYVELA_TEST_TMP_DIR) + "/rotated-vector.png";
        std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
        EXPECT_TRUE(w.renderToPng(path)) << c.angle;
        // The centre of the turned square is a pale red.
        const Color centre = w.colorAt(screen->view()->convertPoint({140, 140}, nullptr));
        EXPECT_GT(centre.red(), 0.9) << c.angle;
        EXPECT_LT(centre.green(), 0.9) << c.angle;
        EXPECT_GT(centre.green(), 0.2) << c.angle;
        holder->removeFromSuperview();
    }
    // A matrix that flattens the view (a zero scale, a shear onto a line) draws the view as nothing and
    // the rest as usual.
    for (const AffineTransform flat : {AffineTransform{0, 0, 0, 0, 0, 0}, AffineTransform{1, 1, 1, 1, 0, 0},
                                       AffineTransform::rotation(0.5).scaled(0, 1)}) {
        auto picture = ImageView::create(image);
        picture->setFrame({100, 100, 80, 80});
        picture->setAlpha(0.5);
        picture->setTransform(flat);
        screen->view()->addSubview(picture);
        const std::string path = std::string(SKYVELA_TEST_TMP_DIR) + "/flat-vector.png";
        EXPECT_TRUE(w.renderToPng(path)) << flat.a << " " << flat.b << " " << flat.c << " " << flat.d;
        EXPECT_EQ(w.colorAt(screen->view()->convertPoint({140, 140}, nullptr)), Color::whiteColor());
        picture->removeFromSuperview();
    }
}

namespace {
// Paints its whole bounds opaquely, as it promises with setOpaque.
class FilledView : public View {
public:
    explicit FilledView(Rect frame) : View(frame) {}
    void draw(GraphicsContext& ctx, const Rect&) override {
        ctx.setFillColor(Color::rgb(250, 200, 0));
        ctx.fillRect(bounds());
    }
};
}  // namespace

TEST(Render, FramesLeftUnclearedOnlyWhereEveryPixelIsPaintedOpaquely) {
    // A reused frame buffer still holds the last frame's pixels; it is drawn into without
    // clearing only when the view paints every pixel opaquely first. Either way the frame shows
    // what a fresh, clear canvas shows.
    struct Case {
        const char* name;
        double scale;
        Size size;
        std::function<void(View& root)> build;
        bool uncleared;
    };
    const Color opaque = Color::rgb(20, 120, 200), translucent(0.2, 0.4, 0.6, 0.5);
    const auto child = [](View& root, Rect frame, std::optional<Color> bg) {
        auto v = View::create(frame);
        v->setBackgroundColor(bg);
        root.addSubview(v);
        return v;
    };
    const std::vector<Case> cases = {
        {"opaque root", 2, {40, 30}, [&](View& r) { r.setBackgroundColor(opaque); }, true},
        {"opaque first child", 2, {40, 30}, [&](View& r) { child(r, {-2, -2, 50, 40}, opaque); }, true},
        {"opaque view without background", 2, {40, 30},
         [&](View& r) {
             auto v = makeShared<FilledView>(Rect{0, 0, 40, 30});
             v->setOpaque(true);
             r.addSubview(v);
         },
         true},
        {"hidden first child, covering second", 2, {40, 30},
         [&](View& r) {
             child(r, {0, 0, 40, 30}, Color::rgb(255, 0, 0))->setHidden(true);
             child(r, {0, 0, 40, 30}, opaque);
             child(r, {5, 5, 10, 10}, translucent);
         },
         true},
        {"translucent root", 2, {40, 30}, [&](View& r) { r.setBackgroundColor(translucent); }, false},
        {"child short of the frame", 2, {40, 30}, [&](View& r) { child(r, {0, 0, 40, 29.5}, opaque); }, false},
        {"translucent child", 2, {40, 30}, [&](View& r) { child(r, {0, 0, 40, 30}, opaque)->setAlpha(0.5); }, false},
        {"rounded child", 2, {40, 30}, [&](View& r) { child(r, {0, 0, 40, 30}, opaque)->setCornerRadius(6); }, false},
        {"turned child", 2, {40, 30},
         [&](View& r) { child(r, {0, 0, 40, 30}, opaque)->setTransform(AffineTransform::rotation(0.1)); }, false},
        {"covering child over a translucent root", 2, {40, 30},
         [&](View& r) {
             r.setBackgroundColor(translucent);
             child(r, {0, 0, 40, 30}, opaque);
         },
         false},
        {"covering view drawn after another", 2, {40, 30},
         [&](View& r) {
             child(r, {2, 2, 10, 10}, translucent);
             child(r, {0, 0, 40, 30}, opaque);
         },
         false},
        {"half a pixel wide", 1, {40.5, 30}, [&](View& r) { r.setBackgroundColor(opaque); }, false},
        {"label over no background", 2, {40, 30}, [&](View& r) { r.addSubview(Label::create("Hi", {0, 0, 40, 30})); },
         false},
    };
    for (const auto& c : cases) {
        auto root = View::create({0, 0, c.size.width, c.size.height});
        c.build(*root);
        EXPECT_EQ(Renderer::paintsWholeFrame(*root, c.scale), c.uncleared) << c.name;
        {  // the buffer the next frame reuses, full of other pixels
            auto last = BitmapContext::createForFrame(c.size, c.scale, false);
            last->setFillColor(Color(0.9, 0.1, 0.1, 0.8));
            last->fillRect({0, 0, c.size.width, c.size.height});
            last->takeImage();
        }
        auto frame = Renderer::renderToImage(*root, c.scale);
        auto fresh = BitmapContext::create(c.size, c.scale);
        Renderer::render(*root, *fresh);
        int differing = 0;
        for (int y = 0; y < frame->pixelHeight(); ++y)
            for (int x = 0; x < frame->pixelWidth(); ++x) {
                const Point p{(x + 0.5) / c.scale, (y + 0.5) / c.scale};
                if (!(frame->colorAt(p) == fresh->colorAt(p))) ++differing;
            }
        EXPECT_EQ(differing, 0) << c.name;
    }
}

namespace {

// A view that counts its drawings and fills its bounds with one colour; it may say it hides what
// is behind it.
class HidingTestView : public View {
public:
    static std::shared_ptr<HidingTestView> create(Rect frame, Color colour, bool hides) {
        auto v = makeShared<HidingTestView>(frame);
        v->colour_ = colour;
        v->hides_ = hides;
        return v;
    }
    void draw(GraphicsContext& ctx, const Rect&) override {
        ++drawings;
        ctx.setFillColor(colour_);
        ctx.fillRect(bounds());
    }
    bool hidesWhatIsBehind() const override { return hides_ && hidingOn; }
    int drawings = 0;
    static inline bool hidingOn = true;

protected:
    explicit HidingTestView(Rect frame) : View(frame) {}

private:
    Color colour_;
    bool hides_ = false;
};

}  // namespace

// What lies under a view that hides what is behind it is left out (the view's drawing and the
// subviews before it), wholly when it covers all that is drawn there, and the picture is the
// one drawn without leaving anything out; a hider seen through (alpha) or turned hides nothing.
TEST(Render, ViewsUnderAViewThatHidesWhatIsBehindAreLeftOutAndThePictureStaysTheSame) {
    struct Case {
        const char* what;
        Rect hider;          // in the container
        double hiderAlpha;
        bool turned;
        bool nested;         // the hider sits inside a plain view
        bool underDrawn;     // the view under it is still drawn
    };
    const Case cases[] = {
        {"covers the view under it", {10, 10, 120, 80}, 1, false, false, false},
        {"covers part of it, on fractions of points", {30.3, 20.6, 50.2, 40.7}, 1, false, false, true},
        {"inside a plain view", {10, 10, 120, 80}, 1, false, true, false},
        {"seen through", {10, 10, 120, 80}, 0.5, false, false, true},
        {"turned", {10, 10, 120, 80}, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w;
        auto root = ViewController::create();
        w.show(root);
        auto container = View::create({20, 100, 200, 150});
        container->setBackgroundColor(Color::rgb(40, 90, 10));
        auto under = HidingTestView::create({20, 20, 100, 60}, Color::rgb(200, 0, 0), false);
        auto hider = HidingTestView::create(c.hider, Color::rgb(0, 0, 220), true);
        hider->setAlpha(c.hiderAlpha);
        if (c.turned) hider->setTransform(AffineTransform::rotation(0.3));
        auto label = Label::create("over", {40, 40, 60, 20});  // above the hider: always drawn
        label->setTextColor(Color::whiteColor());
        container->addSubview(under);
        if (c.nested) {
            auto plain = View::create({0, 0, 200, 150});
            plain->addSubview(hider);
            container->addSubview(plain);
        } else {
            container->addSubview(hider);
        }
        container->addSubview(label);
        root->view()->addSubview(container);
        w.runUntilIdle();
        HidingTestView::hidingOn = false;
        const auto reference = w.snapshot(3);
        HidingTestView::hidingOn = true;
        under->drawings = 0;
        const auto shown = w.snapshot(3);
        EXPECT_EQ(under->drawings > 0, c.underDrawn);
        ASSERT_TRUE(reference && shown);
        EXPECT_EQ(shown->pngData(), reference->pngData());
    }
}

namespace {

// Draws one frame of a triangle across the whole drawable, laid over a backdrop picture.
class WholeFrameDelegate : public RenderViewDelegate {
public:
    int frames = 0, visibleChanges = 0;
    bool wantFrame = true;
    void drawInRenderView(RenderView& view) override {
        if (!wantFrame) return;
        wantFrame = false;
        SoftwareRenderer& r = view.renderer();
        if (!r.canRender()) r.loadAssets();
        if (buffer < 0) {
            VertexWithColor v[3];
            const float corners[3][2] = {{-1.2f, -1.4f}, {1.6f, -0.9f}, {-0.3f, 1.5f}};
            for (int i = 0; i < 3; ++i) {
                v[i].position[0] = corners[i][0];
                v[i].position[1] = corners[i][1];
                v[i].color[0] = i == 0, v[i].color[1] = i == 1, v[i].color[2] = i == 2, v[i].color[3] = 0.8f;
            }
            buffer = r.newBuffer(sizeof v, v, 2);
        }
        r.beginRender();
        r.prepareRender(0, Matrix4::identity(), Matrix4::identity());
        r.renderFrame(2, buffer, 0, -1, 0, PrimitiveType::Triangle, 0, 3, "triangle");
        r.endRender();
        ++frames;
    }
    void renderViewVisiblePartDidChange(RenderView&) override {
        ++visibleChanges;
        wantFrame = true;
    }
    int buffer = -1;
};

// A render view at 3x of `frame`, drawn by `delegate` over a picture of 4 x 4 pixels (kept in
// `picture`) stretched across it.
std::shared_ptr<RenderView> renderViewOverPicture(const Rect& frame, std::vector<std::uint32_t>& picture,
                                                  const std::shared_ptr<WholeFrameDelegate>& delegate) {
    auto view = RenderView::create(frame);
    picture.resize(4 * 4);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = 0xff000000u | static_cast<std::uint32_t>(i * 0x0f0e0d);
    const double w = frame.width() * 3, h = frame.height() * 3;
    view->setBackdropSource([&picture, w, h]() -> std::optional<SoftwareRenderer::Backdrop> {
        SoftwareRenderer::Backdrop b;
        b.pixels = picture.data();
        b.width = b.stride = b.height = 4;
        b.w = w, b.h = h;
        return b;
    });
    view->setDelegate(delegate);
    view->setContentScale(3);
    return view;
}

}  // namespace

// A render view reaching past a clipping container and past the window's edge draws only the
// part the screen shows, and that part is the same as when the whole drawable is drawn; moving
// the view shows it another part, which is drawn again at once.
TEST(Render, ARenderViewDrawsOnlyWhatTheScreenShowsOfIt) {
    TestWindow w;
    auto root = ViewController::create();
    w.show(root);
    auto clip = View::create({30, 120, 200, 160});
    clip->setClipsToBounds(true);
    std::vector<std::uint32_t> picture;
    auto delegate = std::make_shared<WholeFrameDelegate>();
    auto view = renderViewOverPicture({-60, -20, 380, 240}, picture, delegate);  // 90 points past the window's right edge too
    clip->addSubview(view);
    root->view()->addSubview(clip);
    w.runUntilIdle();
    ASSERT_TRUE(view->drawFrame());
    // Within the container: view x from 60 to 260, y from 20 to 180 (a pixel more each way).
    const RenderView::PixelBox shown = view->visiblePixels();
    EXPECT_EQ(shown, (RenderView::PixelBox{179, 59, 781, 541}));
    const auto cut = w.snapshot(3);
    // The same frame drawn whole.
    view->renderer().clearScissor();
    delegate->wantFrame = true;
    view->renderer().recompose();
    delegate->drawInRenderView(*view);
    view->setNeedsDisplay();
    const auto whole = w.snapshot(3);
    ASSERT_TRUE(cut && whole);
    EXPECT_EQ(cut->pngData(), whole->pngData());
    // Moved within the container, another part shows: the view asks for it and draws it.
    const int before = delegate->frames;
    view->setFrame({-140, -20, 380, 240});
    ASSERT_TRUE(view->drawFrame());
    EXPECT_EQ(delegate->frames, before + 1);
    EXPECT_EQ(view->visiblePixels(), (RenderView::PixelBox{419, 59, 1021, 541}));
}

// A new frame of a render view, or a new picture under it, has the host draw the render view's
// box alone (with what lies over it), and the box comes out as a draw of the whole window has it;
// any other change draws the whole window again.
TEST(Render, ANewFrameHasTheHostDrawOnlyItsBox) {
    TestWindow w;
    auto root = ViewController::create();
    w.show(root);
    std::vector<std::uint32_t> picture;
    auto delegate = std::make_shared<WholeFrameDelegate>();
    auto view = renderViewOverPicture({20, 100, 300, 200}, picture, delegate);
    auto over = Label::create("Over the frame");
    over->setFrame({10, 270, 200, 40});
    over->setBackgroundColor(Color(1, 1, 1, 0.5));
    auto far = Label::create("Elsewhere");
    far->setFrame({20, 500, 300, 40});
    for (const auto& v : std::vector<std::shared_ptr<View>>{view, over, far}) root->view()->addSubview(v);
    w.runUntilIdle();
    ASSERT_TRUE(view->drawFrame());

    const Size size = w.window().bounds().size;
    const int pw = static_cast<int>(std::lround(size.width * 3)), ph = static_cast<int>(std::lround(size.height * 3));
    const auto surface = [&] { return cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph); };
    const auto pixelAt = [](cairo_surface_t* s, int x, int y) {
        cairo_surface_flush(s);
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
    };
    const auto differing = [&](cairo_surface_t* a, cairo_surface_t* b) {
        int n = 0;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) n += pixelAt(a, x, y) != pixelAt(b, x, y);
        return n;
    };
    const auto mark = [&](cairo_surface_t* s) {
        cairo_surface_flush(s);
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + 1550 * cairo_image_surface_get_stride(s))[200] = 0xffff00ffu;
        cairo_surface_mark_dirty(s);
    };
    cairo_surface_t* kept = surface();
    const Renderer::FramePixels first = Renderer::drawWindowFrame(w.window(), kept, 3, false);
    EXPECT_EQ(first.x1 - first.x0, pw);
    EXPECT_EQ(first.y1 - first.y0, ph);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a new frame", [&] {
             delegate->wantFrame = true;
             ASSERT_TRUE(view->drawFrame());
         }},
        {"a new picture", [&] {
             for (auto& p : picture) p ^= 0x00ffffffu;
             view->backdropDidChange();
         }},
    };
    for (const Case& c : cases) {
        c.change();
        ASSERT_TRUE(w.window().redrawBox()) << c.what;
        EXPECT_EQ(*w.window().redrawBox(), (Rect{20, 100, 300, 200})) << c.what;
        mark(kept);  // left alone where nothing is drawn
        const Renderer::FramePixels drawn = Renderer::drawWindowFrame(w.window(), kept, 3, true);
        EXPECT_EQ(drawn.x0, 60) << c.what;
        EXPECT_EQ(drawn.y0, 300) << c.what;
        EXPECT_EQ(drawn.x1, 960) << c.what;
        EXPECT_EQ(drawn.y1, 900) << c.what;
        EXPECT_EQ(pixelAt(kept, 200, 1550), 0xffff00ffu) << c.what;
        cairo_surface_t* whole = surface();
        view->setNeedsDisplay();
        Renderer::drawWindowFrame(w.window(), whole, 3, true);  // a new surface: not kept, drawn whole
        mark(whole);
        EXPECT_EQ(differing(kept, whole), 0) << c.what;
        cairo_surface_destroy(whole);
        // The whole draw above left the window drawn; the kept surface still matches it.
    }
    // Anything else draws the whole window: the mark goes.
    far->setText("Changed");
    w.runUntilIdle();
    EXPECT_FALSE(w.window().redrawBox());
    const Renderer::FramePixels all = Renderer::drawWindowFrame(w.window(), kept, 3, true);
    EXPECT_EQ(all.x1 - all.x0, pw);
    EXPECT_NE(pixelAt(kept, 200, 1550), 0xffff00ffu);
    cairo_surface_destroy(kept);
}

// A text longer than its field scrolls while it is typed: the end just typed and the caret show at
// the field's right, with the rest of the field full of the text before it, whatever the field's
// alignment.
TEST(Render, ALongTextBeingTypedShowsItsEndAndTheCaret) {
    struct Case {
        const char* text;
        TextAlignment alignment;
    };
    const Case cases[] = {
        {"Matterhorn sunrise from the Riffelsee lake", TextAlignment::Left},
        {"Bahnhofstrasse 55, 3920 Zermatt, Wallis, Schweiz (Matterhorn)", TextAlignment::Left},
        {"Bahnhofstrasse 55, 3920 Zermatt, Wallis, Schweiz (Matterhorn)", TextAlignment::Center},
        {"Bahnhofstrasse 55, 3920 Zermatt, Wallis, Schweiz (Matterhorn)", TextAlignment::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " aligned " + std::to_string(static_cast<int>(c.alignment)));
        TestWindow w(DeviceProfile::phonePortrait());
        auto v = View::create({0, 0, 390, 844});
        v->setBackgroundColor(Color::whiteColor());
        w.show(v);
        auto field = TextField::create({40, 100, 200, 40});
        field->setTextColor(Color::blackColor());
        field->setTintColor(Color::rgb(255, 0, 0));
        field->setTextAlignment(c.alignment);
        v->addSubview(field);
        w.runUntilIdle();
        w.tap(*field);
        ASSERT_TRUE(field->isFirstResponder());
        w.typeText(c.text);
        auto shot = w.snapshot(2);
        // Columns of the field with the text's ink, and where the caret stands.
        int inked = 0;
        double caret = -1;
        for (double x = 40.25; x < 240; x += 0.5) {
            bool ink = false;
            for (double y = 105; y < 135; y += 0.5) {
                const Color p = shot->colorAt({x, y});
                if (p.red() > 0.8 && p.green() < 0.3) caret = x;
                else if (p.red() < 0.5 && p.green() < 0.5) ink = true;
            }
            inked += ink;
        }
        EXPECT_GT(inked, 0.6 * 400) << "the field is mostly empty";
        EXPECT_GT(caret, 230) << "the caret is not at the field's end";
        // The last letters typed lie just before the caret.
        bool lastShown = false;
        for (double x = caret - 12; x < caret - 1; x += 0.5)
            for (double y = 105; y < 135 && !lastShown; y += 0.5)
                if (shot->colorAt({x, y}).red() < 0.5) lastShown = true;
        EXPECT_TRUE(lastShown);
        EXPECT_EQ(field->text(), c.text);
    }
}

// Parts of a view's own pixels asked for apart stay apart: the host draws each part (with what
// lies over it) and leaves the pixels between them as they were, and sends those parts alone;
// parts that meet become one, and past the limit all become their union.
TEST(Render, PartsOfAViewsOwnPixelsAreDrawnApart) {
    TestWindow w;
    auto root = ViewController::create();
    w.show(root);
    std::vector<std::uint32_t> picture;
    auto delegate = std::make_shared<WholeFrameDelegate>();
    auto view = renderViewOverPicture({20, 100, 300, 400}, picture, delegate);
    root->view()->addSubview(view);
    w.runUntilIdle();
    ASSERT_TRUE(view->drawFrame());
    const Size size = w.window().bounds().size;
    const int pw = static_cast<int>(std::lround(size.width * 3)), ph = static_cast<int>(std::lround(size.height * 3));
    cairo_surface_t* kept = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pw, ph);
    Renderer::drawWindowFrame(w.window(), kept, 3, false);
    const auto at = [&](int x, int y) -> std::uint32_t& {
        cairo_surface_flush(kept);
        return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(kept) + y * cairo_image_surface_get_stride(kept))[x];
    };
    // Marks inside both parts and between them.
    const auto markAll = [&] {
        for (const auto& p : {std::pair{150, 360}, std::pair{810, 1260}, std::pair{480, 810}}) at(p.first, p.second) = 0xffff00ffu;
        cairo_surface_mark_dirty(kept);
    };
    markAll();
    view->setNeedsDisplayOfOwnPixelsIn({10, 10, 40, 40});    // window (30, 110) to (70, 150)
    view->setNeedsDisplayOfOwnPixelsIn({230, 300, 40, 40});  // window (250, 400) to (290, 440)
    ASSERT_EQ(w.window().redrawBoxes().size(), 2u);
    std::vector<Renderer::FramePixels> boxes;
    const Renderer::FramePixels drawn = Renderer::drawWindowFrame(w.window(), kept, 3, true, {}, &boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].x0, 90);
    EXPECT_EQ(boxes[0].y1, 450);
    EXPECT_EQ(boxes[1].x1, 870);
    EXPECT_EQ(drawn.x0, 90);
    EXPECT_EQ(drawn.x1, 870);
    EXPECT_NE(at(150, 360), 0xffff00ffu) << "drawn again: the first part";
    EXPECT_NE(at(810, 1260), 0xffff00ffu) << "drawn again: the second part";
    EXPECT_EQ(at(480, 810), 0xffff00ffu) << "left as it was between them";

    // Parts that meet become one; more parts than the limit become their union.
    view->setNeedsDisplayOfOwnPixelsIn({10, 10, 40, 40});
    view->setNeedsDisplayOfOwnPixelsIn({40, 40, 40, 40});
    EXPECT_EQ(w.window().redrawBoxes(), (std::vector<Rect>{{30, 110, 70, 70}}));
    for (std::size_t i = 0; i < Window::kMaxRedrawBoxes; ++i) view->setNeedsDisplayOfOwnPixelsIn({5.0 + 10 * i, 390, 5, 5});
    ASSERT_EQ(w.window().redrawBoxes().size(), 1u);
    EXPECT_EQ(w.window().redrawBoxes()[0], *w.window().redrawBox());
    cairo_surface_destroy(kept);
}
