#pragma once
// A button of the upcoming major showers row: the constellation picture over the shower's name
// and the date of its next peak at the place; a tap leads to that peak (when known).
#include <memory>

#include "meteors/MeteorShower.h"
#include "platform/ui/Button.h"

namespace skyvela {

class MeteorShowerButton : public platform::Button {
public:
    static std::shared_ptr<MeteorShowerButton> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerButton>(frame);
    }
    // The period (may be none) with its peak date text; the title colour is set by the caller.
    void configureWithShower(const MeteorShower& shower, const MeteorShowerActivityPeriod* period,
                             const platform::DateFormatter& dateFormatter);
    double mjd() const { return mjd_; }
    void setMjd(double mjd) { mjd_ = mjd; }
    void layoutSubviews() override;

    static constexpr double innerMargin = 10;

protected:
    explicit MeteorShowerButton(platform::Rect frame) : platform::Button(platform::ButtonType::Custom, frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    double mjd_ = 0.0;
};

}  // namespace skyvela
