#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/Contrast.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

TEST(Controls, AlertButtonsDismissThenRunTheirHandler) {
    TestWindow w;
    auto root = ViewController::create();
    w.show(root);
    auto alert = AlertController::create("No connection", "Try again later.");
    std::vector<std::string> ran;
    alert->addAction(AlertAction::create("Settings", AlertActionStyle::Default, [&](AlertAction& a) {
        ran.push_back(a.title());
    }));
    alert->addAction(AlertAction::create("OK", AlertActionStyle::Cancel, [&](AlertAction& a) { ran.push_back(a.title()); }));
    root->presentViewController(alert, true);
    w.runFor(0.5);
    ASSERT_TRUE(w.findViewWithText("No connection"));
    ASSERT_TRUE(w.findViewWithText("Try again later."));
    // Two buttons side by side, cancel on the left.
    Rect ok = alert->buttonForAction(alert->actions()[1].get())->convertRect({0, 0, 1, 1}, nullptr);
    Rect settings = alert->buttonForAction(alert->actions()[0].get())->convertRect({0, 0, 1, 1}, nullptr);
    EXPECT_LT(ok.x(), settings.x());
    EXPECT_EQ(ok.y(), settings.y());
    EXPECT_TRUE(w.tapText("OK"));
    EXPECT_TRUE(ran.empty()) << "the handler waits for the dismissal";
    w.settle();
    EXPECT_EQ(ran, std::vector<std::string>{"OK"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(Controls, TwoAlertButtonsStandSideBySideOnlyWhileBothTitlesFit) {
    struct Case {
        const char* second;
        bool sideBySide;
    };
    for (const Case& c : {Case{"Settings", true}, Case{"Don't show again", false}, Case{"Open the settings of the app", false}}) {
        TestWindow w;
        auto root = ViewController::create();
        w.show(root);
        auto alert = AlertController::create("Calibrate", "Drag to turn the sky.");
        alert->addAction(AlertAction::create("OK", AlertActionStyle::Cancel));
        alert->addAction(AlertAction::create(c.second, AlertActionStyle::Default));
        root->presentViewController(alert, false);
        w.runUntilIdle();
        auto* ok = alert->buttonForAction(alert->actions()[0].get());
        auto* other = alert->buttonForAction(alert->actions()[1].get());
        const Rect a = ok->convertRect(ok->bounds(), nullptr), b = other->convertRect(other->bounds(), nullptr);
        EXPECT_EQ(a.y() == b.y(), c.sideBySide) << c.second;
        // Every title has the room it needs in its button.
        EXPECT_LE(measureText(c.second, other->titleLabel()->font()).width, b.width()) << c.second;
        if (!c.sideBySide) {
            EXPECT_EQ(a.width(), b.width()) << c.second;
            EXPECT_GE(std::fabs(a.y() - b.y()), 44) << c.second;
        }
    }
}

TEST(Controls, ActionSheetKeepsCancelApart) {
    TestWindow w;
    auto root = ViewController::create();
    w.show(root);
    auto sheet = AlertController::create(std::nullopt, std::nullopt, AlertControllerStyle::ActionSheet);
    sheet->addAction(AlertAction::create("Cancel", AlertActionStyle::Cancel));
    sheet->addAction(AlertAction::create("Delete", AlertActionStyle::Destructive));
    sheet->addAction(AlertAction::create("Share", AlertActionStyle::Default));
    root->presentViewController(sheet, false);
    w.runUntilIdle();
    auto frameOf = [&](int i) {
        auto* b = sheet->buttonForAction(sheet->actions()[static_cast<std::size_t>(i)].get());
        return b->convertRect(b->bounds(), nullptr);
    };
    EXPECT_GT(frameOf(0).minY(), frameOf(2).maxY() + 4) << "cancel below, apart";
    EXPECT_LT(frameOf(1).minY(), frameOf(2).minY());
    EXPECT_LE(frameOf(0).maxY(), 844 - 34) << "above the home indicator";
}

namespace {
struct Numbers : PickerViewDataSource, PickerViewDelegate {
    std::vector<std::pair<int, int>> picked;
    int numberOfComponentsInPickerView(PickerView&) override { return 2; }
    int pickerViewNumberOfRowsInComponent(PickerView&, int c) override { return c == 0 ? 50 : 3; }
    std::optional<std::string> pickerViewTitleForRowForComponent(PickerView&, int r, int) override {
        return std::to_string(r);
    }
    void pickerViewDidSelectRowInComponent(PickerView&, int r, int c) override { picked.push_back({r, c}); }
};
}  // namespace

TEST(Controls, PickerWheelsTurnByDragAndTap) {
    TestWindow w;
    auto src = std::make_shared<Numbers>();
    auto picker = PickerView::create({0, 300, 390, 216});
    picker->setDataSource(src);
    picker->setDelegate(src);
    w.show(picker);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    Point mid = picker->convertPoint(picker->pointForRow(0, 0), nullptr);
    // Three rows up, then the finger rests before it lifts: no flick.
    w.touchDown(mid);
    for (int i = 1; i <= 12; ++i) {
        w.runFor(0.05);
        w.touchMove(mid - Point{0, 8.0 * i});
    }
    w.runFor(0.3);
    w.touchUp(mid - Point{0, 96});
    w.runFor(0.5);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(src->picked.back(), std::make_pair(3, 0));
    Point below = picker->convertPoint(picker->pointForRow(2, 1), nullptr);
    w.tap(below);
    w.runFor(0.5);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    picker->selectRow(40, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 40);
    EXPECT_EQ(src->picked.size(), 2u) << "selection from code is not reported";
}

namespace {
// Notes each text drawn (where, how large, in what colour) and draws it.
class NotingContext : public GraphicsContext {
public:
    NotingContext(cairo_t* cr, bool dark) : GraphicsContext(cr, dark) {}
    struct Drawn {
        std::string text;
        Rect box;
        Color color;
        double size;
    };
    std::vector<Drawn> drawn;
    bool willDrawText(const TextLayout& layout, Point origin) override {
        drawn.push_back({layout.text(), {origin, layout.size()}, layout.color(), layout.fontSize()});
        return true;
    }
};
}  // namespace

TEST(Controls, PickerRowsReadInEitherAppearanceWithinWhatShows) {
    TestWindow w;  // a phone: its home indicator takes the lowest 34 points
    auto src = std::make_shared<Numbers>();
    // A panel that clips, low on the screen; the wheels stand out of it at the top and reach the
    // bottom of the screen.
    auto panel = View::create({0, 600, 390, 244});
    panel->setClipsToBounds(true);
    const Color background = Color::dynamic(Color::whiteColor(), Color::rgb(28, 28, 30));
    panel->setBackgroundColor(background);
    auto picker = PickerView::create({0, -20, 390, 264});
    picker->setDataSource(src);
    picker->setDelegate(src);
    panel->addSubview(picker);
    w.show(panel);
    picker->selectRow(20, 0, false);
    // The part that shows: from the panel's top to the home indicator, in the picker's coordinates.
    const double top = 20, bottom = 844 - 34 - 580;
    EXPECT_NEAR(picker->pointForRow(20, 0).y, (top + bottom) / 2, 1e-9) << "the middle band in the middle of what shows";
    for (bool dark : {false, true}) {
        picker->setOverrideUserInterfaceStyle(dark ? UserInterfaceStyle::Dark : UserInterfaceStyle::Light);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 390, 264);
        cairo_t* cr = cairo_create(surface);
        NotingContext ctx(cr, dark);
        picker->draw(ctx, picker->bounds());
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        const Color behind = background.resolved(dark);
        const NotingContext::Drawn* middle = nullptr;
        int rows = 0;
        for (const auto& d : ctx.drawn) {
            if (d.box.minX() > 195) continue;  // the first wheel
            ++rows;
            SCOPED_TRACE(d.text + (dark ? " dark" : " light"));
            EXPECT_GE(contrastRatio(composited(d.color.resolved(dark), behind), behind), 4.5);
            EXPECT_GE(d.box.minY(), top - 0.5) << "no row cut at the panel's edge";
            EXPECT_LE(d.box.maxY(), bottom + 0.5) << "no row under the home indicator";
            if (d.text == "20") middle = &d;
        }
        EXPECT_GE(rows, 5);
        ASSERT_TRUE(middle);
        for (const auto& d : ctx.drawn)
            if (&d != middle && d.box.minX() <= 195) {
                EXPECT_LT(d.size, middle->size) << d.text << ": the middle row stands out";
                EXPECT_LT(d.color.alpha(), middle->color.alpha()) << d.text;
            }
    }
}

TEST(Controls, DatePickerSetsTheDateInItsZoneWithinLimits) {
    TestWindow w;
    auto dp = DatePicker::create({0, 300, 390, 216});
    dp->setTimeZone("Europe/Zurich");
    dp->setDatePickerMode(DatePickerMode::Date);
    // 2021-01-31 12:00 in Zurich (11:00 UTC).
    Date jan31 = Date::fromTimeIntervalSince1970(1612090800);
    dp->setDate(jan31);
    int changes = 0;
    dp->addAction(ControlEvents::ValueChanged, [&](Control&) { ++changes; });
    w.show(dp);
    PickerView* p = dp->picker();
    EXPECT_EQ(p->selectedRowInComponent(0), 30);
    EXPECT_EQ(p->selectedRowInComponent(1), 0);
    // Turn the month wheel to February: the 31st becomes the 28th.
    w.tap(p->convertPoint(p->pointForRow(1, 1), nullptr));
    w.runFor(0.5);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(dp->date().timeIntervalSinceDate(jan31), 28 * 86400.0);
    EXPECT_EQ(p->selectedRowInComponent(0), 27);

    dp->setDatePickerMode(DatePickerMode::Time);
    dp->setMaximumDate(jan31.dateByAddingTimeInterval(28 * 86400.0 + 3600));
    dp->picker()->selectRow(20, 0, false);
    dp->pickerViewDidSelectRowInComponent(*dp->picker(), 20, 0);
    EXPECT_EQ(dp->date(), *dp->maximumDate()) << "kept within the maximum";
    EXPECT_EQ(dp->picker()->selectedRowInComponent(0), 13);
}

namespace {
struct Remember : Activity {
    std::vector<std::string> got;
    std::string activityType() const override { return "skyvela.remember"; }
    std::string activityTitle() const override { return "Remember"; }
    bool canPerformWithActivityItems(const std::vector<ActivityItem>& items) const override { return !items.empty(); }
    void prepareWithActivityItems(const std::vector<ActivityItem>& items) override {
        for (auto& i : items) got.push_back(i.text);
    }
};
}  // namespace

TEST(Controls, ShareSheetRunsActivitiesAndReports) {
    TestWindow w;
    auto root = ViewController::create();
    w.show(root);
    auto mine = std::make_shared<Remember>();
    auto sheet = ActivityViewController::create(
        {ActivityItem::makeText("Sunset 19:58"), ActivityItem::makeURL("skyvela://planner?l=1")}, {mine});
    std::optional<std::string> type;
    bool completed = false;
    int calls = 0;
    sheet->setCompletionWithItemsHandler([&](std::optional<std::string> t, bool c, auto&, auto&) {
        type = t;
        completed = c;
        ++calls;
    });
    ASSERT_EQ(sheet->availableActivities().size(), 2u);
    root->presentViewController(sheet, true);
    w.runFor(0.5);
    EXPECT_TRUE(w.tapText("Copy"));
    w.runFor(0.5);
    EXPECT_EQ(Pasteboard::general().string(), "Sunset 19:58\nskyvela://planner?l=1");
    EXPECT_EQ(type, std::optional<std::string>(activity_type::kCopyToPasteboard));
    EXPECT_TRUE(completed);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto again = ActivityViewController::create({ActivityItem::makeText("x")}, {mine});
    again->setExcludedActivityTypes({activity_type::kCopyToPasteboard});
    again->setCompletionWithItemsHandler([&](std::optional<std::string> t, bool c, auto&, auto&) {
        type = t;
        completed = c;
        ++calls;
    });
    EXPECT_EQ(again->availableActivities().size(), 1u);
    root->presentViewController(again, false);
    w.runUntilIdle();
    EXPECT_FALSE(w.findViewWithText("Copy"));
    EXPECT_TRUE(w.tapText("Cancel"));
    w.runFor(0.5);
    EXPECT_EQ(type, std::nullopt);
    EXPECT_FALSE(completed);
    EXPECT_EQ(calls, 2);
}

TEST(Controls, SegmentsSwitchesAndToolbars) {
    TestWindow w;
    auto seg = SegmentedControl::create({"Sun", "Moon", "Stars"}, {20, 100, 300, 32});
    int changes = 0;
    seg->addAction(ControlEvents::ValueChanged, [&](Control&) { ++changes; });
    auto sw = Switch::create({20, 200, 0, 0});
    int flips = 0;
    sw->addAction(ControlEvents::ValueChanged, [&](Control&) { ++flips; });
    auto bar = Toolbar::create({0, 700, 390, 44});
    int saved = 0;
    auto save = BarButtonItem::withSystemItem(BarButtonSystemItem::Save, [&](BarButtonItem&) { ++saved; });
    bar->setItems({BarButtonItem::withTitle("Edit"), BarButtonItem::flexibleSpace(), save});
    w.show(seg);
    w.show(sw);
    w.show(bar);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    EXPECT_TRUE(w.tapText("Stars"));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    w.tap(seg->convertPoint({250, 16}, nullptr));
    EXPECT_EQ(changes, 1) << "the selected segment again changes nothing";
    seg->setSelectedSegmentIndex(0);
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(sw->frame().size, Size(51, 31));
    w.tap(*sw);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(flips, 1);
    EXPECT_LT(sw->thumbPosition(), 1) << "the thumb is still moving";
    w.runFor(0.5);
    EXPECT_EQ(sw->thumbPosition(), 1);
    sw->setOn(false);
    EXPECT_EQ(flips, 1);

    auto saveView = bar->viewForItem(save.get());
    ASSERT_TRUE(saveView);
    EXPECT_NEAR(saveView->frame().maxX(), 390 - 8, 1e-9) << "pushed right by the flexible space";
    w.tap(*saveView);
    EXPECT_EQ(saved, 1);
}

TEST(Controls, SegmentsWidenForATitleThatWouldNotFitItsShare) {
    TestWindow w;
    auto seg = SegmentedControl::create({"FoV", "DoF", "Sun and moon", "Drone"}, {10, 100, 300, 32});
    w.show(seg);
    const Rect longest = seg->rectForSegment(2);
    EXPECT_GE(longest.width() - 8, measureText("Sun and moon", Font::systemFont(13)).width) << "its title whole";
    EXPECT_GT(longest.width(), seg->rectForSegment(0).width());
    EXPECT_NEAR(seg->rectForSegment(3).maxX(), 300, 1e-9) << "the segments still fill the control";
    for (int i = 0; i < 4; ++i) {
        const Rect r = seg->rectForSegment(i);
        w.tap(seg->convertPoint({r.midX(), r.midY()}, nullptr));
        EXPECT_EQ(seg->selectedSegmentIndex(), i);
    }
    // Short titles keep equal shares.
    auto even = SegmentedControl::create({"A", "B", "C"}, {10, 200, 300, 32});
    w.show(even);
    EXPECT_EQ(even->rectForSegment(1), Rect(100, 0, 100, 32));
}

TEST(Controls, SlidersTextViewsAndSwipes) {
    TestWindow w;
    auto slider = Slider::create({20, 100, 228, 31});
    slider->setMinimumValue(0);
    slider->setMaximumValue(200);
    std::vector<float> values;
    slider->addAction(ControlEvents::ValueChanged, [&](Control& c) { values.push_back(static_cast<Slider&>(c).value()); });
    w.show(slider);
    Point from = slider->convertPoint({slider->xForValue(0), 15}, nullptr);
    w.pan(from, from + Point{100, 0}, 0.3, 5);
    EXPECT_NEAR(slider->value(), 100, 0.5);
    EXPECT_GE(values.size(), 2u) << "continuous";
    slider->setValue(500);
    EXPECT_EQ(slider->value(), 200);

    auto notes = TextView::create({20, 200, 350, 40});
    w.show(notes);
    w.tap(*notes);
    EXPECT_TRUE(notes->isEditing());
    w.typeText("Arrive early");
    w.pressReturn();
    w.typeText("Bring a tripod");
    w.pressReturn();
    w.typeText("Check the tide");
    EXPECT_EQ(notes->text(), "Arrive early\nBring a tripod\nCheck the tide");
    EXPECT_GT(notes->contentSize().height, 40);
    EXPECT_EQ(notes->contentOffset().y, notes->contentSize().height - 40) << "the end stays in sight";
    notes->setEditable(false);
    EXPECT_FALSE(notes->isFirstResponder());

    auto area = View::create({0, 400, 390, 200});
    w.show(area);
    int lefts = 0;
    auto swipe = SwipeGestureRecognizer::create([&](GestureRecognizer&) { ++lefts; });
    swipe->setDirection(SwipeDirection::Left);
    area->addGestureRecognizer(swipe);
    w.pan({300, 500}, {100, 505}, 0.2, 4);
    EXPECT_EQ(lefts, 1);
    w.pan({100, 500}, {300, 505}, 0.2, 4);
    w.pan({300, 500}, {100, 505}, 2.0, 10);  // too slow
    EXPECT_EQ(lefts, 1);
}
