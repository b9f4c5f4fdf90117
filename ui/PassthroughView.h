#pragma once
// A container that takes a touch only where one of its shown subviews does: touches on its own
// empty area reach the views behind it.
#include "platform/ui/View.h"

namespace skyvela {

class PassthroughView : public platform::View {
public:
    static std::shared_ptr<PassthroughView> create(platform::Rect frame = {}) {
        return platform::makeShared<PassthroughView>(frame);
    }
    bool pointInside(platform::Point p, const platform::Event* event) const override;

protected:
    explicit PassthroughView(platform::Rect frame) : platform::View(frame) {}
};

}  // namespace skyvela
