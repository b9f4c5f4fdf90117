#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/RunLoop.h"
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
    // Read and decoded off the main loop; handed over once that is done.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !picks->path.empty(); }, 20));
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

// Pictures from outside within budgets: the thumbnails come off the main loop, one file at a
// time; a file over the byte budget is never read (no thumbnail, and a pick hands it over
// without a picture at once), nor is a file that is no picture at all kept back: the one who
// asked is told which file it was, so that it can say what is wrong with it.
TEST(PicturesPicker, ThumbnailsOffTheMainLoopAndPicksOfWhatIsNoPicture) {
    Folder folder;
    const fs::path notPicture = folder.root / "letter.jpg";
    std::ofstream(notPicture) << "Dear contest, this is no photo.";
    const fs::path huge = folder.root / "huge.jpg";
    {
        // Longer than the budget without taking the disk: a hole after a JPEG's first bytes.
        std::ofstream out(huge, std::ios::binary);
        out.write("\xFF\xD8\xFF\xE0", 4);
    }
    fs::resize_file(huge, PicturesPickerController::kMaximumPictureBytes + 1);
    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto host = platform::ViewController::create();
    w.show(host);
    auto picks = std::make_shared<Picks>();
    auto picker = PicturesPickerController::present(*host, picks, folder.root.string());
    w.settle();
    auto* top = dynamic_cast<PicturesFolderViewController*>(picker->topViewController().get());
    ASSERT_TRUE(top);
    const auto& pictures = top->pictures();
    const auto row = [&](const fs::path& p) {
        return static_cast<int>(std::find(pictures.begin(), pictures.end(), p.string()) - pictures.begin());
    };
    const auto thumbnail = [&](const fs::path& p) {
        auto cell = top->tableView()->cellForRowAtIndexPath({1, row(p)});
        return cell ? cell->imageView()->image() : nullptr;
    };
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return thumbnail(folder.root / "red.png") && thumbnail(folder.root / "sunrise.jpeg"); }, 20));
    platform::RunLoop::main().runFor(0.2);
    EXPECT_FALSE(thumbnail(huge));
    EXPECT_FALSE(thumbnail(notPicture));

    struct Case {
        fs::path file;
        bool picture;
    };
    for (const Case& c : {Case{notPicture, false}, Case{huge, false}, Case{folder.root / "red.png", true}}) {
        SCOPED_TRACE(c.file.filename().string());
        picks->path.clear();
        if (!host->presentedViewController()) {
            picker = PicturesPickerController::present(*host, picks, folder.root.string());
            w.settle();
            top = dynamic_cast<PicturesFolderViewController*>(picker->topViewController().get());
        }
        ASSERT_TRUE(w.tapText(c.file.filename().string()));
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !picks->path.empty(); }, 20));
        w.settle();
        EXPECT_EQ(picks->path, c.file.string());
        EXPECT_EQ(static_cast<bool>(picks->image), c.picture);
        EXPECT_FALSE(host->presentedViewController());
    }
}
