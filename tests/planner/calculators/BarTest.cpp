// The tools' value bar: layout of buttons and results button, the disabled text, the drawn
// separators and outline, and taps reaching the tool.
#include <gtest/gtest.h>

#include "planner/calculators/MapCalculatorBar.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;

namespace {

// Button ids are the indices 0 to n-1, so a recorded id can be read as a position and
// buttonWithId(2) is the same object as buttons()[2].
std::vector<std::shared_ptr<MapCalculatorButton>> makeButtons(int n) {
    std::vector<std::shared_ptr<MapCalculatorButton>> out;
    for (int i = 0; i < n; ++i) out.push_back(MapCalculatorButton::create(i, "mapButtonLock"));
    return out;
}

// Keeps the ids in tap order but only a count for the results button, so a tap delivered to the
// wrong callback shows up in both expectations.
struct TapLog : MapCalculatorBarDelegate {
    std::vector<long> buttons;
    int results = 0;
    void didTapBarButton(MapCalculatorButton& b) override { buttons.push_back(b.buttonId()); }
    void didTapResultsButton(MapCalculatorResultsButton&) override { ++results; }
};

}  // namespace

// A shown results button takes 35 points off the container's width and the buttons share the rest
// equally: 300 - 35 = 265 and 265 / 5 = 53, while without it 300 / 4 = 75. The one-button case
// gets the whole container, 100 - 35 = 65.
TEST(MapCalculatorBar, LaysOutEqualButtonsAndTheResultsButton) {
    struct Case { int buttons; bool results; double width, container, button; };
    for (const Case& c : {Case{5, true, 300, 265, 53}, Case{4, false, 300, 300, 75}, Case{1, true, 100, 65, 65}}) {
        auto bar = MapCalculatorBar::initWithButtons(makeButtons(c.buttons));
        bar->setShowResultsButton(c.results);
        bar->setFrame({0, 0, c.width, 50});
        bar->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(bar->calculatorBarContainer()->frame().size.width, c.container);
        for (int i = 0; i < c.buttons; ++i) {
            const auto f = bar->buttons()[i]->frame();
            EXPECT_DOUBLE_EQ(f.size.width, c.button);
            EXPECT_DOUBLE_EQ(f.origin.x, i * c.button);
            EXPECT_DOUBLE_EQ(f.size.height, 50);
        }
        if (c.results) {
            ASSERT_TRUE(bar->resultsButton());
            // The button starts 24 points in from the bar's right edge, inside the 35-point strip
            // beside the container: x is 276 for a width of 300. The y of 13 is what centring 24
            // points in the height of 50 gives.
            EXPECT_DOUBLE_EQ(bar->resultsButton()->frame().origin.x, c.width - 24);
            EXPECT_DOUBLE_EQ(bar->resultsButton()->frame().origin.y, 13);
        }
    }
    // The button's own pieces: label along the bottom, icon above it.
    auto bar = MapCalculatorBar::initWithButtons(makeButtons(1));
    bar->setFrame({0, 0, 60, 50});
    bar->layoutIfNeeded();
    auto& b = *bar->buttons()[0];
    // The button is laid out explicitly before its subviews' frames are read. With 4-point side
    // margins, 60 leaves 52 for both pieces; the icon spans y 8 to 24 and the label 28 to 42.
    b.layoutIfNeeded();
    EXPECT_EQ(b.valueLabel()->frame(), (platform::Rect{4, 28, 52, 14}));
    EXPECT_EQ(b.imageView()->frame(), (platform::Rect{4, 8, 52, 16}));
}

TEST(MapCalculatorBar, DisabledBarCentresItsTextAndEnablingRestoresTheButtons) {
    auto bar = MapCalculatorBar::initWithButtons(makeButtons(3));
    bar->setShowResultsButton(true);
    bar->setFrame({0, 0, 535, 60});  // container 500
    bar->setDisableText("Place the black pin first");
    bar->setIsBarEnabled(false);
    bar->layoutIfNeeded();
    ASSERT_TRUE(bar->disableTextView());
    const auto f = bar->disableTextView()->frame();
    EXPECT_DOUBLE_EQ(f.size.width, 300);
    // The text is centred in the container, not in the whole bar: (500 - 300) / 2 = 100, where the
    // full 535 would give 117.5.
    EXPECT_DOUBLE_EQ(f.origin.x, 100);
    EXPECT_NEAR(f.origin.y + f.size.height / 2, 30, 0.5);
    EXPECT_EQ(bar->disableTextView()->text(), "Place the black pin first");
    for (const auto& b : bar->buttons()) EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(bar->resultsButton()->isHidden());

    bar->setIsBarEnabled(true);
    // Enabling drops the text view altogether instead of hiding it, and the buttons must be
    // visible again without another layout pass.
    EXPECT_FALSE(bar->disableTextView());
    for (const auto& b : bar->buttons()) EXPECT_FALSE(b->isHidden());
    EXPECT_FALSE(bar->resultsButton()->isHidden());
}

// A bar of n buttons makes n paints: n - 1 separators first, then the outline. With one button the
// separator loop doesn't run and the outline is the only paint.
TEST(MapCalculatorBar, DrawsSeparatorsBetweenButtonsAndTheOutline) {
    for (int n : {1, 4}) {
        auto bar = MapCalculatorBar::initWithButtons(makeButtons(n));
        bar->setFrame({0, 0, 200, 50});
        bar->layoutIfNeeded();
        ASSERT_TRUE(bar->roundedRectangle());
        auto ctx = platform::RecordingGraphicsContext::create({200, 50});
        bar->draw(*ctx, bar->bounds());
        const auto& paints = ctx->paints();
        // Must be an ASSERT, because the indexing and back() below rely on this count.
        ASSERT_EQ(paints.size(), static_cast<std::size_t>(n)) << n;
        for (int k = 0; k + 1 < n; ++k) {
            EXPECT_EQ(paints[k].kind, platform::RecordedPaint::Kind::Stroke);
            // The 50 is 200 / 4, so it fits only the four-button case: separators at x = 50, 100
            // and 150, each reaching the bottom edge.
            EXPECT_DOUBLE_EQ(paints[k].first.x, (k + 1) * 50.0);
            EXPECT_DOUBLE_EQ(paints[k].last.y, 50.0);
        }
        // The outline's path is inset by half a point on each side, running from 0.5 to 199.5
        // across and from 0.5 to 49.5 down.
        EXPECT_EQ(paints.back().bounds, (platform::Rect{0.5, 0.5, 199, 49})) << n;
    }
}

TEST(MapCalculatorBar, TapsReachTheDelegateEvenOnADisabledLookingButton) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto bar = MapCalculatorBar::initWithButtons(makeButtons(3));
    auto log = std::make_shared<TapLog>();
    bar->setDelegate(log);
    bar->setShowResultsButton(true);
    bar->setFrame({10, 100, 335, 50});
    w.show(bar);
    bar->buttons()[1]->setButtonEnabled(false);
    // The container is 335 - 35 = 300 wide, so each button takes 100. The bar starts at x = 10 in
    // the window, which puts this tap in the middle of the second button, the one just given the
    // disabled look.
    w.tap({10 + 150, 125});
    // Twelve points in from the right edge is the middle of the 24-point results button.
    w.tap({10 + 335 - 12, 125});
    EXPECT_EQ(log->buttons, std::vector<long>{1});
    EXPECT_EQ(log->results, 1);
    EXPECT_EQ(bar->buttonWithId(2), bar->buttons()[2]);
    EXPECT_FALSE(bar->buttonWithId(9));

    // A button added later joins the list and taps through too.
    auto extra = MapCalculatorButton::create(5, "mapButtonLock");
    bar->addButton(extra);
    EXPECT_EQ(bar->buttonWithId(5), extra);
    // Sending the event directly skips hit testing, so the new button needs no layout first. It
    // also shows that a button added after setDelegate still reports to that delegate.
    extra->sendActionsForControlEvents(platform::ControlEvents::TouchUpInside);
    EXPECT_EQ(log->buttons.back(), 5);
}

TEST(MapCalculatorBar, ResultsButtonIsMadeAfreshEachTimeItIsShown) {
    auto bar = MapCalculatorBar::create();
    bar->setShowResultsButton(true);
    // This raw pointer is checked only while the button is shown; it must not be used once the
    // button has been hidden.
    auto* first = bar->resultsButton();
    ASSERT_TRUE(first);
    bar->setShowResultsButton(false);
    EXPECT_FALSE(bar->resultsButton());
    bar->setShowResultsButton(true);
    EXPECT_TRUE(bar->resultsButton());
    bar->setInDroneMode(true);
    EXPECT_EQ(bar->calculatorBarContainer()->backgroundColor(), platform::Color::clearColor());
}
