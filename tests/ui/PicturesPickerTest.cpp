#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/TestPictures.h"
#include "ui/PicturesPickerController.h"

using namespace skyvela;
using skyvela::test_support::writeRotatedJpeg;
namespace fs = std::filesystem;

namespace {

struct Picks : PicturesPickerDelegate {
    std::shared_ptr<platform::Image> image;
    std::string path;
    int cancels = 0;
    void picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image> i, const std::string& p) override {
        image = std::move(i);
        path = p;
    }
    void picturesPickerDidCancel(PicturesPickerController&) override { ++cancels; }
};

struct Folder {
    // One folder per test: ctest runs the tests side by side.
    fs::path root = fs::path(testing::TempDir()) /
                    (std::string("pictures_picker_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder() {
        fs::remove_all(root);
        fs::create_directories(root / "Trips");
        fs::create_directories(root / ".cache");
        writeRotatedJpeg(root / "Trips" / "matterhorn.JPG");
        writeRotatedJpeg(root / "sunrise.jpeg");
        std::ofstream(root / "notes.txt") << "not a picture";
        auto png = platform::Image::imageWithColor(platform::Color::rgb(200, 20, 20))->pngData();
        std::ofstream(root / "red.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                static_cast<std::streamsize>(png.size()));
    }
    ~Folder() { fs::remove_all(root); }
};

}  // namespace

TEST(PicturesPicker, FoldersThenPicturesAndAPickComesUpright) {
    Folder folder;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::ViewController::create();
    w.show(host);
    auto picks = std::make_shared<Picks>();
    auto picker = PicturesPickerController::present(*host, picks, folder.root.string());
    ASSERT_TRUE(picker);
    w.settle();
    auto* top = dynamic_cast<PicturesFolderViewController*>(picker->topViewController().get());
    ASSERT_TRUE(top);
    EXPECT_EQ(top->subfolders().size(), 1u);  // hidden folders are left out
    ASSERT_EQ(top->pictures().size(), 2u);     // images only
    EXPECT_EQ(fs::path(top->pictures()[0]).filename(), "red.png");
    w.renderToPng(testing::TempDir() + "pictures_picker.png");

    ASSERT_TRUE(w.tapText("Trips"));
    w.settle();
    auto* trips = dynamic_cast<PicturesFolderViewController*>(picker->topViewController().get());
    ASSERT_TRUE(trips && trips != top);
    ASSERT_TRUE(w.tapText("matterhorn.JPG"));
    w.settle();
    ASSERT_TRUE(picks->image);
    EXPECT_EQ(picks->image->size(), platform::Size(100, 300));
    EXPECT_EQ(fs::path(picks->path).filename(), "matterhorn.JPG");
    EXPECT_FALSE(host->presentedViewController());
}

TEST(PicturesPicker, CancelAndAnUnreadableFolder) {
    Folder folder;
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::ViewController::create();
    w.show(host);
    auto picks = std::make_shared<Picks>();
    auto picker = PicturesPickerController::present(*host, picks, folder.root.string());
    w.settle();
    ASSERT_TRUE(w.tapText("Cancel"));
    w.settle();
    EXPECT_EQ(picks->cancels, 1);
    EXPECT_FALSE(host->presentedViewController());

    // No folder to read: the settings message instead of the picker.
    EXPECT_FALSE(PicturesPickerController::present(*host, picks, (folder.root / "missing").string()));
    w.settle();
    EXPECT_TRUE(dynamic_cast<platform::AlertController*>(host->presentedViewController().get()));
}
