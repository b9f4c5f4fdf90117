#pragma once
// A view that shows the frames of a SoftwareRenderer: its drawable is the view's bounds in
// pixels of the screen's scale, cleared to a colour, drawn with 4 samples a pixel by default, and
// laid over what is behind at an opacity (0.55 over a camera picture, 1 when it stands alone on
// black). While not paused a frame callback asks the delegate for a frame once per display
// frame; the delegate draws only when something it shows changed, and the view repaints only
// after a new frame. Given the picture behind it (a backdrop source), the view lays its frames
// over that picture itself and shows opaque pixels: what lies behind it is not drawn at all.
#include <memory>

#include "platform/graphics/SoftwareRenderer.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/View.h"

namespace platform {

class RenderView;

class RenderViewDelegate {
public:
    virtual ~RenderViewDelegate() = default;
    // Once per display frame (and from drawFrame()).
    virtual void drawInRenderView(RenderView& view) = 0;
    virtual void renderViewDrawableSizeWillChange(RenderView& view, Size size) {}
    // The part of the drawable the screen shows changed (the frames draw only that part): the
    // frame shown should be drawn again.
    virtual void renderViewVisiblePartDidChange(RenderView& view) {}
};

class RenderView : public View {
public:
    static std::shared_ptr<RenderView> create(Rect frame) { return makeShared<RenderView>(frame); }
    ~RenderView() override;

    SoftwareRenderer& renderer() { return renderer_; }
    const SoftwareRenderer& renderer() const { return renderer_; }
    void setDelegate(std::weak_ptr<RenderViewDelegate> d) { delegate_ = std::move(d); }

    int sampleCount() const { return renderer_.sampleCount(); }
    void setSampleCount(int samples) { renderer_.setSampleCount(samples); }
    void setClearColor(const Color& c) { renderer_.setClearColor(c); }
    // The overlay's opacity over what lies behind it.
    double layerOpacity() const { return layerOpacity_; }
    void setLayerOpacity(double o) {
        layerOpacity_ = o;
        renderer_.setBackdropOpacity(o);
        setNeedsDisplay();
    }
    // Opaque: black under the frame (no camera picture behind).
    bool isOpaqueBlack() const { return opaqueBlack_; }
    void setOpaqueBlack(bool on) { opaqueBlack_ = on; setNeedsDisplay(); }
    // Pixels per point of the drawable (the screen's scale unless set).
    double contentScale() const;
    void setContentScale(double s) { contentScale_ = s; }
    Size drawableSize() const;

    // The picture the frames are laid over, asked for at every frame and at backdropDidChange
    // (an answer of nothing: the frame is laid over what is behind, as without a source).
    void setBackdropSource(SoftwareRenderer::BackdropSource source);
    // The picture changed while the frame did not.
    void backdropDidChange();
    // The frame shown is laid over its picture: the view covers its bounds with opaque pixels.
    bool showsComposedFrame() const { return renderer_.frameCount() > 0 && renderer_.hasComposedFrame(); }
    bool hidesWhatIsBehind() const override { return showsComposedFrame(); }
    // The frame alone at the view's opacity, as it is laid over what is behind (a still photo
    // in place of the picture).
    void drawOverlay(GraphicsContext& ctx);

    // Starts or stops the per-frame callback (stopped at creation).
    void setPaused(bool paused);
    bool isPaused() const { return !link_; }
    // Sizes the drawable and asks the delegate for a frame now; true when a new frame was drawn.
    bool drawFrame();
    // The drawable's pixels the screen can show: the view's bounds within every ancestor that
    // clips and within the window, in pixels, a pixel wider each way; the whole drawable outside
    // a window.
    struct PixelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const PixelBox&) const = default;
    };
    PixelBox visiblePixels() const;

    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    explicit RenderView(Rect frame);

private:
    SoftwareRenderer renderer_;
    std::weak_ptr<RenderViewDelegate> delegate_;
    std::shared_ptr<DisplayLink> link_;
    double layerOpacity_ = 1.0, contentScale_ = 0;
    bool opaqueBlack_ = false;
    std::uint64_t shownFrame_ = 0;
};

}  // namespace platform
