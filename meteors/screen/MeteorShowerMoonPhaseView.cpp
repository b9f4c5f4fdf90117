#include "meteors/screen/MeteorShowerMoonPhaseView.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "ui/UIColor.h"

namespace skyvela {

void MeteorShowerMoonPhaseView::setUp() {
    platform::View::setUp();
    setUserInteractionEnabled(false);
    moonView_ = UIMoonPhaseImageView::create({0, 0, 39, 39});
    moonView_->setBackgroundColor(platform::Color::clearColor());
    addSubview(moonView_);
    for (auto* label : {&moonPhaseLabel_, &timeWithNoMoonLabel_}) {
        *label = platform::Label::create();
        (*label)->setFont(platform::Font::systemFont(12));
        (*label)->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
        addSubview(*label);
    }
    moonPhaseLabel_->setText("80% Waning Gibbous");
    timeWithNoMoonLabel_->setText("Time with no moon: 2h");
    labelHeight_ = static_cast<int>(moonPhaseLabel_->sizeThatFits({1e6, 1e6}).height + 2);
}

std::string MeteorShowerMoonPhaseView::formatHours(double hours) {
    const long minutesTotal = std::lround(hours * 60.0);
    const long h = minutesTotal / 60, m = minutesTotal % 60;
    if (h == 0 && m == 0) return "0h";
    if (h != 0 && m != 0) return std::to_string(h) + "h " + std::to_string(m) + "min";
    if (h != 0) return std::to_string(h) + "h";
    return std::to_string(m) + "min";
}

void MeteorShowerMoonPhaseView::updateMoonPhase(const MoonPhaseResult& phase, bool isSupermoon, float moonlessHours) {
    moonView_->setIsSupermoon(isSupermoon);
    moonView_->setPhase(phase.phase());
    moonView_->setPhaseIllumination(phase.phaseIllumination());
    moonView_->setZenithAngle(phase.zenithAngle());
    moonView_->setElevation(phase.moonElevation());
    moonView_->setSunElevation(phase.sunElevation());
    moonView_->redraw();
    moonPhaseLabel_->setText(isSupermoon ? phase.phaseStringWithPhaseName(
                                               platform::localizedString("phase_supermoon", "Ephemeris"), false)
                                         : phase.phaseStringWithPercentageInNewLine(false));
    const std::string format = platform::localizedString("time_with_no_moon", "Ephemeris");
    timeWithNoMoonLabel_->setText(
        platform::StringFormatter::format(format, {formatHours(moonlessHours)}).value_or(format));
}

void MeteorShowerMoonPhaseView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    moonView_->setFrame({0, 0, 39, 39});
    const double y = (h - 2.0 * labelHeight_) / 2;
    moonPhaseLabel_->setFrame({50, y, w - 50, static_cast<double>(labelHeight_)});
    timeWithNoMoonLabel_->setFrame({50, y + labelHeight_, w - 50, static_cast<double>(labelHeight_)});
}

}  // namespace skyvela
