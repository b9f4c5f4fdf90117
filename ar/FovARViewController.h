#pragma once
// The frame a camera and lens would capture, drawn as an outline over the camera picture: its
// angular width and height are the lens's angles of view. It first stands straight ahead at the
// horizon where the device points; a tap outside the action bar moves its centre there.
#include <memory>
#include <vector>

#include "ar/ARViewController.h"
#include "photo/Fov.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class FovARViewController : public ARViewController {
public:
    static constexpr const char* kClassName = "FovARViewController";
    using TextureVertices = std::vector<platform::VertexWithTexture>;
    struct FramePosition {
        double azimuth = -1;  // radians; -1: not placed yet
        double elevation = 0;
    };

    // Keeps a copy of the model's sensor, lens and orientation at a subject distance of 10 m.
    static std::shared_ptr<FovARViewController> create(const Fov& model) {
        auto c = platform::makeShared<FovARViewController>(model);
        c->initialize();
        return c;
    }

    const Fov& fovModel() const { return fovModel_; }
    const FramePosition& framePosition() const { return framePosition_; }
    void setFramePosition(FramePosition p) { framePosition_ = p; setNeedsFrame(); }
    const platform::Matrix4& frameViewModelMatrix() const { return frameViewModelMatrix_; }
    const TextureVertices& points() const { return points_; }
    float frameWidth() const { return frameWidth_; }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void doDone();

    // Appends the outline of a width × height rectangle (metres) at a distance north of the eye.
    void addFrameAtDistance(float distance, float width, float height, TextureVertices& out) const;
    // A tap at a point of the root view: outside the action bar it places the frame there.
    void touchesEndedAtPoint(platform::Point point);

    float nearClippingPlaneDistance() const override { return 0.05f; }
    float farClippingPlaneDistance() const override { return 1000.0f; }
    void createModels() override;
    void setupMetal() override;
    void tearDownMetal() override;
    void drawInMTKView() override;
    void viewDidLoad() override;

protected:
    explicit FovARViewController(const Fov& model);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void initialize();

private:
    Fov fovModel_;
    FramePosition framePosition_;
    platform::Matrix4 frameViewModelMatrix_;
    TextureVertices points_;
    int dataBuffer_ = -1, frameTexture_ = -1;
    float frameWidth_ = 0;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

}  // namespace skyvela
