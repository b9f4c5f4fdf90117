#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "core/astro/BodyInfoMoonEvent.h"
#include "core/astro/MoonPhase.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TestWindow.h"
#include "ui/MoonShadow.h"
#include "ui/UIMoonPhaseImageView.h"

using namespace skyvela;
using ephemeris::MoonPhaseType;
using platform::Color;
using platform::Point;
using platform::Size;

namespace {

double brightness(const Color& c) { return std::max({c.red(), c.green(), c.blue()}); }

class TapRecorder : public UIMoonPhaseImageViewDelegate {
public:
    std::vector<int> taps;
    void uiMoonPhaseImageViewDidTap(UIMoonPhaseImageView&, std::int32_t count) override { taps.push_back(count); }
};

}  // namespace

TEST(MoonShadow, ShadowCoversTheUnlitSideOnly) {
    const Size size{100, 100};
    struct Case {
        const char* what;
        MoonPhaseType phase;
        float illumination;
        bool leftShadowed, rightShadowed;
    } cases[] = {
        {"full moon", MoonPhaseType::FullMoon, 1.0f, false, false},
        {"new moon", MoonPhaseType::NewMoon, 0.0f, true, true},
        {"first quarter", MoonPhaseType::FirstQuarter, 0.5f, true, false},
        {"last quarter", MoonPhaseType::LastQuarter, 0.5f, false, true},
        {"waning crescent", MoonPhaseType::WaningCrescent, 0.2f, true, true},
        {"waxing gibbous", MoonPhaseType::WaxingGibbous, 0.8f, false, false},
    };
    for (const Case& c : cases) {
        auto image = MoonShadow::moonShadowImageOfSize(size, 0, c.phase, -10, c.illumination, 0, false, 1);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->colorAt({25, 50}).alpha() > 0.5, c.leftShadowed) << c.what;
        EXPECT_EQ(image->colorAt({75, 50}).alpha() > 0.5, c.rightShadowed) << c.what;
        EXPECT_EQ(image->colorAt({2, 2}).alpha(), 0) << c.what << ": outside the disc stays transparent";
    }
    // A gibbous moon keeps a thin shadow at its unlit limb: waxing on the left, waning on the right.
    auto waxing = MoonShadow::moonShadowImageOfSize(size, 0, MoonPhaseType::WaxingGibbous, -10, 0.8f, 0, false, 1);
    EXPECT_GT(waxing->colorAt({3, 50}).alpha(), 0.5);
    EXPECT_EQ(waxing->colorAt({97, 50}).alpha(), 0);
}

TEST(MoonShadow, ColourBrightensWithTheSunAndTheRingMarksASupermoon) {
    struct Case {
        float sunElevation;
        double factor;
    } cases[] = {{-10, 0}, {-4, 0}, {0, 0.5}, {4, 1}, {10, 1}, {2, 0.75}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MoonShadow::shadowColorFactor(c.sunElevation), c.factor) << c.sunElevation;
        auto image = MoonShadow::moonShadowImageOfSize({60, 60}, 0, MoonPhaseType::NewMoon, c.sunElevation, 0, 0, false, 1);
        EXPECT_NEAR(brightness(image->colorAt({30, 30})), 0.89 * c.factor, 0.01) << c.sunElevation;
    }
    auto ring = MoonShadow::moonShadowImageOfSize({60, 60}, 0, MoonPhaseType::FullMoon, 0, 1, 0, true, 1);
    const Color edge = ring->colorAt({30, 1.5});
    EXPECT_NEAR(edge.red(), 252 / 255.0, 0.02);
    EXPECT_NEAR(edge.green(), 217 / 255.0, 0.02);
    EXPECT_EQ(ring->colorAt({30, 30}).alpha(), 0) << "a full moon has no shadow";
}

TEST(MoonShadow, ShadowRadiusAndPictureSetTheCanvas) {
    // A positive radius is used as it is, even when smaller than the disc.
    auto small = MoonShadow::moonShadowImageOfSize({100, 100}, 0, MoonPhaseType::NewMoon, -10, 0, 20, false, 1);
    EXPECT_GT(small->colorAt({50, 50}).alpha(), 0.5);
    EXPECT_EQ(small->colorAt({50, 80}).alpha(), 0);
    EXPECT_FALSE(MoonShadow::moonShadowImageOfSize({0, 40}, 0, MoonPhaseType::NewMoon, 0, 0, 0, false, 1));

    auto picture = platform::Image::named("moonInfo");
    ASSERT_TRUE(picture);
    auto composed = MoonShadow::drawShadowOnMoonImage(picture, 0, MoonPhaseType::FullMoon, 0, 1, false, 1);
    ASSERT_TRUE(composed);
    EXPECT_EQ(composed->size(), picture->size()) << "the canvas is the picture's size";
    EXPECT_GT(composed->colorAt({120, 120}).alpha(), 0.99);
    EXPECT_EQ(composed->colorAt({3, 3}).alpha(), 0) << "clipped to the disc";
}

TEST(MoonPhaseImageView, PictureAlphaAndDefaults) {
    struct Case {
        double width;
        const char* picture;
    } cases[] = {{0, "moonInfo"}, {44, "moon"}, {49.9, "moon"}, {50, "moonInfo"}};
    for (const Case& c : cases) {
        auto view = UIMoonPhaseImageView::create({0, 0, c.width, c.width});
        ASSERT_TRUE(view->moonImage()) << c.width;
        EXPECT_EQ(view->moonImage()->size(), platform::Image::named(c.picture)->size()) << c.width;
    }
    auto view = UIMoonPhaseImageView::create({0, 0, 44, 44});
    EXPECT_EQ(view->phase(), 2);
    EXPECT_EQ(view->phaseIllumination(), 1.0f);
    EXPECT_FALSE(view->isSupermoon());
    EXPECT_FALSE(view->bufferImage());

    EXPECT_DOUBLE_EQ(UIMoonPhaseImageView::alphaForElevation(5), 1);
    EXPECT_DOUBLE_EQ(UIMoonPhaseImageView::alphaForElevation(0), 1);
    EXPECT_DOUBLE_EQ(UIMoonPhaseImageView::alphaForElevation(-2), 0.7);
    EXPECT_DOUBLE_EQ(UIMoonPhaseImageView::alphaForElevation(-4), 0.4);
    EXPECT_DOUBLE_EQ(UIMoonPhaseImageView::alphaForElevation(-30), 0.4);
}

TEST(MoonPhaseImageView, SmallViewsComposeOnTheirQueueAndShowTheLastRequest) {
    platform::TestWindow window;
    auto view = UIMoonPhaseImageView::create({20, 100, 99.9, 99.9});
    window.show(view);
    view->setPhase(static_cast<int>(MoonPhaseType::NewMoon));
    view->setPhaseIllumination(0);
    view->setSunElevation(-10);
    view->redraw();
    view->setPhase(static_cast<int>(MoonPhaseType::FullMoon));
    view->setPhaseIllumination(1);
    view->redraw();
    auto fullMoonShown = [&] {
        auto image = view->bufferImage();
        return image && image->colorAt({50, 50}).red() > 0.5;
    };
    ASSERT_TRUE(platform::RunLoop::main().runUntil(fullMoonShown, 20));
    // A wide view composes only when it is drawn.
    auto wide = UIMoonPhaseImageView::create({0, 300, 100, 100});
    window.show(wide);
    wide->redraw();
    EXPECT_FALSE(wide->bufferImage());
    window.colorAt({50, 350});
    EXPECT_TRUE(wide->bufferImage());
}

TEST(MoonPhaseImageView, ShowsTheShadowTurnedByTheZenithAngleAndFadedBelowTheHorizon) {
    platform::TestWindow window;
    auto view = UIMoonPhaseImageView::create({0, 100, 200, 200});
    view->setBackgroundColor(Color::clearColor());
    window.window().setBackgroundColor(Color::whiteColor());
    window.show(view);
    view->setPhase(static_cast<int>(MoonPhaseType::FirstQuarter));
    view->setPhaseIllumination(0.5f);
    view->setSunElevation(-10);
    view->redraw();
    // Zenith angle 0: a waxing moon is dark on the left.
    EXPECT_LT(brightness(window.colorAt({50, 200})), 0.1);
    EXPECT_GT(brightness(window.colorAt({150, 200})), 0.5);
    // A positive zenith angle turns the shadow clockwise on screen: from the left to the top.
    view->setZenithAngle(static_cast<float>(std::numbers::pi / 2));
    view->redraw();
    EXPECT_LT(brightness(window.colorAt({100, 150})), 0.1);
    EXPECT_GT(brightness(window.colorAt({100, 250})), 0.5);
    // Below the horizon the picture fades over the white window behind it.
    view->setElevation(-10);
    view->redraw();
    EXPECT_NEAR(brightness(window.colorAt({100, 150})), 0.6, 0.05);
}

TEST(MoonPhaseImageView, TapsReachTheDelegateOnceEach) {
    platform::TestWindow window;
    auto view = UIMoonPhaseImageView::create({50, 100, 44, 44});
    auto recorder = std::make_shared<TapRecorder>();
    view->setDelegate(recorder);
    window.show(view);
    window.tap({70, 120});
    EXPECT_EQ(view->subviews().size(), 1u) << "an indicator shows until the next display";
    EXPECT_TRUE(recorder->taps.empty());
    window.runFor(0.25);
    EXPECT_EQ(recorder->taps, std::vector<int>({1}));
    window.colorAt({0, 0});
    EXPECT_TRUE(view->subviews().empty());

    recorder->taps.clear();
    window.runFor(1);  // so that the next tap does not count as a second one
    window.tap({70, 120}, 2);
    window.runFor(0.5);
    EXPECT_EQ(recorder->taps, std::vector<int>({2}));
}

TEST(MoonShadow, InformationScreenMoonEventsGetTheirPicture) {
    MoonShadow::installMoonPhaseImageProvider();
    auto event = BodyInfoMoonEvent::create(60000, "Moonrise");
    MoonPhaseResult phase;
    phase.setPhase(static_cast<int>(MoonPhaseType::LastQuarter));
    phase.setPhaseIllumination(0.5f);
    phase.setSunElevation(-10);
    event->setPhaseData(phase);
    auto image = event->moonPhaseImageWithWidth(300);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), platform::Image::named("moon")->size()) << "the small picture, whatever the width";
    EXPECT_GT(brightness(image->colorAt({11, 22})), 0.5) << "lit on the left";
    EXPECT_LT(brightness(image->colorAt({33, 22})), 0.05) << "dark on the right";
}
