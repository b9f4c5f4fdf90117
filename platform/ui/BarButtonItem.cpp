#include "platform/ui/BarButtonItem.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action) {
    auto i = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    i->title_ = std::move(title);
    i->style_ = style;
    i->action_ = std::move(action);
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                        Action action) {
    auto i = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    i->image_ = std::move(image);
    i->style_ = style;
    i->action_ = std::move(action);
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem item, Action action) {
    auto i = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    i->system_ = item;
    i->action_ = std::move(action);
    if (item == BarButtonSystemItem::Done || item == BarButtonSystemItem::Save) i->style_ = BarButtonItemStyle::Done;
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto i = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    i->customView_ = std::move(view);
    return i;
}

std::shared_ptr<BarButtonItem> BarButtonItem::flexibleSpace() {
    return withSystemItem(BarButtonSystemItem::FlexibleSpace);
}

std::shared_ptr<BarButtonItem> BarButtonItem::fixedSpace(double width) {
    auto i = withSystemItem(BarButtonSystemItem::FixedSpace);
    i->width_ = width;
    return i;
}

void BarButtonItem::performAction() {
    if (!enabled_ || !action_) return;
    auto keep = shared_from_this();
    auto a = action_;
    a(*this);
}

BackControlRole BarButtonItem::backControlRole() const {
    if (role_) return *role_;
    if (system_ == BarButtonSystemItem::Cancel || system_ == BarButtonSystemItem::Close) return BackControlRole::Cancel;
    if (system_ == BarButtonSystemItem::Done) return BackControlRole::Done;
    return BackControlRole::None;
}

std::string BarButtonItem::displayTitle() const {
    if (!system_) return title_;
    switch (*system_) {
        case BarButtonSystemItem::Done: return "Done";
        case BarButtonSystemItem::Cancel: return "Cancel";
        case BarButtonSystemItem::Edit: return "Edit";
        case BarButtonSystemItem::Save: return "Save";
        case BarButtonSystemItem::Add: return "+";
        case BarButtonSystemItem::Compose: return "\u270E";
        case BarButtonSystemItem::Reply: return "\u21A9";
        case BarButtonSystemItem::Action: return "\u21EA";
        case BarButtonSystemItem::Organize: return "\u25A4";
        case BarButtonSystemItem::Bookmarks: return "\u2606";
        case BarButtonSystemItem::Search: return "\u2315";
        case BarButtonSystemItem::Refresh: return "\u21BB";
        case BarButtonSystemItem::Stop: return "\u2715";
        case BarButtonSystemItem::Camera: return "\u25CE";
        case BarButtonSystemItem::Trash: return "\u2716";
        case BarButtonSystemItem::Play: return "\u25B6";
        case BarButtonSystemItem::Pause: return "\u2016";
        case BarButtonSystemItem::Rewind: return "\u25C0\u25C0";
        case BarButtonSystemItem::FastForward: return "\u25B6\u25B6";
        case BarButtonSystemItem::Undo: return "Undo";
        case BarButtonSystemItem::Redo: return "Redo";
        case BarButtonSystemItem::Close: return "\u2715";
        case BarButtonSystemItem::FlexibleSpace:
        case BarButtonSystemItem::FixedSpace: return {};
    }
    return title_;
}

}  // namespace platform
