#pragma once
// A pan that begins only from within 20 points of an edge of its view (the left by default).
#include "platform/ui/PanGestureRecognizer.h"

namespace platform {

enum class RectEdge { Left, Right, Top, Bottom };

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static std::shared_ptr<ScreenEdgePanGestureRecognizer> create(Action action = {}) {
        auto r = std::shared_ptr<ScreenEdgePanGestureRecognizer>(new ScreenEdgePanGestureRecognizer());
        if (action) r->addTarget(std::move(action));
        return r;
    }
    RectEdge edges() const { return edge_; }
    void setEdges(RectEdge e) { edge_ = e; }
    void touchesBegan(const TouchSet& touches, const Event& event) override;

protected:
    ScreenEdgePanGestureRecognizer() = default;

private:
    RectEdge edge_ = RectEdge::Left;
};

}  // namespace platform
