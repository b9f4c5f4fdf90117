#pragma once
// The location sheets' top bar: the panel colour with a 1-point line at the bottom.
#include "platform/ui/View.h"

namespace skyvela {

class TopBar : public platform::View {
public:
    static std::shared_ptr<TopBar> create(platform::Rect frame = {}) { return platform::makeShared<TopBar>(frame); }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit TopBar(platform::Rect frame) : platform::View(frame) {}
};

}  // namespace skyvela
