#include <gtest/gtest.h>

#include "AwardsPhotoFixtures.h"
#include "AwardsTestSupport.h"
#include "awards/AwardsError.h"
#include "awards/AwardsImageFormViewController.h"
#include "awards/AwardsPhoto.h"
#include "awards/AwardsSubmitImageViewController.h"
#include "awards/AwardsUploadProgressViewController.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"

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
    explicit Flow(const std::string& photo) {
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

    EXPECT_EQ(AwardsUploadProgressViewController::contestPagePath("ca"), "/es/awards");
    EXPECT_EQ(AwardsUploadProgressViewController::contestPagePath("en"), "/awards");
    awardstest::setSetting(AwardsSettings::kTwitterHandleKey, "@skyvelaapp");
    awardstest::setSetting(AwardsSettings::kWebsiteURLKey, "https://contest.example/");
    EXPECT_EQ(AwardsUploadProgressViewController::shareText(false).find("Skyvela"), std::string::npos);
    EXPECT_NE(AwardsUploadProgressViewController::shareText(false).find("@skyvelaapp"), std::string::npos);
    EXPECT_NE(AwardsUploadProgressViewController::shareText(false).find("https://contest.example/awards"), std::string::npos);
}
