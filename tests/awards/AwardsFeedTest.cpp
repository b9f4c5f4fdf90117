#include "awards/AwardsViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "awards/AwardsIndex.h"
#include "awards/AwardsInfoViewController.h"
#include "awards/AwardsSettings.h"

#include "AwardsTestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/settings/ServicesSettingsViewController.h"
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
    awardstest::setSetting(AwardsSettings::kBackendURLKey, "");
    awardstest::setSetting(AwardsSettings::kStorageURLKey, "");
    const std::string expected = AwardsSettings::problemsMessage({AwardsSettings::kBackendURLKey, AwardsSettings::kStorageURLKey});
    // Each address is named by its row under Settings › Services and keys.
    for (const char* row : {"settings_service_contest_backend", "settings_service_contest_storage"})
        EXPECT_NE(expected.find(platform::localizedString("settings_services", "Common") + " › " +
                                platform::localizedString(row, "Common") + " is not set"),
                  std::string::npos)
            << expected;
    awardstest::setSetting(AwardsSettings::kWebsiteURLKey, "");
    Feed f;
    auto* message = f.window.findViewWithText(expected);
    ASSERT_TRUE(message);
    EXPECT_TRUE(f.window.isVisible(*message));
    EXPECT_EQ(f.feed->awardsView()->galleryView()->numberOfItemsInSection(0), 0);
    // Submit and the legends say what is missing; the item they were is not left chosen once
    // the alert is answered, and can be tapped again at once.
    struct Case {
        long tab;
        std::string message;
    };
    for (const Case& c : {Case{AwardsViewController::TabSubmit, expected},
                          Case{AwardsViewController::TabLegends, AwardsSettings::problemsMessage({AwardsSettings::kWebsiteURLKey})}}) {
        SCOPED_TRACE(c.tab);
        f.window.tap(f.item(c.tab));
        f.window.settle();
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(f.nav->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().value_or(""), c.message);
        EXPECT_FALSE(f.feed->awardsView()->tabBar()->activeItem());
        ASSERT_FALSE(alert->actions().empty());
        alert->selectAction(alert->actions().front());
        f.window.settle();
        EXPECT_FALSE(f.feed->awardsView()->tabBar()->activeItem());
        EXPECT_FALSE(f.item(c.tab).isActive());
    }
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

TEST(AwardsFeed, MessagesNameEachSettingMissingOrRefusedAndWhy) {
    struct Case {
        const char *backend, *storage, *website;
        std::vector<std::string> feed;     // what the feed's message holds; empty: no message
        std::vector<std::string> website_; // what the web site rows say; empty: they open
    };
    const std::string missing = "is not set", refusedAddress = "must be https";
    const std::string backend = platform::localizedString("settings_service_contest_backend", "Common");
    const std::string storage = platform::localizedString("settings_service_contest_storage", "Common");
    const std::string website = platform::localizedString("settings_service_contest_website", "Common");
    const Case cases[] = {
        {"", "", "", {backend + " " + missing, storage + " " + missing}, {website + " " + missing}},
        {"http://contest.example/", "http://contest.example/", "https://contest.example",
         {backend + " is refused", storage + " is refused", refusedAddress}, {}},
        {"https://contest.example/", "http://127.0.0.1:8765/", "ftp://contest.example",
         {}, {website + " is refused", refusedAddress}},
        {"https://u:p@contest.example/", "https://contest.example/", "https://contest.example",
         {backend + " is refused", refusedAddress}, {}},
        // What follows "#" or "?" would be taken for the host by a reader, not by the request.
        {"https://evil.example#@contest.example/", "https://evil.example/?@contest.example/", "http://contest.example",
         {backend + " is refused", storage + " is refused"}, {website + " is refused"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.backend) + " " + c.storage + " " + c.website);
        awardstest::setSetting(AwardsSettings::kBackendURLKey, c.backend);
        awardstest::setSetting(AwardsSettings::kStorageURLKey, c.storage);
        awardstest::setSetting(AwardsSettings::kWebsiteURLKey, c.website);
        const std::string feed = AwardsSettings::problemsMessage({AwardsSettings::kBackendURLKey, AwardsSettings::kStorageURLKey});
        EXPECT_EQ(feed.empty(), c.feed.empty()) << feed;
        for (const auto& part : c.feed) EXPECT_NE(feed.find(part), std::string::npos) << feed;
        const std::string site = AwardsSettings::problemsMessage({AwardsSettings::kWebsiteURLKey});
        EXPECT_EQ(site.empty(), c.website_.empty()) << site;
        for (const auto& part : c.website_) EXPECT_NE(site.find(part), std::string::npos) << site;
        if (c.website_.empty()) {
            EXPECT_EQ(site.find(backend), std::string::npos);
        }
    }
    awardstest::setSetting(AwardsSettings::kWebsiteURLKey, "");
    // The addresses are named as the services screen names the rows that set them.
    for (const auto& section : ServicesSettingsViewController::sections()) {
        for (const auto& row : section.rows) {
            for (const char* key : {AwardsSettings::kBackendURLKey, AwardsSettings::kStorageURLKey, AwardsSettings::kWebsiteURLKey}) {
                if (std::find(row.keys.begin(), row.keys.end(), std::string_view(key)) != row.keys.end()) {
                    EXPECT_EQ(AwardsSettings::settingName(key), ServicesSettingsViewController::rowPath(row.nameKey)) << key;
                }
            }
        }
    }
    EXPECT_NE(AwardsSettings::settingName(AwardsSettings::kWebsiteURLKey).find(website), std::string::npos);

    // The information list's rows say which setting they lack instead of doing nothing.
    struct Row {
        int row;
        const char* setting;
    };
    for (const Row r : {Row{0, AwardsSettings::kWebsiteURLKey}, Row{4, AwardsSettings::kInstagramAccountKey}}) {
        SCOPED_TRACE(r.row);
        awardstest::setSetting(AwardsSettings::kInstagramAccountKey, "");
        platform::TestWindow window;
        auto info = AwardsInfoViewController::create();
        auto nav = platform::NavigationController::create(info);
        window.show(nav);
        window.settle();
        platform::Application::shared().clearOpenedURLs();
        info->tableViewDidSelectRowAtIndexPath(*info->tableView(), {0, r.row});
        window.settle();
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_NE(alert->message().value_or("").find(AwardsSettings::settingName(r.setting)), std::string::npos)
            << alert->message().value_or("");
        EXPECT_EQ(alert->message().value_or("").find("awards_website_url"), std::string::npos) << "a raw key";
        // The contest itself may well be set up: only the account to follow is missing.
        if (r.row == 4) {
            EXPECT_EQ(alert->alertTitle().value_or(""), platform::localizedString("awards_no_account_title", "Common"));
        }
        EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
    }
}

namespace {

// Where a centred label's text is drawn inside its frame.
platform::Rect drawnTextOf(const platform::Label& label) {
    const platform::Rect f = label.frame();
    const double w = std::min(f.width(), label.sizeThatFits({1e6, 1e6}).width);
    return {f.midX() - w / 2, f.minY(), w, f.height()};
}

}  // namespace

// The header's title and subtitle stand clear of the cover's moon at every width the feed takes
// (a phone either way, a tablet either way) and with a longer subtitle; the moon is where the
// picture shows it.
TEST(AwardsFeed, HeaderTextsStandClearOfTheMoon) {
    struct Case {
        double width, height;
        const char* subtitle;
    };
    const std::string own = common("awards_home_subtitle");
    for (const Case c : {Case{390, 160, nullptr}, Case{375, 160, nullptr}, Case{844, 160, nullptr}, Case{768, 256, nullptr},
                         Case{1024, 256, nullptr}, Case{390, 160, "Planned photographs of the night sky, from everywhere"}}) {
        SCOPED_TRACE(std::to_string(c.width) + (c.subtitle ? ", long subtitle" : ""));
        platform::TestWindow window(platform::DeviceProfile::tabletLandscape());
        auto panel = AwardsViewTopPanel::create({0, 100, c.width, c.height});
        if (c.subtitle) panel->subtitleLabel()->setText(c.subtitle);
        window.show(panel);
        panel->layoutIfNeeded();
        const platform::Rect moon = panel->moonFrame();
        ASSERT_FALSE(moon.isEmpty());
        // The moon's middle is bright, the sky beside it dark.
        const platform::Point middle = panel->convertPoint(moon.center(), &window.window());
        EXPECT_GT(window.colorAt(middle).red(), 0.35);
        EXPECT_LT(window.colorAt({middle.x - moon.width(), middle.y}).red(), 0.3);
        for (const platform::Label* label : {panel->titleLabel(), panel->subtitleLabel()}) {
            SCOPED_TRACE(label->text());
            const platform::Rect text = drawnTextOf(*label);
            EXPECT_LE(text.maxX(), moon.minX()) << "the text runs into the moon";
            EXPECT_GE(text.minX(), 0);
            EXPECT_GE(label->frame().height(), label->sizeThatFits({label->frame().width(), 1e6}).height) << "cut off";
        }
    }
}
