#include "meteors/screen/MeteorShowerCell.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/UIColor.h"

namespace skyvela {

void MeteorShowerCell::setUp() {
    SVTableViewCell::setUp();
    for (int i = 0; i < 4; ++i) {
        labels_[i] = platform::Label::create();
        labels_[i]->setFont(platform::Font::systemFont(14));
        labels_[i]->setTextColor(i == 0 ? platform::Color::whiteColor() : uiColor(ColorConstants::skyvelaYellow()));
        labels_[i]->setAdjustsFontSizeToFitWidth(true);
        labels_[i]->setMinimumScaleFactor(0.6428571428571429);
        labels_[i]->setTextAlignment(platform::TextAlignment::Left);
        contentView()->addSubview(labels_[i]);
    }
    // A long name (December Leonis Minorids) takes two lines of the row.
    labels_[0]->setNumberOfLines(2);
    setHideSeparatorLine(true);
    setSelectedBackgroundColor(platform::Color::clearColor());
}

void MeteorShowerCell::setSelected(bool selected, bool animated) {
    SVTableViewCell::setSelected(selected, animated);
    setNeedsDisplay();
}

void MeteorShowerCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const double a = contentView()->bounds().width() - 38;
    const double nameWidth = 0.36 * a;
    const double column = (a - nameWidth) / 3;
    labels_[0]->setFrame({8, 0, nameWidth, 26});
    double x = 8 + nameWidth;
    for (int i = 1; i < 4; ++i) {
        x += 10;
        labels_[i]->setFrame({x, 0, column, 26});
        x += column;
    }
}

void MeteorShowerCell::draw(platform::GraphicsContext& context, const platform::Rect& rect) {
    SVTableViewCell::draw(context, rect);
    if (!isSelected()) return;
    context.setFillColor(uiColor(ColorConstants::skyvelaLightGrayColor()));
    context.fillEllipse({0, (bounds().height() - 4) / 2, 4, 4});
}

}  // namespace skyvela
