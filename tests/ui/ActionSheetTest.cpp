#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/RecordingGraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTActionSheet.h"

using namespace skyvela;
using platform::Point;
using platform::Rect;

namespace {

struct Screen {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<platform::Button> below = platform::Button::create(Rect{0, 380, 390, 80});
    int belowTaps = 0;
    Screen() {
        auto root = platform::View::create({0, 0, 390, 844});
        root->setBackgroundColor(platform::Color::rgb(30, 60, 90));
        below->addAction(platform::ControlEvents::TouchUpInside, [this](platform::Control&) { ++belowTaps; });
        root->addSubview(below);
        w.show(root);
    }
    Point centreOf(KTActionSheet& sheet, long index) {
        for (auto& v : sheet.subviews())
            if (v->tag() == index && dynamic_cast<KTActionSheetButton*>(v.get()))
                return v->convertPoint({v->bounds().width() / 2, v->bounds().height() / 2}, nullptr);
        return {};
    }
};

}  // namespace

TEST(ActionSheet, OrderLayoutAndEachBlockOnce) {
    Screen s;
    std::vector<std::string> ran;
    auto sheet = KTActionSheet::create(std::string("Delete this photo from the plan?"));
    sheet->setCancelButtonWithTitle("Cancel", [&] { ran.push_back("cancel"); });
    sheet->addButtonWithTitle("Share", [&] { ran.push_back("share"); });
    sheet->setDestructiveButtonWithTitle("Delete", [&] { ran.push_back("delete"); });
    sheet->addButtonWithTitle("Copy", 0, [&] { ran.push_back("copy"); });
    EXPECT_EQ(sheet->buttonCount(), 2);
    sheet->showInView(nullptr);
    s.w.settle();

    std::vector<std::string> titles;
    for (const auto& item : sheet->buttonItems()) titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Copy", "Share", "Delete", "Cancel"}));
    const double t = std::ceil(platform::measureText("Delete this photo from the plan?", platform::Font::systemFont(15), 390).height);
    const double height = 47 * 4 + t + 35;
    EXPECT_EQ(sheet->frame(), Rect(26, ((844 - 68 - 26) - height) / 2 + 68, 338, height));
    EXPECT_EQ(sheet->titleLabel()->frame(), Rect(35, 0, 268, t));
    EXPECT_FALSE(sheet->backgroundView()->isHidden());
    EXPECT_DOUBLE_EQ(sheet->backgroundView()->alpha(), 1);
    std::vector<int> styles;
    for (auto& v : sheet->subviews())
        if (auto* b = dynamic_cast<KTActionSheetButton*>(v.get())) styles.push_back(b->borderStyle);
    EXPECT_EQ(styles, (std::vector<int>{1, 0, 0, 2}));
    s.w.renderToPng(testing::TempDir() + "action_sheet.png");

    // The dimming window above takes the touch: the button under it hears nothing.
    s.w.tap(Point{195, 20});
    EXPECT_EQ(s.belowTaps, 0);
    EXPECT_TRUE(ran.empty());

    s.w.tap(s.centreOf(*sheet, 2));
    s.w.settle();
    EXPECT_EQ(ran, std::vector<std::string>{"delete"});
    EXPECT_TRUE(sheet->backgroundView()->isHidden());
    EXPECT_FALSE(sheet->superview());
    // With the sheet gone, touches reach the application again.
    s.w.tap(Point{195, 420});
    EXPECT_EQ(s.belowTaps, 1);
    EXPECT_EQ(ran.size(), 1u);
}

// A button's face is its kind's two-tone tile, laid from the button's corner in one fill: a wide
// sheet on a large tablet has hundreds of tiles a button, drawn again at every frame.
TEST(ActionSheet, EachKindOfButtonIsLaidWithItsTileInOneFill) {
    struct Case {
        std::int32_t type;
        platform::Color dark, light;
    };
    using platform::Color;
    for (const Case& c : {Case{KTActionSheetButtonItem::Normal, Color::rgb(0x33, 0x33, 0x35), Color::rgb(0x3a, 0x3a, 0x3c)},
                          Case{KTActionSheetButtonItem::Cancel, Color::rgb(0x22, 0x22, 0x24), Color::rgb(0x2a, 0x2a, 0x2c)},
                          Case{KTActionSheetButtonItem::Destructive, Color::rgb(0x6a, 0x18, 0x18), Color::rgb(0x7a, 0x1d, 0x1d)}}) {
        SCOPED_TRACE(c.type);
        auto button = KTActionSheetButton::create({0, 0, 692, 47});
        button->type = c.type;
        button->borderStyle = KTActionSheetButton::Rounded;
        auto recording = platform::RecordingGraphicsContext::create({692, 47});
        button->draw(*recording, button->bounds());
        int images = 0;
        for (const auto& paint : recording->paints()) images += paint.kind == platform::RecordedPaint::Kind::Image;
        EXPECT_EQ(images, 1);

        auto bitmap = platform::BitmapContext::create({692, 47}, 3);
        button->draw(*bitmap, button->bounds());
        for (Point p : {Point{4.5, 4.5}, Point{6.5, 6.5}, Point{600.5, 40.5}}) EXPECT_EQ(bitmap->colorAt(p), c.dark) << p.x;
        for (Point p : {Point{6.5, 4.5}, Point{4.5, 6.5}, Point{602.5, 40.5}}) EXPECT_EQ(bitmap->colorAt(p), c.light) << p.x;
    }
}

TEST(ActionSheet, UntitledSheetAndDismissWithoutAnimation) {
    Screen s;
    int cancelled = 0;
    auto sheet = KTActionSheet::create();
    sheet->setCancelButtonWithTitle("Cancel", [&] { ++cancelled; });
    sheet->setCancelButtonWithTitle("Close", [&] { cancelled += 10; });  // replaces the first
    sheet->showInView(nullptr);
    s.w.settle();
    EXPECT_EQ(sheet->frame().height(), 47);
    EXPECT_EQ(sheet->buttonItems().size(), 1u);
    sheet->dismissWithClickedButtonIndex(5, false);  // out of range: no block
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(sheet->backgroundView()->isHidden());
    sheet->showInView(nullptr);
    s.w.settle();
    sheet->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(cancelled, 10);
}

// Shown upright and then turned, the dimming still covers the whole screen (nothing beside it
// reaches the screen below), the panel spans it again, and Escape takes the sheet's Cancel.
TEST(ActionSheet, FollowsATurnAndEscapeCancelsIt) {
    Screen s;
    std::vector<std::string> ran;
    auto sheet = KTActionSheet::create(std::string("Choose the sensor"));
    sheet->addButtonWithTitle("Full frame", [&] { ran.push_back("full frame"); });
    sheet->setCancelButtonWithTitle("Cancel", [&] { ran.push_back("cancel"); });
    sheet->showInView(nullptr);
    s.w.settle();
    const double height = sheet->frame().height();

    s.w.rotate(true);
    const Rect screen = s.w.window().bounds();
    ASSERT_GT(screen.width(), screen.height());
    EXPECT_EQ(sheet->backgroundView()->frame(), screen);
    EXPECT_EQ(sheet->frame(), Rect(26, ((screen.height() - 68 - 26) - height) / 2 + 68, screen.width() - 52, height));
    for (auto& v : sheet->subviews())
        if (dynamic_cast<KTActionSheetButton*>(v.get())) {
            EXPECT_EQ(v->frame().width(), screen.width() - 52);
        }
    EXPECT_EQ(sheet->titleLabel()->frame().width(), screen.width() - 52 - 70);
    s.w.tap(Point{screen.width() - 10, screen.height() - 10});
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(sheet->backgroundView()->isHidden());

    EXPECT_TRUE(platform::performEscape(s.w.window()));
    s.w.settle();
    EXPECT_EQ(ran, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(sheet->backgroundView()->isHidden());
    EXPECT_FALSE(platform::escapeControl(s.w.window()) && platform::escapeControl(s.w.window())->isDescendantOf(sheet.get()));
}
