#include <gtest/gtest.h>

#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "ui/VorlinkLabel.h"

using namespace skyvela;

namespace {

using Entries = std::vector<VorlinkElementEntry>;

VorlinkElementEntry E(std::size_t loc, std::size_t len, VorlinkType t, std::string text) {
    return {loc, len, {t, std::move(text)}};
}

struct Recorder : VorlinkLabelDelegate {
    std::vector<std::pair<std::string, VorlinkType>> taps;
    void didTapText(const std::string& text, VorlinkType type) override { taps.emplace_back(text, type); }
};

}  // namespace

TEST(LinkLabel, PatternTable) {
    using T = VorlinkType;
    struct Case {
        std::string text;
        T type;
        Entries expected;
    } cases[] = {
        {"#ab", T::hashtag, {E(0, 3, T::hashtag, "ab")}},
        {"#a", T::hashtag, {}},
        {"x #a", T::hashtag, {E(1, 3, T::hashtag, "a")}},
        {"x #Tag", T::hashtag, {E(1, 5, T::hashtag, "Tag")}},
        {"@a", T::mention, {}},
        {"x @ab", T::mention, {E(1, 4, T::mention, "ab")}},
        {"x.@ab", T::mention, {E(1, 4, T::mention, "ab")}},
        {"x @john.doe", T::mention, {E(1, 10, T::mention, "john.doe")}},
        {"x @john.", T::mention, {E(1, 6, T::mention, "john")}},
        {"x @JoHn", T::mention, {E(1, 6, T::mention, "JoHn")}},
        {"see https://example.org/a?b=1 now", T::url, {E(3, 26, T::url, "https://example.org/a?b=1")}},
        {"go:www.example.org", T::url, {E(2, 16, T::url, ":www.example.org")}},
        {"plain text", T::url, {}},
        // After an emoji (two UTF-16 units) ranges count UTF-16 units, not bytes.
        {"🌙 #moon @sky", T::hashtag, {E(2, 6, T::hashtag, "moon")}},
        {"🌙 #moon @sky", T::mention, {E(8, 5, T::mention, "sky")}},
    };
    for (const Case& c : cases) EXPECT_EQ(VorlinkLabel::elementsInText(c.text).at(c.type), c.expected) << c.text;
    EXPECT_TRUE(VorlinkLabel::isValidURL("https://example.org/a"));
    EXPECT_FALSE(VorlinkLabel::isValidURL(":www.example.org"));
}

TEST(LinkLabel, TapsReachHandlersOrDelegate) {
    platform::TestWindow window;
    auto screen = platform::ViewController::create();
    window.show(screen);
    auto label = VorlinkLabel::create({20, 100, 350, 120});
    label->setNumberOfLines(0);
    label->setFont(platform::Font::systemFont(17));
    label->setTextColor(platform::Color::labelColor());
    label->setURLSelectedColor(platform::Color::redColor());
    label->setText("Moonrise over the bay #bluehour with @ana.m see :https://skyvela.example/plan");
    screen->view()->addSubview(label);
    auto recorder = std::make_shared<Recorder>();
    label->setDelegate(recorder);
    std::vector<std::string> hashtags;
    label->handleHashtagTap([&](const std::string& t) { hashtags.push_back(t); });
    window.runUntilIdle();
    window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/linklabel.png");

    // The hashtag: found by touching its first letter; the character just behind it too.
    const std::string& text = label->text();
    auto pointAt = [&](std::size_t byte) {
        platform::TextLayoutOptions o;
        o.width = label->bounds().size.width;
        platform::TextLayout layout(label->textStorage(), label->font(), label->textColor(), o);
        platform::Rect r = layout.rectForRange(byte, 1);
        return label->convertPoint({r.center().x, r.center().y + std::max(0.0, label->heightCorrection())}, nullptr);
    };
    const std::size_t hash = text.find("#bluehour");
    window.tap(pointAt(hash + 3));
    EXPECT_EQ(hashtags, (std::vector<std::string>{"bluehour"}));
    window.runFor(0.3);
    EXPECT_FALSE(label->selectedElement());
    window.tap(pointAt(hash + 9));  // the blank just behind it
    EXPECT_EQ(hashtags.size(), 2u);
    window.runFor(0.3);

    // A mention without handler goes to the delegate; a link that is no valid URL too.
    label->handleURLTap([&](const std::string&) { FAIL() << "not a valid URL"; });
    window.tap(pointAt(text.find("@ana.m") + 2));
    window.runFor(0.3);
    window.touchDown(pointAt(text.find("skyvela.example")));
    EXPECT_TRUE(label->selectedElement());
    window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/linklabel_selected.png");
    window.touchUp(pointAt(text.find("skyvela.example")));
    window.runFor(0.3);
    ASSERT_EQ(recorder->taps.size(), 2u);
    EXPECT_EQ(recorder->taps[0], std::make_pair(std::string("ana.m"), VorlinkType::mention));
    EXPECT_EQ(recorder->taps[1], std::make_pair(std::string(":https://skyvela.example/plan"), VorlinkType::url));

    // Restyling keeps the elements; an empty text keeps them but nothing can be hit.
    const auto before = label->vorlinkElements();
    label->setFont(platform::Font::systemFont(15));
    EXPECT_EQ(label->vorlinkElements(), before);
    label->setText("");
    EXPECT_EQ(label->vorlinkElements(), before);
    EXPECT_FALSE(label->elementAtLocation({30, 60}));
}
