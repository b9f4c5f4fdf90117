#include <gtest/gtest.h>
#include <cairo.h>
#include <pango/pango.h>

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/foundation/Utf8.h"
#include "platform/graphics/TextLayout.h"

using namespace platform;

TEST(Text, SystemFontIsMeasuredInPointsIndependentOfScale) {
    Font f = Font::systemFont(17);
    EXPECT_EQ(f.familyName(), "DejaVu Sans");
    EXPECT_GT(f.lineHeight(), 17);
    EXPECT_LT(f.lineHeight(), 23);
    Size one = measureText("Sunrise 06:42", f);
    Size two = measureText("Sunrise 06:42", f.withSize(34));
    EXPECT_NEAR(two.width, 2 * one.width, 0.02 * one.width) << "unhinted metrics scale linearly";
    EXPECT_GT(measureText("Sunrise", Font::boldSystemFont(17)).width, measureText("Sunrise", f).width);
    EXPECT_EQ(measureText("", f), Size(0, 0));
    EXPECT_EQ(Font::named("HelveticaNeue-Bold", 12).weight(), Font::Weight::Bold);
}

TEST(Text, WrappingLineLimitsAndTruncation) {
    Font f = Font::systemFont(17);
    std::string text = "The moon rises over the ridge a little after the sun has set behind the sea";
    Size oneLine = measureText(text, f);
    TextLayoutOptions wrap;
    wrap.width = 120;
    TextLayout wrapped(text, f, Color::blackColor(), wrap);
    EXPECT_GT(wrapped.lineCount(), 3);
    EXPECT_LE(wrapped.size().width, 120);
    EXPECT_NEAR(wrapped.size().height, wrapped.lineCount() * f.lineHeight(), 2);

    TextLayoutOptions two = wrap;
    two.numberOfLines = 2;
    two.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout cut(text, f, Color::blackColor(), two);
    EXPECT_EQ(cut.lineCount(), 2);
    EXPECT_TRUE(cut.isTruncated());

    TextLayoutOptions single;
    single.width = 100;
    single.numberOfLines = 1;
    single.lineBreakMode = LineBreakMode::TruncateTail;
    TextLayout tail(text, f, Color::blackColor(), single);
    EXPECT_EQ(tail.lineCount(), 1);
    EXPECT_LE(tail.size().width, 100);
    EXPECT_LT(tail.size().width, oneLine.width);
    EXPECT_TRUE(tail.isTruncated());

    TextLayoutOptions fits = single;
    fits.width = 500;
    EXPECT_FALSE(TextLayout("Short", f, Color::blackColor(), fits).isTruncated());

    // Truncating multi-line text is cut to the lines that fit the box height.
    TextLayoutOptions box = wrap;
    box.lineBreakMode = LineBreakMode::TruncateTail;
    box.height = f.lineHeight() * 2.5;
    EXPECT_EQ(TextLayout(text, f, Color::blackColor(), box).lineCount(), 2);
}

// Lines are counted by their real height: a run in a larger font makes lines taller than the
// layout font's line height, and a truncating box still shows only whole lines that fit.
TEST(Text, TruncationInABoxCountsRealLineHeights) {
    const Font small = Font::systemFont(12);
    const std::string text = "Astronomical twilight begins when the sun is eighteen degrees below the horizon";
    AttributedString tall(text);
    TextAttributes big;
    big.font = Font::systemFont(20);
    tall.addAttributes(big, 0, text.size());
    TextLayoutOptions box;
    box.width = 100;
    box.height = 30;
    box.lineBreakMode = LineBreakMode::TruncateTail;
    const struct {
        const char* name;
        AttributedString text;
        int lines;
    } cases[] = {{"layout font", AttributedString(text), 2}, {"larger run", tall, 1}};
    for (const auto& c : cases) {
        TextLayout l(c.text, small, Color::blackColor(), box);
        EXPECT_EQ(l.lineCount(), c.lines) << c.name;
        EXPECT_LE(l.size().height, 30) << c.name;
        EXPECT_TRUE(l.isTruncated()) << c.name;
    }
}

// With line spacing a box holds n lines and the n − 1 gaps between them, not n gaps.
TEST(Text, TruncationWithLineSpacingKeepsLinesThatFit) {
    const Font font = Font::systemFont(15);
    const std::string text = "Drag the pin to the place you want to shoot from and watch where the sun and moon rise";
    TextLayoutOptions open;
    open.width = 200;
    open.lineSpacing = 2;
    const TextLayout full(text, font, Color::blackColor(), open);
    ASSERT_GE(full.lineCount(), 3);
    TextLayoutOptions box = open;
    box.lineBreakMode = LineBreakMode::TruncateTail;
    box.height = full.size().height;
    const TextLayout fitted(text, font, Color::blackColor(), box);
    EXPECT_EQ(fitted.lineCount(), full.lineCount());
    EXPECT_FALSE(fitted.isTruncated());
    box.height = full.size().height - font.lineHeight();
    EXPECT_EQ(TextLayout(text, font, Color::blackColor(), box).lineCount(), full.lineCount() - 1);
}

// Words broken across lines get no inserted hyphen: every line shows exactly its own characters.
TEST(Text, WrappedWordsAreNotHyphenated) {
    const Font f = Font::systemFont(17);
    for (const char* word : {"Astronomical", "Sonnenuntergangszeit"}) {
        TextLayoutOptions narrow;
        narrow.width = 60;
        TextLayout l(word, f, Color::blackColor(), narrow);
        ASSERT_GT(l.lineCount(), 1) << word;
        int glyphs = 0;
        for (GSList* line = pango_layout_get_lines_readonly(l.pangoLayout()); line; line = line->next)
            for (GSList* run = static_cast<PangoLayoutLine*>(line->data)->runs; run; run = run->next)
                glyphs += static_cast<PangoGlyphItem*>(run->data)->glyphs->num_glyphs;
        EXPECT_EQ(glyphs, static_cast<int>(std::string(word).size())) << word;
    }
}

TEST(Text, ShrinkToFitStopsAtTheMinimumScale) {
    Font f = Font::systemFont(20);
    double width = measureText("Golden hour", f).width;
    EXPECT_DOUBLE_EQ(fittingFontSize("Golden hour", f, {width + 1, 30}, 0.5), 20);
    double shrunk = fittingFontSize("Golden hour", f, {width * 0.8, 30}, 0.5);
    EXPECT_LT(shrunk, 20);
    EXPECT_GE(shrunk, 15);
    EXPECT_LE(measureText("Golden hour", f.withSize(shrunk)).width, width * 0.8);
    EXPECT_DOUBLE_EQ(fittingFontSize("Golden hour", f, {10, 30}, 0.5), 10);
}

// Fitting a text costs the same however long it is: only what the box can show is measured.
TEST(Text, FittingALongTextMeasuresOnlyWhatCanShow) {
    const Font f = Font::systemFont(17);
    std::string longText;
    for (int i = 0; i < 20000; ++i) longText += "Name ";  // 100,000 characters
    const std::string shown(visibleTextPrefix(longText, 8.5, {300, 20}, 1));
    EXPECT_LT(shown.size(), 4000u);
    EXPECT_EQ(longText.rfind(shown, 0), 0u);
    EXPECT_EQ(visibleTextPrefix(longText, 8.5, {0, 20}, 1).size(), longText.size()) << "no width: nothing is cut";
    // As small as it may get, on one line and on two; the same answer as for the text cut short.
    EXPECT_DOUBLE_EQ(fittingFontSize(longText, f, {300, 20}, 0.5, 1), 8.5);
    EXPECT_DOUBLE_EQ(fittingFontSize(longText, f, {300, 40}, 0.5, 2), 8.5);
    EXPECT_DOUBLE_EQ(fittingFontSize(longText, f, {300, 20}, 0.5, 1), fittingFontSize(shown, f, {300, 20}, 0.5, 1));
    // The scaled guess lands on the step that fits, as stepping down from the top would.
    for (const double share : {0.95, 0.8, 0.66, 0.51}) {
        SCOPED_TRACE(share);
        const double width = measureText("Milky Way over the lake", f).width * share;
        const double size = fittingFontSize("Milky Way over the lake", f, {width, 30}, 0.5);
        EXPECT_LE(measureText("Milky Way over the lake", f.withSize(size)).width, width + 1e-6);
        if (size + 0.5 <= 17) {
            EXPECT_GT(measureText("Milky Way over the lake", f.withSize(size + 0.5)).width, width);
        }
    }
}

// Text of more lines is fitted by halving the steps: the same size as trying each step from the
// largest down.
TEST(Text, FittingSeveralLinesFindsTheLargestStepThatFits) {
    const Font f = Font::systemFont(17);
    const auto fitsAt = [&](const std::string& text, double size, Size box, int lines) {
        TextLayoutOptions o;
        o.width = box.width;
        o.numberOfLines = lines;
        const TextLayout l(text, f.withSize(size), Color::blackColor(), o);
        return l.size().height <= box.height + 1e-6 && !l.isTruncated();
    };
    const struct {
        std::string text;
        Size box;
        int lines;
    } cases[] = {
        {"Milky Way over the lake at the end of the summer", {140, 40}, 2},
        {"Milky Way over the lake at the end of the summer", {90, 44}, 2},
        {"Perseids", {300, 40}, 2},
        {"A long description of a place high above the valley, reached after a walk of two hours", {160, 60}, 3},
        {"Unbreakablewordsthatnevergetaspace", {60, 40}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.box.width) + " x " + std::to_string(c.box.height));
        double expected = 17;
        while (expected - 0.5 >= 8.5 - 1e-9 && !fitsAt(c.text, expected, c.box, c.lines)) expected -= 0.5;
        EXPECT_DOUBLE_EQ(fittingFontSize(c.text, f, c.box, 0.5, c.lines), expected);
    }
}

// A layout takes in only what its box can show, whatever the text's length (a name of 10 MB from
// an older store): it shows and measures as the start of the text does, and says it is truncated.
TEST(Text, ALayoutTakesInOnlyWhatItsBoxCanShow) {
    const Font f = Font::systemFont(17);
    std::string huge = "Ridge ";
    huge.append(10u << 20, 'M');
    const std::string start = huge.substr(0, 2000);  // laid out whole, and more than the boxes below show
    const auto laidOut = [](const TextLayout& l) { return std::string(pango_layout_get_text(l.pangoLayout())).size(); };
    struct Case {
        const char* what;
        TextLayoutOptions options;
        std::size_t most;  // bytes laid out at most
    };
    const auto options = [](double width, double height, int lines, LineBreakMode mode) {
        TextLayoutOptions o;
        o.width = width;
        o.height = height;
        o.numberOfLines = lines;
        o.lineBreakMode = mode;
        return o;
    };
    const Case cases[] = {
        {"one truncated line", options(300, 0, 1, LineBreakMode::TruncateTail), 2048},
        {"two wrapped lines", options(300, 0, 2, LineBreakMode::WordWrap), 2048},
        {"as many lines as a box of 80 points holds", options(300, 80, 0, LineBreakMode::TruncateTail), 2048},
        {"one line without a width (as wide as the text)", options(0, 0, 1, LineBreakMode::Clip), 4096},
        {"two lines without a width", options(0, 0, 2, LineBreakMode::Clip), 2 * 4096},
        {"a box without a height", options(300, 0, 0, LineBreakMode::WordWrap), kMaxNoteCharacters},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TextLayout whole(huge, f, Color::blackColor(), c.options);
        EXPECT_LE(laidOut(whole), c.most);
        EXPECT_TRUE(whole.isTruncated());
        if (c.options.width > 0 && (c.options.numberOfLines > 0 || c.options.height > 0)) {
            const TextLayout shorter(start, f, Color::blackColor(), c.options);
            EXPECT_EQ(whole.size(), shorter.size()) << "it shows as the start of the text does";
            EXPECT_EQ(whole.lineCount(), shorter.lineCount());
        }
    }
    // Texts set in a smaller font than the layout's are cut for the smaller one.
    AttributedString mixed(huge.substr(0, 200000), {});
    TextAttributes tiny;
    tiny.font = Font::systemFont(4);
    mixed.addAttributes(tiny, 0, 200000);
    const TextLayout small(mixed, f, Color::blackColor(), options(300, 0, 1, LineBreakMode::TruncateTail));
    EXPECT_GE(laidOut(small), static_cast<std::size_t>(300 / 0.4));
    // An ordinary text is laid out whole.
    const TextLayout ordinary("Milky Way over the lake", f, Color::blackColor(), options(100, 0, 1, LineBreakMode::TruncateTail));
    EXPECT_EQ(laidOut(ordinary), std::string("Milky Way over the lake").size());
}

// A wrapped text holding a long run where no line may break (a note of letters and no space)
// breaks that run between characters, as wrapping at any character does; a text of words still
// breaks between words, however long it is.
TEST(Text, ALongRunWithoutBreaksWrapsBetweenCharacters) {
    const Font f = Font::systemFont(17);
    const auto lineStarts = [](const TextLayout& l) {
        std::vector<int> starts;
        for (GSList* line = pango_layout_get_lines_readonly(l.pangoLayout()); line; line = line->next)
            starts.push_back(static_cast<PangoLayoutLine*>(line->data)->start_index);
        return starts;
    };
    const auto wrapped = [&](const std::string& text, LineBreakMode mode) {
        TextLayoutOptions o;
        o.width = 300;
        o.numberOfLines = 0;
        o.lineBreakMode = mode;
        return TextLayout(text, f, Color::blackColor(), o);
    };
    std::string letters(20000, 'M'), mixed("Ridge at dawn. ");
    mixed.append(3000, 'x').append(" and back");
    for (const std::string* run : {&letters, &mixed}) {
        const std::string& text = *run;
        SCOPED_TRACE(text.size());
        const TextLayout l = wrapped(text, LineBreakMode::WordWrap);
        EXPECT_EQ(lineStarts(l), lineStarts(wrapped(text, LineBreakMode::CharWrap)));
        EXPECT_GT(l.lineCount(), 1);
        EXPECT_LE(l.size().width, 300 + 1e-6);
    }
    std::string words;
    while (words.size() < 20000) words += "Milky Way over the lake ";
    const TextLayout prose = wrapped(words, LineBreakMode::WordWrap);
    const auto starts = lineStarts(prose);
    ASSERT_GT(starts.size(), 100u);
    for (std::size_t i = 1; i < starts.size(); ++i) ASSERT_EQ(words[static_cast<std::size_t>(starts[i]) - 1], ' ') << "line " << i;
}

TEST(Text, AlignmentRunsAndHitTesting) {
    auto ctx = BitmapContext::create({200, 30}, 2);
    TextLayoutOptions o;
    o.width = 200;
    o.numberOfLines = 1;
    o.alignment = TextAlignment::Right;
    AttributedString s("MMMM", {});
    TextAttributes red;
    red.foregroundColor = Color::redColor();
    s.addAttributes(red, 0, 2);
    TextLayout layout(s, Font::boldSystemFont(20), Color::blueColor(), o);
    layout.draw(*ctx, {0, 0});
    // Right aligned: nothing on the left half; red then blue glyphs on the right.
    bool leftEmpty = true, sawRed = false, sawBlue = false;
    for (double x = 0; x < 200; x += 0.5) {
        for (double y = 2; y < 24; y += 1) {
            Color c = ctx->colorAt({x, y});
            if (c.alpha() < 0.9) continue;
            if (x < 100) leftEmpty = false;
            if (c.red() > 0.9 && c.blue() < 0.1) sawRed = true;
            if (c.blue() > 0.9 && c.red() < 0.1) sawBlue = true;
        }
    }
    EXPECT_TRUE(leftEmpty);
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(sawBlue);
    double w = layout.size().width;
    auto idx = layout.characterIndexAt({200 - w * 0.1, 10});
    ASSERT_TRUE(idx);
    EXPECT_EQ(*idx, 3u);
    EXPECT_FALSE(layout.characterIndexAt({10, 10}));
}

TEST(Text, Utf16OffsetsMapToBytes) {
    std::string s = "a\xC3\xA9\xF0\x9F\x8C\x99z";  // a, e-acute, crescent moon (surrogate pair), z
    EXPECT_EQ(Utf16::length(s), 5u);
    EXPECT_EQ(Utf16::toUtf8Offset(s, 2), 3u);
    EXPECT_EQ(Utf16::toUtf8Offset(s, 4), 7u);
    EXPECT_EQ(Utf16::toUtf16Offset(s, 7), 4u);
}

namespace {
// The pixels of a frame as bytes, for exact comparisons.
std::vector<unsigned char> framePixels(BitmapContext& bc) {
    cairo_surface_t* s = cairo_get_target(bc.cairo());
    cairo_surface_flush(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    return {d, d + static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s)};
}
}  // namespace

TEST(Text, CachedLabelsDrawAndMeasureAsFreshText) {
    struct Case {
        std::string text;
        double size;
        Color color;
        bool dark;
        Point at;
    };
    const std::vector<Case> cases = {
        {"06:00", 9, Color(1, 0.8, 0.2, 1), false, {10.3, 12.7}},
        {"06:00", 9, Color(0.2, 1, 0.4, 1), false, {10.3, 12.7}},
        {"21:45", 12, Color(0.4, 0.6, 1, 0.7), false, {3.5, 4.25}},
        {"Mondaufgang", 9, Color::labelColor(), true, {0, 0}},
        {"Mondaufgang", 9, Color::labelColor(), false, {0.9, 30.1}},
        {"zwei\nZeilen", 12, Color(0, 0, 0, 1), false, {5, 5}},
        {"", 9, Color(1, 1, 1, 1), false, {5, 5}},
    };
    TextLayoutCache cache;
    for (int frame = 0; frame < 2; ++frame) {  // laid out in the first frame, kept in the second
        for (const auto& c : cases) {
            const Font font = Font::boldSystemFont(c.size);
            const auto draw = [&](bool cached) {
                auto bc = BitmapContext::create({120, 60}, 3, false, c.dark);
                bc->setShadow({0.5, 0.5}, 0.5, Color(0, 0, 0, 0.65));
                if (cached) cache.line(c.text, font, c.color, c.dark).layout.draw(*bc, c.at);
                else drawText(*bc, c.text, c.at, font, c.color);
                return framePixels(*bc);
            };
            EXPECT_TRUE(draw(true) == draw(false)) << c.text << " frame " << frame;
            EXPECT_EQ(cache.line(c.text, font, c.color, c.dark).size, measureText(c.text, font)) << c.text;
        }
        cache.endFrame();
        EXPECT_EQ(cache.size(), cases.size()) << "one entry per string, size, colour and appearance";
    }
    // A label not asked for during a frame is gone after it.
    cache.line("06:00", Font::boldSystemFont(9), Color(1, 0.8, 0.2, 1), false);
    cache.endFrame();
    EXPECT_EQ(cache.size(), 1u);
    cache.endFrame();
    EXPECT_EQ(cache.size(), 0u);
}

// Emoji in a name are drawn in colour from the emoji fallback font, never as the empty boxes of
// a missing glyph; plain text around them keeps the system family.
TEST(Text, EmojiDrawInColourFromTheFallbackFont) {
    const struct { const char* text; bool colour; } cases[] = {
        {"\xF0\x9F\x8C\x99", true},                          // crescent moon
        {"Sunrise \xF0\x9F\x8C\x84 Zermatt", true},          // sunrise over mountains, in a name
        {"\xF0\x9F\x93\xB7\xE2\x9B\xB0\xEF\xB8\x8F", true},  // camera, mountain with emoji presentation
        {"Zermatt", false},
    };
    const Font font = Font::systemFont(24);
    EXPECT_EQ(font.familyName(), "DejaVu Sans");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Size size = measureText(c.text, font);
        auto bc = BitmapContext::create({size.width + 8, size.height + 8}, 2, true);
        drawText(*bc, c.text, {4, 4}, font, Color::blackColor());
        // Black text on white has only greys; an emoji's colours are far from grey.
        int coloured = 0;
        for (double y = 0; y < size.height + 8; y += 0.5)
            for (double x = 0; x < size.width + 8; x += 0.5) {
                const Color p = bc->colorAt({x, y});
                const double spread = std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()});
                coloured += spread > 0.25;
            }
        EXPECT_EQ(coloured > 20, c.colour) << coloured;
    }
}
