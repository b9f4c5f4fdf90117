#include "meteors/screen/MeteorShowerButton.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace skyvela {

void MeteorShowerButton::setUp() {
    platform::Button::setUp();
    setBackgroundColor(platform::Color::clearColor());
    imageView()->setUserInteractionEnabled(false);
    imageView()->setContentMode(platform::ContentMode::ScaleAspectFit);
    titleLabel()->setUserInteractionEnabled(false);
    titleLabel()->setFont(platform::Font::systemFont(12));
    titleLabel()->setNumberOfLines(2);
    titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    titleLabel()->setMinimumScaleFactor(0.625);
    titleLabel()->setAdjustsFontSizeToFitWidth(true);
}

void MeteorShowerButton::configureWithShower(const MeteorShower& shower, const MeteorShowerActivityPeriod* period,
                                             const platform::DateFormatter& dateFormatter) {
    std::string dateText;
    if (period) {
        mjd_ = period->realPeakMjd;
        if (period->realPeakDate) dateText = dateFormatter.stringFromDate(*period->realPeakDate);
    }
    if (dateText.empty()) dateText = "--";
    setTitle(platform::localizedString(shower.name, "NightSky") + "\n" + dateText);
    auto image = platform::Image::named(shower.constellation);
    setImage(image);
    setNeedsLayout();
}

void MeteorShowerButton::layoutSubviews() {
    platform::Button::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    imageView()->setFrame({0, 0, w, h - 28 - innerMargin});
    titleLabel()->setFrame({0, h - 28, w, 28});
    if (const auto image = imageView()->image()) {
        const bool larger = image->size().width > w || image->size().height > h - 28 - innerMargin;
        imageView()->setContentMode(larger ? platform::ContentMode::ScaleAspectFit : platform::ContentMode::Center);
    }
}

}  // namespace skyvela
