#include "meteors/screen/CurrentActivityView.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "meteors/MeteorShower.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "ui/UIColor.h"

namespace skyvela {

void CurrentActivityView::setUp() {
    platform::View::setUp();
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
    setCornerRadius(4);
    setBorderWidth(2);
    setBorderColor(uiColor(ColorConstants::menuButtonColor()));
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setUserInteractionEnabled(false);
    currentRateLabel_ = platform::Label::create();
    currentRateLabel_->setFont(platform::Font::systemFont(14));
    currentRateLabel_->setTextColor(platform::Color::whiteColor());
    // One line: a narrow box (a small phone) takes the rate a little smaller.
    currentRateLabel_->setAdjustsFontSizeToFitWidth(true);
    currentRateLabel_->setMinimumScaleFactor(0.75);
    peakRateLabel_ = platform::Label::create();
    peakRateLabel_->setFont(platform::Font::systemFont(14));
    peakRateLabel_->setTextColor(platform::Color::whiteColor());
    peakRateLabel_->setNumberOfLines(2);
    addSubview(currentRateLabel_);
    addSubview(peakRateLabel_);
    updatePeakWithDate(std::nullopt, 0);
    setCurrentRate(0);
}

std::string CurrentActivityView::rateText(double rate) { return MeteorShower::stringForMeteorRate(rate, numberFormatter_); }

platform::AttributedString CurrentActivityView::highlightedText(const std::string& text) {
    platform::TextAttributes normal;
    normal.foregroundColor = platform::Color::whiteColor();
    platform::AttributedString out(text, normal);
    const auto colon = text.find(':');
    if (colon != std::string::npos && colon > 0) {
        platform::TextAttributes highlighted;
        highlighted.foregroundColor = uiColor(ColorConstants::skyvelaYellow());
        out.addAttributes(highlighted, 0, colon);
    }
    return out;
}

void CurrentActivityView::setCurrentRate(double rate) {
    currentRate_ = rate;
    const std::string format = platform::localizedString("meteor_current_rate", "Ephemeris");
    currentRateLabel_->setAttributedText(
        highlightedText(platform::StringFormatter::format(format, {rateText(rate)}).value_or(format)));
}

void CurrentActivityView::updatePeakWithDate(std::optional<platform::Date> date, double rate) {
    peakDate_ = date;
    peakRate_ = rate;
    if (!date) {
        peakRateLabel_->setAttributedText(std::nullopt);
        peakRateLabel_->setText(platform::localizedString("meteors_no_activity", "Ephemeris"));
    } else {
        const std::string format = platform::localizedString("meteor_peaks_at", "Ephemeris");
        const std::string text =
            platform::StringFormatter::format(
                format, {Formatters::sharedInstance().shortDateTimeFormatter().stringFromDate(*date), rateText(rate)})
                .value_or(format);
        peakRateLabel_->setAttributedText(highlightedText(text));
    }
    setNeedsLayout();
}

void CurrentActivityView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    const double t = w - 2 * margin;
    const double l = std::ceil(currentRateLabel_->sizeThatFits({1e6, 1e6}).height);
    const double second = std::ceil(peakRateLabel_->sizeThatFits({t, 1e6}).height);
    const double lineHeight = std::ceil(peakRateLabel_->font().lineHeight());
    // At most two lines of peak text; the block of lines is centred as it is drawn (a peak text
    // of two lines is not pushed out of the box).
    const double secondHeight = second > 2 * lineHeight ? 2 * l : second;
    const double y0 = (h - l - std::max(secondHeight, l)) / 2;
    currentRateLabel_->setFrame({margin, y0, t, l});
    peakRateLabel_->setFrame({margin, y0 + l, t, secondHeight});
}

}  // namespace skyvela
