#pragma once
// A grey dashed line (4 on, 6 off) along the view's top edge.
#include "platform/ui/View.h"

namespace skyvela {

class DashedLineView : public platform::View {
public:
    static std::shared_ptr<DashedLineView> create(platform::Rect frame = {}) {
        return platform::makeShared<DashedLineView>(frame);
    }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit DashedLineView(platform::Rect frame) : platform::View(frame) {}
};

}  // namespace skyvela
