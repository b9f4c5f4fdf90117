#pragma once
// Shows an image placed by the content mode; template images take the view's tint colour.
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace platform {

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(Rect frame = {}) { return makeShared<ImageView>(frame); }
    static std::shared_ptr<ImageView> create(std::shared_ptr<Image> image);

    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image) { highlightedImage_ = std::move(image); setNeedsDisplay(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; setNeedsDisplay(); }

    Size sizeThatFits(Size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({}); }
    // Where the image is drawn within the bounds for the content mode.
    Rect imageRect() const;
    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    explicit ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

private:
    std::shared_ptr<Image> image_, highlightedImage_;
    bool highlighted_ = false;
};

// Where an image of `size` goes in `bounds` for a content mode.
Rect rectForContentMode(ContentMode mode, Size size, const Rect& bounds);

}  // namespace platform
