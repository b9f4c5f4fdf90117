#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/SafeAreaTexts.h"
#include "ui/Cards.h"

using namespace skyvela;
using platform::Point;

namespace {

class TipsDeck : public CardsViewController {
public:
    static std::shared_ptr<TipsDeck> create() { return platform::makeShared<TipsDeck>(); }
    void viewDidLoad() override {
        CardsViewController::viewDidLoad();
        cardsScrollView()->titleLabel()->setText("Getting started");
        const char* titles[] = {"Plan the shot", "Find the Milky Way core tonight over the mountains", "Share"};
        for (const char* t : titles)
            cardsScrollView()->addCard(CardView::create(platform::Image::named("menuMilkyWay"), t,
                                                        "Drag the pin to the place you want to shoot from and "
                                                        "watch where the sun and moon rise and set."));
        cardsScrollView()->cards()[2]->setButtonWithTitle("Open the planner", [] {});
    }
};

std::string upper(const char* key) {
    std::string s = platform::localizedString(key, "Common");
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

struct Presented {
    platform::TestWindow w;
    std::shared_ptr<platform::ViewController> host = platform::ViewController::create();
    std::shared_ptr<TipsDeck> deck = TipsDeck::create();
    explicit Presented(const platform::DeviceProfile& p) : w(p) {
        w.show(host);
        host->presentViewController(deck, false);
        w.settle();
    }
    CardsScrollView& view() { return *deck->cardsScrollView(); }
};

}  // namespace

TEST(Cards, ButtonsFollowThePageAndNextIsDoneOnlyOnTheLast) {
    Presented p(platform::DeviceProfile::phonePortrait());
    auto& v = p.view();
    ASSERT_EQ(v.totalPages(), 3);
    EXPECT_EQ(v.previousButton()->title(), "");
    EXPECT_EQ(v.nextButton()->title(), upper("button_next"));
    p.deck->goToNextCard();
    p.w.settle();
    EXPECT_EQ(v.currentPage(), 1);
    EXPECT_EQ(v.previousButton()->title(), upper("button_back"));
    EXPECT_EQ(v.nextButton()->title(), upper("button_next"));
    p.deck->goToNextCard();
    p.w.settle();
    EXPECT_EQ(v.currentPage(), 2);
    EXPECT_EQ(v.nextButton()->title(), upper("button_done"));
    p.w.renderToPng(testing::TempDir() + "cards_phone.png");
    p.deck->goToPreviousCard();
    p.w.settle();
    EXPECT_EQ(v.currentPage(), 1);
    p.deck->goToNextCard();
    p.w.settle();
    p.deck->goToNextCard();  // done
    p.w.settle();
    EXPECT_FALSE(p.host->presentedViewController());
}

TEST(Cards, OnlyTheCrossAreaCloses) {
    Presented p(platform::DeviceProfile::phonePortrait());
    const auto cross = p.view().crossImageView()->frame();
    p.w.tap(Point{cross.maxX() + 25, cross.midY()});  // beside the enlarged area
    p.w.settle();
    EXPECT_TRUE(p.host->presentedViewController());
    p.w.tap(Point{cross.maxX() + 15, cross.midY()});  // inside the 20-point margin
    p.w.settle();
    EXPECT_FALSE(p.host->presentedViewController());
}

// The deck is dark: the status bar the window draws over it is light.
TEST(Cards, TheStatusBarIsLightOverTheDeck) {
    for (const bool dark : {false, true}) {
        Presented p(platform::DeviceProfile::phonePortrait());
        p.w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
        EXPECT_TRUE(p.w.window().statusBarContentIsLight()) << (dark ? "dark" : "light");
    }
}

TEST(Cards, LongTitleShrinksToTwoLinesAndLandscapePhoneHidesTheImage) {
    Presented p(platform::DeviceProfile::phonePortrait());
    auto& card = *p.view().cards()[1];
    auto* title = card.titleLabel();
    EXPECT_LT(title->font().pointSize(), card.titleLabelDefaultFontSize);
    const double one = title->font().lineHeight();
    EXPECT_GT(title->frame().height(), one + title->lineSpacing());  // two lines,
    EXPECT_LE(title->frame().height(), 2 * one + title->lineSpacing() + 1);  // not three
    // One point larger would take three lines.
    auto probe = platform::Label::create(title->text());
    probe->setNumberOfLines(0);
    probe->setLineSpacing(title->lineSpacing());
    probe->setFont(platform::Font::systemFont(title->font().pointSize() + 1));
    EXPECT_GT(probe->sizeThatFits({title->frame().width(), 0}).height, 2 * (one + 1) + title->lineSpacing() + 1);
    EXPECT_FALSE(card.imageView()->isHidden());

    Presented land(platform::DeviceProfile::phoneLandscape());
    auto& flat = *land.view().cards()[0];
    EXPECT_TRUE(flat.imageView()->isHidden());
    EXPECT_EQ(flat.titleLabel()->frame().y(), 40);
    land.w.renderToPng(testing::TempDir() + "cards_landscape.png");
}

TEST(Cards, TabletCardsAreCappedAndAnEmptyDeckLaysOutNothing) {
    Presented p(platform::DeviceProfile::tabletPortrait());
    auto* bg = p.view().cards()[0]->backgroundView();
    EXPECT_EQ(bg->frame().width(), 430);
    EXPECT_EQ(bg->frame().height(), 430);
    p.w.renderToPng(testing::TempDir() + "cards_tablet.png");

    auto empty = CardsScrollView::create();
    empty->setFrame({0, 0, 390, 844});
    empty->layoutIfNeeded();
    EXPECT_EQ(empty->scrollView()->frame(), platform::Rect());
}

TEST(Cards, CrossAndTextsKeepClearOfTheNotchInLandscape) {
    Presented p(platform::DeviceProfile::phoneLandscape());
    const platform::Rect safe = p.w.window().bounds().inset(p.w.window().windowSafeAreaInsets());
    ASSERT_GT(safe.minX(), 0);
    auto* cross = p.view().crossImageView();
    const platform::Rect c = cross->convertRect(cross->bounds(), nullptr);
    EXPECT_GE(c.minX(), safe.minX() + 8) << "the cross lies under the notch";
    EXPECT_EQ(test_support::textsOutsideSafeArea(p.w), std::vector<std::string>{});
    p.w.tap(Point{c.midX(), c.midY()});
    p.w.settle();
    EXPECT_FALSE(p.host->presentedViewController()) << "the cross still closes the deck";
}
