#pragma once
// The moon of the meteor night in the page's top bar: its picture, the phase text and the hours
// of the night without the moon.
#include <memory>
#include <string>

#include "core/astro/MoonPhaseResult.h"
#include "platform/ui/Label.h"
#include "ui/UIMoonPhaseImageView.h"

namespace skyvela {

class MeteorShowerMoonPhaseView : public platform::View {
public:
    static std::shared_ptr<MeteorShowerMoonPhaseView> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerMoonPhaseView>(frame);
    }
    void updateMoonPhase(const MoonPhaseResult& phase, bool isSupermoon, float moonlessHours);
    // Whole minutes (half away from zero): "0h", "2h", "30min", "2h 15min".
    static std::string formatHours(double hours);
    platform::Label* moonPhaseLabel() const { return moonPhaseLabel_.get(); }
    platform::Label* timeWithNoMoonLabel() const { return timeWithNoMoonLabel_.get(); }
    void layoutSubviews() override;

protected:
    explicit MeteorShowerMoonPhaseView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<UIMoonPhaseImageView> moonView_;
    std::shared_ptr<platform::Label> moonPhaseLabel_, timeWithNoMoonLabel_;
    int labelHeight_ = 16;
};

}  // namespace skyvela
