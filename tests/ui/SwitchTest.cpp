#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTSwitch.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::ControlEvents;
using platform::Rect;

namespace {

struct EventLog {
    int valueChanged = 0, touchDown = 0, upInside = 0, cancel = 0, dragInside = 0, dragOutside = 0;
    void attach(KTSwitch& s) {
        s.addAction(ControlEvents::ValueChanged, [this](platform::Control&) { ++valueChanged; });
        s.addAction(ControlEvents::TouchDown, [this](platform::Control&) { ++touchDown; });
        s.addAction(ControlEvents::TouchUpInside, [this](platform::Control&) { ++upInside; });
        s.addAction(ControlEvents::TouchCancel, [this](platform::Control&) { ++cancel; });
        s.addAction(ControlEvents::TouchDragInside, [this](platform::Control&) { ++dragInside; });
        s.addAction(ControlEvents::TouchDragOutside, [this](platform::Control&) { ++dragOutside; });
    }
};

}  // namespace

TEST(KTSwitch, FrameIsNormalisedAndPartsArePlaced) {
    struct Case {
        Rect given, expected;
    } cases[] = {
        {{}, {0, 0, 50, 30}},
        {{10, 10, 50, 40}, {10, 10, 50, 30}},
        {{0, 0, 60, 36}, {0, 0, 60, 36}},
        {{0, 0, 51, 40}, {0, 0, 51, 31}},  // 0.6 × 51 = 30.6, rounded up
    };
    for (const Case& c : cases) EXPECT_EQ(KTSwitch::create(c.given)->frame(), c.expected) << c.given;

    auto sw = KTSwitch::create({0, 0, 50, 30});
    EXPECT_EQ(sw->thumbLayer()->frame(), Rect(3, 3, 24, 24));
    EXPECT_EQ(sw->fillLayer()->frame(), Rect(1.5, 1.5, 47, 27));
    EXPECT_EQ(sw->backLayer()->backgroundColor(), uiColor(ColorConstants::switchBackgroundColor()));
    sw->setOn(true);
    EXPECT_EQ(sw->thumbLayer()->frame(), Rect(23, 3, 24, 24));
    EXPECT_EQ(sw->backLayer()->backgroundColor(), uiColor(ColorConstants::skyvelaBlue()));
    EXPECT_EQ(sw->thumbLayer()->backgroundColor(), uiColor(ColorConstants::panelColor()));
    EXPECT_FALSE(sw->fillLayerIsVisible());
    sw->setEnabled(false);
    EXPECT_DOUBLE_EQ(sw->alpha(), 0.5);
}

TEST(KTSwitch, ValueChangedOnlyWhenTheStateChanges) {
    auto sw = KTSwitch::create({0, 0, 50, 30});
    EventLog log;
    log.attach(*sw);
    sw->setOn(false);
    EXPECT_EQ(log.valueChanged, 0);
    sw->setOn(true, false);
    EXPECT_EQ(log.valueChanged, 1);
    // Setting the same state again moves the parts back to that state, silently.
    sw->thumbLayer()->setFrame({10, 3, 24, 24});
    sw->setOn(true);
    EXPECT_EQ(log.valueChanged, 1);
    EXPECT_EQ(sw->thumbLayer()->frame().origin.x, 23);
}

TEST(KTSwitch, TapFlipsWithAHapticTapAndPressHidesTheFace) {
    platform::TestWindow window;
    auto sw = KTSwitch::create({100, 200, 50, 30});
    EventLog log;
    log.attach(*sw);
    window.show(sw);
    window.touchDown({125, 215});
    EXPECT_TRUE(sw->pressed());
    EXPECT_FALSE(sw->fillLayerIsVisible()) << "pressing an off switch shows the whole track";
    EXPECT_EQ(log.touchDown, 1);
    window.touchUp({125, 215});
    window.runFor(0.5);
    EXPECT_TRUE(sw->isOn());
    EXPECT_FALSE(sw->pressed());
    EXPECT_EQ(log.valueChanged, 1);
    EXPECT_EQ(sw->generator().impactFeedbackGenerator()->impacts(), 1);
    EXPECT_EQ(sw->thumbLayer()->frame().origin.x, 23);

    window.tap({125, 215});
    window.runFor(0.5);
    EXPECT_FALSE(sw->isOn());
    EXPECT_TRUE(sw->fillLayerIsVisible());
    EXPECT_EQ(log.valueChanged, 2);
}

TEST(KTSwitch, DragMovesTheThumbAndLandsOnTheSideOfItsCentre) {
    platform::TestWindow window;
    auto sw = KTSwitch::create({100, 200, 50, 30});
    EventLog log;
    log.attach(*sw);
    window.show(sw);
    // Dragging left from off: the thumb stops 2 points beyond its resting place.
    window.touchDown({115, 215});
    for (double x = 112; x >= 90; x -= 4) window.touchMove({x, 215});
    EXPECT_TRUE(sw->dragging());
    EXPECT_EQ(sw->thumbLayer()->frame().origin.x, 1);
    window.touchUp({90, 215});
    window.runFor(0.5);
    EXPECT_FALSE(sw->isOn());
    EXPECT_FALSE(sw->dragging());
    EXPECT_GT(log.dragOutside, 0) << "the finger left the switch";

    // Dragging right past the middle turns the track blue at once and the switch on at the end.
    window.touchDown({115, 215});
    window.touchMove({127, 215});
    window.touchMove({135, 215});
    EXPECT_TRUE(sw->backLayerIsOn());
    EXPECT_FALSE(sw->isOn());
    window.touchMove({160, 215});
    EXPECT_EQ(sw->thumbLayer()->frame().origin.x, 50 - 30 + 1);
    window.touchUp({160, 215});
    window.runFor(0.5);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(log.valueChanged, 1);
    EXPECT_GT(log.dragInside, 0);
    EXPECT_EQ(sw->thumbLayer()->frame().origin.x, 23);
}
