// Rows holding fields (the camera editor, the print size, the typed circle of confusion, the
// time-lapse intervals) and the depth of field's results keep every field inside its row and on
// the screen, clear of a phone's notch, on a phone and a tablet held either way; and a camera can be entered by tapping its fields and typing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "CalculatorTestSupport.h"
#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/cameras/NewCameraViewController.h"
#include "calculators/dof/DofCalculateCoCViewController.h"
#include "calculators/dof/DofClassicViewController.h"
#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"
#include "platform/ui/TableViewCell.h"
#include "shell/CustomCamera.h"

using namespace calctest;

namespace {

struct CellLayoutCase {
    const char* name;
    std::function<std::shared_ptr<platform::ViewController>(Stores&)> make;
    // Done once the screen shows (e.g. switching a row to its typed form).
    std::function<void(platform::ViewController&)> afterShown = nullptr;
};

std::shared_ptr<platform::ViewController> newCameraEditor(Stores& s) {
    auto camera = s.contexts->userContext()->insertNewObject<CustomCamera>();
    return NewCameraViewController::create(camera, s.contexts->userContext());
}

const CellLayoutCase kCellLayoutCases[] = {
    {"camera-editor", newCameraEditor},
    {"camera-editor-typed-coc", newCameraEditor,
     [](platform::ViewController& v) {
         // The typed circle of confusion replaces the computed one.
         auto& e = static_cast<NewCameraViewController&>(v);
         e.autocalculateCocSwitch()->setOn(false);
         e.switchChanged(*e.autocalculateCocSwitch());
     }},
    {"largest-print", [](Stores&) -> std::shared_ptr<platform::ViewController> {
         return DofMaxPrintSizeViewController::create(0.254f, 0.2032f);
     }},
    {"typed-circle-of-confusion",
     [](Stores& s) -> std::shared_ptr<platform::ViewController> {
         auto screen = DofCalculateCoCViewController::create();
         screen->setManagedObjectContexts(s.contexts);
         return screen;
     },
     [](platform::ViewController& v) {
         // The switch turned off, as by a tap: the typed row replaces the computed ones.
         auto& c = static_cast<DofCalculateCoCViewController&>(v);
         c.autocalculateCocSwitch()->setOn(false);
         c.switchChanged();
     }},
    {"time-lapse-intervals", [](Stores&) -> std::shared_ptr<platform::ViewController> {
         return TimelapseIntervalsTableViewController::create();
     }},
    {"depth-of-field-results", [](Stores& s) -> std::shared_ptr<platform::ViewController> {
         auto screen = DofClassicViewController::create();
         screen->setManagedObjectContexts(s.contexts);
         return screen;
     }},
};

const std::pair<const char*, platform::DeviceProfile> kCellLayoutDevices[] = {
    {"phone", platform::DeviceProfile::phonePortrait()},
    {"tablet", platform::DeviceProfile::tabletPortrait()},
    {"phone-landscape", platform::DeviceProfile::phoneLandscape()},
    {"tablet-landscape", platform::DeviceProfile::tabletLandscape()},
};

}  // namespace

TEST(CellLayout, EveryFieldLiesInsideItsRowAndTheScreen) {
    // For a person to look at: $SKYVELA_PNG_DIR keeps each screen, light and dark.
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    for (const auto& [deviceName, profile] : kCellLayoutDevices) {
        for (const auto& c : kCellLayoutCases) {
            SCOPED_TRACE(std::string(c.name) + " on a " + deviceName);
            Stores stores("cell_layout");
            platform::TestWindow window(profile);
            auto screen = c.make(stores);
            window.show(platform::NavigationController::create(screen));
            window.settle();
            if (c.afterShown) {
                c.afterShown(*screen);
                window.runFor(0.2);  // a switch's change shows a tenth of a second later
                window.settle();
            }
            // What a row shows stays between the safe area's sides (clear of a phone's notch).
            const platform::Rect shown = window.window().bounds().inset(window.window().windowSafeAreaInsets());
            int fields = 0;
            for (auto* table : window.findAll<platform::TableView>()) {
                if (!window.isVisible(*table)) continue;
                for (const auto& cell : table->visibleCells()) {
                    const platform::View* content = cell->contentView();
                    const platform::Rect row = content->bounds();
                    const platform::View* title = cell->hasTextLabel() ? cell->textLabel() : nullptr;
                    if (title && !cell->textLabel()->text().empty() && !title->isHidden()) {
                        const platform::Rect onScreen = title->convertRect(title->bounds(), nullptr);
                        EXPECT_GE(onScreen.x(), shown.x() - 0.5) << "a title in the notch: " << cell->textLabel()->text();
                        EXPECT_LE(onScreen.maxX(), shown.maxX() + 0.5) << "a title in the notch: " << cell->textLabel()->text();
                    }
                    for (const auto& sub : content->subviews()) {
                        if (sub->isHidden() || sub.get() == title || sub->frame().width() <= 0) continue;
                        ++fields;
                        const platform::Rect f = sub->frame();
                        EXPECT_GE(f.x(), row.x() - 0.5) << "a field left of its row";
                        EXPECT_LE(f.maxX(), row.maxX() + 0.5) << "a field past the right of its row";
                        EXPECT_GE(f.y(), row.y() - 0.5) << "a field above its row";
                        EXPECT_LE(f.maxY(), row.maxY() + 0.5) << "a field below its row";
                        const platform::Rect onScreen = sub->convertRect(sub->bounds(), nullptr);
                        EXPECT_GE(onScreen.x(), shown.x() - 0.5) << "a field off the screen's left or in the notch";
                        EXPECT_LE(onScreen.maxX(), shown.maxX() + 0.5) << "a field off the screen's right or in the notch";
                    }
                }
            }
            EXPECT_GT(fields, 0) << "the screen shows rows with fields";
            if (keep && *keep) {
                std::filesystem::create_directories(keep);
                for (const bool dark : {false, true}) {
                    window.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark
                                                                       : platform::UserInterfaceStyle::Light);
                    window.settle();
                    const auto png = std::filesystem::path(keep) /
                                     (std::string(c.name) + "-" + deviceName + (dark ? "-dark" : "-light") + ".png");
                    EXPECT_TRUE(window.renderToPng(png.string()));
                }
            }
        }
    }
}

TEST(CellLayout, ACameraIsEnteredByTappingItsFieldsOnAPhoneAndATabletHeldEitherWay) {
    for (const auto& [deviceName, profile] : kCellLayoutDevices) {
        SCOPED_TRACE(deviceName);
        Stores stores(std::string("enter_camera_") + deviceName);
        platform::TestWindow window(profile);
        auto picker = CameraSettingsViewController::create();
        picker->setManagedObjectContexts(stores.contexts);
        auto nav = platform::NavigationController::create(picker);
        window.show(nav);
        window.settle();
        picker->addCustomCamera();
        window.settle();
        auto editor = std::dynamic_pointer_cast<NewCameraViewController>(nav->topViewController());
        ASSERT_TRUE(editor);
        // Each field takes the typing where a person sees it and taps it, and stays in sight
        // above the keyboard while it is typed into (the form scrolls only as far as that takes).
        auto inSight = [&](platform::View& field) {
            auto* table = editor->tableView();
            const platform::Rect shown = table->convertRect(table->bounds(), nullptr);
            const platform::Rect f = field.convertRect(field.bounds(), nullptr);
            return window.isVisible(field) && f.minY() >= shown.minY() - 0.5 && f.maxY() <= shown.maxY() + 0.5;
        };
        auto enter = [&](platform::IndexPath row, platform::View& field, platform::TextField& text, const std::string& value) {
            if (!inSight(field)) {
                // Below the rows in sight (the phone on its side): the form is dragged until the
                // row shows, as a finger would.
                auto* table = editor->tableView();
                const platform::Rect r = table->rectForRowAtIndexPath(row);
                table->setContentOffset({0, std::max(0.0, r.maxY() + 8 - table->bounds().height())}, false);
                window.settle();
            }
            ASSERT_TRUE(inSight(field)) << value;
            window.tap(field);
            window.settle();
            ASSERT_TRUE(text.isFirstResponder()) << value << ": the tap reaches the field";
            ASSERT_TRUE(window.window().isKeyboardVisible());
            const platform::Rect onScreen = field.convertRect(field.bounds(), nullptr);
            EXPECT_LE(onScreen.maxY(), window.window().keyboardFrame().minY() + 0.5) << value << ": under the keyboard";
            EXPECT_TRUE(inSight(field)) << value << ": scrolled away";
            window.typeText(value);
            window.settle();
            EXPECT_TRUE(text.isFirstResponder()) << value << ": the keyboard stays while typing";
            EXPECT_EQ(text.text(), value);
        };
        enter({0, 0}, *editor->cameraNameTextField(), *editor->cameraNameTextField()->textField(), "Field body");
        enter({1, 0}, *editor->sensorWidthTextField(), *editor->sensorWidthTextField()->valueField(), "35.9");
        enter({1, 1}, *editor->sensorHeightTextField(), *editor->sensorHeightTextField()->valueField(), "23.9");
        enter({1, 4}, *editor->megapixelsTextField(), *editor->megapixelsTextField()->valueField(), "45.7");
        if (const char* keep = std::getenv("SKYVELA_PNG_DIR"); keep && *keep) {
            // For a person to look at: the form with the keyboard up over it.
            std::filesystem::create_directories(keep);
            EXPECT_TRUE(window.renderToPng((std::filesystem::path(keep) / (std::string("camera-typed-") + deviceName + ".png")).string()));
        }
        editor->saveCamera();
        window.settle();
        auto refusal = std::dynamic_pointer_cast<platform::AlertController>(presentedTop(window));
        EXPECT_FALSE(refusal) << "refused: " << (refusal ? refusal->message().value_or("") : "");
        EXPECT_EQ(nav->topViewController().get(), picker.get()) << "saved and closed";
        auto saved = CustomCamera::loadCameraWithModel("Field body", *stores.contexts->userContext());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->sensorWidth(), std::optional<double>(35.9));
        EXPECT_EQ(saved->sensorHeight(), std::optional<double>(23.9));
        EXPECT_EQ(saved->megapixels(), std::optional<double>(45.7));
    }
}
