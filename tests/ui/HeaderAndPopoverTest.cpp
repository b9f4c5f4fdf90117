#include <gtest/gtest.h>

#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/TestWindow.h"
#include "ui/SVPopoverBackgroundView.h"
#include "ui/UITableViewColumnHeader.h"

using namespace skyvela;
using platform::Rect;
using platform::TextAlignment;

TEST(ColumnHeader, ArrowSitsBesideTheText) {
    const std::string wide = "A very long column title";
    const double tWide = platform::measureText(wide, platform::Font::systemFont(12)).width;
    ASSERT_GT(tWide, 80);
    struct Case {
        std::string title;
        TextAlignment alignment;
        double x;
    } cases[] = {
        {"", TextAlignment::Center, 40},   // (80 − 0) / 2 + 0
        {wide, TextAlignment::Left, 72},   // wider than the header: W − 8
        {"", TextAlignment::Left, 4},      // t + 4
        {"Az", TextAlignment::Right, 74},  // W − 6
    };
    for (const Case& c : cases) {
        auto h = UITableViewColumnHeader::create({0, 0, 80, 30});
        h->setOrdering(UITableViewColumnHeader::OrderingAscending);
        h->setTitleTextAlignment(c.alignment);
        h->setTitle(c.title);
        h->layoutIfNeeded();
        EXPECT_EQ(h->arrow()->frame(), Rect(c.x, 4, 10, 26)) << c.title;
        EXPECT_EQ(h->titleLabel()->frame().width(), 70);
    }
    // A centred title: half the free space, then the text's width.
    auto h = UITableViewColumnHeader::create({0, 0, 80, 30});
    h->setOrdering(UITableViewColumnHeader::OrderingDescending);
    h->setTitle("f/8");
    const double t = static_cast<float>(platform::measureText("f/8", platform::Font::systemFont(12)).width);
    EXPECT_FLOAT_EQ(h->arrow()->frame().x(), (80 - t) / 2 + t);
}

TEST(ColumnHeader, OrderingNoneHidesTheArrowAndWidensTheTitle) {
    auto h = UITableViewColumnHeader::create({0, 0, 80, 30});
    EXPECT_FALSE(h->arrow()->isHidden());
    EXPECT_FALSE(h->arrow()->image());
    h->setOrdering(UITableViewColumnHeader::OrderingAscending);
    auto up = h->arrow()->image();
    ASSERT_TRUE(up);
    h->setOrdering(UITableViewColumnHeader::OrderingNone);
    h->layoutIfNeeded();
    EXPECT_TRUE(h->arrow()->isHidden());
    EXPECT_EQ(h->titleLabel()->frame(), Rect(0, 0, 80, 30));
    // An unknown order shows the arrow with whatever picture it had.
    h->setOrdering(3);
    h->layoutIfNeeded();
    EXPECT_FALSE(h->arrow()->isHidden());
    EXPECT_EQ(h->arrow()->image(), up);
    EXPECT_EQ(h->titleLabel()->frame().width(), 70);
}

TEST(PopoverBackground, ArrowAndPanelPerDirection) {
    struct Case {
        unsigned direction;
        double offset;
        Rect background, arrow;
        const char* image;
    } cases[] = {
        {1, 0, {0, 14, 300, 186}, {133, 1, 34, 14}, "popoverArrowTop"},
        {1, 200, {0, 14, 300, 186}, {254, 1, 34, 14}, "popoverArrowTop"},  // kept off the far corner
        {1, -500, {0, 14, 300, 186}, {12, 1, 34, 14}, "popoverArrowTop"},
        {2, 0, {0, 0, 300, 186}, {133, 184, 34, 14}, "popoverArrowDown"},
        {4, 10, {14, 0, 286, 200}, {1, 93, 14, 34}, "popoverArrowLeft"},
        {8, 0.5, {0, 0, 286, 200}, {284, 84, 14, 34}, "popoverArrowRight"},  // 83.5 rounds away from zero
    };
    for (const Case& c : cases) {
        auto v = SVPopoverBackgroundView::create({0, 0, 300, 200});
        v->setArrowDirection(c.direction);
        v->setArrowOffset(c.offset);
        v->layoutIfNeeded();
        EXPECT_EQ(v->background()->frame(), c.background) << c.direction << " " << c.offset;
        EXPECT_EQ(v->arrowImageView()->frame(), c.arrow) << c.direction << " " << c.offset;
        EXPECT_EQ(v->arrowImageView()->image(), platform::Image::named(c.image));
    }
    // Any other direction: panel above a bottom band, arrow parked at the origin, picture kept.
    auto v = SVPopoverBackgroundView::create({0, 0, 300, 200});
    v->setArrowDirection(8);
    v->layoutIfNeeded();
    v->setArrowDirection(0);
    v->layoutIfNeeded();
    EXPECT_EQ(v->background()->frame(), Rect(0, 0, 300, 186));
    EXPECT_EQ(v->arrowImageView()->frame(), Rect(0, 0, 34, 14));
    EXPECT_EQ(v->arrowImageView()->image(), platform::Image::named("popoverArrowRight"));
}

TEST(PopoverBackground, RendersSortArrowsAndPanel) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto root = platform::View::create({0, 0, 390, 844});
    root->setBackgroundColor(platform::Color::blackColor());
    auto pop = SVPopoverBackgroundView::create({40, 120, 300, 200});
    pop->setArrowDirection(1);
    pop->setArrowOffset(60);
    root->addSubview(pop);
    double x = 20;
    for (int order : {0, 1, 2}) {
        auto h = UITableViewColumnHeader::create({x, 400, 110, 30});
        h->setTitle("Aperture");
        h->setOrdering(order);
        root->addSubview(h);
        x += 120;
    }
    w.show(root);
    w.renderToPng(testing::TempDir() + "header_popover.png");
}

TEST(PopoverBackground, DrawsThePlatformsPopovers) {
    platform::TestWindow w(platform::DeviceProfile::tabletPortrait());
    auto host = platform::ViewController::create();
    w.show(host);
    auto anchor = platform::View::create({300, 200, 80, 40});
    host->view()->addSubview(anchor);
    auto content = platform::ViewController::create();
    content->setPreferredContentSize({320, 240});
    content->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
    auto* popover = content->popoverPresentationController();
    popover->setSourceView(anchor);
    popover->setSourceRect(anchor->bounds());
    popover->setPermittedArrowDirections(platform::PopoverArrowDirection::Up);
    SVPopoverBackgroundView::installOn(*popover);
    host->presentViewController(content, false);
    w.settle();
    auto backgrounds = w.findAll<SVPopoverBackgroundView>();
    ASSERT_EQ(backgrounds.size(), 1u);
    auto* bg = backgrounds.front();
    EXPECT_EQ(bg->arrowDirection(), 1u);
    const Rect box = bg->frame();
    // The content sits under the arrow band, inset by a point.
    EXPECT_EQ(content->view()->frame(), Rect(box.x() + 1, box.y() + 14 + 1, box.width() - 2, box.height() - 14 - 2));
    // The arrow points at the anchor's middle.
    const Rect arrow = bg->arrowImageView()->convertRect(bg->arrowImageView()->bounds(), nullptr);
    EXPECT_NEAR(arrow.midX(), 340, 1);
    w.renderToPng(testing::TempDir() + "popover_platform.png");
}
