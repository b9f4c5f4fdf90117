#pragma once
// The base of the calculators' result drawings: where the subclass draws its picture
// (imageOrigin), how it is aligned in its page, and the text operation that writes a label and a
// value on one line sharing their bottom edge over the picture.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"

namespace skyvela {

class CalculatorVisualView : public platform::View {
public:
    static constexpr std::int64_t kAlignCentre = 0;
    static constexpr std::int64_t kAlignTop = 1;
    static constexpr std::int64_t kAlignBottom = 2;

    static std::shared_ptr<CalculatorVisualView> create(platform::Rect frame = {}) {
        return platform::makeShared<CalculatorVisualView>(frame);
    }

    std::int64_t verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(std::int64_t alignment);
    platform::Point imageOrigin() const { return imageOrigin_; }
    void setImageOrigin(platform::Point p) { imageOrigin_ = p; }

    // What one drawLabel call did: the label's font size after shrinking, and the value's.
    struct DrawnLabel {
        double labelFontSize = 0;
        double valueFontSize = 0;
        platform::Rect labelRect, valueRect;
    };
    // Draws "label value" on one line whose bottom lies at `point` (moved by imageOrigin). A label
    // too wide shrinks by whole points, at most 4; the value then shrinks at most 2 points and is
    // cut at its tail. Alignment 0 starts at the point, 1 centres the line in `maxWidth`.
    DrawnLabel drawLabel(platform::GraphicsContext& ctx, const std::optional<std::string>& label,
                         const platform::Font& labelFont, const std::optional<std::string>& value,
                         const platform::Font& valueFont, platform::Point point, float maxWidth, int alignment) const;

protected:
    explicit CalculatorVisualView(platform::Rect frame) : platform::View(frame) {}

private:
    platform::Point imageOrigin_;
    std::int64_t verticalAlignment_ = kAlignCentre;
};

}  // namespace skyvela
