// The application-wide look of bars and controls, the status bar's style and tap, the dark alert
// and keyboard, the application's own URL schemes.
#include <gtest/gtest.h>

#include <cairo.h>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

namespace {

class AppearanceTest : public ::testing::Test {
protected:
    void TearDown() override {
        Appearance::reset();
        Application::shared().setUserInterfaceStyle(UserInterfaceStyle::Light);
    }
};

double contrast(const Color& a, const Color& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// A screen with a light status bar request, for the style tests.
class LightScreen : public ViewController {
public:
    static std::shared_ptr<LightScreen> create() { return makeShared<LightScreen>(); }
    StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::LightContent; }

protected:
    LightScreen() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

}  // namespace

TEST_F(AppearanceTest, BarsTakeTheAppearanceUnlessTheyHaveTheirOwn) {
    const Color dark = Color::rgb(31, 31, 31), blue = Color::rgb(63, 197, 226), inner = Color::rgb(10, 200, 10);
    // Bars made before the look is set follow it too.
    auto nav = NavigationController::create(ViewController::create());
    auto standalone = NavigationBar::create({0, 0, 320, 44});
    auto toolbar = Toolbar::create({0, 0, 320, 44});
    auto tabBar = TabBar::create({0, 0, 320, 49});
    auto& bars = Appearance::navigationBar();
    bars.barTintColor = dark;
    bars.titleTextColor = Color::whiteColor();
    bars.barStyle = BarStyle::Black;
    bars.translucent = false;
    bars.tintColor = blue;
    Appearance::navigationBarInNavigationController().tintColor = inner;
    Appearance::toolbar().barTintColor = dark;
    Appearance::tabBar().barTintColor = dark;
    Appearance::tabBar().tintColor = blue;

    for (NavigationBar* bar : {nav->navigationBar(), standalone.get()}) {
        EXPECT_EQ(bar->barTintColor(), dark);
        EXPECT_EQ(bar->titleColor(), Color::whiteColor());
        EXPECT_EQ(bar->barStyle(), BarStyle::Black);
        EXPECT_FALSE(bar->isTranslucent());
    }
    EXPECT_EQ(nav->navigationBar()->tintColor(), inner);  // the contained look wins inside a stack
    EXPECT_EQ(standalone->tintColor(), blue);
    EXPECT_EQ(toolbar->barTintColor(), dark);
    EXPECT_EQ(tabBar->barTintColor(), dark);
    EXPECT_EQ(tabBar->tintColor(), blue);

    // A bar's own setting wins.
    standalone->setBarTintColor(Color::rgb(1, 2, 3));
    standalone->setTitleColor(Color::blackColor());
    standalone->setTintColor(Color::rgb(9, 9, 9));
    EXPECT_EQ(standalone->barTintColor(), Color::rgb(1, 2, 3));
    EXPECT_EQ(standalone->titleColor(), Color::blackColor());
    EXPECT_EQ(standalone->tintColor(), Color::rgb(9, 9, 9));

    // Drawn: the bar's colour fills it, with no hairline when the shadow image is empty.
    bars.shadowImage = Image::emptyImage();
    TestWindow w;
    w.show(nav);
    const double top = w.window().safeAreaInsets().top;
    EXPECT_EQ(w.colorAt({4, top + 2}), dark);
    EXPECT_EQ(w.colorAt({4, top + NavigationBar::kHeight - 0.25}), dark);
}

TEST_F(AppearanceTest, BarButtonItemsInNavigationBarsTakeTheirTitleColour) {
    const Color blue = Color::rgb(63, 197, 226), red = Color::rgb(200, 0, 0);
    Appearance::barButtonItem().tintColor = blue;
    Appearance::barButtonItemInNavigationBar().titleTextColor = red;
    auto screen = ViewController::create();
    screen->navigationItem().setRightBarButtonItem(BarButtonItem::withTitle("Save"));
    auto nav = NavigationController::create(screen);
    auto toolbar = Toolbar::create({0, 0, 320, 44});
    auto share = BarButtonItem::withTitle("Share");
    toolbar->setItems({share});
    TestWindow w;
    w.show(nav);
    ASSERT_EQ(nav->navigationBar()->rightViews().size(), 1u);
    auto* save = dynamic_cast<Button*>(nav->navigationBar()->rightViews()[0].get());
    ASSERT_TRUE(save);
    EXPECT_EQ(save->titleColor(), red);
    auto* shareButton = dynamic_cast<Button*>(toolbar->viewForItem(share.get()).get());
    ASSERT_TRUE(shareButton);
    EXPECT_EQ(shareButton->tintColor(), blue);
}

TEST_F(AppearanceTest, ControlsDrawWithTheAppearancePictures) {
    // Track pictures: red left of the thumb, green right of it, stretched between 5-point caps.
    auto solid = [](const Color& c) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 12, 12);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), 1);
        cairo_rectangle(cr, 0, 4, 12, 4);
        cairo_fill(cr);
        cairo_destroy(cr);
        auto img = Image::fromSurface(s, 1);
        cairo_surface_destroy(s);
        return img->resizableImageWithCapInsets({5, 5, 5, 5});
    };
    const Color red = Color::rgb(255, 0, 0), green = Color::rgb(0, 255, 0);
    auto& look = Appearance::slider();
    look.minimumTrackImage = solid(red);
    look.maximumTrackImage = solid(green);
    Appearance::progressView().trackTintColor = Color::blackColor();
    Appearance::progressView().style = ProgressViewStyle::Bar;
    auto& segments = Appearance::segmentedControl();
    segments.backgroundColor = Color::rgb(82, 82, 82);
    segments.selectedSegmentTintColor = Color::rgb(146, 146, 146);

    TestWindow w;
    auto root = View::create({0, 0, 390, 844});
    root->setBackgroundColor(Color::whiteColor());
    auto slider = Slider::create({20, 100, 300, 31});
    slider->setValue(0.5f);
    auto progress = ProgressView::create({20, 200, 300, 4});
    progress->setProgress(0.25f);
    auto seg = SegmentedControl::create({"A", "B"}, {20, 300, 300, 32});
    seg->setSelectedSegmentIndex(1);
    root->addSubview(slider);
    root->addSubview(progress);
    root->addSubview(seg);
    w.show(root);
    EXPECT_EQ(slider->minimumTrackImage()->capInsets(), EdgeInsets(5, 5, 5, 5));
    EXPECT_EQ(w.colorAt({40, 115.5}), red);
    EXPECT_EQ(w.colorAt({300, 115.5}), green);
    EXPECT_EQ(w.colorAt({34, 115.5}), red);  // the cap is drawn whole at the track's start
    EXPECT_EQ(w.colorAt({300, 201}), Color::blackColor());  // the track, square-ended
    EXPECT_NE(w.colorAt({20.5, 200.5}), Color::whiteColor());  // square corner: filled to the edge
    EXPECT_EQ(w.colorAt({60, 316}), Color::rgb(82, 82, 82));    // unselected segment
    // The selected segment: the appearance's grey (146), deepened just enough for its white title to read.
    EXPECT_EQ(w.colorAt({260, 306}), Color::rgb(117, 117, 117));
}

TEST_F(AppearanceTest, ResizableImageKeepsItsCaps) {
    // 10 x 10: a 3-point red frame around blue; drawn at 60 x 30 the frame stays 3 points wide.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 3, 3, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = Image::fromSurface(s, 1)->resizableImageWithCapInsets({3, 3, 3, 3});
    cairo_surface_destroy(s);
    auto ctx = BitmapContext::create({60, 30}, 1);
    ctx->drawImage(*image, {0, 0, 60, 30});
    auto out = ctx->makeImage();
    struct Probe { Point p; Color c; };
    for (const Probe& probe : {Probe{{1.5, 1.5}, Color::rgb(255, 0, 0)}, Probe{{58.5, 28.5}, Color::rgb(255, 0, 0)},
                               Probe{{30.5, 1.5}, Color::rgb(255, 0, 0)}, Probe{{1.5, 15.5}, Color::rgb(255, 0, 0)},
                               Probe{{10.5, 10.5}, Color::rgb(0, 0, 255)}, Probe{{30.5, 15.5}, Color::rgb(0, 0, 255)},
                               Probe{{45.5, 18.5}, Color::rgb(0, 0, 255)}})
        EXPECT_EQ(out->colorAt(probe.p), probe.c) << probe.p.x << "," << probe.p.y;
}

TEST_F(AppearanceTest, DarkAlertStandsApartFromTheDimmedScreen) {
    Application::shared().setUserInterfaceStyle(UserInterfaceStyle::Dark);
    TestWindow w;
    auto screen = ViewController::create();
    w.show(screen);
    screen->view()->setBackgroundColor(Color::rgb(35, 35, 35));
    auto alert = AlertController::create("Title", "Message");
    alert->addAction(AlertAction::create("OK", AlertActionStyle::Default));
    screen->presentViewController(alert, false);
    w.settle();
    auto title = w.rectOfText("Title");
    ASSERT_TRUE(title);
    const Color behind = w.colorAt({5, 400});
    const Color box = w.colorAt({title->midX(), title->y() - 4});
    EXPECT_GT(contrast(box, behind), 0.3) << box << " on " << behind;
}

TEST_F(AppearanceTest, KeyboardFollowsTheAppearance) {
    Color shown[2];
    for (bool dark : {false, true}) {
        Application::shared().setUserInterfaceStyle(dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light);
        TestWindow w;
        auto root = View::create({0, 0, 390, 844});
        auto field = TextField::create({20, 100, 300, 36});
        root->addSubview(field);
        w.show(root);
        w.tap(*field);
        ASSERT_TRUE(w.window().isKeyboardVisible());
        Rect k = w.window().keyboardFrame();
        shown[dark] = w.colorAt({k.x() + 4, k.maxY() - 4});
    }
    EXPECT_GT(shown[0].red(), 0.7);
    EXPECT_LT(shown[1].red(), 0.3);
}

TEST_F(AppearanceTest, StatusBarStyleFollowsTheTopScreen) {
    TestWindow w;
    auto menu = LightScreen::create();
    auto nav = NavigationController::create(menu);
    nav->setNavigationBarHidden(true);
    w.show(nav);
    EXPECT_EQ(w.window().statusBarStyle(), StatusBarStyle::LightContent);  // the menu's own
    nav->setNavigationBarHidden(false);
    EXPECT_EQ(w.window().statusBarStyle(), StatusBarStyle::Default);  // a default bar: dark text
    nav->navigationBar()->setBarStyle(BarStyle::Black);
    nav->pushViewController(ViewController::create(), false);
    EXPECT_TRUE(w.window().statusBarContentIsLight());  // opened screens under a black bar
    auto alert = AlertController::create("Alert", std::nullopt);
    alert->addAction(AlertAction::create("OK", AlertActionStyle::Default));
    nav->presentViewController(alert, false);
    w.settle();
    EXPECT_TRUE(w.window().statusBarContentIsLight());  // an alert leaves the bar to the screen below
    alert->dismissViewController(false);
    w.settle();
    auto presented = ViewController::create();
    presented->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    nav->presentViewController(presented, false);
    w.settle();
    EXPECT_EQ(w.window().statusBarStyle(), StatusBarStyle::Default);  // a full-screen one takes it over
}

TEST_F(AppearanceTest, StatusBarTapScrollsTheOneScrollingViewToTheTop) {
    TestWindow w;
    auto screen = ViewController::create();
    w.show(screen);
    auto list = ScrollView::create({0, 0, 390, 800});
    list->setContentSize({390, 3000});
    auto strip = ScrollView::create({0, 0, 390, 50});  // scrolls sideways only: not a candidate
    strip->setContentSize({2000, 50});
    auto beside = ScrollView::create({390, 0, 390, 800});  // a page beside the screen: not one either
    beside->setContentSize({390, 3000});
    screen->view()->addSubview(list);
    screen->view()->addSubview(strip);
    screen->view()->addSubview(beside);
    list->setContentOffset({0, 1200});
    EXPECT_TRUE(w.window().scrollToTopFromStatusBar());
    w.settle();
    EXPECT_EQ(list->contentOffset().y, -list->adjustedContentInset().top);

    auto second = ScrollView::create({0, 0, 390, 400});
    second->setContentSize({390, 3000});
    screen->view()->addSubview(second);
    list->setContentOffset({0, 500});
    EXPECT_FALSE(w.window().scrollToTopFromStatusBar());  // two candidates: none moves
    second->setScrollsToTop(false);
    EXPECT_TRUE(w.window().scrollToTopFromStatusBar());
}

TEST(ApplicationURLs, OwnSchemesComeFromTheApplication) {
    Application& app = Application::shared();
    EXPECT_EQ(app.urlSchemes(), std::vector<std::string>{"skyvela"});  // the bundle's Info.plist
    EXPECT_TRUE(app.canOpenURL("skyvela://planner"));
    app.setURLSchemes({"other"});
    EXPECT_FALSE(app.canOpenURL("skyvela://planner"));
    EXPECT_TRUE(app.canOpenURL("other://x"));
    EXPECT_FALSE(app.openURL("other://x"));  // no delegate to hand it to
    app.setURLSchemes({"skyvela"});
    app.clearOpenedURLs();
}

// A placeholder is drawn in the field's placeholder colour: the system's (lighter on dark, darker
// on light) unless the field has one of its own.
TEST_F(AppearanceTest, TextFieldPlaceholderTakesItsColour) {
    auto field = TextField::create({0, 0, 200, 40});
    EXPECT_TRUE(field->placeholderColor().isDynamic());
    EXPECT_GT(field->placeholderColor().resolved(true).red(), 0.8);
    EXPECT_LT(field->placeholderColor().resolved(false).red(), 0.3);
    TestWindow w(DeviceProfile::phonePortrait());
    auto root = View::create({0, 0, 390, 844});
    root->setBackgroundColor(Color::blackColor());
    field->setFrame({20, 100, 340, 60});
    field->setFont(Font::boldSystemFont(40));
    field->setPlaceholder("MMMM");
    root->addSubview(field);
    w.show(root);
    auto reddish = [&] {
        auto image = w.snapshot(1);
        int n = 0;
        for (double x = 20; x < 360; x += 1)
            for (double y = 100; y < 160; y += 1) {
                const Color c = image->colorAt({x, y});
                if (c.red() > 0.8 && c.green() < 0.2 && c.blue() < 0.2) ++n;
            }
        return n;
    };
    EXPECT_EQ(reddish(), 0);
    field->setPlaceholderColor(Color(1, 0, 0));
    EXPECT_GT(reddish(), 20);
    field->setText("x");  // text hides the placeholder
    EXPECT_EQ(reddish(), 0);
}
