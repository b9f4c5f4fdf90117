#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/MailAndCalendarReaders.h"
#include "tests/support/RecordingLauncher.h"
#include "ui/SVActivityProvider.h"
#include "ui/SharerManager.h"

using namespace skyvela;

namespace {

using FakeLauncher = testsupport::RecordingLauncher;

struct Desk {
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    platform::TestWindow window;
    std::shared_ptr<platform::ViewController> screen = platform::ViewController::create();
    std::shared_ptr<platform::NavigationController> nav = platform::NavigationController::create(screen);
    Desk() {
        platform::ProcessLauncher::setShared(launcher);
        window.show(nav);
    }
    ~Desk() { platform::ProcessLauncher::setShared(nullptr); }
    std::string lastSpawnedFile() {
        return launcher->spawned.empty() ? std::string() : launcher->spawned.back().back();
    }
    std::optional<std::string> alertTitle() {
        auto alert = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
        return alert ? alert->alertTitle() : std::nullopt;
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::shared_ptr<platform::Image> smallPicture() {
    auto ctx = platform::BitmapContext::create({8, 8}, 1);
    ctx->setFillColor(platform::Color::rgb(252, 217, 29));
    ctx->fillRect({0, 0, 8, 8});
    return ctx->makeImage();
}

}  // namespace

TEST(Sharing, MailDraftCarriesPictureThenKmzAndTheSignature) {
    Desk d;
    d.launcher->answers["xdg-mime"] = "mail.desktop";
    auto picture = smallPicture();
    const std::vector<std::uint8_t> kmz{'P', 'K', 3, 4, 0, 255};
    SharerManager::sharedInstance().shareByEmailWithSubject("Sunrise über Zermatt", "<p>Plan</p>", picture, kmz,
                                                           d.screen.get(), std::string("<i>sig</i>"));
    auto mail = testsupport::parseMime(readFile(d.lastSpawnedFile()));
    EXPECT_EQ(mail.top.header("subject"), "Sunrise über Zermatt");
    ASSERT_EQ(mail.parts.size(), 3u);
    EXPECT_EQ(mail.parts[0].body, "<p>Plan</p><br />____________________________<br /><i>sig</i>");
    EXPECT_EQ(mail.parts[1].header("content-type"), "image/jpeg; name=\"Skyvela.jpg\"");
    const auto jpeg = picture->jpegData(0.7);
    EXPECT_EQ(mail.parts[1].body, std::string(jpeg.begin(), jpeg.end()));
    EXPECT_EQ(mail.parts[2].header("content-type"), "application/vnd.google-earth.kmz+xml; name=\"Skyvela.kmz\"");
    EXPECT_EQ(mail.parts[2].body, std::string(kmz.begin(), kmz.end()));

    // Without picture and KMZ: no attachment, the localized signature.
    SharerManager::sharedInstance().shareByEmailWithSubject("S", "M", nullptr, d.screen.get());
    auto plain = testsupport::parseMime(readFile(d.lastSpawnedFile()));
    ASSERT_EQ(plain.parts.size(), 1u);
    EXPECT_EQ(plain.parts[0].body,
              "M" + std::string(SVActivityProvider::kSignatureSeparator) + platform::localizedString("share_mail_signature", "Common"));
    EXPECT_FALSE(d.nav->presentedViewController());

    // A failed hand-over is reported; no handler at all gives the no-mail alert.
    d.launcher->spawnWorks = false;
    SharerManager::sharedInstance().shareByEmailWithSubject("S", "M", nullptr, d.screen.get());
    d.window.settle();
    EXPECT_EQ(d.alertTitle(), platform::localizedString("error_send_mail_title", "Common"));
    d.nav->dismissViewController(false);
    d.launcher->answers.clear();
    const std::size_t before = d.launcher->spawned.size();
    SharerManager::sharedInstance().shareByEmailWithSubject("S", "M", nullptr, d.screen.get());
    d.window.settle();
    EXPECT_EQ(d.alertTitle(), platform::localizedString("no_mail_title", "Common"));
    EXPECT_EQ(d.launcher->spawned.size(), before);
}

TEST(Sharing, ProviderAnswersPerActivityType) {
    Desk d;
    auto provider = std::make_shared<SVActivityProvider>();
    provider->setTwitterText("tw");
    provider->setFacebookText("fb");
    provider->setEmailSubject("subject");
    provider->setEmailText("<b>body</b>");
    provider->setPasteboardText("46.0, 7.7");
    namespace t = platform::activity_type;
    struct Case {
        std::string type;
        std::optional<std::string> item;
    } cases[] = {{t::kPostToTwitter, "tw"}, {t::kPostToFacebook, "fb"}, {kFacebookShareExtensionType, "fb"},
                 {t::kCopyToPasteboard, "46.0, 7.7"}, {t::kPrint, std::nullopt},
                 {t::kMail, SVActivityProvider::mailPage("<b>body</b>", platform::localizedString("share_mail_signature", "Common"))}};
    for (const Case& c : cases) {
        auto item = provider->itemForActivityType(c.type);
        EXPECT_EQ(item ? std::optional<std::string>(item->text) : std::nullopt, c.item) << c.type;
    }
    EXPECT_EQ(provider->subjectForActivityType(t::kMail), "subject");
    EXPECT_EQ(provider->subjectForActivityType(t::kPostToTwitter), std::nullopt);

    // Through the share sheet: copy gets the pasteboard text only; mail gets page and subject.
    d.launcher->answers["xdg-mime"] = "mail.desktop";
    auto sheet = platform::ActivityViewController::create({platform::ActivityItem::makeSource(provider)});
    d.screen->presentViewController(sheet, false);
    d.window.settle();
    d.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/share_sheet.png");
    d.window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    d.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/share_sheet_dark.png");
    d.window.window().setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Unspecified);
    std::vector<std::string> types;
    for (auto& a : sheet->availableActivities()) types.push_back(a->activityType());
    EXPECT_EQ(types, (std::vector<std::string>{t::kMail, t::kCopyToPasteboard}));
    sheet->chooseActivity(sheet->availableActivities()[1]);
    d.window.settle();
    EXPECT_EQ(platform::Pasteboard::general().string(), "46.0, 7.7");

    auto mailSheet = platform::ActivityViewController::create({platform::ActivityItem::makeSource(provider)});
    d.screen->presentViewController(mailSheet, false);
    d.window.settle();
    mailSheet->chooseActivity(mailSheet->availableActivities()[0]);
    d.window.settle();
    auto mail = testsupport::parseMime(readFile(d.lastSpawnedFile()));
    EXPECT_EQ(mail.top.header("subject"), "subject");
    EXPECT_EQ(mail.parts.at(0).body, *cases[5].item);
}

TEST(Sharing, SavesMakeTheirOwnOverlayAndFiles) {
    Desk d;
    const std::string root = std::string(SKYVELA_TEST_TMP_DIR) + "/sharing-pictures";
    d.launcher->answers["xdg-user-dir"] = root;
    auto& sharer = SharerManager::sharedInstance();
    sharer.saveImageDataToCameraRoll({1, 2, 3}, d.screen.get());
    auto first = sharer.currentProgressHUD();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), d.screen->view().get());
    EXPECT_FALSE(d.nav->navigationBar()->isUserInteractionEnabled());
    d.window.runFor(0.2);
    d.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/overlay_spinner.png");
    d.window.runUntilIdle();
    auto other = platform::ViewController::create();
    d.nav->pushViewController(other, false);
    d.window.runUntilIdle();
    sharer.saveImageDataToCameraRoll({4, 5, 6}, other.get());
    auto second = sharer.currentProgressHUD();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->superview(), other->view().get());
    d.window.runFor(0.5);
    EXPECT_EQ(second->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_EQ(second->labelText(), platform::localizedString("gallery_image_save_ok", "Common"));
    d.window.renderToPng(std::string(SKYVELA_TEST_TMP_DIR) + "/overlay_checkmark.png");
    EXPECT_TRUE(second->isShowing());
    d.window.runFor(2.5);
    EXPECT_FALSE(second->superview()) << "gone after the delay";
    EXPECT_TRUE(d.nav->navigationBar()->isUserInteractionEnabled());
    std::size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(root + "/Skyvela")) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);

    // An unwritable folder: the overlay goes and the alert offers the settings.
    std::filesystem::permissions(root + "/Skyvela", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::access((root + "/Skyvela").c_str(), W_OK) != 0) {
        sharer.saveImageDataToCameraRoll({7}, other.get());
        d.window.settle();
        EXPECT_EQ(d.alertTitle(), platform::localizedString("gallery_access_error_title", "Common"));
    }
    std::filesystem::permissions(root + "/Skyvela", std::filesystem::perms::owner_all);
}

TEST(Sharing, SocialPostsOpenTheSharingPage) {
    Desk d;
    platform::Application::shared().clearOpenedURLs();
    SharerManager::sharedInstance().shareOnTwitterWithMessage("Moon & stars #night", nullptr, d.screen.get());
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(platform::Application::shared().openedURLs()[0], "https://twitter.com/intent/tweet?text=Moon%20%26%20stars%20%23night");
}
