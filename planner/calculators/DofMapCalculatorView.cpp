/*
 * Adds the near limit, hyperfocal distance and far limit to the field-of-view sector. setDof turns
 * the model's distances into coordinates, and draw later combines those coordinates with label
 * texts read from the model at that moment. After a change to the shared model, setDof must
 * therefore run again, or labels and arcs disagree.
 */
#include "planner/calculators/DofMapCalculatorView.h"

#include "core/geo/ColorConstants.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<DofMapCalculatorView> DofMapCalculatorView::create(platform::Rect frame) {
    return platform::makeShared<DofMapCalculatorView>(frame);
}

void DofMapCalculatorView::setUpView() {
    FovMapCalculatorView::setUpView();
    nearImage_ = platform::Image::named("iconDofNearLimit");
    farImage_ = platform::Image::named("iconDofFarLimit");
    hyperfocalImage_ = platform::Image::named("iconHyperfocal");
}

void DofMapCalculatorView::setDof(std::shared_ptr<Dof> dof) {
    dof_ = std::move(dof);
    // Without a planner manager or a model the earlier marks stay; draw paints nothing while dof_
    // is null.
    if (!plannerManager() || !dof_) return;
    hyperfocal_ = markCoordinateAtDistance(dof_->hyperfocal());
    near_ = dof_->dofNearLimit() > 0 ? markCoordinateAtDistance(dof_->dofNearLimit()) : std::nullopt;
    // A far limit of 0 or less gets no coordinate, which draw shows as infinity.
    far_ = dof_->dofFarLimit() > 0 ? markCoordinateAtDistance(dof_->dofFarLimit()) : std::nullopt;
}

void DofMapCalculatorView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    if (!centerPoint() || !fov() || !dof_) return;
    constexpr double kPi = 3.14159265358979323846;
    drawFieldOfView(ctx, false);
    const auto lines = sectorLinesColor();
    if (near_)
        drawDistanceMark(ctx, lines, formatter_.formatDistance(dof_->dofNearLimit(), true, true), nearImage_, true, *near_, 2);
    if (hyperfocal_)
        drawDistanceMark(ctx, uiColor(ColorConstants::skyvelaBlue()),
                         formatter_.formatDistance(dof_->hyperfocal(), true, true), hyperfocalImage_, false, *hyperfocal_, 2);
    const auto farText = formatter_.formatDistance(dof_->dofFarLimit(), true, true);
    if (far_)
        drawDistanceMark(ctx, lines, farText, farImage_, true, *far_, 2);
    else
        // Infinity has no arc: its label stands in the bottom-left corner, above the band kept free.
        drawLabel(ctx, -4, bounds().size.height - bottomSafeArea() - 40, false, farText, farImage_, true, kPi / 2, 0);
    // The edges come last so that they lie on top of the arcs.
    drawSectorEdges(ctx);
}

}  // namespace skyvela
