#pragma once
// An item of a navigation bar or a toolbar: a title, an image, a system item, a custom view or
// a space, with an action called when it is tapped.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BackControlRole.h"

namespace platform {

class View;

enum class BarButtonSystemItem {
    Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply, Action, Organize, Bookmarks,
    Search, Refresh, Stop, Camera, Trash, Play, Pause, Rewind, FastForward, Undo, Redo, Close
};
enum class BarButtonItemStyle { Plain, Done };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image,
                                                    BarButtonItemStyle style = BarButtonItemStyle::Plain,
                                                    Action action = {});
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> flexibleSpace();
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); changed(); }
    std::shared_ptr<Image> image() const { return image_; }
    void setImage(std::shared_ptr<Image> i) { image_ = std::move(i); changed(); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s) { style_ = s; changed(); }
    std::optional<BarButtonSystemItem> systemItem() const { return system_; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); changed(); }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; changed(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; changed(); }
    std::optional<Color> tintColor() const { return tint_; }
    void setTintColor(std::optional<Color> c) { tint_ = c; changed(); }
    long tag() const { return tag_; }
    void setTag(long t) { tag_ = t; }
    // What the item means as a way off its screen: Cancel and Close items cancel, a Done item
    // closes the screen; an item with a title of its own is given its part here.
    BackControlRole backControlRole() const;
    void setBackControlRole(BackControlRole role) { role_ = role; }

    void setAction(Action a) { action_ = std::move(a); }
    template <class T>
    void setTarget(const std::shared_ptr<T>& target, void (T::*method)(BarButtonItem&)) {
        std::weak_ptr<T> weak = target;
        action_ = [weak, method](BarButtonItem& item) {
            if (auto t = weak.lock()) (t.get()->*method)(item);
        };
    }
    bool hasAction() const { return static_cast<bool>(action_); }
    // Calls the action (what a tap on the item does).
    void performAction();

    bool isSpace() const {
        return system_ == BarButtonSystemItem::FlexibleSpace || system_ == BarButtonSystemItem::FixedSpace;
    }
    // The text a system item shows ("Done", "Cancel", "+", ...).
    std::string displayTitle() const;

    // The bar showing the item listens here to refresh.
    std::function<void()> onChange;
    // The view the bar made for this item (weak), for popovers anchored on it.
    std::weak_ptr<View> barView;

private:
    BarButtonItem() = default;
    void changed() { if (onChange) onChange(); }
    std::string title_;
    std::shared_ptr<Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> system_;
    std::shared_ptr<View> customView_;
    double width_ = 0;
    bool enabled_ = true;
    std::optional<Color> tint_;
    long tag_ = 0;
    std::optional<BackControlRole> role_;
    Action action_;
};

}  // namespace platform
