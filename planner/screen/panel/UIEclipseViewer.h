#pragma once
// The small sky window (63 x 44 points) of the eclipse times page, centred on the eclipsed body
// at the planner's moment: for a solar eclipse the sun with the moon's disc passing over it, the
// sky darkening and a symbol during totality; for a lunar eclipse the moon with the Earth's
// penumbra and umbra. A translucent band marks the part of the window below the horizon. The
// viewer keeps its own copy of the eclipse record it draws.
#include <memory>
#include <optional>

#include "core/astro/MoonEclipseCalculator.h"
#include "core/astro/SunEclipseCalculator.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace skyvela {

class UIEclipseViewer : public platform::View {
public:
    // What the window shows, in the view's coordinates; for tests and drawing alike.
    struct Scene {
        platform::Color sky;
        bool totalSymbol = false;
        std::optional<platform::Rect> sun, moon, penumbra, umbra;
        double moonLineAlpha = 1;
        std::optional<platform::Rect> horizonShade;
    };

    static std::shared_ptr<UIEclipseViewer> create(platform::Rect frame = {});

    void resetView();
    void updatePositions(double sunAzimuth, double sunElevation, double sunAngularDiameter, double moonAzimuth,
                         double moonElevation, double moonAngularDiameter, double currentMjd);
    void updateSunEclipseTimes(const ephemeris::SunEclipseTimesResult* record);
    void updateMoonEclipseTimes(const ephemeris::MoonEclipseTimesResult* record);

    void calculateCurrentSkyColor();
    float calculateMoonLineAlpha() const;
    double pixelPerDegreeForElevation(double elevation) const;
    const platform::Color& skyColor() const { return skyColor_; }
    Scene scene() const;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit UIEclipseViewer(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    double sunAzimuth_ = -180, sunElevation_ = 0, sunAngularDiameter_ = 0;
    double moonAzimuth_ = -180, moonElevation_ = 0, moonAngularDiameter_ = 0;
    double currentMjd_ = 0;
    std::optional<ephemeris::SunEclipseTimesResult> sunEclipseInfo_;
    std::optional<ephemeris::MoonEclipseTimesResult> moonEclipseInfo_;
    std::shared_ptr<platform::Image> totalEclipseImage_;
    platform::Color skyColor_;
    platform::Color umbraColor_, penumbraColor_;
};

}  // namespace skyvela
