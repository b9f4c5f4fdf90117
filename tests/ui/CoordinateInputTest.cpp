/*
 * Drives a coordinate entry form through its text fields and selectors and checks the latitude and
 * longitude it reads back. Fields are addressed by tag: 1 holds the decimal latitude, 2 to 4 its
 * degrees, minutes and seconds, 5 the decimal longitude, and the longitude's own parts start at 6.
 * Hemispheres come from two segmented selectors whose choice is kept in the user defaults. Those
 * defaults and the current locale outlive a test, so each test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "ui/SVCoordinateInputView.h"

using namespace skyvela;

namespace {

// Puts a fresh input view on a screen in a test window, with layout done, so that frames and focus
// can be checked.
struct Form {
    platform::TestWindow window;
    std::shared_ptr<SVCoordinateInputView> view;
    Form() {
        // Must come before the view is created, because a new view takes its selector position
        // from the stored value. With 1 left over, the form would start on the opposite hemisphere
        // and positive input would read as negative.
        skyvelaUserDefaults().setInteger(0, kUserDefaultsPlannerLatLonNS);
        skyvelaUserDefaults().setInteger(0, kUserDefaultsPlannerLatLonEW);
        auto screen = platform::ViewController::create();
        window.show(screen);
        screen->view()->setBackgroundColor(platform::Color::rgb(40, 40, 40));
        view = SVCoordinateInputView::create(screen->view()->bounds());
        screen->view()->addSubview(view);
        window.runUntilIdle();
        view->layoutIfNeeded();
    }
    // Replaces the field's text directly, without key presses.
    void type(long tag, const std::string& text) { view->fieldWithTag(tag)->valueField()->setText(text); }
    std::string text(long tag) { return view->fieldWithTag(tag)->valueField()->text(); }
};

}  // namespace

TEST(CoordinateInput, DmsWritesAndReadsBack) {
    Form f;
    f.view->setSelectedCoordFormat(SVCoordinateInputView::kFormatDMS);
    // The sign goes into the selector and not into the degrees: -41.5 becomes 41 degrees and 0.5 *
    // 60 = 30 minutes, with segment 1 for south.
    f.view->setCoordinate({-41.5, 2.25});
    EXPECT_EQ(f.text(2), "41");
    EXPECT_EQ(f.text(3), "30");
    EXPECT_EQ(f.text(4), "0");
    EXPECT_EQ(f.view->northSouthSelector()->selectedSegmentIndex(), 1);
    // Reading reverses the split: 41 + 30 / 60 = 41.5, negated because south is selected.
    auto c = f.view->coordinate();
    EXPECT_DOUBLE_EQ(c.latitude, -41.5);
    EXPECT_DOUBLE_EQ(c.longitude, 2.25);
    f.view->layoutIfNeeded();
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/coordinate_dms.png");

    // An empty value means the input is refused, and the index then names the offending field
    // counted from 0. Blank parts count as zero as long as one part is filled, and minutes may
    // exceed 59: 1 and 90 give 1 + 90 / 60 = 2.5. In the last row both numbers are finite, but
    // 1.79e308 + 1e308 / 60 is beyond the range of a double, so the sum is refused with index 0.
    struct Case {
        const char *deg, *min, *sec;
        std::optional<double> value;
        unsigned long index;
    } cases[] = {{"12", "", "", 12, 99}, {"", "30", "", 0.5, 99}, {"12", "x", "", std::nullopt, 1},
                 {"", "", "", std::nullopt, 0}, {"1", "90", "", 2.5, 99}, {"12", "nan", "", std::nullopt, 1},
                 {"NaN", "", "", std::nullopt, 0}, {"1.79e308", "1e308", "", std::nullopt, 0}};
    // The coordinate written above left the selector on south, which would negate the expected
    // values.
    f.view->northSouthSelector()->setSelectedSegmentIndex(0);
    for (const Case& c : cases) {
        f.type(2, c.deg);
        f.type(3, c.min);
        f.type(4, c.sec);
        // 99 is no valid field index, so finding it unchanged shows that a successful read leaves
        // the caller's variable alone.
        unsigned long index = 99;
        EXPECT_EQ(f.view->latitudeValueWithErrorAtIndex(&index), c.value) << c.deg << "|" << c.min;
        EXPECT_EQ(index, c.index) << c.deg << "|" << c.min;
    }
}

TEST(CoordinateInput, DecimalRangesSignsAndLocale) {
    Form f;
    struct Case {
        const char* lat;
        const char* lon;
        // The flags say whether an error is expected. The limits themselves are allowed: 90 and
        // -180 pass, 91 and 180.5 do not. Text that reads as not a number or infinite is refused
        // too, as is 1e400, which is too large for a double.
        bool latError, lonError;
    } cases[] = {{"91", "0", true, false},   {"90", "-180", false, false}, {"-45", "180.5", false, true},
                 {"abc", "1", true, false},  {"NaN", "nan", true, true},   {"inf", "-inf", true, true},
                 {"1e400", "-Infinity", true, true}};
    for (const Case& c : cases) {
        f.type(1, c.lat);
        f.type(5, c.lon);
        unsigned long i = 0;
        // The result is true when the value is refused: 91 gives true and 90 gives false.
        EXPECT_EQ(f.view->isLatitudeValidWithErrorAtIndex(&i), c.latError) << c.lat;
        EXPECT_EQ(f.view->isLongitudeValidWithErrorAtIndex(&i), c.lonError) << c.lon;
    }
    // A minus sign wins over the selector; south negates a positive value.
    f.view->northSouthSelector()->setSelectedSegmentIndex(1);
    f.type(1, "-10");
    // A null index is accepted when the caller does not need to know which field failed.
    EXPECT_EQ(f.view->latitudeValueWithErrorAtIndex(nullptr), -10);
    f.type(1, "10");
    EXPECT_EQ(f.view->latitudeValueWithErrorAtIndex(nullptr), -10);

    // The form already exists at this point, so the new locale has to take effect on a living
    // view. Both the comma and the point are understood when reading, while writing uses the
    // comma.
    platform::Locale::setCurrentLocale(platform::Locale("de_DE"));
    f.view->northSouthSelector()->setSelectedSegmentIndex(0);
    for (const char* typed : {"41,5", "41.5"}) {
        f.type(1, typed);
        EXPECT_EQ(f.view->latitudeValueWithErrorAtIndex(nullptr), 41.5) << typed;
    }
    f.view->setCoordinate({48.125, 11.5});
    EXPECT_EQ(f.text(1), "48,125");
    // The current locale is shared by the whole process and would otherwise carry over into later
    // tests.
    platform::Locale::resetCurrentLocale();
    f.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/coordinate_ddd.png");
}

TEST(CoordinateInput, FormatSwitchFocusAndReturnKey) {
    Form f;
    struct Delegate : SVCoordinateInputViewDelegate {
        int changes = 0;
        void svCoordinateInputViewDidChangeCoordinateFormat(SVCoordinateInputView&) override { ++changes; }
    };
    auto d = std::make_shared<Delegate>();
    f.view->setDelegate(d);
    f.type(1, "12.5");
    f.type(2, "7");
    f.view->coordTypeSelector()->setSelectedSegmentIndex(1);
    // The event is sent by hand after the index is set. The count of exactly 1 below also shows
    // that setting the index did not report a change by itself.
    f.view->coordTypeSelector()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    EXPECT_EQ(d->changes, 1);
    EXPECT_EQ(f.text(2), "7") << "texts are not converted";
    // The focus moves to the first field of the new format.
    EXPECT_EQ(f.view->activeField(), f.view->fieldWithTag(2));
    f.type(5, "1");
    f.type(6, "1");
    // The hidden decimal field still holds 12.5, but only the visible format is read: 7 degrees
    // with blank minutes and seconds.
    EXPECT_DOUBLE_EQ(f.view->coordinate().latitude, 7);

    f.view->fieldWithTag(8)->valueField()->becomeFirstResponder();
    f.window.pressReturn();
    EXPECT_EQ(f.view->activeField(), f.view->fieldWithTag(2)) << "past tag 8, skipping the hidden tag 1";
    // The longitude row must lie more than 52 points below the latitude row.
    EXPECT_GT(f.view->fieldWithTag(6)->frame().origin.y, f.view->fieldWithTag(4)->frame().origin.y + 52);

    f.view->eastWestSelector()->setSelectedSegmentIndex(1);
    f.view->eastWestSelector()->sendActionsForControlEvents(platform::ControlEvents::ValueChanged);
    // The event alone stores the choice, and a second view created afterwards starts from it.
    EXPECT_EQ(skyvelaUserDefaults().integerForKey(kUserDefaultsPlannerLatLonEW), 1);
    auto again = SVCoordinateInputView::create({0, 0, 320, 400});
    EXPECT_EQ(again->eastWestSelector()->selectedSegmentIndex(), 1);
    skyvelaUserDefaults().setInteger(0, kUserDefaultsPlannerLatLonEW);
}
