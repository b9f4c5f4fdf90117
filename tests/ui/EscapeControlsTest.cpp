// Controls that close what they belong to are the way back Escape takes (found by the monkey: a
// share sheet's Cancel and a search's Cancel were shown, and Escape did nothing there).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/ViewController.h"
#include "ui/SVSearchBar.h"

namespace {

TEST(EscapeControls, SheetsAndSearchesOfferTheirCancel) {
    struct Case {
        const char* what;
        // Shows the part over a screen and answers the control a finger taps to close it.
        std::function<platform::View*(platform::TestWindow&, platform::ViewController&)> show;
    };
    const Case cases[] = {
        {"the share sheet",
         [](platform::TestWindow& w, platform::ViewController& screen) -> platform::View* {
             auto sheet = platform::ActivityViewController::create({platform::ActivityItem::makeText("a plan")});
             screen.presentViewController(sheet, false);
             w.settle();
             std::function<platform::View*(platform::View&)> cancel = [&](platform::View& v) -> platform::View* {
                 if (auto* b = dynamic_cast<platform::Button*>(&v); b && b->title() == "Cancel") return b;
                 for (const auto& sub : v.subviews())
                     if (auto* found = cancel(*sub)) return found;
                 return nullptr;
             };
             return cancel(*sheet->view());
         }},
        {"a search with its Cancel shown",
         [](platform::TestWindow& w, platform::ViewController& screen) -> platform::View* {
             auto bar = skyvela::SVSearchBar::create({0, 100, screen.view()->bounds().width(), 56});
             screen.view()->addSubview(bar);
             auto* cancel = bar->showCancelButton();
             w.runFor(0.5);
             return cancel;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TestWindow window;
        auto screen = platform::ViewController::create();
        window.show(screen);
        platform::View* cancel = c.show(window, *screen);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(platform::escapeControl(window.window()), cancel);
    }
}

}  // namespace
