#pragma once
// The two depth-of-field drawings: type 0 shows the near and far limits around the subject with
// the depth in front of and behind it and the total; type 1 shows focusing at the hyperfocal
// distance with its near limit. The texts sit at fixed places of the artwork, which is laid out
// for a 290-point-wide view and scaled with it.
#include <cstdint>
#include <memory>
#include <string>

#include "calculators/frame/CalculatorVisualView.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/Dof.h"
#include "platform/graphics/Image.h"

namespace skyvela {

class DofClassicVisualView : public CalculatorVisualView {
public:
    static constexpr std::int32_t kTypeDof = 0;
    static constexpr std::int32_t kTypeHyperfocal = 1;

    static std::shared_ptr<DofClassicVisualView> create(platform::Rect frame, std::int32_t type) {
        return platform::makeShared<DofClassicVisualView>(frame, type);
    }

    std::int32_t visualType() const { return visualType_; }
    void refreshValues(const Dof& model, const CameraValuesFormatter& formatter);

    const std::string& farLimit() const { return farLimit_; }
    const std::string& nearLimit() const { return nearLimit_; }
    const std::string& dofInFront() const { return dofInFront_; }
    const std::string& dofBehind() const { return dofBehind_; }
    const std::string& dof() const { return dof_; }
    const std::string& distance() const { return distance_; }
    const std::string& teleconverter() const { return teleconverter_; }
    float imageWidth() const { return imageWidth_; }
    float imageHeight() const { return imageHeight_; }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    DofClassicVisualView(platform::Rect frame, std::int32_t type);

private:
    std::int32_t visualType_;
    std::shared_ptr<platform::Image> visualDofImage_;
    std::string farLimit_, nearLimit_, dofInFront_, dofBehind_, dof_, distance_, teleconverter_;
    std::string farLimitLabel_, nearLimitLabel_, dofLabel_, distanceLabel_;
    float imageWidth_ = 0, imageHeight_ = 0, deltaX_ = 1, deltaY_ = 1;
};

}  // namespace skyvela
