#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestWindow.h"
#include "ui/TopConfigButton.h"
#include "ui/UIColor.h"
#include "ui/UIPickerViewWithLabels.h"

using namespace skyvela;

namespace {

struct TimerWheels : platform::PickerViewDataSource, platform::PickerViewDelegate {
    std::vector<std::pair<int, int>> selections;  // (row, component)
    int numberOfComponentsInPickerView(platform::PickerView&) override { return 3; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override { return 60; }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override {
        return std::to_string(row);
    }
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int component) override {
        selections.emplace_back(row, component);
    }
};

platform::Label* labelWithTag(platform::View& v, int tag) {
    for (auto& s : v.subviews())
        if (s->tag() == tag) return dynamic_cast<platform::Label*>(s.get());
    return nullptr;
}

}  // namespace

TEST(PickerWithLabels, TimerLabelsEndBesideEachWheel) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto wheels = std::make_shared<TimerWheels>();
    auto picker = UIPickerViewWithLabels::create({0, 0, 300, 216});
    picker->setDataSource(wheels);
    picker->setDelegate(wheels);
    picker->labels() = {{0, "h"}, {1, "min"}, {2, "s"}};
    picker->selectRow(5, 1, false);
    w.show(picker);
    picker->setNeedsLayout();
    picker->layoutIfNeeded();
    const double ends[] = {100, 190, 280};
    for (int c = 0; c < 3; ++c) {
        auto* label = labelWithTag(*picker, c + 1);
        ASSERT_TRUE(label) << c;
        EXPECT_DOUBLE_EQ(label->frame().maxX(), ends[c]) << c;
        EXPECT_DOUBLE_EQ(label->frame().midY(), 108);
    }
    // The owner hears the present selection after a layout.
    EXPECT_NE(std::find(wheels->selections.begin(), wheels->selections.end(), std::make_pair(5, 1)),
              wheels->selections.end());
    picker->setBackgroundColor(platform::Color::rgb(40, 40, 40));
    w.renderToPng(testing::TempDir() + "timer_wheels.png");
    // A label whose text goes away stays where it was; a changed text reuses the same label.
    auto* minutes = labelWithTag(*picker, 2);
    const auto placed = minutes->frame();
    picker->labels().erase(1);
    picker->labels()[0] = "hours";
    picker->setNeedsLayout();
    picker->layoutIfNeeded();
    EXPECT_EQ(labelWithTag(*picker, 2), minutes);
    EXPECT_EQ(minutes->frame(), placed);
    EXPECT_EQ(labelWithTag(*picker, 1)->text(), "hours");
}

TEST(TopConfigButton, HeightByScreenAndLayout) {
    {
        platform::TestWindow w(platform::DeviceProfile::tabletPortrait());
        EXPECT_EQ(TopConfigButton::defaultHeight(), 61);
    }
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    EXPECT_EQ(TopConfigButton::defaultHeight(), 50);
    auto b = TopConfigButton::create({0, 0, 390, 50});
    b->setValueText("Nikon D850");
    w.show(b);
    b->layoutIfNeeded();
    auto* caption = b->titleLabel();
    EXPECT_EQ(caption->frame().x(), 17);
    EXPECT_EQ(b->cameraLabel()->frame().x(), caption->frame().maxX() + 17);
    const double dw = b->disclosureImageView()->frame().width();
    EXPECT_EQ(b->disclosureImageView()->frame().x(), 390 - 17 - dw);
    EXPECT_EQ(b->cameraLabel()->frame().maxX(), b->disclosureImageView()->frame().x() - 17);
    EXPECT_EQ(b->cameraLabel()->textAlignment(), platform::TextAlignment::Right);
}

TEST(TopConfigButton, DisabledLookStaysTouchable) {
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto root = platform::View::create({0, 0, 390, 844});
    auto b = TopConfigButton::create({0, 100, 390, 50});
    b->setValueText("Canon R5");
    root->addSubview(b);
    auto off = TopConfigButton::create({0, 160, 390, 50});
    off->setValueText("Canon R5");
    off->setButtonEnabled(false);
    off->setDrawLeftLine(true);
    root->addSubview(off);
    int presses = 0;
    off->addAction(platform::ControlEvents::TouchUpInside, [&](platform::Control&) { ++presses; });
    w.show(root);
    EXPECT_TRUE(off->disclosureImageView()->isHidden());
    EXPECT_EQ(off->cameraLabel()->textColor(), uiColor(ColorConstants::menuTextButtonColor()));
    EXPECT_TRUE(off->isEnabled());
    w.tap(*off);
    EXPECT_EQ(presses, 1);
    off->setButtonEnabled(true);
    EXPECT_FALSE(off->disclosureImageView()->isHidden());
    EXPECT_EQ(off->cameraLabel()->textColor(), uiColor(ColorConstants::skyvelaYellow()));
    off->setButtonEnabled(false);
    w.renderToPng(testing::TempDir() + "top_button.png");
}
