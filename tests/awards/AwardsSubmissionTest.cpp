#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <map>

#include "AwardsPhotoFixtures.h"
#include "AwardsTestSupport.h"
#include "awards/AwardsError.h"
#include "awards/AwardsLinks.h"
#include "awards/AwardsImageFormViewController.h"
#include "awards/AwardsPhoto.h"
#include "awards/AwardsSubmitImageViewController.h"
#include "awards/AwardsUploadProgressViewController.h"
#include "awards/AwardsViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SdlHost.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SharerManager.h"

using namespace skyvela;
using awardstest::Camera;
using awardstest::ContestFixture;
using awardstest::makeJpeg;
using awardstest::waitFor;
using awardstest::writePhoto;

namespace {

std::filesystem::path scratch(const std::string& name) {
    return std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "awards-photos" / name;
}

// The form inside the submission's own navigation controller, presented over a root screen.
struct Flow {
    platform::TestWindow window;
    std::shared_ptr<platform::ViewController> root = platform::ViewController::create();
    std::shared_ptr<AwardsImageFormViewController> form;
    std::shared_ptr<platform::NavigationController> nav;
    explicit Flow(const std::string& photo, const platform::DeviceProfile& profile = platform::DeviceProfile::phonePortrait())
        : window(profile) {
        window.show(root);
        form = AwardsImageFormViewController::create(AwardsPhoto{photo});
        nav = platform::NavigationController::create(form);
        root->presentViewController(nav, false);
        window.settle();
    }
    void fill() {
        auto& f = *form->formView();
        f.nameTextField()->setText("Ann Example ");
        f.emailTextField()->setText("ann@example.com");
        f.cameraTextField()->setText(f.cameraTextField()->text().empty() ? "Camera" : f.cameraTextField()->text());
        for (auto* field : {f.focalLengthTextField(), f.apertureTextField(), f.shutterSpeedTextField(), f.isoTextField()})
            if (field->text().empty()) field->setText("x");
        f.locationTextField()->setText("Lake");
        f.captionTextField()->setText("Moonrise\nover the lake");
        form->tableViewDidSelectValue(*f.tableView(), std::any(AwardsCategoryChoice{1, "Moon"}));
        if (!f.termsAndConditionsButton()->isSelected()) f.termsAndConditionsButtonClicked();
    }
    std::shared_ptr<platform::AlertController> alert() {
        return std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
    }
};

}  // namespace

TEST(AwardsPhotoChoice, ValidationOfSizeBytesAndType) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<long> code;
    };
    const std::size_t MiB10 = 10485760;
    const Case cases[] = {
        {"2048 x 1000", makeJpeg(2048, 1000), std::nullopt},
        {"2047 x 2047", makeJpeg(2047, 2047), kAwardsErrorImageTooSmall},
        {"exactly 10 MiB", makeJpeg(2048, 1000, std::nullopt, MiB10), std::nullopt},
        {"one byte more", makeJpeg(2048, 1000, std::nullopt, MiB10 + 1), kAwardsErrorImageTooLarge},
        {"too small and too large", makeJpeg(100, 100, std::nullopt, MiB10 + 1), kAwardsErrorImageTooLarge},
        {"a PNG", platform::Image::imageWithColor(platform::Color::whiteColor())->rasterized(1)->pngData(), kAwardsErrorImageWrongType},
        {"a broken JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'}, kAwardsErrorImageWrongType},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = writePhoto(scratch("check" + std::to_string(n++) + ".jpg"), c.bytes);
        std::optional<std::optional<platform::Error>> result;
        AwardsPhoto::validateAsset(AwardsPhoto{path}, [&](std::optional<platform::Error> e) { result = e; });
        ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
        if (!c.code) {
            EXPECT_FALSE(*result) << (*result)->localizedDescription;
        } else {
            ASSERT_TRUE(*result);
            EXPECT_EQ((*result)->domain, AwardsErrorDomain);
            EXPECT_EQ((*result)->code, *c.code);
        }
    }
}

// Every requirement can be read above the bar: in a tablet's sheet, lower than the screen the
// layout's proportions were made for, all at once; on a phone held sideways by scrolling the list.
TEST(AwardsPhotoChoice, EveryRequirementShowsAboveTheBar) {
    const std::pair<const char*, platform::DeviceProfile> devices[] = {
        {"phone", platform::DeviceProfile::phonePortrait()},
        {"compact phone", platform::DeviceProfile::compactPhone()},
        {"phone landscape", platform::DeviceProfile::phoneLandscape()},
        {"tablet", platform::DeviceProfile::tabletPortrait()},
        {"tablet landscape", platform::DeviceProfile::tabletLandscape()},
    };
    for (const auto& [device, profile] : devices) {
        SCOPED_TRACE(device);
        platform::TestWindow window(profile);
        auto root = platform::ViewController::create();
        window.show(root);
        auto screen = AwardsSubmitImageViewController::create();
        root->presentViewController(platform::NavigationController::create(screen), false);
        window.settle();
        const auto& items = screen->requirementsView()->itemsViews();
        ASSERT_EQ(items.size(), 5u);
        const platform::Rect bar = screen->tabBar()->convertRect(screen->tabBar()->bounds(), nullptr);
        auto& list = *screen->requirementsView();
        for (const auto& item : items) {
            SCOPED_TRACE(item->itemLabel()->text());
            // A finger moves the list up as far as the requirement is hidden below the bar.
            const double hidden = item->convertRect(item->bounds(), nullptr).maxY() - bar.minY();
            if (hidden > 0) {
                window.pan({bar.midX(), bar.minY() - 10}, {bar.midX(), bar.minY() - 20 - hidden}, 1.0);
                window.settle();
            }
            const platform::Rect r = item->convertRect(item->bounds(), nullptr);
            EXPECT_LE(r.maxY(), bar.minY());
            EXPECT_GE(r.minY(), list.convertRect(list.bounds(), nullptr).minY());
        }
        for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GE(items[i]->frame().minY(), items[i - 1]->frame().maxY());
    }
}

TEST(AwardsSubmissionForm, CameraDataFromTheMetadata) {
    struct Case {
        Camera camera;
        const char *model, *focal, *aperture, *shutter, *iso;
    };
    const Case cases[] = {
        {{"Phone 12", {{425, 100}}, {{18, 10}}, {{1, 250}}, 26, 100}, "Phone 12", "4.25mm (26mm in 35mm)", "f/1.8", "1/250s", "ISO 100"},
        {{"", {{50, 1}}, std::nullopt, {{45, 1}}, 50, std::nullopt}, "", "50mm", "", "45s", ""},
        {{"", std::nullopt, std::nullopt, {{30, 1}}, std::nullopt, std::nullopt}, "", "", "", "30s", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        Flow flow(writePhoto(scratch("exif" + std::to_string(n++) + ".jpg"), makeJpeg(64, 48, c.camera)));
        auto& f = *flow.form->formView();
        ASSERT_TRUE(waitFor([&] { return !f.shutterSpeedTextField()->text().empty(); }));
        EXPECT_EQ(f.cameraTextField()->text(), c.model);
        EXPECT_EQ(f.focalLengthTextField()->text(), c.focal);
        EXPECT_EQ(f.apertureTextField()->text(), c.aperture);
        EXPECT_EQ(f.shutterSpeedTextField()->text(), c.shutter);
        EXPECT_EQ(f.isoTextField()->text(), c.iso);
    }
}

TEST(AwardsSubmissionForm, ChecksFieldsAndSendsThemAsTheyStand) {
    awardstest::setSetting(AwardsImageFormViewController::kNameKey, "Ann");  // remembered from the last submission
    Flow flow(writePhoto(scratch("form.jpg"), makeJpeg(64, 48)));
    auto& f = *flow.form->formView();
    EXPECT_EQ(f.nameTextField()->text(), "Ann");
    f.nameTextField()->setText("  \n");
    flow.form->confirm();
    flow.window.settle();
    ASSERT_TRUE(flow.alert());
    EXPECT_EQ(flow.alert()->alertTitle().value_or(""), platform::localizedString("awards_validate_error_title", "Common"));
    // Blank name, no category: those rows are marked among the others.
    const auto& missing = f.fieldsWithError();
    EXPECT_NE(std::find(missing.begin(), missing.end(), f.nameTextField()), missing.end());
    EXPECT_NE(std::find(missing.begin(), missing.end(), f.categoryLabel()), missing.end());
    EXPECT_EQ(std::find(missing.begin(), missing.end(), f.instagramTextField()), missing.end());
    flow.alert()->dismissViewController(false);
    flow.window.settle();

    flow.fill();
    f.termsAndConditionsButtonClicked();  // untick
    flow.form->confirm();
    flow.window.settle();
    ASSERT_TRUE(flow.alert());
    EXPECT_EQ(flow.alert()->alertTitle().value_or(""), platform::localizedString("awards_accept_terms", "Common"));
    flow.alert()->dismissViewController(false);
    flow.window.settle();

    const auto fields = flow.form->uploadFields();
    ASSERT_EQ(fields.size(), 13u);
    const char* names[] = {"name", "email", "instagram", "cid", "caption", "location", "camera", "focal_length", "aperture",
                           "shutter_speed", "iso", "other", "language"};
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(fields[i].first, names[i]);
    EXPECT_EQ(fields[0].second, "Ann Example ");  // never trimmed
    EXPECT_EQ(fields[3].second, "1");             // the moon
    EXPECT_EQ(fields[4].second, "Moonrise\nover the lake");
    EXPECT_EQ(AwardsSettings::contestLanguage("ca"), "es");
    EXPECT_EQ(AwardsSettings::contestLanguage("de"), "de");
}

TEST(AwardsSubmissionForm, UploadEndToEndCancelAndTryAgain) {
    ContestFixture contest;
    const std::size_t nine = 9 * 1024 * 1024;
    Flow flow(writePhoto(scratch("big.jpg"), makeJpeg(2400, 1600, Camera{"Cam", {{24, 1}}, {{8, 1}}, {{1, 100}}, 24, 200}, nine)));
    auto& f = *flow.form->formView();
    ASSERT_TRUE(waitFor([&] { return !f.isoTextField()->text().empty(); }));
    flow.fill();

    // A cancel half-way closes the upload screen and leaves the form as it was.
    contest.server().setUploadMode(contest::ContestServer::UploadMode::Silent);
    flow.form->confirm();
    flow.window.settle();
    ASSERT_TRUE(waitFor([&] { return contest.server().record().uploads == 1; }));
    ASSERT_TRUE(flow.form->progressViewController());
    flow.form->doCancelUpload();
    flow.window.settle();
    EXPECT_FALSE(flow.form->progressViewController());
    EXPECT_FALSE(flow.form->api());
    EXPECT_EQ(f.locationTextField()->text(), "Lake");
    EXPECT_EQ(flow.form->categoryId(), 1);

    // A refused photo: the error state, then try again keeps the form and logs in anew.
    contest.server().setUploadMode(contest::ContestServer::UploadMode::ErrorText, "Too late for today");
    flow.form->confirm();
    flow.window.settle();
    ASSERT_TRUE(waitFor([&] { return flow.form->progressViewController() &&
                                     flow.form->progressViewController()->state() == AwardsUploadProgressViewController::Failure; }));
    EXPECT_NE(flow.form->progressViewController()->errorView()->subtitleLabel()->text().find("(Too late for today)"), std::string::npos);
    const int logins = contest.server().record().logins;
    flow.form->awardsUploadProgressViewControllerDidTapOnTryAgain();
    flow.window.settle();
    EXPECT_FALSE(flow.form->progressViewController());
    EXPECT_EQ(f.captionTextField()->text(), "Moonrise\nover the lake");

    contest.server().setUploadMode(contest::ContestServer::UploadMode::Normal);
    std::vector<float> seen;
    flow.form->confirm();
    flow.window.settle();
    ASSERT_TRUE(waitFor([&] {
        auto p = flow.form->progressViewController();
        if (p && p->uploadProgressView()) seen.push_back(p->uploadProgressView()->progressView()->progress());
        return p && p->state() == AwardsUploadProgressViewController::Success;
    }, 60));
    EXPECT_EQ(contest.server().record().logins, logins + 1);
    const auto record = contest.server().record();
    EXPECT_EQ(record.lastUploadFile.size(), nine);
    EXPECT_EQ(record.lastUploadFileName, "big.jpg");
    ASSERT_FALSE(record.lastUploadFields.empty());
    EXPECT_EQ(record.lastUploadFields.back().name, "language");
    // Contact data is remembered once a submission is confirmed.
    EXPECT_EQ(skyvelaUserDefaults().stringForKey(AwardsImageFormViewController::kEmailKey).value_or(""), "ann@example.com");
    // Late progress does not bring the progress state back.
    flow.form->progressViewController()->updateProgress(0.3f);
    EXPECT_EQ(flow.form->progressViewController()->state(), AwardsUploadProgressViewController::Success);
}

namespace {

// Scrolls every scroll view between the view and the form so that the view shows above the
// keyboard, as a finger would, and answers its middle in window coordinates.
platform::Point reveal(platform::TestWindow& window, platform::View& view, AwardsImageFormView& form) {
    window.settle();  // the form's own scrolling to the edited field ends first
    // A row scrolled out of the table has no cell: the table is scrolled to it first.
    if (!view.window()) {
        const int row = form.rowOfField(&view);  // the check box shares the terms' row
        form.tableView()->scrollToRowAtIndexPath({0, row >= 0 ? row : int(AwardsImageFormView::RowTerms)},
                                                 platform::TableViewScrollPosition::Middle, false);
        window.runUntilIdle();
    }
    for (platform::View* v = view.superview(); v && v != form.superview(); v = v->superview()) {
        if (auto* scroll = dynamic_cast<platform::ScrollView*>(v); scroll && !dynamic_cast<platform::TextView*>(v)) {
            platform::Rect r = view.convertRect(view.bounds(), scroll);
            r.size.height += scroll->contentInset().bottom;  // the keyboard
            scroll->scrollRectToVisible(r, false);
        }
    }
    window.runUntilIdle();
    const platform::Rect r = view.convertRect(view.bounds(), nullptr);
    return {r.x() + std::min(20.0, r.width() / 2), r.y() + std::min(20.0, r.height() / 2)};
}

}  // namespace

TEST(AwardsSubmissionForm, TypedIntoEveryFieldByTouchAndKeysThenSubmitted) {
    const std::pair<const char*, platform::DeviceProfile> devices[] = {
        {"phone", platform::DeviceProfile::phonePortrait()},
        {"tablet", platform::DeviceProfile::tabletPortrait()},
    };
    for (const auto& [device, profile] : devices) {
        SCOPED_TRACE(device);
        ContestFixture contest;
        awardstest::setSetting(AwardsImageFormViewController::kNameKey, "");
        Flow flow(writePhoto(scratch(std::string(device) + "-typed.jpg"), makeJpeg(2400, 1600, Camera{"Cam", {{24, 1}}, {{8, 1}}, {{1, 100}}, 24, 200})),
                  profile);
        auto& f = *flow.form->formView();
        ASSERT_TRUE(waitFor([&] { return !f.isoTextField()->text().empty(); }));
        struct Typed {
            platform::View* field;
            std::string text, expected;
        };
        std::vector<Typed> typed = {
            {f.nameTextField(), "Ann Example", ""}, {f.emailTextField(), "ann@example.com", ""},
            {f.instagramTextField(), "@ann", ""}, {f.cameraTextField(), " II", ""}, {f.focalLengthTextField(), " zoom", ""},
            {f.apertureTextField(), ".0", ""}, {f.shutterSpeedTextField(), " handheld", ""}, {f.isoTextField(), "0", ""},
            {f.otherTextField(), "Tripod", ""}, {f.locationTextField(), "Lake Stelli", ""}, {f.captionTextField(), "Moonrise", ""},
        };
        const auto textOf = [](platform::View* v) {
            if (auto* field = dynamic_cast<platform::TextField*>(v)) return field->text();
            return dynamic_cast<platform::TextView*>(v)->text();
        };
        for (std::size_t i = 0; i < typed.size(); ++i) {
            Typed& t = typed[i];
            SCOPED_TRACE(t.text);
            t.expected = textOf(t.field) + t.text;
            const platform::Point at = reveal(flow.window, *t.field, f);
            ASSERT_FALSE(flow.window.window().keyboardFrame().contains(at));
            flow.window.tap(at);
            ASSERT_TRUE(t.field->isFirstResponder());
            EXPECT_TRUE(flow.window.window().isKeyboardVisible());
            EXPECT_TRUE(f.isConfirmButtonVisible());
            EXPECT_EQ(f.tableView()->numberOfRowsInSection(0), 15);
            flow.window.typeText(t.text);
            EXPECT_TRUE(t.field->isFirstResponder());
            // Nothing typed so far went away or left its row.
            for (std::size_t j = 0; j <= i; ++j) {
                EXPECT_EQ(textOf(typed[j].field), typed[j].expected);
                EXPECT_TRUE(typed[j].field->window() || !f.tableView()->cellForRowAtIndexPath({0, f.rowOfField(typed[j].field)}));
            }
        }
        // With the keyboard up, a finger on the rows scrolls the form (on a tablet its table) down
        // to the keyboard's confirm bar: the rows do not keep the drag for themselves.
        {
            const platform::Rect keyboard = flow.window.window().keyboardFrame();
            const platform::Rect form = f.convertRect(f.bounds(), nullptr);
            const double x = form.maxX() - 30, top = form.minY() + 40, bottom = std::min(form.maxY(), keyboard.minY()) - 20;
            const auto barShows = [&] {
                if (!f.tabBar()->window() || !flow.window.isVisible(*f.tabBar())) return false;
                return f.tabBar()->convertRect(f.tabBar()->bounds(), nullptr).maxY() <= keyboard.minY() + 0.5;
            };
            for (int drag = 0; drag < 8 && !barShows(); ++drag) {
                flow.window.pan({x, bottom}, {x, top});
                flow.window.settle();
            }
            ASSERT_TRUE(barShows());
            EXPECT_TRUE(f.captionTextField()->isFirstResponder());
            // A tap on it confirms as the bottom bar does: with no category yet, the form says so.
            flow.window.tap(*f.tabBar()->items().front());
            flow.window.settle();
            auto alert = flow.alert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->alertTitle().value_or(""), platform::localizedString("awards_validate_error_title", "Common"));
            EXPECT_EQ(f.fieldsWithError(), std::vector<platform::View*>{f.categoryLabel()});
            alert->dismissViewController(false);
            flow.window.settle();
        }

        // Return moves on from the location into the caption, as the keys would.
        reveal(flow.window, *f.locationTextField(), f);
        flow.window.tap(reveal(flow.window, *f.locationTextField(), f));
        flow.window.pressReturn();
        EXPECT_TRUE(f.captionTextField()->isFirstResponder());
        flow.window.tap(reveal(flow.window, *f.nameTextField(), f));
        EXPECT_TRUE(f.nameTextField()->isFirstResponder());

        // The category from its list, the terms ticked, then the bottom bar's confirm.
        flow.window.tap(reveal(flow.window, *f.categoryLabel(), f));
        flow.window.settle();
        ASSERT_TRUE(flow.window.tapText(platform::localizedString("awards_category_moon", "Common")));
        flow.window.settle();
        EXPECT_EQ(flow.form->categoryId(), 1);
        flow.window.tap(reveal(flow.window, *f.termsAndConditionsButton(), f));
        EXPECT_TRUE(f.termsAndConditionsButton()->isSelected());
        EXPECT_FALSE(flow.window.window().isKeyboardVisible());
        EXPECT_EQ(f.tableView()->numberOfRowsInSection(0), 14);
        flow.window.tap(*flow.form->tabBar()->items().front());
        flow.window.settle();
        ASSERT_FALSE(flow.alert()) << flow.alert()->alertTitle().value_or("");
        ASSERT_TRUE(waitFor([&] {
            auto p = flow.form->progressViewController();
            return p && p->state() == AwardsUploadProgressViewController::Success;
        }, 60));
        const auto record = contest.server().record();
        std::map<std::string, std::string> sent;
        for (const auto& part : record.lastUploadFields) sent[part.name] = part.value;
        const char* names[] = {"name", "email", "instagram", "camera", "focal_length", "aperture", "shutter_speed", "iso",
                               "other", "location", "caption"};
        for (std::size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(sent[names[i]], typed[i].expected) << names[i];
        EXPECT_EQ(sent["cid"], "1");
        EXPECT_EQ(record.lastUploadFileName, std::string(device) + "-typed.jpg");

        // Done closes the whole submission, back to the screen that opened it.
        auto done = flow.form->progressViewController()->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->systemItem(), platform::BarButtonSystemItem::Done);
        done->performAction();
        flow.window.settle();
        EXPECT_FALSE(flow.root->presentedViewController());
        EXPECT_FALSE(flow.form->progressViewController());
    }
}

TEST(AwardsUploadScreen, StatesAndSharing) {
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto screen = AwardsUploadProgressViewController::create();
    window.show(screen);
    screen->updateProgress(0.5f);
    EXPECT_FLOAT_EQ(screen->uploadProgressView()->progressView()->progress(), 0.5f);
    screen->showSuccessView();
    window.runUntilIdle();
    EXPECT_FALSE(screen->successView()->tableView()->isHidden());
    // A short screen hides the share rows.
    auto shortView = AwardsUploadSuccessView::create({0, 0, 320, 380});
    shortView->layoutIfNeeded();
    EXPECT_TRUE(shortView->tableView()->isHidden());
    EXPECT_GT(shortView->followUsOnInstagramButton()->frame().y(), 0);

    // A photo sent whole without an answer is not said to be lost: it may have arrived.
    screen->showNoAnswerView();
    window.runUntilIdle();
    EXPECT_EQ(screen->state(), AwardsUploadProgressViewController::Failure);
    EXPECT_EQ(screen->errorView()->titleLabel()->text(), platform::localizedString("awards_upload_no_answer_title", "Common"));
    EXPECT_EQ(screen->errorView()->subtitleLabel()->text(), platform::localizedString("awards_upload_no_answer_message", "Common"));

    EXPECT_EQ(AwardsUploadProgressViewController::contestPagePath("ca"), "/es/awards");
    EXPECT_EQ(AwardsUploadProgressViewController::contestPagePath("en"), "/awards");
    awardstest::setSetting(AwardsSettings::kTwitterHandleKey, "@skyvelaapp");
    awardstest::setSetting(AwardsSettings::kWebsiteURLKey, "https://contest.example/");
    EXPECT_EQ(AwardsUploadProgressViewController::shareText(false).find("Skyvela"), std::string::npos);
    EXPECT_NE(AwardsUploadProgressViewController::shareText(false).find("@skyvelaapp"), std::string::npos);
    EXPECT_NE(AwardsUploadProgressViewController::shareText(false).find("https://contest.example/awards"), std::string::npos);
}

// On a phone turned sideways the feed's thumbnails and the form's fields keep clear of the notch:
// everything they show lies between the safe area's sides.
TEST(AwardsLandscape, FeedAndFormKeepClearOfTheNotch) {
    const platform::DeviceProfile sideways = platform::DeviceProfile::phoneLandscape();
    const platform::EdgeInsets safe = sideways.safeAreaInsets();
    const double W = sideways.size().width;
    ASSERT_GT(safe.left, 0);
    auto expectInside = [&](const platform::View& v, const std::string& what) {
        const platform::Rect r = v.convertRect(v.bounds(), nullptr);
        EXPECT_GE(r.minX(), safe.left - 0.5) << what;
        EXPECT_LE(r.maxX(), W - safe.right + 0.5) << what;
    };
    {
        ContestFixture contest;
        std::string images = R"({"images":[)";
        for (int i = 0; i < 12; ++i) images += (i ? ",\"p" : "\"p") + std::to_string(i) + "\"";
        awardstest::writeFile(contest.folder() / "awards.json", images + "]}");
        platform::TestWindow window(sideways);
        auto feed = AwardsViewController::create();
        window.show(platform::NavigationController::create(feed));
        window.settle();
        auto& grid = *feed->awardsView()->galleryView();
        ASSERT_TRUE(waitFor([&] { return grid.numberOfItemsInSection(0) == 12; }));
        window.runUntilIdle();
        const int columns = AwardsViewController::numberOfColsForWidth(feed->awardsView()->gridWidth());
        for (int i = 0; i < columns; ++i) {
            auto cell = grid.cellForItemAtIndexPath({0, i});
            ASSERT_TRUE(cell) << i;
            expectInside(*cell, "thumbnail " + std::to_string(i));
        }
        // The row still fills the room between the sides.
        auto& last = *grid.cellForItemAtIndexPath({0, columns - 1});
        EXPECT_NEAR(last.convertRect(last.bounds(), nullptr).maxX(), W - safe.right, 1);
    }
    {
        Flow flow(writePhoto(scratch("sideways.jpg"), makeJpeg(800, 600)), sideways);
        auto& form = *flow.form->formView();
        for (auto* field : {form.nameTextField(), form.emailTextField()}) expectInside(*field, field->placeholder());
    }
}

// A phone turned sideways keeps the share rows: both rows, the message and the follow button all
// on the screen, inside the safe area, none over another; and turning it upright keeps them.
TEST(AwardsUploadScreen, SuccessKeepsItsShareRowsInLandscape) {
    platform::TestWindow window(platform::DeviceProfile::phoneLandscape());
    auto screen = AwardsUploadProgressViewController::create();
    window.show(platform::NavigationController::create(screen));
    screen->showSuccessView();
    window.settle();
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        if (!landscape) {
            window.rotate(false);
            window.settle();
        }
        auto& success = *screen->successView();
        const platform::Rect safe = success.safeAreaFrame();
        auto& table = *success.tableView();
        ASSERT_FALSE(table.isHidden());
        std::vector<platform::Rect> parts;
        for (int row = 0; row < 2; ++row) {
            auto cell = table.cellForRowAtIndexPath({0, row});
            ASSERT_TRUE(cell) << "row " << row;
            EXPECT_TRUE(window.isVisible(*cell));
            parts.push_back(cell->convertRect(cell->bounds(), &success));
        }
        parts.push_back(success.followUsOnInstagramButton()->frame());
        for (auto* text : window.findViews([&](platform::View& v) {
                 auto* l = dynamic_cast<platform::Label*>(&v);
                 return l && l->superview() == &success && !l->text().empty();
             }))
            parts.push_back(text->frame());
        for (std::size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(i));
            EXPECT_TRUE(safe.contains(parts[i])) << "off the safe area";
            for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_TRUE(parts[i].intersection(parts[j]).isEmpty()) << "over part " << j;
        }
    }
}

TEST(AwardsUploadScreen, ShareRowsSayWhereAndThePictureIsKeptWhereTheTargetTakesNone) {
    platform::TestWindow window(platform::DeviceProfile::phonePortrait());
    auto screen = AwardsUploadProgressViewController::create();
    auto nav = platform::NavigationController::create(screen);
    window.show(nav);
    screen->setAsset(AwardsPhoto{writePhoto(scratch("shared.jpg"), makeJpeg(800, 600))});
    screen->showSuccessView();
    window.settle();
    struct Row {
        int row;
        const char *key, *service;
    };
    awardstest::setSetting(AwardsSettings::kWebsiteURLKey, "https://contest.example/");
    for (const Row r : {Row{0, "action_share_on_facebook", "facebook.com"}, Row{1, "action_share_on_twitter", "twitter.com"}}) {
        SCOPED_TRACE(r.key);
        auto& table = *screen->successView()->tableView();
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(table.cellForRowAtIndexPath({0, r.row}));
        ASSERT_TRUE(cell);
        const std::string title = cell->textLabel()->text();
        EXPECT_EQ(title, platform::localizedString(r.key, "Common"));
        std::string lower = title;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lower.find(std::string(r.service).substr(0, std::string(r.service).find('.'))), std::string::npos) << title;

        auto& app = platform::Application::shared();
        app.clearOpenedURLs();
        window.tap(*cell);
        window.settle();
        ASSERT_EQ(app.openedURLs().size(), 1u);
        EXPECT_NE(app.openedURLs()[0].find(r.service), std::string::npos);
        // Both pages carry the contest's page: Facebook's as the link it shares, Twitter's in
        // the text.
        const std::string page = AwardsLinks::contestPageURL(AwardsUploadProgressViewController::contestPagePath(
            AwardsSettings::preferredLocalization()));
        ASSERT_FALSE(page.empty());
        const std::string shared = r.row == 0 ? "u=" + percentEncodeQueryValue(page) : percentEncodeQueryValue(page);
        EXPECT_NE(app.openedURLs()[0].find(shared), std::string::npos) << app.openedURLs()[0];
        // The sharing page takes no picture: it is saved, and the screen says where.
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
        ASSERT_TRUE(alert);
        const std::string message = alert->message().value_or("");
        const auto slash = message.find('/');
        ASSERT_NE(slash, std::string::npos) << message;
        const std::string path = message.substr(slash, message.find(".jpg", slash) + 4 - slash);
        EXPECT_TRUE(std::filesystem::exists(path)) << message;
        EXPECT_GT(std::filesystem::file_size(path), 1000u);
        alert->dismissViewController(false);
        window.settle();
    }
}

namespace {

// The window host over a test window: Escape as the desktop's key.
std::unique_ptr<platform::SdlHost> deskOver(platform::TestWindow& window) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::SdlHost::Options o;
    o.profile = window.profile();
    o.scale = 1;
    std::string error;
    auto host = platform::SdlHost::open(o, &error, window.windowShared());
    EXPECT_TRUE(host) << error;
    return host;
}

void pressEscape(platform::SdlHost& host, platform::TestWindow& window) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    host.handleEvent(e);
    window.settle();
}

}  // namespace

// Escape on the running upload is its Cancel: the request stops (the server sees the photo's
// bytes stop before their end and takes nothing), the form stays as it was, and a later tap on
// Confirm sends the photo again only with the upload screen in sight.
TEST(AwardsSubmissionForm, EscapeOnTheUploadCancelsItAndNothingIsSentUnseen) {
    ContestFixture contest(/*slowSocket=*/true);
    contest.server().setUploadMode(contest::ContestServer::UploadMode::SlowRead);
    contest.server().setSlowReading(64 * 1024, 100);
    const std::size_t nine = 9 * 1024 * 1024;
    Flow flow(writePhoto(scratch("escaped.jpg"), makeJpeg(2400, 1600, Camera{"Cam", {{24, 1}}, {{8, 1}}, {{1, 100}}, 24, 200}, nine)));
    auto& f = *flow.form->formView();
    ASSERT_TRUE(waitFor([&] { return !f.isoTextField()->text().empty(); }));
    flow.fill();
    auto host = deskOver(flow.window);
    ASSERT_TRUE(host);

    flow.window.tap(*flow.form->tabBar()->items().front());
    flow.window.settle();
    ASSERT_TRUE(waitFor([&] { return contest.server().record().posts >= 2; }));  // the log-in, then the photo
    ASSERT_TRUE(flow.form->progressViewController());
    pressEscape(*host, flow.window);
    EXPECT_FALSE(flow.nav->presentedViewController());
    EXPECT_FALSE(flow.form->progressViewController());
    EXPECT_FALSE(flow.form->api());
    ASSERT_TRUE(waitFor([&] { return contest.server().record().abandoned == 1; }));
    EXPECT_EQ(contest.server().record().uploads, 0);
    EXPECT_EQ(f.locationTextField()->text(), "Lake");
    EXPECT_EQ(flow.form->categoryId(), 1);

    // Sent again, in sight: the server has the photo once, while the upload screen shows.
    contest.server().setUploadMode(contest::ContestServer::UploadMode::Normal);
    flow.window.tap(*flow.form->tabBar()->items().front());
    flow.window.settle();
    bool shownWhileSent = true;
    ASSERT_TRUE(waitFor([&] {
        auto p = flow.form->progressViewController();
        if (contest.server().record().posts > 2 && !(p && flow.window.isVisible(*p->view()))) shownWhileSent = false;
        return p && p->state() == AwardsUploadProgressViewController::Success;
    }, 120));
    EXPECT_TRUE(shownWhileSent);
    EXPECT_EQ(contest.server().record().uploads, 1);
    EXPECT_EQ(contest.server().record().lastUploadFile.size(), nine);
}

// On a phone the form goes back within its end once the keyboard closes: no empty panel is
// left where the keyboard was.
TEST(AwardsSubmissionForm, ThePhoneFormEndsAtItsLastRowOnceTheKeyboardCloses) {
    Flow flow(writePhoto(scratch("offset.jpg"), makeJpeg(800, 600)));
    auto& f = *flow.form->formView();
    flow.window.tap(reveal(flow.window, *f.captionTextField(), f));
    ASSERT_TRUE(f.captionTextField()->isFirstResponder());
    flow.window.settle();
    ASSERT_GT(f.contentOffset().y, 0);
    // A tap beside the fields, on the terms' first words ("I accept the"), ends the typing.
    reveal(flow.window, *f.termsAndConditionsLabel(), f);
    const platform::Rect terms = f.termsAndConditionsLabel()->convertRect(f.termsAndConditionsLabel()->bounds(), nullptr);
    flow.window.tap({terms.minX() + 8, terms.minY() + 8});
    flow.window.settle();
    ASSERT_FALSE(flow.window.window().isKeyboardVisible());
    EXPECT_LE(f.contentOffset().y, f.maximumContentOffset().y + 0.5);
    const platform::Rect form = f.convertRect(f.bounds(), nullptr);
    const platform::Rect table = f.tableView()->convertRect(f.tableView()->bounds(), nullptr);
    EXPECT_GE(table.maxY(), form.maxY() - 0.5) << "empty panel below the last row";
}

// What the picker hands over is checked as it is, and said: a file that is no picture, or not
// a JPEG, is of the wrong type; one longer than the contest takes is too large (known from its
// size alone).
TEST(AwardsPhotoChoice, APickedFileThatIsNoPhotoIsSaid) {
    const auto folder = std::filesystem::path(SKYVELA_TEST_TMP_DIR) / "awards-picks";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "letter.jpg") << "Dear contest, this is no photo.";
    awardstest::writePhoto(folder / "png-named.jpg",
                           platform::Image::imageWithColor(platform::Color::whiteColor())->rasterized(1)->pngData());
    {
        std::ofstream out(folder / "huge.jpg", std::ios::binary);
        out.write("\xFF\xD8\xFF\xE0", 4);
    }
    std::filesystem::resize_file(folder / "huge.jpg", 600ull * 1024 * 1024);  // a hole: no disk taken
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"letter.jpg", "awards_validate_image_wrong_type"}, Case{"png-named.jpg", "awards_validate_image_wrong_type"},
                          Case{"huge.jpg", "awards_validate_image_too_large"}}) {
        SCOPED_TRACE(c.file);
        platform::TestWindow window(platform::DeviceProfile::phonePortrait());
        auto root = platform::ViewController::create();
        window.show(root);
        auto screen = AwardsSubmitImageViewController::create();
        screen->setPicturesFolder(folder.string());
        auto nav = platform::NavigationController::create(screen);
        root->presentViewController(nav, false);
        window.settle();
        window.tap(*screen->tabBar()->items().front());
        window.settle();
        ASSERT_TRUE(window.tapText(c.file));
        std::shared_ptr<platform::AlertController> alert;
        ASSERT_TRUE(waitFor([&] {
            window.runUntilIdle();
            alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
            return alert != nullptr;
        }));
        EXPECT_EQ(alert->alertTitle().value_or(""), platform::localizedString("awards_validate_image_error_title", "Common"));
        EXPECT_EQ(alert->message().value_or(""), platform::localizedString(c.message, "Common"));
        EXPECT_EQ(nav->viewControllers().size(), 1u);
    }
    std::filesystem::remove_all(folder);
}
