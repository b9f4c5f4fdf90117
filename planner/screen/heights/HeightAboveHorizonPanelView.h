#pragma once
// The drawing of the height-above-horizon screen (266 x 178): a sketch of the observer over the
// horizon point, their two ground altitudes as fields, the pin-to-pin distance, the result line
// and the distance to the apparent horizon, with a spinner while a look-up runs.
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

class HeightAboveHorizonPanelView : public platform::View {
public:
    static constexpr double kWidth = 266, kHeight = 178;
    static std::shared_ptr<HeightAboveHorizonPanelView> create(platform::Rect frame = {0, 0, kWidth, kHeight});

    KTTextFieldWithUnits* altitudeTextField() const { return altitudeTextField_.get(); }
    KTTextFieldWithUnits* altitudeAtHorizonTextField() const { return altitudeAtHorizonTextField_.get(); }
    platform::Label* pinToPinDistanceLabel() const { return pinToPinDistanceLabel_.get(); }
    platform::Label* seaLevelLabel() const { return seaLevelLabel_.get(); }
    platform::Label* heightAboveHorizonLabel() const { return heightAboveHorizonLabel_.get(); }
    platform::Label* distanceToApparentHorizonLabel() const { return distanceToApparentHorizonLabel_.get(); }
    platform::ActivityIndicatorView* spinner() const { return spinner_.get(); }

    // The unit of both fields and "0 <unit>" at the sea level.
    void setUnitsText(const std::string& unit);
    void startSpinner();
    void stopSpinner();
    void layoutSubviews() override;

protected:
    explicit HeightAboveHorizonPanelView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void initialize();
    std::shared_ptr<platform::ImageView> background_;
    std::shared_ptr<KTTextFieldWithUnits> altitudeTextField_, altitudeAtHorizonTextField_;
    std::shared_ptr<platform::Label> pinToPinDistanceLabel_, seaLevelLabel_, heightAboveHorizonLabel_,
        distanceToApparentHorizonLabel_;
    std::shared_ptr<platform::ActivityIndicatorView> spinner_;
};

}  // namespace skyvela
