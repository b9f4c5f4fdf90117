#pragma once
// The drone tool's view over the map: the map dimmed except a clear hole of the camera sensor's
// proportions (as large as the view allows), white corner marks, the chosen composition grid in
// the hole and three labels under it (altitude, ground size with proportion, grid variant; a tap
// on the last cycles the variant). Touches reach the map except on the area and grid labels.
#include <memory>

#include "planner/calculators/CompositionGridType.h"
#include "planner/calculators/DroneFootprintGeometry.h"
#include "planner/calculators/MapCalculatorView.h"
#include "photo/Fov.h"
#include "platform/ui/Label.h"

namespace platform { class Image; }

namespace skyvela {

class DroneMapCalculatorView : public MapCalculatorView {
public:
    static constexpr double kSpiralDepth = 12;

    static std::shared_ptr<DroneMapCalculatorView> create(platform::Rect frame = {}) {
        return platform::makeShared<DroneMapCalculatorView>(frame);
    }

    double topMargin() const { return topMargin_; }
    double sideMargin() const { return sideMargin_; }
    GridType selectedGrid() const { return selectedGrid_; }
    // The shared field-of-view model; the hole takes its proportion.
    const std::shared_ptr<Fov>& fov() const { return fov_; }
    void setFov(std::shared_ptr<Fov> fov);
    void setGrid(GridType grid);
    const platform::Rect& holeRect() const { return holeRect_; }
    void setHoleRect(const platform::Rect& r) { holeRect_ = r; }
    const std::shared_ptr<platform::Image>& goldenSpiral() const { return goldenSpiral_; }
    platform::Label* altitudeLabel() const { return altitudeLabel_.get(); }
    platform::Label* areaLabel() const { return areaLabel_.get(); }
    platform::Label* gridLabel() const { return gridLabel_.get(); }
    const std::shared_ptr<platform::Label>& gridLabelShared() const { return gridLabel_; }

    void updateHoleRect();

    bool pointInside(platform::Point p, const platform::Event* event) const override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit DroneMapCalculatorView(platform::Rect frame) : MapCalculatorView(frame) {}
    void setUpView() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    double keyWindowLeftInset() const;
    void makeSpiralIfNeeded();

    double topMargin_ = 80;
    double sideMargin_ = 14;
    std::shared_ptr<platform::Image> goldenSpiral_;
    GridType selectedGrid_ = GridType::none;
    std::shared_ptr<Fov> fov_;
    platform::Rect holeRect_;
    std::shared_ptr<platform::Label> altitudeLabel_;
    std::shared_ptr<platform::Label> areaLabel_;
    std::shared_ptr<platform::Label> gridLabel_;
};

}  // namespace skyvela
