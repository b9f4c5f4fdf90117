#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Contrast.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTCalculatorInputPad.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::Rect;

namespace {

struct PressLog : KTCalculatorInputPadDelegate {
    std::vector<long> tags;
    void inputPadHasSelectButton(KTCalculatorInputPad&, KTCalculatorInputPadButton& b) override { tags.push_back(b.tag()); }
};

std::shared_ptr<KTCalculatorInputPad> makePad(Rect frame) {
    auto pad = KTCalculatorInputPad::create(frame);
    pad->addButton(platform::Image::named("menuFov"), "Focal length", "50 mm", 1);
    pad->addButton(platform::Image::named("menuDof"), "Aperture", "f/2.8", 2);
    pad->addButton(platform::Image::named("menuExposure"), "Distance", "10 m", 3, false);
    return pad;
}

}  // namespace

TEST(CalculatorInputPad, EqualButtonsSideBySideAndPresses) {
    platform::TestWindow w(platform::DeviceProfile::compactPhone());
    auto pad = makePad({0, 500, 320, 80});
    auto log = std::make_shared<PressLog>();
    pad->setDelegate(log);
    w.show(pad);
    const float width = 320.0f / 3.0f;
    for (int i = 0; i < 3; ++i) {
        const auto& b = pad->buttons()[i];
        EXPECT_EQ(b->frame(), Rect(static_cast<float>(width * i), 0, width, 80)) << i;
    }
    EXPECT_EQ(pad->buttons()[0]->buttonPosition(), KTCalculatorInputPadButton::PositionFirst);
    EXPECT_EQ(pad->buttons()[1]->buttonPosition(), KTCalculatorInputPadButton::PositionMiddle);
    EXPECT_EQ(pad->buttons()[2]->buttonPosition(), KTCalculatorInputPadButton::PositionLast);
    // Only the last button has no separator on its right edge (probed on whole points).
    auto even = makePad({0, 100, 300, 80});
    w.window().addSubview(even);
    w.runUntilIdle();
    const platform::Color separator = uiColor(ColorConstants::panelColor());
    EXPECT_EQ(w.colorAt({99.5, 140}), separator);
    EXPECT_EQ(w.colorAt({199.5, 140}), separator);
    EXPECT_EQ(w.colorAt({299.5, 140}), uiColor(ColorConstants::menuButtonColor()));
    even->removeFromSuperview();

    w.tap(*pad->buttons()[1]);
    pad->buttons()[2]->setButtonEnabled(false);
    w.tap(*pad->buttons()[2]);  // still touchable
    EXPECT_EQ(log->tags, (std::vector<long>{2, 3}));
    // Phones show no caption; the value spans the button.
    EXPECT_TRUE(pad->buttons()[0]->titleLabel()->isHidden());
    EXPECT_EQ(pad->buttons()[0]->valueLabel()->frame(), Rect(10, 0.72 * 80 - 4, width - 20, 22));
    // Dimmed, its texts stand apart from the enabled yellow yet still read on the button.
    const platform::Color ground = uiColor(ColorConstants::menuButtonColor());
    for (bool dark : {false, true})
        for (const platform::Label* l : {pad->buttons()[2]->valueLabel(), pad->buttons()[2]->titleLabel()}) {
            const platform::Color c = l->textColor().resolved(dark);
            EXPECT_GE(platform::contrastRatio(c, ground.resolved(dark)), 4.5) << dark;
            EXPECT_NE(c, uiColor(ColorConstants::skyvelaYellow()).resolved(dark));
        }
    w.renderToPng(testing::TempDir() + "input_pad_phone.png");
}

TEST(CalculatorInputPad, TabletCaptionsAndCompactGroups) {
    platform::TestWindow w(platform::DeviceProfile::tabletPortrait());
    auto pad = KTCalculatorInputPad::create({0, 900, 768, 100});
    auto* longOne = pad->addButton(platform::Image::named("menuFov"), "Hyperfocal distance of the lens at infinity focus", "12.5 m", 1);
    auto* shortOne = pad->addButton(platform::Image::named("menuDof"), "Aperture", "f/2.8", 2);
    w.show(pad);
    const double A = 384 - 20;
    EXPECT_FALSE(longOne->titleLabel()->isHidden());
    EXPECT_DOUBLE_EQ(longOne->titleLabel()->frame().width(), A - 50);
    EXPECT_LE(longOne->valueLabel()->frame().width(), 40);
    const double tw = platform::measureText("Aperture", shortOne->titleLabel()->font()).width;
    const double vw = platform::measureText("f/2.8", shortOne->valueLabel()->font()).width;
    EXPECT_DOUBLE_EQ(shortOne->titleLabel()->frame().x(), (A - tw - vw - 10) / 2 + 10);
    EXPECT_DOUBLE_EQ(shortOne->valueLabel()->frame().x(), shortOne->titleLabel()->frame().maxX() + 10);
    w.renderToPng(testing::TempDir() + "input_pad_tablet.png");

    pad->setShowCompactView(true);
    for (const auto& b : pad->buttons()) {
        EXPECT_TRUE(b->titleLabel()->isHidden());
        // Icon and value centred together.
        const double left = b->imageView()->frame().x();
        const double right = b->valueLabel()->frame().maxX();
        EXPECT_NEAR(left, 384 - right, 1e-9);
        EXPECT_DOUBLE_EQ(b->valueLabel()->frame().x(), b->imageView()->frame().maxX() + 10);
    }
}

TEST(CalculatorInputPad, LandscapeCompactAndFirstTagWins) {
    platform::TestWindow w(platform::DeviceProfile::phoneLandscape());
    auto pad = makePad({0, 300, 844, 60});
    auto* twin = pad->addButton(platform::Image::named("menuTimer"), "Interval", "5 s", 2);
    pad->setShowCompactView(true);
    pad->buttons()[1]->setIconRotationAngle(90);
    w.show(pad);
    EXPECT_EQ(pad->buttonWithTag(2), pad->buttons()[1].get());
    EXPECT_NE(pad->buttonWithTag(2), twin);
    EXPECT_EQ(pad->buttonWithTag(9), nullptr);
    // Icons shrink to 0.6 in phone landscape.
    auto* plain = pad->buttons()[0]->imageView();
    EXPECT_NEAR(plain->frame().width(), plain->image()->size().width * 0.6, 1e-9);
    w.renderToPng(testing::TempDir() + "input_pad_landscape.png");
}
