// The main menu's views: tile grid arithmetic, the section bar, paging between sections.
#include <gtest/gtest.h>

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestWindow.h"
#include "shell/SVMenuView.h"
#include "shell/SVSectionButtonsView.h"
#include "shell/SVSectionMenuView.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::DeviceProfile;
using platform::PlistArray;
using platform::PlistDict;
using platform::Rect;
using platform::TestWindow;

namespace {

PlistArray tiles(int count) {
    PlistArray out;
    out.reserve(static_cast<std::size_t>(count));
    // Each value is made in place: moving a finished one in makes GCC 12 at -O2 report the
    // variant's other members as maybe uninitialised.
    for (int i = 0; i < count; ++i)
        out.emplace_back(PlistDict{{"Title", "tile_" + std::to_string(i)}, {"Tag", i}, {"Controller", "X"}});
    return out;
}

class PagesDelegate : public SVMenuViewDelegate {
public:
    std::vector<int> perSection;
    std::vector<long> changes;
    std::vector<long> taps;
    PlistArray svMenuViewDelegateMenuDataForSectionId(SVMenuView&, unsigned long section) override {
        return tiles(section < perSection.size() ? perSection[section] : 0);
    }
    void svMenuViewDelegateDidTapOnButton(SVMenuView&, SVMenuButton& b) override { taps.push_back(b.tag()); }
    void svMenuViewDelegateDidChangeSection(SVMenuView&, long section) override { changes.push_back(section); }
};

class RecordingBar : public SVSectionMenuViewDelegate {
public:
    std::vector<long> changes;
    void svSectionMenuViewDidChangeSection(SVSectionMenuView&, long section) override { changes.push_back(section); }
};

bool sameColor(const platform::Color& a, const platform::Color& b) {
    return std::fabs(a.red() - b.red()) < 1e-3 && std::fabs(a.green() - b.green()) < 1e-3 &&
           std::fabs(a.blue() - b.blue()) < 1e-3;
}

}  // namespace

TEST(MainMenuViews, TileGridFitsTheWidestTilesUpTo185Points) {
    struct Case {
        double pageWidth;
        int perRow;
        double width, height;
    };
    for (const Case c : {Case{320, 2, 163, 142}, Case{375, 2, 190.5, 166}, Case{768, 4, 194.5, 170},
                         Case{1024, 5, 207.2, 181}}) {
        EXPECT_EQ(SVSectionButtonsView::calculateButtonsPerRow(c.pageWidth), c.perRow) << c.pageWidth;
        auto page = SVSectionButtonsView::create(tiles(c.perRow));
        page->setFrame({0, 0, c.pageWidth, 600});
        page->layoutIfNeeded();
        const Rect first = page->buttons().front()->frame(), last = page->buttons().back()->frame();
        EXPECT_NEAR(first.width(), c.width, 0.5) << c.pageWidth;
        EXPECT_EQ(first.height(), c.height) << c.pageWidth;
        EXPECT_EQ(first.origin, (platform::Point{-2, -2}));
        // The row reaches 2 beyond the right edge, and each tile shares exactly 2 points with the
        // next, on whole points.
        EXPECT_EQ(last.maxX(), c.pageWidth + 2) << c.pageWidth;
        for (int i = 0; i + 1 < c.perRow; ++i) {
            const Rect a = page->buttons()[i]->frame(), b = page->buttons()[i + 1]->frame();
            EXPECT_EQ(a.maxX() - b.x(), 2) << c.pageWidth << " tile " << i;
            EXPECT_EQ(b.x(), std::round(b.x())) << c.pageWidth << " tile " << i;
            EXPECT_EQ(b.width(), std::round(b.width())) << c.pageWidth << " tile " << i;
        }
        EXPECT_TRUE(page->dummyButtons().empty());
    }
}

TEST(MainMenuViews, LastRowIsFilledWithPlaceholdersThatDoNothing) {
    auto page = SVSectionButtonsView::create(tiles(5));
    int tapped = 0;
    page->addTarget([&](SVMenuButton&) { ++tapped; });
    TestWindow window(DeviceProfile::compactPhone());
    page->setFrame({0, 0, 375, 600});
    window.show(page);
    ASSERT_EQ(page->dummyButtons().size(), 1u);
    const Rect lastTile = page->buttons()[4]->frame(), placeholder = page->dummyButtons()[0]->frame();
    EXPECT_EQ(lastTile.origin, (platform::Point{-2, -2 + 2 * (166 - 2)}));
    EXPECT_EQ(placeholder.origin, (platform::Point{lastTile.maxX() - 2, lastTile.y()}));
    EXPECT_EQ(page->verticalScrollView()->contentSize(), (platform::Size{375, 3 * 164}));
    EXPECT_TRUE(page->dummyButtons()[0]->currentTitle().empty());
    window.tap({placeholder.midX() + 20, placeholder.midY()});
    EXPECT_EQ(tapped, 0);
    window.tap({lastTile.midX() - 20, lastTile.midY()});
    EXPECT_EQ(tapped, 1);
    // A second layout replaces the placeholders instead of adding more.
    page->setNeedsLayout();
    page->layoutIfNeeded();
    EXPECT_EQ(page->dummyButtons().size(), 1u);
    EXPECT_EQ(page->verticalScrollView()->subviews().size(), 1u + 5u + 1u);  // logo, tiles, placeholder
}

TEST(MainMenuViews, TileCaptionAndIconSitInTheCentredBlock) {
    auto tile = SVMenuButton::create({0, 0, 190.5, 166});
    tile->setTitle("Depth of field");
    tile->layoutIfNeeded();
    const Rect caption = tile->titleLabel()->frame();
    const double v = (166 - 142) / 2.0;
    EXPECT_NEAR(caption.x(), (190.5 - 164) / 2 + 20, 1e-9);
    EXPECT_NEAR(caption.y(), v + 142 - 14.2 - 40, 1e-9);
    EXPECT_EQ(caption.size, (platform::Size{124, 40}));
    EXPECT_EQ(tile->titleLabel()->numberOfLines(), 2);
    tile->setTitle("Planner");
    tile->layoutIfNeeded();
    EXPECT_EQ(tile->titleLabel()->numberOfLines(), 1);
}

TEST(MainMenuViews, TileUrlFollowsThePreferredLocalization) {
    const platform::PlistValue links(PlistDict{{"es", "https://es.example/"}, {"default", "https://example.com/"}});
    EXPECT_EQ(SVMenuButton::resolvedURL(links, {"de", "en", "es"}, {"es-ES", "en"}), "https://es.example/");
    EXPECT_EQ(SVMenuButton::resolvedURL(links, {"de", "en", "es"}, {"de-AT", "es"}), "https://example.com/");
    EXPECT_EQ(SVMenuButton::resolvedURL(links, {"en"}, {"es"}), "https://example.com/");
    EXPECT_EQ(SVMenuButton::resolvedURL(platform::PlistValue("mailto:a@example.com"), {"en"}, {"en"}), "mailto:a@example.com");
    EXPECT_EQ(SVMenuButton::resolvedURL(platform::PlistValue(PlistDict{{"fr", "x"}}), {"en"}, {"en"}), "");
}

TEST(MainMenuViews, SectionBarCentresTheMiddleOfAnOddNumberAndSpreadsAnEvenNumber) {
    auto bar = SVSectionMenuView::create();
    bar->setFrame({35, 0, 320, 132});
    bar->addItems({"One", "Two", "Three"});
    bar->layoutIfNeeded();
    const auto& labels = bar->sectionLabels();
    const Rect middle = labels[1]->frame();
    EXPECT_NEAR(middle.midX(), 160, 0.5);
    EXPECT_EQ(middle.maxY(), 132 - 12);
    const double leftGap = labels[0]->frame().x();
    EXPECT_NEAR(middle.x() - labels[0]->frame().maxX(), leftGap, 1e-9);
    EXPECT_NEAR(320 - labels[2]->frame().maxX(), labels[2]->frame().x() - middle.maxX(), 1e-9);

    bar->addItems({"First", "Second"});
    bar->layoutIfNeeded();
    const Rect a = bar->sectionLabels()[0]->frame(), b = bar->sectionLabels()[1]->frame();
    const double gap = (320 - a.width() - b.width()) / 3;
    EXPECT_NEAR(a.x(), gap, 1e-9);
    EXPECT_NEAR(b.x(), a.maxX() + gap, 1e-9);
    EXPECT_NEAR(320 - b.maxX(), gap, 1e-9);
}

TEST(MainMenuViews, SectionBarTapsCountTenPointsBesideALabel) {
    TestWindow window;
    auto bar = SVSectionMenuView::create();
    auto recorder = std::make_shared<RecordingBar>();
    bar->setDelegate(recorder);
    bar->setFrame({0, 0, 320, 132});
    bar->addItems({"One", "Two", "Three"});
    window.show(bar);
    bar->setSelectedSectionIndex(1);
    EXPECT_TRUE(recorder->changes.empty());
    const Rect first = bar->sectionLabels()[0]->frame();
    EXPECT_EQ(bar->sectionMenuIndexForX(first.x() - 8), 0);
    EXPECT_EQ(bar->sectionMenuIndexForX(first.x() - 12), -1);
    window.tap({first.x() - 12, first.midY()});
    EXPECT_TRUE(recorder->changes.empty());
    window.tap({first.x() - 8, first.midY()});
    EXPECT_EQ(recorder->changes, std::vector<long>{0});
    EXPECT_EQ(bar->selectedSectionIndex(), 0);
    EXPECT_TRUE(sameColor(bar->sectionLabels()[0]->textColor(), uiColor(ColorConstants::skyvelaYellow())));
    EXPECT_TRUE(sameColor(bar->sectionLabels()[1]->textColor(), platform::Color::whiteColor()));
    // The dot sits 6 points above the bottom, centred under the selected label.
    window.runUntilIdle();
    EXPECT_NEAR(bar->selectedMenuCircle()->frame().midX(), bar->sectionLabels()[0]->frame().midX(), 1e-9);
    EXPECT_EQ(bar->selectedMenuCircle()->frame().maxY(), 132 - 6);
    // Out of range and repeated selections are ignored.
    bar->setSelectedSectionIndex(3, false, true);
    bar->setSelectedSectionIndex(0, false, true);
    EXPECT_EQ(recorder->changes.size(), 1u);
}

namespace {

struct MenuFixture {
    explicit MenuFixture(const DeviceProfile& profile, std::vector<int> perSection = {3, 5, 4})
        : window(profile), delegate(std::make_shared<PagesDelegate>()) {
        delegate->perSection = std::move(perSection);
        std::vector<std::string> titles;
        for (std::size_t i = 0; i < delegate->perSection.size(); ++i) titles.push_back("Section " + std::to_string(i));
        menu = SVMenuView::create(titles);
        menu->setDelegate(delegate);
        menu->setFrame({0, 0, profile.size().width, profile.size().height});
        menu->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        menu->setSelectedSectionIndex(1);
        window.show(menu);
    }
    TestWindow window;
    std::shared_ptr<PagesDelegate> delegate;
    std::shared_ptr<SVMenuView> menu;
};

}  // namespace

TEST(MainMenuViews, MenuLaysOutBarLogoAndPagesForTheShape) {
    struct Case {
        const char* what;
        DeviceProfile profile;
        bool logo;
    };
    for (const Case& c : {Case{"phone portrait", DeviceProfile::phonePortrait(), true},
                          Case{"phone landscape", DeviceProfile::phoneLandscape(), false},
                          Case{"tablet landscape", DeviceProfile::tabletLandscape(), true}}) {
        MenuFixture f(c.profile);
        const double W = c.profile.size().width, H = c.profile.size().height;
        const double T = c.profile.safeAreaInsets().top;
        const double bar = T + 45 + (c.logo ? 40 : 0);
        EXPECT_EQ(f.menu->sectionMenu()->frame(), (Rect{(W - 320) / 2, 0, 320, bar})) << c.what;
        EXPECT_EQ(f.menu->logo()->isHidden(), !c.logo) << c.what;
        const Rect pages = f.menu->horizontalScrollView()->frame();
        // From under the bar to the window's bottom edge, not past it.
        EXPECT_EQ(pages, (Rect{0, bar, W, H - bar})) << c.what;
        EXPECT_EQ(f.menu->horizontalScrollView()->contentSize(), (platform::Size{3 * W, pages.height()})) << c.what;
        EXPECT_EQ(f.menu->menus()[2]->frame(), (Rect{2 * W, 0, W, pages.height()})) << c.what;
        EXPECT_EQ(f.menu->horizontalScrollView()->contentOffset().x, W) << c.what;
        EXPECT_EQ(f.menu->currentSectionMenu(), f.menu->menus()[1].get()) << c.what;
        EXPECT_EQ(f.menu->sectionMenu()->selectedSectionIndex(), 1) << c.what;
    }
}

TEST(MainMenuViews, DraggingAPageHalfWayBlendsTheBarAndReleasingSettles) {
    MenuFixture f(DeviceProfile::phonePortrait());
    auto* scroll = f.menu->horizontalScrollView();
    const double W = 390;
    auto* bar = f.menu->sectionMenu();
    auto* page = f.menu->currentSectionMenu();
    const double fromX = bar->sectionLabels()[1]->frame().midX(), toX = bar->sectionLabels()[2]->frame().midX();
    // Half a page towards section 2.
    scroll->setContentOffset({W + W / 2, 0});
    const auto half = ColorConstants::interpolateStartColor(ColorConstants::skyvelaYellow(), RGBAColor::rgb255(255, 255, 255), 0.5, 1);
    EXPECT_TRUE(sameColor(bar->sectionLabels()[1]->textColor(), uiColor(half)));
    EXPECT_TRUE(sameColor(bar->sectionLabels()[2]->textColor(), uiColor(half)));
    EXPECT_NEAR(bar->selectedMenuCircle()->frame().midX(), (fromX + toX) / 2, 1e-6);
    // The page being left stays in place, fades and shrinks.
    EXPECT_EQ(page->frame().x() + page->frame().width() / 2 - page->transform().tx, W + W / 2 + W / 2);
    EXPECT_NEAR(page->alpha(), 1 - 0.9 * 0.5, 1e-6);
    EXPECT_LT(page->transform().a, 0.95);
    EXPECT_GT(page->transform().a, 0.8);
    EXPECT_NEAR(f.menu->currentPageTransform().at(3, 4), -0.0005 * std::cos(7.5 * M_PI / 180), 1e-9);
    // Settling on the nearer page (offset just past the middle goes to page 2).
    scroll->setContentOffset({W + W * 0.6, 0});
    f.menu->processScrollEnd();
    EXPECT_EQ(f.delegate->changes.back(), 2);
    EXPECT_EQ(f.menu->currentSectionMenu(), f.menu->menus()[2].get());
    EXPECT_EQ(bar->selectedSectionIndex(), 2);
    EXPECT_EQ(page->alpha(), 1);
    EXPECT_TRUE(page->transform().isIdentity());
    EXPECT_EQ(page->frame().x(), W);
}

TEST(MainMenuViews, SwipeOnThePagesChangesTheSection) {
    MenuFixture f(DeviceProfile::phonePortrait());
    const Rect pages = f.menu->horizontalScrollView()->frame();
    f.window.pan({300, pages.y() + 200}, {60, pages.y() + 200}, 0.2, 10);
    f.window.runFor(1);
    ASSERT_FALSE(f.delegate->changes.empty());
    EXPECT_EQ(f.delegate->changes.back(), 2);
    EXPECT_EQ(f.menu->horizontalScrollView()->contentOffset().x, 2 * 390);
    // Tapping a section title scrolls there with animation and settles.
    const Rect first = f.menu->sectionMenu()->sectionLabels()[0]->frame();
    f.window.tap(f.menu->sectionMenu()->convertPoint({first.midX(), first.midY()}, nullptr));
    f.window.runFor(1);
    EXPECT_EQ(f.delegate->changes.back(), 0);
    EXPECT_EQ(f.menu->horizontalScrollView()->contentOffset().x, 0);
    EXPECT_EQ(f.menu->currentSectionMenu(), f.menu->menus()[0].get());
}

TEST(MainMenuViews, TappingATileTellsTheDelegate) {
    MenuFixture f(DeviceProfile::phonePortrait());
    auto* tile = f.menu->menus()[1]->buttons()[3].get();
    f.window.tap(*tile);
    EXPECT_EQ(f.delegate->taps, std::vector<long>{3});
}
