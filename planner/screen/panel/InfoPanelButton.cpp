/*
 * Keeps a button's dimmed look in step with its on/off flag by adding or removing an overlay view,
 * and sizes its picture to the screen. The two setters can be called in either order and
 * repeatedly.
 */
#include "planner/screen/panel/InfoPanelButton.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<InfoPanelButton> InfoPanelButton::create(platform::Rect frame) {
    return platform::makeShared<InfoPanelButton>(frame);
}

void InfoPanelButton::setUp() {
    platform::Button::setUp();
    if (auto* iv = imageView()) {
        iv->setClipsToBounds(false);
        iv->setContentMode(platform::ContentMode::Center);
    }
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    setCornerRadius(5);
    setButtonEnabled(true);
}

void InfoPanelButton::setButtonEnabled(bool enabled) {
    buttonEnabled_ = enabled;
    // The overlay exists exactly while the flag is off, so repeated calls don't stack a second
    // one. It takes no touches, so taps still reach the button, and its resizing mask makes it
    // follow a frame set later.
    if (!enabled && !disabledView_) {
        disabledView_ = platform::View::create(bounds());
        disabledView_->setBackgroundColor(platform::Color::rgb(10, 10, 10, 0.5));
        disabledView_->setTag(kDisabledViewTag);
        disabledView_->setUserInteractionEnabled(false);
        disabledView_->setCornerRadius(5);
        disabledView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                           platform::AutoresizingMask::FlexibleHeight);
        addSubview(disabledView_);
    } else if (enabled && disabledView_) {
        disabledView_->removeFromSuperview();
        disabledView_.reset();
    }
}

void InfoPanelButton::setImage(const std::string& imageName) {
    imageName_ = imageName;
    auto image = platform::Image::named(imageName);
    platform::Button::setImage(image);
    if (auto* iv = imageView()) {
        // Smaller pictures on small screens: the image view keeps the picture's centre and
        // shrinks it to 0.85 of its size.
        const bool big = DevicePlatform::hasBigScreen();
        iv->setContentMode(big ? platform::ContentMode::Center : platform::ContentMode::ScaleAspectFit);
        // Taking 7.5 percent off each side leaves 85 percent: a picture 40 wide gets insets of 3
        // and is drawn 34 wide.
        const double dx = big || !image ? 0 : image->size().width * 0.075;
        const double dy = big || !image ? 0 : image->size().height * 0.075;
        setImageEdgeInsets({dy, dx, dy, dx});
    }
    // A picture set while the button is off must stay beneath the overlay.
    if (disabledView_) bringSubviewToFront(disabledView_.get());
}

}  // namespace skyvela
