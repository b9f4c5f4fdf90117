#pragma once
// A shower's row: its picture, the energy bar of its period, the name with the activity dates,
// the peak at the place with the expected rate, and the moon at the peak. The calendar style
// shows the constellation's picture and a disclosure indicator; the activity style (the
// information screen's lists) a tinted meteor picture.
#include <memory>
#include <string>

#include "meteors/MeteorShowerManager.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/EnergyBarView.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class MeteorShowerTableCell : public SVTableViewCell {
public:
    // Style 0: activity style; any other value: calendar style.
    static std::shared_ptr<MeteorShowerTableCell> create(int style, const std::string& reuseIdentifier);

    void updateWithMeteorShower(const MeteorShowerPtr& shower, MeteorShowerManager& manager,
                                const platform::DateFormatter& dateFormatter,
                                const platform::DateFormatter& dateTimeFormatter,
                                platform::NumberFormatter& numberFormatter,
                                std::shared_ptr<platform::Image> showerImage = nullptr);
    // The shower's name (semibold) with the period's dates in brackets, all white.
    static platform::AttributedString formatMeteorShowerNameWithActivityPeriod(
        const MeteorShower& shower, const MeteorShowerActivityPeriod& period, const platform::Font& font,
        const platform::DateFormatter& dateFormatter);

    double peakMjd() const { return peakMjd_; }
    bool activityMode() const { return activityMode_; }
    platform::Label* nameLabel() const { return nameLabel_.get(); }
    platform::Label* peakLabel() const { return peakLabel_.get(); }
    platform::Label* moonPhaseLabel() const { return moonPhaseLabel_.get(); }
    platform::ImageView* imageView() const { return imageView_.get(); }
    EnergyBarView* energyView() const { return energyView_.get(); }

    void layoutSubviews() override;

protected:
    MeteorShowerTableCell(bool activityMode, const std::string& reuseIdentifier);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    void updateImageViewContentMode();
    void fitName();

    bool activityMode_;
    std::string name_, period_;  // the shown shower's name and activity dates
    double peakMjd_ = 0.0;
    double defaultImageWidth_ = 12.0, defaultImageHeight_ = 12.0;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<EnergyBarView> energyView_;
    std::shared_ptr<platform::Label> nameLabel_, peakLabel_, moonPhaseLabel_;
};

}  // namespace skyvela
