#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTRoundedTextField.h"
#include "ui/KTTextField.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::Rect;

TEST(KTTextField, ClearButtonShowsOnlyWhileEditingWithText) {
    platform::TestWindow window;
    auto field = KTTextField::create({20, 100, 200, 34});
    window.show(field);
    EXPECT_EQ(field->placeholderColor(), uiColor(ColorConstants::menuTextButtonColor()));
    auto* clear = field->clearButton();
    ASSERT_TRUE(clear->image()) << "the clear image ships with the application";
    EXPECT_TRUE(clear->isHidden());
    EXPECT_EQ(field->rightViewRectForBounds({0, 0, 200, 34}), Rect(200, 0, 0, 34));

    window.tap({60, 117});
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(clear->isHidden()) << "focused while empty";
    window.typeText("A");
    EXPECT_FALSE(clear->isHidden());
    const platform::Size image = clear->image()->size();
    // It takes taps on 24 x 24 points at least, around its smaller picture.
    ASSERT_LT(image.height, 24);
    EXPECT_EQ(field->rightViewRectForBounds({0, 0, 200, 34}), Rect(200 - image.width - 8, 5, image.width + 8, 24));
    EXPECT_GE(clear->frame().size.width, 24);
    EXPECT_GE(clear->frame().size.height, 24);

    // Tapping it empties the field and hides it at once.
    window.runUntilIdle();
    window.tap(*clear);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(clear->isHidden());

    window.typeText("Bm");
    EXPECT_FALSE(clear->isHidden());
    field->resignFirstResponder();
    EXPECT_TRUE(clear->isHidden()) << "hidden when focus goes, even with text";
    field->becomeFirstResponder();
    EXPECT_FALSE(clear->isHidden()) << "shown again on focus when there is text";
}

TEST(KTTextFieldWithUnits, LayoutFontsAndEditingOutline) {
    platform::TestWindow window;
    auto wide = KTTextFieldWithUnits::create({10, 100, 151, 40});
    auto narrow = KTTextFieldWithUnits::create({10, 200, 150, 40});
    window.show(wide);
    window.show(narrow);
    EXPECT_EQ(wide->unitsWidth(), 45);
    EXPECT_EQ(narrow->unitsWidth(), 30);
    EXPECT_EQ(wide->valueField()->frame(), Rect(8, 2, 151 - 45 - 16, 36));
    EXPECT_EQ(wide->units()->frame(), Rect(151 - 45 + 4, 2, 45 - 8, 36));
    // In a box lower than 28 points the value field still takes taps on 24, centred on the box.
    auto low = KTTextFieldWithUnits::create({10, 300, 80, 21});
    window.show(low);
    low->layoutIfNeeded();
    EXPECT_EQ(low->valueField()->frame(), Rect(8, -1.5, 80 - 30 - 16, 24));

    wide->setFontSize(10);
    EXPECT_EQ(wide->valueField()->minimumFontSize(), 8);
    EXPECT_DOUBLE_EQ(wide->units()->minimumScaleFactor(), 0.8);
    wide->setFontSize(20);
    EXPECT_EQ(wide->valueField()->minimumFontSize(), 16);
    EXPECT_TRUE(wide->valueField()->font().isBold());
    EXPECT_DOUBLE_EQ(wide->units()->minimumScaleFactor(), 0.4);

    // A touch on the units label focuses the value; the outline turns yellow while editing.
    wide->units()->setText("mm");
    const platform::Color grey = uiColor(ColorConstants::menuTextButtonColor());
    const platform::Color yellow = uiColor(ColorConstants::skyvelaYellow());
    auto outlineAt = [&] { return window.colorAt({10 + 60, 100 + 1.5}); };
    EXPECT_NEAR(outlineAt().red(), grey.red(), 0.05);
    window.tap({10 + 140, 120});
    EXPECT_TRUE(wide->valueField()->isFirstResponder());
    EXPECT_TRUE(wide->isEditing());
    EXPECT_NEAR(outlineAt().green(), yellow.green(), 0.05);
    EXPECT_NEAR(outlineAt().blue(), yellow.blue(), 0.08);
    narrow->valueField()->becomeFirstResponder();
    EXPECT_FALSE(wide->isEditing());
}

TEST(KTRoundedTextField, InnerFieldFollowsTheWidth) {
    auto box = KTRoundedTextField::create({0, 0, 200, 40}, {8, 4, 184, 32});
    EXPECT_EQ(box->textField()->frame(), Rect(8, 4, 184, 32));
    box->setPlaceholder("Name");
    EXPECT_EQ(box->textField()->placeholder(), "Name");
    box->setFrame({0, 0, 300, 40});
    EXPECT_EQ(box->textField()->frame(), Rect(8, 4, 284, 32));
}
