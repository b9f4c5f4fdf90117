// Picture and offset key frames run as one group: spans, holding the end, and removal.
#include <gtest/gtest.h>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyframeGroup.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/TestWindow.h"

using namespace platform;

namespace {
std::shared_ptr<Image> picture(double grey) {
    auto bc = BitmapContext::create({4, 4}, 1);
    bc->setFillColor(Color::white(grey));
    bc->fillRect({0, 0, 4, 4});
    return bc->makeImage();
}
}  // namespace

TEST(KeyframeGroup, FramesOffsetsHoldAndRemoval) {
    const auto rest = picture(0), f1 = picture(0.2), f2 = picture(0.4), f3 = picture(0.6), up = picture(1);
    KeyframeGroup lift;
    lift.duration = 0.3;
    lift.holdsEnd = true;
    lift.images = {{{f1, f2, f3}, 0, 0.1}, {{up}, 0.1, 0.2}};
    lift.offsets = {{{0, -45}, 0.1, 0.2}};
    struct Case { double t; std::shared_ptr<Image> image; std::optional<double> dy; } cases[] = {
        {0, f1, std::nullopt}, {0.05, f2, std::nullopt}, {0.09, f3, std::nullopt}, {0.2, up, -22.5}, {0.3, up, -45},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lift.imageAt(c.t), c.image) << c.t;
        const auto off = lift.offsetAt(c.t);
        EXPECT_EQ(off.has_value(), c.dy.has_value()) << c.t;
        if (off && c.dy) { EXPECT_NEAR(off->y, *c.dy, 1e-9) << c.t; }
    }
    // Outside every span the view's own picture shows.
    KeyframeGroup gap;
    gap.duration = 0.3;
    gap.images = {{{up}, 0, 0.1}};
    EXPECT_FALSE(gap.imageAt(0.2));

    TestWindow w;
    auto view = ImageView::create(rest);
    view->setFrame({10, 10, 4, 4});
    w.show(view);
    int finished = 0, cut = 0;
    addKeyframeGroup(*view, lift, "k", [&](bool done) { (done ? finished : cut)++; });
    w.runFor(0.2);
    EXPECT_EQ(view->image(), up);
    w.runFor(0.2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(view->image(), up);  // held
    EXPECT_NEAR(view->transform().ty, -45, 1e-9);
    // A group that does not hold gives the view back; so does one removed half-way.
    KeyframeGroup drop = lift;
    drop.holdsEnd = false;
    view->setImage(rest);
    view->setTransform({});
    addKeyframeGroup(*view, drop, "k", [&](bool done) { (done ? finished : cut)++; });
    w.runFor(0.4);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(view->image(), rest);
    EXPECT_TRUE(view->transform().isIdentity());
    addKeyframeGroup(*view, lift, "k", [&](bool done) { (done ? finished : cut)++; });
    w.runFor(0.2);
    view->removeAnimation("k");
    EXPECT_EQ(cut, 1);
    EXPECT_EQ(view->image(), rest);
    EXPECT_TRUE(view->transform().isIdentity());
}
