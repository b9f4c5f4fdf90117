/*
 * Draws the drone camera's view as a clear hole in a dimmed map, with corner marks, an optional
 * composition grid and labels below. The hole's rectangle is the shared state: setFov and
 * layoutSubviews recompute it, and the labels and draw depend on it. The spiral image is made on
 * demand and kept while a spiral grid is selected.
 */
#include "planner/calculators/DroneFootprintView.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "planner/calculators/CompositionGridDrawer.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Point;
using platform::Rect;

namespace {

std::shared_ptr<platform::Label> makeLabel(const platform::Color& color, bool touchable) {
    auto label = platform::Label::create();
    label->setFont(platform::Font::systemFont(14));
    // Long texts shrink from 14 down to 10 points at the least.
    label->setMinimumScaleFactor(10.0 / 14.0);
    label->setNumberOfLines(1);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextColor(color);
    label->setUserInteractionEnabled(touchable);
    return label;
}

}  // namespace

void DroneMapCalculatorView::setUpView() {
    MapCalculatorView::setUpView();
    altitudeLabel_ = makeLabel(platform::Color::whiteColor(), false);
    areaLabel_ = makeLabel(platform::Color::whiteColor(), false);
    gridLabel_ = makeLabel(uiColor(ColorConstants::skyvelaBlue()), true);
    // Stays hidden until setGrid selects a grid with variants. setGrid uses the label unchecked,
    // so setUpView has to run before it.
    gridLabel_->setHidden(true);
    addSubview(altitudeLabel_);
    addSubview(areaLabel_);
    addSubview(gridLabel_);
}

double DroneMapCalculatorView::keyWindowLeftInset() const {
    const auto* window = platform::Application::shared().keyWindow();
    return window ? window->safeAreaInsets().left : 0;
}

void DroneMapCalculatorView::setFov(std::shared_ptr<Fov> fov) {
    fov_ = std::move(fov);
    // Without a model updateHoleRect returns early and the previous rectangle remains.
    updateHoleRect();
    setNeedsLayout();
    setNeedsDisplay();
}

void DroneMapCalculatorView::updateHoleRect() {
    if (!fov_) return;
    holeRect_ = droneHoleRect(bounds().size, keyWindowLeftInset(), topSafeArea(), bottomSafeArea(), fov_->aspectRatio(),
                              {topMargin_, sideMargin_});
}

void DroneMapCalculatorView::makeSpiralIfNeeded() {
    if (goldenSpiral_) return;
    // The longer side is used, so the image is large enough for the view in either direction.
    const double size = std::max(bounds().width(), bounds().height());
    if (size <= 0) return;  // made at the first drawing once the view has a size
    goldenSpiral_ = GridDrawer::goldenSpiralImage(static_cast<int>(kSpiralDepth), size);
}

void DroneMapCalculatorView::setGrid(GridType grid) {
    selectedGrid_ = grid;
    gridLabel_->setHidden(!hasVariants(grid));
    // Changing between the eight spirals reuses the image; any other grid releases it.
    if (isGoldenSpiral(grid)) makeSpiralIfNeeded();
    else goldenSpiral_.reset();
    setNeedsDisplay();
}

void DroneMapCalculatorView::layoutSubviews() {
    MapCalculatorView::layoutSubviews();
    const double W = bounds().width();
    if (W == 0) return;
    updateHoleRect();
    const double L = keyWindowLeftInset();
    const double column = std::min(W - 2 * sideMargin_, 600.0);
    // Leaves 160 units of the column free beside the labels. With W = 800, L = 0 and a side margin
    // of 14, the column is 600, the labels are 440 wide and x is 100.
    const double labelWidth = column - (3 * 40 + 4 * 10) - L;
    const double x = L + (W - L - column) / 2;
    const double top = holeRect_.maxY() + 14;
    altitudeLabel_->setFrame(Rect(x, top, labelWidth, 18));
    areaLabel_->setFrame(Rect(x, top + 18, labelWidth, 18));
    // This label takes touches, so it is 30 high instead of 18. Starting 6 higher keeps its centre
    // at top + 45, where an 18-high third row would have it.
    gridLabel_->setFrame(Rect(x, top + 36 - 6, labelWidth, 30));
    setNeedsDisplay();
}

void DroneMapCalculatorView::draw(platform::GraphicsContext& ctx, const Rect& rect) {
    MapCalculatorView::draw(ctx, rect);
    // The dimming covers everything but the hole. Views paint straight into the window's
    // picture, so the hole is left out of the fill (even-odd) rather than cleared afterwards,
    // which would also wipe the map under it.
    ctx.saveGState();
    ctx.setFillColor(uiColor(ColorConstants::colorByChangingAlphaTo(ColorConstants::menuBackgroundColor(), 0.6)));
    ctx.beginPath();
    ctx.addRect(rect);
    // The hole must join the same path as the outer rectangle for the even-odd rule to spare it.
    // An empty or negative hole is left out, and everything is dimmed.
    if (holeRect_.width() > 0 && holeRect_.height() > 0) ctx.addRect(holeRect_);
    ctx.fillPath(true);
    ctx.restoreGState();

    if (holeRect_.width() > 0 && holeRect_.height() > 0) {
        if (isGoldenSpiral(selectedGrid_)) {
            // Tried again here because setGrid may have run before the view had a size.
            makeSpiralIfNeeded();
            if (goldenSpiral_) GridDrawer::drawGoldenSpiral(selectedGrid_, ctx, *goldenSpiral_, holeRect_);
        } else if (selectedGrid_ != GridType::none) {
            GridDrawer::drawGrid(selectedGrid_, ctx, holeRect_);
        }
    }

    const Rect& h = holeRect_;
    const double m = 20;
    ctx.saveGState();
    ctx.setStrokeColor(platform::Color::whiteColor());
    ctx.setLineWidth(1);
    // The middle point is the corner itself. For a hole starting at (14, 276) the first mark runs
    // from (14, 296) through (14, 276) to (34, 276).
    auto corner = [&](Point a, Point b, Point c) {
        ctx.beginPath();
        ctx.moveTo(a);
        ctx.addLineTo(b);
        ctx.addLineTo(c);
        ctx.strokePath();
    };
    corner({h.minX(), h.minY() + m}, {h.minX(), h.minY()}, {h.minX() + m, h.minY()});
    corner({h.minX(), h.maxY() - m}, {h.minX(), h.maxY()}, {h.minX() + m, h.maxY()});
    corner({h.maxX() - m, h.minY()}, {h.maxX(), h.minY()}, {h.maxX(), h.minY() + m});
    corner({h.maxX(), h.maxY() - m}, {h.maxX(), h.maxY()}, {h.maxX() - m, h.maxY()});
    ctx.restoreGState();
}

// The view claims a point only where a visible subview other than the altitude label does.
// Elsewhere, the hole included, it answers false, so touches can reach what lies beneath.
bool DroneMapCalculatorView::pointInside(Point p, const platform::Event* event) const {
    for (const auto& sub : subviews()) {
        if (sub->isHidden() || sub.get() == altitudeLabel_.get()) continue;
        // The point must be converted first, as each subview tests it in its own coordinates.
        if (sub->pointInside(convertPoint(p, sub.get()), event)) return true;
    }
    return false;
}

}  // namespace skyvela
