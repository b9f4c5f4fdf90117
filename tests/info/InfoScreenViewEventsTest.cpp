// Each information screen and picker reports its screen view to the analytics service when its
// view loads, by the name the service knows it by.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "info/screen/LocationInfoQuboDateTimePicker.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "info/screen/SunInfoViewController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "tests/info/InfoTestSupport.h"

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

// Keeps the screen names of the "screen_view" events instead of handling them.
class ScreenViews : public platform::Analytics {
public:
    void logEvent(const std::string& name, const platform::PlistDict& parameters) override {
        if (name != "screen_view") return;
        const auto it = parameters.find("screen_name");
        if (it != parameters.end() && it->second.stringValue()) names.push_back(*it->second.stringValue());
    }
    std::vector<std::string> names;
};

class InfoScreenViews : public InfoScreenTest {
protected:
    void SetUp() override {
        InfoScreenTest::SetUp();
        platform::Analytics::setShared(views);
    }
    void TearDown() override {
        platform::Analytics::setShared(nullptr);
        InfoScreenTest::TearDown();
    }
    bool logged(const std::string& name) const {
        return std::find(views->names.begin(), views->names.end(), name) != views->names.end();
    }
    std::shared_ptr<ScreenViews> views = std::make_shared<ScreenViews>();
};

}  // namespace

TEST_F(InfoScreenViews, EveryTabAndPickerReportsItsName) {
    struct Case {
        std::shared_ptr<SunInfoViewController> (*make)();
        std::vector<std::string> names;  // information tab, calendar tab, extra tab
    };
    const Case cases[] = {
        {[] { return SunInfoViewController::create(); }, {"Sun info", "Sun info: main view", "Sun info: calendar", "Sun info: seasons"}},
        {[] { return std::static_pointer_cast<SunInfoViewController>(MoonInfoViewController::create()); },
         {"Moon info", "Moon info: main view", "Moon info: calendar", "Moon info: distances"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        views->names.clear();
        Host h = open(c.make());
        h.selectTab(LocationInfoQuboViewController::kTagCalendar);
        h.selectTab(LocationInfoQuboViewController::kTagExtra);
        for (const std::string& name : c.names) EXPECT_TRUE(logged(name)) << name;
    }

    views->names.clear();
    for (const auto& picker : std::vector<std::shared_ptr<platform::ViewController>>{
             LocationInfoQuboDateTimePicker::create(), LocationInfoQuboPositionPickerViewController::create()}) {
        auto nav = platform::NavigationController::create(picker);
        platform::TestWindow w(platform::DeviceProfile::phonePortrait());
        w.show(nav);
        w.settle();
    }
    EXPECT_EQ(views->names, (std::vector<std::string>{"Body info datetime picker", "Body info position picker"}));
}
