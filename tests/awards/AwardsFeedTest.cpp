#include "awards/AwardsViewController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "awards/AwardsIndex.h"

#include "AwardsTestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "ui/CommonText.h"

using namespace skyvela;
using awardstest::ContestFixture;
using awardstest::waitFor;

namespace {

struct Feed {
    platform::TestWindow window;
    std::shared_ptr<AwardsViewController> feed = AwardsViewController::create();
    std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::create(feed);
    Feed() {
        window.show(nav);
        window.settle();
    }
    SVTabBarItem& item(long tag) {
        for (auto& i : feed->awardsView()->tabBar()->items())
            if (i->tag() == tag) return *i;
        throw std::runtime_error("no item");
    }
};

}  // namespace

TEST(AwardsFeed, ColumnsAndThumbnailSizes) {
    const std::pair<double, int> widths[] = {{500, 3}, {501, 4}, {768, 4}, {769, 5}, {1200, 5}, {1201, 6}};
    for (auto [w, n] : widths) EXPECT_EQ(AwardsViewController::numberOfColsForWidth(w), n) << w;
    EXPECT_NEAR(AwardsViewController::itemSideForWidth(375), 123.67, 0.005);
    EXPECT_EQ(AwardsViewController::legendsPath("en"), "/awards/legends");
    EXPECT_EQ(AwardsViewController::legendsPath("ca"), "/es/awards/leyendas");
    EXPECT_EQ(AwardsViewController::legendsPath("es"), "/es/awards/leyendas");
}

TEST(AwardsFeed, WithoutAServiceTheFeedAndSubmitSaySo) {
    // No copy of an index that an earlier case's contest left behind.
    std::error_code ec;
    std::filesystem::remove(AwardsIndex::awardsIndexLocalFilePath(), ec);
    Feed f;
    auto* message = f.window.findViewWithText(common("awards_not_set_up_message"));
    ASSERT_TRUE(message);
    EXPECT_TRUE(f.window.isVisible(*message));
    EXPECT_EQ(f.feed->awardsView()->galleryView()->numberOfItemsInSection(0), 0);
    f.window.tap(f.item(AwardsViewController::TabSubmit));
    f.window.settle();
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(f.nav->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message().value_or(""), common("awards_not_set_up_message"));
    // The item can be tapped again at once.
    EXPECT_FALSE(f.feed->awardsView()->tabBar()->activeItem());
}

TEST(AwardsFeed, ShowsTheIndexAndKeepsItsPlaceThroughAMemoryWarning) {
    ContestFixture contest;
    std::string images = R"({"images":[)";
    for (int i = 0; i < 60; ++i) images += (i ? ",\"p" : "\"p") + std::to_string(i) + "\"";
    awardstest::writeFile(contest.folder() / "awards.json", images + "]}");
    Feed f;
    auto grid = [&] { return f.feed->awardsView() ? f.feed->awardsView()->galleryView() : nullptr; };
    ASSERT_TRUE(waitFor([&] { return grid()->numberOfItemsInSection(0) == 60; }));
    EXPECT_FALSE(f.window.isVisible(*f.feed->awardsView()->messageLabel()));
    f.window.runUntilIdle();
    const auto side = AwardsViewController::itemSideForWidth(f.feed->view()->bounds().width());
    const auto cell = grid()->cellForItemAtIndexPath({0, 4});
    ASSERT_TRUE(cell);
    EXPECT_NEAR(cell->frame().width(), side, 1e-9);
    EXPECT_EQ(std::static_pointer_cast<AwardsThumbnailCollectionViewCell>(cell)->imageId(), "p4");

    grid()->setContentOffset({0, 700});
    f.nav->pushViewController(platform::ViewController::create(), false);
    f.window.settle();
    EXPECT_DOUBLE_EQ(f.feed->currentScrollOffset(), 700);
    f.feed->didReceiveMemoryWarning();
    EXPECT_FALSE(f.feed->isViewLoaded());
    f.nav->popViewController(false);
    f.window.settle();
    ASSERT_TRUE(f.feed->isViewLoaded());
    ASSERT_TRUE(waitFor([&] { return grid() && grid()->contentOffset().y == 700; }));
    EXPECT_EQ(grid()->numberOfItemsInSection(0), 60);
}
