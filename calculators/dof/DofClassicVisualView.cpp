#include "calculators/dof/DofClassicVisualView.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"

namespace skyvela {

namespace {
constexpr float kArtworkWidth = 290;
}

DofClassicVisualView::DofClassicVisualView(platform::Rect frame, std::int32_t type)
    : CalculatorVisualView(frame), visualType_(type) {
    setOpaque(false);
    setBackgroundColor(platform::Color::clearColor());
    visualDofImage_ = platform::Image::named(type == kTypeDof ? "classicDof" : "classicHyperfocal");
    farLimitLabel_ = platform::localizedString("dof_far_limit_visual", "Calculators");
    nearLimitLabel_ = platform::localizedString("dof_near_limit_visual", "Calculators");
    dofLabel_ = platform::localizedString("dof_total_dof_visual", "Calculators");
    distanceLabel_ = platform::localizedString(type == kTypeDof ? "subject_distance" : "dof_hyperfocal_distance", "Calculators");
}

void DofClassicVisualView::refreshValues(const Dof& model, const CameraValuesFormatter& f) {
    if (visualType_ == kTypeDof) {
        nearLimit_ = f.formatDistance(model.dofNearLimit());
        dofInFront_ = f.formatDistance(model.depthOfFieldInFront());
        distance_ = f.formatDistance(model.subjectDistance());
        farLimit_ = f.formatDistance(model.dofFarLimit());
        dofBehind_ = f.formatDistance(model.depthOfFieldBehind());
        dof_ = f.formatDistance(model.depthOfField());
    } else {
        nearLimit_ = f.formatDistance(model.hyperfocalNearLimit());
        dofInFront_ = nearLimit_;
        distance_ = f.formatDistance(model.hyperfocal());
    }
    // Without a teleconverter the drawing names none (the pad says "none").
    teleconverter_ = model.teleconverter() != 1.0f ? f.formatTeleconverter(model.teleconverter()) : std::string();
    setNeedsDisplay();
}

void DofClassicVisualView::layoutSubviews() {
    CalculatorVisualView::layoutSubviews();
    if (!visualDofImage_) return;
    const float w0 = static_cast<float>(visualDofImage_->size().width);
    const float h0 = static_cast<float>(visualDofImage_->size().height);
    if (w0 <= 0 || h0 <= 0) return;
    const float W = static_cast<float>(bounds().width()), H = static_cast<float>(bounds().height());
    imageWidth_ = W * (w0 / kArtworkWidth);
    imageHeight_ = h0 * imageWidth_ / w0;
    if (H < imageHeight_) {
        imageHeight_ = H - 30;
        imageWidth_ = w0 * imageHeight_ / h0;
    }
    deltaX_ = imageWidth_ / w0;
    deltaY_ = imageHeight_ / h0;
    const double x = (W - imageWidth_) / 2;
    double y = (H - imageHeight_) / 2;
    if (verticalAlignment() == kAlignTop) y = 4;
    else if (verticalAlignment() == kAlignBottom) y = H - imageHeight_;
    setImageOrigin({x, y});
    setNeedsDisplay();
}

void DofClassicVisualView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    CalculatorVisualView::draw(ctx, rect);
    if (!visualDofImage_ || imageWidth_ <= 0) return;
    const platform::Point o = imageOrigin();
    ctx.drawImage(*visualDofImage_, {o.x, o.y, imageWidth_, imageHeight_});
    const auto label = platform::Font::systemFont(12);
    const auto value = platform::Font::boldSystemFont(12);
    const auto small = platform::Font::systemFont(9);
    auto at = [this](double x, double y) { return platform::Point{x * deltaX_, y * deltaY_}; };
    if (visualType_ == kTypeDof) {
        drawLabel(ctx, farLimitLabel_, label, farLimit_, value, at(22, 8), 1000, 0);
        drawLabel(ctx, nearLimitLabel_, label, nearLimit_, value, at(22, 34), 82, 0);
        drawLabel(ctx, std::nullopt, label, dofInFront_, small, at(124, 34), 42, 1);
        drawLabel(ctx, std::nullopt, label, dofBehind_, small, at(176, 34), 42, 1);
        // Just above the total's arrow, where the subject's line (from below the arrow) leaves it clear.
        drawLabel(ctx, dofLabel_, label, dof_, value, at(122, 128), 94, 1);
        drawLabel(ctx, distanceLabel_, label, distance_, value, at(22, 150), 138, 1);
    } else {
        drawLabel(ctx, nearLimitLabel_, label, nearLimit_, value, at(22, 25), 85, 0);
        drawLabel(ctx, std::nullopt, label, dofInFront_, small, at(122, 25), 85, 1);
        drawLabel(ctx, distanceLabel_, label, distance_, value, at(22, 125), 188, 1);
    }
    if (!teleconverter_.empty()) drawLabel(ctx, std::nullopt, label, teleconverter_, value, at(22, 96), 1000, 0);
}

}  // namespace skyvela
