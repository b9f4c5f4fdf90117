#include "photo/inputs/FocalLengthInputView.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextLayout.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kTableHeight = 128;
}

std::shared_ptr<FocalLengthInputView> FocalLengthInputView::create(platform::Rect frame) {
    return platform::makeShared<FocalLengthInputView>(frame);
}

void FocalLengthInputView::setUp() {
    platform::View::setUp();
    scrollView_ = platform::ScrollView::create(bounds());
    scrollView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                     platform::AutoresizingMask::FlexibleHeight);
    scrollView_->setBounces(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    addSubview(scrollView_);

    scFocalLengthType_ = platform::SegmentedControl::create(
        {platform::localizedString("focal_length_title_real", "Calculators"),
         platform::localizedString("focal_length_title_equivalent_35mm", "Calculators")});
    scFocalLengthType_->setTintColor(uiColor(ColorConstants::menuTextButtonColor()));
    scrollView_->addSubview(scFocalLengthType_);

    inputField_ = KTTextFieldWithUnits::create({0, 0, 175, 42});
    inputField_->setFontSize(17);
    inputField_->units()->setText(platform::localizedString("unit_abbr_mm", "Common"));
    inputField_->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    scrollView_->addSubview(inputField_);

    focalLengthLabel_ = platform::Label::create();
    focalLengthLabel_->setNumberOfLines(1);
    focalLengthLabel_->setTextColor(platform::Color(1, 1, 1));
    focalLengthLabel_->setTextAlignment(platform::TextAlignment::Center);
    focalLengthLabel_->setFont(platform::Font::systemFont(16));
    scrollView_->addSubview(focalLengthLabel_);

    focalLengthTypeWarningLabel_ = platform::Label::create();
    focalLengthTypeWarningLabel_->setNumberOfLines(0);
    focalLengthTypeWarningLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));  // readable on the panel
    focalLengthTypeWarningLabel_->setTextAlignment(platform::TextAlignment::Center);
    focalLengthTypeWarningLabel_->setFont(platform::Font::systemFont(16));
    scrollView_->addSubview(focalLengthTypeWarningLabel_);

    separator_ = platform::View::create();
    separator_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    scrollView_->addSubview(separator_);

    tableView_ = SVTableView::create({0, 0, bounds().width(), kTableHeight});
    tableView_->setBounces(false);
    scrollView_->addSubview(tableView_);
}

double FocalLengthInputView::totalLabelHeight() const {
    return platform::measureText("Xg", focalLengthLabel_->font()).height;
}

double FocalLengthInputView::safeWidth() const {
    const platform::EdgeInsets safe = safeAreaInsets();
    return std::max(0.0, bounds().width() - safe.left - safe.right);
}

double FocalLengthInputView::warningHeight() const {
    const double width = std::max(0.0, safeWidth() - 68);
    return focalLengthTypeWarningLabel_->sizeThatFits({width, 10000}).height;
}

double FocalLengthInputView::getDefaultHeight() const {
    return 144 + totalLabelHeight() + 20 + warningHeight() + 20 + kTableHeight + 20;
}

void FocalLengthInputView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The controls and texts keep within the sides of the safe area (a phone held sideways has
    // its notch there); the table and the separator run from edge to edge.
    const double left = safeAreaInsets().left, band = safeWidth();
    scFocalLengthType_->setFrame({left + 17, 20, std::max(0.0, band - 34), 42});
    const double gap = h < 420 ? 10 : 20;
    const double segmentBottom = scFocalLengthType_->isHidden() ? 0 : scFocalLengthType_->frame().maxY();
    inputField_->setFrame({left + (band - 175) / 2, gap + segmentBottom, 175, 42});
    focalLengthLabel_->setFrame({left + 17, gap + inputField_->frame().maxY(), std::max(0.0, band - 68), totalLabelHeight()});
    const double above = focalLengthLabel_->isHidden() ? inputField_->frame().maxY() : focalLengthLabel_->frame().maxY();
    focalLengthTypeWarningLabel_->setFrame({left + 17, gap + above, std::max(0.0, band - 68), warningHeight()});
    tableView_->setFrame({0, focalLengthTypeWarningLabel_->frame().maxY() + 20, w, kTableHeight});
    separator_->setFrame({0, tableView_->frame().minY() - 1, w, 1});
    const double bottomInset = safeAreaInsets().bottom;
    scrollView_->setContentSize({w, std::max(getDefaultHeight(), h - bottomInset)});
}

}  // namespace skyvela
