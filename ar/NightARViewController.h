#pragma once
// The night sky over the camera picture: the equatorial grid (declination circles every 10°,
// hour circles every 2 h) with its labels, the Milky Way band, and decorative stars turning about
// the celestial pole, over the moon's layer of the sun and moon view with the horizon and the
// cardinal marks. The tint behind the sky follows the sun's elevation.
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "ar/BodyInfoARViewController.h"
#include "ar/StarFieldView.h"

namespace skyvela {

class NightARViewController : public BodyInfoARViewController {
public:
    static constexpr const char* kClassName = "NightARViewController";
    // One turn of the star field a minute.
    static constexpr float kStarsTurnRate = 0.10471976f;
    // Between frames (a view at rest) the star field turns on in steps this far apart (seconds).
    static constexpr double kStarsStepInterval = 0.1;

    static std::shared_ptr<NightARViewController> create(std::optional<platform::Location> location,
                                                         std::optional<platform::Date> date) {
        auto c = platform::makeShared<NightARViewController>(std::move(location), date);
        c->initializeNight();
        return c;
    }

    ~NightARViewController() override;
    float lha() const { return lha_; }
    double rightAscensionOffset() const { return rightAscensionOffset_; }
    // When the last frame was drawn, in seconds on the main loop's clock (nothing before the
    // first frame: the star field starts turning from the first frame, so that a view shows the
    // same sky for the same inputs however long it took to open).
    std::optional<double> lastDrawTime() const { return lastDrawTime_; }
    // Tests move the previous frame back in time to stand for a pause.
    void setLastDrawTime(double seconds) { lastDrawTime_ = seconds; }
    const platform::Matrix4& equatorialModelViewMatrix() const { return equatorialModelViewMatrix_; }
    const platform::Matrix4& starsModelViewMatrix() const { return starsModelViewMatrix_; }
    const ColorVertices& equatorialGridData() const { return equatorialGridData_; }
    // The star field, laid over the overlay's frame.
    const std::shared_ptr<StarFieldView>& starField() const { return starField_; }
    const TextureVertices& milkyWayData() const { return milkyWayData_; }
    const TextureVertices& starsData() const { return starsData_; }
    const TextureVertices& labelsData() const { return labelsData_; }
    // The count of points of each grid line as built (declination circles first).
    const std::vector<int>& gridLineVertexCounts() const { return gridLineVertexCounts_; }
    const std::vector<float>& gridLineWidths() const { return gridLineWidths_; }
    // The background tint for a sun elevation (degrees); clear below -18.
    static platform::Color tintForSunElevation(double elevation);
    platform::Color currentTint() const { return tint_; }
    // How brightly the virtual sky is lit for a sun elevation (degrees): 1 by day, 0.1 at night.
    static double skyLightForSunElevation(double elevation);

    void refreshLocalHourAngle(const std::optional<platform::Location>& location, std::optional<platform::Date> date);

    // --- Models ---------------------------------------------------------------------------------
    void generateDeclinationsSegments();
    void generateRightAscensionsSegments();
    void createMilkyWay();
    void createStars();
    void createLabels();
    // The band's centre line turn: the model x axis onto the Galactic Centre.
    static platform::Matrix4 milkyWayMatrix();
    static platform::Font labelsFont();
    static platform::Size labelsSize();
    std::shared_ptr<platform::Image> labelsImage() const;
    void calculateTextureCoords(std::array<platform::VertexWithTexture, 4>& quad, platform::Size atlas,
                                platform::Point offset, bool north, platform::Size cell) const;

    // --- Hooks -------------------------------------------------------------------------------------
    float farClippingPlaneDistance() const override { return 200; }
    void setCurrentDate(std::optional<platform::Date> date) override;
    void setLocation(std::optional<platform::Location> location) override;
    void didSignificantTimeChange() override;
    void createModels() override;
    void setupMetal() override;
    void updateStaticBuffers() override;
    void renderView() override;
    // The tint, the star field's turn and the matrices of the frame.
    void prepareFrame() override;
    // The grid's labels after the sun and moon view's.
    void placeLabels(ARLabelLayout& layout) override;
    const ARLabelStrip& labelsStrip() const { return labelsStrip_; }
    void viewDidLoad() override;
    void viewRunningDidChange(bool running) override;
    void setClearColor();
    // The star field turned on to the clock's time (what the steps between frames do).
    void turnStarsOn();

protected:
    NightARViewController(std::optional<platform::Location> location, std::optional<platform::Date> date);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void initializeNight();
    // The layers of the night sky, drawn by renderView before the moon's layer.
    void drawNightSky();
    bool isNorth() const;

private:
    void strokeLine(const std::vector<platform::Vector4>& points, float width, const std::array<float, 4>& color,
                    bool loop);

    float lha_ = 0;
    double rightAscensionOffset_ = 0;
    std::optional<double> lastDrawTime_;
    platform::Matrix4 equatorialModelViewMatrix_, starsModelViewMatrix_;
    ColorVertices equatorialGridData_;
    TextureVertices milkyWayData_, starsData_, labelsData_;
    std::vector<int> gridLineVertexCounts_;
    std::vector<float> gridLineWidths_;
    int milkyWayTexture_ = -1, starsTexture_ = -1, labelsTexture_ = -1;
    platform::Size milkyWayTextureSize_;
    std::array<int, 4> buffers_{-1, -1, -1, -1};
    ARLabelStrip labelsStrip_;
    std::vector<StarFieldView::Star> stars_;
    std::shared_ptr<StarFieldView> starField_;
    char starsStep_ = 0;  // the owner of the star field's steps on the main loop
    void scheduleStarsStep();
    std::minstd_rand starsGenerator_;
    platform::Color tint_{0, 0, 0, 0};
};

}  // namespace skyvela
