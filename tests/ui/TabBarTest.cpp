#include <gtest/gtest.h>

#include "platform/ui/AlertController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTabBar.h"

using namespace skyvela;
using platform::DeviceProfile;
using platform::Point;

namespace {

struct Recorder : KTTabBarDelegate {
    std::vector<long> selected;
    int moreTaps = 0;
    std::weak_ptr<platform::ViewController> presenter;
    void tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) override { selected.push_back(item.tag()); }
    bool tabBarDidTapMoreButton(SVTabBar& bar) override {
        ++moreTaps;
        if (auto p = presenter.lock()) bar.showMoreMenu(*p);
        return true;
    }
};

struct Fixture {
    platform::TestWindow window;
    std::shared_ptr<platform::ViewController> screen = platform::ViewController::create();
    std::shared_ptr<SVTabBar> bar;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    Fixture(const DeviceProfile& profile, int count) : window(profile) {
        window.show(screen);
        const platform::Size s = window.window().bounds().size;
        bar = SVTabBar::create({0, s.height - SVTabBar::defaultHeight(), s.width, SVTabBar::defaultHeight()});
        std::vector<std::shared_ptr<SVTabBarItem>> items;
        const char* icons[] = {"menuSun", "menuMoon", "menuMilkyWay", "menuMeteors", "menuTimer",
                               "menuFov", "menuDof", "menuExposure", "menuPois", "menuPlans"};
        for (int i = 0; i < count; ++i)
            items.push_back(SVTabBarItem::create(std::string(icons[i % 10]), 100 + i, "Item " + std::to_string(i)));
        bar->setItems(items);
        recorder->presenter = screen;
        bar->setDelegate(recorder);
        screen->view()->addSubview(bar);
        window.runUntilIdle();
        bar->layoutIfNeeded();
    }
    Point centerOf(const SVTabBarItem& item) { return item.convertPoint(item.bounds().center(), nullptr); }
    std::vector<long> shownTags() {
        std::vector<long> out;
        for (auto& v : bar->subviews())
            if (!v->isHidden()) out.push_back(v->tag());
        return out;
    }
};

}  // namespace

TEST(TabBar, SlotsFollowTheDeviceShape) {
    {
        Fixture f(DeviceProfile::phonePortrait(), 7);
        EXPECT_EQ(f.shownTags(), (std::vector<long>{100, 101, 102, 103, 104, -1}));
        EXPECT_DOUBLE_EQ(f.bar->moreButton()->frame().size.height, 49);
        f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/tabbar_phone.png");
        f.window.tap(f.centerOf(*f.bar->moreButton()));
        f.window.settle();
        EXPECT_EQ(f.recorder->moreTaps, 1);
        auto sheet = std::dynamic_pointer_cast<platform::AlertController>(f.screen->presentedViewController());
        ASSERT_TRUE(sheet);
        std::vector<std::string> titles;
        for (auto& a : sheet->actions()) titles.push_back(a->title());
        EXPECT_EQ(titles, (std::vector<std::string>{"Item 5", "Item 6", "Cancel"}));
        EXPECT_FALSE(f.bar->moreButton()->isActive());
        f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/tabbar_more_menu.png");
        sheet->selectAction(sheet->actions()[1]);
        f.window.settle();
        EXPECT_EQ(f.recorder->selected, (std::vector<long>{106}));
        EXPECT_EQ(f.bar->activeItem(), f.bar->items()[6]);
    }
    {
        Fixture f(DeviceProfile::phoneLandscape(), 7);
        EXPECT_EQ(f.shownTags().size(), 7u);
        // The seven share the width between the notch and the far rounded corners.
        const platform::EdgeInsets safe = f.bar->safeAreaInsets();
        ASSERT_GT(safe.left, 0);
        const double w = std::floor((f.bar->bounds().size.width - safe.left - safe.right) / 7);
        EXPECT_DOUBLE_EQ(f.bar->items()[0]->frame().origin.x, safe.left);
        EXPECT_DOUBLE_EQ(f.bar->items()[6]->frame().origin.x, safe.left + 6 * w);
        EXPECT_DOUBLE_EQ(f.bar->items()[6]->frame().size.width, w);
        EXPECT_LE(f.bar->items()[6]->frame().maxX(), f.bar->bounds().size.width - safe.right);
        EXPECT_TRUE(f.bar->moreButton()->isHidden());
        f.bar->items()[2]->setBadgeValue(3);
        f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/tabbar_landscape_badge.png");
    }
    {
        Fixture f(DeviceProfile::phonePortrait(), 6);
        EXPECT_FALSE(f.bar->moreButton());
        EXPECT_EQ(f.shownTags().size(), 6u);
    }
    {
        Fixture f(DeviceProfile::tabletPortrait(), 10);
        ASSERT_TRUE(f.bar->moreButton());
        EXPECT_TRUE(f.bar->moreButton()->isHidden());
        EXPECT_EQ(f.shownTags().size(), 10u);
        f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/tabbar_tablet.png");
    }
}

TEST(TabBar, TouchesSelectHoldAndCancel) {
    Fixture f(DeviceProfile::phonePortrait(), 4);
    auto& first = *f.bar->items()[0];
    auto& second = *f.bar->items()[1];
    f.window.tap(f.centerOf(first));
    EXPECT_EQ(f.recorder->selected, (std::vector<long>{100}));
    EXPECT_TRUE(first.isActive());
    f.window.tap(f.centerOf(first));
    EXPECT_EQ(f.recorder->selected.size(), 1u) << "the active item selects nothing";

    // Held for more than a second: active before the finger lifts.
    f.window.touchDown(f.centerOf(second));
    f.window.runFor(0.5);
    EXPECT_FALSE(second.isActive());
    f.window.runFor(0.6);
    EXPECT_TRUE(second.isActive());
    f.window.touchUp(f.centerOf(second));
    EXPECT_EQ(f.recorder->selected, (std::vector<long>{100, 101}));

    // A move stops the timer; lifting outside runs the cancelled path.
    auto& third = *f.bar->items()[2];
    f.window.touchDown(f.centerOf(third));
    f.window.touchMove(f.centerOf(third) + Point{2, -60});
    f.window.runFor(1.5);
    EXPECT_FALSE(third.isActive());
    f.window.touchUp(f.centerOf(third) + Point{2, -60});
    EXPECT_EQ(f.recorder->selected.size(), 2u);
    for (auto& item : f.bar->items()) EXPECT_FALSE(item->isActive());
    EXPECT_EQ(f.bar->activeItem(), f.bar->items()[1]) << "the bar keeps its active item";
    f.window.tap(f.centerOf(second));
    EXPECT_EQ(f.recorder->selected.size(), 2u);
}

TEST(TabBar, BadgeHeightAndDefaults) {
    Fixture f(DeviceProfile::phonePortrait(), 3);
    EXPECT_DOUBLE_EQ(SVTabBar::defaultHeight(), 83);
    EXPECT_DOUBLE_EQ(SVTabBar::defaultHeightWithoutMargin(), 49);
    auto& item = *f.bar->items()[0];
    item.setBadgeValue(5);
    ASSERT_TRUE(item.badgeLayer());
    EXPECT_EQ(item.badgeLayer()->superview(), &item);
    EXPECT_DOUBLE_EQ(item.badgeLayer()->frame().origin.x, item.bounds().size.width - 3);
    item.setBadgeValue(0);
    EXPECT_EQ(item.badgeLayer()->superview(), nullptr);
    item.setBadgeValue(3);
    EXPECT_EQ(item.badgeLayer()->superview(), &item);
    EXPECT_EQ(item.badgeLayer()->countString(), "3");

    auto textOnly = SVTabBarItem::create(std::nullopt, 9, "Reset");
    textOnly->setFrame({0, 0, 100, 49});
    textOnly->layoutIfNeeded();
    EXPECT_EQ(textOnly->titleLabel()->frame(), platform::Rect(10, 0, 80, 49));
    EXPECT_DOUBLE_EQ(textOnly->titleLabel()->font().pointSize(), 15);
}

TEST(TabBar, BarAtTheBottomKeepsItsItemsAboveTheHomeIndicatorWhenTurned) {
    // Sized once in the orientation the screen opened in, with the content resting on it.
    for (const bool openedInLandscape : {true, false}) {
        SCOPED_TRACE(openedInLandscape ? "opened sideways" : "opened upright");
        Fixture f(openedInLandscape ? DeviceProfile::phoneLandscape() : DeviceProfile::phonePortrait(), 3);
        auto root = f.screen->view();
        const platform::Rect barFrame = f.bar->frame();
        auto content = platform::View::create({0, 0, barFrame.width(), barFrame.minY() + 1});  // a point under the bar
        content->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        root->insertSubviewBelow(content, f.bar.get());
        auto follower = platform::View::create({10, barFrame.minY() - 40, 40, 40});
        follower->setAutoresizingMask(platform::AutoresizingMask::FlexibleTopMargin);
        root->addSubview(follower);
        // Bars left as they are: one waiting below the window, one that is only the inset's band.
        auto below = SVTabBar::create({0, barFrame.maxY(), barFrame.width(), barFrame.height()});
        root->addSubview(below);
        const double band = f.window.window().windowSafeAreaInsets().bottom;
        auto bandOnly = SVTabBar::create({0, barFrame.maxY() - band, barFrame.width(), band});
        root->addSubview(bandOnly);

        f.window.rotate(openedInLandscape ? false : true);
        f.window.settle();
        const double H = root->bounds().height();
        const double inset = f.window.window().windowSafeAreaInsets().bottom;
        ASSERT_NE(inset, band);
        EXPECT_DOUBLE_EQ(f.bar->frame().height(), SVTabBar::kItemHeight + inset);
        EXPECT_DOUBLE_EQ(f.bar->frame().maxY(), H);
        EXPECT_LE(f.bar->items()[0]->convertRect(f.bar->items()[0]->bounds(), root.get()).maxY(), H - inset);
        EXPECT_DOUBLE_EQ(content->frame().maxY(), f.bar->frame().minY() + 1);
        EXPECT_DOUBLE_EQ(follower->frame().maxY(), f.bar->frame().minY());
        EXPECT_DOUBLE_EQ(below->frame().height(), barFrame.height());
        EXPECT_DOUBLE_EQ(bandOnly->frame().height(), band);
    }
}
