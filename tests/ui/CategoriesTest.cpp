/*
 * Checks a handful of static helpers by calling them directly and comparing what comes back. The
 * drawing tests paint into a bitmap context and look at the returned font size and rectangle, or
 * at the pixels themselves. The text, time zone and locale checks are plain tables of input and
 * expected output. The view checks build a small tree in a test window, move the focus through it
 * and record the order in which the tree is walked.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/LocaleMisc.h"
#include "ui/ScreenSkyvela.h"
#include "ui/StringSkyvela.h"
#include "ui/TimeZoneString.h"
#include "ui/ViewSkyvela.h"

using namespace skyvela;
using platform::Rect;

// The helper returns the font size it settled on and the rectangle it used, so shrinking and
// placement can be checked without reading pixels. The number after the colour is the smallest
// allowed fraction of the font size: 0.5 of 20 means never below 10.
TEST(Categories, ShrinkToFitDrawingKeepsTheMinimumAndPlacesTheText) {
    auto ctx = platform::BitmapContext::create({300, 100}, 1);
    const platform::Font font = platform::Font::systemFont(20);
    const Rect wide{0, 0, 300, 40};
    auto fits = StringSkyvela::drawInRect("12:45", *ctx, wide, font, platform::Color::whiteColor(), 0.5,
                                          platform::LineBreakMode::TruncateTail);
    EXPECT_EQ(fits.fontSize, 20);
    const double lineHeight = platform::measureText("12:45", font).height;
    // In truncating mode the height left over is split evenly above and below the single line.
    EXPECT_DOUBLE_EQ(fits.rect.origin.y, (40 - lineHeight) / 2) << "centred vertically";

    const std::string longText = "Astronomical twilight ends";
    const double fullWidth = platform::measureText(longText, font).width;
    // Four fifths of the full width needs a font of roughly 16, which lies between the minimum of
    // 10 and the original 20. Shrinking alone is therefore enough here and the minimum does not
    // come into play.
    const Rect narrow{0, 0, fullWidth * 0.8, 40};
    auto shrunk = StringSkyvela::drawInRect(longText, *ctx, narrow, font, platform::Color::whiteColor(), 0.5,
                                            platform::LineBreakMode::TruncateTail);
    EXPECT_LT(shrunk.fontSize, 20);
    EXPECT_GE(shrunk.fontSize, 10);
    // Measuring again at the returned size proves that the text really fits at that size, not
    // merely that some smaller number was reported.
    EXPECT_LE(platform::measureText(longText, font.withSize(shrunk.fontSize)).width, narrow.size.width);

    // Too long even at the minimum: drawn at the minimum, as two lines centred when wrapping.
    const Rect tiny{0, 0, 40, 60};
    // The minimum is now 0.75 of 20, so 15.
    auto atMinimum = StringSkyvela::drawInRect(longText, *ctx, tiny, font, platform::Color::whiteColor(), 0.75,
                                               platform::LineBreakMode::WordWrap);
    EXPECT_DOUBLE_EQ(atMinimum.fontSize, 15);
    const double minLine = platform::measureText(longText, font.withSize(15)).height;
    // The slack is what two lines leave of the 60 points, halved. The tolerance of just over a
    // point leaves room for rounding in the line heights.
    EXPECT_NEAR(atMinimum.rect.origin.y, (60 - 2 * minLine) / 2, 1.1);
    // Same wide rectangle as the first call, where the text was centred vertically. Wrapping mode
    // differs: as long as the text fits, its origin stays at y 0.
    auto wrapFits = StringSkyvela::drawInRect("Sun", *ctx, wide, font, platform::Color::whiteColor(), 0.5,
                                              platform::LineBreakMode::WordWrap);
    EXPECT_EQ(wrapFits.rect.origin.y, 0) << "a fitting wrapped text starts at the top";

    // The 4 passed last comes back as the left edge of the text rectangle. The background is not
    // moved by it: a sample only 2 points below the top already has the fill's blue.
    auto box = StringSkyvela::drawInRectInMaxFontBreakIfNecessary(
        "Moonrise", {0, 0, 200, 60}, *ctx, font, platform::Color::whiteColor(), platform::Color::blackColor(), 0.5,
        platform::LineBreakMode::TruncateTail, platform::TextAlignment::Center, platform::Color(0, 0, 1, 1),
        std::nullopt, 4);
    EXPECT_EQ(box.fontSize, 20);
    EXPECT_EQ(box.rect.origin.x, 4);
    EXPECT_GT(ctx->colorAt({100, 2}).blue(), 0.9) << "the background starts at the rectangle's top";
}

// A truncated text centred in a fixed box keeps every drawn line inside the box: nothing is drawn
// below its bottom edge, whatever the font size.
TEST(Categories, TruncatedTextStaysInsideItsBox) {
    const std::string text = "Astronomical twilight begins when the sun is eighteen degrees below the horizon";
    // The minimum fraction is 1 in both calls below, so the text cannot shrink and has to be cut
    // at each of these sizes.
    for (double size : {10.0, 12.0, 14.0, 20.0}) {
        auto ctx = platform::BitmapContext::create({100, 60}, 1);
        // White text on a black ground lets the red channel alone tell ink from background.
        ctx->setFillColor(platform::Color::blackColor());
        ctx->fillRect({0, 0, 100, 60});
        // The box takes the upper half of the 60 point high bitmap, and the lower half is there to
        // catch anything that spills over.
        const Rect box{0, 0, 100, 30};
        StringSkyvela::drawInRect(text, *ctx, box, platform::Font::systemFont(size), platform::Color::whiteColor(), 1,
                                  platform::LineBreakMode::TruncateTail);
        // Both drawing routes paint into the same bitmap, so a spill from either one fails the
        // check. No background colour is passed, so lit pixels can come only from text.
        StringSkyvela::drawInRectInMaxFontBreakIfNecessary(
            text, box, *ctx, platform::Font::systemFont(size), platform::Color::whiteColor(), std::nullopt, 1,
            platform::LineBreakMode::TruncateTail, platform::TextAlignment::Left, std::nullopt, std::nullopt, 0);
        // Without the check for ink, a helper that drew nothing at all would pass.
        bool inked = false, below = false;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                // The half point offset samples the middle of a pixel, and the threshold of 0.2
                // ignores very faint edge smoothing.
                const bool lit = ctx->colorAt({x + 0.5, y + 0.5}).red() > 0.2;
                inked = inked || lit;
                // The box covers rows 0 to 29, so row 30 is the first one outside it.
                below = below || (lit && y >= 30);
            }
        EXPECT_TRUE(inked) << size;
        EXPECT_FALSE(below) << "font size " << size << " draws below the box";
    }
}

TEST(Categories, WordsOffsetsAndClocks) {
    const struct {
        const char* text;
        unsigned long words;
    } words[] = {
        {"  golden \n\t hour   ", 2},
        {"", 0},
        {"   ", 0},
        {"Golden\u00A0hour", 2},          // no-break space
        {"\u3000\u6708\u306E\u51FA\u3000\u65E5\u306E\u51FA\u3000", 2},  // ideographic spaces
        {"Blue\u2009hour\u202Fnow", 3},   // thin and narrow no-break spaces
        {"Milky\u2028Way\u0085core", 3},  // line separator and next line
        {"Sonnen\u00ADaufgang", 1},        // a soft hyphen joins
        {"Mond\u00E9\xFF bad", 2},        // a stray byte stays inside its word
    };
    // A run of separators counts as one break, and separators at either end add no empty word: the
    // first row has spaces, a newline and a tab between its words and still gives 2.
    for (const auto& c : words) EXPECT_EQ(StringSkyvela::wordCount(c.text), c.words) << c.text;

    // The number is in seconds from the start of 2001: 8766 days of 86400 seconds. A January date
    // keeps the northern zones on standard time, so Madrid is expected at +1 and not +2.
    const platform::Date winter = platform::Date(757382400);  // 2025-01-01
    struct Case {
        const char* zone;
        // Hours have no leading zero, minutes appear only when they are not zero, and a zero
        // offset still carries a plus sign.
        const char* text;
    } cases[] = {{"Europe/Madrid", "GMT+1"}, {"Asia/Kolkata", "GMT+5:30"}, {"America/St_Johns", "GMT-3:30"},
                 {"GMT", "GMT+0"}, {"America/New_York", "GMT-5"}};
    for (const Case& c : cases) {
        auto zone = platform::TimeZone::timeZoneWithName(c.zone);
        // Stops the test before the next line would dereference a zone that was not found.
        ASSERT_TRUE(zone) << c.zone;
        EXPECT_EQ(TimeZoneString::gmtOffsetStringValueForDate(*zone, winter), c.text);
    }
    // Minus 1800 seconds is half an hour with zero whole hours. The minus sign cannot come from
    // the hour number here, it has to be taken from the offset itself.
    EXPECT_EQ(TimeZoneString::gmtOffsetStringValueForDate(*platform::TimeZone::timeZoneForSecondsFromGMT(-1800), winter),
              "GMT-0:30");

    EXPECT_TRUE(LocaleMisc::timeIs24HourFormat(platform::Locale("de_DE")));
    // The two English locales must give different answers, so the language alone does not decide.
    EXPECT_TRUE(LocaleMisc::timeIs24HourFormat(platform::Locale("en_GB")));
    EXPECT_FALSE(LocaleMisc::timeIs24HourFormat(platform::Locale("en_US")));
}

TEST(Categories, FirstRespondersAndTheViewTree) {
    platform::TestWindow window;
    auto root = platform::View::create({0, 0, 390, 400});
    auto group = platform::View::create({0, 0, 390, 200});
    // This field is a grandchild of the root, inside the group, which puts it beyond the reach of
    // the focus search.
    auto deepField = platform::TextField::create({10, 10, 100, 30});
    group->addSubview(deepField);
    root->addSubview(group);
    window.show(root);
    EXPECT_FALSE(ViewSkyvela::findAndBecomeFirstResponder(*root)) << "a field two levels down is not looked at";

    // Placed directly under the root, this view is found by the search, and the focus lands in its
    // inner value field.
    auto units = KTTextFieldWithUnits::create({10, 250, 150, 40});
    root->addSubview(units);
    EXPECT_TRUE(ViewSkyvela::findAndBecomeFirstResponder(*root));
    EXPECT_TRUE(units->valueField()->isFirstResponder());
    EXPECT_TRUE(ViewSkyvela::findAndResignFirstResponder(*root));
    EXPECT_FALSE(units->valueField()->isFirstResponder());
    // The result tells whether a focused view was found: a second call has nothing left to resign
    // and gives false.
    EXPECT_FALSE(ViewSkyvela::findAndResignFirstResponder(*root));

    std::vector<platform::View*> order;
    ViewSkyvela::iterateViewHierarchyWithBlock(*root, [&](platform::View& v) { order.push_back(&v); });
    // A lower bound and not an exact count, because the fields may bring subviews of their own.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], group.get());
    EXPECT_EQ(order[1], deepField.get()) << "children follow their parent";
    const auto unitsAt = std::find(order.begin(), order.end(), units.get());
    ASSERT_NE(unitsAt, order.end());
    // Every view visited between the group and its sibling must belong to the group. This pins the
    // walk to depth first: a whole branch is finished before the next one starts.
    for (auto it = order.begin() + 1; it != unitsAt; ++it) EXPECT_TRUE((*it)->isDescendantOf(group.get()));
    // The view passed in is the starting point only and is never handed to the block.
    EXPECT_EQ(std::count(order.begin(), order.end(), root.get()), 0);

    // The frame starts 47 points down and loses the same 47 in height, so its bottom edge stays at
    // 844.
    EXPECT_EQ(ScreenSkyvela::appFrame(), Rect(0, 47, 390, 844 - 47));
}
