#include "planner/screen/eclipse/EclipseTableViewCell.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

std::shared_ptr<EclipseTableViewCell> EclipseTableViewCell::create(platform::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier) {
    return platform::makeShared<EclipseTableViewCell>(style, reuseIdentifier);
}

platform::Rect EclipseTableViewCell::columnFrame(double width, int column, double height, int columns) {
    const double c = (width - (columns - 1) * kColumnGap - 2 * kSideMargin) / columns;
    return {kSideMargin + column * (c + kColumnGap), 0, c, height};
}

platform::Rect EclipseTableViewCell::columnFrame(double width, int column, double height, const platform::EdgeInsets& sides,
                                                 int columns) {
    platform::Rect r = columnFrame(std::max(0.0, width - sides.left - sides.right), column, height, columns);
    r.origin.x += sides.left;
    return r;
}

void EclipseTableViewCell::setUp() {
    SVTableViewCell::setUp();
    const double size = DevicePlatform::hasBigScreen() ? 18 : 17;
    const double factor = 10 / size;
    dateLabel_ = createDefaultLabelWithFontSize(size, factor);
    bodyLabel_ = createDefaultLabelWithFontSize(size, factor);
    eclipseTypeLabel_ = createDefaultLabelWithFontSize(size, factor);
    eclipseTypeForRedPinLabel_ = createDefaultLabelWithFontSize(size, factor);
}

std::shared_ptr<platform::Label> EclipseTableViewCell::createDefaultLabelWithFontSize(double fontSize,
                                                                                     double scaleFactor) {
    auto label = platform::Label::create(platform::Rect{});
    label->setFont(platform::Font::systemFont(fontSize));
    label->setTextColor(platform::Color::whiteColor());
    label->setMinimumScaleFactor(scaleFactor);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextAlignment(platform::TextAlignment::Left);
    contentView()->addSubview(label);
    return label;
}

void EclipseTableViewCell::setCellSelected(bool selected) {
    cellSelected_ = selected;
    const platform::Color color = selected ? uiColor(ColorConstants::skyvelaYellow()) : platform::Color::whiteColor();
    for (auto* l : {dateLabel_.get(), bodyLabel_.get(), eclipseTypeLabel_.get(), eclipseTypeForRedPinLabel_.get()})
        l->setTextColor(color);
}

void EclipseTableViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    const double h = 64;
    const platform::EdgeInsets in = UIInfiniteScrollView::sideInsetsForPageContent(*this);
    const int columns = showsRedPinColumn_ ? 4 : 3;
    dateLabel_->setFrame(columnFrame(w, 0, h, in, columns));
    bodyLabel_->setFrame(columnFrame(w, 1, h, in, columns));
    eclipseTypeLabel_->setFrame(columnFrame(w, 2, h, in, columns));
    eclipseTypeForRedPinLabel_->setFrame(columnFrame(w, 3, h, in, 4));
    eclipseTypeForRedPinLabel_->setHidden(!showsRedPinColumn_);
}

void EclipseTableViewCell::setShowsRedPinColumn(bool shows) {
    if (shows == showsRedPinColumn_) return;
    showsRedPinColumn_ = shows;
    setNeedsLayout();
}

}  // namespace skyvela
