#pragma once
// The bar at the top of a navigation stack: the top screen's title (or title view), its left
// and right items, and a back button to the screen below (titled with that screen's back
// item or title).
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationBar : public View {
public:
    static std::shared_ptr<NavigationBar> create(Rect frame = {}) { return makeShared<NavigationBar>(frame); }
    static constexpr double kHeight = 44;

    // Each look is the bar's own setting, else the application's appearance, else the default.
    std::optional<Color> barTintColor() const;
    void setBarTintColor(std::optional<Color> c) { barTint_ = c; setNeedsDisplay(); }
    const Font& titleFont() const { return titleFont_; }
    void setTitleFont(const Font& f) { titleFont_ = f; setNeedsLayout(); }
    Color titleColor() const;
    void setTitleColor(std::optional<Color> c) { titleColor_ = c; setNeedsLayout(); }
    // Black bars ask for light status bar content.
    BarStyle barStyle() const;
    void setBarStyle(std::optional<BarStyle> s) { barStyle_ = s; setNeedsDisplay(); }
    bool isTranslucent() const;
    void setTranslucent(std::optional<bool> t) { translucent_ = t; }
    std::shared_ptr<Image> backgroundImage() const;
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); setNeedsDisplay(); }
    // The hairline under the bar: an empty image (0 by 0 points) hides it.
    std::shared_ptr<Image> shadowImage() const;
    void setShadowImage(std::shared_ptr<Image> image) { shadowImage_ = std::move(image); setNeedsDisplay(); }
    // Set by the navigation controller that owns the bar.
    bool isInNavigationController() const { return inNavigationController_; }
    void setInNavigationController(bool in) { inNavigationController_ = in; }
    std::optional<Color> appearanceTintColor() const override;
    // Points of background drawn above the bar (under the status bar).
    void setExtendedTop(double h) { extendedTop_ = h; setNeedsDisplay(); }

    // Shows an item, with the back button titled `backTitle` when given.
    void show(NavigationItem* item, std::optional<std::string> backTitle);
    std::function<void()> onBack;

    Label* titleLabel() const { return title_.get(); }
    Button* backButton() const { return back_.get(); }
    const std::vector<std::shared_ptr<View>>& leftViews() const { return leftViews_; }
    const std::vector<std::shared_ptr<View>>& rightViews() const { return rightViews_; }

    void layoutSubviews() override;
    void draw(GraphicsContext& ctx, const Rect& rect) override;

protected:
    explicit NavigationBar(Rect frame) : View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<View> viewFor(const std::shared_ptr<BarButtonItem>& item);
    std::optional<Color> barTint_;
    Font titleFont_ = Font::boldSystemFont(17);
    std::optional<Color> titleColor_;
    std::optional<BarStyle> barStyle_;
    std::optional<bool> translucent_;
    std::shared_ptr<Image> backgroundImage_, shadowImage_;
    bool inNavigationController_ = false;
    double extendedTop_ = 0;
    NavigationItem* item_ = nullptr;
    std::shared_ptr<Label> title_;
    std::shared_ptr<Button> back_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<View>> leftViews_, rightViews_;
    std::vector<std::shared_ptr<BarButtonItem>> shownItems_;
};

// A button for a bar item, shared by the navigation bar and the toolbar.
// `tint` is the item's tint when it has none of its own; `titleColor` the normal title colour
// (none: the tint).
std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item, const Color& tint,
                                      std::optional<Color> titleColor = std::nullopt);

}  // namespace platform
