#pragma once
// The night sky's decorative stars over the overlay's frame: a sprite a star, each a square
// facing the eye, seen through the star field's model-view and the projection and drawn at the
// overlay's opacity. The field turns without a new frame of the overlay: a turn asks the window to
// draw again only where a star was and where it is now, so that a view at rest keeps its stars
// turning for little work.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/graphics/Matrix4.h"
#include "platform/ui/View.h"

typedef struct _cairo_surface cairo_surface_t;

namespace skyvela {

class StarFieldView : public platform::View {
public:
    struct Star {
        std::array<platform::Vector4, 4> corners;  // bottom-left, bottom-right, top-left, top-right
        bool marksThePole = false;                   // the sprite of the lower half of the picture
    };

    static std::shared_ptr<StarFieldView> create(platform::Rect frame) { return platform::makeShared<StarFieldView>(frame); }

    // The picture: two sprites stacked, the plain star above, the pole's mark below.
    void setImage(std::shared_ptr<platform::Image> image);
    void setStars(std::vector<Star> stars);
    const std::vector<Star>& stars() const { return stars_; }
    void setOpacity(double opacity);
    // The part of the view the screen shows (bars may cover the rest): stars outside it are
    // neither drawn nor drawn again.
    void setShownPart(const platform::Rect& part);
    // The field as seen now; the window draws again where a star moved.
    void setMatrices(const platform::Matrix4& modelView, const platform::Matrix4& projection);
    // The stars on the picture and where they stand (their corners in this view's points).
    std::size_t starsShown() const;
    std::vector<platform::Rect> starBoxes() const;

    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void layoutSubviews() override;
    ~StarFieldView() override;

protected:
    explicit StarFieldView(platform::Rect frame);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    struct Shown {
        bool onPicture = false;
        std::array<platform::Point, 4> at{};
        platform::Rect box;
    };
    void project();
    void askForRedrawOfMoves(const std::vector<Shown>& before);
    // The picture at about the pixels a sprite takes on screen, with the opacity in it.
    bool prepareSprites(double pixelsAcross);
    std::shared_ptr<platform::Image> image_;
    cairo_surface_t* sprites_[2] = {nullptr, nullptr};  // the star, the pole's mark
    double spritesAcross_ = 0;
    std::vector<Star> stars_;
    std::vector<Shown> shown_;
    platform::Matrix4 modelView_, projection_;
    bool hasMatrices_ = false;
    std::optional<platform::Rect> shownPart_;
    double opacity_ = 1;
};

}  // namespace skyvela
