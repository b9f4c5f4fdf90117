#pragma once
// Where and how a controller presented as a popover is shown: anchored on a rectangle of a
// view or on a bar item, with an arrow pointing at it. On a phone a popover becomes a full-
// screen presentation unless the delegate answers ModalPresentationStyle::None.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class BarButtonItem;
class PopoverPresentationController;
class View;
class ViewController;
enum class ModalPresentationStyle;

enum class PopoverArrowDirection : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15, Unknown = 0 };
inline bool hasDirection(PopoverArrowDirection set, PopoverArrowDirection d) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(d)) != 0;
}

// A background drawn by the application instead of the plain rounded box: it fills the whole
// popover frame and draws its own arrow on the side and at the offset it is given.
class PopoverBackgroundView;
using PopoverBackgroundFactory = std::function<std::shared_ptr<PopoverBackgroundView>()>;

class PopoverPresentationControllerDelegate {
public:
    virtual ~PopoverPresentationControllerDelegate() = default;
    // The style to use on a compact (phone) screen; not implemented: adapt to full screen.
    virtual std::optional<ModalPresentationStyle> adaptivePresentationStyle(PopoverPresentationController& p) {
        return std::nullopt;
    }
    virtual void prepareForPopoverPresentation(PopoverPresentationController& p) {}
    virtual bool popoverPresentationControllerShouldDismissPopover(PopoverPresentationController& p) { return true; }
    virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController& p) {}
};

class PopoverPresentationController {
public:
    explicit PopoverPresentationController(ViewController* presented) : presented_(presented) {}

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& v) { sourceView_ = v; }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& r) { sourceRect_ = r; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<BarButtonItem>& i) { barButtonItem_ = i; }
    PopoverArrowDirection permittedArrowDirections() const { return permitted_; }
    void setPermittedArrowDirections(PopoverArrowDirection d) { permitted_ = d; }
    // The direction chosen when shown.
    PopoverArrowDirection arrowDirection() const { return arrow_; }
    std::optional<Color> backgroundColor() const { return background_; }
    void setBackgroundColor(std::optional<Color> c) { background_ = c; }
    // Makes the background of each showing (none: the plain box).
    const PopoverBackgroundFactory& backgroundViewFactory() const { return backgroundFactory_; }
    void setBackgroundViewFactory(PopoverBackgroundFactory f) { backgroundFactory_ = std::move(f); }
    // Views that keep receiving touches while the popover is shown.
    const std::vector<std::weak_ptr<View>>& passthroughViews() const { return passthrough_; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> v) { passthrough_ = std::move(v); }
    std::shared_ptr<PopoverPresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PopoverPresentationControllerDelegate> d) { delegate_ = std::move(d); }

    ViewController* presentedViewController() const { return presented_; }

    static constexpr double kArrowHeight = 13;
    static constexpr double kMargin = 10;
    // Anchor rectangle in window coordinates.
    Rect anchorInWindow() const;
    // Frame of the popover (arrow included) within `area` (the window's safe part), for a content
    // size framed by `chrome` (what a background draws round the content) and an arrow of
    // `arrowHeight`; sets arrowDirection. The side chosen is the first permitted one where the
    // whole popover fits, else the first side where it fits, else the permitted one that shows
    // the most of it.
    Rect layout(const Rect& area, Size contentSize, double arrowHeight = kArrowHeight, EdgeInsets chrome = {});
    // Point of the arrow tip in window coordinates (after layout).
    Point arrowTip() const { return tip_; }

private:
    ViewController* presented_;
    std::weak_ptr<View> sourceView_;
    Rect sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
    PopoverArrowDirection permitted_ = PopoverArrowDirection::Any;
    PopoverArrowDirection arrow_ = PopoverArrowDirection::Unknown;
    std::optional<Color> background_;
    PopoverBackgroundFactory backgroundFactory_;
    std::vector<std::weak_ptr<View>> passthrough_;
    std::weak_ptr<PopoverPresentationControllerDelegate> delegate_;
    Point tip_;
};

}  // namespace platform
