#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>

#include "AwardsTestSupport.h"
#include "awards/AwardsImageViewController.h"
#include "awards/AwardsInfoViewController.h"
#include "awards/AwardsLinks.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using Card = AwardsCardImageCollectionViewCell;

TEST(AwardsGallery, CardSizes) {
    // A big screen in portrait, cards of 768 x 960.
    EXPECT_DOUBLE_EQ(Card::layoutFor(768, 960, Card::aspectRatio(4000, 3000), true, true, std::nullopt).imageWidth, 614.4);
    EXPECT_DOUBLE_EQ(Card::layoutFor(768, 960, Card::aspectRatio(300, 200), true, true, 300.0).imageWidth, 600);
    // No usable size: 3:2.
    for (auto [w, h] : {std::pair{0.0, 0.0}, {4000.0, 0.0}, {-3.0, 2.0}, {NAN, 2.0}, {INFINITY, 1.0}})
        EXPECT_DOUBLE_EQ(Card::aspectRatio(w, h), 1.5) << w << " x " << h;
    // A phone in landscape shows the picture alone, fitted into the page.
    const auto l = Card::layoutFor(844, 300, 1.5, false, false, std::nullopt);
    EXPECT_FALSE(l.showsDetails);
    EXPECT_DOUBLE_EQ(l.imageWidth, 450);
    EXPECT_TRUE(Card::layoutFor(390, 700, 1.5, false, true, std::nullopt).showsDetails);
}

TEST(AwardsGallery, RingDrawsItsShareAndHidesWhenFull) {
    auto card = Card::create({0, 0, 300, 300});
    auto ring = card->progressView();
    ring->setFrame({0, 0, 120, 120});
    card->setProgress(0.5);
    EXPECT_FALSE(ring->isHidden());
    auto image = platform::Renderer::renderToImage(*ring, 1);
    const platform::Color right = image->colorAt({100, 60}), left = image->colorAt({20, 60});
    EXPECT_GT(right.blue(), right.red() + 0.2);  // the blue arc on the right-hand side
    EXPECT_LT(left.blue(), left.red() + 0.2);    // grey on the left
    card->setProgress(1);
    EXPECT_TRUE(ring->isHidden());
}

TEST(AwardsGallery, PreloadsNeighboursOnly) {
    struct Case {
        std::vector<std::string> images;
        int index;
        std::vector<std::string> preloaded;
    };
    const Case cases[] = {
        {{"a", "b", "c"}, 0, {"b"}},
        {{"a", "b", "c"}, 2, {"b"}},
        {{"a", "b", "c"}, 1, {"a", "c"}},
        {{"a"}, 0, {}},
    };
    for (const Case& c : cases) {
        platform::TestWindow window;
        auto gallery = AwardsImageViewController::create(c.images, "http://127.0.0.1:9/", nullptr, c.index);
        auto nav = platform::NavigationController::create(gallery);
        window.show(nav);
        window.settle();
        EXPECT_EQ(gallery->currentPage(), c.index);
        const std::set<std::string> got(gallery->preloaded().begin(), gallery->preloaded().end());
        EXPECT_EQ(got, std::set<std::string>(c.preloaded.begin(), c.preloaded.end())) << c.index << " of " << c.images.size();
    }
}

TEST(AwardsGallery, LinksAreEncodedAndCaptionLinksOnlyHttp) {
    auto& app = platform::Application::shared();
    app.clearOpenedURLs();
    AwardsLinks::openHashtag("sunset");
    AwardsLinks::openHashtag("sun set&x=1");
    AwardsLinks::openAccount("a/b");
    AwardsLinks::openPost("id1", "Cx?1");
    // Nothing opens the app's own links here, so their web pages serve.
    EXPECT_EQ(AwardsLinks::instagramAppURL("tag", "name", "sun set"), "instagram://tag?name=sun%20set");
    const std::vector<std::string> expected = {
        "https://www.instagram.com/explore/tags/sunset/", "https://www.instagram.com/explore/tags/sun%20set%26x%3D1/",
        "https://www.instagram.com/a%2Fb/", "https://www.instagram.com/p/Cx%3F1"};
    EXPECT_EQ(app.openedURLs(), expected);
    app.clearOpenedURLs();
    EXPECT_FALSE(AwardsLinks::openWebAddress("javascript:alert(1)"));
    EXPECT_FALSE(AwardsLinks::openWebAddress("file:///etc/passwd"));
    AwardsLinks::openWebAddress("www.example.com/x");
    EXPECT_EQ(app.openedURLs(), std::vector<std::string>{"https://www.example.com/x"});
}

TEST(AwardsInformation, RowsPagesAndSubmitFromTheCards) {
    EXPECT_EQ(AwardsInfoViewController::kRowCount, 7);
    EXPECT_EQ(AwardsInfoViewController::webPath(0, "es"), "/es/awards/legado");
    EXPECT_EQ(AwardsInfoViewController::webPath(1, "ca"), "/es/awards/faqs#guardar-foto");
    EXPECT_EQ(AwardsInfoViewController::webPath(2, "en"), "/awards/faqs");
    EXPECT_EQ(WhatsNewAwardsCardsViewController::thirdCardOffsets("it"), (std::pair<double, double>{-0.12, -0.28}));
    EXPECT_EQ(WhatsNewAwardsCardsViewController::thirdCardOffsets("de"), (std::pair<double, double>{-0.12, -0.28}));
    EXPECT_EQ(WhatsNewAwardsCardsViewController::thirdCardOffsets("en"), (std::pair<double, double>{0.06, 0}));

    struct Feed : AwardsCardsViewControllerDelegate {
        std::function<void()> onSubmit;
        void awardsCardsViewControllerDidTapOnSubmitNow() override { onSubmit(); }
    };
    platform::TestWindow window;
    auto root = platform::ViewController::create();
    auto nav = platform::NavigationController::create(root);
    window.show(nav);
    auto info = AwardsInfoViewController::create();
    auto feed = std::make_shared<Feed>();
    info->setCardsDelegate(feed);
    nav->pushViewController(info, false);
    window.settle();
    EXPECT_EQ(info->tableView()->numberOfRowsInSection(0), 7);
    std::size_t stackWhenSubmitted = 0;
    feed->onSubmit = [&] { stackWhenSubmitted = nav->viewControllers().size(); };
    info->tableViewDidSelectRowAtIndexPath(*info->tableView(), {0, 3});
    window.settle();
    auto cards = std::dynamic_pointer_cast<AwardsCardsViewController>(nav->presentedViewController());
    if (!cards) cards = std::dynamic_pointer_cast<AwardsCardsViewController>(info->presentedViewController());
    ASSERT_TRUE(cards);
    cards->doSubmit();
    window.settle();
    // The list is gone before the feed hears of it.
    EXPECT_EQ(stackWhenSubmitted, 1u);
}

TEST(AwardsGallery, ASidewaysDragTurnsThePageAndAnUpwardOneScrollsTheCard) {
    const std::pair<const char*, platform::DeviceProfile> devices[] = {
        {"phone", platform::DeviceProfile::phonePortrait()},
        {"tablet", platform::DeviceProfile::tabletPortrait()},
    };
    for (const auto& [device, profile] : devices) {
        SCOPED_TRACE(device);
        platform::TestWindow window(profile);
        auto gallery = AwardsImageViewController::create({"a", "b", "c"}, "http://127.0.0.1:9/", nullptr, 0);
        auto nav = platform::NavigationController::create(gallery);
        window.show(nav);
        window.settle();
        const platform::Rect pager = gallery->galleryView()->convertRect(gallery->galleryView()->bounds(), nullptr);
        const double y = pager.midY();
        window.pan({pager.maxX() - 40, y}, {pager.minX() + 40, y});
        window.settle();
        EXPECT_EQ(gallery->currentPage(), 1);
        window.pan({pager.minX() + 40, y}, {pager.maxX() - 40, y});
        window.settle();
        EXPECT_EQ(gallery->currentPage(), 0);
        // Up and down stays on the page.
        window.pan({pager.midX(), y + 100}, {pager.midX() + 10, y - 100});
        window.settle();
        EXPECT_EQ(gallery->currentPage(), 0);
    }
}

TEST(AwardsCards, NextBackAndDoneAreTappedAndEveryCardHasAWayOut) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<CardsViewController>()> make;
        platform::DeviceProfile profile;
    };
    const Case cases[] = {
        {"contest cards, phone", [] { return AwardsCardsViewController::create(); }, platform::DeviceProfile::phonePortrait()},
        {"contest cards, tablet", [] { return AwardsCardsViewController::create(); }, platform::DeviceProfile::tabletPortrait()},
        {"what's new, phone", [] { return WhatsNewAwardsCardsViewController::create(); }, platform::DeviceProfile::phonePortrait()},
        {"what's new, tablet", [] { return WhatsNewAwardsCardsViewController::create(); }, platform::DeviceProfile::tabletPortrait()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TestWindow window(c.profile);
        auto host = platform::ViewController::create();
        window.show(host);
        auto deck = c.make();
        host->presentViewController(deck, false);
        window.settle();
        auto& v = *deck->cardsScrollView();
        ASSERT_GE(v.totalPages(), 2);
        EXPECT_TRUE(window.isVisible(*v.crossImageView()));
        const auto tapButton = [&](platform::Button& b) {
            EXPECT_GE(b.frame().height(), 44);
            window.tap(b);
            window.settle();
        };
        for (long page = 1; page < v.totalPages(); ++page) {
            tapButton(*v.nextButton());
            EXPECT_EQ(v.currentPage(), page);
            EXPECT_TRUE(window.isVisible(*v.crossImageView()));
        }
        tapButton(*v.previousButton());
        EXPECT_EQ(v.currentPage(), v.totalPages() - 2);
        tapButton(*v.nextButton());
        std::string done = platform::localizedString("button_done", "Common");
        for (auto& ch : done) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(v.nextButton()->title(), done);
        tapButton(*v.nextButton());  // done
        EXPECT_FALSE(host->presentedViewController());

        // The cross closes from the first card too.
        auto again = c.make();
        host->presentViewController(again, false);
        window.settle();
        window.tap(*again->cardsScrollView()->crossImageView());
        window.settle();
        EXPECT_FALSE(host->presentedViewController());
    }
}
