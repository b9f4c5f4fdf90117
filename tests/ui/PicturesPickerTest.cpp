#include <gtest/gtest.h>

#include <jpeglib.h>
#include <libexif/exif-data.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TestWindow.h"
#include "ui/PicturesPickerController.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

// A 300 × 100 JPEG stored landscape with EXIF orientation 6 (upright it is portrait).
void writeJpeg(const fs::path& path) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = 300;
    c.image_height = 100;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* e = exif_entry_new();
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], e);
    exif_entry_initialize(e, EXIF_TAG_ORIENTATION);
    exif_set_short(e->data, EXIF_BYTE_ORDER_INTEL, 6);
    unsigned char* bytes = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &bytes, &length);
    jpeg_write_marker(&c, JPEG_APP0 + 1, bytes, length);
    free(bytes);
    exif_entry_unref(e);
    exif_data_unref(exif);
    std::vector<unsigned char> row(900, 120);
    while (c.next_scanline < c.image_height) {
        unsigned char* rp = row.data();
        jpeg_write_scanlines(&c, &rp, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(size));
    free(out);
}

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
        writeJpeg(root / "Trips" / "matterhorn.JPG");
        writeJpeg(root / "sunrise.jpeg");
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
