#pragma once
// The night sky with the meteor showers of the night: a sprite and a name label at the radiant of
// every active shower and, for the selected shower, its radiant's path across the day with a dot
// and an hour label at every whole hour. Fed by the meteor model of the place and the date.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "ar/NightARViewController.h"
#include "meteors/MeteorShowerManager.h"

namespace skyvela {

class MeteorShowerARViewController;

// The sprite and name label of one shower's radiant.
class MeteorShowerRadiantDrawerM {
public:
    using Float4 = platform::Vector4;
    using Quad = std::array<platform::VertexWithTexture, 4>;

    MeteorShowerRadiantDrawerM(MeteorShowerPtr shower, const std::array<Float4, 4>* bodyPoints,
                               const std::array<std::array<float, 2>, 4>* textureCoords);

    const MeteorShowerPtr& meteorShower() const { return meteorShower_; }
    // Degrees; an azimuth of the smallest normal float means no position (nothing drawn).
    void setPosition(double azimuth, double elevation);
    double azimuth() const { return azimuth_; }
    double elevation() const { return elevation_; }
    bool isPlaced() const;
    void setTextureRect(platform::Rect rect) { textureRect_ = rect; }
    platform::Rect textureRect() const { return textureRect_; }
    void createNameLabelWithReferenceLabel(const std::array<Float4, 4>* label, platform::Size atlas);
    const Quad& radiantRotatedPoints() const { return radiantRotatedPoints_; }
    const Quad& labelRotatedPoints() const { return labelRotatedPoints_; }
    bool hasNameLabel() const { return labelPoints_ != nullptr; }
    const std::array<Float4, 4>* radiantPoints() const { return radiantPoints_; }
    int& radiantBuffer() { return radiantBuffer_; }
    int& radiantLabelBuffer() { return radiantLabelBuffer_; }
    // Creates the two 4-vertex buffers on first use, copies into them afterwards.
    void updateRadiants(MeteorShowerARViewController& controller);
    void drawRadiant(MeteorShowerARViewController& controller, int texture);
    void drawRadiantLabel(MeteorShowerARViewController& controller, int texture);

private:
    MeteorShowerPtr meteorShower_;
    double azimuth_ = 1.17549435e-38, elevation_ = 0;
    const std::array<Float4, 4>* radiantPoints_;
    const std::array<std::array<float, 2>, 4>* radiantTextureCoords_;
    const std::array<Float4, 4>* labelPoints_ = nullptr;
    platform::Matrix4 nameLabelTranslation_;
    std::array<std::array<float, 2>, 4> labelTextureCoords_{};
    platform::Rect textureRect_;
    Quad radiantRotatedPoints_{}, labelRotatedPoints_{};
    int radiantBuffer_ = -1, radiantLabelBuffer_ = -1;
};

class MeteorShowerARViewController : public NightARViewController {
public:
    static constexpr const char* kClassName = "MeteorShowerARViewController";
    static constexpr float kNoPosition = 1.17549435e-38f;
    using DrawerPtr = std::shared_ptr<MeteorShowerRadiantDrawerM>;

    static std::shared_ptr<MeteorShowerARViewController> create(std::optional<platform::Location> location,
                                                                std::optional<platform::Date> date,
                                                                std::shared_ptr<MeteorShowerManager> manager) {
        auto c = platform::makeShared<MeteorShowerARViewController>(std::move(location), date, std::move(manager));
        c->initializeNight();
        return c;
    }

    const std::shared_ptr<MeteorShowerManager>& infoManager() const { return infoManager_; }
    const std::vector<DrawerPtr>& radiants() const { return radiants_; }
    platform::Size textureSize() const { return textureSize_; }
    const ColorVertices& selectedRadiantPath() const { return selectedRadiantPath_; }
    const ColorVertices& selectedRadiantHourPoints() const { return selectedRadiantHourPoints_; }
    const TextureVertices& selectedRadiantPathLabels() const { return selectedRadiantPathLabels_; }
    const std::vector<PathSample>& selectedRadiantSamples() const { return selectedRadiantSamples_; }
    const std::shared_ptr<platform::Image>& radiantNamesImage() const { return radiantNamesImage_; }
    // The font size each name was written with in the names atlas, in the drawers' order.
    const std::vector<double>& nameFontSizes() const { return nameFontSizes_; }
    int radiantModelBuilds() const { return radiantModelBuilds_; }

    void recreateRadiantModels();
    DrawerPtr createRadiantModelForMeteorShower(const MeteorShowerPtr& shower, double mjd0, double deltaT);
    void createRadiantNamesTexture();
    void createRadiantNameLabels();
    void recalculateRadiantPositions();
    void createPathForMeteorShower(const MeteorShower& shower, double mjd0, double deltaT);
    void updateRadiantBuffers();
    void updateMeteorShowersBuffers();
    void drawRadiants();
    void drawRadiantPath();

    void setCurrentDate(std::optional<platform::Date> date) override;
    void createModels() override;
    void recalculateBodyPositions() override;
    void setupMetal() override;
    void tearDownMetal() override;
    void renderView() override;
    // The radiants' names and the selected radiant's hours after the night sky's labels.
    void placeLabels(ARLabelLayout& layout) override;
    const ARLabelStrip& radiantPathLabelStrip() const { return radiantPathLabelStrip_; }
    // Whether the name of the radiant at that place in radiants() was drawn in the last frame.
    bool isRadiantNameDrawn(std::size_t radiant) const {
        return radiant >= radiantNameLabels_.size() || labelLayout().isKept(radiantNameLabels_[radiant]);
    }

    // Buffers of the drawers, kept across rebuilds so that their count stays bounded.
    int takeDrawerBuffer();

protected:
    MeteorShowerARViewController(std::optional<platform::Location> location, std::optional<platform::Date> date,
                                 std::shared_ptr<MeteorShowerManager> manager);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<MeteorShowerManager> infoManager_;
    std::vector<DrawerPtr> radiants_;
    platform::Size textureSize_{512, 512};
    std::array<Float4, 4> bodySquare_{}, smallerRadiantSizePoints_{};
    std::array<Float4, 4> meteorShowerNameReferenceLabel_{}, meteorShowerSelectedNameReferenceLabel_{};
    std::array<std::array<float, 2>, 4> squareTextureCoords_{{{0, 1}, {1, 1}, {0, 0}, {1, 0}}};
    int radiantTexture_ = -1, radiantHourLabelsTexture_ = -1, radiantNamesLabelsTexture_ = -1;
    std::shared_ptr<platform::Image> radiantPathLabelsImage_, radiantNamesImage_;
    ColorVertices selectedRadiantPath_, selectedRadiantHourPoints_;
    TextureVertices selectedRadiantPathLabels_;
    std::vector<PathSample> selectedRadiantSamples_;
    int dynamicRadiantBuffer_ = -1, dynamicRadiantFanBuffer_ = -1, dynamicRadiantLabelsBuffer_ = -1;
    bool shouldUpdateMeteorBuffers_ = false, shouldUpdateRadiantBuffers_ = false;
    std::vector<int> spareDrawerBuffers_;
    std::vector<double> nameFontSizes_;
    int radiantModelBuilds_ = 0;
    ARLabelStrip radiantPathLabelStrip_;
    std::vector<int> radiantNameLabels_;
};

}  // namespace skyvela
