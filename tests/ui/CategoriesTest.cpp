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

TEST(Categories, ShrinkToFitDrawingKeepsTheMinimumAndPlacesTheText) {
    auto ctx = platform::BitmapContext::create({300, 100}, 1);
    const platform::Font font = platform::Font::systemFont(20);
    const Rect wide{0, 0, 300, 40};
    auto fits = StringSkyvela::drawInRect("12:45", *ctx, wide, font, platform::Color::whiteColor(), 0.5,
                                          platform::LineBreakMode::TruncateTail);
    EXPECT_EQ(fits.fontSize, 20);
    const double lineHeight = platform::measureText("12:45", font).height;
    EXPECT_DOUBLE_EQ(fits.rect.origin.y, (40 - lineHeight) / 2) << "centred vertically";

    const std::string longText = "Astronomical twilight ends";
    const double fullWidth = platform::measureText(longText, font).width;
    const Rect narrow{0, 0, fullWidth * 0.8, 40};
    auto shrunk = StringSkyvela::drawInRect(longText, *ctx, narrow, font, platform::Color::whiteColor(), 0.5,
                                            platform::LineBreakMode::TruncateTail);
    EXPECT_LT(shrunk.fontSize, 20);
    EXPECT_GE(shrunk.fontSize, 10);
    EXPECT_LE(platform::measureText(longText, font.withSize(shrunk.fontSize)).width, narrow.size.width);

    // Too long even at the minimum: drawn at the minimum, as two lines centred when wrapping.
    const Rect tiny{0, 0, 40, 60};
    auto atMinimum = StringSkyvela::drawInRect(longText, *ctx, tiny, font, platform::Color::whiteColor(), 0.75,
                                               platform::LineBreakMode::WordWrap);
    EXPECT_DOUBLE_EQ(atMinimum.fontSize, 15);
    const double minLine = platform::measureText(longText, font.withSize(15)).height;
    EXPECT_NEAR(atMinimum.rect.origin.y, (60 - 2 * minLine) / 2, 1.1);
    auto wrapFits = StringSkyvela::drawInRect("Sun", *ctx, wide, font, platform::Color::whiteColor(), 0.5,
                                              platform::LineBreakMode::WordWrap);
    EXPECT_EQ(wrapFits.rect.origin.y, 0) << "a fitting wrapped text starts at the top";

    auto box = StringSkyvela::drawInRectInMaxFontBreakIfNecessary(
        "Moonrise", {0, 0, 200, 60}, *ctx, font, platform::Color::whiteColor(), platform::Color::blackColor(), 0.5,
        platform::LineBreakMode::TruncateTail, platform::TextAlignment::Center, platform::Color(0, 0, 1, 1),
        std::nullopt, 4);
    EXPECT_EQ(box.fontSize, 20);
    EXPECT_EQ(box.rect.origin.x, 4);
    EXPECT_GT(ctx->colorAt({100, 2}).blue(), 0.9) << "the background starts at the rectangle's top";
}

TEST(Categories, WordsOffsetsAndClocks) {
    EXPECT_EQ(StringSkyvela::wordCount("  golden \n\t hour   "), 2u);
    EXPECT_EQ(StringSkyvela::wordCount(""), 0u);
    EXPECT_EQ(StringSkyvela::wordCount("   "), 0u);

    const platform::Date winter = platform::Date(757382400);  // 2025-01-01
    struct Case {
        const char* zone;
        const char* text;
    } cases[] = {{"Europe/Madrid", "GMT+1"}, {"Asia/Kolkata", "GMT+5:30"}, {"America/St_Johns", "GMT-3:30"},
                 {"GMT", "GMT+0"}, {"America/New_York", "GMT-5"}};
    for (const Case& c : cases) {
        auto zone = platform::TimeZone::timeZoneWithName(c.zone);
        ASSERT_TRUE(zone) << c.zone;
        EXPECT_EQ(TimeZoneString::gmtOffsetStringValueForDate(*zone, winter), c.text);
    }
    EXPECT_EQ(TimeZoneString::gmtOffsetStringValueForDate(*platform::TimeZone::timeZoneForSecondsFromGMT(-1800), winter),
              "GMT-0:30");

    EXPECT_TRUE(LocaleMisc::timeIs24HourFormat(platform::Locale("de_DE")));
    EXPECT_TRUE(LocaleMisc::timeIs24HourFormat(platform::Locale("en_GB")));
    EXPECT_FALSE(LocaleMisc::timeIs24HourFormat(platform::Locale("en_US")));
}

TEST(Categories, FirstRespondersAndTheViewTree) {
    platform::TestWindow window;
    auto root = platform::View::create({0, 0, 390, 400});
    auto group = platform::View::create({0, 0, 390, 200});
    auto deepField = platform::TextField::create({10, 10, 100, 30});
    group->addSubview(deepField);
    root->addSubview(group);
    window.show(root);
    EXPECT_FALSE(ViewSkyvela::findAndBecomeFirstResponder(*root)) << "a field two levels down is not looked at";

    auto units = KTTextFieldWithUnits::create({10, 250, 150, 40});
    root->addSubview(units);
    EXPECT_TRUE(ViewSkyvela::findAndBecomeFirstResponder(*root));
    EXPECT_TRUE(units->valueField()->isFirstResponder());
    EXPECT_TRUE(ViewSkyvela::findAndResignFirstResponder(*root));
    EXPECT_FALSE(units->valueField()->isFirstResponder());
    EXPECT_FALSE(ViewSkyvela::findAndResignFirstResponder(*root));

    std::vector<platform::View*> order;
    ViewSkyvela::iterateViewHierarchyWithBlock(*root, [&](platform::View& v) { order.push_back(&v); });
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], group.get());
    EXPECT_EQ(order[1], deepField.get()) << "children follow their parent";
    const auto unitsAt = std::find(order.begin(), order.end(), units.get());
    ASSERT_NE(unitsAt, order.end());
    for (auto it = order.begin() + 1; it != unitsAt; ++it) EXPECT_TRUE((*it)->isDescendantOf(group.get()));
    EXPECT_EQ(std::count(order.begin(), order.end(), root.get()), 0);

    EXPECT_EQ(ScreenSkyvela::appFrame(), Rect(0, 47, 390, 844 - 47));
}
