#pragma once
// The depth-of-field tool's view: the field-of-view sector without its own edges first, then the
// near limit, the hyperfocal distance and the far limit as arcs across the sector with labels.
// An infinite far limit has no arc; its label sits in the bottom-left corner of the view.
#include <memory>
#include <optional>

#include "planner/calculators/FovMapCalculatorView.h"
#include "photo/Dof.h"

namespace skyvela {

class DofMapCalculatorView : public FovMapCalculatorView {
public:
    static std::shared_ptr<DofMapCalculatorView> create(platform::Rect frame = {});

    const std::shared_ptr<Dof>& dof() const { return dof_; }
    // Stores the model and places its marks; asks for no redraw.
    void setDof(std::shared_ptr<Dof> dof);
    const std::optional<platform::LocationCoordinate2D>& hyperfocalDistanceCoordinate() const { return hyperfocal_; }
    const std::optional<platform::LocationCoordinate2D>& dofNearPlaneDistanceCoordinate() const { return near_; }
    const std::optional<platform::LocationCoordinate2D>& dofFarPlaneDistanceCoordinate() const { return far_; }

    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    explicit DofMapCalculatorView(platform::Rect frame) : FovMapCalculatorView(frame) {}
    void setUpView() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<Dof> dof_;
    std::optional<platform::LocationCoordinate2D> hyperfocal_, near_, far_;
    std::shared_ptr<platform::Image> nearImage_, farImage_, hyperfocalImage_;
};

}  // namespace skyvela
