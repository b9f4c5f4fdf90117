#pragma once
// A depth-of-field result laid on the ground in front of the user: rings around the user at the
// subject and hyperfocal distances, darkened ground where the picture is out of focus, a ruler
// pointing where the camera looks and upright markers with the distances in the direction of
// view. Or one distance alone: a ring and a marker.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "ar/ARViewController.h"
#include "photo/Dof.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class DofARViewController : public ARViewController {
public:
    static constexpr const char* kClassName = "DofARViewController";
    // Infinity is drawn at the far plane less 5 m.
    static constexpr float kInfinity = 195.0f;
    using ColorVertices = std::vector<platform::VertexWithColor>;
    using TextureVertices = std::vector<platform::VertexWithTexture>;
    using Float4 = platform::Vector4;

    // Display type 0 (the full result) or 1 (the hyperfocal distance only).
    static std::shared_ptr<DofARViewController> create(const Dof& model, int type) {
        auto c = platform::makeShared<DofARViewController>(model, type, 0.0f);
        c->initialize();
        return c;
    }
    // One distance (metres; negative is infinity), display type 2.
    static std::shared_ptr<DofARViewController> createWithDistance(float distance) {
        auto c = platform::makeShared<DofARViewController>(std::nullopt, 2, distance);
        c->initialize();
        return c;
    }

    int arType() const { return arType_; }
    float distance() const { return distance_; }
    const std::optional<Dof>& dofModel() const { return dofModel_; }
    float observedDepthAngle() const { return observedDepthAngle_; }
    float observedHeightAngle() const { return observedHeightAngle_; }
    const ColorVertices& distances() const { return distances_; }
    const ColorVertices& bluredArea() const { return bluredArea_; }
    const TextureVertices& ruler() const { return ruler_; }
    const TextureVertices& indicators() const { return indicators_; }
    const platform::Matrix4& modelViewMatrixTrueNorthCorrected() const { return modelViewMatrixTrueNorthCorrected_; }
    // The length of the ruler ahead of the user (metres).
    float rulerLength() const { return rulerLength_; }
    const std::shared_ptr<platform::Image>& indicatorsImage() const { return indicatorsImage_; }
    // The texts written on the marker icons, by icon (empty where none).
    const std::array<std::string, 4>& indicatorTexts() const { return indicatorTexts_; }

    void setDelegate(std::weak_ptr<SVViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void doDone();

    // --- Geometry ---------------------------------------------------------------------------------
    // A ring on the ground (with a low wall at its inner edge when the height is above 0).
    static void circumferenceOfRadius(float radius, float width, float height, float offsetY, const Float4& color,
                                      ColorVertices& out);
    void addIndicatorAtDistance(float distance, float angle, int iconIndex, TextureVertices& out) const;
    static std::shared_ptr<platform::Image> rulerImage();
    std::shared_ptr<platform::Image> indicatorImageTexture();

    // --- Hooks -------------------------------------------------------------------------------------
    float nearClippingPlaneDistance() const override { return 0.05f; }
    float farClippingPlaneDistance() const override { return 200.0f; }
    void createModels() override;
    void setupMetal() override;
    void tearDownMetal() override;
    void drawSceneEnded() override;
    void drawInMTKView() override;
    void updateDynamicBuffers();
    void renderView();
    void viewDidLoad() override;

protected:
    DofARViewController(std::optional<Dof> model, int type, float distance);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void initialize();

private:
    std::optional<Dof> dofModel_;
    float distance_ = 0;
    int arType_ = 0;
    float observedDepthAngle_ = 0, observedHeightAngle_ = 0;
    float rulerLength_ = 0;
    platform::Matrix4 modelViewMatrixTrueNorthCorrected_;
    ColorVertices distances_, bluredArea_;
    TextureVertices ruler_, indicators_;
    int rulerTexture_ = -1, indicatorsTexture_ = -1;
    std::array<int, 4> buffers_{-1, -1, -1, -1};
    std::shared_ptr<platform::Image> indicatorsImage_;
    std::array<std::string, 4> indicatorTexts_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

// A place whose coordinate is not valid: the views that need no geographic position start with it.
platform::Location arLocationWithoutPlace();

}  // namespace skyvela
