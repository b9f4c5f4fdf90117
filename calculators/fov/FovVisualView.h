#pragma once
// The field-of-view drawing: a camera and its frame with the horizontal, vertical and diagonal
// angles and fields of view, the subject distance and the focal length written where the artwork
// expects them (landscape or portrait artwork by the model's orientation).
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calculators/frame/CalculatorVisualView.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/Fov.h"
#include "platform/graphics/Image.h"

namespace skyvela {

class FovVisualView : public CalculatorVisualView {
public:
    static std::shared_ptr<FovVisualView> create(platform::Rect frame = {}) {
        return platform::makeShared<FovVisualView>(frame);
    }

    void refreshValues(const Fov& model, const CameraValuesFormatter& formatter);
    void updateImageWidthHeight();
    void refreshConstants();

    const std::string& horizontalText() const { return horizontal_; }
    const std::string& diagonalText() const { return diagonal_; }
    const std::string& focalLengthText() const { return focalLength_; }
    bool showsPortrait() const { return portrait_; }
    double imageWidth() const { return imageWidth_; }
    double imageHeight() const { return imageHeight_; }

    // A text of the drawing where it is written: its box (before turning), turned by `angle`
    // (radians) about `pivot`.
    struct Label {
        std::string text;
        platform::Rect frame;
        double angle = 0;
        platform::Point pivot;
    };
    // Where each text goes, clear of the artwork's lines and inside the view.
    std::vector<Label> labels() const;
    // The artwork's lines (frame, diagonal, the camera's lines, the arrows) as drawn.
    std::vector<std::pair<platform::Point, platform::Point>> artworkLines() const;

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit FovVisualView(platform::Rect frame);

private:
    std::shared_ptr<platform::Image> image_;
    bool portrait_ = false;
    std::string horizontal_, verticalAov_, verticalFov_, diagonal_, focalLength_, subjectDistance_;
    // The width the vertical texts take beside their arrow.
    double verticalTextWidth() const;
    double imageWidth_ = 0, imageHeight_ = 0;
    double horizontalX_ = 0, horizontalY_ = 0, horizontalMaxWidth_ = 0;
    // The vertical arrow (scaled): its texts stand right of it, around its middle.
    double verticalArrowX_ = 0, verticalArrowMidY_ = 0;
    // The artwork's diagonal (dashed) line, scaled: its label lies along it, on the side the
    // camera's lines leave free (above it in landscape, below it in portrait).
    platform::Point diagonalFrom_, diagonalTo_;
    double subjectDistanceX_ = 0, subjectDistanceY_ = 0, subjectDistanceMaxWidth_ = 0;
    double focalLengthX_ = 0, focalLengthY_ = 0;
};

}  // namespace skyvela
