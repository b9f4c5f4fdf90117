#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestWindow.h"
#include "ui/DashedLineView.h"
#include "ui/EnergyBarView.h"
#include "ui/ImpactGenerator.h"
#include "ui/KTCircleWithArrow.h"
#include "ui/PassthroughView.h"
#include "ui/StringSkyvela.h"
#include "ui/TopBar.h"
#include "ui/UIColor.h"
#include "ui/UILabelWithPadding.h"
#include "ui/UITabBarWithKeyboardController.h"
#include "platform/ui/TextField.h"

using namespace skyvela;
using platform::Color;
using platform::Rect;

namespace {

bool near(const Color& a, const Color& b) {
    return std::abs(a.red() - b.red()) < 0.02 && std::abs(a.green() - b.green()) < 0.02 &&
           std::abs(a.blue() - b.blue()) < 0.02 && std::abs(a.alpha() - b.alpha()) < 0.02;
}

}  // namespace

TEST(SmallViews, EnergyBarLightsSegmentsFromTheBottom) {
    struct Case {
        float level;
        int lit;
    } cases[] = {{0, 0}, {0.04f, 0}, {0.34f, 3}, {0.35f, 4}, {0.949f, 9}, {0.95f, 10}, {1, 10}};
    for (const Case& c : cases) EXPECT_EQ(EnergyBarView::litSegments(c.level), c.lit) << c.level;

    EXPECT_EQ(EnergyBarView::segmentRect(0, {10, 38}), Rect(0, 35, 10, 2));
    EXPECT_DOUBLE_EQ(EnergyBarView::segmentRect(9, {10, 38}).origin.y, 1);
    EXPECT_DOUBLE_EQ(EnergyBarView::segmentRect(0, {10, 38}).origin.y - EnergyBarView::segmentRect(1, {10, 38}).origin.y,
                     2 + 16.0 / 9);

    auto bar = EnergyBarView::create({0, 0, 10, 38});
    bar->setPowerLevel(0.34f);
    auto image = platform::Renderer::renderToImage(*bar, 2);
    const Color blue = uiColor(ColorConstants::skyvelaBlue());
    const Color dark = Color::rgb(31, 31, 31);
    for (int i = 0; i < 10; ++i) {
        const Rect s = EnergyBarView::segmentRect(i, {10, 38});
        EXPECT_TRUE(near(image->colorAt(s.center()), i < 3 ? blue : dark)) << i;
    }
}

TEST(SmallViews, PaddingPassthroughArrowAndBar) {
    auto label = UILabelWithPadding::create({0, 0, 100, 30});
    label->setTopInset(4);
    label->setRightInset(8);
    label->setBottomInset(4);
    label->setLeftInset(8);
    EXPECT_EQ(label->paddedRect({0, 0, 100, 30}), Rect(8, 4, 84, 22));

    platform::TestWindow window;
    auto behind = platform::View::create({0, 0, 390, 844});
    auto pass = PassthroughView::create({0, 0, 390, 844});
    auto button = platform::View::create({10, 100, 50, 50});
    auto hidden = platform::View::create({100, 100, 50, 50});
    hidden->setHidden(true);
    pass->addSubview(button);
    pass->addSubview(hidden);
    window.show(behind);
    window.show(pass);
    EXPECT_EQ(window.window().hitTest({30, 120}, nullptr).get(), button.get());
    EXPECT_EQ(window.window().hitTest({120, 120}, nullptr).get(), behind.get()) << "a hidden subview takes nothing";
    EXPECT_EQ(window.window().hitTest({300, 500}, nullptr).get(), behind.get());
    EXPECT_FALSE(PassthroughView::create({0, 0, 10, 10})->pointInside({5, 5}, nullptr));

    auto corners = KTCircleWithArrow::arrowCorners({0, 0, 36, 36});
    EXPECT_NEAR(corners[1].x, 20 + 8.4, 1e-5);
    EXPECT_NEAR(corners[0].x, 20 - 8.4, 1e-5);
    EXPECT_NEAR(corners[0].y, 18 - 9.6, 1e-5);
    EXPECT_NEAR(corners[2].y, 18 + 9.6, 1e-5);
    EXPECT_FALSE(KTCircleWithArrow::create({0, 0, 36, 36})->isUserInteractionEnabled());

    auto bar = TopBar::create({0, 0, 100, 44});
    auto image = platform::Renderer::renderToImage(*bar, 1);
    EXPECT_TRUE(near(image->colorAt({50, 20}), uiColor(ColorConstants::panelColor())));
    EXPECT_TRUE(near(image->colorAt({50, 43.5}), uiColor(ColorConstants::menuButtonColor())));

    auto dashes = DashedLineView::create({0, 0, 100, 4});
    auto line = platform::Renderer::renderToImage(*dashes, 1);
    EXPECT_GT(line->colorAt({2, 0}).alpha(), 0.3) << "a dash";
    EXPECT_EQ(line->colorAt({7, 0}).alpha(), 0) << "a gap";

    ImpactGenerator generator;
    ASSERT_TRUE(generator.impactFeedbackGenerator());
    EXPECT_TRUE(generator.impactFeedbackGenerator()->isPrepared());
    EXPECT_EQ(generator.impactFeedbackGenerator()->style(), platform::ImpactFeedbackStyle::Light);
    generator.impactOccurred();
    EXPECT_EQ(generator.impactFeedbackGenerator()->impacts(), 1);
}

TEST(SmallViews, TextHeightGrowsWithLinesAndRoundsUp) {
    const platform::Font font = platform::Font::systemFont(15);
    const double one = StringSkyvela::textHeightForWidth("Perseids", std::numeric_limits<double>::max(), font);
    EXPECT_EQ(one, std::ceil(one));
    EXPECT_GE(one, font.lineHeight());
    const double three = StringSkyvela::textHeightForWidth("one two three", 1, font);
    EXPECT_GE(three, 3 * font.lineHeight() - 1);
}

TEST(SmallViews, TabBarRidesOnTheKeyboardAndComesBack) {
    platform::TestWindow window;
    auto tabs = UITabBarWithKeyboardController::create();
    auto screen = platform::ViewController::create();
    auto field = platform::TextField::create({20, 200, 200, 34});
    screen->view()->addSubview(field);
    tabs->setViewControllers({screen});
    window.show(tabs);
    EXPECT_EQ(tabs->view()->backgroundColor(), platform::Color::blackColor());
    tabs->setInputAccessoryViewToTextFieldsOfViewController(*screen);
    EXPECT_EQ(field->inputAccessoryView().get(), tabs->tabBar());
    const Rect resting = tabs->tabBar()->frame();

    window.tap(*field);
    ASSERT_TRUE(window.window().isKeyboardVisible());
    EXPECT_EQ(tabs->tabBar()->superview(), &window.window()) << "the bar rides on the keyboard";
    EXPECT_DOUBLE_EQ(tabs->tabBar()->frame().maxY(), window.window().keyboardFrame().minY());

    field->resignFirstResponder();
    window.runUntilIdle();
    EXPECT_EQ(tabs->tabBar()->superview(), tabs->view().get());
    EXPECT_EQ(tabs->tabBar()->frame(), resting);
}
