#pragma once
// The night sky as a finder for untrailed star photographs: a crosshair on the middle of the
// picture and a panel with the longest exposure without visible trails (the NPF rule) for the
// stars in the frame of the model's camera and lens, held in landscape and in portrait, with the
// declination that governs each (the one nearest the celestial equator).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ar/NightARViewController.h"
#include "core/astro/EkSun.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/Fov.h"
#include "photo/SpotStarsModel.h"
#include "platform/graphics/TextLayout.h"

namespace platform {
class ImageView;
class Label;
}

namespace skyvela {

class SpotStarsARViewController : public NightARViewController {
public:
    static constexpr const char* kClassName = "SpotStarsARViewController";
    using Corner = std::pair<double, double>;  // azimuth, elevation (degrees)

    static std::shared_ptr<SpotStarsARViewController> create(std::optional<platform::Location> location,
                                                             std::optional<platform::Date> date,
                                                             std::shared_ptr<SpotStarsModel> model) {
        auto c = platform::makeShared<SpotStarsARViewController>(std::move(location), date, std::move(model));
        c->initializeNight();
        return c;
    }

    const std::shared_ptr<SpotStarsModel>& spotStarsModel() const { return spotStarsModel_; }
    const Fov& fov() const { return fov_; }
    const std::shared_ptr<platform::ImageView>& crosshairImageView() const { return crosshairImageView_; }
    const std::shared_ptr<platform::Label>& resultsLabel() const { return resultsLabel_; }

    // The four corners of the frame around a centre: the angles of view as given in landscape,
    // swapped in portrait.
    static std::array<Corner, 4> frameCorners(Corner centre, float horizontalAov, float verticalAov, bool landscape);
    // 0 when the corners lie on both sides of the equator, else the one of least magnitude.
    static double minDeclinationOfCorners(const std::array<double, 4>& declinations);
    static int signOf(double value) { return value < 0 ? -1 : 1; }
    double currentMinDeclination(bool landscape, Corner centre, double mjd, double deltaT);
    // The panel from the two declinations and exposures (none: no finite exposure, shown as "--").
    platform::AttributedString resultsText(double landscapeDeclination, std::optional<float> landscapeTime,
                                           double portraitDeclination, std::optional<float> portraitTime) const;
    void calculateNPFRule(Corner centre, double mjd, double deltaT);
    // The panel between the picture and the action bar, or a 62-point band above the bar.
    static platform::Rect panelFrame(platform::Rect view, platform::Rect picture, double tabBarHeight);

    void setLocation(std::optional<platform::Location> location) override;
    void drawSceneEnded() override;
    // The crosshair and the results panel over the picture, besides the date and the calibration's.
    std::vector<const platform::View*> viewsOverPicture() const override;
    void renderView() override;
    void layoutViews() override;
    void viewDidLoad() override;

protected:
    SpotStarsARViewController(std::optional<platform::Location> location, std::optional<platform::Date> date,
                              std::shared_ptr<SpotStarsModel> model);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::unique_ptr<ephemeris::EkSun> sun_;
    std::shared_ptr<SpotStarsModel> spotStarsModel_;
    Fov fov_;
    CameraValuesFormatter formatter_;
    std::shared_ptr<platform::ImageView> crosshairImageView_;
    std::shared_ptr<platform::Label> resultsLabel_;
    platform::TextAttributes normalAttributes_, valueAttributes_;
    platform::AttributedString title_, landscapeText_, portraitText_, declinationText_;
};

}  // namespace skyvela
