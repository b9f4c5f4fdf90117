#pragma once
// The Milky Way picture of the information panel: the galactic centre's image turned by the
// band's angle and faded by the sun's elevation, with a ten-segment bar beside it that shows how
// dark the moon leaves the sky. A tap reports 1 to the delegate after 0.2 s, a double tap only 2.
#include <cstdint>
#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "ui/EnergyBarView.h"

namespace skyvela {

class UIMilkyWayIconView;

// The galactic centre's picture, drawn turned about its centre and at its own opacity.
class GalacticCenterImageView : public platform::View {
public:
    static std::shared_ptr<GalacticCenterImageView> create(std::shared_ptr<platform::Image> image);
    double angle() const { return angle_; }
    void setAngle(double radians);
    double imageAlpha() const { return imageAlpha_; }
    void setImageAlpha(double alpha);
    const std::shared_ptr<platform::Image>& image() const { return image_; }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit GalacticCenterImageView(std::shared_ptr<platform::Image> image) : image_(std::move(image)) {}

private:
    std::shared_ptr<platform::Image> image_;
    std::shared_ptr<platform::Image> bitmap_;
    platform::Size bitmapSize_;
    double angle_ = 0, imageAlpha_ = 1;
};

class UIMilkyWayIconViewDelegate {
public:
    virtual ~UIMilkyWayIconViewDelegate() = default;
    virtual void milkyWayIconViewDidTap(UIMilkyWayIconView& view, std::int32_t tapCount) {}
};

class UIMilkyWayIconView : public platform::View {
public:
    static constexpr double kTapDelay = 0.2;
    static std::shared_ptr<UIMilkyWayIconView> create(platform::Rect frame = {});

    float moonPhaseIllumination() const { return moonPhaseIllumination_; }
    // Also sets the bar's level to 1 - illumination.
    void setMoonPhaseIllumination(float illumination);
    float milkyWayAngle() const { return milkyWayAngle_; }
    void setMilkyWayAngle(float radians) { milkyWayAngle_ = radians; }
    float sunElevation() const { return sunElevation_; }
    void setSunElevation(float degrees) { sunElevation_ = degrees; }
    std::shared_ptr<UIMilkyWayIconViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIMilkyWayIconViewDelegate> d) { delegate_ = std::move(d); }

    // Alpha of the picture at a sun elevation: 1 at -18 degrees and below, 0.5 at -12 and above.
    static double iconAlphaForSunElevation(double elevation);

    const std::shared_ptr<GalacticCenterImageView>& milkyWayIcon() const { return milkyWayIcon_; }
    const std::shared_ptr<EnergyBarView>& energyBarView() const { return energyBarView_; }
    bool showsActivityIndicator() const { return activityIndicatorView_ != nullptr; }

    void redraw();
    void handleTap();
    void handleDoubleTap();
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit UIMilkyWayIconView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    void layoutParts();

    float moonPhaseIllumination_ = 1;
    float milkyWayAngle_ = 0;
    float sunElevation_ = 0;
    std::shared_ptr<GalacticCenterImageView> milkyWayIcon_;
    std::shared_ptr<EnergyBarView> energyBarView_;
    std::shared_ptr<platform::ActivityIndicatorView> activityIndicatorView_;
    std::weak_ptr<UIMilkyWayIconViewDelegate> delegate_;
};

}  // namespace skyvela
