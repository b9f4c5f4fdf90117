#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

Button::Button(ButtonType type, Rect frame) : Control(frame), type_(type) {}

void Button::setUp() {
    Control::setUp();
    titleLabel_ = Label::create();
    titleLabel_->setFont(type_ == ButtonType::Custom ? Font::systemFont(15) : Font::systemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_ = ImageView::create();
    imageView_->setContentMode(ContentMode::Center);
    addSubview(imageView_);
    addSubview(titleLabel_);
    if (type_ == ButtonType::Close) setTitle("\u2715");
    if (type_ == ButtonType::ContactAdd) setTitle("+");
    if (type_ == ButtonType::DetailDisclosure || type_ == ButtonType::InfoLight) setTitle("\u24D8");
    refresh();
}

template <class T> T Button::lookup(const std::map<unsigned, T>& m, unsigned state, T fallback) const {
    auto it = m.find(state);
    if (it != m.end()) return it->second;
    // Selected+highlighted falls back to selected, then to normal.
    if (state & unsigned(ControlState::Selected)) {
        it = m.find(unsigned(ControlState::Selected));
        if (it != m.end()) return it->second;
    }
    it = m.find(0);
    return it != m.end() ? it->second : fallback;
}

void Button::setTitle(const std::string& t, ControlState s) { titles_[unsigned(s)] = t; refresh(); }
std::string Button::title(ControlState s) const { return lookup<std::string>(titles_, unsigned(s), ""); }
std::string Button::currentTitle() const { return lookup<std::string>(titles_, state(), ""); }
void Button::setTitleColor(const Color& c, ControlState s) { titleColors_[unsigned(s)] = c; refresh(); }

Color Button::titleColor(ControlState s) const {
    Color def = type_ == ButtonType::Custom ? Color::whiteColor() : tintColor();
    if (s == ControlState::Disabled && !titleColors_.count(unsigned(s)) && type_ != ButtonType::Custom)
        return Color::white(0.55);
    return lookup<Color>(titleColors_, unsigned(s), def);
}

void Button::setImage(std::shared_ptr<Image> i, ControlState s) { images_[unsigned(s)] = std::move(i); refresh(); }
std::shared_ptr<Image> Button::image(ControlState s) const {
    return lookup<std::shared_ptr<Image>>(images_, unsigned(s), nullptr);
}
void Button::setBackgroundImage(std::shared_ptr<Image> i, ControlState s) {
    backgrounds_[unsigned(s)] = std::move(i);
    refresh();
}
std::shared_ptr<Image> Button::backgroundImage(ControlState s) const {
    return lookup<std::shared_ptr<Image>>(backgrounds_, unsigned(s), nullptr);
}

void Button::tintColorDidChange() {
    Control::tintColorDidChange();
    refresh();
}

void Button::refresh() {
    applyState();
    setNeedsLayout();
}

void Button::applyState() {
    if (!titleLabel_) return;
    unsigned s = state();
    titleLabel_->setText(lookup<std::string>(titles_, s, ""));
    Color c = lookup<Color>(titleColors_, s, type_ == ButtonType::Custom ? Color::whiteColor() : tintColor());
    if (!isEnabled() && !titleColors_.count(unsigned(ControlState::Disabled)) && type_ != ButtonType::Custom)
        c = Color::white(0.55);
    if (isHighlighted() && type_ != ButtonType::Custom && !titleColors_.count(unsigned(ControlState::Highlighted)))
        c = c.withAlpha(c.alpha() * 0.2);
    titleLabel_->setTextColor(c);
    auto img = lookup<std::shared_ptr<Image>>(images_, s, nullptr);
    imageView_->setImage(img);
    imageView_->setTintColor(c);
    imageView_->setAlpha(isHighlighted() && adjustsImage_ && type_ == ButtonType::Custom && !images_.count(1) ? 0.6 : 1.0);
    setNeedsDisplay();
}

Size Button::sizeThatFits(Size) const {
    Size t = titleLabel_->text().empty() ? Size{} : titleLabel_->sizeThatFits({0, 0});
    auto img = imageView_->image();
    Size i = img ? img->size() : Size{};
    double w = t.width + i.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom;
    if (type_ == ButtonType::System) { w += 0; h = std::max(h, 30.0); }
    return {std::ceil(w), std::ceil(h)};
}

void Button::layoutSubviews() {
    applyState();
    Rect content = bounds().inset(contentInsets_);
    bool hasTitle = !titleLabel_->text().empty();
    auto img = imageView_->image();
    Size i = img ? img->size() : Size{};
    Size t = hasTitle ? titleLabel_->sizeThatFits({0, 0}) : Size{};
    t.width = std::min(t.width, std::max(0.0, content.width() - i.width));
    double total = i.width + t.width;
    double x = content.x() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Left) x = content.x();
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right) x = content.maxX() - total;
    auto vy = [&](double h) {
        switch (contentVerticalAlignment()) {
            case ContentVerticalAlignment::Top: return content.y();
            case ContentVerticalAlignment::Bottom: return content.maxY() - h;
            default: return content.y() + (content.height() - h) / 2;
        }
    };
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill && !img) {
        titleLabel_->setFrame(content.inset(titleInsets_));
    } else {
        titleLabel_->setFrame(Rect{x + i.width, vy(t.height), t.width, t.height}.inset(titleInsets_));
    }
    imageView_->setFrame(Rect{x, vy(i.height), i.width, i.height}.inset(imageInsets_));
    imageView_->setHidden(!img);
    titleLabel_->setHidden(!hasTitle);
}

void Button::draw(GraphicsContext& ctx, const Rect&) {
    auto bg = lookup<std::shared_ptr<Image>>(backgrounds_, state(), nullptr);
    if (bg) ctx.drawImage(*bg, bounds());
}

std::string Button::debugDescription() const { return View::debugDescription() + " title=\"" + currentTitle() + "\""; }

}  // namespace platform
