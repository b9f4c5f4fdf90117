#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"

using namespace platform;

// Every control on one screen under an alert: renders without trouble and shows the alert's
// texts over a dimmed screen.
TEST(Render, ControlGalleryUnderAnAlert) {
    TestWindow w;
    auto screen = ViewController::create();
    screen->setTitle("Controls");
    auto nav = NavigationController::create(screen);
    auto tabs = TabBarController::create();
    tabs->setViewControllers({nav, ViewController::create()});
    nav->tabBarItem().title = "Planner";
    tabs->setViewControllers({nav, ViewController::create()});
    w.show(tabs);
    auto v = screen->view();
    v->setBackgroundColor(Color::white(0.95));
    auto seg = SegmentedControl::create({"Sun", "Moon", "Stars"}, {16, 16, 358, 32});
    seg->setSelectedSegmentIndex(1);
    auto sw = Switch::create({16, 64, 0, 0});
    sw->setOn(true);
    auto slider = Slider::create({90, 64, 284, 31});
    slider->setValue(0.3f);
    auto progress = ProgressView::create({16, 112, 358, 4});
    progress->setProgress(0.6f);
    auto spinner = ActivityIndicatorView::create(ActivityIndicatorStyle::Large);
    spinner->setCenter({195, 150});
    spinner->startAnimating();
    auto field = TextField::create({16, 180, 358, 36});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setText("Matterhorn, 4478 m");
    auto dp = DatePicker::create({0, 230, 390, 216});
    dp->setTimeZone("UTC");
    dp->setDate(Date::fromTimeIntervalSince1970(1718971200));  // 2024-06-21 12:00 UTC
    auto bar = Toolbar::create({0, 460, 390, 44});
    bar->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::Action), BarButtonItem::flexibleSpace(),
                   BarButtonItem::withTitle("Today")});
    for (auto x : std::vector<std::shared_ptr<View>>{seg, sw, slider, progress, spinner, field, dp, bar}) v->addSubview(x);
    w.runFor(0.3);
    auto alert = AlertController::create("Location services off", "Turn them on in the settings to see your position.");
    alert->addAction(AlertAction::create("Settings", AlertActionStyle::Default));
    alert->addAction(AlertAction::create("OK", AlertActionStyle::Cancel));
    nav->presentViewController(alert, false);
    std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
    ASSERT_TRUE(w.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/gallery.png"));
    EXPECT_TRUE(w.findViewWithText("Location services off"));
    EXPECT_TRUE(w.findViewWithText("Fri 21 Jun"));
    EXPECT_LT(w.colorAt({5, 600}).red(), 0.7) << "dimmed behind the alert";
}
