#pragma once
// A bar of items along the bottom (or top) of a screen: buttons, fixed spaces and flexible
// spaces that share the room left.
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Appearance.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform {

class Toolbar : public View {
public:
    static std::shared_ptr<Toolbar> create(Rect frame = {}) { return makeShared<Toolbar>(frame); }
    static constexpr double kHeight = 44;

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::optional<Color> barTintColor() const { return barTint_ ? barTint_ : Appearance::toolbar().barTintColor; }
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; setNeedsDisplay(); }
    // The view showing an item (null for spaces).
    std::shared_ptr<View> viewForItem(const BarButtonItem* item) const;

    void layoutSubviews() override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    explicit Toolbar(Rect frame) : View(frame) {}

private:
    void rebuild();
    std::optional<Color> barTint_;
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> views_;  // parallel to items_, null for spaces
};

}  // namespace platform
