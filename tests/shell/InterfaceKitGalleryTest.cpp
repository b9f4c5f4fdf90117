#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "shell/InterfaceKitGalleryViewController.h"
#include "shell/ScreenClasses.h"
#include "ui/KTTextField.h"

using namespace skyvela;

TEST(InterfaceKitGallery, OpensByNameAndItsPartsWorkTogether) {
    registerScreenClasses();
    auto names = DetailViewController::registeredClassNames();
    ASSERT_NE(std::find(names.begin(), names.end(), InterfaceKitGalleryViewController::kClassName), names.end());

    platform::TestWindow w(platform::DeviceProfile::phonePortrait());
    auto gallery = InterfaceKitGalleryViewController::create();
    auto nav = platform::NavigationController::create(gallery);
    w.show(nav);
    w.settle();
    EXPECT_TRUE(gallery->grid()->cellForColAtIndexPath(KTGridIndexPath::make(0, 0, 1)));
    w.renderToPng(testing::TempDir() + "kit_gallery.png");

    // Search: results after the typing pause.
    w.tap(*gallery->searchBar()->textField());
    w.typeText("ze");
    w.runFor(0.5);
    EXPECT_EQ(gallery->results(), (std::vector<std::string>{"Zermatt", "Zell am See"}));
    EXPECT_TRUE(w.findViewWithText("Zell am See"));
    w.renderToPng(testing::TempDir() + "kit_gallery_search.png");
    gallery->searchDisplay()->hideSearchView();
    w.settle();

    // The top button's sheet sets the camera.
    auto sheet = gallery->showCameraSheet();
    w.settle();
    sheet->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(gallery->topButton()->valueText(), "APS-C");
}
