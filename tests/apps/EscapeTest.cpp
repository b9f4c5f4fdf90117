// Escape on the application's own screens, through the window host: it leaves the same screens as a
// tap on the way back the screen shows (its back button, Cancel, the deck's cross, the alert's
// button), one level at a time inside a presented stack, with what was typed kept; and it does
// nothing on a screen that shows no way back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "ar/ARViewController.h"
#include "awards/AwardsImageFormViewController.h"
#include "awards/AwardsInfoViewController.h"
#include "awards/AwardsSettings.h"
#include "awards/AwardsSubmitImageViewController.h"
#include "awards/AwardsUploadProgressViewController.h"
#include "awards/AwardsViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "shell/settings/SettingsViewController.h"
#include "shell/settings/UnitsSettingsViewController.h"
#include "ui/Cards.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"
#include "ui/PicturesPickerController.h"

using namespace skyvela;

namespace {

// Each case opens its screens over the feed of the contest (or a settings list) and says what to
// tap for the screen's own way back; the probe reads what must survive (typed text).
struct Scene {
    platform::TestWindow& window;
    std::shared_ptr<platform::NavigationController> nav;
    std::function<std::string()> probe = [] { return std::string(); };
    bool tapOutside = false;  // the way back is a tap outside a popover, not a control
};

struct Case {
    const char* what;
    platform::DeviceProfile profile;
    // Opens the screens and answers what a finger taps for the way back (null: none is shown).
    std::function<platform::View*(Scene&)> open;
    // The screens expected after Escape (see `screens`).
    const char* expected;
};

// A controller's class name, without its namespace (the class made by makeShared stands for the
// one it makes).
std::string nameOf(const platform::ViewController& vc) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(vc).name(), nullptr, nullptr, &status);
    std::string name = demangled && status == 0 ? demangled : typeid(vc).name();
    std::free(demangled);
    if (const auto made = name.find("makeShared<"); made != std::string::npos) {
        const auto start = made + 11;
        name = name.substr(start, name.find_first_of(",>", start) - start);
    }
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

// The root's stack, then each presented screen with its stack.
std::string screens(platform::Window& window) {
    std::string out;
    auto add = [&](const std::shared_ptr<platform::ViewController>& vc) {
        if (!out.empty()) out += " / ";
        if (auto nav = std::dynamic_pointer_cast<platform::NavigationController>(vc)) {
            for (std::size_t i = 0; i < nav->viewControllers().size(); ++i) {
                if (i) out += '>';
                out += nameOf(*nav->viewControllers()[i]);
            }
        } else {
            out += nameOf(*vc);
        }
    };
    add(window.rootViewController());
    for (const auto& vc : window.presentedStack()) add(vc);
    return out;
}

platform::View* viewWithText(platform::TestWindow& w, const std::string& text) {
    auto views = w.findViewsWithText(text);
    return views.empty() ? nullptr : views.front();
}

std::shared_ptr<AwardsViewController> feedOf(Scene& s) {
    return std::dynamic_pointer_cast<AwardsViewController>(s.nav->viewControllers().front());
}

// The contest flow over the feed: its requirements, then (when asked) the preview and the form.
std::shared_ptr<platform::NavigationController> openFlow(Scene& s, int depth) {
    feedOf(s)->openSubmitImageViewController();
    s.window.settle();
    auto flow = std::dynamic_pointer_cast<platform::NavigationController>(s.nav->presentedViewController());
    if (!flow) return nullptr;
    const AwardsPhoto photo{std::string(SKYVELA_RESOURCE_DIR) + "/images/awardsUploadSucceed.png"};
    if (depth >= 1) flow->pushViewController(AwardsSubmitImagePreviewViewController::create(photo), false);
    if (depth >= 2) flow->pushViewController(AwardsImageFormViewController::create(photo), false);
    s.window.settle();
    return flow;
}

}  // namespace

TEST(Escape, OnTheApplicationsScreensItIsTheirOwnWayBack) {
    const platform::DeviceProfile phone = platform::DeviceProfile::phonePortrait();
    const platform::DeviceProfile tablet = platform::DeviceProfile::tabletPortrait();
    const std::string back = "\u2039 " + common("button_back");
    const Case cases[] = {
        {"the contest flow's first screen: its Cancel closes the flow", phone,
         [](Scene& s) -> platform::View* {
             openFlow(s, 0);
             return viewWithText(s.window, "Cancel");
         },
         "AwardsViewController"},
        {"a pushed page of the contest flow: one page back, the flow stays", phone,
         [back](Scene& s) -> platform::View* {
             openFlow(s, 1);
             return viewWithText(s.window, back);
         },
         "AwardsViewController / AwardsSubmitImageViewController"},
        {"the category list over the form: back to the form, with what was typed", phone,
         [](Scene& s) -> platform::View* {
             auto flow = openFlow(s, 2);
             auto form = std::dynamic_pointer_cast<AwardsImageFormViewController>(flow->topViewController());
             s.window.tap(*form->formView()->nameTextField());
             s.window.typeText("Ann Example");
             s.probe = [form] { return form->formView()->nameTextField()->text(); };
             form->awardsImageFormViewDidTapOnCategory();
             s.window.settle();
             return flow->navigationBar()->backButton();
         },
         "AwardsViewController / AwardsSubmitImageViewController>AwardsSubmitImagePreviewViewController>AwardsImageFormViewController"},
        {"the pictures picker: its Cancel", tablet,
         [](Scene& s) -> platform::View* {
             auto flow = openFlow(s, 0);
             struct None : PicturesPickerDelegate {
                 void picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image>, const std::string&) override {}
             };
             static auto none = std::make_shared<None>();
             PicturesPickerController::present(*flow->topViewController(), none, std::string(SKYVELA_RESOURCE_DIR) + "/images");
             s.window.settle();
             return viewWithText(s.window, common("button_cancel"));
         },
         "AwardsViewController / AwardsSubmitImageViewController"},
        {"the contest's card deck: its cross", phone,
         [](Scene& s) -> platform::View* {
             feedOf(s)->showAwardsCards();
             s.window.settle();
             auto deck = std::dynamic_pointer_cast<CardsViewController>(s.nav->presentedViewController());
             return deck ? deck->cardsScrollView()->crossImageView() : nullptr;
         },
         "AwardsViewController"},
        {"a value's popover on a tablet: its Cancel", tablet,
         [](Scene& s) -> platform::View* {
             auto anchor = platform::View::create({600, 300, 40, 40});
             feedOf(s)->view()->addSubview(anchor);
             CalculatorInputValueViewController::presentFrom(*s.nav, CalculatorInputValueViewController::create("Focal length"), anchor);
             s.window.settle();
             return viewWithText(s.window, "Cancel");
         },
         "AwardsViewController"},
        {"the same value as a sheet on a phone: its Cancel", phone,
         [](Scene& s) -> platform::View* {
             CalculatorInputValueViewController::presentFrom(*s.nav, CalculatorInputValueViewController::create("Focal length"), nullptr);
             s.window.settle();
             return viewWithText(s.window, "Cancel");
         },
         "AwardsViewController"},
        {"a popover of choices with no Cancel: as a tap outside it", tablet,
         [](Scene& s) -> platform::View* {
             auto outside = platform::View::create({20, 900, 10, 10});
             auto anchor = platform::View::create({600, 200, 40, 40});
             feedOf(s)->view()->addSubview(outside);
             feedOf(s)->view()->addSubview(anchor);
             auto sheet = platform::AlertController::create(std::nullopt, std::nullopt, platform::AlertControllerStyle::ActionSheet);
             for (const char* choice : {"Mail", "Files"}) sheet->addAction(platform::AlertAction::create(choice, platform::AlertActionStyle::Default));
             sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
             sheet->popoverPresentationController()->setSourceView(anchor);
             sheet->popoverPresentationController()->setSourceRect(anchor->bounds());
             s.nav->presentViewController(sheet, false);
             s.window.settle();
             s.tapOutside = true;
             return outside.get();
         },
         "AwardsViewController"},
        {"an alert of one button", phone,
         [](Scene& s) -> platform::View* {
             MessageView::showMessageWithTitle("Not set up", "The contest is not set up.", s.nav.get());
             s.window.settle();
             auto alert = std::dynamic_pointer_cast<platform::AlertController>(s.nav->presentedViewController());
             return alert && alert->actions().size() == 1 ? alert->buttonForAction(alert->actions().front().get()) : nullptr;
         },
         "AwardsViewController"},
        {"the eye height asked before a camera view: its Cancel", phone,
         [](Scene& s) -> platform::View* {
             ARViewController::showConfigHeightARInViewController(*s.nav, {});
             s.window.settle();
             return viewWithText(s.window, "Cancel");
         },
         "AwardsViewController"},
        {"a settings page: back to the list", phone,
         [back](Scene& s) -> platform::View* {
             s.nav->setViewControllers({SettingsViewController::create()}, false);
             s.nav->pushViewController(UnitsSettingsViewController::create(), false);
             s.window.settle();
             return s.nav->navigationBar()->backButton();
         },
         "SettingsViewController"},
        {"the upload's failure, which offers only its own choices", phone,
         [](Scene& s) -> platform::View* {
             auto upload = AwardsUploadProgressViewController::create();
             s.nav->presentViewController(platform::NavigationController::create(upload), false);
             upload->showErrorViewWithError("Too late");
             s.window.settle();
             return nullptr;
         },
         "AwardsViewController / AwardsUploadProgressViewController"},
    };
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:9/")), AwardsSettings::kBackendURLKey);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("http://127.0.0.1:9/")), AwardsSettings::kStorageURLKey);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string after[2], kept[2];
        bool shown = false;
        for (const bool byEscape : {true, false}) {
            platform::TestWindow window(c.profile);
            Scene scene{window, platform::NavigationController::create(AwardsViewController::create())};
            window.show(scene.nav);
            window.settle();
            platform::SdlHost::Options o;
            o.profile = c.profile;
            o.scale = 1;
            std::string error;
            auto host = platform::SdlHost::open(o, &error, window.windowShared());
            ASSERT_TRUE(host) << error;
            platform::View* control = c.open(scene);
            shown = control != nullptr;
            const std::string before = screens(window.window());
            if (byEscape) {
                // The control Escape taps is the one shown (a text found is inside it).
                platform::View* tapped = platform::escapeControl(window.window());
                if (scene.tapOutside)
                    EXPECT_FALSE(tapped);
                else
                    EXPECT_TRUE(tapped == control || (tapped && control && control->isDescendantOf(tapped)));
                SDL_Event e{};
                e.type = SDL_KEYDOWN;
                e.key.keysym.sym = SDLK_ESCAPE;
                host->handleEvent(e);
            } else if (control) {
                window.tap(*control);
            }
            window.settle();
            after[byEscape ? 0 : 1] = screens(window.window());
            kept[byEscape ? 0 : 1] = scene.probe();
            if (!shown) {
                EXPECT_EQ(after[0], before) << "Escape did something where no way back shows";
            }
        }
        EXPECT_EQ(after[0], c.expected);
        if (shown) {
            EXPECT_EQ(after[0], after[1]) << "Escape and the tap leave different screens";
            EXPECT_EQ(kept[0], kept[1]);
        }
    }
}
