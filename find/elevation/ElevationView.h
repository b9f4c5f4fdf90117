#pragma once
// A side view of a line of sight: the observer pin, a skyline, the target pin on the horizon line,
// the line of sight at the chosen elevation ending in the sun or the moon, the band of elevations
// at which the body can be seen (everything outside it shaded), the elevation's error as a
// coloured wedge, and the height at which the line of sight passes over the target. Type 0 is the
// dial that a finger turns (a quarter circle, 0 to 90 degrees); type 1 the inclinometer's face, a
// full disc that mirrors to the left for elevations below 0 or above 90.
#include <memory>
#include <optional>

#include "core/geo/SVSector.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

class ElevationView;

class ElevationViewDelegate {
public:
    virtual ~ElevationViewDelegate() = default;
    virtual void elevationViewDidUpdateToElevation(ElevationView& view, float elevation) = 0;
};

class ElevationView : public platform::View {
public:
    enum ViewType : int { kDial = 0, kInclinometer = 1 };
    static std::shared_ptr<ElevationView> initWithFrame(platform::Rect frame, int body, int viewType);
    // The apparent height's text in the user's units ("> 9999" beyond that).
    static std::string apparentHeightText(float metres);

    float elevation() const { return elevation_; }
    void setElevation(float e);
    float error() const { return error_; }
    void setError(float e) { error_ = e; }
    const std::optional<SVSector>& visibilitySector() const { return visibilitySector_; }
    void setVisibilitySector(std::optional<SVSector> s) { visibilitySector_ = std::move(s); }
    int orientation() const { return orientation_; }
    void setOrientation(int o) { orientation_ = o; }
    int body() const { return body_; }
    int viewType() const { return viewType_; }
    void setDelegate(std::weak_ptr<ElevationViewDelegate> d) { delegate_ = std::move(d); }
    float apparentHeight() const { return apparentHeight_; }
    void setApparentHeight(float h);
    platform::Label* appHeightLabel() const { return label_.get(); }
    // Turns the height's label back by the view's own turn, so that however the face is turned the
    // text stands upright on the screen, where the face carries it (called after each new transform).
    void keepLabelUpright();
    platform::Point obsPin() const { return obsPin_; }
    platform::Point appPin() const { return appPin_; }
    float thresholdAngle() const { return thresholdAngle_; }
    double arcRadius() const;
    // The length of the apparent-height line and of the dashed stub above it (points).
    double heightLineLength() const;
    double stubLength() const;

    void setFrame(const platform::Rect& frame) override;
    void layoutSubviews() override;
    float bottomOffset() const;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    ElevationView(platform::Rect frame, int body, int viewType) : platform::View(frame), body_(body), viewType_(viewType) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void layoutWithoutTransform();
    void placeLabelOnTheGround();
    float elevation_ = 0, error_ = 0, apparentHeight_ = 0;
    std::optional<SVSector> visibilitySector_;
    std::weak_ptr<ElevationViewDelegate> delegate_;
    int orientation_ = 1;
    int body_;
    int viewType_;
    std::shared_ptr<platform::Label> label_;
    platform::Point obsPin_{}, appPin_{};
    float frameWidth_ = 0, frameHeight_ = 0;
    std::shared_ptr<platform::Image> skyline_;
    float thresholdAngle_ = 0;
    double labelTurn_ = 0;  // radians, the label's own turn (back by the face's)
    platform::Rect backgroundImageFrame_{};
};

}  // namespace skyvela
