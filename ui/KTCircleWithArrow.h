#pragma once
// An orange disc with a blue play arrow pointing right; it takes no touches.
#include <array>

#include "platform/ui/View.h"

namespace skyvela {

class KTCircleWithArrow : public platform::View {
public:
    static std::shared_ptr<KTCircleWithArrow> create(platform::Rect frame = {});

    // The arrow's corners for bounds b: top left, tip, bottom left.
    static std::array<platform::Point, 3> arrowCorners(const platform::Rect& bounds);
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit KTCircleWithArrow(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
};

}  // namespace skyvela
