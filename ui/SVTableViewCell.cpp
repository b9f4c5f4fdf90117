#include "ui/SVTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableView.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;
using platform::TableViewCellStyle;

namespace {

const platform::Color kOverlayColor = platform::Color::rgb(17, 17, 17, 0.7);

bool hasDetail(TableViewCellStyle style) {
    return style == TableViewCellStyle::Value1 || style == TableViewCellStyle::Subtitle;
}

// The label's height at `width`, never taller than `most` (a text longer than the cell shows is
// measured only as far as the cell can show it).
double textHeight(const platform::Label& label, double width, double most) {
    int lines = label.numberOfLines();
    const double line = label.font().lineHeight();
    if (most > 0 && line > 0) {
        const int fit = std::max(1, static_cast<int>(std::floor(most / line)));
        lines = lines > 0 ? std::min(lines, fit) : fit;
    }
    return platform::measureText(label.text(), label.font(), width, platform::LineBreakMode::WordWrap, lines).height;
}

}  // namespace

std::shared_ptr<SVTableViewCell> SVTableViewCell::create(TableViewCellStyle style, const std::string& reuseIdentifier) {
    return platform::makeShared<SVTableViewCell>(style, reuseIdentifier);
}

SVTableViewCell::SVTableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(TableViewCellStyle::Default, reuseIdentifier), cellStyle_(style) {}

void SVTableViewCell::setUp() {
    platform::TableViewCell::setUp();
    textColor_ = uiColor(ColorConstants::tableTextColor());
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setSeparatorInset({});
    setLayoutMargins({});
    auto selected = platform::View::create();
    selected->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    setSelectedBackgroundView(selected);

    textLabel_ = platform::Label::create();
    textLabel_->setNumberOfLines(0);
    textLabel_->setLineBreakMode(platform::LineBreakMode::WordWrap);
    textLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    textLabel_->setBackgroundColor(platform::Color::clearColor());
    textLabel_->setTextColor(textColor_);
    textLabel_->setFont(platform::Font::systemFont(17));
    textLabel_->setAdjustsFontSizeToFitWidth(true);
    textLabel_->setMinimumScaleFactor(5.0 / 6.0);
    contentView()->addSubview(textLabel_);

    if (hasDetail(cellStyle_)) {
        detailTextLabel_ = platform::Label::create();
        contentView()->addSubview(detailTextLabel_);
        updateTextLabels();
    }
    separatorLine_ = platform::View::create();
    separatorLine_->setUserInteractionEnabled(false);
    addSubview(separatorLine_);
    imageView()->setContentMode(platform::ContentMode::ScaleAspectFit);
}

void SVTableViewCell::updateTextLabels() {
    if (!detailTextLabel_) return;
    auto& d = *detailTextLabel_;
    d.setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    d.setBackgroundColor(platform::Color::clearColor());
    d.setLineBreakMode(platform::LineBreakMode::TruncateTail);
    d.setAdjustsFontSizeToFitWidth(true);
    if (cellStyle_ == TableViewCellStyle::Subtitle) {
        d.setTextAlignment(platform::TextAlignment::Left);
        d.setTextColor(textColor_);
        d.setFont(platform::Font::systemFont(15));
        d.setMinimumScaleFactor(0.8);
    } else if (cellStyle_ == TableViewCellStyle::Value1) {
        d.setTextAlignment(platform::TextAlignment::Right);
        d.setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        d.setLineBreakMode(platform::LineBreakMode::WordWrap);
        d.setFont(platform::Font::systemFont(17));
        d.setMinimumScaleFactor(12.0 / 17.0);
        d.setNumberOfLines(1);
    }
}

void SVTableViewCell::setCellStyle(TableViewCellStyle style) {
    cellStyle_ = style;
    updateTextLabels();
    setNeedsLayout();
}

void SVTableViewCell::setTextColor(const platform::Color& color) {
    textColor_ = color;
    textLabel_->setTextColor(color);
    if (detailTextLabel_ && cellStyle_ == TableViewCellStyle::Subtitle) detailTextLabel_->setTextColor(color);
}

void SVTableViewCell::setSelectedBackgroundColor(const platform::Color& color) {
    if (auto v = selectedBackgroundView()) v->setBackgroundColor(color);
}

void SVTableViewCell::setShowDisclosureIndicator(bool show) {
    showDisclosureIndicator_ = show;
    if (!show) {
        setAccessoryView(nullptr);
        return;
    }
    const bool check = accessoryType() == platform::TableViewCellAccessoryType::Checkmark;
    auto image = platform::Image::named(check ? "checkmarkIndicator" : "disclosureIndicator");
    if (image) image = image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    auto indicator = platform::ImageView::create(image);
    indicator->setTintColor(check ? uiColor(ColorConstants::skyvelaBlue()) : textColor_);
    setAccessoryView(indicator);
}

void SVTableViewCell::setAccessoryType(platform::TableViewCellAccessoryType type) {
    platform::TableViewCell::setAccessoryType(type);
    setShowDisclosureIndicator(type == platform::TableViewCellAccessoryType::Checkmark);
}

void SVTableViewCell::setSelected(bool selected, bool animated) {
    platform::TableViewCell::setSelected(selected, animated);
    if (selectionStyle() != platform::TableViewCellSelectionStyle::None && highlightTextWhenSelected_) {
        updateLabelColor();
    }
}

void SVTableViewCell::updateLabelColor() {
    textLabel_->setTextColor(isSelected() ? uiColor(ColorConstants::skyvelaYellow()) : textColor_);
}

void SVTableViewCell::setActive(bool active) {
    active_ = active;
    if (active && !activeLine_) {
        activeLine_ = platform::View::create();
        activeLine_->setBackgroundColor(uiColor(ColorConstants::skyvelaYellow()));
        activeLine_->setUserInteractionEnabled(false);
        contentView()->addSubview(activeLine_);
    }
    if (activeLine_) activeLine_->setHidden(!active);
    setNeedsLayout();
    layoutIfNeeded();
}

void SVTableViewCell::setDisabled(bool disabled) {
    active_ = false;
    if (disabled == disabled_) return;
    disabled_ = disabled;
    if (disabled) {
        const platform::Size size = frame().size;
        overlay_ = platform::View::create({0, 0, size.width, size.height - 1});
        overlay_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        overlay_->setBackgroundColor(kOverlayColor);
        addSubview(overlay_);
    } else if (overlay_) {
        overlay_->removeFromSuperview();
        overlay_.reset();
    }
}

void SVTableViewCell::setDrawRightLine(bool draw) {
    drawRightLine_ = draw;
    if (draw) {
        if (!rightLine_) {
            rightLine_ = platform::View::create();
            rightLine_->setUserInteractionEnabled(false);
            contentView()->addSubview(rightLine_);
        }
    } else if (rightLine_) {
        rightLine_->removeFromSuperview();
        rightLine_.reset();
    }
    setNeedsLayout();
}

void SVTableViewCell::setHideSeparatorLine(bool hide) {
    hideSeparatorLine_ = hide;
    separatorLine_->setHidden(hide);
}

SVTableView* SVTableViewCell::parentTableView() const {
    for (platform::View* v = superview(); v; v = v->superview()) {
        if (auto* table = dynamic_cast<SVTableView*>(v)) return table;
    }
    return nullptr;
}

void SVTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const platform::Size size = frame().size;
    const SVTableView* owner = parentTableView();
    const double indexRoom = hasTableIndex_ || (owner && owner->hasTableIndex()) ? 50 : 0;
    const double contentWidth = contentView()->frame().size.width;
    const double contentHeight = contentView()->frame().size.height;

    // The texts and the picture keep clear of the notch and the rounded corners as the accessory
    // does, so that they start where the table's section headers start their titles.
    const platform::EdgeInsets safe = safeAreaInsets();
    auto accessory = accessoryView();
    if (accessory) {
        Rect r = accessory->frame();
        r.origin.x = size.width - 17 - indexRoom - safe.right - r.size.width;
        if (dynamic_cast<KTSwitch*>(accessory.get())) r.origin.x += 4;
        accessory->setFrame(r);
    }
    double imageRoom = 0;
    platform::ImageView* image = imageView();
    if (image->image()) {
        Rect r = image->frame();
        r.origin.x = safe.left + 17;
        r.size.width = 34;
        image->setFrame(r);
        imageRoom = static_cast<float>(34 + 8.5);
    }
    // With an accessory the content view already ends before it, clear of the right inset.
    const double sides = safe.left + (accessory ? 0 : safe.right);
    const double usable = std::max(0.0f, static_cast<float>(contentWidth - indexRoom - 34 - imageRoom - sides));
    const double x = safe.left + imageRoom + 17;
    if (cellStyle_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
        const double titleHeight = textHeight(*textLabel_, usable, contentHeight);
        const double detailHeight = textHeight(*detailTextLabel_, usable, contentHeight);
        const double y = (size.height - (titleHeight + 2 + detailHeight)) / 2;
        textLabel_->setFrame({x, y, usable, titleHeight});
        detailTextLabel_->setFrame({x, y + titleHeight + 2, usable, detailHeight});
    } else if (cellStyle_ == TableViewCellStyle::Value1 && detailTextLabel_) {
        SVTableView* table = parentTableView();
        const double percentage = table ? table->labelWidthPercentage() : 0.4;
        const double titleWidth = static_cast<float>(percentage * usable);
        textLabel_->setFrame({x, 0, titleWidth, contentHeight});
        detailTextLabel_->setFrame({x + titleWidth, 0, usable - titleWidth, contentHeight});
    } else {
        textLabel_->setFrame({x, 0, usable, contentHeight});
    }

    SVTableView* table = parentTableView();
    const platform::Color lineColor =
        table ? table->separatorColor() : uiColor(ColorConstants::menuButtonColor());
    if (overlay_) {
        Rect r = overlay_->frame();
        overlay_->setFrame({r.origin.x, r.origin.y, size.width, size.height});
        overlay_->setBackgroundColor(kOverlayColor);
        bringSubviewToFront(overlay_.get());
    }
    if (rightLine_) {
        rightLine_->setBackgroundColor(lineColor);
        rightLine_->setFrame({size.width - 1, 0, 1, size.height});
    }
    separatorLine_->setBackgroundColor(lineColor);
    separatorLine_->setFrame({0, size.height - 1, size.width, 1});
    if (activeLine_) activeLine_->setFrame({0, size.height - 2, size.width - (rightLine_ ? 1 : 0), 2});
}

void SVTableViewCell::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::TableViewCell::touchesBegan(touches, event);
    if (auto d = delegate()) d->tableViewCellTouchesBegan(*this, touches, event);
}

}  // namespace skyvela
