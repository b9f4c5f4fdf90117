#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/Window.h"
#include "ui/CommonText.h"
#include "ui/LocationNotesView.h"
#include "ui/SheetViewController.h"

using namespace skyvela;
using platform::Rect;

namespace {

// A sheet of the smallest kind: notes, optionally a gallery, and the action tab.
class TestSheet : public SheetViewController {
public:
    TestSheet(bool withGallery, std::int32_t state) : SheetViewController(nullptr), withGallery_(withGallery) {
        setViewState(state);
    }
    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() override {
        if (!withGallery_)
            return {SVTabBarItem::create(std::string("tabNotes"), TabNotes, common("tab_notes")),
                    SVTabBarItem::create(std::string("tabAction"), TabAction, common("tab_action"))};
        return {SVTabBarItem::create(std::string("tabMap"), TabMap, common("tab_map")),
                SVTabBarItem::create(std::string("tabGallery"), TabGallery, common("tab_gallery")),
                SVTabBarItem::create(std::string("tabNotes"), TabNotes, common("tab_notes")),
                SVTabBarItem::create(std::string("tabAction"), TabAction, common("tab_action"))};
    }
    std::string notesText() override { return notes; }
    void setNotesText(const std::string& t) override { notes = t; }
    void setName(const std::string& n) override { name = n; }
    void showActionSheet() override { ++actions; }
    void saveData() override {
        SheetViewController::saveData();
        auto d = delegate();
        if (d && d->sheetViewControllerSaveChanges(*this)) {
            toggleViewState();
            showDoneButton();
        }
    }
    std::string notes, name;
    int actions = 0;

private:
    bool withGallery_;
};

struct SheetRecorder : SheetViewControllerDelegate {
    bool answer = true;
    int saves = 0, closes = 0;
    bool sheetViewControllerSaveChanges(SheetViewController&) override {
        ++saves;
        return answer;
    }
    void sheetViewDidCloseWithDone(bool) override { ++closes; }
};

struct Screen {
    platform::TestWindow w{platform::DeviceProfile::phonePortrait()};
    std::shared_ptr<SheetRecorder> recorder = std::make_shared<SheetRecorder>();
    std::shared_ptr<TestSheet> sheet;
    std::shared_ptr<platform::NavigationController> nav;
    explicit Screen(bool withGallery = false, std::int32_t state = SheetViewController::Viewing, bool planner = true) {
        sheet = platform::makeShared<TestSheet>(withGallery, state);
        sheet->setDelegate(recorder);
        sheet->setShowSendToPlannerAction(planner);
        nav = platform::NavigationController::create(sheet);
        w.show(nav);
        w.settle();
    }
    void tapTab(long tag) {
        for (auto& item : sheet->tabBar()->items())
            if (item->tag() == tag) w.tap(*item);
        w.settle();
    }
    LocationNotesView* notes() const { return sheet->notesView(); }
    void tapIntoNotes() {
        auto* inner = notes()->locationNotesViewInternal();
        w.tap(inner->convertPoint({inner->bounds().width() / 2, inner->bounds().height() - 20}, nullptr));
        w.settle();
    }
    std::shared_ptr<platform::BarButtonItem> right() { return sheet->navigationItem().rightBarButtonItem(); }
};

}  // namespace

TEST(LocationSheet, CreatingShowsTheNameFieldAndHidesTheTabBar) {
    Screen s(false, SheetViewController::Creating);
    auto root = s.sheet->view();
    ASSERT_TRUE(s.sheet->nameTextField());
    EXPECT_FALSE(s.sheet->nameLabel());
    ASSERT_TRUE(s.right());
    EXPECT_EQ(s.right()->systemItem(), platform::BarButtonSystemItem::Save);
    EXPECT_DOUBLE_EQ(s.sheet->tabBar()->frame().y(), root->bounds().height());
    EXPECT_TRUE(s.sheet->tabBar()->isHidden()) << "below the window, nothing of it shows";
    EXPECT_DOUBLE_EQ(s.sheet->contentView()->frame().maxY(), root->bounds().height());
    EXPECT_EQ(s.sheet->topBar()->frame(), Rect(0, 0, root->bounds().width(), 62));
    const double w = root->bounds().width() - 90 - 34;
    EXPECT_EQ(s.sheet->nameTextField()->frame(), Rect(17, 10, w, 42));

    // Typing a name and saving leaves the creating state; Done appears only for a sheet opened
    // without the send-to-planner action.
    s.w.tap(*s.sheet->nameTextField()->textField());
    s.w.typeText("Ridge");
    s.right()->performAction();
    s.w.settle();
    EXPECT_EQ(s.sheet->name, "Ridge");
    EXPECT_EQ(s.sheet->viewState(), SheetViewController::Viewing);
    EXPECT_EQ(s.recorder->saves, 1);
    EXPECT_FALSE(s.sheet->navigationItem().leftBarButtonItem());
    EXPECT_DOUBLE_EQ(s.sheet->tabBar()->frame().maxY(), root->bounds().height());
    EXPECT_FALSE(s.sheet->tabBar()->isHidden());
}

// Turned both ways, the tab bar keeps its items above the home indicator (whose inset differs
// upright and sideways) and the content ends where the bar begins.
TEST(LocationSheet, TheTabBarFollowsTheHomeIndicatorWhenTurned) {
    Screen s;
    for (bool landscape : {true, false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        s.w.rotate(landscape);
        s.w.settle();
        auto root = s.sheet->view();
        const auto bar = s.sheet->tabBar();
        const double inset = root->safeAreaInsets().bottom;
        ASSERT_GT(inset, 0);
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), root->bounds().height());
        EXPECT_DOUBLE_EQ(bar->frame().height(), SVTabBar::kItemHeight + inset);
        EXPECT_DOUBLE_EQ(s.sheet->contentView()->frame().maxY(), bar->frame().y());
        for (const auto& item : bar->items())
            EXPECT_LE(item->convertRect(item->bounds(), root.get()).maxY(), root->bounds().height() - inset);
    }
}

TEST(LocationSheet, DoneOnlyWithoutSendToPlanner) {
    Screen s(false, SheetViewController::Creating, false);
    s.sheet->saveData();
    s.w.settle();
    auto done = s.sheet->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->systemItem(), platform::BarButtonSystemItem::Done);
    done->performAction();
    s.w.settle();
    EXPECT_EQ(s.recorder->closes, 1);
}

TEST(LocationSheet, RefusedSaveKeepsTheState) {
    Screen s(false, SheetViewController::Creating);
    s.recorder->answer = false;
    s.sheet->saveData();
    s.w.settle();
    EXPECT_EQ(s.sheet->viewState(), SheetViewController::Creating);
    EXPECT_TRUE(s.sheet->nameTextField());
}

TEST(LocationSheet, ActionTabLeavesTheContentTabActive) {
    for (bool gallery : {false, true}) {
        SCOPED_TRACE(gallery);
        Screen s(gallery);
        const long notesPosition = gallery ? 2 : 0;
        // A one-tab sheet shows its notes from the start; a tap on the active item is not reported.
        if (gallery) s.tapTab(SheetViewController::TabNotes);
        else s.sheet->showNotesView();
        ASSERT_TRUE(s.notes());
        EXPECT_EQ(s.sheet->lastSelectedItemIndex(), gallery ? 2 : 0);
        s.tapTab(SheetViewController::TabAction);
        EXPECT_EQ(s.sheet->actions, 1);
        EXPECT_EQ(s.sheet->tabBar()->activeItem(), s.sheet->tabBar()->items()[static_cast<std::size_t>(notesPosition)]);
        EXPECT_TRUE(s.notes()) << "the notes stay on show";
        EXPECT_EQ(s.sheet->lastSelectedItemIndex(), notesPosition);
    }
}

TEST(LocationSheet, EditBarOrderAndCancel) {
    Screen s(true);
    s.right()->performAction();  // Edit
    s.w.settle();
    EXPECT_EQ(s.sheet->viewState(), SheetViewController::Editing);
    ASSERT_TRUE(s.sheet->editTabBar());
    std::vector<long> tags;
    for (auto& i : s.sheet->editTabBar()->items()) tags.push_back(i->tag());
    EXPECT_EQ(tags, (std::vector<long>{2, 1, 0}));
    EXPECT_DOUBLE_EQ(s.sheet->editTabBar()->alpha(), 1);
    // The name field's keyboard raises the edit bar onto it.
    s.w.tap(*s.sheet->nameTextField()->textField());
    s.w.settle();
    const double keyboard = s.w.window().keyboardHeight();
    EXPECT_DOUBLE_EQ(s.sheet->editTabBar()->frame().y(), s.sheet->tabBar()->frame().y() - keyboard);
    s.w.typeText("Ridge");
    s.w.pressReturn();
    s.w.settle();
    EXPECT_DOUBLE_EQ(s.sheet->editTabBar()->frame().y(), s.sheet->tabBar()->frame().y());
    s.w.tap(*s.sheet->editTabBar()->items()[1]);  // Cancel
    s.w.settle();
    EXPECT_EQ(s.sheet->viewState(), SheetViewController::Viewing);
    EXPECT_FALSE(s.sheet->editTabBar());
    EXPECT_TRUE(s.sheet->nameLabel());
}

TEST(LocationSheet, NotesSaveOnceWhenTheKeyboardHides) {
    Screen s;
    s.sheet->notes = "";
    s.sheet->showNotesView();
    s.tapIntoNotes();
    ASSERT_TRUE(s.notes()->isEditable());
    ASSERT_TRUE(s.right());
    EXPECT_EQ(s.right()->systemItem(), platform::BarButtonSystemItem::Save);
    // The content shrinks above the keyboard.
    const double keyboard = s.w.window().keyboardHeight();
    EXPECT_DOUBLE_EQ(s.sheet->contentView()->frame().maxY(), s.sheet->view()->bounds().height() - keyboard);

    s.w.typeText("Low tide at 7");
    s.notes()->locationNotesViewInternal()->resignFirstResponder();
    s.w.settle();
    EXPECT_EQ(s.recorder->saves, 1);
    EXPECT_EQ(s.sheet->notes, "Low tide at 7");
    EXPECT_FALSE(s.notes()->isEditable());
    EXPECT_FALSE(s.right());
    EXPECT_DOUBLE_EQ(s.sheet->contentView()->frame().maxY(), s.sheet->tabBar()->frame().y());

    // Hiding the keyboard with nothing changed saves nothing and the notes stay editable.
    s.tapIntoNotes();
    s.notes()->locationNotesViewInternal()->resignFirstResponder();
    s.w.settle();
    EXPECT_EQ(s.recorder->saves, 1);
    EXPECT_TRUE(s.notes()->isEditable());
}

TEST(LocationSheet, RefusedNotesSaveKeepsThemEditable) {
    Screen s;
    s.sheet->showNotesView();
    s.tapIntoNotes();
    s.w.typeText("x");
    s.recorder->answer = false;
    s.right()->performAction();
    s.w.settle();
    EXPECT_EQ(s.recorder->saves, 1);
    EXPECT_TRUE(s.notes()->isEditable());
    ASSERT_TRUE(s.right());
    EXPECT_EQ(s.right()->systemItem(), platform::BarButtonSystemItem::Save);
}

TEST(LocationSheet, LeavingWithEditableNotesSavesThem) {
    Screen s;
    s.nav->pushViewController(platform::ViewController::create(), false);
    s.nav->popViewController(false);
    s.w.settle();
    s.sheet->showNotesView();
    s.tapIntoNotes();
    s.w.typeText("Bring a tripod");
    s.nav->pushViewController(platform::ViewController::create(), false);
    s.w.settle();
    EXPECT_EQ(s.recorder->saves, 1);
    EXPECT_EQ(s.sheet->notes, "Bring a tripod");
}

TEST(LocationNotes, PlaceholderAndLinks) {
    platform::TestWindow w;
    auto notes = LocationNotesView::create(Rect{0, 0, 390, 400});
    w.show(notes);
    w.settle();
    auto* inner = notes->locationNotesViewInternal();
    EXPECT_EQ(inner->frame(), Rect(10, 10, 370, 380));
    EXPECT_TRUE(inner->shouldDrawPlaceholder());
    const Rect r = inner->placeholderRect();
    EXPECT_EQ(r.origin, (platform::Point{10, 10}));
    EXPECT_TRUE(platform::Font::italicSystemFont(15).isItalic());
    // The placeholder's grey shows at its place, and goes once there is text.
    const platform::Point probe = inner->convertPoint({r.x() + 4, r.y() + r.height() / 2}, nullptr);
    bool grey = false;
    for (double dx = 0; dx < 40 && !grey; dx += 1) {
        auto c = w.colorAt({probe.x + dx, probe.y});
        grey = c.red() > 0.35 && std::abs(c.red() - c.blue()) < 0.2;
    }
    EXPECT_TRUE(grey);
    notes->setText("See https://example.org/tide");
    EXPECT_FALSE(inner->shouldDrawPlaceholder());

    std::vector<std::string> opened;
    platform::Application::shared().setURLOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    w.settle();
    // A tap on the link opens it and leaves the notes read-only; a tap elsewhere starts editing.
    const auto inset = inner->textContainerInset();
    const double before = platform::measureText("See ", inner->font()).width;
    w.tap(inner->convertPoint({inset.left + before + 30, inset.top + 8}, nullptr));
    w.settle();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/tide"});
    EXPECT_FALSE(notes->isEditable());
    w.tap(inner->convertPoint({100, 300}, nullptr));
    w.settle();
    EXPECT_TRUE(notes->isEditable());
    platform::Application::shared().setURLOpener({});
}
