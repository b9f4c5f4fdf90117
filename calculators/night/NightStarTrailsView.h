#pragma once
// The star-trail drawing: seven rings around the celestial pole with seventeen stars on them, each
// trailing an arc as long as the sky turns during the exposure (backwards on screen in the north,
// forwards in the south). A finger turning around the pole changes the angle; the delegate hears
// every change.
#include <array>
#include <memory>
#include <optional>

#include "photo/NightModel.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/View.h"

namespace skyvela {

class NightStarTrailsView;

class NightStarTrailsViewDelegate {
public:
    virtual ~NightStarTrailsViewDelegate() = default;
    virtual void nightStarTrailsViewDidUpdateToAngle(NightStarTrailsView& view, float angle) = 0;
};

class NightStarTrailsView : public platform::View {
public:
    struct Star {
        double angle;   // radians, clockwise on screen from the +x axis
        double radius;  // ring index, 0 the innermost
    };
    static constexpr std::size_t kStarCount = 17;
    // A turn larger than this between two touch events is not a finger's move (atan2 wrapping at
    // the far side of the pole, or a jump between fingers).
    static constexpr float kMaximumDragStep = 80;
    static constexpr float kMaximumAngle = 360;

    static std::shared_ptr<NightStarTrailsView> create(platform::Rect frame, std::shared_ptr<NightModel> model) {
        return platform::makeShared<NightStarTrailsView>(frame, std::move(model));
    }

    // The angle after a finger moved from `previous` to `current` around `centre` (view points):
    // nothing for a step over 80°, otherwise kept within 0 … 360.
    static std::optional<float> angleAfterDrag(float angle, bool north, platform::Point centre, platform::Point previous,
                                               platform::Point current);

    const std::shared_ptr<NightModel>& model() const { return model_; }
    void refreshViewWithNightModel(std::shared_ptr<NightModel> model);
    void setDelegate(std::weak_ptr<NightStarTrailsViewDelegate> d) { delegate_ = std::move(d); }
    const std::array<Star, kStarCount>& stars() const { return stars_; }
    platform::Point circleCenter() const { return circleCenter_; }
    double contentWidth() const { return contentWidth_; }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    // The finger turning the sky keeps its touches from the pages' scroll view.
    bool blocksAncestorRecognizer(const platform::GestureRecognizer& recognizer) const override { return true; }

protected:
    NightStarTrailsView(platform::Rect frame, std::shared_ptr<NightModel> model);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    struct RingsKey {
        double width, x, y;
        bool dark;
        bool operator==(const RingsKey&) const = default;
    };
    std::shared_ptr<NightModel> model_;
    std::shared_ptr<platform::LayerPicture> ringsPicture_;
    RingsKey ringsKey_{};
    std::weak_ptr<NightStarTrailsViewDelegate> delegate_;
    std::array<Star, kStarCount> stars_{};
    platform::Point circleCenter_{};
    double contentWidth_ = 0;
};

}  // namespace skyvela
