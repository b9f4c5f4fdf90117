#include <gtest/gtest.h>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverBackgroundView.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

using namespace platform;

namespace {

std::vector<std::string> journal;

class Screen_ : public ViewController {
public:
    static std::shared_ptr<Screen_> create(std::string name) {
        auto s = makeShared<Screen_>();
        s->name = std::move(name);
        s->setTitle(s->name);
        return s;
    }
    std::string name;
    void viewDidLoad() override { journal.push_back(name + ".load"); }
    void viewWillAppear(bool) override { journal.push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { journal.push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { journal.push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { journal.push_back(name + ".didDisappear"); }

protected:
    Screen_() = default;
    template <class T, class... A> friend std::shared_ptr<T> platform::makeShared(A&&...);
};

struct KeepPopover : PopoverPresentationControllerDelegate {
    std::optional<ModalPresentationStyle> adaptivePresentationStyle(PopoverPresentationController&) override {
        return ModalPresentationStyle::None;
    }
    int dismissed = 0;
    void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override { ++dismissed; }
};

}  // namespace

TEST(Controller, NavigationStackLifeCycleAndBackButton) {
    journal.clear();
    TestWindow w;
    auto menu = Screen_::create("menu");
    auto nav = NavigationController::create(menu);
    w.show(nav);
    EXPECT_EQ(journal, (std::vector<std::string>{"menu.load", "menu.willAppear", "menu.didAppear"}));
    EXPECT_EQ(menu->view()->frame(), Rect(0, 47 + 44, 390, 844 - 91)) << "below the bar";
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "menu");

    journal.clear();
    auto detail = Screen_::create("detail");
    nav->pushViewController(detail, true);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(detail->navigationController(), nav.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"detail.load", "menu.willDisappear", "detail.willAppear"}));
    w.runFor(0.5);
    EXPECT_EQ(journal.back(), "detail.didAppear");
    EXPECT_EQ(menu->view()->superview(), nullptr) << "the covered screen's view leaves the tree";

    // The back button names the screen below and pops.
    ASSERT_FALSE(nav->navigationBar()->backButton()->isHidden());
    EXPECT_TRUE(w.tapText("\u2039 menu"));
    w.runFor(0.5);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(detail->parentViewController(), nullptr);
    EXPECT_EQ(journal.back(), "menu.didAppear");

    nav->pushViewController(Screen_::create("a"), false);
    nav->pushViewController(Screen_::create("b"), false);
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(nav->topViewController(), menu);
}

TEST(Controller, ModalPresentationAndDismissal) {
    journal.clear();
    TestWindow w;
    auto root = Screen_::create("root");
    w.show(root);
    journal.clear();
    auto modal = Screen_::create("modal");
    bool presented = false;
    root->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root.get());
    EXPECT_FALSE(presented);
    w.runFor(0.5);
    EXPECT_TRUE(presented);
    EXPECT_EQ(journal, (std::vector<std::string>{"modal.load", "modal.willAppear", "root.willDisappear",
                                                 "modal.didAppear", "root.didDisappear"}));
    EXPECT_EQ(w.topViewController(), modal);

    // Presenting twice from the same screen does nothing.
    auto other = Screen_::create("other");
    root->presentViewController(other, false);
    EXPECT_EQ(root->presentedViewController(), modal);

    journal.clear();
    modal->dismissViewController(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                                                 "root.didAppear"}));
    EXPECT_EQ(modal->view()->window(), nullptr);
}

TEST(Controller, PopoversAdaptOnPhonesUnlessKept) {
    TestWindow w;
    auto root = Screen_::create("root");
    w.show(root);
    auto anchor = View::create({300, 100, 40, 40});
    root->view()->addSubview(anchor);
    auto pop = Screen_::create("pop");
    pop->setModalPresentationStyle(ModalPresentationStyle::Popover);
    pop->setPreferredContentSize({200, 150});
    pop->popoverPresentationController()->setSourceView(anchor);
    pop->popoverPresentationController()->setSourceRect(anchor->bounds());
    EXPECT_EQ(pop->effectivePresentationStyle(), ModalPresentationStyle::FullScreen);

    auto keep = std::make_shared<KeepPopover>();
    pop->popoverPresentationController()->setDelegate(keep);
    root->presentViewController(pop, false);
    w.runUntilIdle();
    Rect f = pop->view()->frame();
    EXPECT_EQ(f.size, Size(200, 150));
    EXPECT_GE(f.minY(), 140) << "below its anchor, arrow up";
    EXPECT_LE(f.maxX(), 380);
    EXPECT_EQ(pop->popoverPresentationController()->arrowDirection(), PopoverArrowDirection::Up);

    w.tap({30, 700});  // outside the popover
    w.runFor(0.5);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(keep->dismissed, 1);
}

namespace {
// A background that draws a frame of a point round the content and an arrow of 14.
class FramedBackground : public PopoverBackgroundView {
public:
    static std::shared_ptr<FramedBackground> create() { return makeShared<FramedBackground>(Rect{}); }
    double arrowHeightOfBackground() const override { return 14; }
    EdgeInsets contentInsetsOfBackground() const override { return {1, 1, 1, 1}; }
    void setArrowOffset(double) override {}
    void setArrowDirection(unsigned) override {}

protected:
    explicit FramedBackground(Rect frame) : PopoverBackgroundView(frame) {}
    template <class T, class... A> friend std::shared_ptr<T> platform::makeShared(A&&...);
};
}  // namespace

TEST(Controller, PopoversShowTheirWholeContentWithinTheSafeArea) {
    struct Case {
        const char* what;
        Rect anchor;
        PopoverArrowDirection permitted;
        bool framed;
        PopoverArrowDirection expected;
    };
    const Case cases[] = {
        {"framed by its background", {300, 300, 100, 40}, PopoverArrowDirection::Any, true, PopoverArrowDirection::Up},
        {"plain", {300, 300, 100, 40}, PopoverArrowDirection::Any, false, PopoverArrowDirection::Up},
        // Only sideways permitted, and no room on either side: below the anchor rather than cut.
        {"no room on the sides permitted", {256, 190, 256, 120}, PopoverArrowDirection(12), true, PopoverArrowDirection::Up},
        // Anchored under the status bar: it keeps below the bar.
        {"anchored under the status bar", {700, 0, 40, 16}, PopoverArrowDirection::Any, true, PopoverArrowDirection::Up},
        // Low on the screen: above the anchor, clear of the home indicator.
        {"low on the screen", {300, 990, 100, 30}, PopoverArrowDirection::Any, true, PopoverArrowDirection::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindow w(DeviceProfile::tabletPortrait());
        auto root = Screen_::create("root");
        w.show(root);
        auto anchor = View::create(c.anchor);
        root->view()->addSubview(anchor);
        auto pop = Screen_::create("pop");
        pop->setModalPresentationStyle(ModalPresentationStyle::Popover);
        pop->setPreferredContentSize({320, 294});
        auto* p = pop->popoverPresentationController();
        p->setSourceView(anchor);
        p->setSourceRect(anchor->bounds());
        p->setPermittedArrowDirections(c.permitted);
        if (c.framed) p->setBackgroundViewFactory([] { return FramedBackground::create(); });
        root->presentViewController(pop, false);
        w.runUntilIdle();
        const Rect shown = pop->view()->convertRect(pop->view()->bounds(), nullptr);
        EXPECT_EQ(shown.size, Size(320, 294));
        EXPECT_EQ(p->arrowDirection(), c.expected);
        const Rect safe = w.window().bounds().inset(w.window().windowSafeAreaInsets());
        EXPECT_TRUE(safe.contains(shown)) << shown << " in " << safe;
        pop->dismissViewController(false);
        w.runUntilIdle();
    }
}

TEST(Controller, ButtonsSendActionsOnlyForReleasesInside) {
    TestWindow w;
    auto b = Button::create(ButtonType::System, {20, 20, 100, 44});
    b->setTitle("Save");
    int inside = 0, outside = 0, downs = 0;
    b->addAction(ControlEvents::TouchUpInside, [&](Control&) { ++inside; });
    b->addAction(ControlEvents::TouchUpOutside, [&](Control&) { ++outside; });
    b->addAction(ControlEvents::TouchDown, [&](Control&) { ++downs; });
    w.show(b);
    EXPECT_EQ(b->titleLabel()->text(), "Save");
    w.touchDown({50, 40});
    EXPECT_TRUE(b->isHighlighted());
    w.touchUp({50, 40});
    EXPECT_FALSE(b->isHighlighted());
    w.pan({50, 40}, {300, 400}, 0.2, 4);
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(downs, 2);
    b->setEnabled(false);
    w.tap({50, 40});
    EXPECT_EQ(inside, 1);
    {
        // Target-action holds the target weakly.
        struct Target { int hits = 0; void hit(Button&) { ++hits; } };
        auto t = std::make_shared<Target>();
        b->setEnabled(true);
        b->addTarget(t, &Target::hit, ControlEvents::TouchUpInside);
        w.tap({50, 40});
        EXPECT_EQ(t->hits, 1);
        t.reset();
        w.tap({50, 40});
    }
    EXPECT_EQ(inside, 3);
}

namespace {
struct Digits : TextFieldDelegate {
    bool textFieldShouldChangeCharacters(TextField&, std::size_t, std::size_t, const std::string& r) override {
        return r.empty() || (r[0] >= '0' && r[0] <= '9');
    }
};
}  // namespace

TEST(Controller, TextFieldsTakeTypingReturnAndTheirDelegate) {
    TestWindow w;
    auto field = TextField::create({20, 100, 200, 40});
    field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    std::vector<std::string> events;
    field->addAction(ControlEvents::EditingDidBegin, [&](Control&) { events.push_back("begin"); });
    field->addAction(ControlEvents::EditingChanged, [&](Control& c) { events.push_back(static_cast<TextField&>(c).text()); });
    field->addAction(ControlEvents::EditingDidEndOnExit, [&](Control&) { events.push_back("return"); });
    field->addAction(ControlEvents::EditingDidEnd, [&](Control&) { events.push_back("end"); });
    w.show(field);
    w.typeText("x");
    EXPECT_EQ(field->text(), "") << "typing goes nowhere before focus";
    w.tap(*field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(w.window().isKeyboardVisible());
    w.typeText("12");
    w.deleteBackward();
    EXPECT_TRUE(field->isClearButtonShown());
    w.pressReturn();
    EXPECT_EQ(events, (std::vector<std::string>{"begin", "1", "12", "1", "return", "end"}));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(w.window().isKeyboardVisible());
    EXPECT_FALSE(field->isClearButtonShown());

    auto digits = std::make_shared<Digits>();
    field->setDelegate(digits);
    field->becomeFirstResponder();
    w.typeText("a5b");
    EXPECT_EQ(field->text(), "15");
    field->selectAll();
    w.typeText("7");
    EXPECT_EQ(field->text(), "7") << "a key replaces the selected text";
    field->clearButtonTapped();
    EXPECT_EQ(field->text(), "");

    // A second field takes the focus from the first; its accessory bar rides on the keyboard.
    auto second = TextField::create({20, 200, 200, 40});
    auto bar = View::create({0, 0, 390, 44});
    second->setInputAccessoryView(bar);
    w.show(second);
    w.tap(*second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    Rect keyboard = w.window().keyboardFrame();
    EXPECT_EQ(keyboard, Rect(0, 844 - 291, 390, 291));
    EXPECT_EQ(bar->frame(), Rect(0, keyboard.y() - 44, 390, 44));
    second->resignFirstResponder();
    w.runUntilIdle();
    EXPECT_EQ(bar->superview(), nullptr);

    // A field taken out of the window with the view that holds it gives up the keyboard.
    auto holder = View::create({0, 300, 390, 100});
    auto inner = TextField::create({20, 10, 200, 40});
    holder->addSubview(inner);
    w.show(holder);
    inner->becomeFirstResponder();
    ASSERT_TRUE(w.window().isKeyboardVisible());
    holder->removeFromSuperview();
    EXPECT_FALSE(w.window().isKeyboardVisible());
    EXPECT_EQ(w.window().firstResponder(), nullptr);
}

// A long title between a back button and a right item shrinks to show whole on every phone
// rather than losing its end, and stays clear of the items.
TEST(Controller, LongTitlesShowWholeBetweenTheBarsItems) {
    for (const auto& profile : {DeviceProfile::phonePortrait(), DeviceProfile::compactPhone(), DeviceProfile::plusPhone()}) {
        for (const char* title : {"Sun at an azimuth and elevation", "Moon at an azimuth and elevation"}) {
            TestWindow w(profile);
            auto nav = NavigationController::create(Screen_::create("Find"));
            w.show(nav);
            auto screen = Screen_::create(title);
            screen->navigationItem().setRightBarButtonItem(
                BarButtonItem::withTitle("Find", BarButtonItemStyle::Plain, [](BarButtonItem&) {}));
            nav->pushViewController(screen, false);
            w.settle();
            auto* bar = nav->navigationBar();
            const Label* label = bar->titleLabel();
            ASSERT_EQ(label->text(), title);
            EXPECT_FALSE(label->isTruncated()) << profile.name << ": " << title;
            const Rect text = label->textRectForBounds(label->bounds(), 1);
            const double x0 = label->frame().minX() + text.minX(), x1 = label->frame().minX() + text.maxX();
            ASSERT_FALSE(bar->backButton()->isHidden());
            EXPECT_GE(x0, bar->backButton()->frame().maxX() - 8) << profile.name << ": " << title;
            ASSERT_FALSE(bar->rightViews().empty());
            EXPECT_LE(x1, bar->rightViews().front()->frame().minX()) << profile.name << ": " << title;
        }
    }
}
