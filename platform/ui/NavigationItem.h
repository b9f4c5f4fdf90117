#pragma once
// What a view controller shows in the navigation bar while it is on top: a title or a title
// view, items on the left and right, and the back item the next screen shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"

namespace platform {

class View;

class NavigationItem {
public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); changed(); }
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v); changed(); }
    const Items& leftBarButtonItems() const { return left_; }
    const Items& rightBarButtonItems() const { return right_; }
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> i) { setLeftBarButtonItems(i ? Items{i} : Items{}); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> i) { setRightBarButtonItems(i ? Items{i} : Items{}); }
    void setLeftBarButtonItems(Items items) { left_ = std::move(items); changed(); }
    void setRightBarButtonItems(Items items) { right_ = std::move(items); changed(); }
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> i) { back_ = std::move(i); changed(); }
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool h) { hidesBack_ = h; changed(); }

    // The navigation bar showing this item listens here.
    std::function<void()> onChange;

private:
    void changed() { if (onChange) onChange(); }
    std::string title_;
    std::shared_ptr<View> titleView_;
    Items left_, right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBack_ = false;
};

}  // namespace platform
