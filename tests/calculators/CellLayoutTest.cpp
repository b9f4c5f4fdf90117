// Rows holding fields (the camera editor, the print size, the typed circle of confusion, the
// time-lapse intervals) keep every field inside its row and on the screen, on a phone and a tablet.
#include <gtest/gtest.h>

#include <functional>

#include "CalculatorTestSupport.h"
#include "calculators/cameras/NewCameraViewController.h"
#include "calculators/dof/DofCalculateCoCViewController.h"
#include "calculators/timelapse/TimelapseIntervalsTableViewController.h"
#include "platform/ui/TableViewCell.h"

using namespace calctest;

namespace {

struct Case {
    const char* name;
    std::function<std::shared_ptr<platform::ViewController>(Stores&)> make;
    // Done once the screen shows (e.g. switching a row to its typed form).
    std::function<void(platform::ViewController&)> afterShown = nullptr;
};

const Case kCases[] = {
    {"camera editor",
     [](Stores& s) -> std::shared_ptr<platform::ViewController> {
         auto camera = s.contexts->userContext()->insertNewObject<CustomCamera>();
         return NewCameraViewController::create(camera, s.contexts->userContext());
     },
     [](platform::ViewController& v) {
         // The typed circle of confusion replaces the computed one.
         auto& e = static_cast<NewCameraViewController&>(v);
         e.autocalculateCocSwitch()->setOn(false);
         e.switchChanged(*e.autocalculateCocSwitch());
     }},
    {"largest print", [](Stores&) -> std::shared_ptr<platform::ViewController> {
         return DofMaxPrintSizeViewController::create(0.254f, 0.2032f);
     }},
    {"typed circle of confusion",
     [](Stores& s) -> std::shared_ptr<platform::ViewController> {
         auto screen = DofCalculateCoCViewController::create();
         screen->setManagedObjectContexts(s.contexts);
         return screen;
     },
     [](platform::ViewController& v) {
         auto& c = static_cast<DofCalculateCoCViewController&>(v);
         c.cocCalculator().setAutoCalculateCoc(false);
         c.tableView()->reloadData();
     }},
    {"time-lapse intervals", [](Stores&) -> std::shared_ptr<platform::ViewController> {
         return TimelapseIntervalsTableViewController::create();
     }},
};

const std::pair<const char*, platform::DeviceProfile> kDevices[] = {
    {"phone", platform::DeviceProfile::phonePortrait()},
    {"tablet", platform::DeviceProfile::tabletPortrait()},
};

}  // namespace

TEST(CellLayout, EveryFieldLiesInsideItsRowAndTheScreen) {
    for (const auto& [deviceName, profile] : kDevices) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + " on a " + deviceName);
            Stores stores("cell_layout");
            platform::TestWindow window(profile);
            auto screen = c.make(stores);
            window.show(platform::NavigationController::create(screen));
            window.settle();
            if (c.afterShown) {
                c.afterShown(*screen);
                window.settle();
            }
            const platform::Rect shown = window.window().bounds();
            int fields = 0;
            for (auto* table : window.findAll<platform::TableView>()) {
                if (!window.isVisible(*table)) continue;
                for (const auto& cell : table->visibleCells()) {
                    const platform::View* content = cell->contentView();
                    const platform::Rect row = content->bounds();
                    const platform::View* title = cell->hasTextLabel() ? cell->textLabel() : nullptr;
                    for (const auto& sub : content->subviews()) {
                        if (sub->isHidden() || sub.get() == title || sub->frame().width() <= 0) continue;
                        ++fields;
                        const platform::Rect f = sub->frame();
                        EXPECT_GE(f.x(), row.x() - 0.5) << "a field left of its row";
                        EXPECT_LE(f.maxX(), row.maxX() + 0.5) << "a field past the right of its row";
                        EXPECT_GE(f.y(), row.y() - 0.5) << "a field above its row";
                        EXPECT_LE(f.maxY(), row.maxY() + 0.5) << "a field below its row";
                        const platform::Rect onScreen = sub->convertRect(sub->bounds(), nullptr);
                        EXPECT_GE(onScreen.x(), shown.x() - 0.5) << "a field off the screen's left";
                        EXPECT_LE(onScreen.maxX(), shown.maxX() + 0.5) << "a field off the screen's right";
                    }
                }
            }
            EXPECT_GT(fields, 0) << "the screen shows rows with fields";
        }
    }
}
